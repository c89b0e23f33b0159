#pragma once

#include <string>

#include "nfe/NFe.h"
#include "purchase_import/import_context.h"

namespace quiral::purchase_import {

// The company row as the header and the items need it.
struct CompanyRow {
    std::string cpfCgc;  // blanks at the ends removed
};

// Writes the ledger header (lancnf1) of a document: takes the next NLANC (ledgerNumber), binds
// the 60 columns from the document, the supplier or client row and the company row, and
// inserts. Errors while reading the supplier or client row are shown as "Erro: ..." and the
// header goes on with what is bound; any other database error is thrown.
void writeLedgerHeader(ImportContext& c, const nfe::NFe& nfe, const CompanyRow& company);

// True when the company issued the document (its CNPJ equals the digits of the emitter's).
bool ownIssued(const nfe::NFe& nfe, const CompanyRow& company);

} // namespace quiral::purchase_import
