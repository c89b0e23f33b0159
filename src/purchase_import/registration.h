#pragma once

// Supplier and product registration: makes sure the supplier of a document and the product of
// an item exist in the ERP, registering them when needed.

#include <string>

#include "purchase_import/import_context.h"

namespace quiral::purchase_import {

struct SupplierData {
    std::string name;            // first 40 characters of emit.xNome
    std::string street;
    std::string number;          // digits only
    std::string district;        // first 20 characters
    std::string city;
    std::string state;
    std::string postalCode;      // CEP as decimal text
    std::string phone;
    std::string document;        // CNPJ/CPF as the document holds it
    std::string stateRegistration;
    std::string cityCode;        // decimal text
};

struct ProductData {
    std::string supplierCode;    // prod.cProd
    std::string description;     // upper case, first 60 characters
    std::string unit;            // first 3 characters of uCom
    std::string barcode;         // cEAN
    std::string ncm;
};

// Registers the supplier when no fornec row has its CNPJ/CPF text; the new code goes to
// documentSupplierCode. Database errors are thrown.
void registerSupplier(ImportContext& c, const SupplierData& s);

// Finds or registers a product for an item as the options allow; the code (or "0") goes to
// itemProductCode. Database errors are thrown.
void registerProduct(ImportContext& c, const ProductData& p);

} // namespace quiral::purchase_import
