/*
 * Turns a parsed NF-e document into a tree of "tag=value" text lines for display. Each line or
 * group is added under a parent node id returned by add or open, with DocumentTree::kNone as the
 * parent of top-level groups. openingGroups writes the protocol and identification fields into the
 * existing group_ node and then the emitter and recipient groups. itemNodes writes one item,
 * selected by its zero-based index, and records its node in item_. closingGroups writes totals,
 * transport, billing and additional information. Money, doubles and dates are turned into text by
 * the small helpers, with dates following the format settings in fs_.
 */
#include "purchase_import/tree_builder.h"

#include <string>

#include "core/text_helpers.h"
#include "nfe/enums.h"
#include "purchase_import/value_text.h"

namespace quiral::purchase_import {
namespace {

// Plain decimal text of an integer; it is used for numeric fields and for the counters in group
// names, e.g. j = 0 gives "1" in "NFRef1".
std::string num(std::int64_t v) { return std::to_string(v); }

// Only types meeting the nfe::NFeEnum concept are accepted; the line shows whatever text
// enumToText gives for the value.
template <nfe::NFeEnum E>
std::string code(E v) {
    return std::string(nfe::enumToText(v));
}

} // namespace

// The same sqlDecimalText that RowBinder::amount uses for text columns, so the tree shows an
// amount as it would be stored in text.
std::string TreeBuilder::money(Money v) const { return sqlDecimalText(v); }
// Doubles such as unit prices go through realToMoney first, so they print in the Money decimal
// format with whatever precision that conversion keeps.
std::string TreeBuilder::real(double v) const { return sqlDecimalText(realToMoney(v)); }
// Dates, date-times and times use the formatting helpers with fs_; time() formats only the time
// part of its argument.
std::string TreeBuilder::date(const DateTime& v) const { return formatShortDate(v, fs_); }
std::string TreeBuilder::dateTime(const DateTime& v) const { return formatDateTime(v, fs_); }
std::string TreeBuilder::time(const DateTime& v) const { return formatTime(v.time(), fs_); }

void TreeBuilder::openingGroups(const nfe::NFe& nfe) {
    const auto& ide = nfe.ide;
    const auto& prot = nfe.procNFe;
    {
        // The protocol and ide lines go directly into group_, a node that already exists before
        // this call, instead of into a group opened here.
        const int p = group_;
        add(p, "dhRecbto= " + dateTime(prot.dhRecbto));
        add(p, "nProt= " + prot.nProt);
        add(p, "digVal= " + prot.digVal);
        add(p, "cStat= " + num(prot.cStat));
        add(p, "xMotivo= " + prot.xMotivo);
        add(p, "cNF= " + num(ide.cNF));
        add(p, "natOp= " + ide.natOp);
        add(p, "indPag= " + code(ide.indPag));
        add(p, "modelo= " + num(ide.mod));
        add(p, "serie= " + num(ide.serie));
        add(p, "nNF= " + num(ide.nNF));
        // dEmi and dSaiEnt print as short dates; hSaiEnt prints only its time part.
        add(p, "dEmi= " + date(ide.dEmi));
        add(p, "dSaiEnt= " + date(ide.dSaiEnt));
        add(p, "hSaiEnt= " + time(ide.hSaiEnt));
        add(p, "finNFe= " + code(ide.finNFe));
        add(p, "verProc= " + ide.verProc);
        add(p, "cUF= " + num(ide.cUF));
        add(p, "cMunFG= " + num(ide.cMunFG));
        add(p, "tpImp= " + code(ide.tpImp));
        add(p, "tpEmis= " + code(ide.tpEmis));
        add(p, "cDV= " + num(ide.cDV));
        add(p, "tpAmb= " + code(ide.tpAmb));
        add(p, "finNFe= " + code(ide.finNFe));
        add(p, "procEmi= " + code(ide.procEmi));
        add(p, "verProc= " + ide.verProc);
        add(p, "dhCont= " + dateTime(ide.dhCont));
        add(p, "xJust= " + ide.xJust);
    }

    // One numbered group per reference under group_, counted from 1 (the third is "NFRef3"). Both
    // refNFe and the refNF fields are written whether or not they are filled.
    for (int j = 0; j < ide.NFref.count(); ++j) {
        const auto& ref = ide.NFref[j];
        const int g = open(group_, "NFRef" + num(j + 1));
        add(g, "refNFe= " + ref.refNFe);
        add(g, "cUF= " + num(ref.refNF.cUF));
        add(g, "AAMM= " + ref.refNF.AAMM);
        add(g, "CNPJ= " + ref.refNF.CNPJ);
        add(g, "modelo= " + num(ref.refNF.mod));
        add(g, "serie= " + num(ref.refNF.serie));
        add(g, "nNF= " + num(ref.refNF.nNF));
    }

    {
        const auto& emit = nfe.emit;
        // Emit is a top-level group, and the address is a nested EnderEmit group inside it.
        const int g = open(DocumentTree::kNone, "Emit");
        add(g, "CNPJCPF= " + emit.CNPJCPF);
        add(g, "IE=" + emit.IE);
        add(g, "xNome=" + emit.xNome);
        add(g, "xFant=" + emit.xFant);
        add(g, "IEST=" + emit.IEST);
        add(g, "IM=" + emit.IM);
        add(g, "CNAE=" + emit.CNAE);
        add(g, "CRT=" + code(emit.CRT));
        const auto& e = emit.enderEmit;
        const int a = open(g, "EnderEmit");
        add(a, "Fone=" + e.fone);
        // CEP is an integer and prints through num(), so it has no leading zeros: 1001000 prints
        // as "1001000".
        add(a, "CEP=" + num(e.CEP));
        add(a, "xLgr=" + e.xLgr);
        add(a, "nro=" + e.nro);
        add(a, "xCpl=" + e.xCpl);
        add(a, "xBairro=" + e.xBairro);
        add(a, "cMun=" + num(e.cMun));
        add(a, "xMun=" + e.xMun);
        add(a, "UF" + e.UF);
        add(a, "cPais=" + num(e.cPais));
        add(a, "xPais=" + e.xPais);
    }

    // The Avulsa group appears only when avulsa.CNPJ is not empty.
    if (!nfe.avulsa.CNPJ.empty()) {
        const auto& v = nfe.avulsa;
        const int g = open(DocumentTree::kNone, "Avulsa");
        add(g, "CNPJ=" + v.CNPJ);
        add(g, "xOrgao=" + v.xOrgao);
        add(g, "matr=" + v.matr);
        add(g, "xAgente=" + v.xAgente);
        add(g, "fone=" + v.fone);
        add(g, "UF=" + v.UF);
        add(g, "nDAR=" + v.nDAR);
        add(g, "dEmi=" + date(v.dEmi));
        add(g, "vDAR=" + money(v.vDAR));
        add(g, "repEmi=" + v.repEmi);
        add(g, "dPag=" + date(v.dPag));
    }

    {
        const auto& dest = nfe.dest;
        // Dest has the same shape as Emit, with its address nested as EnderDest.
        const int g = open(DocumentTree::kNone, "Dest");
        add(g, "CNPJCPF= " + dest.CNPJCPF);
        add(g, "IE=" + dest.IE);
        add(g, "ISUF=" + dest.ISUF);
        add(g, "xNome=" + dest.xNome);
        add(g, "email=" + dest.email);
        const auto& e = dest.enderDest;
        const int a = open(g, "EnderDest");
        add(a, "Fone=" + e.fone);
        add(a, "CEP=" + num(e.CEP));
        add(a, "xLgr=" + e.xLgr);
        add(a, "nro=" + e.nro);
        add(a, "xCpl=" + e.xCpl);
        add(a, "xBairro=" + e.xBairro);
        add(a, "cMun=" + num(e.cMun));
        add(a, "xMun=" + e.xMun);
        add(a, "UF=" + e.UF);
        add(a, "cPais=" + num(e.cPais));
        add(a, "xPais=" + e.xPais);
    }
}

// i indexes nfe.det from 0, and n is i + 1 as text, so i = 0 produces "Produto1". The item node is
// kept in item_ as well as used as the parent of every group below.
void TreeBuilder::itemNodes(const nfe::NFe& nfe, int i) {
    const auto& det = nfe.det[i];
    const auto& prod = det.prod;
    const std::string n = num(i + 1);
    const int item = item_ = add(DocumentTree::kNone, "Produto" + n);
    add(item, "nItem=" + num(prod.nItem));
    add(item, "cProd=" + prod.cProd);
    add(item, "cEAN=" + prod.cEAN);
    add(item, "xProd=" + prod.xProd);
    add(item, "NCM=" + prod.NCM);
    add(item, "EXTIPI=" + prod.EXTIPI);
    add(item, "CFOP=" + prod.CFOP);
    add(item, "uCom=" + prod.uCom);
    // Quantities and values print through money(), while vUnCom and vUnTrib are doubles and go
    // through real().
    add(item, "qCom=" + money(prod.qCom));
    add(item, "vUnCom=" + real(prod.vUnCom));
    add(item, "vProd=" + money(prod.vProd));
    add(item, "cEANTrib=" + prod.cEANTrib);
    add(item, "uTrib=" + prod.uTrib);
    add(item, "qTrib=" + money(prod.qTrib));
    add(item, "vUnTrib=" + real(prod.vUnTrib));
    add(item, "vFrete=" + money(prod.vFrete));
    add(item, "vSeg=" + money(prod.vSeg));
    add(item, "vDesc=" + money(prod.vDesc));
    add(item, "vOutro=" + money(prod.vOutro));
    add(item, "indTot=" + code(prod.indTot));
    add(item, "xPed=" + prod.xPed);
    add(item, "infAdProd=" + det.infAdProd);

    // The loop stops at the first DI with an empty nDI, so any DI after it is not shown even if
    // filled. If DI[0] is filled and DI[1] is empty, only "DI1" appears. Each DI's additions are
    // numbered LADI1, LADI2 and so on.
    for (int j = 0; j < prod.DI.count(); ++j) {
        const auto& di = prod.DI[j];
        if (di.nDI.empty()) break;
        const int d = add(item, "DI" + num(j + 1));
        add(d, "nDi=" + di.nDI);
        add(d, "dDi=" + date(di.dDI));
        add(d, "xLocDesemb=" + di.xLocDesemb);
        add(d, "UFDesemb=" + di.UFDesemb);
        add(d, "dDesemb=" + date(di.dDesemb));
        add(d, "cExportador=" + di.cExportador);
        for (int k = 0; k < di.adi.count(); ++k) {
            const auto& adi = di.adi[k];
            const int a = open(d, "LADI" + num(k + 1));
            add(a, "nAdicao=" + num(adi.nAdicao));
            add(a, "nSeqAdi=" + num(adi.nSeqAdic));
            add(a, "cFabricante=" + adi.cFabricante);
            add(a, "vDescDI=" + money(adi.vDescDI));
        }
    }

    // The Veiculo group appears only when the chassi is not empty.
    if (!prod.veicProd.chassi.empty()) {
        const auto& v = prod.veicProd;
        const int g = open(item, "Veiculo");
        add(g, "tpOP=" + code(v.tpOp));
        add(g, "chassi=" + v.chassi);
        add(g, "cCor=" + v.cCor);
        add(g, "xCor=" + v.xCor);
        add(g, "pot=" + v.pot);
        add(g, "Cilin=" + v.cilin);
        add(g, "pesoL=" + v.pesoL);
        add(g, "pesoB=" + v.pesoB);
        add(g, "nSerie=" + v.nSerie);
        add(g, "tpComb=" + v.tpComb);
        add(g, "nMotor=" + v.nMotor);
        add(g, "CMT=" + v.CMT);
        add(g, "dist=" + v.dist);
        add(g, "anoMod=" + num(v.anoMod));
        add(g, "anoFab=" + num(v.anoFab));
        add(g, "tpPint=" + v.tpPint);
        add(g, "tpVeic=" + num(v.tpVeic));
        add(g, "espVeic=" + num(v.espVeic));
        add(g, "VIN=" + v.VIN);
        add(g, "condVeic=" + code(v.condVeic));
        add(g, "cMod=" + v.cMod);
    }

    // One numbered group per medicine and per weapon, counted from 1.
    for (int j = 0; j < prod.med.count(); ++j) {
        const auto& m = prod.med[j];
        const int g = open(item, "Medicamento" + num(j + 1));
        add(g, "nLote=" + m.nLote);
        add(g, "qLote=" + money(m.qLote));
        add(g, "dFab=" + date(m.dFab));
        add(g, "dVal=" + date(m.dVal));
        add(g, "vPMC=" + money(m.vPMC));
    }

    for (int j = 0; j < prod.arma.count(); ++j) {
        const auto& a = prod.arma[j];
        const int g = open(item, "Arma" + num(j + 1));
        add(g, "nSerie=" + a.nSerie);
        add(g, "tpArma=" + code(a.tpArma));
        add(g, "nCano=" + a.nCano);
        add(g, "descr=" + a.descr);
    }

    // The fuel group appears only when cProdANP is above 0. Its subgroups carry the item number n,
    // so the second item's groups are "CIDE2" and "ICMSComb2".
    if (prod.comb.cProdANP > 0) {
        const auto& c = prod.comb;
        const int comb = add(item, "Combustivel");
        add(comb, "cProdANP=" + num(c.cProdANP));
        add(comb, "CODIF=" + c.CODIF);
        add(comb, "qTemp=" + money(c.qTemp));
        add(comb, "UFcons=" + c.UFCons);
        int g = open(comb, "CIDE" + n);
        add(g, "qBCprod=" + money(c.CIDE.qBCProd));
        add(g, "vAliqProd=" + money(c.CIDE.vAliqProd));
        add(g, "vCIDE=" + money(c.CIDE.vCIDE));
        g = open(comb, "ICMSComb" + n);
        add(g, "vBCICMS=" + money(c.ICMSComb.vBCICMS));
        add(g, "vICMS=" + money(c.ICMSComb.vICMS));
        add(g, "vBCICMSST=" + money(c.ICMSComb.vBCICMSST));
        add(g, "vICMSST=" + money(c.ICMSComb.vICMSST));
        // ICMSInter and ICMSCons are added only when their base is greater than Money{}.
        if (c.ICMSInter.vBCICMSSTDest > Money{}) {
            g = open(comb, "ICMSInter" + n);
            add(g, "vBCICMSSTDest=" + money(c.ICMSInter.vBCICMSSTDest));
            add(g, "vICMSSTDest=" + money(c.ICMSInter.vICMSSTDest));
        }
        if (c.ICMSCons.vBCICMSSTCons > Money{}) {
            g = open(comb, "ICMSCons" + n);
            add(g, "vBCICMSSTCons=" + money(c.ICMSCons.vBCICMSSTCons));
            add(g, "vICMSSTCons=" + money(c.ICMSCons.vICMSSTCons));
            add(g, "UFCons=" + c.ICMSCons.UFCons);
        }
    }

    const auto& tax = det.imposto;
    // ICMS is always shown, while IPI, II, PISST, COFINSST and ISSQN each appear only when their
    // vBC is greater than Money{}.
    const int imposto = add(item, "Imposto");
    {
        const auto& t = tax.ICMS;
        const int g = open(imposto, "ICMS");
        add(g, "CST=" + code(t.CST));
        add(g, "CSOSN=" + code(t.CSOSN));
        add(g, "orig=" + code(t.orig));
        add(g, "modBC=" + code(t.modBC));
        add(g, "pRedBC=" + money(t.pRedBC));
        add(g, "vBC=" + money(t.vBC));
        add(g, "pICMS=" + money(t.pICMS));
        add(g, "vICMS=" + money(t.vICMS));
        add(g, "modBCST=" + code(t.modBCST));
        add(g, "pMVAST=" + money(t.pMVAST));
        add(g, "pRedBCST=" + money(t.pRedBCST));
        add(g, "vBCST=" + money(t.vBCST));
        add(g, "pICMSST=" + money(t.pICMSST));
        add(g, "vICMSST=" + money(t.vICMSST));
        add(g, "vBCSTRet=" + money(t.vBCSTRet));
        add(g, "vICMSSTRet=" + money(t.vICMSSTRet));
        add(g, "pCredSN=" + money(t.pCredSN));
        add(g, "vCredICMSSN=" + money(t.vCredICMSSN));
    }
    if (tax.IPI.vBC > Money{}) {
        const auto& t = tax.IPI;
        const int g = open(imposto, "IPI");
        add(g, "CST=" + code(t.CST));
        add(g, "clEnq=" + t.clEnq);
        add(g, "CNPJProd=" + t.CNPJProd);
        add(g, "cSelo=" + t.cSelo);
        add(g, "qSelo=" + num(t.qSelo));
        add(g, "cEnq=" + t.cEnq);
        add(g, "vBC=" + money(t.vBC));
        add(g, "qUnid=" + money(t.qUnid));
        add(g, "vUnid=" + money(t.vUnid));
        add(g, "pIPI=" + money(t.pIPI));
        add(g, "vIPI=" + money(t.vIPI));
    }
    if (tax.II.vBC > Money{}) {
        const auto& t = tax.II;
        const int g = open(imposto, "II");
        add(g, "vBc=" + money(t.vBC));
        add(g, "vDespAdu=" + money(t.vDespAdu));
        add(g, "vII=" + money(t.vII));
        add(g, "vIOF=" + money(t.vIOF));
    }
    // PIS and COFINS show the same fields for each CST; only the tags of the rate and of the
    // value differ.
    auto contribution = [&](const char* group, const std::string& cst, Money vBC, const char* rateTag, Money rate,
                            const char* valueTag, Money value, Money qBCProd, Money vAliqProd) {
        const int g = open(imposto, group);
        add(g, "CST=" + cst);
        const std::string rateLine = std::string(rateTag) + "=" + money(rate);
        const std::string valueLine = std::string(valueTag) + "=" + money(value);
        // The CST text chooses the lines. "01" and "02" show vBC, rate and value. "03" shows
        // qBCProd, vAliqProd and value. "99" shows all five. Any other CST leaves the group with
        // its CST line only; for example, CST "04" gives a PIS group holding just "CST=04".
        if (cst == "01" || cst == "02") {
            add(g, "vBC=" + money(vBC));
            add(g, rateLine);
            add(g, valueLine);
        } else if (cst == "03") {
            add(g, "qBCProd=" + money(qBCProd));
            add(g, "vAliqProd=" + money(vAliqProd));
            add(g, valueLine);
        } else if (cst == "99") {
            add(g, "vBC=" + money(vBC));
            add(g, rateLine);
            add(g, "qBCProd=" + money(qBCProd));
            add(g, "vAliqProd=" + money(vAliqProd));
            add(g, valueLine);
        }
    };
    // PIS and COFINS are always added through the shared lambda, each followed by its ST group
    // when that group's vBC is greater than Money{}.
    contribution("PIS", code(tax.PIS.CST), tax.PIS.vBC, "pPIS", tax.PIS.pPIS, "vPIS", tax.PIS.vPIS, tax.PIS.qBCProd,
                 tax.PIS.vAliqProd);
    if (tax.PISST.vBC > Money{}) {
        const auto& t = tax.PISST;
        const int g = open(imposto, "PISST");
        add(g, "vBc=" + money(t.vBC));
        add(g, "pPis=" + money(t.pPIS));
        add(g, "qBCProd=" + money(t.qBCProd));
        add(g, "vAliqProd=" + money(t.vAliqProd));
        add(g, "vPIS=" + money(t.vPIS));
    }
    contribution("COFINS", code(tax.COFINS.CST), tax.COFINS.vBC, "pCOFINS", tax.COFINS.pCOFINS, "vCOFINS",
                 tax.COFINS.vCOFINS, tax.COFINS.qBCProd, tax.COFINS.vAliqProd);
    if (tax.COFINSST.vBC > Money{}) {
        const auto& t = tax.COFINSST;
        const int g = open(imposto, "COFINSST");
        add(g, "vBC=" + money(t.vBC));
        add(g, "pCOFINS=" + money(t.pCOFINS));
        add(g, "qBCProd=" + money(t.qBCProd));
        add(g, "vAliqProd=" + money(t.vAliqProd));
        add(g, "vCOFINS=" + money(t.vCOFINS));
    }
    if (tax.ISSQN.vBC > Money{}) {
        const auto& t = tax.ISSQN;
        const int g = open(imposto, "ISSQN");
        add(g, "vBC=" + money(t.vBC));
        add(g, "vAliq=" + money(t.vAliq));
        add(g, "vISSQN=" + money(t.vISSQN));
        add(g, "cMunFG=" + num(t.cMunFG));
    }
}

// Total, Transp, Cobr and InfAdic are added as top-level groups for every document. The exporta
// and compra groups appear only when UFEmbarq or xNEmp, respectively, is not empty.
void TreeBuilder::closingGroups(const nfe::NFe& nfe) {
    {
        const auto& tot = nfe.total;
        const int total = add(DocumentTree::kNone, "Total");
        const auto& t = tot.ICMSTot;
        // g is reused as each subgroup of Total is opened in turn.
        int g = open(total, "ICMSTot");
        add(g, "vBC=" + money(t.vBC));
        add(g, "vICMS=" + money(t.vICMS));
        add(g, "vBCST=" + money(t.vBCST));
        add(g, "vST=" + money(t.vST));
        add(g, "vProd=" + money(t.vProd));
        add(g, "vFrete=" + money(t.vFrete));
        add(g, "vSeg=" + money(t.vSeg));
        add(g, "vDesc=" + money(t.vDesc));
        add(g, "vII=" + money(t.vII));
        add(g, "vIPI=" + money(t.vIPI));
        add(g, "vPIS=" + money(t.vPIS));
        add(g, "vCOFINS=" + money(t.vCOFINS));
        add(g, "vOutro=" + money(t.vOutro));
        add(g, "vNF=" + money(t.vNF));
        // ISSQNtot is added only when vServ is greater than Money{}; retTrib is always added.
        if (tot.ISSQNtot.vServ > Money{}) {
            const auto& s = tot.ISSQNtot;
            g = open(total, "ISSQNtot");
            add(g, "vServ=" + money(s.vServ));
            add(g, "vBC=" + money(s.vBC));
            add(g, "vISS=" + money(s.vISS));
            add(g, "vPIS=" + money(s.vPIS));
            add(g, "vCOFINS=" + money(s.vCOFINS));
        }
        const auto& r = tot.retTrib;
        g = open(total, "retTrib");
        add(g, "vRetPIS=" + money(r.vRetPIS));
        add(g, "vRetCOFINS=" + money(r.vRetCOFINS));
        add(g, "vRetCSLL=" + money(r.vRetCSLL));
        add(g, "vBCIRRF=" + money(r.vBCIRRF));
        add(g, "vIRRF=" + money(r.vIRRF));
        add(g, "vBCRetPrev=" + money(r.vBCRetPrev));
        add(g, "vRetPrev=" + money(r.vRetPrev));
    }

    {
        const auto& tr = nfe.transp;
        const int transp = add(DocumentTree::kNone, "Transp");
        // Transporta, retTransp and veicTransp are opened even when the document leaves them
        // empty, so their lines show empty or zero values.
        int g = open(transp, "Transporta");
        add(g, "modFrete=" + code(tr.modFrete));
        add(g, "CNPJCPF=" + tr.transporta.CNPJCPF);
        add(g, "xNome=" + tr.transporta.xNome);
        add(g, "IE=" + tr.transporta.IE);
        add(g, "xEnder=" + tr.transporta.xEnder);
        add(g, "xMun=" + tr.transporta.xMun);
        add(g, "UF=" + tr.transporta.UF);
        const auto& rt = tr.retTransp;
        g = open(transp, "retTransp");
        add(g, "vServ=" + money(rt.vServ));
        add(g, "vBCRet=" + money(rt.vBCRet));
        add(g, "pICMSRet=" + money(rt.pICMSRet));
        add(g, "vICMSRet=" + money(rt.vICMSRet));
        add(g, "CFOP=" + rt.CFOP);
        add(g, "cMunFG=" + money(Money::fromUnits(rt.cMunFG)));
        g = open(transp, "veicTransp");
        add(g, "placa=" + tr.veicTransp.placa);
        add(g, "UF=" + tr.veicTransp.UF);
        add(g, "RNTC=" + tr.veicTransp.RNTC);
        // Trailers and volumes get numbered groups counted from 1.
        for (int j = 0; j < tr.reboque.count(); ++j) {
            const auto& r = tr.reboque[j];
            g = open(transp, "Reboque" + num(j + 1));
            add(g, "placa=" + r.placa);
            add(g, "UF=" + r.UF);
            add(g, "RNTC=" + r.RNTC);
        }
        for (int j = 0; j < tr.vol.count(); ++j) {
            const auto& v = tr.vol[j];
            g = open(transp, "Volume" + num(j + 1));
            add(g, "qVol=" + num(v.qVol));
            add(g, "esp=" + v.esp);
            add(g, "marca=" + v.marca);
            add(g, "nVol=" + v.nVol);
            add(g, "pesoL=" + money(v.pesoL));
            add(g, "pesoB" + money(v.pesoB));
            for (int k = 0; k < v.lacres.count(); ++k) {
                // Each seal's group name joins the volume number and the seal number with nothing
                // between them, so volume 2, seal 3 is named "Lacre23".
                const int l = open(group_, "Lacre" + num(j + 1) + num(k + 1));
                add(l, "nLacre=" + v.lacres[k].nLacre);
            }
        }
    }

    {
        const auto& c = nfe.cobr;
        const int cobr = add(DocumentTree::kNone, "Cobr");
        // Fat is always opened; each duplicate follows as "Duplicata1", "Duplicata2" and so on,
        // under Cobr.
        int g = open(cobr, "Fat");
        add(g, "nFat=" + c.fat.nFat);
        add(g, "vOrig=" + money(c.fat.vOrig));
        add(g, "vDesc=" + money(c.fat.vDesc));
        add(g, "vLiq=" + money(c.fat.vLiq));
        for (int j = 0; j < c.dup.count(); ++j) {
            const auto& d = c.dup[j];
            g = open(cobr, "Duplicata" + num(j + 1));
            add(g, "nDup=" + d.nDup);
            add(g, "dVenc=" + date(d.dVenc));
            add(g, "vDup=" + money(d.vDup));
        }
    }

    {
        const auto& inf = nfe.infAdic;
        const int infAdic = add(DocumentTree::kNone, "InfAdic");
        add(infAdic, "infCpl=" + inf.infCpl);
        add(infAdic, "infAdFisco=" + inf.infAdFisco);
        // The obsCont, obsFisco and procRef entries each get a numbered group under InfAdic, after
        // its two plain lines.
        for (int j = 0; j < inf.obsCont.count(); ++j) {
            const int g = open(infAdic, "obsCont" + num(j + 1));
            add(g, "xCampo=" + inf.obsCont[j].xCampo);
            add(g, "xTexto=" + inf.obsCont[j].xTexto);
        }
        for (int j = 0; j < inf.obsFisco.count(); ++j) {
            const int g = open(infAdic, "obsFisco" + num(j + 1));
            add(g, "xCampo=" + inf.obsFisco[j].xCampo);
            add(g, "xTexto=" + inf.obsFisco[j].xTexto);
        }
        for (int j = 0; j < inf.procRef.count(); ++j) {
            const int g = open(infAdic, "procRef" + num(j + 1));
            add(g, "nProc=" + inf.procRef[j].nProc);
            add(g, "indProc=" + code(inf.procRef[j].indProc));
        }
    }

    if (!nfe.exporta.UFEmbarq.empty()) {
        const int g = open(DocumentTree::kNone, "exporta");
        add(g, "UFembarq=" + nfe.exporta.UFEmbarq);
        add(g, "xLocEmbarq=" + nfe.exporta.xLocEmbarq);
    }
    if (!nfe.compra.xNEmp.empty()) {
        const int g = open(DocumentTree::kNone, "compra");
        add(g, "xNEmp=" + nfe.compra.xNEmp);
        add(g, "xPed=" + nfe.compra.xPed);
        add(g, "xCont=" + nfe.compra.xCont);
    }
}

} // namespace quiral::purchase_import
