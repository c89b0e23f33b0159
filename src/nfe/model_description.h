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

template <>
struct ModelGroup<TinfNFe> {
    static constexpr void members(auto&& v) {
        v("Id", &TinfNFe::Id); v("versao", &TinfNFe::versao);
    }
};

template <>
struct ModelGroup<TRefNF> {
    static constexpr void members(auto&& v) {
        v("cUF", &TRefNF::cUF); v("mod", &TRefNF::mod); v("serie", &TRefNF::serie); v("nNF", &TRefNF::nNF);
        v("AAMM", &TRefNF::AAMM); v("CNPJ", &TRefNF::CNPJ);
    }
};

template <>
struct ModelGroup<TRefNFP> {
    static constexpr void members(auto&& v) {
        v("cUF", &TRefNFP::cUF); v("serie", &TRefNFP::serie); v("nNF", &TRefNFP::nNF);
        v("AAMM", &TRefNFP::AAMM); v("CNPJCPF", &TRefNFP::CNPJCPF); v("IE", &TRefNFP::IE);
        v("mod", &TRefNFP::mod);
    }
};

template <>
struct ModelGroup<TRefECF> {
    static constexpr void members(auto&& v) {
        v("mod", &TRefECF::mod); v("nECF", &TRefECF::nECF); v("nCOO", &TRefECF::nCOO);
    }
};

template <>
struct ModelGroup<TNFref> {
    static constexpr void members(auto&& v) {
        v("refNFe", &TNFref::refNFe); v("refNFeSig", &TNFref::refNFeSig); v("refCTe", &TNFref::refCTe);
        v("refNF", &TNFref::refNF); v("refNFP", &TNFref::refNFP); v("refECF", &TNFref::refECF);
    }
};

template <>
struct ModelGroup<TIde> {
    static constexpr void members(auto&& v) {
        v("cUF", &TIde::cUF); v("cNF", &TIde::cNF); v("mod", &TIde::mod); v("serie", &TIde::serie);
        v("nNF", &TIde::nNF); v("cMunFG", &TIde::cMunFG); v("cDV", &TIde::cDV); v("natOp", &TIde::natOp);
        v("verProc", &TIde::verProc); v("xJust", &TIde::xJust); v("dEmi", &TIde::dEmi);
        v("dSaiEnt", &TIde::dSaiEnt); v("hSaiEnt", &TIde::hSaiEnt); v("dhCont", &TIde::dhCont);
        v("indPag", &TIde::indPag); v("tpNF", &TIde::tpNF); v("idDest", &TIde::idDest);
        v("tpImp", &TIde::tpImp); v("tpEmis", &TIde::tpEmis); v("tpAmb", &TIde::tpAmb);
        v("finNFe", &TIde::finNFe); v("indFinal", &TIde::indFinal); v("indPres", &TIde::indPres);
        v("indIntermed", &TIde::indIntermed); v("procEmi", &TIde::procEmi); v("cMunFGIBS", &TIde::cMunFGIBS);
        v("dPrevEntrega", &TIde::dPrevEntrega); v("tpNFDebito", &TIde::tpNFDebito);
        v("tpNFCredito", &TIde::tpNFCredito); v("NFref", &TIde::NFref); v("gCompraGov", &TIde::gCompraGov);
        v("gPagAntecipado", &TIde::gPagAntecipado);
    }
};

template <>
struct ModelGroup<TgCompraGov> {
    static constexpr void members(auto&& v) {
        v("tpEnteGov", &TgCompraGov::tpEnteGov); v("pRedutor", &TgCompraGov::pRedutor);
        v("tpOperGov", &TgCompraGov::tpOperGov);
    }
};

template <>
struct ModelGroup<TgPagAntecipado> {
    static constexpr void members(auto&& v) {
        v("refNFe", &TgPagAntecipado::refNFe);
    }
};

template <>
struct ModelGroup<TEndereco> {
    static constexpr void members(auto&& v) {
        v("xLgr", &TEndereco::xLgr); v("nro", &TEndereco::nro); v("xCpl", &TEndereco::xCpl);
        v("xBairro", &TEndereco::xBairro); v("xMun", &TEndereco::xMun); v("UF", &TEndereco::UF);
        v("xPais", &TEndereco::xPais); v("fone", &TEndereco::fone); v("cMun", &TEndereco::cMun);
        v("CEP", &TEndereco::CEP); v("cPais", &TEndereco::cPais);
    }
};

template <>
struct ModelGroup<TEmit> {
    static constexpr void members(auto&& v) {
        v("CNPJCPF", &TEmit::CNPJCPF); v("xNome", &TEmit::xNome); v("xFant", &TEmit::xFant);
        v("IE", &TEmit::IE); v("IEST", &TEmit::IEST); v("IM", &TEmit::IM); v("CNAE", &TEmit::CNAE);
        v("CRT", &TEmit::CRT); v("enderEmit", &TEmit::enderEmit);
    }
};

template <>
struct ModelGroup<TAvulsa> {
    static constexpr void members(auto&& v) {
        v("CNPJ", &TAvulsa::CNPJ); v("xOrgao", &TAvulsa::xOrgao); v("matr", &TAvulsa::matr);
        v("xAgente", &TAvulsa::xAgente); v("fone", &TAvulsa::fone); v("UF", &TAvulsa::UF);
        v("nDAR", &TAvulsa::nDAR); v("repEmi", &TAvulsa::repEmi); v("dEmi", &TAvulsa::dEmi);
        v("dPag", &TAvulsa::dPag); v("vDAR", &TAvulsa::vDAR);
    }
};

template <>
struct ModelGroup<TDest> {
    static constexpr void members(auto&& v) {
        v("CNPJCPF", &TDest::CNPJCPF); v("idEstrangeiro", &TDest::idEstrangeiro); v("xNome", &TDest::xNome);
        v("IE", &TDest::IE); v("ISUF", &TDest::ISUF); v("IM", &TDest::IM); v("email", &TDest::email);
        v("indIEDest", &TDest::indIEDest); v("enderDest", &TDest::enderDest);
    }
};

template <>
struct ModelGroup<TLocal> {
    static constexpr void members(auto&& v) {
        v("CNPJCPF", &TLocal::CNPJCPF); v("xNome", &TLocal::xNome); v("xLgr", &TLocal::xLgr);
        v("nro", &TLocal::nro); v("xCpl", &TLocal::xCpl); v("xBairro", &TLocal::xBairro);
        v("xMun", &TLocal::xMun); v("UF", &TLocal::UF); v("xPais", &TLocal::xPais); v("fone", &TLocal::fone);
        v("email", &TLocal::email); v("IE", &TLocal::IE); v("cMun", &TLocal::cMun); v("CEP", &TLocal::CEP);
        v("cPais", &TLocal::cPais);
    }
};

template <>
struct ModelGroup<TautXML> {
    static constexpr void members(auto&& v) {
        v("CNPJCPF", &TautXML::CNPJCPF);
    }
};

template <>
struct ModelGroup<TObs> {
    static constexpr void members(auto&& v) {
        v("xCampo", &TObs::xCampo); v("xTexto", &TObs::xTexto);
    }
};

template <>
struct ModelGroup<TNVE> {
    static constexpr void members(auto&& v) {
        v("NVE", &TNVE::NVE);
    }
};

template <>
struct ModelGroup<TAdi> {
    static constexpr void members(auto&& v) {
        v("nAdicao", &TAdi::nAdicao); v("nSeqAdic", &TAdi::nSeqAdic); v("cFabricante", &TAdi::cFabricante);
        v("nDraw", &TAdi::nDraw); v("vDescDI", &TAdi::vDescDI);
    }
};

template <>
struct ModelGroup<TDI> {
    static constexpr void members(auto&& v) {
        v("nDI", &TDI::nDI); v("xLocDesemb", &TDI::xLocDesemb); v("UFDesemb", &TDI::UFDesemb);
        v("CNPJ", &TDI::CNPJ); v("UFTerceiro", &TDI::UFTerceiro); v("cExportador", &TDI::cExportador);
        v("dDI", &TDI::dDI); v("dDesemb", &TDI::dDesemb); v("vAFRMM", &TDI::vAFRMM);
        v("tpViaTransp", &TDI::tpViaTransp); v("tpIntermedio", &TDI::tpIntermedio); v("adi", &TDI::adi);
    }
};

template <>
struct ModelGroup<TDetExport> {
    static constexpr void members(auto&& v) {
        v("nDraw", &TDetExport::nDraw); v("nRE", &TDetExport::nRE); v("chNFe", &TDetExport::chNFe);
        v("qExport", &TDetExport::qExport);
    }
};

template <>
struct ModelGroup<TRastro> {
    static constexpr void members(auto&& v) {
        v("nLote", &TRastro::nLote); v("cAgreg", &TRastro::cAgreg); v("qLote", &TRastro::qLote);
        v("dFab", &TRastro::dFab); v("dVal", &TRastro::dVal);
    }
};

template <>
struct ModelGroup<TVeicProd> {
    static constexpr void members(auto&& v) {
        v("tpOp", &TVeicProd::tpOp); v("condVeic", &TVeicProd::condVeic); v("chassi", &TVeicProd::chassi);
        v("cCor", &TVeicProd::cCor); v("xCor", &TVeicProd::xCor); v("pot", &TVeicProd::pot);
        v("cilin", &TVeicProd::cilin); v("pesoL", &TVeicProd::pesoL); v("pesoB", &TVeicProd::pesoB);
        v("nSerie", &TVeicProd::nSerie); v("tpComb", &TVeicProd::tpComb); v("nMotor", &TVeicProd::nMotor);
        v("CMT", &TVeicProd::CMT); v("dist", &TVeicProd::dist); v("tpPint", &TVeicProd::tpPint);
        v("VIN", &TVeicProd::VIN); v("cMod", &TVeicProd::cMod); v("cCorDENATRAN", &TVeicProd::cCorDENATRAN);
        v("anoMod", &TVeicProd::anoMod); v("anoFab", &TVeicProd::anoFab); v("tpVeic", &TVeicProd::tpVeic);
        v("espVeic", &TVeicProd::espVeic); v("lota", &TVeicProd::lota); v("tpRest", &TVeicProd::tpRest);
    }
};

template <>
struct ModelGroup<TMed> {
    static constexpr void members(auto&& v) {
        v("cProdANVISA", &TMed::cProdANVISA); v("xMotivoIsencao", &TMed::xMotivoIsencao);
        v("nLote", &TMed::nLote); v("qLote", &TMed::qLote); v("vPMC", &TMed::vPMC); v("dFab", &TMed::dFab);
        v("dVal", &TMed::dVal);
    }
};

template <>
struct ModelGroup<TArma> {
    static constexpr void members(auto&& v) {
        v("tpArma", &TArma::tpArma); v("nSerie", &TArma::nSerie); v("nCano", &TArma::nCano);
        v("descr", &TArma::descr);
    }
};

template <>
struct ModelGroup<TCIDE> {
    static constexpr void members(auto&& v) {
        v("qBCProd", &TCIDE::qBCProd); v("vAliqProd", &TCIDE::vAliqProd); v("vCIDE", &TCIDE::vCIDE);
    }
};

template <>
struct ModelGroup<TEncerrante> {
    static constexpr void members(auto&& v) {
        v("nBico", &TEncerrante::nBico); v("nBomba", &TEncerrante::nBomba);
        v("nTanque", &TEncerrante::nTanque); v("vEncIni", &TEncerrante::vEncIni);
        v("vEncFin", &TEncerrante::vEncFin);
    }
};

template <>
struct ModelGroup<TOrigComb> {
    static constexpr void members(auto&& v) {
        v("indImport", &TOrigComb::indImport); v("cUFOrig", &TOrigComb::cUFOrig);
        v("pOrig", &TOrigComb::pOrig);
    }
};

template <>
struct ModelGroup<TICMSComb> {
    static constexpr void members(auto&& v) {
        v("vBCICMS", &TICMSComb::vBCICMS); v("vICMS", &TICMSComb::vICMS);
        v("vBCICMSST", &TICMSComb::vBCICMSST); v("vICMSST", &TICMSComb::vICMSST);
    }
};

template <>
struct ModelGroup<TICMSInter> {
    static constexpr void members(auto&& v) {
        v("vBCICMSSTDest", &TICMSInter::vBCICMSSTDest); v("vICMSSTDest", &TICMSInter::vICMSSTDest);
    }
};

template <>
struct ModelGroup<TICMSCons> {
    static constexpr void members(auto&& v) {
        v("vBCICMSSTCons", &TICMSCons::vBCICMSSTCons); v("vICMSSTCons", &TICMSCons::vICMSSTCons);
        v("UFCons", &TICMSCons::UFCons);
    }
};

template <>
struct ModelGroup<TComb> {
    static constexpr void members(auto&& v) {
        v("cProdANP", &TComb::cProdANP); v("pMixGN", &TComb::pMixGN); v("pGLP", &TComb::pGLP);
        v("pGNn", &TComb::pGNn); v("pGNi", &TComb::pGNi); v("vPart", &TComb::vPart);
        v("qTemp", &TComb::qTemp); v("pBio", &TComb::pBio); v("descANP", &TComb::descANP);
        v("CODIF", &TComb::CODIF); v("UFCons", &TComb::UFCons); v("CIDE", &TComb::CIDE);
        v("encerrante", &TComb::encerrante); v("ICMSComb", &TComb::ICMSComb);
        v("ICMSInter", &TComb::ICMSInter); v("ICMSCons", &TComb::ICMSCons); v("origComb", &TComb::origComb);
    }
};

template <>
struct ModelGroup<TProd> {
    static constexpr void members(auto&& v) {
        v("nItem", &TProd::nItem); v("cProd", &TProd::cProd); v("cEAN", &TProd::cEAN);
        v("xProd", &TProd::xProd); v("NCM", &TProd::NCM); v("EXTIPI", &TProd::EXTIPI);
        v("CFOP", &TProd::CFOP); v("uCom", &TProd::uCom); v("cEANTrib", &TProd::cEANTrib);
        v("uTrib", &TProd::uTrib); v("xPed", &TProd::xPed); v("nItemPed", &TProd::nItemPed);
        v("nRECOPI", &TProd::nRECOPI); v("nFCI", &TProd::nFCI); v("CEST", &TProd::CEST);
        v("CNPJFab", &TProd::CNPJFab); v("cBenef", &TProd::cBenef); v("cBarra", &TProd::cBarra);
        v("cBarraTrib", &TProd::cBarraTrib); v("indBemMovelUsado", &TProd::indBemMovelUsado);
        v("tpCredPresIBSZFM", &TProd::tpCredPresIBSZFM); v("qCom", &TProd::qCom); v("vProd", &TProd::vProd);
        v("qTrib", &TProd::qTrib); v("vFrete", &TProd::vFrete); v("vSeg", &TProd::vSeg);
        v("vDesc", &TProd::vDesc); v("vOutro", &TProd::vOutro); v("vUnCom", &TProd::vUnCom);
        v("vUnTrib", &TProd::vUnTrib); v("indTot", &TProd::indTot); v("indEscala", &TProd::indEscala);
        v("NVE", &TProd::NVE); v("DI", &TProd::DI); v("detExport", &TProd::detExport);
        v("rastro", &TProd::rastro); v("med", &TProd::med); v("arma", &TProd::arma);
        v("veicProd", &TProd::veicProd); v("comb", &TProd::comb);
    }
};

template <>
struct ModelGroup<TICMS> {
    static constexpr void members(auto&& v) {
        v("orig", &TICMS::orig); v("CST", &TICMS::CST); v("CSOSN", &TICMS::CSOSN); v("modBC", &TICMS::modBC);
        v("modBCST", &TICMS::modBCST); v("motDesICMS", &TICMS::motDesICMS);
        v("motDesICMSST", &TICMS::motDesICMSST); v("motRedAdRem", &TICMS::motRedAdRem);
        v("UFST", &TICMS::UFST); v("pRedBC", &TICMS::pRedBC); v("vBC", &TICMS::vBC);
        v("pICMS", &TICMS::pICMS); v("vICMS", &TICMS::vICMS); v("pMVAST", &TICMS::pMVAST);
        v("pRedBCST", &TICMS::pRedBCST); v("vBCST", &TICMS::vBCST); v("pICMSST", &TICMS::pICMSST);
        v("vICMSST", &TICMS::vICMSST); v("pBCOp", &TICMS::pBCOp); v("vBCSTRet", &TICMS::vBCSTRet);
        v("vICMSSTRet", &TICMS::vICMSSTRet); v("pCredSN", &TICMS::pCredSN);
        v("vCredICMSSN", &TICMS::vCredICMSSN); v("vBCSTDest", &TICMS::vBCSTDest);
        v("vICMSSTDest", &TICMS::vICMSSTDest); v("vICMSDeson", &TICMS::vICMSDeson);
        v("vICMSOp", &TICMS::vICMSOp); v("pDif", &TICMS::pDif); v("vICMSDif", &TICMS::vICMSDif);
        v("vBCFCP", &TICMS::vBCFCP); v("pFCP", &TICMS::pFCP); v("vFCP", &TICMS::vFCP);
        v("vBCFCPST", &TICMS::vBCFCPST); v("pFCPST", &TICMS::pFCPST); v("vFCPST", &TICMS::vFCPST);
        v("vBCFCPSTRet", &TICMS::vBCFCPSTRet); v("pFCPSTRet", &TICMS::pFCPSTRet);
        v("vFCPSTRet", &TICMS::vFCPSTRet); v("pST", &TICMS::pST); v("pRedBCEfet", &TICMS::pRedBCEfet);
        v("vBCEfet", &TICMS::vBCEfet); v("pICMSEfet", &TICMS::pICMSEfet); v("vICMSEfet", &TICMS::vICMSEfet);
        v("vICMSSubstituto", &TICMS::vICMSSubstituto); v("vICMSSTDeson", &TICMS::vICMSSTDeson);
        v("vFCPDif", &TICMS::vFCPDif); v("vFCPEfet", &TICMS::vFCPEfet); v("pFCPDif", &TICMS::pFCPDif);
        v("adRemICMS", &TICMS::adRemICMS); v("vICMSMono", &TICMS::vICMSMono);
        v("adRemICMSReten", &TICMS::adRemICMSReten); v("vICMSMonoReten", &TICMS::vICMSMonoReten);
        v("vICMSMonoDif", &TICMS::vICMSMonoDif); v("adRemICMSRet", &TICMS::adRemICMSRet);
        v("vICMSMonoRet", &TICMS::vICMSMonoRet); v("qBCMono", &TICMS::qBCMono);
        v("qBCMonoReten", &TICMS::qBCMonoReten); v("pRedAdRem", &TICMS::pRedAdRem);
        v("vICMSMonoOp", &TICMS::vICMSMonoOp); v("qBCMonoRet", &TICMS::qBCMonoRet);
    }
};

template <>
struct ModelGroup<TIPI> {
    static constexpr void members(auto&& v) {
        v("clEnq", &TIPI::clEnq); v("CNPJProd", &TIPI::CNPJProd); v("cSelo", &TIPI::cSelo);
        v("cEnq", &TIPI::cEnq); v("qSelo", &TIPI::qSelo); v("CST", &TIPI::CST); v("vBC", &TIPI::vBC);
        v("qUnid", &TIPI::qUnid); v("vUnid", &TIPI::vUnid); v("pIPI", &TIPI::pIPI); v("vIPI", &TIPI::vIPI);
    }
};

template <>
struct ModelGroup<TII> {
    static constexpr void members(auto&& v) {
        v("vBC", &TII::vBC); v("vDespAdu", &TII::vDespAdu); v("vII", &TII::vII); v("vIOF", &TII::vIOF);
    }
};

template <>
struct ModelGroup<TPIS> {
    static constexpr void members(auto&& v) {
        v("CST", &TPIS::CST); v("vBC", &TPIS::vBC); v("pPIS", &TPIS::pPIS); v("vPIS", &TPIS::vPIS);
        v("qBCProd", &TPIS::qBCProd); v("vAliqProd", &TPIS::vAliqProd);
    }
};

template <>
struct ModelGroup<TPISST> {
    static constexpr void members(auto&& v) {
        v("vBC", &TPISST::vBC); v("pPIS", &TPISST::pPIS); v("qBCProd", &TPISST::qBCProd);
        v("vAliqProd", &TPISST::vAliqProd); v("vPIS", &TPISST::vPIS);
        v("indSomaPISST", &TPISST::indSomaPISST);
    }
};

template <>
struct ModelGroup<TCOFINS> {
    static constexpr void members(auto&& v) {
        v("CST", &TCOFINS::CST); v("vBC", &TCOFINS::vBC); v("pCOFINS", &TCOFINS::pCOFINS);
        v("vCOFINS", &TCOFINS::vCOFINS); v("vBCProd", &TCOFINS::vBCProd); v("vAliqProd", &TCOFINS::vAliqProd);
        v("qBCProd", &TCOFINS::qBCProd);
    }
};

template <>
struct ModelGroup<TCOFINSST> {
    static constexpr void members(auto&& v) {
        v("vBC", &TCOFINSST::vBC); v("pCOFINS", &TCOFINSST::pCOFINS); v("qBCProd", &TCOFINSST::qBCProd);
        v("vAliqProd", &TCOFINSST::vAliqProd); v("vCOFINS", &TCOFINSST::vCOFINS);
        v("indSomaCOFINSST", &TCOFINSST::indSomaCOFINSST);
    }
};

template <>
struct ModelGroup<TISSQN> {
    static constexpr void members(auto&& v) {
        v("vBC", &TISSQN::vBC); v("vAliq", &TISSQN::vAliq); v("vISSQN", &TISSQN::vISSQN);
        v("vDeducao", &TISSQN::vDeducao); v("vOutro", &TISSQN::vOutro);
        v("vDescIncond", &TISSQN::vDescIncond); v("vDescCond", &TISSQN::vDescCond);
        v("vISSRet", &TISSQN::vISSRet); v("cMunFG", &TISSQN::cMunFG); v("cMun", &TISSQN::cMun);
        v("cPais", &TISSQN::cPais); v("cListServ", &TISSQN::cListServ); v("cServico", &TISSQN::cServico);
        v("nProcesso", &TISSQN::nProcesso); v("cSitTrib", &TISSQN::cSitTrib);
        v("indISSRet", &TISSQN::indISSRet); v("indISS", &TISSQN::indISS);
        v("indIncentivo", &TISSQN::indIncentivo);
    }
};

template <>
struct ModelGroup<TICMSUFDest> {
    static constexpr void members(auto&& v) {
        v("vBCUFDest", &TICMSUFDest::vBCUFDest); v("vBCFCPUFDest", &TICMSUFDest::vBCFCPUFDest);
        v("pFCPUFDest", &TICMSUFDest::pFCPUFDest); v("pICMSUFDest", &TICMSUFDest::pICMSUFDest);
        v("pICMSInter", &TICMSUFDest::pICMSInter); v("pICMSInterPart", &TICMSUFDest::pICMSInterPart);
        v("vFCPUFDest", &TICMSUFDest::vFCPUFDest); v("vICMSUFDest", &TICMSUFDest::vICMSUFDest);
        v("vICMSUFRemet", &TICMSUFDest::vICMSUFRemet);
    }
};

template <>
struct ModelGroup<TIS> {
    static constexpr void members(auto&& v) {
        v("CSTIS", &TIS::CSTIS); v("cClassTribIS", &TIS::cClassTribIS); v("vBCIS", &TIS::vBCIS);
        v("pIS", &TIS::pIS); v("pISEspec", &TIS::pISEspec); v("uTrib", &TIS::uTrib); v("qTrib", &TIS::qTrib);
        v("vIS", &TIS::vIS);
    }
};

template <>
struct ModelGroup<TgDif> {
    static constexpr void members(auto&& v) {
        v("pDif", &TgDif::pDif); v("vDif", &TgDif::vDif);
    }
};

template <>
struct ModelGroup<TgDevTrib> {
    static constexpr void members(auto&& v) {
        v("vDevTrib", &TgDevTrib::vDevTrib);
    }
};

template <>
struct ModelGroup<TgRed> {
    static constexpr void members(auto&& v) {
        v("pRedAliq", &TgRed::pRedAliq); v("pAliqEfet", &TgRed::pAliqEfet);
    }
};

template <>
struct ModelGroup<TgIBSUF> {
    static constexpr void members(auto&& v) {
        v("pIBSUF", &TgIBSUF::pIBSUF); v("vIBSUF", &TgIBSUF::vIBSUF); v("gDif", &TgIBSUF::gDif);
        v("gDevTrib", &TgIBSUF::gDevTrib); v("gRed", &TgIBSUF::gRed);
    }
};

template <>
struct ModelGroup<TgIBSMun> {
    static constexpr void members(auto&& v) {
        v("pIBSMun", &TgIBSMun::pIBSMun); v("vIBSMun", &TgIBSMun::vIBSMun); v("gDif", &TgIBSMun::gDif);
        v("gDevTrib", &TgIBSMun::gDevTrib); v("gRed", &TgIBSMun::gRed);
    }
};

template <>
struct ModelGroup<TgCBS> {
    static constexpr void members(auto&& v) {
        v("pCBS", &TgCBS::pCBS); v("vCBS", &TgCBS::vCBS); v("gDif", &TgCBS::gDif);
        v("gDevTrib", &TgCBS::gDevTrib); v("gRed", &TgCBS::gRed);
    }
};

template <>
struct ModelGroup<TgTribRegular> {
    static constexpr void members(auto&& v) {
        v("CSTReg", &TgTribRegular::CSTReg); v("cClassTribReg", &TgTribRegular::cClassTribReg);
        v("pAliqEfetRegIBSUF", &TgTribRegular::pAliqEfetRegIBSUF);
        v("vTribRegIBSUF", &TgTribRegular::vTribRegIBSUF);
        v("pAliqEfetRegIBSMun", &TgTribRegular::pAliqEfetRegIBSMun);
        v("vTribRegIBSMun", &TgTribRegular::vTribRegIBSMun);
        v("pAliqEfetRegCBS", &TgTribRegular::pAliqEfetRegCBS); v("vTribRegCBS", &TgTribRegular::vTribRegCBS);
    }
};

template <>
struct ModelGroup<TgTribCompraGov> {
    static constexpr void members(auto&& v) {
        v("pAliqIBSUF", &TgTribCompraGov::pAliqIBSUF); v("vTribIBSUF", &TgTribCompraGov::vTribIBSUF);
        v("pAliqIBSMun", &TgTribCompraGov::pAliqIBSMun); v("vTribIBSMun", &TgTribCompraGov::vTribIBSMun);
        v("pAliqCBS", &TgTribCompraGov::pAliqCBS); v("vTribCBS", &TgTribCompraGov::vTribCBS);
    }
};

template <>
struct ModelGroup<TgIBSCBS> {
    static constexpr void members(auto&& v) {
        v("vBC", &TgIBSCBS::vBC); v("vIBS", &TgIBSCBS::vIBS); v("gIBSUF", &TgIBSCBS::gIBSUF);
        v("gIBSMun", &TgIBSCBS::gIBSMun); v("gCBS", &TgIBSCBS::gCBS); v("gTribRegular", &TgIBSCBS::gTribRegular);
        v("gTribCompraGov", &TgIBSCBS::gTribCompraGov);
    }
};

template <>
struct ModelGroup<TgMonoPadrao> {
    static constexpr void members(auto&& v) {
        v("qBCMono", &TgMonoPadrao::qBCMono); v("adRemIBS", &TgMonoPadrao::adRemIBS);
        v("adRemCBS", &TgMonoPadrao::adRemCBS); v("vIBSMono", &TgMonoPadrao::vIBSMono);
        v("vCBSMono", &TgMonoPadrao::vCBSMono);
    }
};

template <>
struct ModelGroup<TgMonoReten> {
    static constexpr void members(auto&& v) {
        v("qBCMonoReten", &TgMonoReten::qBCMonoReten); v("adRemIBSReten", &TgMonoReten::adRemIBSReten);
        v("vIBSMonoReten", &TgMonoReten::vIBSMonoReten); v("adRemCBSReten", &TgMonoReten::adRemCBSReten);
        v("vCBSMonoReten", &TgMonoReten::vCBSMonoReten);
    }
};

template <>
struct ModelGroup<TgMonoRet> {
    static constexpr void members(auto&& v) {
        v("qBCMonoRet", &TgMonoRet::qBCMonoRet); v("adRemIBSRet", &TgMonoRet::adRemIBSRet);
        v("vIBSMonoRet", &TgMonoRet::vIBSMonoRet); v("adRemCBSRet", &TgMonoRet::adRemCBSRet);
        v("vCBSMonoRet", &TgMonoRet::vCBSMonoRet);
    }
};

template <>
struct ModelGroup<TgMonoDif> {
    static constexpr void members(auto&& v) {
        v("pDifIBS", &TgMonoDif::pDifIBS); v("vIBSMonoDif", &TgMonoDif::vIBSMonoDif);
        v("pDifCBS", &TgMonoDif::pDifCBS); v("vCBSMonoDif", &TgMonoDif::vCBSMonoDif);
    }
};

template <>
struct ModelGroup<TgIBSCBSMono> {
    static constexpr void members(auto&& v) {
        v("vTotIBSMonoItem", &TgIBSCBSMono::vTotIBSMonoItem); v("vTotCBSMonoItem", &TgIBSCBSMono::vTotCBSMonoItem);
        v("gMonoPadrao", &TgIBSCBSMono::gMonoPadrao); v("gMonoReten", &TgIBSCBSMono::gMonoReten);
        v("gMonoRet", &TgIBSCBSMono::gMonoRet); v("gMonoDif", &TgIBSCBSMono::gMonoDif);
    }
};

template <>
struct ModelGroup<TgTransfCred> {
    static constexpr void members(auto&& v) {
        v("vIBS", &TgTransfCred::vIBS); v("vCBS", &TgTransfCred::vCBS);
    }
};

template <>
struct ModelGroup<TgAjusteCompet> {
    static constexpr void members(auto&& v) {
        v("competApur", &TgAjusteCompet::competApur); v("vIBS", &TgAjusteCompet::vIBS);
        v("vCBS", &TgAjusteCompet::vCBS);
    }
};

template <>
struct ModelGroup<TgEstornoCred> {
    static constexpr void members(auto&& v) {
        v("vIBSEstCred", &TgEstornoCred::vIBSEstCred); v("vCBSEstCred", &TgEstornoCred::vCBSEstCred);
    }
};

template <>
struct ModelGroup<TgCredPres> {
    static constexpr void members(auto&& v) {
        v("pCredPres", &TgCredPres::pCredPres); v("vCredPres", &TgCredPres::vCredPres);
        v("vCredPresCondSus", &TgCredPres::vCredPresCondSus);
    }
};

template <>
struct ModelGroup<TgCredPresOper> {
    static constexpr void members(auto&& v) {
        v("cCredPres", &TgCredPresOper::cCredPres); v("vBCCredPres", &TgCredPresOper::vBCCredPres);
        v("gIBSCredPres", &TgCredPresOper::gIBSCredPres); v("gCBSCredPres", &TgCredPresOper::gCBSCredPres);
    }
};

template <>
struct ModelGroup<TgCredPresIBSZFM> {
    static constexpr void members(auto&& v) {
        v("competApur", &TgCredPresIBSZFM::competApur); v("tpCredPresIBSZFM", &TgCredPresIBSZFM::tpCredPresIBSZFM);
        v("vCredPresIBSZFM", &TgCredPresIBSZFM::vCredPresIBSZFM);
    }
};

template <>
struct ModelGroup<TIBSCBS> {
    static constexpr void members(auto&& v) {
        v("CST", &TIBSCBS::CST); v("cClassTrib", &TIBSCBS::cClassTrib); v("indDoacao", &TIBSCBS::indDoacao);
        v("gIBSCBS", &TIBSCBS::gIBSCBS); v("gIBSCBSMono", &TIBSCBS::gIBSCBSMono);
        v("gTransfCred", &TIBSCBS::gTransfCred); v("gAjusteCompet", &TIBSCBS::gAjusteCompet);
        v("gEstornoCred", &TIBSCBS::gEstornoCred); v("gCredPresOper", &TIBSCBS::gCredPresOper);
        v("gCredPresIBSZFM", &TIBSCBS::gCredPresIBSZFM);
    }
};

template <>
struct ModelGroup<TDFeReferenciado> {
    static constexpr void members(auto&& v) {
        v("chaveAcesso", &TDFeReferenciado::chaveAcesso); v("nItem", &TDFeReferenciado::nItem);
    }
};

template <>
struct ModelGroup<TImposto> {
    static constexpr void members(auto&& v) {
        v("vTotTrib", &TImposto::vTotTrib); v("ICMS", &TImposto::ICMS); v("IPI", &TImposto::IPI);
        v("II", &TImposto::II); v("PIS", &TImposto::PIS); v("PISST", &TImposto::PISST);
        v("COFINS", &TImposto::COFINS); v("COFINSST", &TImposto::COFINSST); v("ISSQN", &TImposto::ISSQN);
        v("ICMSUFDest", &TImposto::ICMSUFDest); v("IS", &TImposto::IS); v("IBSCBS", &TImposto::IBSCBS);
    }
};

template <>
struct ModelGroup<TDet> {
    static constexpr void members(auto&& v) {
        v("pDevol", &TDet::pDevol); v("vIPIDevol", &TDet::vIPIDevol); v("vItem", &TDet::vItem);
        v("infAdProd", &TDet::infAdProd); v("prod", &TDet::prod); v("imposto", &TDet::imposto);
        v("obsCont", &TDet::obsCont); v("obsFisco", &TDet::obsFisco);
        v("DFeReferenciado", &TDet::DFeReferenciado);
    }
};

template <>
struct ModelGroup<TICMSTot> {
    static constexpr void members(auto&& v) {
        v("vBC", &TICMSTot::vBC); v("vICMS", &TICMSTot::vICMS); v("vICMSDeson", &TICMSTot::vICMSDeson);
        v("vFCPUFDest", &TICMSTot::vFCPUFDest); v("vICMSUFDest", &TICMSTot::vICMSUFDest);
        v("vICMSUFRemet", &TICMSTot::vICMSUFRemet); v("vFCP", &TICMSTot::vFCP); v("vBCST", &TICMSTot::vBCST);
        v("vST", &TICMSTot::vST); v("vFCPST", &TICMSTot::vFCPST); v("vFCPSTRet", &TICMSTot::vFCPSTRet);
        v("vProd", &TICMSTot::vProd); v("vFrete", &TICMSTot::vFrete); v("vSeg", &TICMSTot::vSeg);
        v("vDesc", &TICMSTot::vDesc); v("vII", &TICMSTot::vII); v("vIPI", &TICMSTot::vIPI);
        v("vIPIDevol", &TICMSTot::vIPIDevol); v("vPIS", &TICMSTot::vPIS); v("vCOFINS", &TICMSTot::vCOFINS);
        v("vOutro", &TICMSTot::vOutro); v("vNF", &TICMSTot::vNF); v("vTotTrib", &TICMSTot::vTotTrib);
        v("vICMSMono", &TICMSTot::vICMSMono); v("vICMSMonoReten", &TICMSTot::vICMSMonoReten);
        v("vICMSMonoRet", &TICMSTot::vICMSMonoRet); v("qBCMono", &TICMSTot::qBCMono);
        v("qBCMonoReten", &TICMSTot::qBCMonoReten); v("qBCMonoRet", &TICMSTot::qBCMonoRet);
    }
};

template <>
struct ModelGroup<TISSQNtot> {
    static constexpr void members(auto&& v) {
        v("vServ", &TISSQNtot::vServ); v("vBC", &TISSQNtot::vBC); v("vISS", &TISSQNtot::vISS);
        v("vPIS", &TISSQNtot::vPIS); v("vCOFINS", &TISSQNtot::vCOFINS); v("vDeducao", &TISSQNtot::vDeducao);
        v("vOutro", &TISSQNtot::vOutro); v("vDescIncond", &TISSQNtot::vDescIncond);
        v("vDescCond", &TISSQNtot::vDescCond); v("vISSRet", &TISSQNtot::vISSRet);
        v("dCompet", &TISSQNtot::dCompet); v("cRegTrib", &TISSQNtot::cRegTrib);
    }
};

template <>
struct ModelGroup<TretTrib> {
    static constexpr void members(auto&& v) {
        v("vRetPIS", &TretTrib::vRetPIS); v("vRetCOFINS", &TretTrib::vRetCOFINS);
        v("vRetCSLL", &TretTrib::vRetCSLL); v("vBCIRRF", &TretTrib::vBCIRRF); v("vIRRF", &TretTrib::vIRRF);
        v("vBCRetPrev", &TretTrib::vBCRetPrev); v("vRetPrev", &TretTrib::vRetPrev);
    }
};

template <>
struct ModelGroup<TISTot> {
    static constexpr void members(auto&& v) {
        v("vIS", &TISTot::vIS);
    }
};

template <>
struct ModelGroup<TgIBSUFTot> {
    static constexpr void members(auto&& v) {
        v("vDif", &TgIBSUFTot::vDif); v("vDevTrib", &TgIBSUFTot::vDevTrib); v("vIBSUF", &TgIBSUFTot::vIBSUF);
    }
};

template <>
struct ModelGroup<TgIBSMunTot> {
    static constexpr void members(auto&& v) {
        v("vDif", &TgIBSMunTot::vDif); v("vDevTrib", &TgIBSMunTot::vDevTrib); v("vIBSMun", &TgIBSMunTot::vIBSMun);
    }
};

template <>
struct ModelGroup<TgIBSTot> {
    static constexpr void members(auto&& v) {
        v("vIBS", &TgIBSTot::vIBS); v("vCredPres", &TgIBSTot::vCredPres);
        v("vCredPresCondSus", &TgIBSTot::vCredPresCondSus); v("gIBSUF", &TgIBSTot::gIBSUF);
        v("gIBSMun", &TgIBSTot::gIBSMun);
    }
};

template <>
struct ModelGroup<TgCBSTot> {
    static constexpr void members(auto&& v) {
        v("vDif", &TgCBSTot::vDif); v("vDevTrib", &TgCBSTot::vDevTrib); v("vCBS", &TgCBSTot::vCBS);
        v("vCredPres", &TgCBSTot::vCredPres); v("vCredPresCondSus", &TgCBSTot::vCredPresCondSus);
    }
};

template <>
struct ModelGroup<TgMonoTot> {
    static constexpr void members(auto&& v) {
        v("vIBSMono", &TgMonoTot::vIBSMono); v("vCBSMono", &TgMonoTot::vCBSMono);
        v("vIBSMonoReten", &TgMonoTot::vIBSMonoReten); v("vCBSMonoReten", &TgMonoTot::vCBSMonoReten);
        v("vIBSMonoRet", &TgMonoTot::vIBSMonoRet); v("vCBSMonoRet", &TgMonoTot::vCBSMonoRet);
    }
};

template <>
struct ModelGroup<TIBSCBSTot> {
    static constexpr void members(auto&& v) {
        v("vBCIBSCBS", &TIBSCBSTot::vBCIBSCBS); v("gIBS", &TIBSCBSTot::gIBS); v("gCBS", &TIBSCBSTot::gCBS);
        v("gMono", &TIBSCBSTot::gMono); v("gEstornoCred", &TIBSCBSTot::gEstornoCred);
    }
};

template <>
struct ModelGroup<TTotal> {
    static constexpr void members(auto&& v) {
        v("vNFTot", &TTotal::vNFTot); v("ICMSTot", &TTotal::ICMSTot); v("ISSQNtot", &TTotal::ISSQNtot);
        v("retTrib", &TTotal::retTrib); v("ISTot", &TTotal::ISTot); v("IBSCBSTot", &TTotal::IBSCBSTot);
    }
};

template <>
struct ModelGroup<TTransporta> {
    static constexpr void members(auto&& v) {
        v("CNPJCPF", &TTransporta::CNPJCPF); v("xNome", &TTransporta::xNome); v("IE", &TTransporta::IE);
        v("xEnder", &TTransporta::xEnder); v("xMun", &TTransporta::xMun); v("UF", &TTransporta::UF);
    }
};

template <>
struct ModelGroup<TRetTransp> {
    static constexpr void members(auto&& v) {
        v("vServ", &TRetTransp::vServ); v("vBCRet", &TRetTransp::vBCRet);
        v("pICMSRet", &TRetTransp::pICMSRet); v("vICMSRet", &TRetTransp::vICMSRet);
        v("CFOP", &TRetTransp::CFOP); v("cMunFG", &TRetTransp::cMunFG);
    }
};

template <>
struct ModelGroup<TVeiculo> {
    static constexpr void members(auto&& v) {
        v("placa", &TVeiculo::placa); v("UF", &TVeiculo::UF); v("RNTC", &TVeiculo::RNTC);
    }
};

template <>
struct ModelGroup<TLacres> {
    static constexpr void members(auto&& v) {
        v("nLacre", &TLacres::nLacre);
    }
};

template <>
struct ModelGroup<TVol> {
    static constexpr void members(auto&& v) {
        v("qVol", &TVol::qVol); v("esp", &TVol::esp); v("marca", &TVol::marca); v("nVol", &TVol::nVol);
        v("pesoL", &TVol::pesoL); v("pesoB", &TVol::pesoB); v("lacres", &TVol::lacres);
    }
};

template <>
struct ModelGroup<TTransp> {
    static constexpr void members(auto&& v) {
        v("modFrete", &TTransp::modFrete); v("vagao", &TTransp::vagao); v("balsa", &TTransp::balsa);
        v("transporta", &TTransp::transporta); v("retTransp", &TTransp::retTransp);
        v("veicTransp", &TTransp::veicTransp); v("reboque", &TTransp::reboque); v("vol", &TTransp::vol);
    }
};

template <>
struct ModelGroup<TFat> {
    static constexpr void members(auto&& v) {
        v("nFat", &TFat::nFat); v("vOrig", &TFat::vOrig); v("vDesc", &TFat::vDesc); v("vLiq", &TFat::vLiq);
    }
};

template <>
struct ModelGroup<TDup> {
    static constexpr void members(auto&& v) {
        v("nDup", &TDup::nDup); v("dVenc", &TDup::dVenc); v("vDup", &TDup::vDup);
    }
};

template <>
struct ModelGroup<TCobr> {
    static constexpr void members(auto&& v) {
        v("fat", &TCobr::fat); v("dup", &TCobr::dup);
    }
};

template <>
struct ModelGroup<TPag> {
    static constexpr void members(auto&& v) {
        v("indPag", &TPag::indPag); v("tPag", &TPag::tPag); v("xPag", &TPag::xPag); v("CNPJ", &TPag::CNPJ);
        v("cAut", &TPag::cAut); v("vPag", &TPag::vPag); v("tpIntegra", &TPag::tpIntegra);
        v("tBand", &TPag::tBand);
    }
};

template <>
struct ModelGroup<TpagCollection> {
    static constexpr void members(auto&& v) {
        v("vTroco", &TpagCollection::vTroco);
    }
};

template <>
struct ModelGroup<TinfIntermed> {
    static constexpr void members(auto&& v) {
        v("CNPJ", &TinfIntermed::CNPJ); v("idCadIntTran", &TinfIntermed::idCadIntTran);
    }
};

template <>
struct ModelGroup<TProcRef> {
    static constexpr void members(auto&& v) {
        v("nProc", &TProcRef::nProc); v("indProc", &TProcRef::indProc); v("tpAto", &TProcRef::tpAto);
    }
};

template <>
struct ModelGroup<TInfAdic> {
    static constexpr void members(auto&& v) {
        v("infAdFisco", &TInfAdic::infAdFisco); v("infCpl", &TInfAdic::infCpl);
        v("obsCont", &TInfAdic::obsCont); v("obsFisco", &TInfAdic::obsFisco);
        v("procRef", &TInfAdic::procRef);
    }
};

template <>
struct ModelGroup<TExporta> {
    static constexpr void members(auto&& v) {
        v("UFEmbarq", &TExporta::UFEmbarq); v("xLocEmbarq", &TExporta::xLocEmbarq);
        v("UFSaidaPais", &TExporta::UFSaidaPais); v("xLocExporta", &TExporta::xLocExporta);
        v("xLocDespacho", &TExporta::xLocDespacho);
    }
};

template <>
struct ModelGroup<TCompra> {
    static constexpr void members(auto&& v) {
        v("xNEmp", &TCompra::xNEmp); v("xPed", &TCompra::xPed); v("xCont", &TCompra::xCont);
    }
};

template <>
struct ModelGroup<TForDia> {
    static constexpr void members(auto&& v) {
        v("dia", &TForDia::dia); v("qtde", &TForDia::qtde);
    }
};

template <>
struct ModelGroup<TDeduc> {
    static constexpr void members(auto&& v) {
        v("xDed", &TDeduc::xDed); v("vDed", &TDeduc::vDed);
    }
};

template <>
struct ModelGroup<TCana> {
    static constexpr void members(auto&& v) {
        v("safra", &TCana::safra); v("ref", &TCana::ref); v("qTotMes", &TCana::qTotMes);
        v("qTotAnt", &TCana::qTotAnt); v("qTotGer", &TCana::qTotGer); v("vFor", &TCana::vFor);
        v("vTotDed", &TCana::vTotDed); v("vLiqFor", &TCana::vLiqFor); v("forDia", &TCana::forDia);
        v("deduc", &TCana::deduc);
    }
};

template <>
struct ModelGroup<TSignature> {
    static constexpr void members(auto&& v) {
        v("URI", &TSignature::URI); v("DigestValue", &TSignature::DigestValue);
        v("SignatureValue", &TSignature::SignatureValue); v("X509Certificate", &TSignature::X509Certificate);
    }
};

template <>
struct ModelGroup<TinfNFeSupl> {
    static constexpr void members(auto&& v) {
        v("qrCode", &TinfNFeSupl::qrCode); v("urlChave", &TinfNFeSupl::urlChave);
    }
};

template <>
struct ModelGroup<TinfRespTec> {
    static constexpr void members(auto&& v) {
        v("CNPJ", &TinfRespTec::CNPJ); v("xContato", &TinfRespTec::xContato); v("email", &TinfRespTec::email);
        v("fone", &TinfRespTec::fone); v("hashCSRT", &TinfRespTec::hashCSRT);
        v("idCSRT", &TinfRespTec::idCSRT);
    }
};

template <>
struct ModelGroup<TProcNFe> {
    static constexpr void members(auto&& v) {
        v("tpAmb", &TProcNFe::tpAmb); v("verAplic", &TProcNFe::verAplic); v("chNFe", &TProcNFe::chNFe);
        v("nProt", &TProcNFe::nProt); v("digVal", &TProcNFe::digVal); v("xMotivo", &TProcNFe::xMotivo);
        v("xMsg", &TProcNFe::xMsg); v("dhRecbto", &TProcNFe::dhRecbto); v("cStat", &TProcNFe::cStat);
        v("cMsg", &TProcNFe::cMsg);
    }
};

template <>
struct ModelGroup<TNFe> {
    static constexpr void members(auto&& v) {
        v("infNFe", &TNFe::infNFe); v("ide", &TNFe::ide); v("emit", &TNFe::emit); v("avulsa", &TNFe::avulsa);
        v("dest", &TNFe::dest); v("retirada", &TNFe::retirada); v("entrega", &TNFe::entrega);
        v("det", &TNFe::det); v("total", &TNFe::total); v("transp", &TNFe::transp); v("cobr", &TNFe::cobr);
        v("pag", &TNFe::pag); v("infIntermed", &TNFe::infIntermed); v("infAdic", &TNFe::infAdic);
        v("exporta", &TNFe::exporta); v("compra", &TNFe::compra); v("cana", &TNFe::cana);
        v("Signature", &TNFe::Signature); v("procNFe", &TNFe::procNFe); v("autXML", &TNFe::autXML);
        v("infNFeSupl", &TNFe::infNFeSupl); v("infRespTec", &TNFe::infRespTec);
    }
};

// Whether G is a group of the model (has a description).
template <typename G>
concept ModelGroupType = requires { ModelGroup<G>::members([](const char*, auto) {}); };

// Whether L is a list of the model: TOwnedList<Item>, or a class built on it that adds fields
// of its own (TpagCollection and its vTroco).
template <typename L>
concept ModelListType = requires { typename L::value_type; } &&
                        std::is_base_of_v<TOwnedList<typename L::value_type>, L>;

namespace model_check {

// Converts to a reference to anything; only named in unevaluated checks.
struct AnyMember {
    template <typename T>
    operator T&() const;
};

template <typename T, std::size_t... I>
constexpr bool bracesTake(std::index_sequence<I...>) {
    return requires { T{(static_cast<void>(I), AnyMember{})...}; };
}

// The number of members (direct bases included) of an aggregate: the largest count of
// initialisers its braces take.
template <typename T, std::size_t N = 0>
consteval std::size_t aggregateMembers() {
    if constexpr (bracesTake<T>(std::make_index_sequence<N + 1>{})) return aggregateMembers<T, N + 1>();
    else return N;
}

template <typename G>
consteval std::size_t describedMembers() {
    std::size_t n = 0;
    ModelGroup<G>::members([&](const char*, auto) { ++n; });
    return n;
}

template <typename G>
consteval std::size_t describedBytes() {
    std::size_t n = 0;
    ModelGroup<G>::members([&](const char*, auto member) { n += sizeof(std::declval<const G&>().*member); });
    return n;
}

// No member is described twice.
template <typename G>
consteval bool describedOnce() {
    bool once = true;
    std::size_t i = 0;
    ModelGroup<G>::members([&](const char*, auto a) {
        using A = decltype(a);
        std::size_t j = 0;
        ModelGroup<G>::members([&once, &j, i, a](const char*, auto b) {
            if constexpr (std::is_same_v<A, decltype(b)>)
                if (i != j && a == b) once = false;
            ++j;
        });
        ++i;
    });
    return once;
}

// Every member of G is in its description, exactly once. An aggregate is counted by its
// braces (a list base such as TpagCollection's counts as one); a class with constructors
// (TNFe) has no padding between its groups, so the sizes of its described members must make
// up its whole size.
template <typename G>
consteval bool describesEveryMember() {
    if (!describedOnce<G>()) return false;
    if constexpr (std::is_aggregate_v<G>)
        return aggregateMembers<G>() == describedMembers<G>() + (ModelListType<G> ? 1 : 0);
    else
        return sizeof(G) == describedBytes<G>();
}

} // namespace model_check

// Calls v(name, &G::member) for each member of group G in model order.
template <typename G, typename V>
constexpr void forEachMember(V&& v) {
    static_assert(model_check::describesEveryMember<G>(),
                  "a member of this model group is missing from its description (nfe/model_description.h)");
    ModelGroup<G>::members(v);
}

} // namespace quiral::nfe
