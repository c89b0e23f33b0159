/*
 * Writes one document's ledger header row into lancnf1 from a parsed NF-e. The document is the
 * company's own when the emitter's digits equal the company's CPF/CGC. In that case the
 * counterpart is the recipient, looked up as a client, and the CFOPs are outgoing; otherwise the
 * counterpart is the emitter, looked up as a supplier, and the CFOPs are incoming. After the
 * insert, the final ledger number goes to the state, and the counterpart's digits go to the run
 * cache.
 */
#include "purchase_import/ledger_header.h"

#include <exception>

#include "core/text_helpers.h"
#include "purchase_import/import_statements.h"
#include "purchase_import/row_binder.h"
#include "purchase_import/value_text.h"

namespace quiral::purchase_import {
namespace {

std::string streetNumber(const std::string& nro) {
    const std::string digits = digitsOnly(nro);
    // A number left with no digits is stored as "1".
    return digits.empty() ? "1" : digits;
}

// Columns 9 to 17 from an address group (branch T: the emitter's, branch P: the recipient's).
void bindAddress(RowBinder& r, const nfe::Endereco& e) {
    r.text("Bairro_Destin", leftChars(e.xBairro, 20));
    r.text("Cidade_Destin", leftChars(e.xMun, 30));
    r.text("UF_Destin", e.UF);
    r.text("Cep_Destin", std::to_string(e.CEP));
    r.text("Fone_Fax_Destin", e.fone);
    r.text("NUM_END", streetNumber(e.nro));
}

void bindSupplierBranch(ImportContext& c, RowBinder& header, const nfe::NFe& nfe) {
    db::Query& supplier = c.statements.get(sql::kSupplierRow);
    supplier.param("CPF_CGC").setString(nfe.emit.CNPJCPF);
    supplier.open();
    const bool found = !supplier.eof();
    // When no supplier is found, the code is 0 and CodFor, name and address are empty, while the
    // address group still comes from the document's emitter.
    c.state.documentSupplierCode = found ? static_cast<std::int32_t>(supplier.field("CODIGO").asInt()) : 0;
    auto text = [&](const char* column) { return found ? supplier.field(column).asString() : std::string(); };

    header.text("TIPO_CLI_FOR", "F");
    header.text("CodFor", std::string(trimText(text("CODIGO"))));
    header.text("Nome_Destin", leftChars(text("NOME"), 60));
    header.text("Endereco_Destin", leftChars(text("ENDERECO"), 40));
    bindAddress(header, nfe.emit.enderEmit);
    header.text("CNPJ_Destin", digitsOnly(nfe.emit.CNPJCPF));
    std::string ie = nfe.emit.IE;
    header.text("InscEst_Destin", ie);
    const std::string supplierIe = std::string(trimText(text("InscEst")));
    // The registered IE decides the final value: "ISENTO" clears it, a document without an IE
    // takes the digits of the registered one, and otherwise the document's IE stays.
    if (supplierIe == "ISENTO") ie.clear();
    else if (ie.empty()) ie = digitsOnly(supplierIe);
    header.text("InscEst_Destin", ie);
}

void bindClientBranch(ImportContext& c, RowBinder& header, db::Query& client, const nfe::NFe& nfe) {
    const auto& d = nfe.dest;
    header.text("TIPO_CLI_FOR", "C");
    header.text("CodFor", client.eof() ? std::string() : std::string(trimText(client.field("CODIGO").asString())));
    header.text("Nome_Destin", leftChars(d.xNome, 60));
    header.text("Endereco_Destin", leftChars(d.enderDest.xLgr, 40));
    bindAddress(header, d.enderDest);
    header.text("CNPJ_Destin", digitsOnly(d.CNPJCPF));
    header.text("InscEst_Destin", d.IE);
    (void)c;
}

// Runs a step whose errors are shown and then passed over.
template <typename F>
void trapped(ImportContext& c, F&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        c.ui.error(std::string("Erro: ") + e.what());
    }
}

} // namespace

bool ownIssued(const nfe::NFe& nfe, const CompanyRow& company) {
    return company.cpfCgc == digitsOnly(nfe.emit.CNPJCPF);
}

void writeLedgerHeader(ImportContext& c, const nfe::NFe& nfe, const CompanyRow& company) {
    std::int64_t nlanc = c.cache.takeLedgerNumber();

    db::Query& h = c.statements.get(sql::kInsertHeader);
    RowBinder r(c, h, "LANCNF1");
    r.integer("NLANC", nlanc);

    const bool own = ownIssued(nfe, company);
    r.text("Entrada_Saida", own ? "S" : "E");
    r.text("PROPRIO_TERCEIRO", own ? "P" : "T");
    r.text("NDOC", c.state.documentNumber);
    r.text("SERIE", std::to_string(nfe.ide.serie));
    r.text("modelo", std::to_string(nfe.ide.mod));

    // Comparing the two UFs picks the CFOP: 1102 for a supplier's document in the same state and
    // 2102 otherwise, or 5102 and 6102 for the company's own document.
    const bool sameState = nfe.dest.enderDest.UF == nfe.emit.enderEmit.UF;
    if (!own) {
        trapped(c, [&] { bindSupplierBranch(c, r, nfe); });
        c.state.recipientState = nfe.dest.enderDest.UF;
        r.text("CFPO", sameState ? "1102" : "2102");
    } else {
        db::Query& client = c.statements.get(sql::kClientRow);
        client.param("CPF").setString(nfe.dest.CNPJCPF);
        // Opening the client query sits outside trapped, so a failure here leaves
        // writeLedgerHeader; only the binding of the branch is passed over.
        client.open();
        trapped(c, [&] { bindClientBranch(c, r, client, nfe); });
        c.state.recipientState = nfe.dest.enderDest.UF;
        r.text("CFPO", sameState ? "5102" : "6102");
        r.text("CONDPGTO", "3");
    }

    const auto& t = nfe.total.ICMSTot;
    r.text("OBS", "XML");
    r.text("NaturezaOperacao", leftChars(nfe.ide.natOp, 60));
    // The entry date is today's date, set on the parameter directly instead of through the binder.
    h.param("DataEntrega").setDate(c.today);
    r.date("DataEmissao", nfe.ide.dEmi);
    r.date("DataSaida", nfe.ide.dSaiEnt);
    r.amount("TotalNota", t.vNF);
    r.amount("TotalProdutos", t.vProd);
    r.amount("BASECALCULO", t.vBC);
    r.amount("ValorICMS", t.vICMS);
    r.amount("Desconto", t.vDesc);
    r.amount("BaseSubstituicao", t.vBCST);
    r.amount("DIG_BCI_SUB", t.vBCST);
    r.amount("ICMSSubstituicao", t.vST);
    r.amount("DIG_VRICMS_SUB", t.vST);
    r.amount("ipi", t.vIPI);
    r.amount("FRETE", t.vFrete);
    r.amount("Seguro", t.vSeg);
    r.amount("OUTRASDESPESAS", t.vOutro);
    r.text("situacao_nfe", leftChars(nfe.procNFe.xMotivo, 40));
    r.text("protocolo", nfe.procNFe.nProt);
    r.text("chave_nfe", nfe.procNFe.chNFe);
    r.integer("Lote_NFE", 0);
    r.text("FRETE_BCI", "N");
    r.text("DIG_FRETE_NF", "S");
    r.text("DIG_RATEIO_ST", "N");
    r.text("DIG_DESC_RATEIO", "N");
    r.text("DIG_DESCONTO_BCI", "N");
    r.text("DIG_DESPESA_BCI", "N");
    r.text("DIG_SEGURO_BCI", "N");
    r.amount("DIG_FRETE", t.vFrete);
    r.amount("DIG_DESCONTO", t.vDesc);
    r.amount("DIG_DESPESAS", t.vOutro);
    r.amount("DIG_SEGURO", t.vSeg);
    r.amount("DIG_BCI", t.vBC);
    r.amount("DIG_VRICMS", t.vICMS);
    r.amount("DIG_IPI", t.vIPI);
    r.amount("DIG_TOTPRODUTO", t.vProd);
    r.amount("DIG_TOTNF", t.vNF);
    // The flag is bound only when the ST value, rounded to cents, is above zero.
    if (t.vST.roundedTo(2) > Money{}) r.text("DIG_VRICMS_SUB_NF", "S");
    r.amount("ValorTotalIPI", t.vIPI);
    // execute is given a way to take another number from the cache, so the row may be stored under
    // a different NLANC from the one taken first. The number it returns is the one kept in the
    // state and in the cache.
    nlanc = r.execute("NLANC", nlanc, [&] { return c.cache.takeLedgerNumber(); });
    c.state.ledgerNumber = std::to_string(nlanc);

    // The cache records the recipient's digits for an own document and the emitter's digits
    // otherwise, together with P or T and the document number.
    c.cache.headerWritten(nlanc, own ? "P" : "T", own ? digitsOnly(nfe.dest.CNPJCPF) : digitsOnly(nfe.emit.CNPJCPF),
                          c.state.documentNumber);
}

} // namespace quiral::purchase_import
