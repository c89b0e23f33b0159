#pragma once

// The values of one insert of the import, bound by column with the database's own column
// sizes: a text longer than its column is cut to fit (on a character boundary of the
// connection's character set) and the cut noted for the operator; an absent date is null where
// the column accepts null; an empty text for a column that is not text is null.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/date_time.h"
#include "db/firebird.h"
#include "purchase_import/import_context.h"

namespace quiral::purchase_import {

class RowBinder {
public:
    RowBinder(ImportContext& c, db::Query& q, std::string table) : c_(c), q_(q), table_(std::move(table)) {}

    void text(std::string_view column, std::string_view value);
    void integer(std::string_view column, std::int64_t value) { q_.param(column).setInt(value); }
    void null(std::string_view column) { q_.param(column).setNull(); }
    void date(std::string_view column, const DateTime& value);
    void money(std::string_view column, Money value) { q_.param(column).setMoney(value); }
    // An amount as the ledger keeps it, two decimals (halves away from zero): the exact number
    // for an exact column, the nearest double for a floating one, the decimal text for text.
    void amount(std::string_view column, Money value);

    // Runs the insert. When `key` names the table's key column, a key that another station took
    // meanwhile is replaced by `nextKey()` and the insert tried again. Returns the key used (0
    // without one). Other refusals are thrown as DatabaseWriteError.
    std::int64_t execute(std::string_view key = {}, std::int64_t keyValue = 0,
                         const std::function<std::int64_t()>& nextKey = nullptr);

private:
    ImportContext& c_;
    db::Query& q_;
    std::string table_;
};

// The note of a cut: names the document, the field and both lengths.
std::string cutNote(const std::string& document, const std::string& table, const std::string& column, int length,
                    int limit, bool bytes);

} // namespace quiral::purchase_import
