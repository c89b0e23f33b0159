/*
 * Binds the values of one insert, column by column, for the table named at construction. Before a
 * text, date or amount is bound, the column's entry in c_.columns is looked up. A column with no
 * entry gets the value as given. Text for a text column is fitted to the column's size, and each
 * cut appends a note to c_.notes. Values are bound first; execute() runs the insert and may rebind
 * the key column on a retry.
 */
#include "purchase_import/row_binder.h"

#include "core/text_helpers.h"
#include "db/column_metadata.h"
#include "purchase_import/database_error.h"

namespace quiral::purchase_import {

// Builds the operator's note. For example, ("NF 12", "fornec", "NOME", 45, 40, false) gives "NF
// 12: o campo fornec.NOME recebeu 45 caracteres e guarda 40; o texto foi cortado."
std::string cutNote(const std::string& document, const std::string& table, const std::string& column, int length,
                    int limit, bool bytes) {
    const char* unit = bytes ? " bytes" : " caracteres";
    return document + ": o campo " + table + "." + column + " recebeu " + std::to_string(length) + unit +
           " e guarda " + std::to_string(limit) + "; o texto foi cortado.";
}

void RowBinder::text(std::string_view column, std::string_view value) {
    const db::ColumnInfo* info = c_.columns.find(table_, column);
    if (info && !info->text) {
        // A number or a date given as text: the empty text stores null.
        if (value.empty()) q_.param(column).setNull();
        else q_.param(column).setString(value);
        return;
    }
    // A column with no metadata is bound unchanged, so it is never cut and gets no note.
    if (!info) {
        q_.param(column).setString(value);
        return;
    }
    // The length and limit are counted in bytes or in characters, as the column's capacityInBytes
    // says, and the note reports the same unit.
    db::FittedText fitted = db::fitText(value, *info, c_.charset);
    if (fitted.cut)
        c_.notes.push_back(cutNote(c_.document, info->table, info->name, fitted.length, fitted.limit, info->capacityInBytes));
    q_.param(column).setString(fitted.text);
}

void RowBinder::amount(std::string_view column, Money value) {
    const db::ColumnInfo* info = c_.columns.find(table_, column);
    // Without metadata, or for a text column, the amount is sent as decimal text through text(),
    // so a text column's fitting and cut note apply to it too.
    if (!info || info->text) return text(column, sqlDecimalText(value));
    const Money kept = value.roundedTo(2);
    if (info->exact) q_.param(column).setMoney(kept);
    else q_.param(column).setDouble(kept.toDouble());  // nearest double to the decimal amount
}

void RowBinder::date(std::string_view column, const DateTime& value) {
    const db::ColumnInfo* info = c_.columns.find(table_, column);
    if (value.empty() && (!info || info->nullable)) q_.param(column).setNull();
    else q_.param(column).setDate(value.date());
}

std::int64_t RowBinder::execute(std::string_view key, std::int64_t keyValue,
                                const std::function<std::int64_t()>& nextKey) {
    // Another program may take keys at any moment; a few tries each take the next free one.
    constexpr int kTries = 20;
    for (int attempt = 1;; ++attempt) {
        try {
            q_.execute();
            return keyValue;
        } catch (const db::FirebirdError& e) {
            // The error is rethrown when there is no key column, no nextKey, or an error that
            // keyTaken does not accept for its gds code, and also on the 20th try; otherwise a
            // fresh key is drawn and bound under the key column's name.
            if (key.empty() || !nextKey || !keyTaken(e.gdsCode()) || attempt == kTries)
                throw DatabaseWriteError(table_, std::string(), e);
            keyValue = nextKey();
            q_.param(key).setInt(keyValue);
        }
    }
}

} // namespace quiral::purchase_import
