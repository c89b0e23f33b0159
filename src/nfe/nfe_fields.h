#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "core/date_time.h"
#include "core/money.h"
#include "nfe/NFe.h"
#include "nfe/enums.h"

namespace quiral::nfe {

// The value of an enumeration field together with its enumeration's row.
struct EnumValue {
    const EnumTable* table = nullptr;
    int value = 0;

    std::string_view text() const { return table->toText(value); }
    std::string_view name() const { return table->valueName(value); }
    friend bool operator==(const EnumValue& a, const EnumValue& b) {
        return a.table == b.table && a.value == b.value;
    }
};

// One field's value by its model type: text, integer, decimal, real, date-time or
// enumeration. A text refers to the document's own string.
using FieldValue = std::variant<std::string_view, std::int32_t, Money, double, DateTime, EnumValue>;

using FieldCallback = std::function<void(const std::string& path, const FieldValue& value)>;
// value is the document's; initial is what the same field holds in a new document.
using FieldPairCallback =
    std::function<void(const std::string& path, const FieldValue& value, const FieldValue& initial)>;

// Hands every field of the document to the callback, in model order: the groups of NFe in
// their order; in each group its fields, then its subgroups and lists in order; list items
// by position. Paths are dotted tag names with list positions counted from 0:
// "ide.nNF", "det[0].imposto.ICMS.CST", "pag.vTroco", "pag[1].tPag".
void visitFields(const NFe& nfe, const FieldCallback& callback);

// The same walk, pairing each field with its initial value: the value the same path has in
// `reference` (normally DocumentList::newDocument()), and for the fields of list items
// the value in a new item of that list.
void visitFields(const NFe& nfe, const NFe& reference, const FieldPairCallback& callback);

// Text form of a value: texts as they are, integers in decimal, decimals with "." and four
// places ("12.5000"), reals with up to 10 significant digits, date-times as
// YYYY-MM-DDThh:mm:ss, enumerations by their code text.
std::string formatFieldValue(const FieldValue& value);

} // namespace quiral::nfe
