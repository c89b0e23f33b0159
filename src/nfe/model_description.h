/*
 * Gives each group of the document model its tag names and member pointers, and proves at compile
 * time that each list is complete. Each ModelGroup specialisation's members() makes one v call per
 * member. The model_check helpers run those calls during constant evaluation to count the members,
 * add up their sizes and look for a member given twice. They compare the result with what the type
 * itself shows, by aggregate brace count or by sizeof. forEachMember puts that check in a
 * static_assert before handing v to members(), so a description out of step with NFe.h stops the
 * build at the first walk over that group.
 */
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "nfe/NFe.h"

namespace quiral::nfe {

// The one description of the document model: for every group of NFe.h, each of its members
// with its tag name, in model order (a group's fields first, then its subgroups and lists).
// ModelGroup<G>::members(v) calls v(name, &G::member) once per member. Every walk over the
// model (the field visitor behind `dump`, the readers' comparisons, a document tree) goes
// through forEachMember, which refuses to compile while a member of G is missing from its
// description, so a field added to the model cannot be left out of them.
template <typename G>
struct ModelGroup;

// Two calls. members() is constexpr and takes any callable, so the consteval checks below can run
// it with their own counting lambdas.
template <>
struct ModelGroup<InfNFe> {
    static constexpr void members(auto&& v) {
        v("Id", &InfNFe::Id); v("versao", &InfNFe::versao);
    }
};

// Six calls, so describedMembers<RefNF>() is 6, with mod second.
template <>
struct ModelGroup<RefNF> {
    static constexpr void members(auto&& v) {
        v("cUF", &RefNF::cUF); v("mod", &RefNF::mod); v("serie", &RefNF::serie); v("nNF", &RefNF::nNF);
        v("AAMM", &RefNF::AAMM); v("CNPJ", &RefNF::CNPJ);
    }
};

// Seven calls, with mod last, after IE, unlike RefNF. describesEveryMember checks only the count
// or size and repeats, never the order, so the order here is the one every walk follows.
template <>
struct ModelGroup<RefNFP> {
    static constexpr void members(auto&& v) {
        v("cUF", &RefNFP::cUF); v("serie", &RefNFP::serie); v("nNF", &RefNFP::nNF);
        v("AAMM", &RefNFP::AAMM); v("CNPJCPF", &RefNFP::CNPJCPF); v("IE", &RefNFP::IE);
        v("mod", &RefNFP::mod);
    }
};

template <>
struct ModelGroup<RefECF> {
    static constexpr void members(auto&& v) {
        v("mod", &RefECF::mod); v("nECF", &RefECF::nECF); v("nCOO", &RefECF::nCOO);
    }
};

// Six calls. refNFe and refNFeSig each need their own call, since describedOnce tells members
// apart by their pointers, not by their tag names.
template <>
struct ModelGroup<NFref> {
    static constexpr void members(auto&& v) {
        v("refNFe", &NFref::refNFe); v("refNFeSig", &NFref::refNFeSig); v("refCTe", &NFref::refCTe);
        v("refNF", &NFref::refNF); v("refNFP", &NFref::refNFP); v("refECF", &NFref::refECF);
    }
};

// 32 calls. describedOnce compares each one with every other call whose member pointer has the
// same type, so its work grows with the square of the list, though it is spent only at compile
// time.
template <>
struct ModelGroup<Ide> {
    static constexpr void members(auto&& v) {
        v("cUF", &Ide::cUF); v("cNF", &Ide::cNF); v("mod", &Ide::mod); v("serie", &Ide::serie);
        v("nNF", &Ide::nNF); v("cMunFG", &Ide::cMunFG); v("cDV", &Ide::cDV); v("natOp", &Ide::natOp);
        v("verProc", &Ide::verProc); v("xJust", &Ide::xJust); v("dEmi", &Ide::dEmi);
        v("dSaiEnt", &Ide::dSaiEnt); v("hSaiEnt", &Ide::hSaiEnt); v("dhCont", &Ide::dhCont);
        v("indPag", &Ide::indPag); v("tpNF", &Ide::tpNF); v("idDest", &Ide::idDest);
        v("tpImp", &Ide::tpImp); v("tpEmis", &Ide::tpEmis); v("tpAmb", &Ide::tpAmb);
        v("finNFe", &Ide::finNFe); v("indFinal", &Ide::indFinal); v("indPres", &Ide::indPres);
        v("indIntermed", &Ide::indIntermed); v("procEmi", &Ide::procEmi); v("cMunFGIBS", &Ide::cMunFGIBS);
        v("dPrevEntrega", &Ide::dPrevEntrega); v("tpNFDebito", &Ide::tpNFDebito);
        v("tpNFCredito", &Ide::tpNFCredito); v("NFref", &Ide::NFref); v("gCompraGov", &Ide::gCompraGov);
        v("gPagAntecipado", &Ide::gPagAntecipado);
    }
};

template <>
struct ModelGroup<GCompraGov> {
    static constexpr void members(auto&& v) {
        v("tpEnteGov", &GCompraGov::tpEnteGov); v("pRedutor", &GCompraGov::pRedutor);
        v("tpOperGov", &GCompraGov::tpOperGov);
    }
};

// One call. The tag refNFe also appears in NFref: a tag name needs to be unique only within its
// own group.
template <>
struct ModelGroup<GPagAntecipado> {
    static constexpr void members(auto&& v) {
        v("refNFe", &GPagAntecipado::refNFe);
    }
};

// Eleven calls. A walk reaches these members only through the members of other groups that hold an
// address.
template <>
struct ModelGroup<Endereco> {
    static constexpr void members(auto&& v) {
        v("xLgr", &Endereco::xLgr); v("nro", &Endereco::nro); v("xCpl", &Endereco::xCpl);
        v("xBairro", &Endereco::xBairro); v("xMun", &Endereco::xMun); v("UF", &Endereco::UF);
        v("xPais", &Endereco::xPais); v("fone", &Endereco::fone); v("cMun", &Endereco::cMun);
        v("CEP", &Endereco::CEP); v("cPais", &Endereco::cPais);
    }
};

// Nine calls, with enderEmit last, after the plain fields.
template <>
struct ModelGroup<Emit> {
    static constexpr void members(auto&& v) {
        v("CNPJCPF", &Emit::CNPJCPF); v("xNome", &Emit::xNome); v("xFant", &Emit::xFant);
        v("IE", &Emit::IE); v("IEST", &Emit::IEST); v("IM", &Emit::IM); v("CNAE", &Emit::CNAE);
        v("CRT", &Emit::CRT); v("enderEmit", &Emit::enderEmit);
    }
};

template <>
struct ModelGroup<Avulsa> {
    static constexpr void members(auto&& v) {
        v("CNPJ", &Avulsa::CNPJ); v("xOrgao", &Avulsa::xOrgao); v("matr", &Avulsa::matr);
        v("xAgente", &Avulsa::xAgente); v("fone", &Avulsa::fone); v("UF", &Avulsa::UF);
        v("nDAR", &Avulsa::nDAR); v("repEmi", &Avulsa::repEmi); v("dEmi", &Avulsa::dEmi);
        v("dPag", &Avulsa::dPag); v("vDAR", &Avulsa::vDAR);
    }
};

// Nine calls, with enderDest last as in Emit.
template <>
struct ModelGroup<Dest> {
    static constexpr void members(auto&& v) {
        v("CNPJCPF", &Dest::CNPJCPF); v("idEstrangeiro", &Dest::idEstrangeiro); v("xNome", &Dest::xNome);
        v("IE", &Dest::IE); v("ISUF", &Dest::ISUF); v("IM", &Dest::IM); v("email", &Dest::email);
        v("indIEDest", &Dest::indIEDest); v("enderDest", &Dest::enderDest);
    }
};

// Fifteen calls. The address parts are members of Local itself, so each is listed here.
template <>
struct ModelGroup<Local> {
    static constexpr void members(auto&& v) {
        v("CNPJCPF", &Local::CNPJCPF); v("xNome", &Local::xNome); v("xLgr", &Local::xLgr);
        v("nro", &Local::nro); v("xCpl", &Local::xCpl); v("xBairro", &Local::xBairro);
        v("xMun", &Local::xMun); v("UF", &Local::UF); v("xPais", &Local::xPais); v("fone", &Local::fone);
        v("email", &Local::email); v("IE", &Local::IE); v("cMun", &Local::cMun); v("CEP", &Local::CEP);
        v("cPais", &Local::cPais);
    }
};

template <>
struct ModelGroup<AutXML> {
    static constexpr void members(auto&& v) {
        v("CNPJCPF", &AutXML::CNPJCPF);
    }
};

template <>
struct ModelGroup<Obs> {
    static constexpr void members(auto&& v) {
        v("xCampo", &Obs::xCampo); v("xTexto", &Obs::xTexto);
    }
};

// One call whose tag is the same as the group's name. Prod's member of that name is listed
// separately in Prod's description.
template <>
struct ModelGroup<NVE> {
    static constexpr void members(auto&& v) {
        v("NVE", &NVE::NVE);
    }
};

template <>
struct ModelGroup<Adi> {
    static constexpr void members(auto&& v) {
        v("nAdicao", &Adi::nAdicao); v("nSeqAdic", &Adi::nSeqAdic); v("cFabricante", &Adi::cFabricante);
        v("nDraw", &Adi::nDraw); v("vDescDI", &Adi::vDescDI);
    }
};

// Twelve calls, with adi last.
template <>
struct ModelGroup<DI> {
    static constexpr void members(auto&& v) {
        v("nDI", &DI::nDI); v("xLocDesemb", &DI::xLocDesemb); v("UFDesemb", &DI::UFDesemb);
        v("CNPJ", &DI::CNPJ); v("UFTerceiro", &DI::UFTerceiro); v("cExportador", &DI::cExportador);
        v("dDI", &DI::dDI); v("dDesemb", &DI::dDesemb); v("vAFRMM", &DI::vAFRMM);
        v("tpViaTransp", &DI::tpViaTransp); v("tpIntermedio", &DI::tpIntermedio); v("adi", &DI::adi);
    }
};

template <>
struct ModelGroup<DetExport> {
    static constexpr void members(auto&& v) {
        v("nDraw", &DetExport::nDraw); v("nRE", &DetExport::nRE); v("chNFe", &DetExport::chNFe);
        v("qExport", &DetExport::qExport);
    }
};

template <>
struct ModelGroup<Rastro> {
    static constexpr void members(auto&& v) {
        v("nLote", &Rastro::nLote); v("cAgreg", &Rastro::cAgreg); v("qLote", &Rastro::qLote);
        v("dFab", &Rastro::dFab); v("dVal", &Rastro::dVal);
    }
};

// 24 calls, eight lines of three.
template <>
struct ModelGroup<VeicProd> {
    static constexpr void members(auto&& v) {
        v("tpOp", &VeicProd::tpOp); v("condVeic", &VeicProd::condVeic); v("chassi", &VeicProd::chassi);
        v("cCor", &VeicProd::cCor); v("xCor", &VeicProd::xCor); v("pot", &VeicProd::pot);
        v("cilin", &VeicProd::cilin); v("pesoL", &VeicProd::pesoL); v("pesoB", &VeicProd::pesoB);
        v("nSerie", &VeicProd::nSerie); v("tpComb", &VeicProd::tpComb); v("nMotor", &VeicProd::nMotor);
        v("CMT", &VeicProd::CMT); v("dist", &VeicProd::dist); v("tpPint", &VeicProd::tpPint);
        v("VIN", &VeicProd::VIN); v("cMod", &VeicProd::cMod); v("cCorDENATRAN", &VeicProd::cCorDENATRAN);
        v("anoMod", &VeicProd::anoMod); v("anoFab", &VeicProd::anoFab); v("tpVeic", &VeicProd::tpVeic);
        v("espVeic", &VeicProd::espVeic); v("lota", &VeicProd::lota); v("tpRest", &VeicProd::tpRest);
    }
};

template <>
struct ModelGroup<Med> {
    static constexpr void members(auto&& v) {
        v("cProdANVISA", &Med::cProdANVISA); v("xMotivoIsencao", &Med::xMotivoIsencao);
        v("nLote", &Med::nLote); v("qLote", &Med::qLote); v("vPMC", &Med::vPMC); v("dFab", &Med::dFab);
        v("dVal", &Med::dVal);
    }
};

template <>
struct ModelGroup<Arma> {
    static constexpr void members(auto&& v) {
        v("tpArma", &Arma::tpArma); v("nSerie", &Arma::nSerie); v("nCano", &Arma::nCano);
        v("descr", &Arma::descr);
    }
};

template <>
struct ModelGroup<CIDE> {
    static constexpr void members(auto&& v) {
        v("qBCProd", &CIDE::qBCProd); v("vAliqProd", &CIDE::vAliqProd); v("vCIDE", &CIDE::vCIDE);
    }
};

template <>
struct ModelGroup<Encerrante> {
    static constexpr void members(auto&& v) {
        v("nBico", &Encerrante::nBico); v("nBomba", &Encerrante::nBomba);
        v("nTanque", &Encerrante::nTanque); v("vEncIni", &Encerrante::vEncIni);
        v("vEncFin", &Encerrante::vEncFin);
    }
};

template <>
struct ModelGroup<OrigComb> {
    static constexpr void members(auto&& v) {
        v("indImport", &OrigComb::indImport); v("cUFOrig", &OrigComb::cUFOrig);
        v("pOrig", &OrigComb::pOrig);
    }
};

template <>
struct ModelGroup<ICMSComb> {
    static constexpr void members(auto&& v) {
        v("vBCICMS", &ICMSComb::vBCICMS); v("vICMS", &ICMSComb::vICMS);
        v("vBCICMSST", &ICMSComb::vBCICMSST); v("vICMSST", &ICMSComb::vICMSST);
    }
};

template <>
struct ModelGroup<ICMSInter> {
    static constexpr void members(auto&& v) {
        v("vBCICMSSTDest", &ICMSInter::vBCICMSSTDest); v("vICMSSTDest", &ICMSInter::vICMSSTDest);
    }
};

template <>
struct ModelGroup<ICMSCons> {
    static constexpr void members(auto&& v) {
        v("vBCICMSSTCons", &ICMSCons::vBCICMSSTCons); v("vICMSSTCons", &ICMSCons::vICMSSTCons);
        v("UFCons", &ICMSCons::UFCons);
    }
};

// Seventeen calls: eleven values first, then CIDE through origComb.
template <>
struct ModelGroup<Comb> {
    static constexpr void members(auto&& v) {
        v("cProdANP", &Comb::cProdANP); v("pMixGN", &Comb::pMixGN); v("pGLP", &Comb::pGLP);
        v("pGNn", &Comb::pGNn); v("pGNi", &Comb::pGNi); v("vPart", &Comb::vPart);
        v("qTemp", &Comb::qTemp); v("pBio", &Comb::pBio); v("descANP", &Comb::descANP);
        v("CODIF", &Comb::CODIF); v("UFCons", &Comb::UFCons); v("CIDE", &Comb::CIDE);
        v("encerrante", &Comb::encerrante); v("ICMSComb", &Comb::ICMSComb);
        v("ICMSInter", &Comb::ICMSInter); v("ICMSCons", &Comb::ICMSCons); v("origComb", &Comb::origComb);
    }
};

// Forty calls, the item fields up to indEscala first, then NVE through comb. If Prod is an
// aggregate and a forty-first member is added without a call here, its braces take 41 against 40
// counted, and forEachMember<Prod> fails to compile.
template <>
struct ModelGroup<Prod> {
    static constexpr void members(auto&& v) {
        v("nItem", &Prod::nItem); v("cProd", &Prod::cProd); v("cEAN", &Prod::cEAN);
        v("xProd", &Prod::xProd); v("NCM", &Prod::NCM); v("EXTIPI", &Prod::EXTIPI);
        v("CFOP", &Prod::CFOP); v("uCom", &Prod::uCom); v("cEANTrib", &Prod::cEANTrib);
        v("uTrib", &Prod::uTrib); v("xPed", &Prod::xPed); v("nItemPed", &Prod::nItemPed);
        v("nRECOPI", &Prod::nRECOPI); v("nFCI", &Prod::nFCI); v("CEST", &Prod::CEST);
        v("CNPJFab", &Prod::CNPJFab); v("cBenef", &Prod::cBenef); v("cBarra", &Prod::cBarra);
        v("cBarraTrib", &Prod::cBarraTrib); v("indBemMovelUsado", &Prod::indBemMovelUsado);
        v("tpCredPresIBSZFM", &Prod::tpCredPresIBSZFM); v("qCom", &Prod::qCom); v("vProd", &Prod::vProd);
        v("qTrib", &Prod::qTrib); v("vFrete", &Prod::vFrete); v("vSeg", &Prod::vSeg);
        v("vDesc", &Prod::vDesc); v("vOutro", &Prod::vOutro); v("vUnCom", &Prod::vUnCom);
        v("vUnTrib", &Prod::vUnTrib); v("indTot", &Prod::indTot); v("indEscala", &Prod::indEscala);
        v("NVE", &Prod::NVE); v("DI", &Prod::DI); v("detExport", &Prod::detExport);
        v("rastro", &Prod::rastro); v("med", &Prod::med); v("arma", &Prod::arma);
        v("veicProd", &Prod::veicProd); v("comb", &Prod::comb);
    }
};

// Sixty calls, the most of any group here. In a list this long a line written twice is the
// likeliest slip. describedOnce catches it as two positions holding the same member pointer.
template <>
struct ModelGroup<ICMS> {
    static constexpr void members(auto&& v) {
        v("orig", &ICMS::orig); v("CST", &ICMS::CST); v("CSOSN", &ICMS::CSOSN); v("modBC", &ICMS::modBC);
        v("modBCST", &ICMS::modBCST); v("motDesICMS", &ICMS::motDesICMS);
        v("motDesICMSST", &ICMS::motDesICMSST); v("motRedAdRem", &ICMS::motRedAdRem);
        v("UFST", &ICMS::UFST); v("pRedBC", &ICMS::pRedBC); v("vBC", &ICMS::vBC);
        v("pICMS", &ICMS::pICMS); v("vICMS", &ICMS::vICMS); v("pMVAST", &ICMS::pMVAST);
        v("pRedBCST", &ICMS::pRedBCST); v("vBCST", &ICMS::vBCST); v("pICMSST", &ICMS::pICMSST);
        v("vICMSST", &ICMS::vICMSST); v("pBCOp", &ICMS::pBCOp); v("vBCSTRet", &ICMS::vBCSTRet);
        v("vICMSSTRet", &ICMS::vICMSSTRet); v("pCredSN", &ICMS::pCredSN);
        v("vCredICMSSN", &ICMS::vCredICMSSN); v("vBCSTDest", &ICMS::vBCSTDest);
        v("vICMSSTDest", &ICMS::vICMSSTDest); v("vICMSDeson", &ICMS::vICMSDeson);
        v("vICMSOp", &ICMS::vICMSOp); v("pDif", &ICMS::pDif); v("vICMSDif", &ICMS::vICMSDif);
        v("vBCFCP", &ICMS::vBCFCP); v("pFCP", &ICMS::pFCP); v("vFCP", &ICMS::vFCP);
        v("vBCFCPST", &ICMS::vBCFCPST); v("pFCPST", &ICMS::pFCPST); v("vFCPST", &ICMS::vFCPST);
        v("vBCFCPSTRet", &ICMS::vBCFCPSTRet); v("pFCPSTRet", &ICMS::pFCPSTRet);
        v("vFCPSTRet", &ICMS::vFCPSTRet); v("pST", &ICMS::pST); v("pRedBCEfet", &ICMS::pRedBCEfet);
        v("vBCEfet", &ICMS::vBCEfet); v("pICMSEfet", &ICMS::pICMSEfet); v("vICMSEfet", &ICMS::vICMSEfet);
        v("vICMSSubstituto", &ICMS::vICMSSubstituto); v("vICMSSTDeson", &ICMS::vICMSSTDeson);
        v("vFCPDif", &ICMS::vFCPDif); v("vFCPEfet", &ICMS::vFCPEfet); v("pFCPDif", &ICMS::pFCPDif);
        v("adRemICMS", &ICMS::adRemICMS); v("vICMSMono", &ICMS::vICMSMono);
        v("adRemICMSReten", &ICMS::adRemICMSReten); v("vICMSMonoReten", &ICMS::vICMSMonoReten);
        v("vICMSMonoDif", &ICMS::vICMSMonoDif); v("adRemICMSRet", &ICMS::adRemICMSRet);
        v("vICMSMonoRet", &ICMS::vICMSMonoRet); v("qBCMono", &ICMS::qBCMono);
        v("qBCMonoReten", &ICMS::qBCMonoReten); v("pRedAdRem", &ICMS::pRedAdRem);
        v("vICMSMonoOp", &ICMS::vICMSMonoOp); v("qBCMonoRet", &ICMS::qBCMonoRet);
    }
};

// Eleven calls.
template <>
struct ModelGroup<IPI> {
    static constexpr void members(auto&& v) {
        v("clEnq", &IPI::clEnq); v("CNPJProd", &IPI::CNPJProd); v("cSelo", &IPI::cSelo);
        v("cEnq", &IPI::cEnq); v("qSelo", &IPI::qSelo); v("CST", &IPI::CST); v("vBC", &IPI::vBC);
        v("qUnid", &IPI::qUnid); v("vUnid", &IPI::vUnid); v("pIPI", &IPI::pIPI); v("vIPI", &IPI::vIPI);
    }
};

template <>
struct ModelGroup<II> {
    static constexpr void members(auto&& v) {
        v("vBC", &II::vBC); v("vDespAdu", &II::vDespAdu); v("vII", &II::vII); v("vIOF", &II::vIOF);
    }
};

template <>
struct ModelGroup<PIS> {
    static constexpr void members(auto&& v) {
        v("CST", &PIS::CST); v("vBC", &PIS::vBC); v("pPIS", &PIS::pPIS); v("vPIS", &PIS::vPIS);
        v("qBCProd", &PIS::qBCProd); v("vAliqProd", &PIS::vAliqProd);
    }
};

template <>
struct ModelGroup<PISST> {
    static constexpr void members(auto&& v) {
        v("vBC", &PISST::vBC); v("pPIS", &PISST::pPIS); v("qBCProd", &PISST::qBCProd);
        v("vAliqProd", &PISST::vAliqProd); v("vPIS", &PISST::vPIS);
        v("indSomaPISST", &PISST::indSomaPISST);
    }
};

template <>
struct ModelGroup<COFINS> {
    static constexpr void members(auto&& v) {
        v("CST", &COFINS::CST); v("vBC", &COFINS::vBC); v("pCOFINS", &COFINS::pCOFINS);
        v("vCOFINS", &COFINS::vCOFINS); v("vBCProd", &COFINS::vBCProd); v("vAliqProd", &COFINS::vAliqProd);
        v("qBCProd", &COFINS::qBCProd);
    }
};

template <>
struct ModelGroup<COFINSST> {
    static constexpr void members(auto&& v) {
        v("vBC", &COFINSST::vBC); v("pCOFINS", &COFINSST::pCOFINS); v("qBCProd", &COFINSST::qBCProd);
        v("vAliqProd", &COFINSST::vAliqProd); v("vCOFINS", &COFINSST::vCOFINS);
        v("indSomaCOFINSST", &COFINSST::indSomaCOFINSST);
    }
};

// Eighteen calls, with the values before the codes and indicators.
template <>
struct ModelGroup<ISSQN> {
    static constexpr void members(auto&& v) {
        v("vBC", &ISSQN::vBC); v("vAliq", &ISSQN::vAliq); v("vISSQN", &ISSQN::vISSQN);
        v("vDeducao", &ISSQN::vDeducao); v("vOutro", &ISSQN::vOutro);
        v("vDescIncond", &ISSQN::vDescIncond); v("vDescCond", &ISSQN::vDescCond);
        v("vISSRet", &ISSQN::vISSRet); v("cMunFG", &ISSQN::cMunFG); v("cMun", &ISSQN::cMun);
        v("cPais", &ISSQN::cPais); v("cListServ", &ISSQN::cListServ); v("cServico", &ISSQN::cServico);
        v("nProcesso", &ISSQN::nProcesso); v("cSitTrib", &ISSQN::cSitTrib);
        v("indISSRet", &ISSQN::indISSRet); v("indISS", &ISSQN::indISS);
        v("indIncentivo", &ISSQN::indIncentivo);
    }
};

template <>
struct ModelGroup<ICMSUFDest> {
    static constexpr void members(auto&& v) {
        v("vBCUFDest", &ICMSUFDest::vBCUFDest); v("vBCFCPUFDest", &ICMSUFDest::vBCFCPUFDest);
        v("pFCPUFDest", &ICMSUFDest::pFCPUFDest); v("pICMSUFDest", &ICMSUFDest::pICMSUFDest);
        v("pICMSInter", &ICMSUFDest::pICMSInter); v("pICMSInterPart", &ICMSUFDest::pICMSInterPart);
        v("vFCPUFDest", &ICMSUFDest::vFCPUFDest); v("vICMSUFDest", &ICMSUFDest::vICMSUFDest);
        v("vICMSUFRemet", &ICMSUFDest::vICMSUFRemet);
    }
};

template <>
struct ModelGroup<IS> {
    static constexpr void members(auto&& v) {
        v("CSTIS", &IS::CSTIS); v("cClassTribIS", &IS::cClassTribIS); v("vBCIS", &IS::vBCIS);
        v("pIS", &IS::pIS); v("pISEspec", &IS::pISEspec); v("uTrib", &IS::uTrib); v("qTrib", &IS::qTrib);
        v("vIS", &IS::vIS);
    }
};

template <>
struct ModelGroup<GDif> {
    static constexpr void members(auto&& v) {
        v("pDif", &GDif::pDif); v("vDif", &GDif::vDif);
    }
};

template <>
struct ModelGroup<GDevTrib> {
    static constexpr void members(auto&& v) {
        v("vDevTrib", &GDevTrib::vDevTrib);
    }
};

template <>
struct ModelGroup<GRed> {
    static constexpr void members(auto&& v) {
        v("pRedAliq", &GRed::pRedAliq); v("pAliqEfet", &GRed::pAliqEfet);
    }
};

// Five calls. The tags gDif, gDevTrib and gRed recur in GIBSMun and GCBS with the same names, each
// group listing its own members.
template <>
struct ModelGroup<GIBSUF> {
    static constexpr void members(auto&& v) {
        v("pIBSUF", &GIBSUF::pIBSUF); v("vIBSUF", &GIBSUF::vIBSUF); v("gDif", &GIBSUF::gDif);
        v("gDevTrib", &GIBSUF::gDevTrib); v("gRed", &GIBSUF::gRed);
    }
};

template <>
struct ModelGroup<GIBSMun> {
    static constexpr void members(auto&& v) {
        v("pIBSMun", &GIBSMun::pIBSMun); v("vIBSMun", &GIBSMun::vIBSMun); v("gDif", &GIBSMun::gDif);
        v("gDevTrib", &GIBSMun::gDevTrib); v("gRed", &GIBSMun::gRed);
    }
};

template <>
struct ModelGroup<GCBS> {
    static constexpr void members(auto&& v) {
        v("pCBS", &GCBS::pCBS); v("vCBS", &GCBS::vCBS); v("gDif", &GCBS::gDif);
        v("gDevTrib", &GCBS::gDevTrib); v("gRed", &GCBS::gRed);
    }
};

template <>
struct ModelGroup<GTribRegular> {
    static constexpr void members(auto&& v) {
        v("CSTReg", &GTribRegular::CSTReg); v("cClassTribReg", &GTribRegular::cClassTribReg);
        v("pAliqEfetRegIBSUF", &GTribRegular::pAliqEfetRegIBSUF);
        v("vTribRegIBSUF", &GTribRegular::vTribRegIBSUF);
        v("pAliqEfetRegIBSMun", &GTribRegular::pAliqEfetRegIBSMun);
        v("vTribRegIBSMun", &GTribRegular::vTribRegIBSMun);
        v("pAliqEfetRegCBS", &GTribRegular::pAliqEfetRegCBS); v("vTribRegCBS", &GTribRegular::vTribRegCBS);
    }
};

template <>
struct ModelGroup<GTribCompraGov> {
    static constexpr void members(auto&& v) {
        v("pAliqIBSUF", &GTribCompraGov::pAliqIBSUF); v("vTribIBSUF", &GTribCompraGov::vTribIBSUF);
        v("pAliqIBSMun", &GTribCompraGov::pAliqIBSMun); v("vTribIBSMun", &GTribCompraGov::vTribIBSMun);
        v("pAliqCBS", &GTribCompraGov::pAliqCBS); v("vTribCBS", &GTribCompraGov::vTribCBS);
    }
};

template <>
struct ModelGroup<GIBSCBS> {
    static constexpr void members(auto&& v) {
        v("vBC", &GIBSCBS::vBC); v("vIBS", &GIBSCBS::vIBS); v("gIBSUF", &GIBSCBS::gIBSUF);
        v("gIBSMun", &GIBSCBS::gIBSMun); v("gCBS", &GIBSCBS::gCBS); v("gTribRegular", &GIBSCBS::gTribRegular);
        v("gTribCompraGov", &GIBSCBS::gTribCompraGov);
    }
};

template <>
struct ModelGroup<GMonoPadrao> {
    static constexpr void members(auto&& v) {
        v("qBCMono", &GMonoPadrao::qBCMono); v("adRemIBS", &GMonoPadrao::adRemIBS);
        v("adRemCBS", &GMonoPadrao::adRemCBS); v("vIBSMono", &GMonoPadrao::vIBSMono);
        v("vCBSMono", &GMonoPadrao::vCBSMono);
    }
};

template <>
struct ModelGroup<GMonoReten> {
    static constexpr void members(auto&& v) {
        v("qBCMonoReten", &GMonoReten::qBCMonoReten); v("adRemIBSReten", &GMonoReten::adRemIBSReten);
        v("vIBSMonoReten", &GMonoReten::vIBSMonoReten); v("adRemCBSReten", &GMonoReten::adRemCBSReten);
        v("vCBSMonoReten", &GMonoReten::vCBSMonoReten);
    }
};

template <>
struct ModelGroup<GMonoRet> {
    static constexpr void members(auto&& v) {
        v("qBCMonoRet", &GMonoRet::qBCMonoRet); v("adRemIBSRet", &GMonoRet::adRemIBSRet);
        v("vIBSMonoRet", &GMonoRet::vIBSMonoRet); v("adRemCBSRet", &GMonoRet::adRemCBSRet);
        v("vCBSMonoRet", &GMonoRet::vCBSMonoRet);
    }
};

template <>
struct ModelGroup<GMonoDif> {
    static constexpr void members(auto&& v) {
        v("pDifIBS", &GMonoDif::pDifIBS); v("vIBSMonoDif", &GMonoDif::vIBSMonoDif);
        v("pDifCBS", &GMonoDif::pDifCBS); v("vCBSMonoDif", &GMonoDif::vCBSMonoDif);
    }
};

template <>
struct ModelGroup<GIBSCBSMono> {
    static constexpr void members(auto&& v) {
        v("vTotIBSMonoItem", &GIBSCBSMono::vTotIBSMonoItem); v("vTotCBSMonoItem", &GIBSCBSMono::vTotCBSMonoItem);
        v("gMonoPadrao", &GIBSCBSMono::gMonoPadrao); v("gMonoReten", &GIBSCBSMono::gMonoReten);
        v("gMonoRet", &GIBSCBSMono::gMonoRet); v("gMonoDif", &GIBSCBSMono::gMonoDif);
    }
};

template <>
struct ModelGroup<GTransfCred> {
    static constexpr void members(auto&& v) {
        v("vIBS", &GTransfCred::vIBS); v("vCBS", &GTransfCred::vCBS);
    }
};

template <>
struct ModelGroup<GAjusteCompet> {
    static constexpr void members(auto&& v) {
        v("competApur", &GAjusteCompet::competApur); v("vIBS", &GAjusteCompet::vIBS);
        v("vCBS", &GAjusteCompet::vCBS);
    }
};

template <>
struct ModelGroup<GEstornoCred> {
    static constexpr void members(auto&& v) {
        v("vIBSEstCred", &GEstornoCred::vIBSEstCred); v("vCBSEstCred", &GEstornoCred::vCBSEstCred);
    }
};

template <>
struct ModelGroup<GCredPres> {
    static constexpr void members(auto&& v) {
        v("pCredPres", &GCredPres::pCredPres); v("vCredPres", &GCredPres::vCredPres);
        v("vCredPresCondSus", &GCredPres::vCredPresCondSus);
    }
};

template <>
struct ModelGroup<GCredPresOper> {
    static constexpr void members(auto&& v) {
        v("cCredPres", &GCredPresOper::cCredPres); v("vBCCredPres", &GCredPresOper::vBCCredPres);
        v("gIBSCredPres", &GCredPresOper::gIBSCredPres); v("gCBSCredPres", &GCredPresOper::gCBSCredPres);
    }
};

template <>
struct ModelGroup<GCredPresIBSZFM> {
    static constexpr void members(auto&& v) {
        v("competApur", &GCredPresIBSZFM::competApur); v("tpCredPresIBSZFM", &GCredPresIBSZFM::tpCredPresIBSZFM);
        v("vCredPresIBSZFM", &GCredPresIBSZFM::vCredPresIBSZFM);
    }
};

// Ten calls: CST, cClassTrib and indDoacao, then seven groups.
template <>
struct ModelGroup<IBSCBS> {
    static constexpr void members(auto&& v) {
        v("CST", &IBSCBS::CST); v("cClassTrib", &IBSCBS::cClassTrib); v("indDoacao", &IBSCBS::indDoacao);
        v("gIBSCBS", &IBSCBS::gIBSCBS); v("gIBSCBSMono", &IBSCBS::gIBSCBSMono);
        v("gTransfCred", &IBSCBS::gTransfCred); v("gAjusteCompet", &IBSCBS::gAjusteCompet);
        v("gEstornoCred", &IBSCBS::gEstornoCred); v("gCredPresOper", &IBSCBS::gCredPresOper);
        v("gCredPresIBSZFM", &IBSCBS::gCredPresIBSZFM);
    }
};

template <>
struct ModelGroup<DFeReferenciado> {
    static constexpr void members(auto&& v) {
        v("chaveAcesso", &DFeReferenciado::chaveAcesso); v("nItem", &DFeReferenciado::nItem);
    }
};

// Twelve calls, vTotTrib first and then one per tax group.
template <>
struct ModelGroup<Imposto> {
    static constexpr void members(auto&& v) {
        v("vTotTrib", &Imposto::vTotTrib); v("ICMS", &Imposto::ICMS); v("IPI", &Imposto::IPI);
        v("II", &Imposto::II); v("PIS", &Imposto::PIS); v("PISST", &Imposto::PISST);
        v("COFINS", &Imposto::COFINS); v("COFINSST", &Imposto::COFINSST); v("ISSQN", &Imposto::ISSQN);
        v("ICMSUFDest", &Imposto::ICMSUFDest); v("IS", &Imposto::IS); v("IBSCBS", &Imposto::IBSCBS);
    }
};

// Nine calls. obsCont and obsFisco also appear in InfAdic, under the same tags but as members of
// another group.
template <>
struct ModelGroup<Det> {
    static constexpr void members(auto&& v) {
        v("pDevol", &Det::pDevol); v("vIPIDevol", &Det::vIPIDevol); v("vItem", &Det::vItem);
        v("infAdProd", &Det::infAdProd); v("prod", &Det::prod); v("imposto", &Det::imposto);
        v("obsCont", &Det::obsCont); v("obsFisco", &Det::obsFisco);
        v("DFeReferenciado", &Det::DFeReferenciado);
    }
};

// 29 calls.
template <>
struct ModelGroup<ICMSTot> {
    static constexpr void members(auto&& v) {
        v("vBC", &ICMSTot::vBC); v("vICMS", &ICMSTot::vICMS); v("vICMSDeson", &ICMSTot::vICMSDeson);
        v("vFCPUFDest", &ICMSTot::vFCPUFDest); v("vICMSUFDest", &ICMSTot::vICMSUFDest);
        v("vICMSUFRemet", &ICMSTot::vICMSUFRemet); v("vFCP", &ICMSTot::vFCP); v("vBCST", &ICMSTot::vBCST);
        v("vST", &ICMSTot::vST); v("vFCPST", &ICMSTot::vFCPST); v("vFCPSTRet", &ICMSTot::vFCPSTRet);
        v("vProd", &ICMSTot::vProd); v("vFrete", &ICMSTot::vFrete); v("vSeg", &ICMSTot::vSeg);
        v("vDesc", &ICMSTot::vDesc); v("vII", &ICMSTot::vII); v("vIPI", &ICMSTot::vIPI);
        v("vIPIDevol", &ICMSTot::vIPIDevol); v("vPIS", &ICMSTot::vPIS); v("vCOFINS", &ICMSTot::vCOFINS);
        v("vOutro", &ICMSTot::vOutro); v("vNF", &ICMSTot::vNF); v("vTotTrib", &ICMSTot::vTotTrib);
        v("vICMSMono", &ICMSTot::vICMSMono); v("vICMSMonoReten", &ICMSTot::vICMSMonoReten);
        v("vICMSMonoRet", &ICMSTot::vICMSMonoRet); v("qBCMono", &ICMSTot::qBCMono);
        v("qBCMonoReten", &ICMSTot::qBCMonoReten); v("qBCMonoRet", &ICMSTot::qBCMonoRet);
    }
};

template <>
struct ModelGroup<ISSQNtot> {
    static constexpr void members(auto&& v) {
        v("vServ", &ISSQNtot::vServ); v("vBC", &ISSQNtot::vBC); v("vISS", &ISSQNtot::vISS);
        v("vPIS", &ISSQNtot::vPIS); v("vCOFINS", &ISSQNtot::vCOFINS); v("vDeducao", &ISSQNtot::vDeducao);
        v("vOutro", &ISSQNtot::vOutro); v("vDescIncond", &ISSQNtot::vDescIncond);
        v("vDescCond", &ISSQNtot::vDescCond); v("vISSRet", &ISSQNtot::vISSRet);
        v("dCompet", &ISSQNtot::dCompet); v("cRegTrib", &ISSQNtot::cRegTrib);
    }
};

template <>
struct ModelGroup<RetTrib> {
    static constexpr void members(auto&& v) {
        v("vRetPIS", &RetTrib::vRetPIS); v("vRetCOFINS", &RetTrib::vRetCOFINS);
        v("vRetCSLL", &RetTrib::vRetCSLL); v("vBCIRRF", &RetTrib::vBCIRRF); v("vIRRF", &RetTrib::vIRRF);
        v("vBCRetPrev", &RetTrib::vBCRetPrev); v("vRetPrev", &RetTrib::vRetPrev);
    }
};

template <>
struct ModelGroup<ISTot> {
    static constexpr void members(auto&& v) {
        v("vIS", &ISTot::vIS);
    }
};

template <>
struct ModelGroup<GIBSUFTot> {
    static constexpr void members(auto&& v) {
        v("vDif", &GIBSUFTot::vDif); v("vDevTrib", &GIBSUFTot::vDevTrib); v("vIBSUF", &GIBSUFTot::vIBSUF);
    }
};

template <>
struct ModelGroup<GIBSMunTot> {
    static constexpr void members(auto&& v) {
        v("vDif", &GIBSMunTot::vDif); v("vDevTrib", &GIBSMunTot::vDevTrib); v("vIBSMun", &GIBSMunTot::vIBSMun);
    }
};

template <>
struct ModelGroup<GIBSTot> {
    static constexpr void members(auto&& v) {
        v("vIBS", &GIBSTot::vIBS); v("vCredPres", &GIBSTot::vCredPres);
        v("vCredPresCondSus", &GIBSTot::vCredPresCondSus); v("gIBSUF", &GIBSTot::gIBSUF);
        v("gIBSMun", &GIBSTot::gIBSMun);
    }
};

template <>
struct ModelGroup<GCBSTot> {
    static constexpr void members(auto&& v) {
        v("vDif", &GCBSTot::vDif); v("vDevTrib", &GCBSTot::vDevTrib); v("vCBS", &GCBSTot::vCBS);
        v("vCredPres", &GCBSTot::vCredPres); v("vCredPresCondSus", &GCBSTot::vCredPresCondSus);
    }
};

template <>
struct ModelGroup<GMonoTot> {
    static constexpr void members(auto&& v) {
        v("vIBSMono", &GMonoTot::vIBSMono); v("vCBSMono", &GMonoTot::vCBSMono);
        v("vIBSMonoReten", &GMonoTot::vIBSMonoReten); v("vCBSMonoReten", &GMonoTot::vCBSMonoReten);
        v("vIBSMonoRet", &GMonoTot::vIBSMonoRet); v("vCBSMonoRet", &GMonoTot::vCBSMonoRet);
    }
};

template <>
struct ModelGroup<IBSCBSTot> {
    static constexpr void members(auto&& v) {
        v("vBCIBSCBS", &IBSCBSTot::vBCIBSCBS); v("gIBS", &IBSCBSTot::gIBS); v("gCBS", &IBSCBSTot::gCBS);
        v("gMono", &IBSCBSTot::gMono); v("gEstornoCred", &IBSCBSTot::gEstornoCred);
    }
};

// Six calls, vNFTot before the five total groups.
template <>
struct ModelGroup<Total> {
    static constexpr void members(auto&& v) {
        v("vNFTot", &Total::vNFTot); v("ICMSTot", &Total::ICMSTot); v("ISSQNtot", &Total::ISSQNtot);
        v("retTrib", &Total::retTrib); v("ISTot", &Total::ISTot); v("IBSCBSTot", &Total::IBSCBSTot);
    }
};

template <>
struct ModelGroup<Transporta> {
    static constexpr void members(auto&& v) {
        v("CNPJCPF", &Transporta::CNPJCPF); v("xNome", &Transporta::xNome); v("IE", &Transporta::IE);
        v("xEnder", &Transporta::xEnder); v("xMun", &Transporta::xMun); v("UF", &Transporta::UF);
    }
};

template <>
struct ModelGroup<RetTransp> {
    static constexpr void members(auto&& v) {
        v("vServ", &RetTransp::vServ); v("vBCRet", &RetTransp::vBCRet);
        v("pICMSRet", &RetTransp::pICMSRet); v("vICMSRet", &RetTransp::vICMSRet);
        v("CFOP", &RetTransp::CFOP); v("cMunFG", &RetTransp::cMunFG);
    }
};

template <>
struct ModelGroup<Veiculo> {
    static constexpr void members(auto&& v) {
        v("placa", &Veiculo::placa); v("UF", &Veiculo::UF); v("RNTC", &Veiculo::RNTC);
    }
};

template <>
struct ModelGroup<Lacres> {
    static constexpr void members(auto&& v) {
        v("nLacre", &Lacres::nLacre);
    }
};

// Seven calls, with lacres last.
template <>
struct ModelGroup<Vol> {
    static constexpr void members(auto&& v) {
        v("qVol", &Vol::qVol); v("esp", &Vol::esp); v("marca", &Vol::marca); v("nVol", &Vol::nVol);
        v("pesoL", &Vol::pesoL); v("pesoB", &Vol::pesoB); v("lacres", &Vol::lacres);
    }
};

// Eight calls.
template <>
struct ModelGroup<Transp> {
    static constexpr void members(auto&& v) {
        v("modFrete", &Transp::modFrete); v("vagao", &Transp::vagao); v("balsa", &Transp::balsa);
        v("transporta", &Transp::transporta); v("retTransp", &Transp::retTransp);
        v("veicTransp", &Transp::veicTransp); v("reboque", &Transp::reboque); v("vol", &Transp::vol);
    }
};

template <>
struct ModelGroup<Fat> {
    static constexpr void members(auto&& v) {
        v("nFat", &Fat::nFat); v("vOrig", &Fat::vOrig); v("vDesc", &Fat::vDesc); v("vLiq", &Fat::vLiq);
    }
};

template <>
struct ModelGroup<Dup> {
    static constexpr void members(auto&& v) {
        v("nDup", &Dup::nDup); v("dVenc", &Dup::dVenc); v("vDup", &Dup::vDup);
    }
};

template <>
struct ModelGroup<Cobr> {
    static constexpr void members(auto&& v) {
        v("fat", &Cobr::fat); v("dup", &Cobr::dup);
    }
};

// Eight calls. The tag indPag also appears in Ide.
template <>
struct ModelGroup<DetPag> {
    static constexpr void members(auto&& v) {
        v("indPag", &DetPag::indPag); v("tPag", &DetPag::tPag); v("xPag", &DetPag::xPag); v("CNPJ", &DetPag::CNPJ);
        v("cAut", &DetPag::cAut); v("vPag", &DetPag::vPag); v("tpIntegra", &DetPag::tpIntegra);
        v("tBand", &DetPag::tBand);
    }
};

// Only vTroco is called. The list base is counted apart: if Pag is an aggregate, its braces take
// two initialisers (the base and vTroco), matching one described member plus one for
// ModelListType.
template <>
struct ModelGroup<Pag> {
    static constexpr void members(auto&& v) {
        v("vTroco", &Pag::vTroco);
    }
};

template <>
struct ModelGroup<InfIntermed> {
    static constexpr void members(auto&& v) {
        v("CNPJ", &InfIntermed::CNPJ); v("idCadIntTran", &InfIntermed::idCadIntTran);
    }
};

template <>
struct ModelGroup<ProcRef> {
    static constexpr void members(auto&& v) {
        v("nProc", &ProcRef::nProc); v("indProc", &ProcRef::indProc); v("tpAto", &ProcRef::tpAto);
    }
};

// Five calls, procRef last.
template <>
struct ModelGroup<InfAdic> {
    static constexpr void members(auto&& v) {
        v("infAdFisco", &InfAdic::infAdFisco); v("infCpl", &InfAdic::infCpl);
        v("obsCont", &InfAdic::obsCont); v("obsFisco", &InfAdic::obsFisco);
        v("procRef", &InfAdic::procRef);
    }
};

template <>
struct ModelGroup<Exporta> {
    static constexpr void members(auto&& v) {
        v("UFEmbarq", &Exporta::UFEmbarq); v("xLocEmbarq", &Exporta::xLocEmbarq);
        v("UFSaidaPais", &Exporta::UFSaidaPais); v("xLocExporta", &Exporta::xLocExporta);
        v("xLocDespacho", &Exporta::xLocDespacho);
    }
};

template <>
struct ModelGroup<Compra> {
    static constexpr void members(auto&& v) {
        v("xNEmp", &Compra::xNEmp); v("xPed", &Compra::xPed); v("xCont", &Compra::xCont);
    }
};

template <>
struct ModelGroup<ForDia> {
    static constexpr void members(auto&& v) {
        v("dia", &ForDia::dia); v("qtde", &ForDia::qtde);
    }
};

template <>
struct ModelGroup<Deduc> {
    static constexpr void members(auto&& v) {
        v("xDed", &Deduc::xDed); v("vDed", &Deduc::vDed);
    }
};

// Ten calls, the forDia and deduc lists last.
template <>
struct ModelGroup<Cana> {
    static constexpr void members(auto&& v) {
        v("safra", &Cana::safra); v("ref", &Cana::ref); v("qTotMes", &Cana::qTotMes);
        v("qTotAnt", &Cana::qTotAnt); v("qTotGer", &Cana::qTotGer); v("vFor", &Cana::vFor);
        v("vTotDed", &Cana::vTotDed); v("vLiqFor", &Cana::vLiqFor); v("forDia", &Cana::forDia);
        v("deduc", &Cana::deduc);
    }
};

// Four calls.
template <>
struct ModelGroup<Signature> {
    static constexpr void members(auto&& v) {
        v("URI", &Signature::URI); v("DigestValue", &Signature::DigestValue);
        v("SignatureValue", &Signature::SignatureValue); v("X509Certificate", &Signature::X509Certificate);
    }
};

template <>
struct ModelGroup<InfNFeSupl> {
    static constexpr void members(auto&& v) {
        v("qrCode", &InfNFeSupl::qrCode); v("urlChave", &InfNFeSupl::urlChave);
    }
};

template <>
struct ModelGroup<InfRespTec> {
    static constexpr void members(auto&& v) {
        v("CNPJ", &InfRespTec::CNPJ); v("xContato", &InfRespTec::xContato); v("email", &InfRespTec::email);
        v("fone", &InfRespTec::fone); v("hashCSRT", &InfRespTec::hashCSRT);
        v("idCSRT", &InfRespTec::idCSRT);
    }
};

// Ten calls.
template <>
struct ModelGroup<ProcNFe> {
    static constexpr void members(auto&& v) {
        v("tpAmb", &ProcNFe::tpAmb); v("verAplic", &ProcNFe::verAplic); v("chNFe", &ProcNFe::chNFe);
        v("nProt", &ProcNFe::nProt); v("digVal", &ProcNFe::digVal); v("xMotivo", &ProcNFe::xMotivo);
        v("xMsg", &ProcNFe::xMsg); v("dhRecbto", &ProcNFe::dhRecbto); v("cStat", &ProcNFe::cStat);
        v("cMsg", &ProcNFe::cMsg);
    }
};

// 22 calls, one per part of the document. describesEveryMember checks NFe by size rather than by
// braces. Leaving out, say, an 8-byte member leaves describedBytes 8 short of sizeof(NFe), and so
// would any padding or hidden storage in the class.
template <>
struct ModelGroup<NFe> {
    static constexpr void members(auto&& v) {
        v("infNFe", &NFe::infNFe); v("ide", &NFe::ide); v("emit", &NFe::emit); v("avulsa", &NFe::avulsa);
        v("dest", &NFe::dest); v("retirada", &NFe::retirada); v("entrega", &NFe::entrega);
        v("det", &NFe::det); v("total", &NFe::total); v("transp", &NFe::transp); v("cobr", &NFe::cobr);
        v("pag", &NFe::pag); v("infIntermed", &NFe::infIntermed); v("infAdic", &NFe::infAdic);
        v("exporta", &NFe::exporta); v("compra", &NFe::compra); v("cana", &NFe::cana);
        v("Signature", &NFe::Signature); v("procNFe", &NFe::procNFe); v("autXML", &NFe::autXML);
        v("infNFeSupl", &NFe::infNFeSupl); v("infRespTec", &NFe::infRespTec);
    }
};

// Whether G is a group of the model (has a description).
template <typename G>
concept ModelGroupType = requires { ModelGroup<G>::members([](const char*, auto) {}); };

// Whether L is a list of the model: OwnedList<Item>, or a class built on it that adds fields
// of its own (Pag and its vTroco).
template <typename L>
concept ModelListType = requires { typename L::value_type; } &&
                        std::is_base_of_v<OwnedList<typename L::value_type>, L>;

namespace model_check {

// Converts to a reference to anything; only named in unevaluated checks.
struct AnyMember {
    // Declared but never defined: it can be named only where nothing is evaluated, such as the
    // requires expression in bracesTake. Because it converts to a reference of any type, it can
    // stand in for any member's initialiser.
    template <typename T>
    operator T&() const;
};

template <typename T, std::size_t... I>
constexpr bool bracesTake(std::index_sequence<I...>) {
    // The cast to void uses each index only to expand the pack, giving as many AnyMember{}
    // initialisers as the sequence holds. The requires expression is true when T accepts that
    // many.
    return requires { T{(static_cast<void>(I), AnyMember{})...}; };
}

// The number of members (direct bases included) of an aggregate: the largest count of
// initialisers its braces take.
template <typename T, std::size_t N = 0>
consteval std::size_t aggregateMembers() {
    // Tries N+1 initialisers and recurses while they fit. For a three-member aggregate, 1, 2 and 3
    // fit and 4 does not, so it returns 3.
    if constexpr (bracesTake<T>(std::make_index_sequence<N + 1>{})) return aggregateMembers<T, N + 1>();
    else return N;
}

template <typename G>
consteval std::size_t describedMembers() {
    std::size_t n = 0;
    // The lambda ignores name and member and only counts the calls, so the result is the number of
    // v calls in members().
    ModelGroup<G>::members([&](const char*, auto) { ++n; });
    return n;
}

template <typename G>
consteval std::size_t describedBytes() {
    std::size_t n = 0;
    // sizeof is applied to the member reached through the pointer on a declval object, which is
    // never evaluated, so it yields the member's type size without any G being built.
    ModelGroup<G>::members([&](const char*, auto member) { n += sizeof(std::declval<const G&>().*member); });
    return n;
}

// No member is described twice.
template <typename G>
consteval bool describedOnce() {
    bool once = true;
    std::size_t i = 0;
    // The outer walk takes each member a at position i, and an inner walk over the same list
    // compares it with every b at position j.
    ModelGroup<G>::members([&](const char*, auto a) {
        using A = decltype(a);
        std::size_t j = 0;
        // i is captured by value, freezing the outer position for this inner walk, while j counts
        // inside it.
        ModelGroup<G>::members([&once, &j, i, a](const char*, auto b) {
            // Pointers are compared only when their types match, since pointers to members of
            // different types cannot be compared. A match at two different positions means one
            // member is described twice.
            if constexpr (std::is_same_v<A, decltype(b)>)
                if (i != j && a == b) once = false;
            ++j;
        });
        ++i;
    });
    return once;
}

// Every member of G is in its description, exactly once. An aggregate is counted by its
// braces (a list base such as Pag's counts as one); a class with constructors
// (NFe) has no padding between its groups, so the sizes of its described members must make
// up its whole size.
template <typename G>
consteval bool describesEveryMember() {
    // The repeat test must come first: if five members were described and one of them twice, the
    // count would be six and would match a six-member group with one member left out.
    if (!describedOnce<G>()) return false;
    // An aggregate is checked by count, any other class by total size, because only aggregates can
    // be probed with braces.
    if constexpr (std::is_aggregate_v<G>)
        return aggregateMembers<G>() == describedMembers<G>() + (ModelListType<G> ? 1 : 0);
    else
        return sizeof(G) == describedBytes<G>();
}

} // namespace model_check

// Calls v(name, &G::member) for each member of group G in model order.
template <typename G, typename V>
constexpr void forEachMember(V&& v) {
    // The assertion is evaluated once for each group G that forEachMember is instantiated with, so
    // a group never walked is never checked.
    static_assert(model_check::describesEveryMember<G>(),
                  "a member of this model group is missing from its description (nfe/model_description.h)");
    // v is passed as an lvalue, so the one visitor object receives every call in turn and can keep
    // state across the members.
    ModelGroup<G>::members(v);
}

} // namespace quiral::nfe
