#include "nfe/nfe_fields.h"

#include <cstdio>
#include <span>
#include <type_traits>

namespace quiral::nfe {
namespace {

template <typename M>
struct MemberOf;
template <typename C, typename T>
struct MemberOf<T C::*> {
    using Class = C;
    using Type = T;
};
template <auto M>
using ClassOf = typename MemberOf<decltype(M)>::Class;
template <auto M>
using TypeOf = typename MemberOf<decltype(M)>::Type;

FieldValue toValue(const std::string& v) { return std::string_view(v); }
FieldValue toValue(std::int32_t v) { return v; }
FieldValue toValue(Money v) { return v; }
FieldValue toValue(double v) { return v; }
FieldValue toValue(DateTime v) { return v; }
template <NFeEnum E>
FieldValue toValue(E v) { return EnumValue{&enumTableOf(v), static_cast<int>(v)}; }

std::string join(const std::string& path, const char* name) {
    return path.empty() ? std::string(name) : path + "." + name;
}

class Walker;

// A field of group G: its tag name and how to read it.
template <typename G>
struct Field {
    const char* name;
    FieldValue (*get)(const G&);
};

// A subgroup or list of group G: its tag name and how to walk it (path is the child's own).
template <typename G>
struct Child {
    const char* name;
    void (*walk)(Walker&, const std::string& path, const G& group, const G& reference);
};

// The fields and children of each group, specialised below.
template <typename G>
struct Desc;

class Walker {
public:
    explicit Walker(const FieldPairCallback& callback) : callback_(callback) {}

    template <typename G>
    void group(const std::string& path, const G& group, const G& reference) {
        for (const Field<G>& f : Desc<G>::fields()) callback_(join(path, f.name), f.get(group), f.get(reference));
        for (const Child<G>& c : Desc<G>::children()) c.walk(*this, join(path, c.name), group, reference);
    }

private:
    const FieldPairCallback& callback_;
};

template <auto M>
FieldValue read(const ClassOf<M>& group) {
    return toValue(group.*M);
}

template <auto M>
constexpr Field<ClassOf<M>> field(const char* name) {
    return {name, &read<M>};
}

template <auto M>
void walkGroup(Walker& w, const std::string& path, const ClassOf<M>& group, const ClassOf<M>& reference) {
    w.group(path, group.*M, reference.*M);
}

template <auto M>
void walkList(Walker& w, const std::string& path, const ClassOf<M>& group, const ClassOf<M>& reference) {
    using List = TypeOf<M>;
    using Item = typename List::value_type;
    // A list with fields of its own (pag.vTroco) walks them first.
    if constexpr (!std::is_same_v<List, TOwnedList<Item>>) w.group(path, group.*M, reference.*M);
    static const Item fresh{};
    const List& list = group.*M;
    for (int i = 0; i < list.Count(); ++i) w.group(path + "[" + std::to_string(i) + "]", list.Items(i), fresh);
}

template <auto M>
constexpr Child<ClassOf<M>> sub(const char* name) {
    return {name, &walkGroup<M>};
}

template <auto M>
constexpr Child<ClassOf<M>> list(const char* name) {
    return {name, &walkList<M>};
}

template <>
struct Desc<TinfNFe> {
    static std::span<const Field<TinfNFe>> fields() {
        static constexpr Field<TinfNFe> f[] = {
            field<&TinfNFe::Id>("Id"), field<&TinfNFe::versao>("versao"),
        };
        return f;
    }
    static std::span<const Child<TinfNFe>> children() { return {}; }
};

template <>
struct Desc<TRefNF> {
    static std::span<const Field<TRefNF>> fields() {
        static constexpr Field<TRefNF> f[] = {
            field<&TRefNF::cUF>("cUF"), field<&TRefNF::mod>("mod"), field<&TRefNF::serie>("serie"),
            field<&TRefNF::nNF>("nNF"), field<&TRefNF::AAMM>("AAMM"), field<&TRefNF::CNPJ>("CNPJ"),
        };
        return f;
    }
    static std::span<const Child<TRefNF>> children() { return {}; }
};

template <>
struct Desc<TRefNFP> {
    static std::span<const Field<TRefNFP>> fields() {
        static constexpr Field<TRefNFP> f[] = {
            field<&TRefNFP::cUF>("cUF"), field<&TRefNFP::serie>("serie"), field<&TRefNFP::nNF>("nNF"),
            field<&TRefNFP::AAMM>("AAMM"), field<&TRefNFP::CNPJCPF>("CNPJCPF"),
            field<&TRefNFP::IE>("IE"), field<&TRefNFP::mod>("mod"),
        };
        return f;
    }
    static std::span<const Child<TRefNFP>> children() { return {}; }
};

template <>
struct Desc<TRefECF> {
    static std::span<const Field<TRefECF>> fields() {
        static constexpr Field<TRefECF> f[] = {
            field<&TRefECF::mod>("mod"), field<&TRefECF::nECF>("nECF"), field<&TRefECF::nCOO>("nCOO"),
        };
        return f;
    }
    static std::span<const Child<TRefECF>> children() { return {}; }
};

template <>
struct Desc<TNFref> {
    static std::span<const Field<TNFref>> fields() {
        static constexpr Field<TNFref> f[] = {
            field<&TNFref::refNFe>("refNFe"), field<&TNFref::refNFeSig>("refNFeSig"),
            field<&TNFref::refCTe>("refCTe"),
        };
        return f;
    }
    static std::span<const Child<TNFref>> children() {
        static constexpr Child<TNFref> c[] = {
            sub<&TNFref::refNF>("refNF"), sub<&TNFref::refNFP>("refNFP"),
            sub<&TNFref::refECF>("refECF"),
        };
        return c;
    }
};

template <>
struct Desc<TIde> {
    static std::span<const Field<TIde>> fields() {
        static constexpr Field<TIde> f[] = {
            field<&TIde::cUF>("cUF"), field<&TIde::cNF>("cNF"), field<&TIde::mod>("mod"),
            field<&TIde::serie>("serie"), field<&TIde::nNF>("nNF"), field<&TIde::cMunFG>("cMunFG"),
            field<&TIde::cDV>("cDV"), field<&TIde::natOp>("natOp"), field<&TIde::verProc>("verProc"),
            field<&TIde::xJust>("xJust"), field<&TIde::dEmi>("dEmi"), field<&TIde::dSaiEnt>("dSaiEnt"),
            field<&TIde::hSaiEnt>("hSaiEnt"), field<&TIde::dhCont>("dhCont"),
            field<&TIde::indPag>("indPag"), field<&TIde::tpNF>("tpNF"), field<&TIde::idDest>("idDest"),
            field<&TIde::tpImp>("tpImp"), field<&TIde::tpEmis>("tpEmis"), field<&TIde::tpAmb>("tpAmb"),
            field<&TIde::finNFe>("finNFe"), field<&TIde::indFinal>("indFinal"),
            field<&TIde::indPres>("indPres"), field<&TIde::indIntermed>("indIntermed"),
            field<&TIde::procEmi>("procEmi"),
        };
        return f;
    }
    static std::span<const Child<TIde>> children() {
        static constexpr Child<TIde> c[] = {
            list<&TIde::NFref>("NFref"),
        };
        return c;
    }
};

template <>
struct Desc<TEndereco> {
    static std::span<const Field<TEndereco>> fields() {
        static constexpr Field<TEndereco> f[] = {
            field<&TEndereco::xLgr>("xLgr"), field<&TEndereco::nro>("nro"),
            field<&TEndereco::xCpl>("xCpl"), field<&TEndereco::xBairro>("xBairro"),
            field<&TEndereco::xMun>("xMun"), field<&TEndereco::UF>("UF"),
            field<&TEndereco::xPais>("xPais"), field<&TEndereco::fone>("fone"),
            field<&TEndereco::cMun>("cMun"), field<&TEndereco::CEP>("CEP"),
            field<&TEndereco::cPais>("cPais"),
        };
        return f;
    }
    static std::span<const Child<TEndereco>> children() { return {}; }
};

template <>
struct Desc<TEmit> {
    static std::span<const Field<TEmit>> fields() {
        static constexpr Field<TEmit> f[] = {
            field<&TEmit::CNPJCPF>("CNPJCPF"), field<&TEmit::xNome>("xNome"),
            field<&TEmit::xFant>("xFant"), field<&TEmit::IE>("IE"), field<&TEmit::IEST>("IEST"),
            field<&TEmit::IM>("IM"), field<&TEmit::CNAE>("CNAE"), field<&TEmit::CRT>("CRT"),
        };
        return f;
    }
    static std::span<const Child<TEmit>> children() {
        static constexpr Child<TEmit> c[] = {
            sub<&TEmit::enderEmit>("enderEmit"),
        };
        return c;
    }
};

template <>
struct Desc<TAvulsa> {
    static std::span<const Field<TAvulsa>> fields() {
        static constexpr Field<TAvulsa> f[] = {
            field<&TAvulsa::CNPJ>("CNPJ"), field<&TAvulsa::xOrgao>("xOrgao"),
            field<&TAvulsa::matr>("matr"), field<&TAvulsa::xAgente>("xAgente"),
            field<&TAvulsa::fone>("fone"), field<&TAvulsa::UF>("UF"), field<&TAvulsa::nDAR>("nDAR"),
            field<&TAvulsa::repEmi>("repEmi"), field<&TAvulsa::dEmi>("dEmi"),
            field<&TAvulsa::dPag>("dPag"), field<&TAvulsa::vDAR>("vDAR"),
        };
        return f;
    }
    static std::span<const Child<TAvulsa>> children() { return {}; }
};

template <>
struct Desc<TDest> {
    static std::span<const Field<TDest>> fields() {
        static constexpr Field<TDest> f[] = {
            field<&TDest::CNPJCPF>("CNPJCPF"), field<&TDest::idEstrangeiro>("idEstrangeiro"),
            field<&TDest::xNome>("xNome"), field<&TDest::IE>("IE"), field<&TDest::ISUF>("ISUF"),
            field<&TDest::IM>("IM"), field<&TDest::email>("email"),
            field<&TDest::indIEDest>("indIEDest"),
        };
        return f;
    }
    static std::span<const Child<TDest>> children() {
        static constexpr Child<TDest> c[] = {
            sub<&TDest::enderDest>("enderDest"),
        };
        return c;
    }
};

template <>
struct Desc<TLocal> {
    static std::span<const Field<TLocal>> fields() {
        static constexpr Field<TLocal> f[] = {
            field<&TLocal::CNPJCPF>("CNPJCPF"), field<&TLocal::xNome>("xNome"),
            field<&TLocal::xLgr>("xLgr"), field<&TLocal::nro>("nro"), field<&TLocal::xCpl>("xCpl"),
            field<&TLocal::xBairro>("xBairro"), field<&TLocal::xMun>("xMun"), field<&TLocal::UF>("UF"),
            field<&TLocal::xPais>("xPais"), field<&TLocal::fone>("fone"),
            field<&TLocal::email>("email"), field<&TLocal::IE>("IE"), field<&TLocal::cMun>("cMun"),
            field<&TLocal::CEP>("CEP"), field<&TLocal::cPais>("cPais"),
        };
        return f;
    }
    static std::span<const Child<TLocal>> children() { return {}; }
};

template <>
struct Desc<TautXML> {
    static std::span<const Field<TautXML>> fields() {
        static constexpr Field<TautXML> f[] = {
            field<&TautXML::CNPJCPF>("CNPJCPF"),
        };
        return f;
    }
    static std::span<const Child<TautXML>> children() { return {}; }
};

template <>
struct Desc<TObs> {
    static std::span<const Field<TObs>> fields() {
        static constexpr Field<TObs> f[] = {
            field<&TObs::xCampo>("xCampo"), field<&TObs::xTexto>("xTexto"),
        };
        return f;
    }
    static std::span<const Child<TObs>> children() { return {}; }
};

template <>
struct Desc<TNVE> {
    static std::span<const Field<TNVE>> fields() {
        static constexpr Field<TNVE> f[] = {
            field<&TNVE::NVE>("NVE"),
        };
        return f;
    }
    static std::span<const Child<TNVE>> children() { return {}; }
};

template <>
struct Desc<TAdi> {
    static std::span<const Field<TAdi>> fields() {
        static constexpr Field<TAdi> f[] = {
            field<&TAdi::nAdicao>("nAdicao"), field<&TAdi::nSeqAdic>("nSeqAdic"),
            field<&TAdi::cFabricante>("cFabricante"), field<&TAdi::nDraw>("nDraw"),
            field<&TAdi::vDescDI>("vDescDI"),
        };
        return f;
    }
    static std::span<const Child<TAdi>> children() { return {}; }
};

template <>
struct Desc<TDI> {
    static std::span<const Field<TDI>> fields() {
        static constexpr Field<TDI> f[] = {
            field<&TDI::nDI>("nDI"), field<&TDI::xLocDesemb>("xLocDesemb"),
            field<&TDI::UFDesemb>("UFDesemb"), field<&TDI::CNPJ>("CNPJ"),
            field<&TDI::UFTerceiro>("UFTerceiro"), field<&TDI::cExportador>("cExportador"),
            field<&TDI::dDI>("dDI"), field<&TDI::dDesemb>("dDesemb"), field<&TDI::vAFRMM>("vAFRMM"),
            field<&TDI::tpViaTransp>("tpViaTransp"), field<&TDI::tpIntermedio>("tpIntermedio"),
        };
        return f;
    }
    static std::span<const Child<TDI>> children() {
        static constexpr Child<TDI> c[] = {
            list<&TDI::adi>("adi"),
        };
        return c;
    }
};

template <>
struct Desc<TDetExport> {
    static std::span<const Field<TDetExport>> fields() {
        static constexpr Field<TDetExport> f[] = {
            field<&TDetExport::nDraw>("nDraw"), field<&TDetExport::nRE>("nRE"),
            field<&TDetExport::chNFe>("chNFe"), field<&TDetExport::qExport>("qExport"),
        };
        return f;
    }
    static std::span<const Child<TDetExport>> children() { return {}; }
};

template <>
struct Desc<TRastro> {
    static std::span<const Field<TRastro>> fields() {
        static constexpr Field<TRastro> f[] = {
            field<&TRastro::nLote>("nLote"), field<&TRastro::cAgreg>("cAgreg"),
            field<&TRastro::qLote>("qLote"), field<&TRastro::dFab>("dFab"),
            field<&TRastro::dVal>("dVal"),
        };
        return f;
    }
    static std::span<const Child<TRastro>> children() { return {}; }
};

template <>
struct Desc<TVeicProd> {
    static std::span<const Field<TVeicProd>> fields() {
        static constexpr Field<TVeicProd> f[] = {
            field<&TVeicProd::tpOp>("tpOp"), field<&TVeicProd::condVeic>("condVeic"),
            field<&TVeicProd::chassi>("chassi"), field<&TVeicProd::cCor>("cCor"),
            field<&TVeicProd::xCor>("xCor"), field<&TVeicProd::pot>("pot"),
            field<&TVeicProd::cilin>("cilin"), field<&TVeicProd::pesoL>("pesoL"),
            field<&TVeicProd::pesoB>("pesoB"), field<&TVeicProd::nSerie>("nSerie"),
            field<&TVeicProd::tpComb>("tpComb"), field<&TVeicProd::nMotor>("nMotor"),
            field<&TVeicProd::CMT>("CMT"), field<&TVeicProd::dist>("dist"),
            field<&TVeicProd::tpPint>("tpPint"), field<&TVeicProd::VIN>("VIN"),
            field<&TVeicProd::cMod>("cMod"), field<&TVeicProd::cCorDENATRAN>("cCorDENATRAN"),
            field<&TVeicProd::anoMod>("anoMod"), field<&TVeicProd::anoFab>("anoFab"),
            field<&TVeicProd::tpVeic>("tpVeic"), field<&TVeicProd::espVeic>("espVeic"),
            field<&TVeicProd::lota>("lota"), field<&TVeicProd::tpRest>("tpRest"),
        };
        return f;
    }
    static std::span<const Child<TVeicProd>> children() { return {}; }
};

template <>
struct Desc<TMed> {
    static std::span<const Field<TMed>> fields() {
        static constexpr Field<TMed> f[] = {
            field<&TMed::cProdANVISA>("cProdANVISA"), field<&TMed::xMotivoIsencao>("xMotivoIsencao"),
            field<&TMed::nLote>("nLote"), field<&TMed::qLote>("qLote"), field<&TMed::vPMC>("vPMC"),
            field<&TMed::dFab>("dFab"), field<&TMed::dVal>("dVal"),
        };
        return f;
    }
    static std::span<const Child<TMed>> children() { return {}; }
};

template <>
struct Desc<TArma> {
    static std::span<const Field<TArma>> fields() {
        static constexpr Field<TArma> f[] = {
            field<&TArma::tpArma>("tpArma"), field<&TArma::nSerie>("nSerie"),
            field<&TArma::nCano>("nCano"), field<&TArma::descr>("descr"),
        };
        return f;
    }
    static std::span<const Child<TArma>> children() { return {}; }
};

template <>
struct Desc<TCIDE> {
    static std::span<const Field<TCIDE>> fields() {
        static constexpr Field<TCIDE> f[] = {
            field<&TCIDE::qBCProd>("qBCProd"), field<&TCIDE::vAliqProd>("vAliqProd"),
            field<&TCIDE::vCIDE>("vCIDE"),
        };
        return f;
    }
    static std::span<const Child<TCIDE>> children() { return {}; }
};

template <>
struct Desc<TEncerrante> {
    static std::span<const Field<TEncerrante>> fields() {
        static constexpr Field<TEncerrante> f[] = {
            field<&TEncerrante::nBico>("nBico"), field<&TEncerrante::nBomba>("nBomba"),
            field<&TEncerrante::nTanque>("nTanque"), field<&TEncerrante::vEncIni>("vEncIni"),
            field<&TEncerrante::vEncFin>("vEncFin"),
        };
        return f;
    }
    static std::span<const Child<TEncerrante>> children() { return {}; }
};

template <>
struct Desc<TOrigComb> {
    static std::span<const Field<TOrigComb>> fields() {
        static constexpr Field<TOrigComb> f[] = {
            field<&TOrigComb::indImport>("indImport"), field<&TOrigComb::cUFOrig>("cUFOrig"),
            field<&TOrigComb::pOrig>("pOrig"),
        };
        return f;
    }
    static std::span<const Child<TOrigComb>> children() { return {}; }
};

template <>
struct Desc<TICMSComb> {
    static std::span<const Field<TICMSComb>> fields() {
        static constexpr Field<TICMSComb> f[] = {
            field<&TICMSComb::vBCICMS>("vBCICMS"), field<&TICMSComb::vICMS>("vICMS"),
            field<&TICMSComb::vBCICMSST>("vBCICMSST"), field<&TICMSComb::vICMSST>("vICMSST"),
        };
        return f;
    }
    static std::span<const Child<TICMSComb>> children() { return {}; }
};

template <>
struct Desc<TICMSInter> {
    static std::span<const Field<TICMSInter>> fields() {
        static constexpr Field<TICMSInter> f[] = {
            field<&TICMSInter::vBCICMSSTDest>("vBCICMSSTDest"),
            field<&TICMSInter::vICMSSTDest>("vICMSSTDest"),
        };
        return f;
    }
    static std::span<const Child<TICMSInter>> children() { return {}; }
};

template <>
struct Desc<TICMSCons> {
    static std::span<const Field<TICMSCons>> fields() {
        static constexpr Field<TICMSCons> f[] = {
            field<&TICMSCons::vBCICMSSTCons>("vBCICMSSTCons"),
            field<&TICMSCons::vICMSSTCons>("vICMSSTCons"), field<&TICMSCons::UFCons>("UFCons"),
        };
        return f;
    }
    static std::span<const Child<TICMSCons>> children() { return {}; }
};

template <>
struct Desc<TComb> {
    static std::span<const Field<TComb>> fields() {
        static constexpr Field<TComb> f[] = {
            field<&TComb::cProdANP>("cProdANP"), field<&TComb::pMixGN>("pMixGN"),
            field<&TComb::pGLP>("pGLP"), field<&TComb::pGNn>("pGNn"), field<&TComb::pGNi>("pGNi"),
            field<&TComb::vPart>("vPart"), field<&TComb::qTemp>("qTemp"), field<&TComb::pBio>("pBio"),
            field<&TComb::descANP>("descANP"), field<&TComb::CODIF>("CODIF"),
            field<&TComb::UFCons>("UFCons"),
        };
        return f;
    }
    static std::span<const Child<TComb>> children() {
        static constexpr Child<TComb> c[] = {
            sub<&TComb::CIDE>("CIDE"), sub<&TComb::encerrante>("encerrante"),
            sub<&TComb::ICMSComb>("ICMSComb"), sub<&TComb::ICMSInter>("ICMSInter"),
            sub<&TComb::ICMSCons>("ICMSCons"), list<&TComb::origComb>("origComb"),
        };
        return c;
    }
};

template <>
struct Desc<TProd> {
    static std::span<const Field<TProd>> fields() {
        static constexpr Field<TProd> f[] = {
            field<&TProd::nItem>("nItem"), field<&TProd::cProd>("cProd"), field<&TProd::cEAN>("cEAN"),
            field<&TProd::xProd>("xProd"), field<&TProd::NCM>("NCM"), field<&TProd::EXTIPI>("EXTIPI"),
            field<&TProd::CFOP>("CFOP"), field<&TProd::uCom>("uCom"),
            field<&TProd::cEANTrib>("cEANTrib"), field<&TProd::uTrib>("uTrib"),
            field<&TProd::xPed>("xPed"), field<&TProd::nItemPed>("nItemPed"),
            field<&TProd::nRECOPI>("nRECOPI"), field<&TProd::nFCI>("nFCI"), field<&TProd::CEST>("CEST"),
            field<&TProd::CNPJFab>("CNPJFab"), field<&TProd::cBenef>("cBenef"),
            field<&TProd::cBarra>("cBarra"), field<&TProd::cBarraTrib>("cBarraTrib"),
            field<&TProd::qCom>("qCom"), field<&TProd::vProd>("vProd"), field<&TProd::qTrib>("qTrib"),
            field<&TProd::vFrete>("vFrete"), field<&TProd::vSeg>("vSeg"), field<&TProd::vDesc>("vDesc"),
            field<&TProd::vOutro>("vOutro"), field<&TProd::vUnCom>("vUnCom"),
            field<&TProd::vUnTrib>("vUnTrib"), field<&TProd::indTot>("indTot"),
            field<&TProd::indEscala>("indEscala"),
        };
        return f;
    }
    static std::span<const Child<TProd>> children() {
        static constexpr Child<TProd> c[] = {
            list<&TProd::NVE>("NVE"), list<&TProd::DI>("DI"), list<&TProd::detExport>("detExport"),
            list<&TProd::rastro>("rastro"), list<&TProd::med>("med"), list<&TProd::arma>("arma"),
            sub<&TProd::veicProd>("veicProd"), sub<&TProd::comb>("comb"),
        };
        return c;
    }
};

template <>
struct Desc<TICMS> {
    static std::span<const Field<TICMS>> fields() {
        static constexpr Field<TICMS> f[] = {
            field<&TICMS::orig>("orig"), field<&TICMS::CST>("CST"), field<&TICMS::CSOSN>("CSOSN"),
            field<&TICMS::modBC>("modBC"), field<&TICMS::modBCST>("modBCST"),
            field<&TICMS::motDesICMS>("motDesICMS"), field<&TICMS::motDesICMSST>("motDesICMSST"),
            field<&TICMS::motRedAdRem>("motRedAdRem"), field<&TICMS::UFST>("UFST"),
            field<&TICMS::pRedBC>("pRedBC"), field<&TICMS::vBC>("vBC"), field<&TICMS::pICMS>("pICMS"),
            field<&TICMS::vICMS>("vICMS"), field<&TICMS::pMVAST>("pMVAST"),
            field<&TICMS::pRedBCST>("pRedBCST"), field<&TICMS::vBCST>("vBCST"),
            field<&TICMS::pICMSST>("pICMSST"), field<&TICMS::vICMSST>("vICMSST"),
            field<&TICMS::pBCOp>("pBCOp"), field<&TICMS::vBCSTRet>("vBCSTRet"),
            field<&TICMS::vICMSSTRet>("vICMSSTRet"), field<&TICMS::pCredSN>("pCredSN"),
            field<&TICMS::vCredICMSSN>("vCredICMSSN"), field<&TICMS::vBCSTDest>("vBCSTDest"),
            field<&TICMS::vICMSSTDest>("vICMSSTDest"), field<&TICMS::vICMSDeson>("vICMSDeson"),
            field<&TICMS::vICMSOp>("vICMSOp"), field<&TICMS::pDif>("pDif"),
            field<&TICMS::vICMSDif>("vICMSDif"), field<&TICMS::vBCFCP>("vBCFCP"),
            field<&TICMS::pFCP>("pFCP"), field<&TICMS::vFCP>("vFCP"),
            field<&TICMS::vBCFCPST>("vBCFCPST"), field<&TICMS::pFCPST>("pFCPST"),
            field<&TICMS::vFCPST>("vFCPST"), field<&TICMS::vBCFCPSTRet>("vBCFCPSTRet"),
            field<&TICMS::pFCPSTRet>("pFCPSTRet"), field<&TICMS::vFCPSTRet>("vFCPSTRet"),
            field<&TICMS::pST>("pST"), field<&TICMS::pRedBCEfet>("pRedBCEfet"),
            field<&TICMS::vBCEfet>("vBCEfet"), field<&TICMS::pICMSEfet>("pICMSEfet"),
            field<&TICMS::vICMSEfet>("vICMSEfet"), field<&TICMS::vICMSSubstituto>("vICMSSubstituto"),
            field<&TICMS::vICMSSTDeson>("vICMSSTDeson"), field<&TICMS::vFCPDif>("vFCPDif"),
            field<&TICMS::vFCPEfet>("vFCPEfet"), field<&TICMS::pFCPDif>("pFCPDif"),
            field<&TICMS::adRemICMS>("adRemICMS"), field<&TICMS::vICMSMono>("vICMSMono"),
            field<&TICMS::adRemICMSReten>("adRemICMSReten"),
            field<&TICMS::vICMSMonoReten>("vICMSMonoReten"),
            field<&TICMS::vICMSMonoDif>("vICMSMonoDif"), field<&TICMS::adRemICMSRet>("adRemICMSRet"),
            field<&TICMS::vICMSMonoRet>("vICMSMonoRet"), field<&TICMS::qBCMono>("qBCMono"),
            field<&TICMS::qBCMonoReten>("qBCMonoReten"), field<&TICMS::pRedAdRem>("pRedAdRem"),
            field<&TICMS::vICMSMonoOp>("vICMSMonoOp"), field<&TICMS::qBCMonoRet>("qBCMonoRet"),
        };
        return f;
    }
    static std::span<const Child<TICMS>> children() { return {}; }
};

template <>
struct Desc<TIPI> {
    static std::span<const Field<TIPI>> fields() {
        static constexpr Field<TIPI> f[] = {
            field<&TIPI::clEnq>("clEnq"), field<&TIPI::CNPJProd>("CNPJProd"),
            field<&TIPI::cSelo>("cSelo"), field<&TIPI::cEnq>("cEnq"), field<&TIPI::qSelo>("qSelo"),
            field<&TIPI::CST>("CST"), field<&TIPI::vBC>("vBC"), field<&TIPI::qUnid>("qUnid"),
            field<&TIPI::vUnid>("vUnid"), field<&TIPI::pIPI>("pIPI"), field<&TIPI::vIPI>("vIPI"),
        };
        return f;
    }
    static std::span<const Child<TIPI>> children() { return {}; }
};

template <>
struct Desc<TII> {
    static std::span<const Field<TII>> fields() {
        static constexpr Field<TII> f[] = {
            field<&TII::vBC>("vBC"), field<&TII::vDespAdu>("vDespAdu"), field<&TII::vII>("vII"),
            field<&TII::vIOF>("vIOF"),
        };
        return f;
    }
    static std::span<const Child<TII>> children() { return {}; }
};

template <>
struct Desc<TPIS> {
    static std::span<const Field<TPIS>> fields() {
        static constexpr Field<TPIS> f[] = {
            field<&TPIS::CST>("CST"), field<&TPIS::vBC>("vBC"), field<&TPIS::pPIS>("pPIS"),
            field<&TPIS::vPIS>("vPIS"), field<&TPIS::qBCProd>("qBCProd"),
            field<&TPIS::vAliqProd>("vAliqProd"),
        };
        return f;
    }
    static std::span<const Child<TPIS>> children() { return {}; }
};

template <>
struct Desc<TPISST> {
    static std::span<const Field<TPISST>> fields() {
        static constexpr Field<TPISST> f[] = {
            field<&TPISST::vBC>("vBC"), field<&TPISST::pPIS>("pPIS"),
            field<&TPISST::qBCProd>("qBCProd"), field<&TPISST::vAliqProd>("vAliqProd"),
            field<&TPISST::vPIS>("vPIS"), field<&TPISST::indSomaPISST>("indSomaPISST"),
        };
        return f;
    }
    static std::span<const Child<TPISST>> children() { return {}; }
};

template <>
struct Desc<TCOFINS> {
    static std::span<const Field<TCOFINS>> fields() {
        static constexpr Field<TCOFINS> f[] = {
            field<&TCOFINS::CST>("CST"), field<&TCOFINS::vBC>("vBC"),
            field<&TCOFINS::pCOFINS>("pCOFINS"), field<&TCOFINS::vCOFINS>("vCOFINS"),
            field<&TCOFINS::vBCProd>("vBCProd"), field<&TCOFINS::vAliqProd>("vAliqProd"),
            field<&TCOFINS::qBCProd>("qBCProd"),
        };
        return f;
    }
    static std::span<const Child<TCOFINS>> children() { return {}; }
};

template <>
struct Desc<TCOFINSST> {
    static std::span<const Field<TCOFINSST>> fields() {
        static constexpr Field<TCOFINSST> f[] = {
            field<&TCOFINSST::vBC>("vBC"), field<&TCOFINSST::pCOFINS>("pCOFINS"),
            field<&TCOFINSST::qBCProd>("qBCProd"), field<&TCOFINSST::vAliqProd>("vAliqProd"),
            field<&TCOFINSST::vCOFINS>("vCOFINS"),
            field<&TCOFINSST::indSomaCOFINSST>("indSomaCOFINSST"),
        };
        return f;
    }
    static std::span<const Child<TCOFINSST>> children() { return {}; }
};

template <>
struct Desc<TISSQN> {
    static std::span<const Field<TISSQN>> fields() {
        static constexpr Field<TISSQN> f[] = {
            field<&TISSQN::vBC>("vBC"), field<&TISSQN::vAliq>("vAliq"),
            field<&TISSQN::vISSQN>("vISSQN"), field<&TISSQN::vDeducao>("vDeducao"),
            field<&TISSQN::vOutro>("vOutro"), field<&TISSQN::vDescIncond>("vDescIncond"),
            field<&TISSQN::vDescCond>("vDescCond"), field<&TISSQN::vISSRet>("vISSRet"),
            field<&TISSQN::cMunFG>("cMunFG"), field<&TISSQN::cMun>("cMun"),
            field<&TISSQN::cPais>("cPais"), field<&TISSQN::cListServ>("cListServ"),
            field<&TISSQN::cServico>("cServico"), field<&TISSQN::nProcesso>("nProcesso"),
            field<&TISSQN::cSitTrib>("cSitTrib"), field<&TISSQN::indISSRet>("indISSRet"),
            field<&TISSQN::indISS>("indISS"), field<&TISSQN::indIncentivo>("indIncentivo"),
        };
        return f;
    }
    static std::span<const Child<TISSQN>> children() { return {}; }
};

template <>
struct Desc<TICMSUFDest> {
    static std::span<const Field<TICMSUFDest>> fields() {
        static constexpr Field<TICMSUFDest> f[] = {
            field<&TICMSUFDest::vBCUFDest>("vBCUFDest"),
            field<&TICMSUFDest::vBCFCPUFDest>("vBCFCPUFDest"),
            field<&TICMSUFDest::pFCPUFDest>("pFCPUFDest"),
            field<&TICMSUFDest::pICMSUFDest>("pICMSUFDest"),
            field<&TICMSUFDest::pICMSInter>("pICMSInter"),
            field<&TICMSUFDest::pICMSInterPart>("pICMSInterPart"),
            field<&TICMSUFDest::vFCPUFDest>("vFCPUFDest"),
            field<&TICMSUFDest::vICMSUFDest>("vICMSUFDest"),
            field<&TICMSUFDest::vICMSUFRemet>("vICMSUFRemet"),
        };
        return f;
    }
    static std::span<const Child<TICMSUFDest>> children() { return {}; }
};

template <>
struct Desc<TImposto> {
    static std::span<const Field<TImposto>> fields() {
        static constexpr Field<TImposto> f[] = {
            field<&TImposto::vTotTrib>("vTotTrib"),
        };
        return f;
    }
    static std::span<const Child<TImposto>> children() {
        static constexpr Child<TImposto> c[] = {
            sub<&TImposto::ICMS>("ICMS"), sub<&TImposto::IPI>("IPI"), sub<&TImposto::II>("II"),
            sub<&TImposto::PIS>("PIS"), sub<&TImposto::PISST>("PISST"),
            sub<&TImposto::COFINS>("COFINS"), sub<&TImposto::COFINSST>("COFINSST"),
            sub<&TImposto::ISSQN>("ISSQN"), sub<&TImposto::ICMSUFDest>("ICMSUFDest"),
        };
        return c;
    }
};

template <>
struct Desc<TDet> {
    static std::span<const Field<TDet>> fields() {
        static constexpr Field<TDet> f[] = {
            field<&TDet::pDevol>("pDevol"), field<&TDet::vIPIDevol>("vIPIDevol"),
            field<&TDet::infAdProd>("infAdProd"),
        };
        return f;
    }
    static std::span<const Child<TDet>> children() {
        static constexpr Child<TDet> c[] = {
            sub<&TDet::prod>("prod"), sub<&TDet::imposto>("imposto"), sub<&TDet::obsCont>("obsCont"),
            sub<&TDet::obsFisco>("obsFisco"),
        };
        return c;
    }
};

template <>
struct Desc<TICMSTot> {
    static std::span<const Field<TICMSTot>> fields() {
        static constexpr Field<TICMSTot> f[] = {
            field<&TICMSTot::vBC>("vBC"), field<&TICMSTot::vICMS>("vICMS"),
            field<&TICMSTot::vICMSDeson>("vICMSDeson"), field<&TICMSTot::vFCPUFDest>("vFCPUFDest"),
            field<&TICMSTot::vICMSUFDest>("vICMSUFDest"),
            field<&TICMSTot::vICMSUFRemet>("vICMSUFRemet"), field<&TICMSTot::vFCP>("vFCP"),
            field<&TICMSTot::vBCST>("vBCST"), field<&TICMSTot::vST>("vST"),
            field<&TICMSTot::vFCPST>("vFCPST"), field<&TICMSTot::vFCPSTRet>("vFCPSTRet"),
            field<&TICMSTot::vProd>("vProd"), field<&TICMSTot::vFrete>("vFrete"),
            field<&TICMSTot::vSeg>("vSeg"), field<&TICMSTot::vDesc>("vDesc"),
            field<&TICMSTot::vII>("vII"), field<&TICMSTot::vIPI>("vIPI"),
            field<&TICMSTot::vIPIDevol>("vIPIDevol"), field<&TICMSTot::vPIS>("vPIS"),
            field<&TICMSTot::vCOFINS>("vCOFINS"), field<&TICMSTot::vOutro>("vOutro"),
            field<&TICMSTot::vNF>("vNF"), field<&TICMSTot::vTotTrib>("vTotTrib"),
            field<&TICMSTot::vICMSMono>("vICMSMono"),
            field<&TICMSTot::vICMSMonoReten>("vICMSMonoReten"),
            field<&TICMSTot::vICMSMonoRet>("vICMSMonoRet"), field<&TICMSTot::qBCMono>("qBCMono"),
            field<&TICMSTot::qBCMonoReten>("qBCMonoReten"), field<&TICMSTot::qBCMonoRet>("qBCMonoRet"),
        };
        return f;
    }
    static std::span<const Child<TICMSTot>> children() { return {}; }
};

template <>
struct Desc<TISSQNtot> {
    static std::span<const Field<TISSQNtot>> fields() {
        static constexpr Field<TISSQNtot> f[] = {
            field<&TISSQNtot::vServ>("vServ"), field<&TISSQNtot::vBC>("vBC"),
            field<&TISSQNtot::vISS>("vISS"), field<&TISSQNtot::vPIS>("vPIS"),
            field<&TISSQNtot::vCOFINS>("vCOFINS"), field<&TISSQNtot::vDeducao>("vDeducao"),
            field<&TISSQNtot::vOutro>("vOutro"), field<&TISSQNtot::vDescIncond>("vDescIncond"),
            field<&TISSQNtot::vDescCond>("vDescCond"), field<&TISSQNtot::vISSRet>("vISSRet"),
            field<&TISSQNtot::dCompet>("dCompet"), field<&TISSQNtot::cRegTrib>("cRegTrib"),
        };
        return f;
    }
    static std::span<const Child<TISSQNtot>> children() { return {}; }
};

template <>
struct Desc<TretTrib> {
    static std::span<const Field<TretTrib>> fields() {
        static constexpr Field<TretTrib> f[] = {
            field<&TretTrib::vRetPIS>("vRetPIS"), field<&TretTrib::vRetCOFINS>("vRetCOFINS"),
            field<&TretTrib::vRetCSLL>("vRetCSLL"), field<&TretTrib::vBCIRRF>("vBCIRRF"),
            field<&TretTrib::vIRRF>("vIRRF"), field<&TretTrib::vBCRetPrev>("vBCRetPrev"),
            field<&TretTrib::vRetPrev>("vRetPrev"),
        };
        return f;
    }
    static std::span<const Child<TretTrib>> children() { return {}; }
};

template <>
struct Desc<TTotal> {
    static std::span<const Field<TTotal>> fields() { return {}; }
    static std::span<const Child<TTotal>> children() {
        static constexpr Child<TTotal> c[] = {
            sub<&TTotal::ICMSTot>("ICMSTot"), sub<&TTotal::ISSQNtot>("ISSQNtot"),
            sub<&TTotal::retTrib>("retTrib"),
        };
        return c;
    }
};

template <>
struct Desc<TTransporta> {
    static std::span<const Field<TTransporta>> fields() {
        static constexpr Field<TTransporta> f[] = {
            field<&TTransporta::CNPJCPF>("CNPJCPF"), field<&TTransporta::xNome>("xNome"),
            field<&TTransporta::IE>("IE"), field<&TTransporta::xEnder>("xEnder"),
            field<&TTransporta::xMun>("xMun"), field<&TTransporta::UF>("UF"),
        };
        return f;
    }
    static std::span<const Child<TTransporta>> children() { return {}; }
};

template <>
struct Desc<TRetTransp> {
    static std::span<const Field<TRetTransp>> fields() {
        static constexpr Field<TRetTransp> f[] = {
            field<&TRetTransp::vServ>("vServ"), field<&TRetTransp::vBCRet>("vBCRet"),
            field<&TRetTransp::pICMSRet>("pICMSRet"), field<&TRetTransp::vICMSRet>("vICMSRet"),
            field<&TRetTransp::CFOP>("CFOP"), field<&TRetTransp::cMunFG>("cMunFG"),
        };
        return f;
    }
    static std::span<const Child<TRetTransp>> children() { return {}; }
};

template <>
struct Desc<TVeiculo> {
    static std::span<const Field<TVeiculo>> fields() {
        static constexpr Field<TVeiculo> f[] = {
            field<&TVeiculo::placa>("placa"), field<&TVeiculo::UF>("UF"),
            field<&TVeiculo::RNTC>("RNTC"),
        };
        return f;
    }
    static std::span<const Child<TVeiculo>> children() { return {}; }
};

template <>
struct Desc<TLacres> {
    static std::span<const Field<TLacres>> fields() {
        static constexpr Field<TLacres> f[] = {
            field<&TLacres::nLacre>("nLacre"),
        };
        return f;
    }
    static std::span<const Child<TLacres>> children() { return {}; }
};

template <>
struct Desc<TVol> {
    static std::span<const Field<TVol>> fields() {
        static constexpr Field<TVol> f[] = {
            field<&TVol::qVol>("qVol"), field<&TVol::esp>("esp"), field<&TVol::marca>("marca"),
            field<&TVol::nVol>("nVol"), field<&TVol::pesoL>("pesoL"), field<&TVol::pesoB>("pesoB"),
        };
        return f;
    }
    static std::span<const Child<TVol>> children() {
        static constexpr Child<TVol> c[] = {
            list<&TVol::lacres>("lacres"),
        };
        return c;
    }
};

template <>
struct Desc<TTransp> {
    static std::span<const Field<TTransp>> fields() {
        static constexpr Field<TTransp> f[] = {
            field<&TTransp::modFrete>("modFrete"), field<&TTransp::vagao>("vagao"),
            field<&TTransp::balsa>("balsa"),
        };
        return f;
    }
    static std::span<const Child<TTransp>> children() {
        static constexpr Child<TTransp> c[] = {
            sub<&TTransp::transporta>("transporta"), sub<&TTransp::retTransp>("retTransp"),
            sub<&TTransp::veicTransp>("veicTransp"), list<&TTransp::reboque>("reboque"),
            list<&TTransp::vol>("vol"),
        };
        return c;
    }
};

template <>
struct Desc<TFat> {
    static std::span<const Field<TFat>> fields() {
        static constexpr Field<TFat> f[] = {
            field<&TFat::nFat>("nFat"), field<&TFat::vOrig>("vOrig"), field<&TFat::vDesc>("vDesc"),
            field<&TFat::vLiq>("vLiq"),
        };
        return f;
    }
    static std::span<const Child<TFat>> children() { return {}; }
};

template <>
struct Desc<TDup> {
    static std::span<const Field<TDup>> fields() {
        static constexpr Field<TDup> f[] = {
            field<&TDup::nDup>("nDup"), field<&TDup::dVenc>("dVenc"), field<&TDup::vDup>("vDup"),
        };
        return f;
    }
    static std::span<const Child<TDup>> children() { return {}; }
};

template <>
struct Desc<TCobr> {
    static std::span<const Field<TCobr>> fields() { return {}; }
    static std::span<const Child<TCobr>> children() {
        static constexpr Child<TCobr> c[] = {
            sub<&TCobr::fat>("fat"), list<&TCobr::dup>("dup"),
        };
        return c;
    }
};

template <>
struct Desc<TPag> {
    static std::span<const Field<TPag>> fields() {
        static constexpr Field<TPag> f[] = {
            field<&TPag::indPag>("indPag"), field<&TPag::tPag>("tPag"), field<&TPag::xPag>("xPag"),
            field<&TPag::CNPJ>("CNPJ"), field<&TPag::cAut>("cAut"), field<&TPag::vPag>("vPag"),
            field<&TPag::tpIntegra>("tpIntegra"), field<&TPag::tBand>("tBand"),
        };
        return f;
    }
    static std::span<const Child<TPag>> children() { return {}; }
};

template <>
struct Desc<TpagCollection> {
    static std::span<const Field<TpagCollection>> fields() {
        static constexpr Field<TpagCollection> f[] = {
            field<&TpagCollection::vTroco>("vTroco"),
        };
        return f;
    }
    static std::span<const Child<TpagCollection>> children() { return {}; }
};

template <>
struct Desc<TinfIntermed> {
    static std::span<const Field<TinfIntermed>> fields() {
        static constexpr Field<TinfIntermed> f[] = {
            field<&TinfIntermed::CNPJ>("CNPJ"), field<&TinfIntermed::idCadIntTran>("idCadIntTran"),
        };
        return f;
    }
    static std::span<const Child<TinfIntermed>> children() { return {}; }
};

template <>
struct Desc<TProcRef> {
    static std::span<const Field<TProcRef>> fields() {
        static constexpr Field<TProcRef> f[] = {
            field<&TProcRef::nProc>("nProc"), field<&TProcRef::indProc>("indProc"),
            field<&TProcRef::tpAto>("tpAto"),
        };
        return f;
    }
    static std::span<const Child<TProcRef>> children() { return {}; }
};

template <>
struct Desc<TInfAdic> {
    static std::span<const Field<TInfAdic>> fields() {
        static constexpr Field<TInfAdic> f[] = {
            field<&TInfAdic::infAdFisco>("infAdFisco"), field<&TInfAdic::infCpl>("infCpl"),
        };
        return f;
    }
    static std::span<const Child<TInfAdic>> children() {
        static constexpr Child<TInfAdic> c[] = {
            list<&TInfAdic::obsCont>("obsCont"), list<&TInfAdic::obsFisco>("obsFisco"),
            list<&TInfAdic::procRef>("procRef"),
        };
        return c;
    }
};

template <>
struct Desc<TExporta> {
    static std::span<const Field<TExporta>> fields() {
        static constexpr Field<TExporta> f[] = {
            field<&TExporta::UFEmbarq>("UFEmbarq"), field<&TExporta::xLocEmbarq>("xLocEmbarq"),
            field<&TExporta::UFSaidaPais>("UFSaidaPais"), field<&TExporta::xLocExporta>("xLocExporta"),
            field<&TExporta::xLocDespacho>("xLocDespacho"),
        };
        return f;
    }
    static std::span<const Child<TExporta>> children() { return {}; }
};

template <>
struct Desc<TCompra> {
    static std::span<const Field<TCompra>> fields() {
        static constexpr Field<TCompra> f[] = {
            field<&TCompra::xNEmp>("xNEmp"), field<&TCompra::xPed>("xPed"),
            field<&TCompra::xCont>("xCont"),
        };
        return f;
    }
    static std::span<const Child<TCompra>> children() { return {}; }
};

template <>
struct Desc<TForDia> {
    static std::span<const Field<TForDia>> fields() {
        static constexpr Field<TForDia> f[] = {
            field<&TForDia::dia>("dia"), field<&TForDia::qtde>("qtde"),
        };
        return f;
    }
    static std::span<const Child<TForDia>> children() { return {}; }
};

template <>
struct Desc<TDeduc> {
    static std::span<const Field<TDeduc>> fields() {
        static constexpr Field<TDeduc> f[] = {
            field<&TDeduc::xDed>("xDed"), field<&TDeduc::vDed>("vDed"),
        };
        return f;
    }
    static std::span<const Child<TDeduc>> children() { return {}; }
};

template <>
struct Desc<TCana> {
    static std::span<const Field<TCana>> fields() {
        static constexpr Field<TCana> f[] = {
            field<&TCana::safra>("safra"), field<&TCana::ref>("ref"), field<&TCana::qTotMes>("qTotMes"),
            field<&TCana::qTotAnt>("qTotAnt"), field<&TCana::qTotGer>("qTotGer"),
            field<&TCana::vFor>("vFor"), field<&TCana::vTotDed>("vTotDed"),
            field<&TCana::vLiqFor>("vLiqFor"),
        };
        return f;
    }
    static std::span<const Child<TCana>> children() {
        static constexpr Child<TCana> c[] = {
            list<&TCana::forDia>("forDia"), list<&TCana::deduc>("deduc"),
        };
        return c;
    }
};

template <>
struct Desc<TSignature> {
    static std::span<const Field<TSignature>> fields() {
        static constexpr Field<TSignature> f[] = {
            field<&TSignature::URI>("URI"), field<&TSignature::DigestValue>("DigestValue"),
            field<&TSignature::SignatureValue>("SignatureValue"),
            field<&TSignature::X509Certificate>("X509Certificate"),
        };
        return f;
    }
    static std::span<const Child<TSignature>> children() { return {}; }
};

template <>
struct Desc<TinfNFeSupl> {
    static std::span<const Field<TinfNFeSupl>> fields() {
        static constexpr Field<TinfNFeSupl> f[] = {
            field<&TinfNFeSupl::qrCode>("qrCode"), field<&TinfNFeSupl::urlChave>("urlChave"),
        };
        return f;
    }
    static std::span<const Child<TinfNFeSupl>> children() { return {}; }
};

template <>
struct Desc<TinfRespTec> {
    static std::span<const Field<TinfRespTec>> fields() {
        static constexpr Field<TinfRespTec> f[] = {
            field<&TinfRespTec::CNPJ>("CNPJ"), field<&TinfRespTec::xContato>("xContato"),
            field<&TinfRespTec::email>("email"), field<&TinfRespTec::fone>("fone"),
            field<&TinfRespTec::hashCSRT>("hashCSRT"), field<&TinfRespTec::idCSRT>("idCSRT"),
        };
        return f;
    }
    static std::span<const Child<TinfRespTec>> children() { return {}; }
};

template <>
struct Desc<TProcNFe> {
    static std::span<const Field<TProcNFe>> fields() {
        static constexpr Field<TProcNFe> f[] = {
            field<&TProcNFe::tpAmb>("tpAmb"), field<&TProcNFe::verAplic>("verAplic"),
            field<&TProcNFe::chNFe>("chNFe"), field<&TProcNFe::nProt>("nProt"),
            field<&TProcNFe::digVal>("digVal"), field<&TProcNFe::xMotivo>("xMotivo"),
            field<&TProcNFe::xMsg>("xMsg"), field<&TProcNFe::dhRecbto>("dhRecbto"),
            field<&TProcNFe::cStat>("cStat"), field<&TProcNFe::cMsg>("cMsg"),
        };
        return f;
    }
    static std::span<const Child<TProcNFe>> children() { return {}; }
};

template <>
struct Desc<TNFe> {
    static std::span<const Field<TNFe>> fields() { return {}; }
    static std::span<const Child<TNFe>> children() {
        static constexpr Child<TNFe> c[] = {
            sub<&TNFe::infNFe>("infNFe"), sub<&TNFe::ide>("ide"), sub<&TNFe::emit>("emit"),
            sub<&TNFe::avulsa>("avulsa"), sub<&TNFe::dest>("dest"), sub<&TNFe::retirada>("retirada"),
            sub<&TNFe::entrega>("entrega"), list<&TNFe::det>("det"), sub<&TNFe::total>("total"),
            sub<&TNFe::transp>("transp"), sub<&TNFe::cobr>("cobr"), list<&TNFe::pag>("pag"),
            sub<&TNFe::infIntermed>("infIntermed"), sub<&TNFe::infAdic>("infAdic"),
            sub<&TNFe::exporta>("exporta"), sub<&TNFe::compra>("compra"), sub<&TNFe::cana>("cana"),
            sub<&TNFe::Signature>("Signature"), sub<&TNFe::procNFe>("procNFe"),
            list<&TNFe::autXML>("autXML"), sub<&TNFe::infNFeSupl>("infNFeSupl"),
            sub<&TNFe::infRespTec>("infRespTec"),
        };
        return c;
    }
};

} // namespace

void visitFields(const TNFe& nfe, const TNFe& reference, const FieldPairCallback& callback) {
    Walker walker(callback);
    walker.group(std::string(), nfe, reference);
}

void visitFields(const TNFe& nfe, const FieldCallback& callback) {
    visitFields(nfe, nfe, [&](const std::string& path, const FieldValue& value, const FieldValue&) {
        callback(path, value);
    });
}

std::string formatFieldValue(const FieldValue& value) {
    struct Formatter {
        std::string operator()(std::string_view v) const { return std::string(v); }
        std::string operator()(std::int32_t v) const { return std::to_string(v); }
        std::string operator()(Money v) const { return v.toPlainString(); }
        std::string operator()(double v) const {
            char buffer[40];
            std::snprintf(buffer, sizeof buffer, "%.10g", v);
            return buffer;
        }
        std::string operator()(DateTime v) const { return v.toIsoString(); }
        std::string operator()(const EnumValue& v) const { return std::string(v.text()); }
    };
    return std::visit(Formatter{}, value);
}

} // namespace quiral::nfe
