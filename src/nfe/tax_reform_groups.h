#pragma once

#include <cstdint>
#include <string>

#include "core/date_time.h"
#include "core/money.h"

// The groups the 2026 tax reform (IBS, CBS and the selective tax IS) added to layout 4.00.
// Members keep the tags of the layout; a sub-group that exists in several places with the
// same children (gDif, gDevTrib, gRed, the presumed credits) has one type. Codes (CST,
// cClassTrib, tpNFDebito ...) are texts: they are kept as written, leading zeros included.
namespace quiral::nfe {

// ide/gCompraGov: a purchase by a government body.
struct TgCompraGov {
    std::string tpEnteGov, tpOperGov;
    Money pRedutor;
};

// One key of ide/gPagAntecipado, the documents of an advance payment.
struct TgPagAntecipado {
    std::string refNFe;
};

// The selective tax of an item (imposto/IS).
struct TIS {
    std::string CSTIS, cClassTribIS, uTrib;
    Money vBCIS, pIS, pISEspec, qTrib, vIS;
};

// Deferral of a part of the tax (gDif).
struct TgDif {
    Money pDif, vDif;
};

// Tax given back (gDevTrib).
struct TgDevTrib {
    Money vDevTrib;
};

// Reduced rate (gRed).
struct TgRed {
    Money pRedAliq, pAliqEfet;
};

// The state part of the IBS.
struct TgIBSUF {
    Money pIBSUF, vIBSUF;
    TgDif gDif;
    TgDevTrib gDevTrib;
    TgRed gRed;
};

// The municipal part of the IBS.
struct TgIBSMun {
    Money pIBSMun, vIBSMun;
    TgDif gDif;
    TgDevTrib gDevTrib;
    TgRed gRed;
};

// The federal CBS.
struct TgCBS {
    Money pCBS, vCBS;
    TgDif gDif;
    TgDevTrib gDevTrib;
    TgRed gRed;
};

// What the regular regime would have charged.
struct TgTribRegular {
    std::string CSTReg, cClassTribReg;
    Money pAliqEfetRegIBSUF, vTribRegIBSUF, pAliqEfetRegIBSMun, vTribRegIBSMun, pAliqEfetRegCBS, vTribRegCBS;
};

// The tax of a government purchase at the full rates.
struct TgTribCompraGov {
    Money pAliqIBSUF, vTribIBSUF, pAliqIBSMun, vTribIBSMun, pAliqCBS, vTribCBS;
};

// IBS and CBS of an item taxed by rate.
struct TgIBSCBS {
    Money vBC, vIBS;
    TgIBSUF gIBSUF;
    TgIBSMun gIBSMun;
    TgCBS gCBS;
    TgTribRegular gTribRegular;
    TgTribCompraGov gTribCompraGov;
};

// Single-phase taxation: standard, withheld, previously withheld, deferred.
struct TgMonoPadrao {
    Money qBCMono, adRemIBS, adRemCBS, vIBSMono, vCBSMono;
};

struct TgMonoReten {
    Money qBCMonoReten, adRemIBSReten, vIBSMonoReten, adRemCBSReten, vCBSMonoReten;
};

struct TgMonoRet {
    Money qBCMonoRet, adRemIBSRet, vIBSMonoRet, adRemCBSRet, vCBSMonoRet;
};

struct TgMonoDif {
    Money pDifIBS, vIBSMonoDif, pDifCBS, vCBSMonoDif;
};

// IBS and CBS of an item under single-phase taxation.
struct TgIBSCBSMono {
    Money vTotIBSMonoItem, vTotCBSMonoItem;
    TgMonoPadrao gMonoPadrao;
    TgMonoReten gMonoReten;
    TgMonoRet gMonoRet;
    TgMonoDif gMonoDif;
};

// Credit transferred.
struct TgTransfCred {
    Money vIBS, vCBS;
};

// Adjustment of another period (competApur as YYYY-MM).
struct TgAjusteCompet {
    std::string competApur;
    Money vIBS, vCBS;
};

// Credit reversed.
struct TgEstornoCred {
    Money vIBSEstCred, vCBSEstCred;
};

// A presumed credit of the IBS or of the CBS.
struct TgCredPres {
    Money pCredPres, vCredPres, vCredPresCondSus;
};

// Presumed credit of the operation.
struct TgCredPresOper {
    std::string cCredPres;
    Money vBCCredPres;
    TgCredPres gIBSCredPres;
    TgCredPres gCBSCredPres;
};

// Presumed IBS credit of the Manaus free-trade zone.
struct TgCredPresIBSZFM {
    std::string competApur, tpCredPresIBSZFM;
    Money vCredPresIBSZFM;
};

// IBS and CBS of an item (imposto/IBSCBS).
struct TIBSCBS {
    std::string CST, cClassTrib, indDoacao;
    TgIBSCBS gIBSCBS;
    TgIBSCBSMono gIBSCBSMono;
    TgTransfCred gTransfCred;
    TgAjusteCompet gAjusteCompet;
    TgEstornoCred gEstornoCred;
    TgCredPresOper gCredPresOper;
    TgCredPresIBSZFM gCredPresIBSZFM;
};

// A document the item refers to (det/DFeReferenciado).
struct TDFeReferenciado {
    std::string chaveAcesso;
    std::int32_t nItem{};
};

// Totals of the selective tax.
struct TISTot {
    Money vIS;
};

// Totals of the state and municipal parts of the IBS.
struct TgIBSUFTot {
    Money vDif, vDevTrib, vIBSUF;
};

struct TgIBSMunTot {
    Money vDif, vDevTrib, vIBSMun;
};

// IBS totals.
struct TgIBSTot {
    Money vIBS, vCredPres, vCredPresCondSus;
    TgIBSUFTot gIBSUF;
    TgIBSMunTot gIBSMun;
};

// CBS totals.
struct TgCBSTot {
    Money vDif, vDevTrib, vCBS, vCredPres, vCredPresCondSus;
};

// Single-phase totals.
struct TgMonoTot {
    Money vIBSMono, vCBSMono, vIBSMonoReten, vCBSMonoReten, vIBSMonoRet, vCBSMonoRet;
};

// IBS and CBS totals of the document (total/IBSCBSTot).
struct TIBSCBSTot {
    Money vBCIBSCBS;
    TgIBSTot gIBS;
    TgCBSTot gCBS;
    TgMonoTot gMono;
    TgEstornoCred gEstornoCred;
};

} // namespace quiral::nfe
