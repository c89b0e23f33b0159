#pragma once

#include "core/date_time.h"
#include "core/format_settings.h"
#include "db/firebird.h"
#include "purchase_import/import_state.h"
#include "purchase_import/import_ui.h"
#include "purchase_import/run_cache.h"
#include "purchase_import/statement_cache.h"

namespace quiral::purchase_import {

// Everything a step of one document's import works with. Every statement of a document runs
// in the transaction, which is started for the document and committed once at its end.
struct ImportContext {
    db::Transaction& transaction;
    StatementCache& statements;
    RunCache& cache;
    ImportState& state;
    const ImportOptions& options;
    ImportUi& ui;
    const FormatSettings& fs;
    Date today;
};

} // namespace quiral::purchase_import
