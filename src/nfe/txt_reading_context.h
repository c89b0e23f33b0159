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

// Reads the fields of one record into the document; the overloads of read convert by the type
// of the field they fill.
struct RecordContext {
    const TxtReader& r;
    NFe& nfe;
    const std::string& id;
    double version;

    void read(std::string& field, std::string_view tag) const { field = r.readText(tag); }
    void read(std::int32_t& field, std::string_view tag) const { field = r.readInteger(tag); }
    void read(Money& field, std::string_view tag) const { field = r.readDecimal(tag); }
    void read(double& field, std::string_view tag) const { field = r.readReal(tag); }
    template <NFeEnum E>
    void read(E& field, std::string_view tag) const {
        bool found = false;
        field = textToEnum<E>(r.readText(tag), found);
    }
    void readRaw(std::string& field, std::string_view tag) const { field = r.readRawText(tag); }
    void readDate(DateTime& field, std::string_view tag) const { field = r.readDate(tag); }
    void readDateTime(DateTime& field, std::string_view tag) const { field = r.readDateTime(tag); }
    void readTime(DateTime& field, std::string_view tag) const { field = r.readTime(tag); }
    // For the tax groups that several records fill (O07 and O10, Q05 and Q07 ...): a field the
    // record's layout does not carry keeps what an earlier record of the group gave it.
    template <typename T>
    void readIfPresent(T& field, std::string_view tag) const {
        if (r.hasField(tag)) read(field, tag);
    }
    std::string cnpjOrCpf() const {
        std::string cnpj = r.readText("CNPJ");
        return cnpj.empty() ? r.readText("CPF") : cnpj;
    }

    // The current item: the last entry of det.
    Det& item() const { return nfe.det.back(); }
    Prod& prod() const { return item().prod; }
    Imposto& imposto() const { return item().imposto; }
};

} // namespace quiral::nfe::txt
