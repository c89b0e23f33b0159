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
#include "nfe/enums.h"
#include "nfe/field_selection.h"
#include "nfe/tag_name.h"
#include "nfe/text_search.h"
#include "nfe/xml_values.h"

namespace quiral::nfe {

// The kinds a field value is converted to by TagScanner::readField.
enum class FieldKind {
    Text,      // entities decoded, blanks trimmed
    RawText,   // the raw value as it stands
    Integer,   // only the digits count; empty or out of range gives 0
    Decimal,   // "." and "," both decimal separators; not a number gives 0
    Date,      // YYYY-MM-DD
    DateTime,  // YYYY-MM-DDThh:mm:ss or DD/MM/YYYY hh:mm:ss, offset ignored
    Time,      // hh:mm:ss
};

namespace detail {
class TagIndex;
} // namespace detail

// The tag scanner of the NF-e XML reader. It cuts groups, field values and attributes out
// of the document text by plain text search; it is not an XML parser.
//
// The text is held as Windows-1252 bytes, one byte per character, so every position and
// length below counts characters. Values handed out as std::string are UTF-8; group texts
// (extractGroup, Grupo, Nivel) are views of the Windows-1252 text and stay valid until the next
// setDocumentText or the end of the scanner.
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
    void setDocumentText(std::string text);
    // Keeps `text` alive with the whole text and returns a view of it, for texts derived
    // from the whole text (such as the item block of the document reader).
    std::string_view keepText(std::string text);
    // Makes `text` (a view of the whole text or of a text kept by keepText) the text
    // that level 1 groups are searched in.
    void setBaseText(std::string_view text);
    // The whole text set by setDocumentText becomes Arquivo again.
    void restoreBaseText();

    std::string_view baseText() const { return file_; }
    std::string_view group() const { return currentGroup_; }
    void setGroup(std::string_view group) { currentGroup_ = group; }
    // Level 0 is Arquivo as of the last extractGroup; level n the group last extracted at level n.
    std::string_view level(int n) const;
    static constexpr int kLevels = 11;

    // Cuts the item-th group (from 1) that starts with "<TagInicio>", "<TagInicio " or
    // "<TagInicio:" and ends with "</TagFim>" (endTag defaults to startTag) out of the
    // text of level level - 1. Empty when there is none; Grupo and level level are set to
    // the group found (Grupo becomes empty and the level keeps its text when none is).
    std::string_view extractGroup(int level, const TagName& startTag, const TagName& endTag = {}, int item = 1);

    // The raw value of field tag in Grupo (Windows-1252), before any conversion.
    std::string_view rawValue(const TagName& tag, const TagName& stopTag = {}) const;

    using FieldValue = std::variant<std::string, std::int32_t, double, DateTime>;
    // One field of Grupo converted by kind: text and TextoBruto give std::string (UTF-8),
    // Inteiro gives std::int32_t, Decimal gives double, the date kinds give DateTime.
    // Raises FieldConversionError where the conversion rules say so.
    FieldValue readField(FieldKind kind, const TagName& tag, const TagName& stopTag = {}) const;

    // Typed forms of readField, used by the document reader.
    std::string readText(const TagName& tag, const TagName& stopTag = {}) const;
    std::string readRawText(const TagName& tag, const TagName& stopTag = {}) const;
    std::int32_t readInteger(const TagName& tag, const TagName& stopTag = {}) const;
    // A decimal for a real field: the number as parsed.
    double readReal(const TagName& tag, const TagName& stopTag = {}) const;
    // A decimal for a decimal field: rounded to the nearest ten-thousandth, ties to even.
    // `decimals` is the field's number of implied decimals when impliedDecimals is set.
    Money readDecimal(const TagName& tag, int decimals = 2) const;
    DateTime readDate(const TagName& tag) const;
    DateTime readDateTime(const TagName& tag) const;
    DateTime readTime(const TagName& tag) const;
    // An enumeration from its code text, or from an integer field's decimal text.
    template <NFeEnum E>
    E readEnum(const TagName& tag) const { return textToEnum<E>(readText(tag)); }
    template <NFeEnum E>
    E readEnumNumber(const TagName& tag) const { return textToEnum<E>(std::to_string(readInteger(tag))); }

    // The value of attribute attribute (attribute= or "Atributo ") in Grupo, searched from
    // the first occurrence of Tag when Tag is given and found after it; UTF-8, entities
    // decoded and trimmed. Empty when absent.
    std::string readAttribute(std::string_view attribute, std::string_view Tag = {}) const;
    // The same in any text standing for the group.
    static std::string attributeIn(std::string_view group, std::string_view attribute, std::string_view Tag = {});
    // The field CNPJ, or CPF when CNPJ is empty.
    std::string readCnpjOrCpf(const TagName& stopTag = {}) const;

    // 1-based position of the last occurrence of SubStr in S; 0 when there is none.
    static int lastPosition(std::string_view SubStr, std::string_view S);

    // A stack for saving and restoring Grupo.
    void storeGroup();
    // Grupo becomes the top entry (Arquivo when the stack is empty), popped when ARemoveLast.
    void restoreGroup(bool ARemoveLast);

    // When set, decimals are digit strings with implied decimals (readDecimal's `decimals`).
    bool impliedDecimals = false;

    // Limits the text and number reads (readText, readRawText, readInteger, readReal, readDecimal and
    // readField of those kinds) to the fields in `fields`: any other field reads as an empty one,
    // without being looked for. Dates, times, raw values (rawValue), attributes and groups are
    // always read, so a document that fails to read fails the same way. nullptr reads every
    // field. `fields` must outlive the reads.
    void limitFields(const FieldSelection* fields) { fields_ = fields; }
    const FieldSelection* fields() const { return fields_; }

    // The conversions of readField on a raw value (Windows-1252), for reuse and tests.
    static std::string convertText(std::string_view raw) { return field_value::text(raw); }  // Windows-1252 result
    static std::int32_t convertInteger(std::string_view raw) { return field_value::integer(raw); }
    // The decimal rule; false when the text is not a number (value 0).
    static bool convertDecimal(std::string_view raw, double& v) { return field_value::decimal(raw, v); }
    static Money convertDecimalMoney(std::string_view raw) { return field_value::decimalMoney(raw); }
    static DateTime convertDate(std::string_view raw) { return field_value::date(raw); }
    static DateTime convertDateTime(std::string_view raw) { return field_value::dateTime(raw); }
    static DateTime convertTime(std::string_view raw) { return field_value::timeOfDay(raw); }
    static std::int32_t toInt(std::string_view text) { return field_value::strToInt(text); }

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

    // The first occurrence inside `in` of each tag form of `name` asked for in `forms`
    // (bits of detail::TagForm), "<nome>", "<nome ", "<nome:", "</nome>", "</nome:".
    void findForms(std::string_view in, const TagName& name, unsigned forms, bool ignoraCaixa,
                     std::size_t (&pos)[6]) const;
    std::size_t findForm(std::string_view in, const TagName& name, unsigned form, bool ignoraCaixa) const;
    std::string_view rawField(const TagName& tag, const TagName& stopTag) const;
    // A field the reads limitFields limits leave unread: it reads as an empty one.
    bool outsideSelection(const TagName& tag) const { return fields_ && !fields_->contains(tag); }

    std::deque<Buffer> buffers_;  // [0] is the whole text
    mutable const Buffer* lastBuffer_ = nullptr;  // where the last searched text was
    struct GroupIndex {
        const char* data = nullptr;
        std::size_t size = 0;
        const detail::TagIndex* idx = nullptr;
        std::size_t de = 0;
    };
    mutable GroupIndex groupIndex_;  // the index of the group fields were last read from
    std::string_view file_;
    std::string_view currentGroup_;
    std::array<std::string_view, kLevels> nivel_{};
    std::array<SkipCache, kLevels> skip_{};
    std::vector<std::string_view> group_;
    const FieldSelection* fields_ = nullptr;
};

} // namespace quiral::nfe
