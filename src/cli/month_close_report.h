#pragma once

// The command-line sections of a month's close: the cancelled documents, the numbering of each
// series and the documents authorised on another day; and the run over every terminal.

#include <iosfwd>
#include <string>

#include "core/format_settings.h"
#include "reconcile/all_terminals.h"
#include "reconcile/reconciliation.h"

namespace quiral::cli {

// "[Canceladas]", "[Numeração]" and "[Contingência]" (each name after `prefix`), each only when
// it has something to show, so a run without such cases prints nothing here. Rows are cells
// joined by ';', after a title row.
void printMonthCloseSections(const reconcile::Reconciliation& r, const FormatSettings& fs, std::ostream& out,
                             const std::string& prefix = {});

// "[Terminais]": one line per terminal (sales, documents, ledger total, XML total, difference,
// or the error that kept it from being read); "[Não atribuídos]" when a document has no
// terminal; then, for each terminal read, its "Resumo XML", "Livro x XML", "Totais" and "Registro"
// sections and its month-close sections, named after the terminal.
void printAllTerminals(const reconcile::AllTerminalsReconciliation& all, const FormatSettings& fs, std::ostream& out);

} // namespace quiral::cli
