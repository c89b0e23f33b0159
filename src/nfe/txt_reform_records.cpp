/*
 * Registers readers for the tax reform's TXT records. Each reader takes named fields of the
 * current record through RecordContext and writes them into one group of the document model: ide
 * groups, the current item's product, item or IBSCBS tax groups, or the document totals. Shared
 * helpers (readSubgroups, the readMono family, readCredPres) let several records fill the same
 * structure type. Order across records matters: UB82 is read only after a BB01 has set the
 * government-purchase group. linkReformRecords puts every reader into the handler table keyed by
 * record id.
 */
#include "nfe/txt_reform_records.h"

#include <initializer_list>

namespace quiral::nfe::txt {
namespace {

// The reform's records: each fills one group of the XML form. Item records belong to the
// current item (the last H), W records to the totals.

void readBB01(const RecordContext& c) {
    // BB01 fills the document-level government-purchase group; readUB82 later tests its tpEnteGov,
    // so a BB01 must precede the item records for UB82 to count.
    GCompraGov& g = c.nfe.ide.gCompraGov;
    c.read(g.tpEnteGov, "tpEnteGov");
    c.read(g.pRedutor, "pRedutor");
    c.read(g.tpOperGov, "tpOperGov");
}

// Each BC01 calls add() for a new entry, so repeated BC01 records build a list of referenced keys
// instead of overwriting one value.
void readBC01(const RecordContext& c) { c.readRaw(c.nfe.ide.gPagAntecipado.add().refNFe, "refNFe"); }
// I05K and I17 write to the product of the current item through c.prod().
void readI05K(const RecordContext& c) { c.read(c.prod().tpCredPresIBSZFM, "tpCredPresIBSZFM"); }
void readI17(const RecordContext& c) { c.read(c.prod().indBemMovelUsado, "indBemMovelUsado"); }

void readUB01(const RecordContext& c) {
    // UB01 fills the current item's IS group, separate from the IBSCBS group the other UB records
    // fill.
    IS& is = c.imposto().IS;
    c.read(is.CSTIS, "CSTIS");
    c.read(is.cClassTribIS, "cClassTribIS");
    c.read(is.vBCIS, "vBCIS");
    c.read(is.pIS, "pIS");
    c.read(is.pISEspec, "pISEspec");
    c.read(is.uTrib, "uTrib");
    c.read(is.qTrib, "qTrib");
    c.read(is.vIS, "vIS");
}

// Every UB reader below goes through this on each access, so fields land in whichever item
// c.imposto() returns when the reader runs.
IBSCBS& ibsCbs(const RecordContext& c) { return c.imposto().IBSCBS; }

void readUB12(const RecordContext& c) {
    c.read(ibsCbs(c).CST, "CST");
    c.read(ibsCbs(c).cClassTrib, "cClassTrib");
}

void readUB14A(const RecordContext& c) { c.read(ibsCbs(c).indDoacao, "indDoacao"); }

// UB15 holds only the base and the IBS value; the state, municipal and CBS parts inside gIBSCBS
// come from UB17, UB36 and UB55.
void readUB15(const RecordContext& c) {
    c.read(ibsCbs(c).gIBSCBS.vBC, "vBC");
    c.read(ibsCbs(c).gIBSCBS.vIBS, "vIBS");
}

// The deferral, the tax given back and the reduced rate sit in the part's own record.
// Converters write the effective rate whether or not there is a reduction; the XML form
// has the reduced-rate group only when the reduction is not zero, so neither has the model.
void readSubgroups(const RecordContext& c, GDif& dif, GDevTrib& dev, GRed& red) {
    c.read(dif.pDif, "pDif");
    c.read(dif.vDif, "vDif");
    c.read(dev.vDevTrib, "vDevTrib");
    c.read(red.pRedAliq, "pRedAliq");
    c.read(red.pAliqEfet, "pAliqEfet");
    // For example, pRedAliq 0 with pAliqEfet 17.5 resets the whole gRed, including the 17.5 just
    // read, to its default value.
    if (red.pRedAliq == Money{}) red = GRed{};
}

void readUB17(const RecordContext& c) {
    // The state part; UB36 and UB55 follow the same pattern for the municipal and CBS parts,
    // reading their rate first and their value last around the shared subgroups.
    GIBSUF& g = ibsCbs(c).gIBSCBS.gIBSUF;
    c.read(g.pIBSUF, "pIBSUF");
    readSubgroups(c, g.gDif, g.gDevTrib, g.gRed);
    c.read(g.vIBSUF, "vIBSUF");
}

void readUB36(const RecordContext& c) {
    GIBSMun& g = ibsCbs(c).gIBSCBS.gIBSMun;
    c.read(g.pIBSMun, "pIBSMun");
    readSubgroups(c, g.gDif, g.gDevTrib, g.gRed);
    c.read(g.vIBSMun, "vIBSMun");
}

void readUB55(const RecordContext& c) {
    GCBS& g = ibsCbs(c).gIBSCBS.gCBS;
    c.read(g.pCBS, "pCBS");
    readSubgroups(c, g.gDif, g.gDevTrib, g.gRed);
    c.read(g.vCBS, "vCBS");
}

// UB68 fills the regular-taxation group: a second CST and classification with effective rates and
// values for each of the three parts.
void readUB68(const RecordContext& c) {
    GTribRegular& g = ibsCbs(c).gIBSCBS.gTribRegular;
    c.read(g.CSTReg, "CSTReg");
    c.read(g.cClassTribReg, "cClassTribReg");
    c.read(g.pAliqEfetRegIBSUF, "pAliqEfetRegIBSUF");
    c.read(g.vTribRegIBSUF, "vTribRegIBSUF");
    c.read(g.pAliqEfetRegIBSMun, "pAliqEfetRegIBSMun");
    c.read(g.vTribRegIBSMun, "vTribRegIBSMun");
    c.read(g.pAliqEfetRegCBS, "pAliqEfetRegCBS");
    c.read(g.vTribRegCBS, "vTribRegCBS");
}

// Converters write UB82 for items of any document; the XML form has the group only in a
// government purchase (ide/gCompraGov, record BB01).
void readUB82(const RecordContext& c) {
    // With no BB01 yet, or one whose tpEnteGov was empty, the whole record is skipped and none of
    // its fields are read.
    if (c.nfe.ide.gCompraGov.tpEnteGov.empty()) return;
    GTribCompraGov& g = ibsCbs(c).gIBSCBS.gTribCompraGov;
    c.read(g.pAliqIBSUF, "pAliqIBSUF");
    c.read(g.vTribIBSUF, "vTribIBSUF");
    c.read(g.pAliqIBSMun, "pAliqIBSMun");
    c.read(g.vTribIBSMun, "vTribIBSMun");
    c.read(g.pAliqCBS, "pAliqCBS");
    c.read(g.vTribCBS, "vTribCBS");
}

// The four readMono helpers serve both UB84's flat form and the separate records UB85, UB91, UB95
// and UB100, so both forms fill the same gIBSCBSMono sub-groups.
void readMonoPadrao(const RecordContext& c, GMonoPadrao& g) {
    c.read(g.qBCMono, "qBCMono");
    c.read(g.adRemIBS, "adRemIBS");
    c.read(g.adRemCBS, "adRemCBS");
    c.read(g.vIBSMono, "vIBSMono");
    c.read(g.vCBSMono, "vCBSMono");
}

void readMonoReten(const RecordContext& c, GMonoReten& g) {
    c.read(g.qBCMonoReten, "qBCMonoReten");
    c.read(g.adRemIBSReten, "adRemIBSReten");
    c.read(g.vIBSMonoReten, "vIBSMonoReten");
    c.read(g.adRemCBSReten, "adRemCBSReten");
    c.read(g.vCBSMonoReten, "vCBSMonoReten");
}

void readMonoRet(const RecordContext& c, GMonoRet& g) {
    c.read(g.qBCMonoRet, "qBCMonoRet");
    c.read(g.adRemIBSRet, "adRemIBSRet");
    c.read(g.vIBSMonoRet, "vIBSMonoRet");
    c.read(g.adRemCBSRet, "adRemCBSRet");
    c.read(g.vCBSMonoRet, "vCBSMonoRet");
}

void readMonoDif(const RecordContext& c, GMonoDif& g) {
    c.read(g.pDifIBS, "pDifIBS");
    c.read(g.vIBSMonoDif, "vIBSMonoDif");
    c.read(g.pDifCBS, "pDifCBS");
    c.read(g.vCBSMonoDif, "vCBSMonoDif");
}

// UB84 opens the single-phase group with its item totals; its older flat form also carries
// every sub-group's fields.
void readUB84(const RecordContext& c) {
    GIBSCBSMono& g = ibsCbs(c).gIBSCBSMono;
    // The flat form's field list includes qBCMono; the short form carries only the two item totals
    // read below, which both forms fill.
    if (c.r.hasField("qBCMono")) {
        readMonoPadrao(c, g.gMonoPadrao);
        readMonoReten(c, g.gMonoReten);
        readMonoRet(c, g.gMonoRet);
        readMonoDif(c, g.gMonoDif);
    }
    c.read(g.vTotIBSMonoItem, "vTotIBSMonoItem");
    c.read(g.vTotCBSMonoItem, "vTotCBSMonoItem");
}

// Each of these records fills one single-phase sub-group that UB84's flat form would otherwise
// carry.
void readUB85(const RecordContext& c) { readMonoPadrao(c, ibsCbs(c).gIBSCBSMono.gMonoPadrao); }
void readUB91(const RecordContext& c) { readMonoReten(c, ibsCbs(c).gIBSCBSMono.gMonoReten); }
void readUB95(const RecordContext& c) { readMonoRet(c, ibsCbs(c).gIBSCBSMono.gMonoRet); }
void readUB100(const RecordContext& c) { readMonoDif(c, ibsCbs(c).gIBSCBSMono.gMonoDif); }

// UB106 fills the credit-transfer group with one IBS and one CBS value.
void readUB106(const RecordContext& c) {
    c.read(ibsCbs(c).gTransfCred.vIBS, "vIBS");
    c.read(ibsCbs(c).gTransfCred.vCBS, "vCBS");
}

// UB112 fills the competence-adjustment group: its period of assessment and the IBS and CBS
// amounts.
void readUB112(const RecordContext& c) {
    GAjusteCompet& g = ibsCbs(c).gAjusteCompet;
    c.read(g.competApur, "competApur");
    c.read(g.vIBS, "vIBS");
    c.read(g.vCBS, "vCBS");
}

void readUB116(const RecordContext& c) {
    c.read(ibsCbs(c).gEstornoCred.vIBSEstCred, "vIBSEstCred");
    c.read(ibsCbs(c).gEstornoCred.vCBSEstCred, "vCBSEstCred");
}

void readUB120(const RecordContext& c) {
    c.read(ibsCbs(c).gCredPresOper.vBCCredPres, "vBCCredPres");
    c.read(ibsCbs(c).gCredPresOper.cCredPres, "cCredPres");
}

// Shared by UB123 and UB127, which fill the IBS and CBS presumed-credit groups under
// gCredPresOper; UB120 fills that group's base and code.
void readCredPres(const RecordContext& c, GCredPres& g) {
    c.read(g.pCredPres, "pCredPres");
    c.read(g.vCredPres, "vCredPres");
    c.read(g.vCredPresCondSus, "vCredPresCondSus");
}

void readUB123(const RecordContext& c) { readCredPres(c, ibsCbs(c).gCredPresOper.gIBSCredPres); }
void readUB127(const RecordContext& c) { readCredPres(c, ibsCbs(c).gCredPresOper.gCBSCredPres); }

void readUB131(const RecordContext& c) {
    GCredPresIBSZFM& g = ibsCbs(c).gCredPresIBSZFM;
    c.read(g.competApur, "competApur");
    c.read(g.tpCredPresIBSZFM, "tpCredPresIBSZFM");
    c.read(g.vCredPresIBSZFM, "vCredPresIBSZFM");
}

// VB01 and VC01 write to the current item itself through c.item(), not to its product or taxes.
void readVB01(const RecordContext& c) { c.read(c.item().vItem, "vItem"); }

void readVC01(const RecordContext& c) {
    c.readRaw(c.item().DFeReferenciado.chaveAcesso, "chaveAcesso");
    c.read(c.item().DFeReferenciado.nItem, "nItem");
}

// The W readers write the document totals under c.nfe.total and do not depend on any current item.
void readW31(const RecordContext& c) { c.read(c.nfe.total.ISTot.vIS, "vIS"); }
void readW34(const RecordContext& c) { c.read(c.nfe.total.IBSCBSTot.vBCIBSCBS, "vBCIBSCBS"); }

void readW36(const RecordContext& c) {
    // W36 fills the IBS total; W37 and W42 fill its state and municipal subgroups.
    GIBSTot& g = c.nfe.total.IBSCBSTot.gIBS;
    c.read(g.vIBS, "vIBS");
    c.read(g.vCredPres, "vCredPres");
    c.read(g.vCredPresCondSus, "vCredPresCondSus");
}

void readW37(const RecordContext& c) {
    GIBSUFTot& g = c.nfe.total.IBSCBSTot.gIBS.gIBSUF;
    c.read(g.vDif, "vDif");
    c.read(g.vDevTrib, "vDevTrib");
    c.read(g.vIBSUF, "vIBSUF");
}

void readW42(const RecordContext& c) {
    GIBSMunTot& g = c.nfe.total.IBSCBSTot.gIBS.gIBSMun;
    c.read(g.vDif, "vDif");
    c.read(g.vDevTrib, "vDevTrib");
    c.read(g.vIBSMun, "vIBSMun");
}

void readW50(const RecordContext& c) {
    GCBSTot& g = c.nfe.total.IBSCBSTot.gCBS;
    c.read(g.vDif, "vDif");
    c.read(g.vDevTrib, "vDevTrib");
    c.read(g.vCBS, "vCBS");
    c.read(g.vCredPres, "vCredPres");
    c.read(g.vCredPresCondSus, "vCredPresCondSus");
}

void readW57(const RecordContext& c) {
    GMonoTot& g = c.nfe.total.IBSCBSTot.gMono;
    c.read(g.vIBSMono, "vIBSMono");
    c.read(g.vCBSMono, "vCBSMono");
    c.read(g.vIBSMonoReten, "vIBSMonoReten");
    c.read(g.vCBSMonoReten, "vCBSMonoReten");
    c.read(g.vIBSMonoRet, "vIBSMonoRet");
    c.read(g.vCBSMonoRet, "vCBSMonoRet");
}

void readW59E(const RecordContext& c) {
    GEstornoCred& g = c.nfe.total.IBSCBSTot.gEstornoCred;
    c.read(g.vIBSEstCred, "vIBSEstCred");
    c.read(g.vCBSEstCred, "vCBSEstCred");
}

void readW60(const RecordContext& c) { c.read(c.nfe.total.vNFTot, "vNFTot"); }

} // namespace

void linkReformRecords(std::unordered_map<std::string_view, RecordReader>& t) {
    const std::initializer_list<std::pair<std::string_view, RecordReader>> records = {
        {"BB01", readBB01},   {"BC01", readBC01},   {"I05K", readI05K},   {"I17", readI17},     {"UB01", readUB01},
        {"UB12", readUB12},   {"UB14A", readUB14A}, {"UB15", readUB15},   {"UB17", readUB17},   {"UB36", readUB36},
        {"UB55", readUB55},   {"UB68", readUB68},   {"UB82", readUB82},   {"UB84", readUB84},   {"UB85", readUB85},
        {"UB91", readUB91},   {"UB95", readUB95},   {"UB100", readUB100}, {"UB106", readUB106}, {"UB112", readUB112},
        {"UB116", readUB116}, {"UB120", readUB120}, {"UB123", readUB123}, {"UB127", readUB127}, {"UB131", readUB131},
        {"VB01", readVB01},   {"VC01", readVC01},   {"W31", readW31},     {"W34", readW34},     {"W36", readW36},
        {"W37", readW37},     {"W42", readW42},     {"W50", readW50},     {"W57", readW57},     {"W59E", readW59E},
        {"W60", readW60},
    };
    // emplace leaves an entry already in the table untouched, so a reader registered earlier under
    // the same id keeps its place, and a second call adds nothing.
    for (const auto& [id, reader] : records) t.emplace(id, reader);
}

} // namespace quiral::nfe::txt
