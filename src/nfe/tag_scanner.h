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

// A field text that must be a number (an item number, a date or time part, a municipality
// code) and is not.
class EConversaoNFe : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {
class TagIndex;

constexpr unsigned char dobraAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : static_cast<unsigned char>(c);
}
// Hash of a tag name that ignores ASCII letter case: the first and last eight characters,
// each with bit 0x20 set, and the length. Names that share a hash are told apart by
// comparing them, so the hash only has to be cheap and the same at compile and run time.
constexpr std::uint64_t carregaOito(const char* p, std::size_t n) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n && i < 8; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    return v;
}
constexpr std::uint32_t misturaNome(std::uint64_t a, std::uint64_t b, std::size_t n) {
    constexpr std::uint64_t kCaixa = 0x2020202020202020ull;
    std::uint64_t x = ((a | kCaixa) ^ ((b | kCaixa) * 0x9E3779B97F4A7C15ull)) * 0xFF51AFD7ED558CCDull;
    x ^= (x >> 31) + n;
    x *= 0xC4CEB9FE1A85EC53ull;
    return static_cast<std::uint32_t>(x >> 32);
}
constexpr std::uint32_t hashNome(std::string_view nome) {
    const std::size_t n = nome.size();
    return misturaNome(carregaOito(nome.data(), n), n > 8 ? carregaOito(nome.data() + n - 8, 8) : 0, n);
}
// Whether a name can be looked up in the tag index: at most 64 characters, none of them
// '>', ' ' or ':', and not starting with '/'.
constexpr bool nomeIndexavel(std::string_view nome) {
    if (nome.size() > 64 || (!nome.empty() && nome.front() == '/')) return false;
    for (char c : nome)
        if (c == '>' || c == ' ' || c == ':') return false;
    return true;
}
} // namespace detail

// A tag or attribute name with its hash; a string literal gets its hash at compile time.
struct NomeTag {
    std::string_view nome;
    std::uint32_t hash = detail::hashNome({});
    bool indexavel = true;

    constexpr NomeTag() = default;
    template <std::size_t N>
    consteval NomeTag(const char (&s)[N])
        : nome(s, N - 1), hash(detail::hashNome(nome)), indexavel(detail::nomeIndexavel(nome)) {}
    constexpr NomeTag(std::string_view s)
        : nome(s), hash(detail::hashNome(s)), indexavel(detail::nomeIndexavel(s)) {}
};

// First occurrence of `agulha` in `texto` at or after `de`; npos when none.
std::size_t buscaTexto(std::string_view texto, std::string_view agulha, std::size_t de = 0);
// Every occurrence of `de` replaced by `para`, left to right, without looking again at
// replaced text.
void substituiTodos(std::string& s, std::string_view de, std::string_view para);
// Position of the first byte of `texto` at or after `de` that is not ASCII; npos when none.
std::size_t primeiroNaoAscii(std::string_view texto, std::size_t de = 0);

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

    // The conversions of rCampo on a raw value (Windows-1252), for reuse and tests.
    static std::string ConverteTexto(std::string_view bruto);  // Windows-1252 result
    static std::int32_t ConverteInteiro(std::string_view bruto);
    // The decimal rule; false when the text is not a number (value 0).
    static bool ConverteDecimal(std::string_view bruto, double& valor);
    static Money ConverteDecimalMoney(std::string_view bruto);
    static DateTime ConverteData(std::string_view bruto);
    static DateTime ConverteDataHora(std::string_view bruto);
    static DateTime ConverteHora(std::string_view bruto);
    // Integer text as the system's string-to-integer conversion reads it (leading blanks,
    // sign, decimal or $-hexadecimal digits, nothing after); EConversaoNFe otherwise.
    static std::int32_t StrToInt(std::string_view texto);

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
};

} // namespace quiral::nfe
