#pragma once

#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/format_settings.h"
#include "db/column_metadata.h"
#include "db/firebird.h"
#include "purchase_import/import_state.h"
#include "purchase_import/import_ui.h"
#include "purchase_import/run_cache.h"
#include "purchase_import/statement_cache.h"

namespace quiral::purchase_import {

// Everything a step of one document's import works with. Every statement runs in the run's
// transaction; a document is one savepoint of it.
struct ImportContext {
    db::Transaction& transaction;
    StatementCache& statements;
    RunCache& cache;
    ImportState& state;
    const ImportOptions& options;
    ImportUi& ui;
    const FormatSettings& fs;
    Date today;
    const db::ColumnMetadata& columns;
    std::string charset;              // the connection's character set
    std::string document;             // "nota 000001234 do arquivo X.xml", for notes
    std::vector<std::string>& notes;  // cut texts of the document, shown after its commit
};

} // namespace quiral::purchase_import
