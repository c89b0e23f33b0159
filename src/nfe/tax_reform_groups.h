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
struct GCompraGov {
    std::string tpEnteGov, tpOperGov;
    Money pRedutor;
};

// One key of ide/gPagAntecipado, the documents of an advance payment.
struct GPagAntecipado {
    std::string refNFe;
};

// The selective tax of an item (imposto/IS).
struct IS {
    std::string CSTIS, cClassTribIS, uTrib;
    Money vBCIS, pIS, pISEspec, qTrib, vIS;
};

// Deferral of a part of the tax (gDif).
struct GDif {
    Money pDif, vDif;
};

// Tax given back (gDevTrib).
struct GDevTrib {
    Money vDevTrib;
};

// Reduced rate (gRed).
struct GRed {
    Money pRedAliq, pAliqEfet;
};

// The state part of the IBS.
struct GIBSUF {
    Money pIBSUF, vIBSUF;
    GDif gDif;
    GDevTrib gDevTrib;
    GRed gRed;
};

// The municipal part of the IBS.
struct GIBSMun {
    Money pIBSMun, vIBSMun;
    GDif gDif;
    GDevTrib gDevTrib;
    GRed gRed;
};

// The federal CBS.
struct GCBS {
    Money pCBS, vCBS;
    GDif gDif;
    GDevTrib gDevTrib;
    GRed gRed;
};

// What the regular regime would have charged.
struct GTribRegular {
    std::string CSTReg, cClassTribReg;
    Money pAliqEfetRegIBSUF, vTribRegIBSUF, pAliqEfetRegIBSMun, vTribRegIBSMun, pAliqEfetRegCBS, vTribRegCBS;
};

// The tax of a government purchase at the full rates.
struct GTribCompraGov {
    Money pAliqIBSUF, vTribIBSUF, pAliqIBSMun, vTribIBSMun, pAliqCBS, vTribCBS;
};

// IBS and CBS of an item taxed by rate.
struct GIBSCBS {
    Money vBC, vIBS;
    GIBSUF gIBSUF;
    GIBSMun gIBSMun;
    GCBS gCBS;
    GTribRegular gTribRegular;
    GTribCompraGov gTribCompraGov;
};

// Single-phase taxation: standard, withheld, previously withheld, deferred.
struct GMonoPadrao {
    Money qBCMono, adRemIBS, adRemCBS, vIBSMono, vCBSMono;
};

struct GMonoReten {
    Money qBCMonoReten, adRemIBSReten, vIBSMonoReten, adRemCBSReten, vCBSMonoReten;
};

struct GMonoRet {
    Money qBCMonoRet, adRemIBSRet, vIBSMonoRet, adRemCBSRet, vCBSMonoRet;
};

struct GMonoDif {
    Money pDifIBS, vIBSMonoDif, pDifCBS, vCBSMonoDif;
};

// IBS and CBS of an item under single-phase taxation.
struct GIBSCBSMono {
    Money vTotIBSMonoItem, vTotCBSMonoItem;
    GMonoPadrao gMonoPadrao;
    GMonoReten gMonoReten;
    GMonoRet gMonoRet;
    GMonoDif gMonoDif;
};

// Credit transferred.
struct GTransfCred {
    Money vIBS, vCBS;
};

// Adjustment of another period (competApur as YYYY-MM).
struct GAjusteCompet {
    std::string competApur;
    Money vIBS, vCBS;
};

// Credit reversed.
struct GEstornoCred {
    Money vIBSEstCred, vCBSEstCred;
};

// A presumed credit of the IBS or of the CBS.
struct GCredPres {
    Money pCredPres, vCredPres, vCredPresCondSus;
};

// Presumed credit of the operation.
struct GCredPresOper {
    std::string cCredPres;
    Money vBCCredPres;
    GCredPres gIBSCredPres;
    GCredPres gCBSCredPres;
};

// Presumed IBS credit of the Manaus free-trade zone.
struct GCredPresIBSZFM {
    std::string competApur, tpCredPresIBSZFM;
    Money vCredPresIBSZFM;
};

// IBS and CBS of an item (imposto/IBSCBS).
struct IBSCBS {
    std::string CST, cClassTrib, indDoacao;
    GIBSCBS gIBSCBS;
    GIBSCBSMono gIBSCBSMono;
    GTransfCred gTransfCred;
    GAjusteCompet gAjusteCompet;
    GEstornoCred gEstornoCred;
    GCredPresOper gCredPresOper;
    GCredPresIBSZFM gCredPresIBSZFM;
};

// A document the item refers to (det/DFeReferenciado).
struct DFeReferenciado {
    std::string chaveAcesso;
    std::int32_t nItem{};
};

// Totals of the selective tax.
struct ISTot {
    Money vIS;
};

// Totals of the state and municipal parts of the IBS.
struct GIBSUFTot {
    Money vDif, vDevTrib, vIBSUF;
};

struct GIBSMunTot {
    Money vDif, vDevTrib, vIBSMun;
};

// IBS totals.
struct GIBSTot {
    Money vIBS, vCredPres, vCredPresCondSus;
    GIBSUFTot gIBSUF;
    GIBSMunTot gIBSMun;
};

// CBS totals.
struct GCBSTot {
    Money vDif, vDevTrib, vCBS, vCredPres, vCredPresCondSus;
};

// Single-phase totals.
struct GMonoTot {
    Money vIBSMono, vCBSMono, vIBSMonoReten, vCBSMonoReten, vIBSMonoRet, vCBSMonoRet;
};

// IBS and CBS totals of the document (total/IBSCBSTot).
struct IBSCBSTot {
    Money vBCIBSCBS;
    GIBSTot gIBS;
    GCBSTot gCBS;
    GMonoTot gMono;
    GEstornoCred gEstornoCred;
};

} // namespace quiral::nfe
