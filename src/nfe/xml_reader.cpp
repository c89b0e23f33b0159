#include "nfe/xml_reader.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/text_helpers.h"
#include "core/win1252.h"
#include "nfe/enums.h"

namespace quiral::nfe {

namespace {

constexpr std::size_t npos = std::string_view::npos;

template <NFeEnum E>
E enumTexto(const TagScanner& L, const NomeTag& tag) {
    return textToEnum<E>(L.rTexto(tag));
}

// An enumeration read as an integer and converted from its decimal text.
template <NFeEnum E>
E enumInteiro(const TagScanner& L, const NomeTag& tag) {
    return textToEnum<E>(std::to_string(L.rInteiro(tag)));
}

// The text form of a number as the system writes it ("1" for 1.0), for enumerations read
// as decimals.
std::string textoDoNumero(double v) {
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return std::to_string(static_cast<long long>(v));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    std::string s(buf);
    for (char& c : s)
        if (c == '.') c = ',';
    return s;
}

bool temDigito(std::string_view s) {
    for (char c : s)
        if (c >= '0' && c <= '9') return true;
    return false;
}

bool somenteAscii(std::string_view s) { return primeiroNaoAscii(s) == npos; }

void removeCdata(std::string& s) {
    if (auto p = s.find("<![CDATA["); p != npos) s.erase(p, 9);
    if (auto p = s.find("]]>"); p != npos) s.erase(p, 3);
}

// The item block of the document: items are taken off its front one by one. It is kept as
// the text left over between items (`antes`, never holding a whole start or end tag of an
// item) followed by a view of the rest, so taking an item copies nothing.
class BlocoItens {
public:
    BlocoItens(TagScanner& leitor, std::string_view bloco) : leitor_(leitor), resto_(bloco) {}

    // The next item, from its "<det nItem=" to the end of its "</det>", taken out of the
    // block; empty when there is none.
    std::string_view Proximo() {
        static constexpr std::string_view kInicio = "<det nItem=";
        static constexpr std::string_view kFim = "</det>";
        const std::size_t i = busca(kInicio);
        const std::size_t j = busca(kFim);
        if (i == npos || j == npos || j < i) return {};
        const std::size_t fim = j + kFim.size();
        const std::size_t n = antes_.size();
        std::string_view atual;
        if (i >= n) {
            atual = resto_.substr(i - n, fim - i);
            antes_.append(resto_.substr(0, i - n));
        } else {
            // The start tag straddles the left-over text and the rest: a rare case that
            // needs the item as its own text.
            atual = leitor_.GuardaTexto(antes_.substr(i) + std::string(resto_.substr(0, fim - n)));
            antes_.resize(i);
        }
        resto_ = resto_.substr(fim - n);
        return atual;
    }

private:
    std::size_t busca(std::string_view padrao) const {
        const std::size_t n = antes_.size();
        if (n > 0) {
            const std::size_t k = n >= padrao.size() - 1 ? n - (padrao.size() - 1) : 0;
            std::string fronteira = antes_.substr(k);
            fronteira.append(resto_.substr(0, padrao.size() - 1));
            if (std::size_t b = buscaTexto(fronteira, padrao); b != npos) return k + b;
        }
        std::size_t r = buscaTexto(resto_, padrao);
        return r == npos ? npos : n + r;
    }

    TagScanner& leitor_;
    std::string antes_;
    std::string_view resto_;
};

} // namespace

bool XmlReader::DeclaraUtf8(std::string_view texto) {
    std::string inicio(texto.substr(0, 50));
    for (char& c : inicio)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const std::size_t p = inicio.find("encoding");
    return p != npos && inicio.find("utf-8", p + 8) != npos;
}

std::string XmlReader::DecodificaUtf8(std::string ansi) {
    if (somenteAscii(ansi) || !isValidUtf8(ansi)) return ansi;
    return utf8ToWin1252(ansi);
}

std::string XmlReader::PreparaTexto(std::string ansi) {
    if (DeclaraUtf8(ansi)) ansi = DecodificaUtf8(std::move(ansi));
    if (ansi.find('&') != npos) {
        static constexpr std::string_view kTrocas[][2] = {
            {"&amp;", "&"},          {"&lt;", "<"},           {"&gt;", ">"},           {"&quot;", "\""},
            {"&#39;", "'"},          {"&#45;", "-"},          {"&aacute;", "\xE1"},    {"&Aacute;", "\xC1"},
            {"&acirc;", "\xE2"},     {"&Acirc;", "\xC2"},     {"&atilde;", "\xE3"},    {"&Atilde;", "\xC3"},
            {"&agrave;", "\xE0"},    {"&Agrave;", "\xC0"},    {"&eacute;", "\xE9"},    {"&Eacute;", "\xC9"},
            {"&ecirc;", "\xEA"},     {"&Ecirc;", "\xCA"},     {"&iacute;", "\xED"},    {"&Iacute;", "\xCD"},
            {"&oacute;", "\xF3"},    {"&Oacute;", "\xD3"},    {"&otilde;", "\xF5"},    {"&Otilde;", "\xD5"},
            {"&ocirc;", "\xF4"},     {"&Ocirc;", "\xD4"},     {"&uacute;", "\xFA"},    {"&Uacute;", "\xDA"},
            {"&uuml;", "\xFC"},      {"&Uuml;", "\xDC"},      {"&ccedil;", "\xE7"},    {"&Ccedil;", "\xC7"},
            {"&apos;", "'"},
        };
        for (const auto& t : kTrocas) substituiTodos(ansi, t[0], t[1]);
    }
    substituiTodos(ansi, " xmlns=\"http://www.portalfiscal.inf.br/nfe\"", "");
    return ansi;
}

bool XmlReader::LerXml() {
    TagScanner& L = Leitor;
    L.RestauraArquivo();
    L.SetGrupo(L.Arquivo());
    const char aspa = buscaTexto(L.Arquivo(), "versao=\"") != npos ? '"' : '\'';

    NFe.infNFe.Id = L.rAtributo("Id=", "infNFe");
    if (!temDigito(NFe.infNFe.Id)) throw ELeituraNFe("Não encontrei o atributo: Id");
    {
        const std::string versao = L.rAtributo("versao=", "infNFe");
        double v = 0;
        if (trimText(versao).empty() || !TagScanner::ConverteDecimal(versao, v))
            throw ELeituraNFe("Não encontrei o atributo: versao");
        NFe.infNFe.versao = v;
    }

    LerIde();
    LerEmitente();
    LerDestinatario();
    LerLocais();
    LerItens(aspa);
    LerTotal();
    LerTransp();
    LerCobr();
    LerPag();
    LerInfAdic();
    LerOutros();
    return true;
}

void XmlReader::LerIde() {
    TagScanner& L = Leitor;
    const double versao = NFe.infNFe.GetVersao();
    TIde& ide = NFe.ide;
    const bool temIde = !L.rExtrai(1, "ide").empty();
    if (temIde) {
        ide.cUF = L.rInteiro("cUF");
        ide.cNF = L.rInteiro("cNF");
        if (ide.cNF == 0) ide.cNF = -2;
        ide.natOp = L.rTexto("natOp");
        ide.indPag = enumTexto<TIndicadorPagamento>(L, "indPag");
        ide.mod = L.rInteiro("mod");
        ide.serie = L.rInteiro("serie");
        ide.nNF = L.rInteiro("nNF");
        if (versao >= 3) {
            ide.dEmi = L.rDataHora("dhEmi");
            ide.dSaiEnt = L.rDataHora("dhSaiEnt");
        } else {
            ide.dEmi = L.rData("dEmi");
            ide.dSaiEnt = L.rData("dSaiEnt");
            ide.hSaiEnt = L.rHora("hSaiEnt");
        }
        ide.tpNF = enumTexto<TTipoNFe>(L, "tpNF");
        if (versao >= 3) ide.idDest = enumTexto<TDestinoOperacao>(L, "idDest");
        ide.cMunFG = L.rInteiro("cMunFG");
        ide.tpImp = enumTexto<TTipoImpressao>(L, "tpImp");
        ide.tpEmis = enumTexto<TTipoEmissao>(L, "tpEmis");
        ide.cDV = L.rInteiro("cDV");
        ide.tpAmb = enumTexto<TTipoAmbiente>(L, "tpAmb");
        ide.finNFe = enumTexto<TFinalidadeNFe>(L, "finNFe");
        if (versao >= 3) {
            ide.indFinal = enumTexto<TConsumidorFinal>(L, "indFinal");
            ide.indPres = enumTexto<TPresencaComprador>(L, "indPres");
        }
        if (versao >= 4) ide.indIntermed = enumTexto<TindIntermed>(L, "indIntermed");
        ide.procEmi = enumTexto<TProcessoEmissao>(L, "procEmi");
        ide.verProc = L.rTexto("verProc");
        ide.dhCont = L.rDataHora("dhCont");
        ide.xJust = L.rTexto("xJust");
        if (versao >= 4) {
            ide.cMunFGIBS = L.rInteiro("cMunFGIBS");
            ide.dPrevEntrega = L.rData("dPrevEntrega");
            ide.tpNFDebito = L.rTexto("tpNFDebito");
            ide.tpNFCredito = L.rTexto("tpNFCredito");
        }
    }

    ide.NFref.Clear();
    for (int i = 1; !L.rExtrai(2, "NFref", "", i).empty(); ++i) {
        TNFref& ref = ide.NFref.New();
        ref.refNFe = L.rTextoBruto("refNFe");
        ref.refNFeSig = L.rTextoBruto("refNFeSig");
        ref.refCTe = L.rTextoBruto("refCTe");
        if (!L.rValor("refNF").empty()) {
            ref.refNF.cUF = L.rInteiro("cUF");
            ref.refNF.AAMM = L.rTextoBruto("AAMM");
            ref.refNF.CNPJ = L.rTextoBruto("CNPJ");
            ref.refNF.mod = L.rInteiro("mod");
            ref.refNF.serie = L.rInteiro("serie");
            ref.refNF.nNF = L.rInteiro("nNF");
        }
        if (!L.rValor("refNFP").empty()) {
            ref.refNFP.cUF = L.rInteiro("cUF");
            ref.refNFP.AAMM = L.rTextoBruto("AAMM");
            ref.refNFP.CNPJCPF = L.rCampoCNPJCPF();
            ref.refNFP.IE = L.rTextoBruto("IE");
            ref.refNFP.mod = std::to_string(L.rInteiro("mod"));
            ref.refNFP.serie = L.rInteiro("serie");
            ref.refNFP.nNF = L.rInteiro("nNF");
        }
        ref.refECF.mod = enumTexto<TECFModRef>(L, "mod");
        ref.refECF.nECF = L.rTexto("nECF");
        ref.refECF.nCOO = L.rTexto("nCOO");
    }
    if (temIde && versao >= 4) LerIdeReforma();
}

namespace {

void lerEndereco(const TagScanner& L, TEndereco& e) {
    e.xLgr = L.rTexto("xLgr");
    e.nro = L.rTexto("nro");
    e.xCpl = L.rTexto("xCpl");
    e.xBairro = L.rTexto("xBairro");
    e.cMun = L.rInteiro("cMun");
    e.xMun = L.rTexto("xMun");
    e.UF = L.rTexto("UF");
    e.CEP = L.rInteiro("CEP");
    e.cPais = L.rInteiro("cPais");
    if (e.cPais == 0) e.cPais = 1058;
    e.xPais = L.rTexto("xPais");
    if (e.xPais.empty()) e.xPais = "BRASIL";
    e.fone = L.rTexto("fone");
}

void lerLocal(const TagScanner& L, TLocal& l) {
    l.CNPJCPF = L.rCampoCNPJCPF();
    l.xNome = L.rTexto("xNome");
    l.xLgr = L.rTexto("xLgr");
    l.nro = L.rTexto("nro");
    l.xCpl = L.rTexto("xCpl");
    l.xBairro = L.rTexto("xBairro");
    l.cMun = L.rInteiro("cMun");
    l.xMun = L.rTexto("xMun");
    l.UF = L.rTexto("UF");
    l.CEP = L.rInteiro("CEP");
    l.cPais = L.rInteiro("cPais");
    l.xPais = L.rTexto("xPais");
    l.fone = L.rTexto("fone");
    l.email = L.rTexto("email");
    l.IE = L.rTexto("IE");
}

void lerObs(const TagScanner& L, TObs& o) {
    o.xCampo = L.rAtributo("xCampo");
    o.xTexto = L.rTexto("xTexto");
}

} // namespace

void XmlReader::LerEmitente() {
    TagScanner& L = Leitor;
    TEmit& emit = NFe.emit;
    if (!L.rExtrai(1, "emit").empty()) {
        emit.CNPJCPF = L.rCampoCNPJCPF();
        emit.xNome = L.rTexto("xNome");
        emit.xFant = L.rTexto("xFant");
        emit.IE = L.rTexto("IE");
        emit.IEST = L.rTexto("IEST");
        emit.IM = L.rTexto("IM");
        emit.CNAE = L.rTexto("CNAE");
        emit.CRT = enumTexto<TCRT>(L, "CRT");
    }
    if (!L.rExtrai(2, "enderEmit").empty()) lerEndereco(L, emit.enderEmit);

    TAvulsa& av = NFe.avulsa;
    if (!L.rExtrai(1, "avulsa").empty()) {
        av.CNPJ = L.rTexto("CNPJ");
        av.xOrgao = L.rTexto("xOrgao");
        av.matr = L.rTexto("matr");
        av.xAgente = L.rTexto("xAgente");
        av.fone = L.rTexto("fone");
        av.UF = L.rTexto("UF");
        av.nDAR = L.rTexto("nDAR");
        av.dEmi = L.rData("dEmi");
        av.vDAR = L.rDecimal("vDAR");
        av.repEmi = L.rTexto("repEmi");
        av.dPag = L.rData("dPag");
    }
}

void XmlReader::LerDestinatario() {
    TagScanner& L = Leitor;
    const double versao = NFe.infNFe.GetVersao();
    TDest& dest = NFe.dest;
    if (!L.rExtrai(1, "dest").empty()) {
        dest.CNPJCPF = L.rCampoCNPJCPF();
        if (versao >= 3) dest.idEstrangeiro = L.rTexto("idEstrangeiro");
        dest.xNome = L.rTexto("xNome");
        if (versao >= 3) dest.indIEDest = enumTexto<TindIEDest>(L, "indIEDest");
        dest.IE = L.rTexto("IE");
        dest.ISUF = L.rTexto("ISUF");
        if (versao >= 3) dest.IM = L.rTexto("IM");
        dest.email = L.rTexto("email");
    } else {
        dest.indIEDest = TindIEDest::inNaoContribuinte;
    }
    if (!L.rExtrai(2, "enderDest").empty()) lerEndereco(L, dest.enderDest);
}

void XmlReader::LerLocais() {
    TagScanner& L = Leitor;
    if (!L.rExtrai(1, "retirada").empty()) lerLocal(L, NFe.retirada);
    if (!L.rExtrai(1, "entrega").empty()) lerLocal(L, NFe.entrega);
    NFe.autXML.Clear();
    for (int i = 1; !L.rExtrai(1, "autXML", "", i).empty(); ++i) NFe.autXML.New().CNPJCPF = L.rCampoCNPJCPF();
}

void XmlReader::LerItens(char aspa) {
    TagScanner& L = Leitor;
    const std::string_view T = L.Arquivo();
    const std::size_t inicio = buscaTexto(T, "<det nItem=");
    const std::size_t total = buscaTexto(T, "<total");
    std::string_view bloco;
    if (inicio != npos && total != npos && total > inicio) bloco = T.substr(inicio, total - inicio);
    if (buscaTexto(bloco, "\r\n") != npos) {
        std::string semQuebras;
        semQuebras.reserve(bloco.size());
        for (std::size_t k = 0; k < bloco.size(); ++k) {
            if (bloco[k] == '\r' && k + 1 < bloco.size() && bloco[k + 1] == '\n') {
                ++k;
                continue;
            }
            semQuebras += bloco[k];
        }
        bloco = L.GuardaTexto(std::move(semQuebras));
    }

    BlocoItens itens(L, bloco);
    std::string_view atual = itens.Proximo();
    NFe.det.Clear();
    while (!atual.empty()) {
        L.UsaArquivo(atual);
        const std::size_t k = buscaTexto(atual, "nItem=") + 7;
        const std::size_t q = k <= atual.size() ? atual.find(aspa, k) : npos;
        const std::int32_t nItem = TagScanner::StrToInt(q == npos ? std::string_view{} : atual.substr(k, q - k));
        atual = itens.Proximo();

        std::string tagItem = "det nItem=";
        tagItem += aspa;
        tagItem += std::to_string(nItem);
        tagItem += aspa;
        L.rExtrai(1, NomeTag(std::string_view(tagItem)), "det");
        TDet& det = NFe.det.New();
        det.prod.nItem = nItem;
        det.infAdProd = L.rTexto("infAdProd");
        LerItem(det);
    }
    L.RestauraArquivo();
}


void XmlReader::LerItem(TDet& det) {
    TagScanner& L = Leitor;
    LerProd(det.prod, !L.rExtrai(2, "prod").empty());
    if (!L.rExtrai(2, "imposto").empty()) det.imposto.vTotTrib = L.rDecimal("vTotTrib");
    if (!L.Campos() || L.Campos()->readsTaxes()) LerImposto(det.imposto, NFe.ide);

    if (!L.rExtrai(2, "impostoDevol").empty()) det.pDevol = L.rDecimal("pDevol");
    if (!L.rExtrai(3, "IPI").empty()) det.vIPIDevol = L.rDecimal("vIPIDevol");

    L.rExtrai(2, "obsItem");
    if (!L.rExtrai(3, "obsCont").empty()) lerObs(L, det.obsCont);
    if (!L.rExtrai(3, "obsFisco").empty()) lerObs(L, det.obsFisco);

    if (!L.rExtrai(2, "vItem").empty()) det.vItem = L.rDecimal("vItem");
    if (!L.rExtrai(2, "DFeReferenciado").empty()) {
        det.DFeReferenciado.chaveAcesso = L.rTextoBruto("chaveAcesso");
        det.DFeReferenciado.nItem = L.rInteiro("nItem");
    }
}

void XmlReader::LerProd(TProd& prod, bool encontrado) {
    TagScanner& L = Leitor;
    const double versao = NFe.infNFe.GetVersao();
    if (encontrado) {
        prod.cProd = L.rTexto("cProd");
        prod.cEAN = L.rTexto("cEAN");
        prod.cBarra = L.rTexto("cBarra");
        prod.xProd = L.rTexto("xProd");
        prod.NCM = L.rTexto("NCM");
        prod.CEST = L.rTexto("CEST");
        if (versao >= 4) {
            prod.indEscala = enumTexto<TIndEscala>(L, "indEscala");
            prod.CNPJFab = L.rTexto("CNPJFab");
            prod.cBenef = L.rTexto("cBenef");
        }
        prod.EXTIPI = L.rTexto("EXTIPI");
        prod.CFOP = L.rTextoBruto("CFOP");
        prod.uCom = L.rTexto("uCom");
        prod.qCom = L.rDecimal("qCom", 4);
        prod.vUnCom = L.rReal("vUnCom");
        prod.vProd = L.rDecimal("vProd");
        prod.cEANTrib = L.rTexto("cEANTrib");
        prod.cBarraTrib = L.rTexto("cBarraTrib");
        prod.uTrib = L.rTexto("uTrib");
        prod.qTrib = L.rDecimal("qTrib", 4);
        prod.vUnTrib = L.rReal("vUnTrib");
        prod.vFrete = L.rDecimal("vFrete");
        prod.vSeg = L.rDecimal("vSeg");
        prod.vDesc = L.rDecimal("vDesc");
        prod.vOutro = L.rDecimal("vOutro");
        prod.indTot = textToEnum<TIndicadorTotal>(textoDoNumero(L.rReal("indTot")));
        prod.xPed = L.rTexto("xPed");
        prod.nItemPed = L.rTexto("nItemPed");
        prod.nFCI = L.rTexto("nFCI");
        prod.nRECOPI = L.rTexto("nRECOPI");
        if (versao >= 4) {
            prod.indBemMovelUsado = L.rTexto("indBemMovelUsado");
            prod.tpCredPresIBSZFM = L.rTexto("tpCredPresIBSZFM");
        }
    }

    prod.NVE.Clear();
    for (int i = 1; !L.rExtrai(3, "NVE", "", i).empty(); ++i) prod.NVE.New().NVE = L.rTexto("NVE");

    prod.DI.Clear();
    for (int i = 1; !L.rExtrai(3, "DI", "", i).empty(); ++i) {
        TDI& di = prod.DI.New();
        di.nDI = L.rTexto("nDI");
        di.dDI = L.rData("dDI");
        di.xLocDesemb = L.rTexto("xLocDesemb");
        di.UFDesemb = L.rTexto("UFDesemb");
        di.dDesemb = L.rData("dDesemb");
        di.tpViaTransp = enumInteiro<TTipoViaTransp>(L, "tpViaTransp");
        di.vAFRMM = L.rDecimal("vAFRMM");
        di.tpIntermedio = enumInteiro<TTipoIntermedio>(L, "tpIntermedio");
        di.CNPJ = L.rCampoCNPJCPF();
        di.UFTerceiro = L.rTexto("UFTerceiro");
        di.cExportador = L.rTexto("cExportador");
        di.adi.Clear();
        for (int k = 1; !L.rExtrai(4, "adi", "", k).empty(); ++k) {
            TAdi& adi = di.adi.New();
            adi.nAdicao = L.rInteiro("nAdicao");
            adi.nSeqAdic = L.rInteiro("nSeqAdic");
            adi.cFabricante = L.rTexto("cFabricante");
            adi.vDescDI = L.rDecimal("vDescDI");
            adi.nDraw = L.rTexto("nDraw");
        }
    }

    prod.detExport.Clear();
    for (int i = 1; !L.rExtrai(3, "detExport", "", i).empty(); ++i) {
        TDetExport& ex = prod.detExport.New();
        ex.nDraw = L.rTexto("nDraw");
        if (!L.rExtrai(4, "exportInd").empty()) {
            ex.nRE = L.rTexto("nRE");
            ex.chNFe = L.rTexto("chNFe");
            ex.qExport = L.rDecimal("qExport", 4);
        }
    }

    prod.rastro.Clear();
    for (int i = 1; !L.rExtrai(3, "rastro", "", i).empty(); ++i) {
        TRastro& r = prod.rastro.New();
        r.nLote = L.rTexto("nLote");
        r.qLote = L.rDecimal("qLote", 3);
        r.dFab = L.rData("dFab");
        r.dVal = L.rData("dVal");
        r.cAgreg = L.rTexto("cAgreg");
    }

    if (!L.rExtrai(3, "veicProd").empty()) {
        TVeicProd& v = prod.veicProd;
        v.tpOp = enumTexto<TTipoOperacao>(L, "tpOp");
        v.chassi = L.rTexto("chassi");
        v.cCor = L.rTexto("cCor");
        v.xCor = L.rTexto("xCor");
        v.pot = L.rTexto("pot");
        v.cilin = L.rTexto("cilin");
        v.pesoL = L.rTexto("pesoL");
        v.pesoB = L.rTexto("pesoB");
        v.nSerie = L.rTexto("nSerie");
        v.tpComb = L.rTexto("tpComb");
        v.nMotor = L.rTexto("nMotor");
        v.CMT = L.rTexto("CMT");
        v.dist = L.rTexto("dist");
        v.anoMod = L.rInteiro("anoMod");
        v.anoFab = L.rInteiro("anoFab");
        v.tpPint = L.rTexto("tpPint");
        v.tpVeic = L.rInteiro("tpVeic");
        v.espVeic = L.rInteiro("espVeic");
        v.VIN = L.rTexto("VIN");
        v.condVeic = enumTexto<TCondicaoVeiculo>(L, "condVeic");
        v.cMod = L.rTexto("cMod");
        v.cCorDENATRAN = L.rTexto("cCorDENATRAN");
        v.lota = L.rInteiro("lota");
        v.tpRest = L.rInteiro("tpRest");
    }

    prod.med.Clear();
    for (int i = 1; !L.rExtrai(3, "med", "", i).empty(); ++i) {
        TMed& m = prod.med.New();
        m.cProdANVISA = L.rTexto("cProdANVISA");
        m.xMotivoIsencao = L.rTexto("xMotivoIsencao");
        m.nLote = L.rTexto("nLote");
        m.qLote = L.rDecimal("qLote", 3);
        m.dFab = L.rData("dFab");
        m.dVal = L.rData("dVal");
        m.vPMC = L.rDecimal("vPMC");
    }

    prod.arma.Clear();
    for (int i = 1; !L.rExtrai(3, "arma", "", i).empty(); ++i) {
        TArma& a = prod.arma.New();
        a.tpArma = enumTexto<TTipoArma>(L, "tpArma");
        a.nSerie = L.rTexto("nSerie");
        a.nCano = L.rTexto("nCano");
        a.descr = L.rTexto("descr");
    }

    TComb& comb = prod.comb;
    if (!L.rExtrai(3, "comb").empty()) {
        comb.cProdANP = L.rInteiro("cProdANP");
        comb.descANP = L.rTexto("descANP");
        comb.pGLP = L.rDecimal("pGLP", 4);
        comb.pGNn = L.rDecimal("pGNn", 4);
        comb.pGNi = L.rDecimal("pGNi", 4);
        comb.vPart = L.rDecimal("vPart");
        comb.pMixGN = L.rDecimal("qMixGN", 4);
        comb.CODIF = L.rTextoBruto("CODIF");
        comb.qTemp = L.rDecimal("qTemp", 4);
        comb.UFCons = L.rTexto("UFCons");
        comb.pBio = L.rDecimal("pBio", 4);
    }
    comb.origComb.Clear();
    for (int k = 1; !L.rExtrai(4, "origComb", "", k).empty(); ++k) {
        TOrigComb& o = comb.origComb.New();
        o.indImport = enumTexto<TindImport>(L, "indImport");
        o.cUFOrig = L.rInteiro("cUFOrig");
        o.pOrig = L.rDecimal("pOrig", 4);
    }
    if (!L.rExtrai(4, "CIDE").empty()) {
        comb.CIDE.qBCProd = L.rDecimal("qBCProd", 4);
        comb.CIDE.vAliqProd = L.rDecimal("vAliqProd", 4);
        comb.CIDE.vCIDE = L.rDecimal("vCIDE");
    }
    if (!L.rExtrai(4, "encerrante").empty()) {
        comb.encerrante.nBico = L.rInteiro("nBico");
        comb.encerrante.nBomba = L.rInteiro("nBomba");
        comb.encerrante.nTanque = L.rInteiro("nTanque");
        comb.encerrante.vEncIni = L.rDecimal("vEncIni", 3);
        comb.encerrante.vEncFin = L.rDecimal("vEncFin", 3);
    }
    if (!L.rExtrai(4, "ICMSComb").empty()) {
        comb.ICMSComb.vBCICMS = L.rDecimal("vBCICMS");
        comb.ICMSComb.vICMS = L.rDecimal("vICMS");
        comb.ICMSComb.vBCICMSST = L.rDecimal("vBCICMSST");
        comb.ICMSComb.vICMSST = L.rDecimal("vICMSST");
    }
    if (!L.rExtrai(4, "ICMSInter").empty()) {
        comb.ICMSInter.vBCICMSSTDest = L.rDecimal("vBCICMSSTDest");
        comb.ICMSInter.vICMSSTDest = L.rDecimal("vICMSSTDest");
    }
    if (!L.rExtrai(4, "ICMSCons").empty()) {
        comb.ICMSCons.vBCICMSSTCons = L.rDecimal("vBCICMSSTCons");
        comb.ICMSCons.vICMSSTCons = L.rDecimal("vICMSSTCons");
        comb.ICMSCons.UFCons = L.rTexto("UFCons");
    }
}

void XmlReader::LerImposto(TImposto& imposto, const TIde& ide) {
    TagScanner& L = Leitor;

    TICMS& icms = imposto.ICMS;
    if (!L.rExtrai(3, "ICMS").empty()) {
        icms.orig = enumTexto<TOrigemMercadoria>(L, "orig");
        icms.CST = enumTexto<TCSTIcms>(L, "CST");
        icms.CSOSN = enumInteiro<TCSOSNIcms>(L, "CSOSN");
        icms.modBC = enumTexto<TDeterminacaoBaseIcms>(L, "modBC");
        icms.pRedBC = L.rDecimal("pRedBC", 4);
        icms.vBC = L.rDecimal("vBC");
        icms.pICMS = L.rDecimal("pICMS", 4);
        icms.vICMS = L.rDecimal("vICMS");
        icms.modBCST = enumTexto<TDeterminacaoBaseIcmsST>(L, "modBCST");
        icms.pMVAST = L.rDecimal("pMVAST", 4);
        icms.pRedBCST = L.rDecimal("pRedBCST", 4);
        icms.vBCST = L.rDecimal("vBCST");
        icms.pICMSST = L.rDecimal("pICMSST", 4);
        icms.vICMSST = L.rDecimal("vICMSST");
        icms.UFST = L.rTexto("UFST");
        icms.pBCOp = L.rDecimal("pBCOp", 4);
        icms.vBCSTRet = L.rDecimal("vBCSTRet");
        icms.vICMSSTRet = L.rDecimal("vICMSSTRet");
        icms.motDesICMS = enumTexto<TMotivoDesoneracaoICMS>(L, "motDesICMS");
        icms.pCredSN = L.rDecimal("pCredSN", 4);
        icms.vCredICMSSN = L.rDecimal("vCredICMSSN");
        icms.vBCSTDest = L.rDecimal("vBCSTDest");
        icms.vICMSSTDest = L.rDecimal("vICMSSTDest");
        icms.vICMSDeson = L.rDecimal("vICMSDeson");
        icms.vICMSOp = L.rDecimal("vICMSOp");
        icms.pDif = L.rDecimal("pDif", 4);
        icms.vICMSDif = L.rDecimal("vICMSDif");
        icms.vBCFCP = L.rDecimal("vBCFCP");
        icms.pFCP = L.rDecimal("pFCP", 4);
        icms.vFCP = L.rDecimal("vFCP");
        icms.vBCFCPST = L.rDecimal("vBCFCPST");
        icms.pFCPST = L.rDecimal("pFCPST", 4);
        icms.vFCPST = L.rDecimal("vFCPST");
        icms.vBCFCPSTRet = L.rDecimal("vBCFCPSTRet");
        icms.pFCPSTRet = L.rDecimal("pFCPSTRet", 4);
        icms.vFCPSTRet = L.rDecimal("vFCPSTRet");
        icms.pST = L.rDecimal("pST", 4);
        icms.pRedBCEfet = L.rDecimal("pRedBCEfet", 4);
        icms.vBCEfet = L.rDecimal("vBCEfet");
        icms.pICMSEfet = L.rDecimal("pICMSEfet", 4);
        icms.vICMSEfet = L.rDecimal("vICMSEfet");
        icms.vICMSSubstituto = L.rDecimal("vICMSSubstituto");
        icms.vICMSSTDeson = L.rDecimal("vICMSSTDeson");
        icms.motDesICMSST = enumTexto<TMotivoDesoneracaoICMS>(L, "motDesICMSST");
        icms.vFCPDif = L.rDecimal("vFCPDif");
        icms.vFCPEfet = L.rDecimal("vFCPEfet");
        icms.pFCPDif = L.rDecimal("pFCPDif", 4);
        icms.adRemICMS = L.rDecimal("adRemICMS", 4);
        icms.vICMSMono = L.rDecimal("vICMSMono");
        icms.adRemICMSReten = L.rDecimal("adRemICMSReten", 4);
        icms.vICMSMonoReten = L.rDecimal("vICMSMonoReten");
        icms.vICMSMonoDif = L.rDecimal("vICMSMonoDif");
        icms.adRemICMSRet = L.rDecimal("adRemICMSRet", 4);
        icms.vICMSMonoRet = L.rDecimal("vICMSMonoRet");
        icms.qBCMono = L.rDecimal("qBCMono", 4);
        icms.qBCMonoReten = L.rDecimal("qBCMonoReten", 4);
        icms.pRedAdRem = L.rDecimal("pRedAdRem");
        icms.motRedAdRem = enumTexto<TmotRedAdRem>(L, "motRedAdRem");
        icms.vICMSMonoOp = L.rDecimal("vICMSMonoOp");
        icms.qBCMonoRet = L.rDecimal("qBCMonoRet", 4);
    }
    // The partition and the substitution-retention variants carry the plain CST codes.
    if (!L.rExtrai(4, "ICMSPart").empty()) {
        if (icms.CST == TCSTIcms::cst10) icms.CST = TCSTIcms::cstPart10;
        else if (icms.CST == TCSTIcms::cst90) icms.CST = TCSTIcms::cstPart90;
    } else if (!L.rExtrai(4, "ICMSST").empty()) {
        if (icms.CST == TCSTIcms::cst41) icms.CST = TCSTIcms::cstRep41;
        else if (icms.CST == TCSTIcms::cst60) icms.CST = TCSTIcms::cstRep60;
    }

    if (!L.rExtrai(3, "ICMSUFDest").empty()) {
        TICMSUFDest& u = imposto.ICMSUFDest;
        u.vBCUFDest = L.rDecimal("vBCUFDest");
        u.vBCFCPUFDest = L.rDecimal("vBCFCPUFDest");
        u.pFCPUFDest = L.rDecimal("pFCPUFDest", 4);
        u.pICMSUFDest = L.rDecimal("pICMSUFDest", 4);
        u.pICMSInter = L.rDecimal("pICMSInter");
        u.pICMSInterPart = L.rDecimal("pICMSInterPart", 4);
        u.vFCPUFDest = L.rDecimal("vFCPUFDest");
        u.vICMSUFDest = L.rDecimal("vICMSUFDest");
        u.vICMSUFRemet = L.rDecimal("vICMSUFRemet");
    }

    TIPI& ipi = imposto.IPI;
    if (!L.rExtrai(3, "IPI").empty()) {
        ipi.clEnq = L.rTexto("clEnq");
        ipi.CNPJProd = L.rTexto("CNPJProd");
        ipi.cSelo = L.rTexto("cSelo");
        ipi.qSelo = L.rInteiro("qSelo");
        ipi.cEnq = L.rTexto("cEnq");
        ipi.CST = ide.tpNF == TTipoNFe::tnEntrada ? TCstIpi::ipi53 : TCstIpi::ipi03;
        if (!L.rExtrai(3, "IPITrib").empty()) {
            ipi.CST = enumTexto<TCstIpi>(L, "CST");
            ipi.vBC = L.rDecimal("vBC");
            ipi.qUnid = L.rDecimal("qUnid", 4);
            ipi.vUnid = L.rDecimal("vUnid", 4);
            ipi.pIPI = L.rDecimal("pIPI", 4);
            ipi.vIPI = L.rDecimal("vIPI");
        }
        if (!L.rExtrai(3, "IPINT").empty()) ipi.CST = enumTexto<TCstIpi>(L, "CST");
    }

    if (!L.rExtrai(3, "II").empty()) {
        imposto.II.vBC = L.rDecimal("vBC");
        imposto.II.vDespAdu = L.rDecimal("vDespAdu");
        imposto.II.vII = L.rDecimal("vII");
        imposto.II.vIOF = L.rDecimal("vIOF");
    }

    if (!L.rExtrai(3, "PIS").empty()) {
        TPIS& p = imposto.PIS;
        p.CST = enumTexto<TCstPis>(L, "CST");
        p.vBC = L.rDecimal("vBC");
        p.pPIS = L.rDecimal("pPIS", 4);
        p.vPIS = L.rDecimal("vPIS");
        p.qBCProd = L.rDecimal("qBCProd", 4);
        p.vAliqProd = L.rDecimal("vAliqProd", 4);
    }
    if (!L.rExtrai(3, "PISST").empty()) {
        TPISST& p = imposto.PISST;
        p.vBC = L.rDecimal("vBC");
        p.pPIS = L.rDecimal("pPIS", 4);
        p.qBCProd = L.rDecimal("qBCProd", 4);
        p.vAliqProd = L.rDecimal("vAliqProd", 4);
        p.vPIS = L.rDecimal("vPIS");
        p.indSomaPISST = enumTexto<TIndSomaPISST>(L, "indSomaPISST");
    }
    if (!L.rExtrai(3, "COFINS").empty()) {
        TCOFINS& c = imposto.COFINS;
        c.CST = enumTexto<TCstCofins>(L, "CST");
        c.vBC = L.rDecimal("vBC");
        c.pCOFINS = L.rDecimal("pCOFINS", 4);
        c.vCOFINS = L.rDecimal("vCOFINS");
        c.vBCProd = L.rDecimal("vBCProd");
        c.vAliqProd = L.rDecimal("vAliqProd", 4);
        c.qBCProd = L.rDecimal("qBCProd", 4);
    }
    if (!L.rExtrai(3, "COFINSST").empty()) {
        TCOFINSST& c = imposto.COFINSST;
        c.vBC = L.rDecimal("vBC");
        c.pCOFINS = L.rDecimal("pCOFINS", 4);
        c.qBCProd = L.rDecimal("qBCProd", 4);
        c.vAliqProd = L.rDecimal("vAliqProd", 4);
        c.vCOFINS = L.rDecimal("vCOFINS");
        c.indSomaCOFINSST = enumTexto<TIndSomaCOFINSST>(L, "indSomaCOFINSST");
    }
    if (!L.rExtrai(3, "ISSQN").empty()) {
        TISSQN& s = imposto.ISSQN;
        s.vBC = L.rDecimal("vBC");
        s.vAliq = L.rDecimal("vAliq", 4);
        s.vISSQN = L.rDecimal("vISSQN");
        s.cMunFG = L.rInteiro("cMunFG");
        s.cListServ = L.rTexto("cListServ");
        s.cSitTrib = enumTexto<TISSQNcSitTrib>(L, "cSitTrib");
        s.vDeducao = L.rDecimal("vDeducao");
        s.vOutro = L.rDecimal("vOutro");
        s.vDescIncond = L.rDecimal("vDescIncond");
        s.vDescCond = L.rDecimal("vDescCond");
        s.vISSRet = L.rDecimal("vISSRet");
        s.indISS = enumTexto<TindISS>(L, "indISS");
        s.cServico = L.rTexto("cServico");
        s.cMun = L.rInteiro("cMun");
        s.cPais = L.rInteiro("cPais");
        s.nProcesso = L.rTexto("nProcesso");
        s.indIncentivo = enumTexto<TindIncentivo>(L, "indIncentivo");
    }
    LerImpostoReforma(imposto);
}

void XmlReader::LerTotal() {
    TagScanner& L = Leitor;
    if (L.rExtrai(1, "total").empty()) return;
    if (!L.rExtrai(2, "ICMSTot").empty()) {
        TICMSTot& t = NFe.total.ICMSTot;
        t.vBC = L.rDecimal("vBC");
        t.vICMS = L.rDecimal("vICMS");
        t.vICMSDeson = L.rDecimal("vICMSDeson");
        t.vFCPUFDest = L.rDecimal("vFCPUFDest");
        t.vICMSUFDest = L.rDecimal("vICMSUFDest");
        t.vICMSUFRemet = L.rDecimal("vICMSUFRemet");
        t.vFCP = L.rDecimal("vFCP");
        t.vBCST = L.rDecimal("vBCST");
        t.vST = L.rDecimal("vST");
        t.vFCPST = L.rDecimal("vFCPST");
        t.vFCPSTRet = L.rDecimal("vFCPSTRet");
        t.qBCMono = L.rDecimal("qBCMono", 4);
        t.vICMSMono = L.rDecimal("vICMSMono");
        t.qBCMonoReten = L.rDecimal("qBCMonoReten", 4);
        t.vICMSMonoReten = L.rDecimal("vICMSMonoReten");
        t.qBCMonoRet = L.rDecimal("qBCMonoRet", 4);
        t.vICMSMonoRet = L.rDecimal("vICMSMonoRet");
        t.vProd = L.rDecimal("vProd");
        t.vFrete = L.rDecimal("vFrete");
        t.vSeg = L.rDecimal("vSeg");
        t.vDesc = L.rDecimal("vDesc");
        t.vII = L.rDecimal("vII");
        t.vIPI = L.rDecimal("vIPI");
        t.vIPIDevol = L.rDecimal("vIPIDevol");
        t.vPIS = L.rDecimal("vPIS");
        t.vCOFINS = L.rDecimal("vCOFINS");
        t.vOutro = L.rDecimal("vOutro");
        t.vNF = L.rDecimal("vNF");
        t.vTotTrib = L.rDecimal("vTotTrib");
    }
    if (!L.rExtrai(2, "ISSQNtot").empty()) {
        TISSQNtot& t = NFe.total.ISSQNtot;
        t.vServ = L.rDecimal("vServ");
        t.vBC = L.rDecimal("vBC");
        t.vISS = L.rDecimal("vISS");
        t.vPIS = L.rDecimal("vPIS");
        t.vCOFINS = L.rDecimal("vCOFINS");
        if (NFe.infNFe.GetVersao() >= 3) t.dCompet = L.rData("dCompet");
        t.vDeducao = L.rDecimal("vDeducao");
        t.vOutro = L.rDecimal("vOutro");
        t.vDescIncond = L.rDecimal("vDescIncond");
        t.vDescCond = L.rDecimal("vDescCond");
        t.vISSRet = L.rDecimal("vISSRet");
        t.cRegTrib = enumTexto<TRegTribISSQN>(L, "cRegTrib");
    }
    if (!L.rExtrai(2, "retTrib").empty()) {
        TretTrib& t = NFe.total.retTrib;
        t.vRetPIS = L.rDecimal("vRetPIS");
        t.vRetCOFINS = L.rDecimal("vRetCOFINS");
        t.vRetCSLL = L.rDecimal("vRetCSLL");
        t.vBCIRRF = L.rDecimal("vBCIRRF");
        t.vIRRF = L.rDecimal("vIRRF");
        t.vBCRetPrev = L.rDecimal("vBCRetPrev");
        t.vRetPrev = L.rDecimal("vRetPrev");
    }
    LerTotalReforma();
}

void XmlReader::LerTransp() {
    TagScanner& L = Leitor;
    TTransp& tr = NFe.transp;
    if (L.rExtrai(1, "transp").empty()) return;
    tr.modFrete = enumTexto<TModalidadeFrete>(L, "modFrete");
    tr.vagao = L.rTexto("vagao");
    tr.balsa = L.rTexto("balsa");
    if (!L.rExtrai(2, "transporta").empty()) {
        tr.transporta.CNPJCPF = L.rCampoCNPJCPF();
        tr.transporta.xNome = L.rTexto("xNome");
        tr.transporta.IE = L.rTexto("IE");
        tr.transporta.xEnder = L.rTexto("xEnder");
        tr.transporta.xMun = L.rTexto("xMun");
        tr.transporta.UF = L.rTexto("UF");
    }
    if (!L.rExtrai(2, "retTransp").empty()) {
        tr.retTransp.vServ = L.rDecimal("vServ");
        tr.retTransp.vBCRet = L.rDecimal("vBCRet");
        tr.retTransp.pICMSRet = L.rDecimal("pICMSRet", 4);
        tr.retTransp.vICMSRet = L.rDecimal("vICMSRet");
        tr.retTransp.CFOP = L.rTextoBruto("CFOP");
        tr.retTransp.cMunFG = TagScanner::StrToInt(L.rTexto("cMunFG"));
    }
    if (!L.rExtrai(2, "veicTransp").empty()) {
        tr.veicTransp.placa = L.rTexto("placa");
        tr.veicTransp.UF = L.rTexto("UF");
        tr.veicTransp.RNTC = L.rTexto("RNTC");
    }
    tr.reboque.Clear();
    for (int i = 1; !L.rExtrai(2, "reboque", "", i).empty(); ++i) {
        TVeiculo& r = tr.reboque.New();
        r.placa = L.rTexto("placa");
        r.UF = L.rTexto("UF");
        r.RNTC = L.rTexto("RNTC");
    }
    tr.vol.Clear();
    for (int i = 1; !L.rExtrai(2, "vol", "", i).empty(); ++i) {
        TVol& v = tr.vol.New();
        v.qVol = L.rInteiro("qVol");
        v.esp = L.rTexto("esp");
        v.marca = L.rTexto("marca");
        v.nVol = L.rTexto("nVol");
        v.pesoL = L.rDecimal("pesoL", 3);
        v.pesoB = L.rDecimal("pesoB", 3);
        v.lacres.Clear();
        for (int k = 1; !L.rExtrai(3, "lacres", "", k).empty(); ++k) v.lacres.New().nLacre = L.rTexto("nLacre");
    }
}

void XmlReader::LerCobr() {
    TagScanner& L = Leitor;
    if (L.rExtrai(1, "cobr").empty()) return;
    if (!L.rExtrai(1, "fat").empty()) {
        TFat& f = NFe.cobr.fat;
        f.nFat = L.rTexto("nFat");
        f.vOrig = L.rDecimal("vOrig");
        f.vDesc = L.rDecimal("vDesc");
        f.vLiq = L.rDecimal("vLiq");
    }
    NFe.cobr.dup.Clear();
    for (int i = 1; !L.rExtrai(1, "dup", "", i).empty(); ++i) {
        TDup& d = NFe.cobr.dup.New();
        d.nDup = L.rTexto("nDup");
        d.dVenc = L.rData("dVenc");
        d.vDup = L.rDecimal("vDup");
    }
}

void XmlReader::LerPag() {
    TagScanner& L = Leitor;
    const double versao = NFe.infNFe.GetVersao();
    if (versao < 3) return;
    NFe.pag.Clear();
    std::string_view entrada = "pag";
    if (versao >= 4) {
        if (!L.rExtrai(1, "pag").empty()) NFe.pag.vTroco = L.rDecimal("vTroco");
        entrada = "detPag";
    }
    for (int i = 1; !L.rExtrai(1, entrada, "", i).empty(); ++i) {
        TPag& p = NFe.pag.New();
        p.indPag = enumTexto<TIndicadorPagamento>(L, "indPag");
        p.tPag = enumTexto<TFormaPagamento>(L, "tPag");
        p.xPag = L.rTexto("xPag");
        p.vPag = L.rDecimal("vPag");
        if (!L.rExtrai(2, "card").empty()) {
            p.tpIntegra = enumTexto<TtpIntegra>(L, "tpIntegra");
            p.CNPJ = L.rTexto("CNPJ");
            p.tBand = enumTexto<TBandeiraCartao>(L, "tBand");
            p.cAut = L.rTexto("cAut");
        }
    }
}

void XmlReader::LerInfAdic() {
    TagScanner& L = Leitor;
    TInfAdic& ia = NFe.infAdic;
    if (!L.rExtrai(1, "infIntermed").empty()) {
        NFe.infIntermed.CNPJ = L.rTexto("CNPJ");
        NFe.infIntermed.idCadIntTran = L.rTexto("idCadIntTran");
    }
    if (!L.rExtrai(1, "infAdic").empty()) {
        ia.infAdFisco = L.rTexto("infAdFisco");
        ia.infCpl = L.rTexto("infCpl");
    }
    ia.obsCont.Clear();
    for (int i = 1; !L.rExtrai(2, "obsCont", "", i).empty(); ++i) lerObs(L, ia.obsCont.New());
    ia.obsFisco.Clear();
    for (int i = 1; !L.rExtrai(2, "obsFisco", "", i).empty(); ++i) lerObs(L, ia.obsFisco.New());
    ia.procRef.Clear();
    for (int i = 1; !L.rExtrai(2, "procRef", "", i).empty(); ++i) {
        TProcRef& p = ia.procRef.New();
        p.nProc = L.rTexto("nProc");
        p.indProc = enumTexto<TIndicadorProcesso>(L, "indProc");
        p.tpAto = enumTexto<TtpAto>(L, "tpAto");
    }
}

void XmlReader::LerOutros() {
    TagScanner& L = Leitor;
    if (!L.rExtrai(1, "exporta").empty()) {
        TExporta& e = NFe.exporta;
        e.UFEmbarq = L.rTexto("UFEmbarq");
        e.xLocEmbarq = L.rTexto("xLocEmbarq");
        e.UFSaidaPais = L.rTexto("UFSaidaPais");
        e.xLocExporta = L.rTexto("xLocExporta");
        e.xLocDespacho = L.rTexto("xLocDespacho");
    }
    if (!L.rExtrai(1, "compra").empty()) {
        NFe.compra.xNEmp = L.rTexto("xNEmp");
        NFe.compra.xPed = L.rTexto("xPed");
        NFe.compra.xCont = L.rTexto("xCont");
    }

    TCana& cana = NFe.cana;
    if (!L.rExtrai(1, "cana").empty()) {
        cana.safra = L.rTexto("safra");
        cana.ref = L.rTexto("ref");
        cana.qTotMes = L.rReal("qTotMes");
        cana.qTotAnt = L.rReal("qTotAnt");
        cana.qTotGer = L.rReal("qTotGer");
        cana.vFor = L.rDecimal("vFor");
        cana.vTotDed = L.rDecimal("vTotDed");
        cana.vLiqFor = L.rDecimal("vLiqFor");
    }
    cana.forDia.Clear();
    for (int i = 1; !L.rExtrai(2, "forDia", "", i).empty(); ++i) {
        TForDia& f = cana.forDia.New();
        f.dia = TagScanner::ConverteInteiro(L.rAtributo("dia"));
        f.qtde = L.rDecimal("qtde", 10);
    }
    cana.deduc.Clear();
    for (int i = 1; !L.rExtrai(2, "deduc", "", i).empty(); ++i) {
        TDeduc& d = cana.deduc.New();
        d.xDed = L.rTexto("xDed");
        d.vDed = L.rDecimal("vDed");
    }

    if (!L.rExtrai(1, "infRespTec").empty()) {
        TinfRespTec& r = NFe.infRespTec;
        r.CNPJ = L.rTexto("CNPJ");
        r.xContato = L.rTexto("xContato");
        r.email = L.rTexto("email");
        r.fone = L.rTexto("fone");
        r.idCSRT = L.rInteiro("idCSRT");
        r.hashCSRT = L.rTexto("hashCSRT");
    }

    L.SetGrupo(L.Arquivo());
    NFe.Signature.URI = L.rAtributo("Reference URI=");
    NFe.Signature.DigestValue = L.rTexto("DigestValue");
    NFe.Signature.SignatureValue = L.rTexto("SignatureValue");
    NFe.Signature.X509Certificate = L.rTexto("X509Certificate");

    if (!L.rExtrai(1, "infNFeSupl").empty()) {
        NFe.infNFeSupl.qrCode = L.rTexto("qrCode");
        removeCdata(NFe.infNFeSupl.qrCode);
        NFe.infNFeSupl.urlChave = L.rTexto("urlChave");
    }

    if (!L.rExtrai(1, "protNFe").empty()) {
        TProcNFe& p = NFe.procNFe;
        p.tpAmb = enumTexto<TTipoAmbiente>(L, "tpAmb");
        p.verAplic = L.rTexto("verAplic");
        p.chNFe = L.rTexto("chNFe");
        p.dhRecbto = L.rDataHora("dhRecbto");
        p.nProt = L.rTexto("nProt");
        p.digVal = L.rTexto("digVal");
        p.cStat = L.rInteiro("cStat");
        p.xMotivo = L.rTexto("xMotivo");
        p.cMsg = L.rInteiro("cMsg");
        p.xMsg = L.rTexto("xMsg");
    }
}

} // namespace quiral::nfe
