#include "purchase_import/registration.h"

#include "core/text_helpers.h"
#include "purchase_import/import_statements.h"
#include "purchase_import/value_text.h"

namespace quiral::purchase_import {
namespace {

constexpr const char* kNoGtin = "SEM GTIN";

std::string aliqSequence(ImportContext& c) {
    const char* sqlText = nullptr;
    if (c.state.UFDestino == "MG") sqlText = sql::kAliqSequenceMG;
    else if (c.state.UFDestino == "ES") sqlText = sql::kAliqSequenceES;
    if (!sqlText) return {};  // other states: no ALIQ row is named
    db::Query& q = c.statements.get(sqlText);
    q.open();
    if (q.eof() || q.field("sequencia").isNull()) return {};
    return std::string(Trim(q.field("sequencia").asString()));
}

// Inserts a product; returns its code. An empty `barcode` becomes the code left-filled to 13.
std::int64_t insertProduct(ImportContext& c, const ProductData& p, std::string barcode, bool taxed,
                           const std::string& sequence) {
    const std::int64_t number = c.cache.takeProductNumber(c.transaction);
    const std::int64_t code = c.cache.takeProductCode(c.transaction);
    if (barcode.empty()) barcode = FormatarZeros(13, 0, code);

    db::Query& q = c.statements.get(taxed ? sql::kInsertProductTaxed : sql::kInsertProductShort);
    q.param("NUMERO").setInt(number);
    q.param("CODIGO").setInt(code);
    q.param("CODFOR").setInt(c.state.CodFornecAtual);
    q.param("MODEL_EXTERNO").setString(p.supplierCode);
    q.param("DESCRICAO").setString(p.description);
    q.param("ABREVIACAO").setString(leftChars(p.description, 28));
    q.param("REF").setString(leftChars(p.unit, 3));
    q.param("CODIGOBARRA").setString(barcode);
    q.param("NBM").setString(p.ncm);
    q.param("DESATIVA").setString("NAO");
    if (taxed) {
        q.param("SitTributaria").setString("ICMS");
        q.param("cst").setString("000");
        q.param("CSOSN").setString("102");
        q.param("SEQUENCIA").setString(sequence);
        q.param("ALIQ").setString("18");
        q.param("ALIQ_ECF").setString("18");
    }
    q.execute();
    c.cache.productWritten(barcode, code);
    return code;
}

} // namespace

void registerSupplier(ImportContext& c, const SupplierData& s) {
    {
        db::Query& q = c.statements.get(sql::kSupplierByDocument);
        q.param("CPF_CGC").setString(s.document);
        q.open();
        if (!q.eof()) return;
    }
    const std::int64_t code = c.cache.takeSupplierCode(c.transaction);
    c.state.CodFornecAtual = static_cast<std::int32_t>(code);

    db::Query& q = c.statements.get(sql::kInsertSupplier);
    const std::string name = upperText(s.name);
    q.param("CODIGO").setInt(code);
    q.param("NOME").setString(name);
    q.param("ENDERECO").setString(upperText(s.street));
    q.param("BAIRRO").setString(leftChars(upperText(s.district), 20));
    q.param("CIDADE").setString(upperText(s.city));
    q.param("ESTADO").setString(upperText(s.state));
    q.param("CEP").setString(s.postalCode);
    q.param("TELEFONE").setString(s.phone);
    q.param("CPF_CGC").setString(s.document);
    q.param("INSCEST").setString(s.stateRegistration);
    if (s.number.empty()) q.param("NUM_END").setNull();  // an integer column
    else q.param("NUM_END").setString(s.number);
    q.param("NOMEFANTASIA").setString(name);
    q.param("CODIGOCIDADE").setString(s.cityCode);
    q.execute();
}

void registerProduct(ImportContext& c, const ProductData& p) {
    const std::string sequence = aliqSequence(c);
    std::int64_t code = 0;

    if (c.options.registerByBarcode && p.barcode != kNoGtin) {
        std::optional<std::int64_t> found;
        if (!p.barcode.empty()) found = c.cache.productByBarcode(c.transaction, p.barcode);
        if (found) {
            if (*found > 0) code = *found;
        } else {
            code = insertProduct(c, p, p.barcode, false, sequence);
        }
    }

    if (c.options.registerUnrelated && code == 0) {
        const std::string barcode = (p.barcode.empty() || p.barcode == kNoGtin) ? std::string() : p.barcode;
        code = insertProduct(c, p, barcode, c.options.registerAsTaxed, sequence);
    }

    c.state.CodProdAtual = std::to_string(code);
}

} // namespace quiral::purchase_import
