#include "purchase_import/ledger_items.h"

#include <cstdlib>
#include <optional>

#include "core/text_helpers.h"
#include "purchase_import/import_statements.h"
#include "purchase_import/registration.h"
#include "purchase_import/value_text.h"

namespace quiral::purchase_import {
namespace {
__extension__ typedef __int128 Wide;
} // namespace

std::optional<Money> baseShare(Money base, Money total) {
    base = base.roundedTo(2);
    total = total.roundedTo(2);
    if (base <= Money{} || total.isZero()) return std::nullopt;
    // base / total * 100 in ten-thousandths, halves away from zero.
    const Wide num = static_cast<Wide>(base.raw()) * 100 * Money::kScale;
    const Wide den = total.raw();
    Wide q = num / den;
    const Wide r = num % den;
    if (r != 0 && 2 * (r < 0 ? -r : r) >= (den < 0 ? -den : den)) q += ((num < 0) != (den < 0)) ? -1 : 1;
    return Money::fromRaw(static_cast<std::int64_t>(q));
}

void writeLedgerItem(ImportContext& c, const nfe::TNFe& nfe, int i, const CompanyRow& company, TreeBuilder& tree) {
    const auto& det = nfe.det[i];
    const auto& prod = det.prod;
    auto& s = c.state;

    // 1-2. Product resolution.
    s.CodProdAtual.clear();
    s.CodProdFornec = prod.cProd;
    const bool own = ownIssued(nfe, company);
    const std::string description = leftChars(upperText(prod.xProd), 60);
    const std::string unit = leftChars(prod.uCom, 3);
    if (own) {
        s.CodProdAtual = prod.cProd;
    } else if (!s.CodProdFornec.empty()) {
        try {
            if (auto codp = c.cache.historyCode(c.transaction, SoNumeros(nfe.emit.CNPJCPF), s.CodProdFornec))
                s.CodProdAtual = std::to_string(*codp);
        } catch (const std::exception& e) {
            throw ProductHistoryError("Erro: Verifique o código do produto " + prod.cProd + e.what());
        }
    }
    if (s.CodProdAtual.empty())
        registerProduct(c, ProductData{prod.cProd, description, unit, prod.cEAN, prod.NCM});

    // 3. CFOP conversion.
    s.CfopConvertido = c.cache.cfopConversion(c.transaction, prod.CFOP);

    // 4-8.
    db::Query& q = c.statements.get(sql::kInsertItem);
    q.param("NREG").setInt(c.cache.takeItemNumber(c.transaction));
    q.param("NLANC").setString(s.NLancAtual);
    if (s.CodProdAtual == "0") s.CodProdAtual.clear();
    std::int64_t codp = 0;
    if (!s.CodProdAtual.empty()) {
        q.param("CODP").setString(s.CodProdAtual);
        codp = std::strtoll(s.CodProdAtual.c_str(), nullptr, 10);
    }
    if (!own) q.param("COD_FORNEC").setString(s.CodProdFornec);
    q.param("DESCRICAO").setString(description);
    q.param("Refcx").setString(unit);
    q.param("qtde").setString(ValorSQL(prod.qCom));
    q.param("valor").setString(ValorSQL(realToMoney(prod.vUnCom)));
    q.param("valortotal").setString(ValorSQL(prod.vProd));
    q.param("CFOP").setString(s.CfopConvertido.empty() ? prod.CFOP : s.CfopConvertido);
    q.param("nbm").setString(prod.NCM);
    q.param("DESCONTO_VALOR").setString(ValorSQL(prod.vDesc));
    q.param("frete_it").setString(ValorSQL(prod.vFrete));
    q.param("IPI").setMoney(Money{});
    q.param("IPI_IT").setMoney(Money{});

    // 9. Tree, then the tax columns.
    tree.itemNodes(nfe, i);
    const auto& icms = det.imposto.ICMS;
    q.param("CST").setString("0" + std::string(nfe::enumToText(icms.CST)));
    q.param("csosn").setString(std::string(nfe::enumToText(icms.CSOSN)));
    q.param("ICMS").setString(ValorSQL(icms.pICMS));
    q.param("BCI_IT").setString(ValorSQL(icms.vBC));
    q.param("VRICMS_IT").setString(ValorSQL(icms.vICMS));
    q.param("BASE_ICMSUB").setString(ValorSQL(icms.vBCST));
    q.param("VALOR_ICMSUB").setString(ValorSQL(icms.vICMSST));
    if (auto share = baseShare(icms.vBC, prod.vProd)) q.param("BCR").setString(ValorSQL(*share));
    const auto& ipi = det.imposto.IPI;
    if (ipi.vBC > Money{}) {
        q.param("IPI").setString(ValorSQL(ipi.pIPI));
        q.param("IPI_IT").setString(ValorSQL(ipi.vIPI));
    }

    // 10.
    q.execute();
    if (!own) c.cache.itemWritten(SoNumeros(nfe.emit.CNPJCPF), s.CodProdFornec, codp);
}

} // namespace quiral::purchase_import
