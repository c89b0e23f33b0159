#pragma once

// The values the steps of an import hand to one another, and the operator's options.

#include <cstdint>
#include <string>

namespace quiral::purchase_import {

// One set per running program; never reset between documents or runs, each value keeps
// what was last written.
struct ImportState {
    std::int32_t documentSupplierCode = 0;  // supplier code of the document being imported
    std::string recipientState;            // the recipient's state
    std::string itemProductCode;         // product code of the current item; "0" means none
    std::string itemSupplierProductCode;        // the supplier's product code of the current item
    std::string itemCfop;       // converted CFOP of the current item
    std::string ledgerNumber;           // NLANC of the ledger header being written
    std::string documentNumber;            // document number as stored in lancnf1.NDOC (9 digits)
    std::string issuer;             // "P": issued by the company itself; "T": by a supplier
};

// The three product-registration options (the NF-e page's check boxes).
struct ImportOptions {
    bool registerByBarcode = false;    // CBCad_CodBarra
    bool registerUnrelated = false;    // CBCadProd_RELAC
    bool registerAsTaxed = false;      // CBCadProd_Trib
    // Import documents that are not authentic without asking (the command line's
    // --aceitar-nao-autenticados); each still gets its line in the log.
    bool acceptUnauthentic = false;
};

} // namespace quiral::purchase_import
