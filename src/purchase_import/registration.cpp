/*
 * Registers in the ERP the suppliers and products a document needs. registerSupplier looks the
 * supplier up by document number and, when it is absent, inserts it with a code from the run
 * cache. It then keeps that code in the state for the products' CODFOR. registerProduct chooses
 * between reusing a product found by bar code and inserting one through insertProduct, according
 * to the options. It leaves the chosen code as text in itemProductCode. Inserts take their numbers
 * from the run cache, retry on a code taken elsewhere, and report what was written back to the
 * cache.
 */
#include "purchase_import/registration.h"

#include "core/text_helpers.h"
#include "purchase_import/import_statements.h"
#include "purchase_import/row_binder.h"
#include "purchase_import/value_text.h"

namespace quiral::purchase_import {
namespace {

// Bar code text meaning the product has no GTIN; it is treated like an empty bar code.
constexpr const char* kNoGtin = "SEM GTIN";

// Only recipients in MG or ES get a SEQUENCIA value; other states, a missing row or a null column
// all give an empty text.
std::string aliqSequence(ImportContext& c) {
    const char* sqlText = nullptr;
    if (c.state.recipientState == "MG") sqlText = sql::kAliqSequenceMG;
    else if (c.state.recipientState == "ES") sqlText = sql::kAliqSequenceES;
    if (!sqlText) return {};  // other states: no ALIQ row is named
    db::Query& q = c.statements.get(sqlText);
    q.open();
    if (q.eof() || q.field("sequencia").isNull()) return {};
    return std::string(trimText(q.field("sequencia").asString()));
}

// Inserts a product; returns its code. An empty `barcode` becomes the code left-filled to 13.
std::int64_t insertProduct(ImportContext& c, const ProductData& p, std::string barcode, bool taxed,
                           const std::string& sequence) {
    // The internal number and the code both come from the run cache; only the code is retried on a
    // collision.
    const std::int64_t number = c.cache.takeProductNumber();
    std::int64_t code = c.cache.takeProductCode();
    // Decided before the retry, because a generated bar code must follow every new code.
    const bool generatedBarcode = barcode.empty();

    // The taxed statement also fills the tax columns bound below.
    db::Query& q = c.statements.get(taxed ? sql::kInsertProductTaxed : sql::kInsertProductShort);
    RowBinder r(c, q, "PRODUTO");
    auto bindBarcode = [&] { r.text("CODIGOBARRA", generatedBarcode ? zeroPadded(13, 0, code) : barcode); };
    r.integer("NUMERO", number);
    r.integer("CODIGO", code);
    // registerSupplier sets this when it inserts a supplier.
    r.integer("CODFOR", c.state.documentSupplierCode);
    r.text("MODEL_EXTERNO", p.supplierCode);
    r.text("DESCRICAO", p.description);
    r.text("ABREVIACAO", leftChars(p.description, 28));
    r.text("REF", leftChars(p.unit, 3));
    bindBarcode();
    r.text("NBM", p.ncm);
    r.text("DESATIVA", "NAO");
    if (taxed) {
        r.text("SitTributaria", "ICMS");
        r.text("cst", "000");
        r.text("CSOSN", "102");
        r.text("SEQUENCIA", sequence);
        r.text("ALIQ", "18");
        r.text("ALIQ_ECF", "18");
    }
    // A code another program took meanwhile: the next one, and a generated bar code follows it.
    code = r.execute("CODIGO", code, [&] {
        code = c.cache.takeProductCode();
        bindBarcode();
        return code;
    });
    // The cache gets the bar code as stored, so later bar code lookups in the run find this
    // product.
    if (generatedBarcode) barcode = zeroPadded(13, 0, code);
    c.cache.productWritten(code, number, barcode);
    return code;
}

} // namespace

void registerSupplier(ImportContext& c, const SupplierData& s) {
    {
        db::Query& q = c.statements.get(sql::kSupplierByDocument);
        q.param("CPF_CGC").setString(s.document);
        q.open();
        // An existing supplier is kept as it is: nothing is inserted and documentSupplierCode is
        // not set here.
        if (!q.eof()) return;
    }
    std::int64_t code = c.cache.takeSupplierCode();

    db::Query& q = c.statements.get(sql::kInsertSupplier);
    RowBinder r(c, q, "FORNEC");
    const std::string name = upperText(s.name);
    r.integer("CODIGO", code);
    r.text("NOME", name);
    r.text("ENDERECO", upperText(s.street));
    r.text("BAIRRO", leftChars(upperText(s.district), 20));
    r.text("CIDADE", upperText(s.city));
    r.text("ESTADO", upperText(s.state));
    r.text("CEP", s.postalCode);
    r.text("TELEFONE", s.phone);
    r.text("CPF_CGC", s.document);
    r.text("INSCEST", s.stateRegistration);
    // NUM_END is numeric, so a number with no digits is bound as null.
    if (s.number.empty()) r.null("NUM_END");  // an integer column
    else r.text("NUM_END", s.number);
    r.text("NOMEFANTASIA", name);
    r.text("CODIGOCIDADE", s.cityCode);
    // When another station has taken the code, execute binds the next free one; the final code is
    // kept for the products' CODFOR.
    code = r.execute("CODIGO", code, [&] { return c.cache.takeSupplierCode(); });
    c.state.documentSupplierCode = static_cast<std::int32_t>(code);
}

void registerProduct(ImportContext& c, const ProductData& p) {
    const std::string sequence = aliqSequence(c);
    std::int64_t code = 0;

    // Bar code path: a known bar code reuses its product, while an unknown or empty one inserts an
    // untaxed product, an empty one getting a generated bar code.
    if (c.options.registerByBarcode && p.barcode != kNoGtin) {
        std::optional<std::int64_t> found;
        if (!p.barcode.empty()) found = c.cache.productByBarcode(p.barcode);
        if (found) {
            // A cached code of 0 or below counts as not found, which leaves code at 0 for the
            // fallback below.
            if (*found > 0) code = *found;
        } else {
            code = insertProduct(c, p, p.barcode, false, sequence);
        }
    }

    // Fallback when nothing was chosen: inserts a product taxed according to the option, with a
    // generated bar code when it has none or has SEM GTIN.
    if (c.options.registerUnrelated && code == 0) {
        const std::string barcode = (p.barcode.empty() || p.barcode == kNoGtin) ? std::string() : p.barcode;
        code = insertProduct(c, p, barcode, c.options.registerAsTaxed, sequence);
    }

    // Code 0, when neither option produced a product, becomes "0", which writeLedgerItem treats as
    // no product.
    c.state.itemProductCode = std::to_string(code);
}

} // namespace quiral::purchase_import
