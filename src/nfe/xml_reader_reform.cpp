// The XML reader's part for the groups of the 2026 tax reform (IBS, CBS and IS).

#include "nfe/xml_reader.h"

namespace quiral::nfe {
namespace {

// gDif, gDevTrib and gRed of a part of the tax: found inside the part's group, which is Grupo.
void readSubgroups(const TagScanner& L, GDif& dif, GDevTrib& dev, GRed& red) {
    // None of gDif, gDevTrib or gRed is extracted here, so these five tags are looked up in the
    // part group that the caller extracted just before the call; the call has to come before the
    // next part is extracted.
    dif.pDif = L.readDecimal("pDif", 4);
    dif.vDif = L.readDecimal("vDif");
    dev.vDevTrib = L.readDecimal("vDevTrib");
    red.pRedAliq = L.readDecimal("pRedAliq", 4);
    red.pAliqEfet = L.readDecimal("pAliqEfet", 4);
}

// Serves both gIBSCredPres and gCBSCredPres, which use the same tag names; extracting each
// subgroup before this call is what keeps the IBS values apart from the CBS values.
void readCredPres(const TagScanner& L, GCredPres& g) {
    g.pCredPres = L.readDecimal("pCredPres", 4);
    g.vCredPres = L.readDecimal("vCredPres");
    g.vCredPresCondSus = L.readDecimal("vCredPresCondSus");
}

} // namespace

void XmlReader::readIdeReform() {
    TagScanner& L = scanner;
    Ide& ide = document.ide;
    // gCompraGov sits at level 2 and refNFe one level deeper, inside gPagAntecipado; when
    // gCompraGov is absent, ide.gCompraGov keeps the values it already had.
    if (!L.extractGroup(2, "gCompraGov").empty()) {
        ide.gCompraGov.tpEnteGov = L.readText("tpEnteGov");
        ide.gCompraGov.pRedutor = L.readDecimal("pRedutor", 4);
        ide.gCompraGov.tpOperGov = L.readText("tpOperGov");
    }
    // Cleared before the search, so reading into a document that already holds references does not
    // add to them; without gPagAntecipado the list stays empty.
    ide.gPagAntecipado.clear();
    // The i-th refNFe, counting from 1, is taken until one is not found: with three references i
    // runs 1, 2, 3, the lookup for 4 comes back empty, and three entries are added.
    if (!L.extractGroup(2, "gPagAntecipado").empty())
        for (int i = 1; !L.extractGroup(3, "refNFe", "", i).empty(); ++i)
            ide.gPagAntecipado.add().refNFe = L.readRawText("refNFe");
}

// Level 2 is the item's imposto group.
void XmlReader::readImpostoReform(Imposto& imposto) {
    TagScanner& L = scanner;
    // Below layout version 4 nothing is read, and every reform group of the item keeps its
    // previous values.
    if (document.infNFe.layoutVersion() < 4) return;
    // IS is read independently of IBSCBS, so it is filled even when the early return below is
    // taken.
    if (!L.extractGroup(3, "IS").empty()) {
        IS& is = imposto.IS;
        is.CSTIS = L.readText("CSTIS");
        is.cClassTribIS = L.readText("cClassTribIS");
        is.vBCIS = L.readDecimal("vBCIS");
        is.pIS = L.readDecimal("pIS", 4);
        is.pISEspec = L.readDecimal("pISEspec", 4);
        is.uTrib = L.readText("uTrib");
        is.qTrib = L.readDecimal("qTrib", 4);
        is.vIS = L.readDecimal("vIS");
    }
    // Every later group is nested in IBSCBS at level 4 or 5, so without IBSCBS there is nothing
    // else to read.
    if (L.extractGroup(3, "IBSCBS").empty()) return;
    IBSCBS& t = imposto.IBSCBS;
    t.CST = L.readText("CST");
    t.cClassTrib = L.readText("cClassTrib");
    t.indDoacao = L.readText("indDoacao");

    // The level-5 parts gIBSUF, gIBSMun and gCBS follow the same order: rate, value, then the
    // shared subgroups through readSubgroups, which reads from the part just extracted.
    if (!L.extractGroup(4, "gIBSCBS").empty()) {
        GIBSCBS& g = t.gIBSCBS;
        g.vBC = L.readDecimal("vBC");
        // vIBS is also a tag of gTransfCred and gAjusteCompet; it is read here right after gIBSCBS
        // is extracted, so the value comes from gIBSCBS.
        g.vIBS = L.readDecimal("vIBS");
        if (!L.extractGroup(5, "gIBSUF").empty()) {
            g.gIBSUF.pIBSUF = L.readDecimal("pIBSUF", 4);
            g.gIBSUF.vIBSUF = L.readDecimal("vIBSUF");
            readSubgroups(L, g.gIBSUF.gDif, g.gIBSUF.gDevTrib, g.gIBSUF.gRed);
        }
        if (!L.extractGroup(5, "gIBSMun").empty()) {
            g.gIBSMun.pIBSMun = L.readDecimal("pIBSMun", 4);
            g.gIBSMun.vIBSMun = L.readDecimal("vIBSMun");
            readSubgroups(L, g.gIBSMun.gDif, g.gIBSMun.gDevTrib, g.gIBSMun.gRed);
        }
        if (!L.extractGroup(5, "gCBS").empty()) {
            g.gCBS.pCBS = L.readDecimal("pCBS", 4);
            g.gCBS.vCBS = L.readDecimal("vCBS");
            readSubgroups(L, g.gCBS.gDif, g.gCBS.gDevTrib, g.gCBS.gRed);
        }
        if (!L.extractGroup(5, "gTribRegular").empty()) {
            GTribRegular& r = g.gTribRegular;
            r.CSTReg = L.readText("CSTReg");
            r.cClassTribReg = L.readText("cClassTribReg");
            r.pAliqEfetRegIBSUF = L.readDecimal("pAliqEfetRegIBSUF", 4);
            r.vTribRegIBSUF = L.readDecimal("vTribRegIBSUF");
            r.pAliqEfetRegIBSMun = L.readDecimal("pAliqEfetRegIBSMun", 4);
            r.vTribRegIBSMun = L.readDecimal("vTribRegIBSMun");
            r.pAliqEfetRegCBS = L.readDecimal("pAliqEfetRegCBS", 4);
            r.vTribRegCBS = L.readDecimal("vTribRegCBS");
        }
        // Each level-5 group found overwrites only its own fields, and one that is absent leaves
        // its struct as it was.
        if (!L.extractGroup(5, "gTribCompraGov").empty()) {
            GTribCompraGov& c = g.gTribCompraGov;
            c.pAliqIBSUF = L.readDecimal("pAliqIBSUF", 4);
            c.vTribIBSUF = L.readDecimal("vTribIBSUF");
            c.pAliqIBSMun = L.readDecimal("pAliqIBSMun", 4);
            c.vTribIBSMun = L.readDecimal("vTribIBSMun");
            c.pAliqCBS = L.readDecimal("pAliqCBS", 4);
            c.vTribCBS = L.readDecimal("vTribCBS");
        }
    }

    // gIBSCBSMono is a sibling of gIBSCBS at level 4 and is checked on its own, so both can be
    // filled for the same item.
    if (!L.extractGroup(4, "gIBSCBSMono").empty()) {
        GIBSCBSMono& m = t.gIBSCBSMono;
        m.vTotIBSMonoItem = L.readDecimal("vTotIBSMonoItem");
        m.vTotCBSMonoItem = L.readDecimal("vTotCBSMonoItem");
        if (!L.extractGroup(5, "gMonoPadrao").empty()) {
            m.gMonoPadrao.qBCMono = L.readDecimal("qBCMono", 4);
            m.gMonoPadrao.adRemIBS = L.readDecimal("adRemIBS", 4);
            m.gMonoPadrao.adRemCBS = L.readDecimal("adRemCBS", 4);
            m.gMonoPadrao.vIBSMono = L.readDecimal("vIBSMono");
            m.gMonoPadrao.vCBSMono = L.readDecimal("vCBSMono");
        }
        if (!L.extractGroup(5, "gMonoReten").empty()) {
            m.gMonoReten.qBCMonoReten = L.readDecimal("qBCMonoReten", 4);
            m.gMonoReten.adRemIBSReten = L.readDecimal("adRemIBSReten", 4);
            m.gMonoReten.vIBSMonoReten = L.readDecimal("vIBSMonoReten");
            m.gMonoReten.adRemCBSReten = L.readDecimal("adRemCBSReten", 4);
            m.gMonoReten.vCBSMonoReten = L.readDecimal("vCBSMonoReten");
        }
        if (!L.extractGroup(5, "gMonoRet").empty()) {
            m.gMonoRet.qBCMonoRet = L.readDecimal("qBCMonoRet", 4);
            m.gMonoRet.adRemIBSRet = L.readDecimal("adRemIBSRet", 4);
            m.gMonoRet.vIBSMonoRet = L.readDecimal("vIBSMonoRet");
            m.gMonoRet.adRemCBSRet = L.readDecimal("adRemCBSRet", 4);
            m.gMonoRet.vCBSMonoRet = L.readDecimal("vCBSMonoRet");
        }
        if (!L.extractGroup(5, "gMonoDif").empty()) {
            m.gMonoDif.pDifIBS = L.readDecimal("pDifIBS", 4);
            m.gMonoDif.vIBSMonoDif = L.readDecimal("vIBSMonoDif");
            m.gMonoDif.pDifCBS = L.readDecimal("pDifCBS", 4);
            m.gMonoDif.vCBSMonoDif = L.readDecimal("vCBSMonoDif");
        }
    }

    // gTransfCred and gAjusteCompet share the tags vIBS and vCBS; each pair is read right after
    // its own group is extracted, so neither takes the other's values.
    if (!L.extractGroup(4, "gTransfCred").empty()) {
        t.gTransfCred.vIBS = L.readDecimal("vIBS");
        t.gTransfCred.vCBS = L.readDecimal("vCBS");
    }
    if (!L.extractGroup(4, "gAjusteCompet").empty()) {
        t.gAjusteCompet.competApur = L.readText("competApur");
        t.gAjusteCompet.vIBS = L.readDecimal("vIBS");
        t.gAjusteCompet.vCBS = L.readDecimal("vCBS");
    }
    if (!L.extractGroup(4, "gEstornoCred").empty()) {
        t.gEstornoCred.vIBSEstCred = L.readDecimal("vIBSEstCred");
        t.gEstornoCred.vCBSEstCred = L.readDecimal("vCBSEstCred");
    }
    if (!L.extractGroup(4, "gCredPresOper").empty()) {
        GCredPresOper& c = t.gCredPresOper;
        c.vBCCredPres = L.readDecimal("vBCCredPres");
        c.cCredPres = L.readText("cCredPres");
        if (!L.extractGroup(5, "gIBSCredPres").empty()) readCredPres(L, c.gIBSCredPres);
        if (!L.extractGroup(5, "gCBSCredPres").empty()) readCredPres(L, c.gCBSCredPres);
    }
    // competApur is also read in gAjusteCompet; as there, it comes from the group extracted just
    // before.
    if (!L.extractGroup(4, "gCredPresIBSZFM").empty()) {
        GCredPresIBSZFM& z = t.gCredPresIBSZFM;
        z.competApur = L.readText("competApur");
        z.tpCredPresIBSZFM = L.readText("tpCredPresIBSZFM");
        z.vCredPresIBSZFM = L.readDecimal("vCredPresIBSZFM");
    }
}

// Level 1 is the total group.
void XmlReader::readTotalReform() {
    TagScanner& L = scanner;
    // The version gate is the same as for the item, so older layouts leave every reform total
    // untouched.
    if (document.infNFe.layoutVersion() < 4) return;
    Total& total = document.total;
    if (!L.extractGroup(2, "ISTot").empty()) total.ISTot.vIS = L.readDecimal("vIS");
    if (!L.extractGroup(2, "IBSCBSTot").empty()) {
        IBSCBSTot& t = total.IBSCBSTot;
        t.vBCIBSCBS = L.readDecimal("vBCIBSCBS");
        // gIBSUF and gIBSMun are looked up at level 4 inside gIBS, one level above their place in
        // the item.
        if (!L.extractGroup(3, "gIBS").empty()) {
            t.gIBS.vIBS = L.readDecimal("vIBS");
            t.gIBS.vCredPres = L.readDecimal("vCredPres");
            t.gIBS.vCredPresCondSus = L.readDecimal("vCredPresCondSus");
            if (!L.extractGroup(4, "gIBSUF").empty()) {
                // vDif and vDevTrib occur in gIBSUF, gIBSMun and gCBS; each group is extracted
                // first so that every copy gets its own group's values.
                t.gIBS.gIBSUF.vDif = L.readDecimal("vDif");
                t.gIBS.gIBSUF.vDevTrib = L.readDecimal("vDevTrib");
                t.gIBS.gIBSUF.vIBSUF = L.readDecimal("vIBSUF");
            }
            if (!L.extractGroup(4, "gIBSMun").empty()) {
                t.gIBS.gIBSMun.vDif = L.readDecimal("vDif");
                t.gIBS.gIBSMun.vDevTrib = L.readDecimal("vDevTrib");
                t.gIBS.gIBSMun.vIBSMun = L.readDecimal("vIBSMun");
            }
        }
        if (!L.extractGroup(3, "gCBS").empty()) {
            t.gCBS.vDif = L.readDecimal("vDif");
            t.gCBS.vDevTrib = L.readDecimal("vDevTrib");
            t.gCBS.vCBS = L.readDecimal("vCBS");
            t.gCBS.vCredPres = L.readDecimal("vCredPres");
            t.gCBS.vCredPresCondSus = L.readDecimal("vCredPresCondSus");
        }
        if (!L.extractGroup(3, "gMono").empty()) {
            GMonoTot& m = t.gMono;
            m.vIBSMono = L.readDecimal("vIBSMono");
            m.vCBSMono = L.readDecimal("vCBSMono");
            m.vIBSMonoReten = L.readDecimal("vIBSMonoReten");
            m.vCBSMonoReten = L.readDecimal("vCBSMonoReten");
            m.vIBSMonoRet = L.readDecimal("vIBSMonoRet");
            m.vCBSMonoRet = L.readDecimal("vCBSMonoRet");
        }
        if (!L.extractGroup(3, "gEstornoCred").empty()) {
            t.gEstornoCred.vIBSEstCred = L.readDecimal("vIBSEstCred");
            t.gEstornoCred.vCBSEstCred = L.readDecimal("vCBSEstCred");
        }
    }
    // vNFTot is read at level 2, outside IBSCBSTot, so it is filled even when IBSCBSTot is absent.
    if (!L.extractGroup(2, "vNFTot").empty()) total.vNFTot = L.readDecimal("vNFTot");
}

} // namespace quiral::nfe
