#include "purchase_import/ledger_header.h"

#include <exception>

#include "core/text_helpers.h"
#include "purchase_import/import_statements.h"
#include "purchase_import/value_text.h"

namespace quiral::purchase_import {
namespace {

// A text for an integer column: the empty text stores null.
void bindIntegerText(db::Param p, const std::string& text) {
    if (text.empty()) p.setNull();
    else p.setString(text);
}

std::string streetNumber(const std::string& nro) {
    const std::string digits = SoNumeros(nro);
    return digits.empty() ? "1" : digits;
}

// Columns 9 to 17 from an address group (branch T: the emitter's, branch P: the recipient's).
void bindAddress(db::Query& q, const nfe::TEndereco& e) {
    q.param("Bairro_Destin").setString(leftChars(e.xBairro, 20));
    q.param("Cidade_Destin").setString(leftChars(e.xMun, 30));
    q.param("UF_Destin").setString(e.UF);
    q.param("Cep_Destin").setString(std::to_string(e.CEP));
    q.param("Fone_Fax_Destin").setString(e.fone);
    q.param("NUM_END").setString(streetNumber(e.nro));
}

void bindSupplierBranch(ImportContext& c, db::Query& header, const nfe::TNFe& nfe) {
    db::Query& supplier = c.statements.get(sql::kSupplierRow);
    supplier.param("CPF_CGC").setString(nfe.emit.CNPJCPF);
    supplier.open();
    const bool found = !supplier.eof();
    c.state.CodFornecAtual = found ? static_cast<std::int32_t>(supplier.field("CODIGO").asInt()) : 0;
    auto text = [&](const char* column) { return found ? supplier.field(column).asString() : std::string(); };

    header.param("TIPO_CLI_FOR").setString("F");
    bindIntegerText(header.param("CodFor"), std::string(Trim(text("CODIGO"))));
    header.param("Nome_Destin").setString(leftChars(text("NOME"), 60));
    header.param("Endereco_Destin").setString(leftChars(text("ENDERECO"), 40));
    bindAddress(header, nfe.emit.enderEmit);
    header.param("CNPJ_Destin").setString(SoNumeros(nfe.emit.CNPJCPF));
    std::string ie = nfe.emit.IE;
    header.param("InscEst_Destin").setString(ie);
    const std::string supplierIe = std::string(Trim(text("InscEst")));
    if (supplierIe == "ISENTO") ie.clear();
    else if (ie.empty()) ie = SoNumeros(supplierIe);
    header.param("InscEst_Destin").setString(ie);
}

void bindClientBranch(ImportContext& c, db::Query& header, db::Query& client, const nfe::TNFe& nfe) {
    const auto& d = nfe.dest;
    header.param("TIPO_CLI_FOR").setString("C");
    bindIntegerText(header.param("CodFor"), client.eof() ? std::string() : std::string(Trim(client.field("CODIGO").asString())));
    header.param("Nome_Destin").setString(leftChars(d.xNome, 60));
    header.param("Endereco_Destin").setString(leftChars(d.enderDest.xLgr, 40));
    bindAddress(header, d.enderDest);
    header.param("CNPJ_Destin").setString(SoNumeros(d.CNPJCPF));
    header.param("InscEst_Destin").setString(d.IE);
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

bool ownIssued(const nfe::TNFe& nfe, const CompanyRow& company) {
    return company.cpfCgc == SoNumeros(nfe.emit.CNPJCPF);
}

void writeLedgerHeader(ImportContext& c, const nfe::TNFe& nfe, const CompanyRow& company) {
    const std::int64_t nlanc = c.cache.takeLedgerNumber(c.transaction);
    c.state.NLancAtual = std::to_string(nlanc);

    db::Query& h = c.statements.get(sql::kInsertHeader);
    h.param("NLANC").setInt(nlanc);

    const bool own = ownIssued(nfe, company);
    h.param("Entrada_Saida").setString(own ? "S" : "E");
    h.param("PROPRIO_TERCEIRO").setString(own ? "P" : "T");
    h.param("NDOC").setString(c.state.NDocAtual);
    h.param("SERIE").setString(std::to_string(nfe.ide.serie));
    h.param("modelo").setString(std::to_string(nfe.ide.mod));

    const bool sameState = nfe.dest.enderDest.UF == nfe.emit.enderEmit.UF;
    if (!own) {
        trapped(c, [&] { bindSupplierBranch(c, h, nfe); });
        c.state.UFDestino = nfe.dest.enderDest.UF;
        h.param("CFPO").setString(sameState ? "1102" : "2102");
    } else {
        db::Query& client = c.statements.get(sql::kClientRow);
        client.param("CPF").setString(nfe.dest.CNPJCPF);
        client.open();
        trapped(c, [&] { bindClientBranch(c, h, client, nfe); });
        c.state.UFDestino = nfe.dest.enderDest.UF;
        h.param("CFPO").setString(sameState ? "5102" : "6102");
        h.param("CONDPGTO").setString("3");
    }

    const auto& t = nfe.total.ICMSTot;
    h.param("OBS").setString("XML");
    h.param("NaturezaOperacao").setString(leftChars(nfe.ide.natOp, 60));
    h.param("DataEntrega").setDate(c.today);
    h.param("DataEmissao").setDate(nfe.ide.dEmi.date());
    h.param("DataSaida").setDate(nfe.ide.dSaiEnt.date());
    h.param("TotalNota").setString(ValorSQL(t.vNF));
    h.param("TotalProdutos").setString(ValorSQL(t.vProd));
    h.param("BASECALCULO").setString(ValorSQL(t.vBC));
    h.param("ValorICMS").setString(ValorSQL(t.vICMS));
    h.param("Desconto").setString(ValorSQL(t.vDesc));
    h.param("BaseSubstituicao").setString(ValorSQL(t.vBCST));
    h.param("DIG_BCI_SUB").setString(ValorSQL(t.vBCST));
    h.param("ICMSSubstituicao").setString(ValorSQL(t.vST));
    h.param("DIG_VRICMS_SUB").setString(ValorSQL(t.vST));
    h.param("ipi").setString(ValorSQL(t.vIPI));
    h.param("FRETE").setString(ValorSQL(t.vFrete));
    h.param("Seguro").setString(ValorSQL(t.vSeg));
    h.param("OUTRASDESPESAS").setString(ValorSQL(t.vOutro));
    h.param("situacao_nfe").setString(leftChars(nfe.procNFe.xMotivo, 40));
    h.param("protocolo").setString(nfe.procNFe.nProt);
    h.param("chave_nfe").setString(nfe.procNFe.chNFe);
    h.param("Lote_NFE").setInt(0);
    h.param("FRETE_BCI").setString("N");
    h.param("DIG_FRETE_NF").setString("S");
    h.param("DIG_RATEIO_ST").setString("N");
    h.param("DIG_DESC_RATEIO").setString("N");
    h.param("DIG_DESCONTO_BCI").setString("N");
    h.param("DIG_DESPESA_BCI").setString("N");
    h.param("DIG_SEGURO_BCI").setString("N");
    h.param("DIG_FRETE").setString(ValorSQL(t.vFrete));
    h.param("DIG_DESCONTO").setString(ValorSQL(t.vDesc));
    h.param("DIG_DESPESAS").setString(ValorSQL(t.vOutro));
    h.param("DIG_SEGURO").setString(ValorSQL(t.vSeg));
    h.param("DIG_BCI").setString(ValorSQL(t.vBC));
    h.param("DIG_VRICMS").setString(ValorSQL(t.vICMS));
    h.param("DIG_IPI").setString(ValorSQL(t.vIPI));
    h.param("DIG_TOTPRODUTO").setString(ValorSQL(t.vProd));
    h.param("DIG_TOTNF").setString(ValorSQL(t.vNF));
    if (t.vST.roundedTo(2) > Money{}) h.param("DIG_VRICMS_SUB_NF").setString("S");
    h.param("ValorTotalIPI").setString(ValorSQL(t.vIPI));
    h.execute();

    c.cache.headerWritten(nlanc, own ? "P" : "T", own ? SoNumeros(nfe.dest.CNPJCPF) : SoNumeros(nfe.emit.CNPJCPF),
                          c.state.NDocAtual);
}

} // namespace quiral::purchase_import
