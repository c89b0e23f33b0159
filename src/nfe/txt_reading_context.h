#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/date_time.h"
#include "core/money.h"
#include "nfe/NFe.h"
#include "nfe/txt_reader.h"
#include "nfe/enums.h"

// What a record handler of the TXT-layout reader sees: the reader (for the fields of the
// current record), the document being filled, the record id and the layout version.
namespace quiral::nfe::txt {

// Reads the fields of one record into the document; the overloads of Le convert by the type
// of the field they fill.
struct RecordContext {
    const TxtReader& r;
    TNFe& nfe;
    const std::string& id;
    double versao;

    void Le(std::string& campo, std::string_view tag) const { campo = r.readText(tag); }
    void Le(std::int32_t& campo, std::string_view tag) const { campo = r.readInteger(tag); }
    void Le(Money& campo, std::string_view tag) const { campo = r.readDecimal(tag); }
    void Le(double& campo, std::string_view tag) const { campo = r.readReal(tag); }
    template <NFeEnum E>
    void Le(E& campo, std::string_view tag) const {
        bool encontrado = false;
        campo = textToEnum<E>(r.readText(tag), encontrado);
    }
    void LeBruto(std::string& campo, std::string_view tag) const { campo = r.readRawText(tag); }
    void LeData(DateTime& campo, std::string_view tag) const { campo = r.readDate(tag); }
    void LeDataHora(DateTime& campo, std::string_view tag) const { campo = r.readDateTime(tag); }
    void LeHora(DateTime& campo, std::string_view tag) const { campo = r.readTime(tag); }
    // For the tax groups that several records fill (O07 and O10, Q05 and Q07 ...): a field the
    // record's layout does not carry keeps what an earlier record of the group gave it.
    template <typename T>
    void LeSeTem(T& campo, std::string_view tag) const {
        if (r.hasField(tag)) Le(campo, tag);
    }
    std::string CNPJouCPF() const {
        std::string cnpj = r.readText("CNPJ");
        return cnpj.empty() ? r.readText("CPF") : cnpj;
    }

    // The current item: the last entry of det.
    TDet& Item() const { return nfe.det.Last(); }
    TProd& Prod() const { return Item().prod; }
    TImposto& Imposto() const { return Item().imposto; }
};

} // namespace quiral::nfe::txt
