#include "nfe/txt_reform_records.h"

#include <initializer_list>

namespace quiral::nfe::txt {
namespace {

// The reform's records: each fills one group of the XML form. Item records belong to the
// current item (the last H), W records to the totals.

void LerBB01(const RecordContext& c) {
    TgCompraGov& g = c.nfe.ide.gCompraGov;
    c.Le(g.tpEnteGov, "tpEnteGov");
    c.Le(g.pRedutor, "pRedutor");
    c.Le(g.tpOperGov, "tpOperGov");
}

void LerBC01(const RecordContext& c) { c.LeBruto(c.nfe.ide.gPagAntecipado.New().refNFe, "refNFe"); }
void LerI05K(const RecordContext& c) { c.Le(c.Prod().tpCredPresIBSZFM, "tpCredPresIBSZFM"); }
void LerI17(const RecordContext& c) { c.Le(c.Prod().indBemMovelUsado, "indBemMovelUsado"); }

void LerUB01(const RecordContext& c) {
    TIS& is = c.Imposto().IS;
    c.Le(is.CSTIS, "CSTIS");
    c.Le(is.cClassTribIS, "cClassTribIS");
    c.Le(is.vBCIS, "vBCIS");
    c.Le(is.pIS, "pIS");
    c.Le(is.pISEspec, "pISEspec");
    c.Le(is.uTrib, "uTrib");
    c.Le(is.qTrib, "qTrib");
    c.Le(is.vIS, "vIS");
}

TIBSCBS& IBSCBS(const RecordContext& c) { return c.Imposto().IBSCBS; }

void LerUB12(const RecordContext& c) {
    c.Le(IBSCBS(c).CST, "CST");
    c.Le(IBSCBS(c).cClassTrib, "cClassTrib");
}

void LerUB14A(const RecordContext& c) { c.Le(IBSCBS(c).indDoacao, "indDoacao"); }

void LerUB15(const RecordContext& c) {
    c.Le(IBSCBS(c).gIBSCBS.vBC, "vBC");
    c.Le(IBSCBS(c).gIBSCBS.vIBS, "vIBS");
}

// The deferral, the tax given back and the reduced rate sit in the part's own record.
// Converters write the effective rate whether or not there is a reduction; the XML form
// has the reduced-rate group only when the reduction is not zero, so neither has the model.
void LerSubgrupos(const RecordContext& c, TgDif& dif, TgDevTrib& dev, TgRed& red) {
    c.Le(dif.pDif, "pDif");
    c.Le(dif.vDif, "vDif");
    c.Le(dev.vDevTrib, "vDevTrib");
    c.Le(red.pRedAliq, "pRedAliq");
    c.Le(red.pAliqEfet, "pAliqEfet");
    if (red.pRedAliq == Money{}) red = TgRed{};
}

void LerUB17(const RecordContext& c) {
    TgIBSUF& g = IBSCBS(c).gIBSCBS.gIBSUF;
    c.Le(g.pIBSUF, "pIBSUF");
    LerSubgrupos(c, g.gDif, g.gDevTrib, g.gRed);
    c.Le(g.vIBSUF, "vIBSUF");
}

void LerUB36(const RecordContext& c) {
    TgIBSMun& g = IBSCBS(c).gIBSCBS.gIBSMun;
    c.Le(g.pIBSMun, "pIBSMun");
    LerSubgrupos(c, g.gDif, g.gDevTrib, g.gRed);
    c.Le(g.vIBSMun, "vIBSMun");
}

void LerUB55(const RecordContext& c) {
    TgCBS& g = IBSCBS(c).gIBSCBS.gCBS;
    c.Le(g.pCBS, "pCBS");
    LerSubgrupos(c, g.gDif, g.gDevTrib, g.gRed);
    c.Le(g.vCBS, "vCBS");
}

void LerUB68(const RecordContext& c) {
    TgTribRegular& g = IBSCBS(c).gIBSCBS.gTribRegular;
    c.Le(g.CSTReg, "CSTReg");
    c.Le(g.cClassTribReg, "cClassTribReg");
    c.Le(g.pAliqEfetRegIBSUF, "pAliqEfetRegIBSUF");
    c.Le(g.vTribRegIBSUF, "vTribRegIBSUF");
    c.Le(g.pAliqEfetRegIBSMun, "pAliqEfetRegIBSMun");
    c.Le(g.vTribRegIBSMun, "vTribRegIBSMun");
    c.Le(g.pAliqEfetRegCBS, "pAliqEfetRegCBS");
    c.Le(g.vTribRegCBS, "vTribRegCBS");
}

// Converters write UB82 for items of any document; the XML form has the group only in a
// government purchase (ide/gCompraGov, record BB01).
void LerUB82(const RecordContext& c) {
    if (c.nfe.ide.gCompraGov.tpEnteGov.empty()) return;
    TgTribCompraGov& g = IBSCBS(c).gIBSCBS.gTribCompraGov;
    c.Le(g.pAliqIBSUF, "pAliqIBSUF");
    c.Le(g.vTribIBSUF, "vTribIBSUF");
    c.Le(g.pAliqIBSMun, "pAliqIBSMun");
    c.Le(g.vTribIBSMun, "vTribIBSMun");
    c.Le(g.pAliqCBS, "pAliqCBS");
    c.Le(g.vTribCBS, "vTribCBS");
}

void LerMonoPadrao(const RecordContext& c, TgMonoPadrao& g) {
    c.Le(g.qBCMono, "qBCMono");
    c.Le(g.adRemIBS, "adRemIBS");
    c.Le(g.adRemCBS, "adRemCBS");
    c.Le(g.vIBSMono, "vIBSMono");
    c.Le(g.vCBSMono, "vCBSMono");
}

void LerMonoReten(const RecordContext& c, TgMonoReten& g) {
    c.Le(g.qBCMonoReten, "qBCMonoReten");
    c.Le(g.adRemIBSReten, "adRemIBSReten");
    c.Le(g.vIBSMonoReten, "vIBSMonoReten");
    c.Le(g.adRemCBSReten, "adRemCBSReten");
    c.Le(g.vCBSMonoReten, "vCBSMonoReten");
}

void LerMonoRet(const RecordContext& c, TgMonoRet& g) {
    c.Le(g.qBCMonoRet, "qBCMonoRet");
    c.Le(g.adRemIBSRet, "adRemIBSRet");
    c.Le(g.vIBSMonoRet, "vIBSMonoRet");
    c.Le(g.adRemCBSRet, "adRemCBSRet");
    c.Le(g.vCBSMonoRet, "vCBSMonoRet");
}

void LerMonoDif(const RecordContext& c, TgMonoDif& g) {
    c.Le(g.pDifIBS, "pDifIBS");
    c.Le(g.vIBSMonoDif, "vIBSMonoDif");
    c.Le(g.pDifCBS, "pDifCBS");
    c.Le(g.vCBSMonoDif, "vCBSMonoDif");
}

// UB84 opens the single-phase group with its item totals; its older flat form also carries
// every sub-group's fields.
void LerUB84(const RecordContext& c) {
    TgIBSCBSMono& g = IBSCBS(c).gIBSCBSMono;
    if (c.r.hasField("qBCMono")) {
        LerMonoPadrao(c, g.gMonoPadrao);
        LerMonoReten(c, g.gMonoReten);
        LerMonoRet(c, g.gMonoRet);
        LerMonoDif(c, g.gMonoDif);
    }
    c.Le(g.vTotIBSMonoItem, "vTotIBSMonoItem");
    c.Le(g.vTotCBSMonoItem, "vTotCBSMonoItem");
}

void LerUB85(const RecordContext& c) { LerMonoPadrao(c, IBSCBS(c).gIBSCBSMono.gMonoPadrao); }
void LerUB91(const RecordContext& c) { LerMonoReten(c, IBSCBS(c).gIBSCBSMono.gMonoReten); }
void LerUB95(const RecordContext& c) { LerMonoRet(c, IBSCBS(c).gIBSCBSMono.gMonoRet); }
void LerUB100(const RecordContext& c) { LerMonoDif(c, IBSCBS(c).gIBSCBSMono.gMonoDif); }

void LerUB106(const RecordContext& c) {
    c.Le(IBSCBS(c).gTransfCred.vIBS, "vIBS");
    c.Le(IBSCBS(c).gTransfCred.vCBS, "vCBS");
}

void LerUB112(const RecordContext& c) {
    TgAjusteCompet& g = IBSCBS(c).gAjusteCompet;
    c.Le(g.competApur, "competApur");
    c.Le(g.vIBS, "vIBS");
    c.Le(g.vCBS, "vCBS");
}

void LerUB116(const RecordContext& c) {
    c.Le(IBSCBS(c).gEstornoCred.vIBSEstCred, "vIBSEstCred");
    c.Le(IBSCBS(c).gEstornoCred.vCBSEstCred, "vCBSEstCred");
}

void LerUB120(const RecordContext& c) {
    c.Le(IBSCBS(c).gCredPresOper.vBCCredPres, "vBCCredPres");
    c.Le(IBSCBS(c).gCredPresOper.cCredPres, "cCredPres");
}

void LerCredPres(const RecordContext& c, TgCredPres& g) {
    c.Le(g.pCredPres, "pCredPres");
    c.Le(g.vCredPres, "vCredPres");
    c.Le(g.vCredPresCondSus, "vCredPresCondSus");
}

void LerUB123(const RecordContext& c) { LerCredPres(c, IBSCBS(c).gCredPresOper.gIBSCredPres); }
void LerUB127(const RecordContext& c) { LerCredPres(c, IBSCBS(c).gCredPresOper.gCBSCredPres); }

void LerUB131(const RecordContext& c) {
    TgCredPresIBSZFM& g = IBSCBS(c).gCredPresIBSZFM;
    c.Le(g.competApur, "competApur");
    c.Le(g.tpCredPresIBSZFM, "tpCredPresIBSZFM");
    c.Le(g.vCredPresIBSZFM, "vCredPresIBSZFM");
}

void LerVB01(const RecordContext& c) { c.Le(c.Item().vItem, "vItem"); }

void LerVC01(const RecordContext& c) {
    c.LeBruto(c.Item().DFeReferenciado.chaveAcesso, "chaveAcesso");
    c.Le(c.Item().DFeReferenciado.nItem, "nItem");
}

void LerW31(const RecordContext& c) { c.Le(c.nfe.total.ISTot.vIS, "vIS"); }
void LerW34(const RecordContext& c) { c.Le(c.nfe.total.IBSCBSTot.vBCIBSCBS, "vBCIBSCBS"); }

void LerW36(const RecordContext& c) {
    TgIBSTot& g = c.nfe.total.IBSCBSTot.gIBS;
    c.Le(g.vIBS, "vIBS");
    c.Le(g.vCredPres, "vCredPres");
    c.Le(g.vCredPresCondSus, "vCredPresCondSus");
}

void LerW37(const RecordContext& c) {
    TgIBSUFTot& g = c.nfe.total.IBSCBSTot.gIBS.gIBSUF;
    c.Le(g.vDif, "vDif");
    c.Le(g.vDevTrib, "vDevTrib");
    c.Le(g.vIBSUF, "vIBSUF");
}

void LerW42(const RecordContext& c) {
    TgIBSMunTot& g = c.nfe.total.IBSCBSTot.gIBS.gIBSMun;
    c.Le(g.vDif, "vDif");
    c.Le(g.vDevTrib, "vDevTrib");
    c.Le(g.vIBSMun, "vIBSMun");
}

void LerW50(const RecordContext& c) {
    TgCBSTot& g = c.nfe.total.IBSCBSTot.gCBS;
    c.Le(g.vDif, "vDif");
    c.Le(g.vDevTrib, "vDevTrib");
    c.Le(g.vCBS, "vCBS");
    c.Le(g.vCredPres, "vCredPres");
    c.Le(g.vCredPresCondSus, "vCredPresCondSus");
}

void LerW57(const RecordContext& c) {
    TgMonoTot& g = c.nfe.total.IBSCBSTot.gMono;
    c.Le(g.vIBSMono, "vIBSMono");
    c.Le(g.vCBSMono, "vCBSMono");
    c.Le(g.vIBSMonoReten, "vIBSMonoReten");
    c.Le(g.vCBSMonoReten, "vCBSMonoReten");
    c.Le(g.vIBSMonoRet, "vIBSMonoRet");
    c.Le(g.vCBSMonoRet, "vCBSMonoRet");
}

void LerW59E(const RecordContext& c) {
    TgEstornoCred& g = c.nfe.total.IBSCBSTot.gEstornoCred;
    c.Le(g.vIBSEstCred, "vIBSEstCred");
    c.Le(g.vCBSEstCred, "vCBSEstCred");
}

void LerW60(const RecordContext& c) { c.Le(c.nfe.total.vNFTot, "vNFTot"); }

} // namespace

void LigarRegistrosDaReforma(std::unordered_map<std::string_view, RecordReader>& t) {
    const std::initializer_list<std::pair<std::string_view, RecordReader>> registros = {
        {"BB01", LerBB01},   {"BC01", LerBC01},   {"I05K", LerI05K},   {"I17", LerI17},     {"UB01", LerUB01},
        {"UB12", LerUB12},   {"UB14A", LerUB14A}, {"UB15", LerUB15},   {"UB17", LerUB17},   {"UB36", LerUB36},
        {"UB55", LerUB55},   {"UB68", LerUB68},   {"UB82", LerUB82},   {"UB84", LerUB84},   {"UB85", LerUB85},
        {"UB91", LerUB91},   {"UB95", LerUB95},   {"UB100", LerUB100}, {"UB106", LerUB106}, {"UB112", LerUB112},
        {"UB116", LerUB116}, {"UB120", LerUB120}, {"UB123", LerUB123}, {"UB127", LerUB127}, {"UB131", LerUB131},
        {"VB01", LerVB01},   {"VC01", LerVC01},   {"W31", LerW31},     {"W34", LerW34},     {"W36", LerW36},
        {"W37", LerW37},     {"W42", LerW42},     {"W50", LerW50},     {"W57", LerW57},     {"W59E", LerW59E},
        {"W60", LerW60},
    };
    for (const auto& [id, leitor] : registros) t.emplace(id, leitor);
}

} // namespace quiral::nfe::txt
