/*
 * Writes one item of a document into the ledger's item table. The product code is settled first,
 * in the shared state. It is the item's own code when the company issued the document, otherwise a
 * code from the supplier's history in the run cache, otherwise whatever registerProduct finds or
 * creates. Then the CFOP is converted, the columns are bound through RowBinder, the tree gets the
 * item's nodes, and the row is inserted. For supplier documents, the pairing just written is
 * reported back to the cache so later items can find it.
 */
#include "purchase_import/ledger_items.h"

#include <cstdlib>
#include <optional>

#include "core/text_helpers.h"
#include "purchase_import/import_statements.h"
#include "purchase_import/registration.h"
#include "purchase_import/row_binder.h"
#include "purchase_import/value_text.h"

namespace quiral::purchase_import {
namespace {
// 128-bit so that base raw times 100 times kScale cannot overflow before the division.
__extension__ typedef __int128 Wide;
} // namespace

std::optional<Money> baseShare(Money base, Money total) {
    base = base.roundedTo(2);
    total = total.roundedTo(2);
    // A negative total passes this test; the sign handling below then yields a negative share.
    if (base <= Money{} || total.isZero()) return std::nullopt;
    // base / total * 100 in ten-thousandths, halves away from zero.
    const Wide num = static_cast<Wide>(base.raw()) * 100 * Money::kScale;
    const Wide den = total.raw();
    Wide q = num / den;
    const Wide r = num % den;
    // Rounds half away from zero: when twice the remainder reaches the divisor, q moves one step
    // away from zero in the quotient's sign. Example: base 50.00 and total 200.00 divide evenly,
    // giving exactly 25 percent.
    if (r != 0 && 2 * (r < 0 ? -r : r) >= (den < 0 ? -den : den)) q += ((num < 0) != (den < 0)) ? -1 : 1;
    return Money::fromRaw(static_cast<std::int64_t>(q));
}

void writeLedgerItem(ImportContext& c, const nfe::NFe& nfe, int i, const CompanyRow& company, TreeBuilder& tree) {
    const auto& det = nfe.det[i];
    const auto& prod = det.prod;
    auto& s = c.state;

    // The product: found by bar code or registered.
    s.itemProductCode.clear();
    s.itemSupplierProductCode = prod.cProd;
    const bool own = ownIssued(nfe, company);
    const std::string description = leftChars(upperText(prod.xProd), 60);
    const std::string unit = leftChars(prod.uCom, 3);
    if (own) {
        s.itemProductCode = prod.cProd;
    } else if (!s.itemSupplierProductCode.empty()) {
        try {
            const std::string supplier = digitsOnly(nfe.emit.CNPJCPF);
            // Loads the supplier's history into the run cache, keyed by the emitter's CNPJ/CPF
            // digits, before the lookup.
            c.cache.readHistory(c.statements, supplier);
            if (auto codp = c.cache.historyCode(supplier, s.itemSupplierProductCode))
                s.itemProductCode = std::to_string(*codp);
        } catch (const std::exception& e) {
            // Any failure, whether of the read or of the lookup, ends the document as a
            // ProductHistoryError carrying the operator's message.
            throw ProductHistoryError("Erro: Verifique o código do produto " + prod.cProd + e.what());
        }
    }
    // registerProduct sets itemProductCode itself, to "0" when it neither found nor inserted a
    // product.
    if (s.itemProductCode.empty())
        registerProduct(c, ProductData{prod.cProd, description, unit, prod.cEAN, prod.NCM});

    // The entry CFOP for the supplier's exit CFOP.
    s.itemCfop = c.cache.cfopConversion(c.statements, prod.CFOP);

    // The item row.
    db::Query& q = c.statements.get(sql::kInsertItem);
    RowBinder r(c, q, "LANCNF2");
    // Taken from the run cache before binding; execute below replaces it if another station has
    // used it.
    const std::int64_t nreg = c.cache.takeItemNumber();
    r.integer("NREG", nreg);
    r.text("NLANC", s.ledgerNumber);
    // "0" from registerProduct means no product, so CODP is left unbound and codp stays 0.
    if (s.itemProductCode == "0") s.itemProductCode.clear();
    std::int64_t codp = 0;
    if (!s.itemProductCode.empty()) {
        r.text("CODP", s.itemProductCode);
        codp = std::strtoll(s.itemProductCode.c_str(), nullptr, 10);
    }
    if (!own) r.text("COD_FORNEC", s.itemSupplierProductCode);
    r.text("DESCRICAO", description);
    r.text("Refcx", unit);
    r.amount("qtde", prod.qCom);
    r.amount("valor", realToMoney(prod.vUnCom));
    r.amount("valortotal", prod.vProd);
    r.text("CFOP", s.itemCfop.empty() ? prod.CFOP : s.itemCfop);
    r.text("nbm", prod.NCM);
    r.amount("DESCONTO_VALOR", prod.vDesc);
    r.amount("frete_it", prod.vFrete);
    // Zero by default; replaced below only when the IPI base is above zero.
    r.money("IPI", Money{});
    r.money("IPI_IT", Money{});

    // Tree, then the tax columns.
    tree.itemNodes(nfe, i);
    const auto& icms = det.imposto.ICMS;
    // The CST is stored with a leading zero.
    r.text("CST", "0" + std::string(nfe::enumToText(icms.CST)));
    r.text("csosn", std::string(nfe::enumToText(icms.CSOSN)));
    r.amount("ICMS", icms.pICMS);
    r.amount("BCI_IT", icms.vBC);
    r.amount("VRICMS_IT", icms.vICMS);
    r.amount("BASE_ICMSUB", icms.vBCST);
    r.amount("VALOR_ICMSUB", icms.vICMSST);
    // BCR stays unbound when there is no base or the total is zero.
    if (auto share = baseShare(icms.vBC, prod.vProd)) r.amount("BCR", *share);
    const auto& ipi = det.imposto.IPI;
    if (ipi.vBC > Money{}) {
        r.amount("IPI", ipi.pIPI);
        r.amount("IPI_IT", ipi.vIPI);
    }

    // A key another station took meanwhile: the next free one.
    r.execute("NREG", nreg, [&] { return c.cache.takeItemNumber(); });
    // Only supplier documents feed the history: the ledger number, the supplier's product code,
    // and the product code (0 when none).
    if (!own) c.cache.itemWritten(std::strtoll(s.ledgerNumber.c_str(), nullptr, 10), s.itemSupplierProductCode, codp);
}

} // namespace quiral::purchase_import
