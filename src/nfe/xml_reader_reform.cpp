// The XML reader's part for the groups of the 2026 tax reform (IBS, CBS and IS).

#include "nfe/xml_reader.h"

namespace quiral::nfe {
namespace {

// gDif, gDevTrib and gRed of a part of the tax: found inside the part's group, which is Grupo.
void lerSubgrupos(const TagScanner& L, TgDif& dif, TgDevTrib& dev, TgRed& red) {
    dif.pDif = L.rDecimal("pDif", 4);
    dif.vDif = L.rDecimal("vDif");
    dev.vDevTrib = L.rDecimal("vDevTrib");
    red.pRedAliq = L.rDecimal("pRedAliq", 4);
    red.pAliqEfet = L.rDecimal("pAliqEfet", 4);
}

void lerCredPres(const TagScanner& L, TgCredPres& g) {
    g.pCredPres = L.rDecimal("pCredPres", 4);
    g.vCredPres = L.rDecimal("vCredPres");
    g.vCredPresCondSus = L.rDecimal("vCredPresCondSus");
}

} // namespace

void XmlReader::LerIdeReforma() {
    TagScanner& L = Leitor;
    TIde& ide = NFe.ide;
    if (!L.rExtrai(2, "gCompraGov").empty()) {
        ide.gCompraGov.tpEnteGov = L.rTexto("tpEnteGov");
        ide.gCompraGov.pRedutor = L.rDecimal("pRedutor", 4);
        ide.gCompraGov.tpOperGov = L.rTexto("tpOperGov");
    }
    ide.gPagAntecipado.Clear();
    if (!L.rExtrai(2, "gPagAntecipado").empty())
        for (int i = 1; !L.rExtrai(3, "refNFe", "", i).empty(); ++i)
            ide.gPagAntecipado.New().refNFe = L.rTextoBruto("refNFe");
}

// Level 2 is the item's imposto group.
void XmlReader::LerImpostoReforma(TImposto& imposto) {
    TagScanner& L = Leitor;
    if (NFe.infNFe.GetVersao() < 4) return;
    if (!L.rExtrai(3, "IS").empty()) {
        TIS& is = imposto.IS;
        is.CSTIS = L.rTexto("CSTIS");
        is.cClassTribIS = L.rTexto("cClassTribIS");
        is.vBCIS = L.rDecimal("vBCIS");
        is.pIS = L.rDecimal("pIS", 4);
        is.pISEspec = L.rDecimal("pISEspec", 4);
        is.uTrib = L.rTexto("uTrib");
        is.qTrib = L.rDecimal("qTrib", 4);
        is.vIS = L.rDecimal("vIS");
    }
    if (L.rExtrai(3, "IBSCBS").empty()) return;
    TIBSCBS& t = imposto.IBSCBS;
    t.CST = L.rTexto("CST");
    t.cClassTrib = L.rTexto("cClassTrib");
    t.indDoacao = L.rTexto("indDoacao");

    if (!L.rExtrai(4, "gIBSCBS").empty()) {
        TgIBSCBS& g = t.gIBSCBS;
        g.vBC = L.rDecimal("vBC");
        g.vIBS = L.rDecimal("vIBS");
        if (!L.rExtrai(5, "gIBSUF").empty()) {
            g.gIBSUF.pIBSUF = L.rDecimal("pIBSUF", 4);
            g.gIBSUF.vIBSUF = L.rDecimal("vIBSUF");
            lerSubgrupos(L, g.gIBSUF.gDif, g.gIBSUF.gDevTrib, g.gIBSUF.gRed);
        }
        if (!L.rExtrai(5, "gIBSMun").empty()) {
            g.gIBSMun.pIBSMun = L.rDecimal("pIBSMun", 4);
            g.gIBSMun.vIBSMun = L.rDecimal("vIBSMun");
            lerSubgrupos(L, g.gIBSMun.gDif, g.gIBSMun.gDevTrib, g.gIBSMun.gRed);
        }
        if (!L.rExtrai(5, "gCBS").empty()) {
            g.gCBS.pCBS = L.rDecimal("pCBS", 4);
            g.gCBS.vCBS = L.rDecimal("vCBS");
            lerSubgrupos(L, g.gCBS.gDif, g.gCBS.gDevTrib, g.gCBS.gRed);
        }
        if (!L.rExtrai(5, "gTribRegular").empty()) {
            TgTribRegular& r = g.gTribRegular;
            r.CSTReg = L.rTexto("CSTReg");
            r.cClassTribReg = L.rTexto("cClassTribReg");
            r.pAliqEfetRegIBSUF = L.rDecimal("pAliqEfetRegIBSUF", 4);
            r.vTribRegIBSUF = L.rDecimal("vTribRegIBSUF");
            r.pAliqEfetRegIBSMun = L.rDecimal("pAliqEfetRegIBSMun", 4);
            r.vTribRegIBSMun = L.rDecimal("vTribRegIBSMun");
            r.pAliqEfetRegCBS = L.rDecimal("pAliqEfetRegCBS", 4);
            r.vTribRegCBS = L.rDecimal("vTribRegCBS");
        }
        if (!L.rExtrai(5, "gTribCompraGov").empty()) {
            TgTribCompraGov& c = g.gTribCompraGov;
            c.pAliqIBSUF = L.rDecimal("pAliqIBSUF", 4);
            c.vTribIBSUF = L.rDecimal("vTribIBSUF");
            c.pAliqIBSMun = L.rDecimal("pAliqIBSMun", 4);
            c.vTribIBSMun = L.rDecimal("vTribIBSMun");
            c.pAliqCBS = L.rDecimal("pAliqCBS", 4);
            c.vTribCBS = L.rDecimal("vTribCBS");
        }
    }

    if (!L.rExtrai(4, "gIBSCBSMono").empty()) {
        TgIBSCBSMono& m = t.gIBSCBSMono;
        m.vTotIBSMonoItem = L.rDecimal("vTotIBSMonoItem");
        m.vTotCBSMonoItem = L.rDecimal("vTotCBSMonoItem");
        if (!L.rExtrai(5, "gMonoPadrao").empty()) {
            m.gMonoPadrao.qBCMono = L.rDecimal("qBCMono", 4);
            m.gMonoPadrao.adRemIBS = L.rDecimal("adRemIBS", 4);
            m.gMonoPadrao.adRemCBS = L.rDecimal("adRemCBS", 4);
            m.gMonoPadrao.vIBSMono = L.rDecimal("vIBSMono");
            m.gMonoPadrao.vCBSMono = L.rDecimal("vCBSMono");
        }
        if (!L.rExtrai(5, "gMonoReten").empty()) {
            m.gMonoReten.qBCMonoReten = L.rDecimal("qBCMonoReten", 4);
            m.gMonoReten.adRemIBSReten = L.rDecimal("adRemIBSReten", 4);
            m.gMonoReten.vIBSMonoReten = L.rDecimal("vIBSMonoReten");
            m.gMonoReten.adRemCBSReten = L.rDecimal("adRemCBSReten", 4);
            m.gMonoReten.vCBSMonoReten = L.rDecimal("vCBSMonoReten");
        }
        if (!L.rExtrai(5, "gMonoRet").empty()) {
            m.gMonoRet.qBCMonoRet = L.rDecimal("qBCMonoRet", 4);
            m.gMonoRet.adRemIBSRet = L.rDecimal("adRemIBSRet", 4);
            m.gMonoRet.vIBSMonoRet = L.rDecimal("vIBSMonoRet");
            m.gMonoRet.adRemCBSRet = L.rDecimal("adRemCBSRet", 4);
            m.gMonoRet.vCBSMonoRet = L.rDecimal("vCBSMonoRet");
        }
        if (!L.rExtrai(5, "gMonoDif").empty()) {
            m.gMonoDif.pDifIBS = L.rDecimal("pDifIBS", 4);
            m.gMonoDif.vIBSMonoDif = L.rDecimal("vIBSMonoDif");
            m.gMonoDif.pDifCBS = L.rDecimal("pDifCBS", 4);
            m.gMonoDif.vCBSMonoDif = L.rDecimal("vCBSMonoDif");
        }
    }

    if (!L.rExtrai(4, "gTransfCred").empty()) {
        t.gTransfCred.vIBS = L.rDecimal("vIBS");
        t.gTransfCred.vCBS = L.rDecimal("vCBS");
    }
    if (!L.rExtrai(4, "gAjusteCompet").empty()) {
        t.gAjusteCompet.competApur = L.rTexto("competApur");
        t.gAjusteCompet.vIBS = L.rDecimal("vIBS");
        t.gAjusteCompet.vCBS = L.rDecimal("vCBS");
    }
    if (!L.rExtrai(4, "gEstornoCred").empty()) {
        t.gEstornoCred.vIBSEstCred = L.rDecimal("vIBSEstCred");
        t.gEstornoCred.vCBSEstCred = L.rDecimal("vCBSEstCred");
    }
    if (!L.rExtrai(4, "gCredPresOper").empty()) {
        TgCredPresOper& c = t.gCredPresOper;
        c.vBCCredPres = L.rDecimal("vBCCredPres");
        c.cCredPres = L.rTexto("cCredPres");
        if (!L.rExtrai(5, "gIBSCredPres").empty()) lerCredPres(L, c.gIBSCredPres);
        if (!L.rExtrai(5, "gCBSCredPres").empty()) lerCredPres(L, c.gCBSCredPres);
    }
    if (!L.rExtrai(4, "gCredPresIBSZFM").empty()) {
        TgCredPresIBSZFM& z = t.gCredPresIBSZFM;
        z.competApur = L.rTexto("competApur");
        z.tpCredPresIBSZFM = L.rTexto("tpCredPresIBSZFM");
        z.vCredPresIBSZFM = L.rDecimal("vCredPresIBSZFM");
    }
}

// Level 1 is the total group.
void XmlReader::LerTotalReforma() {
    TagScanner& L = Leitor;
    if (NFe.infNFe.GetVersao() < 4) return;
    TTotal& total = NFe.total;
    if (!L.rExtrai(2, "ISTot").empty()) total.ISTot.vIS = L.rDecimal("vIS");
    if (!L.rExtrai(2, "IBSCBSTot").empty()) {
        TIBSCBSTot& t = total.IBSCBSTot;
        t.vBCIBSCBS = L.rDecimal("vBCIBSCBS");
        if (!L.rExtrai(3, "gIBS").empty()) {
            t.gIBS.vIBS = L.rDecimal("vIBS");
            t.gIBS.vCredPres = L.rDecimal("vCredPres");
            t.gIBS.vCredPresCondSus = L.rDecimal("vCredPresCondSus");
            if (!L.rExtrai(4, "gIBSUF").empty()) {
                t.gIBS.gIBSUF.vDif = L.rDecimal("vDif");
                t.gIBS.gIBSUF.vDevTrib = L.rDecimal("vDevTrib");
                t.gIBS.gIBSUF.vIBSUF = L.rDecimal("vIBSUF");
            }
            if (!L.rExtrai(4, "gIBSMun").empty()) {
                t.gIBS.gIBSMun.vDif = L.rDecimal("vDif");
                t.gIBS.gIBSMun.vDevTrib = L.rDecimal("vDevTrib");
                t.gIBS.gIBSMun.vIBSMun = L.rDecimal("vIBSMun");
            }
        }
        if (!L.rExtrai(3, "gCBS").empty()) {
            t.gCBS.vDif = L.rDecimal("vDif");
            t.gCBS.vDevTrib = L.rDecimal("vDevTrib");
            t.gCBS.vCBS = L.rDecimal("vCBS");
            t.gCBS.vCredPres = L.rDecimal("vCredPres");
            t.gCBS.vCredPresCondSus = L.rDecimal("vCredPresCondSus");
        }
        if (!L.rExtrai(3, "gMono").empty()) {
            TgMonoTot& m = t.gMono;
            m.vIBSMono = L.rDecimal("vIBSMono");
            m.vCBSMono = L.rDecimal("vCBSMono");
            m.vIBSMonoReten = L.rDecimal("vIBSMonoReten");
            m.vCBSMonoReten = L.rDecimal("vCBSMonoReten");
            m.vIBSMonoRet = L.rDecimal("vIBSMonoRet");
            m.vCBSMonoRet = L.rDecimal("vCBSMonoRet");
        }
        if (!L.rExtrai(3, "gEstornoCred").empty()) {
            t.gEstornoCred.vIBSEstCred = L.rDecimal("vIBSEstCred");
            t.gEstornoCred.vCBSEstCred = L.rDecimal("vCBSEstCred");
        }
    }
    if (!L.rExtrai(2, "vNFTot").empty()) total.vNFTot = L.rDecimal("vNFTot");
}

} // namespace quiral::nfe
