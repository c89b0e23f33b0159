#pragma once

#include "nfe/NFe.h"
#include "purchase_import/ledger_header.h"
#include "purchase_import/tree_builder.h"

namespace quiral::purchase_import {

// Thrown when the product history of an item cannot be read: the message is the one the
// operator sees ("Erro: Verifique o código do produto ...").
class ProductHistoryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One item of a document into the ledger (lancnf2): resolves its product (own code, the
// supplier's history, then registration), converts its CFOP, adds its tree nodes and
// inserts the row. Database errors are thrown.
void writeLedgerItem(ImportContext& c, const nfe::NFe& nfe, int i, const CompanyRow& company, TreeBuilder& tree);

// The share of the item total that forms the ICMS base, in percent, from the two values as
// bound (two decimals); nullopt when the base is not above 0 or the total is 0.
std::optional<Money> baseShare(Money base, Money total);

} // namespace quiral::purchase_import
