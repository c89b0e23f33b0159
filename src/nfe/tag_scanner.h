#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/date_time.h"
#include "core/money.h"
#include "nfe/field_selection.h"
#include "nfe/tag_name.h"
#include "nfe/text_search.h"
#include "nfe/xml_values.h"

namespace quiral::nfe {

// The kinds a field value is converted to by TagScanner::rCampo.
enum class TTipoCampo {
    Texto,       // entities decoded, blanks trimmed
    TextoBruto,  // the raw value as it stands
    Inteiro,     // only the digits count; empty or out of range gives 0
    Decimal,     // "." and "," both decimal separators; not a number gives 0
    Data,        // YYYY-MM-DD
    DataHora,    // YYYY-MM-DDThh:mm:ss or DD/MM/YYYY hh:mm:ss, offset ignored
    Hora,        // hh:mm:ss
};

namespace detail {
class TagIndex;
} // namespace detail

// The tag scanner of the NF-e XML reader. It cuts groups, field values and attributes out
// of the document text by plain text search; it is not an XML parser.
//
// The text is held as Windows-1252 bytes, one byte per character, so every position and
// length below counts characters. Values handed out as std::string are UTF-8; group texts
// (rExtrai, Grupo, Nivel) are views of the Windows-1252 text and stay valid until the next
// SetArquivo or the end of the scanner.
//
// Groups are searched letter-case-sensitively, fields ignoring letter case. Searches go
// through a tag index of the text built once, so reading a field costs a hash look-up and
// a repeated group continues from where the previous one ended.
class TagScanner {
public:
    TagScanner();
    ~TagScanner();
    TagScanner(const TagScanner&) = delete;
    TagScanner& operator=(const TagScanner&) = delete;

    // Sets the whole text (Windows-1252 bytes); Grupo becomes the whole text and the level
    // texts are cleared.
    void SetArquivo(std::string texto);
    // Keeps `texto` alive with the whole text and returns a view of it, for texts derived
    // from the whole text (such as the item block of the document reader).
    std::string_view GuardaTexto(std::string texto);
    // Makes `texto` (a view of the whole text or of a text kept by GuardaTexto) the text
    // that level 1 groups are searched in.
    void UsaArquivo(std::string_view texto);
    // The whole text set by SetArquivo becomes Arquivo again.
    void RestauraArquivo();

    std::string_view Arquivo() const { return arquivo_; }
    std::string_view Grupo() const { return grupo_; }
    void SetGrupo(std::string_view grupo) { grupo_ = grupo; }
    // Level 0 is Arquivo as of the last rExtrai; level n the group last extracted at level n.
    std::string_view Nivel(int n) const;
    static constexpr int kNiveis = 11;

    // Cuts the item-th group (from 1) that starts with "<TagInicio>", "<TagInicio " or
    // "<TagInicio:" and ends with "</TagFim>" (TagFim defaults to TagInicio) out of the
    // text of level nivel - 1. Empty when there is none; Grupo and level nivel are set to
    // the group found (Grupo becomes empty and the level keeps its text when none is).
    std::string_view rExtrai(int nivel, const NomeTag& TagInicio, const NomeTag& TagFim = {}, int item = 1);

    // The raw value of field TAG in Grupo (Windows-1252), before any conversion.
    std::string_view rValor(const NomeTag& TAG, const NomeTag& TAGparada = {}) const;

    using Valor = std::variant<std::string, std::int32_t, double, DateTime>;
    // One field of Grupo converted by Tipo: Texto and TextoBruto give std::string (UTF-8),
    // Inteiro gives std::int32_t, Decimal gives double, the date kinds give DateTime.
    // Raises EConversaoNFe where the conversion rules say so.
    Valor rCampo(TTipoCampo Tipo, const NomeTag& TAG, const NomeTag& TAGparada = {}) const;

    // Typed forms of rCampo, used by the document reader.
    std::string rTexto(const NomeTag& TAG, const NomeTag& TAGparada = {}) const;
    std::string rTextoBruto(const NomeTag& TAG, const NomeTag& TAGparada = {}) const;
    std::int32_t rInteiro(const NomeTag& TAG, const NomeTag& TAGparada = {}) const;
    // A decimal for a real field: the number as parsed.
    double rReal(const NomeTag& TAG, const NomeTag& TAGparada = {}) const;
    // A decimal for a decimal field: rounded to the nearest ten-thousandth, ties to even.
    // `casas` is the field's number of implied decimals when FloatIsIntString is set.
    Money rDecimal(const NomeTag& TAG, int casas = 2) const;
    DateTime rData(const NomeTag& TAG) const;
    DateTime rDataHora(const NomeTag& TAG) const;
    DateTime rHora(const NomeTag& TAG) const;

    // The value of attribute Atributo (Atributo= or "Atributo ") in Grupo, searched from
    // the first occurrence of Tag when Tag is given and found after it; UTF-8, entities
    // decoded and trimmed. Empty when absent.
    std::string rAtributo(std::string_view Atributo, std::string_view Tag = {}) const;
    // The field CNPJ, or CPF when CNPJ is empty.
    std::string rCampoCNPJCPF(const NomeTag& TAGparada = {}) const;

    // 1-based position of the last occurrence of SubStr in S; 0 when there is none.
    static int PosLast(std::string_view SubStr, std::string_view S);

    // A stack for saving and restoring Grupo.
    void GroupStore();
    // Grupo becomes the top entry (Arquivo when the stack is empty), popped when ARemoveLast.
    void GroupRestore(bool ARemoveLast);

    // When set, decimals are digit strings with implied decimals (rDecimal's `casas`).
    bool FloatIsIntString = false;

    // Limits the text and number reads (rTexto, rTextoBruto, rInteiro, rReal, rDecimal and
    // rCampo of those kinds) to the fields in `campos`: any other field reads as an empty one,
    // without being looked for. Dates, times, raw values (rValor), attributes and groups are
    // always read, so a document that fails to read fails the same way. nullptr reads every
    // field. `campos` must outlive the reads.
    void LimitaCampos(const FieldSelection* campos) { campos_ = campos; }
    const FieldSelection* Campos() const { return campos_; }

    // The conversions of rCampo on a raw value (Windows-1252), for reuse and tests.
    static std::string ConverteTexto(std::string_view bruto) { return valor::texto(bruto); }  // Windows-1252 result
    static std::int32_t ConverteInteiro(std::string_view bruto) { return valor::inteiro(bruto); }
    // The decimal rule; false when the text is not a number (value 0).
    static bool ConverteDecimal(std::string_view bruto, double& v) { return valor::decimal(bruto, v); }
    static Money ConverteDecimalMoney(std::string_view bruto) { return valor::decimalMoney(bruto); }
    static DateTime ConverteData(std::string_view bruto) { return valor::data(bruto); }
    static DateTime ConverteDataHora(std::string_view bruto) { return valor::dataHora(bruto); }
    static DateTime ConverteHora(std::string_view bruto) { return valor::hora(bruto); }
    static std::int32_t StrToInt(std::string_view texto) { return valor::strToInt(texto); }

private:
    struct Buffer {
        std::string text;
        mutable std::unique_ptr<detail::TagIndex> index;
    };
    struct SkipCache {
        const char* level = nullptr;
        std::size_t levelSize = 0;
        std::string tag;
        int skipped = 0;
        std::size_t offset = 0;
    };

    const Buffer* bufferOf(std::string_view view) const;
    const detail::TagIndex* indexOf(std::string_view view) const;

    // The first occurrence inside `in` of each tag form of `nome` asked for in `formas`
    // (bits of detail::Forma), "<nome>", "<nome ", "<nome:", "</nome>", "</nome:".
    void buscaFormas(std::string_view in, const NomeTag& nome, unsigned formas, bool ignoraCaixa,
                     std::size_t (&pos)[6]) const;
    std::size_t buscaForma(std::string_view in, const NomeTag& nome, unsigned forma, bool ignoraCaixa) const;
    std::string_view campoBruto(const NomeTag& TAG, const NomeTag& TAGparada) const;
    // A field the reads LimitaCampos limits leave unread: it reads as an empty one.
    bool foraDosCampos(const NomeTag& TAG) const { return campos_ && !campos_->contains(TAG); }

    std::deque<Buffer> buffers_;  // [0] is the whole text
    mutable const Buffer* ultimoBuffer_ = nullptr;  // where the last searched text was
    struct IndiceGrupo {
        const char* data = nullptr;
        std::size_t size = 0;
        const detail::TagIndex* idx = nullptr;
        std::size_t de = 0;
    };
    mutable IndiceGrupo grupoIdx_;  // the index of the group fields were last read from
    std::string_view arquivo_;
    std::string_view grupo_;
    std::array<std::string_view, kNiveis> nivel_{};
    std::array<SkipCache, kNiveis> skip_{};
    std::vector<std::string_view> group_;
    const FieldSelection* campos_ = nullptr;
};

} // namespace quiral::nfe
