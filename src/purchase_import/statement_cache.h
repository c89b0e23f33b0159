#pragma once

#include <map>
#include <memory>
#include <string>

#include "db/firebird.h"

namespace quiral::purchase_import {

// The statements of an import run, each prepared once and executed many times in the run's
// transaction (which is started and committed once per document).
class StatementCache {
public:
    explicit StatementCache(db::Transaction& t) : transaction_(t) {}

    // The statement for `sql`, closed, with every parameter set to null.
    db::Query& get(const std::string& sql) {
        auto& slot = queries_[sql];
        if (!slot) {
            slot = std::make_unique<db::Query>(transaction_);
            slot->setSql(sql);
        }
        slot->close();
        for (int i = 0, n = slot->paramCount(); i < n; ++i) slot->param(i).setNull();
        return *slot;
    }

private:
    db::Transaction& transaction_;
    std::map<std::string, std::unique_ptr<db::Query>> queries_;
};

} // namespace quiral::purchase_import
