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
E enumTexto(const TagScanner& L, const TagName& tag) {
    return textToEnum<E>(L.readText(tag));
}

// An enumeration read as an integer and converted from its decimal text.
template <NFeEnum E>
E enumInteiro(const TagScanner& L, const TagName& tag) {
    return textToEnum<E>(std::to_string(L.readInteger(tag)));
}

bool temDigito(std::string_view s) {
    for (char c : s)
        if (c >= '0' && c <= '9') return true;
    return false;
}

bool somenteAscii(std::string_view s) { return firstNonAscii(s) == npos; }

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
            atual = leitor_.keepText(antes_.substr(i) + std::string(resto_.substr(0, fim - n)));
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
            if (std::size_t b = findText(fronteira, padrao); b != npos) return k + b;
        }
        std::size_t r = findText(resto_, padrao);
        return r == npos ? npos : n + r;
    }

    TagScanner& leitor_;
    std::string antes_;
    std::string_view resto_;
};

} // namespace

bool XmlReader::declaresUtf8(std::string_view texto) {
    std::string inicio(texto.substr(0, 50));
    for (char& c : inicio)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const std::size_t p = inicio.find("encoding");
    return p != npos && inicio.find("utf-8", p + 8) != npos;
}

std::string XmlReader::decodeUtf8Again(std::string ansi) {
    if (somenteAscii(ansi) || !isValidUtf8(ansi)) return ansi;
    return utf8ToWin1252(ansi);
}

std::string XmlReader::prepareText(std::string ansi) {
    if (declaresUtf8(ansi)) ansi = decodeUtf8Again(std::move(ansi));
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
        for (const auto& t : kTrocas) replaceEvery(ansi, t[0], t[1]);
    }
    replaceEvery(ansi, " xmlns=\"http://www.portalfiscal.inf.br/nfe\"", "");
    return ansi;
}

bool XmlReader::readDocument() {
    TagScanner& L = scanner;
    L.restoreBaseText();
    L.setGroup(L.baseText());
    const char aspa = findText(L.baseText(), "versao=\"") != npos ? '"' : '\'';

    document_.infNFe.Id = L.readAttribute("Id=", "infNFe");
    if (!temDigito(document_.infNFe.Id)) throw NfeReadError("Não encontrei o atributo: Id");
    {
        const std::string versao = L.readAttribute("versao=", "infNFe");
        double v = 0;
        if (trimText(versao).empty() || !TagScanner::convertDecimal(versao, v))
            throw NfeReadError("Não encontrei o atributo: versao");
        document_.infNFe.versao = v;
    }

    readIde();
    readEmit();
    readDest();
    readPlaces();
    readItems(aspa);
    readTotal();
    readTransp();
    readCobr();
    readPag();
    readInfAdic();
    readOthers();
    return true;
}

void XmlReader::readIde() {
    TagScanner& L = scanner;
    const double versao = document_.infNFe.GetVersao();
    TIde& ide = document_.ide;
    const bool temIde = !L.extractGroup(1, "ide").empty();
    if (temIde) {
        ide.cUF = L.readInteger("cUF");
        ide.cNF = L.readInteger("cNF");
        if (ide.cNF == 0) ide.cNF = -2;
        ide.natOp = L.readText("natOp");
        ide.indPag = enumTexto<TIndicadorPagamento>(L, "indPag");
        ide.mod = L.readInteger("mod");
        ide.serie = L.readInteger("serie");
        ide.nNF = L.readInteger("nNF");
        if (versao >= 3) {
            ide.dEmi = L.readDateTime("dhEmi");
            ide.dSaiEnt = L.readDateTime("dhSaiEnt");
        } else {
            ide.dEmi = L.readDate("dEmi");
            ide.dSaiEnt = L.readDate("dSaiEnt");
            ide.hSaiEnt = L.readTime("hSaiEnt");
        }
        ide.tpNF = enumTexto<TTipoNFe>(L, "tpNF");
        if (versao >= 3) ide.idDest = enumTexto<TDestinoOperacao>(L, "idDest");
        ide.cMunFG = L.readInteger("cMunFG");
        ide.tpImp = enumTexto<TTipoImpressao>(L, "tpImp");
        ide.tpEmis = enumTexto<TTipoEmissao>(L, "tpEmis");
        ide.cDV = L.readInteger("cDV");
        ide.tpAmb = enumTexto<TTipoAmbiente>(L, "tpAmb");
        ide.finNFe = enumTexto<TFinalidadeNFe>(L, "finNFe");
        if (versao >= 3) {
            ide.indFinal = enumTexto<TConsumidorFinal>(L, "indFinal");
            ide.indPres = enumTexto<TPresencaComprador>(L, "indPres");
        }
        if (versao >= 4) ide.indIntermed = enumTexto<TindIntermed>(L, "indIntermed");
        ide.procEmi = enumTexto<TProcessoEmissao>(L, "procEmi");
        ide.verProc = L.readText("verProc");
        ide.dhCont = L.readDateTime("dhCont");
        ide.xJust = L.readText("xJust");
        if (versao >= 4) {
            ide.cMunFGIBS = L.readInteger("cMunFGIBS");
            ide.dPrevEntrega = L.readDate("dPrevEntrega");
            ide.tpNFDebito = L.readText("tpNFDebito");
            ide.tpNFCredito = L.readText("tpNFCredito");
        }
    }

    ide.NFref.Clear();
    for (int i = 1; !L.extractGroup(2, "NFref", "", i).empty(); ++i) {
        TNFref& ref = ide.NFref.New();
        ref.refNFe = L.readRawText("refNFe");
        ref.refNFeSig = L.readRawText("refNFeSig");
        ref.refCTe = L.readRawText("refCTe");
        if (!L.rawValue("refNF").empty()) {
            ref.refNF.cUF = L.readInteger("cUF");
            ref.refNF.AAMM = L.readRawText("AAMM");
            ref.refNF.CNPJ = L.readRawText("CNPJ");
            ref.refNF.mod = L.readInteger("mod");
            ref.refNF.serie = L.readInteger("serie");
            ref.refNF.nNF = L.readInteger("nNF");
        }
        if (!L.rawValue("refNFP").empty()) {
            ref.refNFP.cUF = L.readInteger("cUF");
            ref.refNFP.AAMM = L.readRawText("AAMM");
            ref.refNFP.CNPJCPF = L.readCnpjOrCpf();
            ref.refNFP.IE = L.readRawText("IE");
            ref.refNFP.mod = std::to_string(L.readInteger("mod"));
            ref.refNFP.serie = L.readInteger("serie");
            ref.refNFP.nNF = L.readInteger("nNF");
        }
        ref.refECF.mod = enumTexto<TECFModRef>(L, "mod");
        ref.refECF.nECF = L.readText("nECF");
        ref.refECF.nCOO = L.readText("nCOO");
    }
    if (temIde && versao >= 4) readIdeReform();
}

namespace {

void lerEndereco(const TagScanner& L, TEndereco& e) {
    e.xLgr = L.readText("xLgr");
    e.nro = L.readText("nro");
    e.xCpl = L.readText("xCpl");
    e.xBairro = L.readText("xBairro");
    e.cMun = L.readInteger("cMun");
    e.xMun = L.readText("xMun");
    e.UF = L.readText("UF");
    e.CEP = L.readInteger("CEP");
    e.cPais = L.readInteger("cPais");
    if (e.cPais == 0) e.cPais = 1058;
    e.xPais = L.readText("xPais");
    if (e.xPais.empty()) e.xPais = "BRASIL";
    e.fone = L.readText("fone");
}

void lerLocal(const TagScanner& L, TLocal& l) {
    l.CNPJCPF = L.readCnpjOrCpf();
    l.xNome = L.readText("xNome");
    l.xLgr = L.readText("xLgr");
    l.nro = L.readText("nro");
    l.xCpl = L.readText("xCpl");
    l.xBairro = L.readText("xBairro");
    l.cMun = L.readInteger("cMun");
    l.xMun = L.readText("xMun");
    l.UF = L.readText("UF");
    l.CEP = L.readInteger("CEP");
    l.cPais = L.readInteger("cPais");
    l.xPais = L.readText("xPais");
    l.fone = L.readText("fone");
    l.email = L.readText("email");
    l.IE = L.readText("IE");
}

void lerObs(const TagScanner& L, TObs& o) {
    o.xCampo = L.readAttribute("xCampo");
    o.xTexto = L.readText("xTexto");
}

} // namespace

void XmlReader::readEmit() {
    TagScanner& L = scanner;
    TEmit& emit = document_.emit;
    if (!L.extractGroup(1, "emit").empty()) {
        emit.CNPJCPF = L.readCnpjOrCpf();
        emit.xNome = L.readText("xNome");
        emit.xFant = L.readText("xFant");
        emit.IE = L.readText("IE");
        emit.IEST = L.readText("IEST");
        emit.IM = L.readText("IM");
        emit.CNAE = L.readText("CNAE");
        emit.CRT = enumTexto<TCRT>(L, "CRT");
    }
    if (!L.extractGroup(2, "enderEmit").empty()) lerEndereco(L, emit.enderEmit);

    TAvulsa& av = document_.avulsa;
    if (!L.extractGroup(1, "avulsa").empty()) {
        av.CNPJ = L.readText("CNPJ");
        av.xOrgao = L.readText("xOrgao");
        av.matr = L.readText("matr");
        av.xAgente = L.readText("xAgente");
        av.fone = L.readText("fone");
        av.UF = L.readText("UF");
        av.nDAR = L.readText("nDAR");
        av.dEmi = L.readDate("dEmi");
        av.vDAR = L.readDecimal("vDAR");
        av.repEmi = L.readText("repEmi");
        av.dPag = L.readDate("dPag");
    }
}

void XmlReader::readDest() {
    TagScanner& L = scanner;
    const double versao = document_.infNFe.GetVersao();
    TDest& dest = document_.dest;
    if (!L.extractGroup(1, "dest").empty()) {
        dest.CNPJCPF = L.readCnpjOrCpf();
        if (versao >= 3) dest.idEstrangeiro = L.readText("idEstrangeiro");
        dest.xNome = L.readText("xNome");
        if (versao >= 3) dest.indIEDest = enumTexto<TindIEDest>(L, "indIEDest");
        dest.IE = L.readText("IE");
        dest.ISUF = L.readText("ISUF");
        if (versao >= 3) dest.IM = L.readText("IM");
        dest.email = L.readText("email");
    } else {
        dest.indIEDest = TindIEDest::inNaoContribuinte;
    }
    if (!L.extractGroup(2, "enderDest").empty()) lerEndereco(L, dest.enderDest);
}

void XmlReader::readPlaces() {
    TagScanner& L = scanner;
    if (!L.extractGroup(1, "retirada").empty()) lerLocal(L, document_.retirada);
    if (!L.extractGroup(1, "entrega").empty()) lerLocal(L, document_.entrega);
    document_.autXML.Clear();
    for (int i = 1; !L.extractGroup(1, "autXML", "", i).empty(); ++i) document_.autXML.New().CNPJCPF = L.readCnpjOrCpf();
}

void XmlReader::readItems(char aspa) {
    TagScanner& L = scanner;
    const std::string_view T = L.baseText();
    const std::size_t inicio = findText(T, "<det nItem=");
    const std::size_t total = findText(T, "<total");
    std::string_view bloco;
    if (inicio != npos && total != npos && total > inicio) bloco = T.substr(inicio, total - inicio);
    if (findText(bloco, "\r\n") != npos) {
        std::string semQuebras;
        semQuebras.reserve(bloco.size());
        for (std::size_t k = 0; k < bloco.size(); ++k) {
            if (bloco[k] == '\r' && k + 1 < bloco.size() && bloco[k + 1] == '\n') {
                ++k;
                continue;
            }
            semQuebras += bloco[k];
        }
        bloco = L.keepText(std::move(semQuebras));
    }

    BlocoItens itens(L, bloco);
    std::string_view atual = itens.Proximo();
    document_.det.Clear();
    while (!atual.empty()) {
        L.setBaseText(atual);
        const std::size_t k = findText(atual, "nItem=") + 7;
        const std::size_t q = k <= atual.size() ? atual.find(aspa, k) : npos;
        const std::int32_t nItem = TagScanner::toInt(q == npos ? std::string_view{} : atual.substr(k, q - k));
        atual = itens.Proximo();

        std::string tagItem = "det nItem=";
        tagItem += aspa;
        tagItem += std::to_string(nItem);
        tagItem += aspa;
        L.extractGroup(1, TagName(std::string_view(tagItem)), "det");
        TDet& det = document_.det.New();
        det.prod.nItem = nItem;
        det.infAdProd = L.readText("infAdProd");
        readItem(det);
    }
    L.restoreBaseText();
}


void XmlReader::readItem(TDet& det) {
    TagScanner& L = scanner;
    readProd(det.prod, !L.extractGroup(2, "prod").empty());
    if (!L.extractGroup(2, "imposto").empty()) det.imposto.vTotTrib = L.readDecimal("vTotTrib");
    if (!L.fields() || L.fields()->readsTaxes()) readImposto(det.imposto, document_.ide);

    if (!L.extractGroup(2, "impostoDevol").empty()) det.pDevol = L.readDecimal("pDevol");
    if (!L.extractGroup(3, "IPI").empty()) det.vIPIDevol = L.readDecimal("vIPIDevol");

    L.extractGroup(2, "obsItem");
    if (!L.extractGroup(3, "obsCont").empty()) lerObs(L, det.obsCont);
    if (!L.extractGroup(3, "obsFisco").empty()) lerObs(L, det.obsFisco);

    if (!L.extractGroup(2, "vItem").empty()) det.vItem = L.readDecimal("vItem");
    if (!L.extractGroup(2, "DFeReferenciado").empty()) {
        det.DFeReferenciado.chaveAcesso = L.readRawText("chaveAcesso");
        det.DFeReferenciado.nItem = L.readInteger("nItem");
    }
}

void XmlReader::readProd(TProd& prod, bool encontrado) {
    TagScanner& L = scanner;
    const double versao = document_.infNFe.GetVersao();
    if (encontrado) {
        prod.cProd = L.readText("cProd");
        prod.cEAN = L.readText("cEAN");
        prod.cBarra = L.readText("cBarra");
        prod.xProd = L.readText("xProd");
        prod.NCM = L.readText("NCM");
        prod.CEST = L.readText("CEST");
        if (versao >= 4) {
            prod.indEscala = enumTexto<TIndEscala>(L, "indEscala");
            prod.CNPJFab = L.readText("CNPJFab");
            prod.cBenef = L.readText("cBenef");
        }
        prod.EXTIPI = L.readText("EXTIPI");
        prod.CFOP = L.readRawText("CFOP");
        prod.uCom = L.readText("uCom");
        prod.qCom = L.readDecimal("qCom", 4);
        prod.vUnCom = L.readReal("vUnCom");
        prod.vProd = L.readDecimal("vProd");
        prod.cEANTrib = L.readText("cEANTrib");
        prod.cBarraTrib = L.readText("cBarraTrib");
        prod.uTrib = L.readText("uTrib");
        prod.qTrib = L.readDecimal("qTrib", 4);
        prod.vUnTrib = L.readReal("vUnTrib");
        prod.vFrete = L.readDecimal("vFrete");
        prod.vSeg = L.readDecimal("vSeg");
        prod.vDesc = L.readDecimal("vDesc");
        prod.vOutro = L.readDecimal("vOutro");
        prod.indTot = textToEnum<TIndicadorTotal>(valor::numberText(L.readReal("indTot")));
        prod.xPed = L.readText("xPed");
        prod.nItemPed = L.readText("nItemPed");
        prod.nFCI = L.readText("nFCI");
        prod.nRECOPI = L.readText("nRECOPI");
        if (versao >= 4) {
            prod.indBemMovelUsado = L.readText("indBemMovelUsado");
            prod.tpCredPresIBSZFM = L.readText("tpCredPresIBSZFM");
        }
    }

    prod.NVE.Clear();
    for (int i = 1; !L.extractGroup(3, "NVE", "", i).empty(); ++i) prod.NVE.New().NVE = L.readText("NVE");

    prod.DI.Clear();
    for (int i = 1; !L.extractGroup(3, "DI", "", i).empty(); ++i) {
        TDI& di = prod.DI.New();
        di.nDI = L.readText("nDI");
        di.dDI = L.readDate("dDI");
        di.xLocDesemb = L.readText("xLocDesemb");
        di.UFDesemb = L.readText("UFDesemb");
        di.dDesemb = L.readDate("dDesemb");
        di.tpViaTransp = enumInteiro<TTipoViaTransp>(L, "tpViaTransp");
        di.vAFRMM = L.readDecimal("vAFRMM");
        di.tpIntermedio = enumInteiro<TTipoIntermedio>(L, "tpIntermedio");
        di.CNPJ = L.readCnpjOrCpf();
        di.UFTerceiro = L.readText("UFTerceiro");
        di.cExportador = L.readText("cExportador");
        di.adi.Clear();
        for (int k = 1; !L.extractGroup(4, "adi", "", k).empty(); ++k) {
            TAdi& adi = di.adi.New();
            adi.nAdicao = L.readInteger("nAdicao");
            adi.nSeqAdic = L.readInteger("nSeqAdic");
            adi.cFabricante = L.readText("cFabricante");
            adi.vDescDI = L.readDecimal("vDescDI");
            adi.nDraw = L.readText("nDraw");
        }
    }

    prod.detExport.Clear();
    for (int i = 1; !L.extractGroup(3, "detExport", "", i).empty(); ++i) {
        TDetExport& ex = prod.detExport.New();
        ex.nDraw = L.readText("nDraw");
        if (!L.extractGroup(4, "exportInd").empty()) {
            ex.nRE = L.readText("nRE");
            ex.chNFe = L.readText("chNFe");
            ex.qExport = L.readDecimal("qExport", 4);
        }
    }

    prod.rastro.Clear();
    for (int i = 1; !L.extractGroup(3, "rastro", "", i).empty(); ++i) {
        TRastro& r = prod.rastro.New();
        r.nLote = L.readText("nLote");
        r.qLote = L.readDecimal("qLote", 3);
        r.dFab = L.readDate("dFab");
        r.dVal = L.readDate("dVal");
        r.cAgreg = L.readText("cAgreg");
    }

    if (!L.extractGroup(3, "veicProd").empty()) {
        TVeicProd& v = prod.veicProd;
        v.tpOp = enumTexto<TTipoOperacao>(L, "tpOp");
        v.chassi = L.readText("chassi");
        v.cCor = L.readText("cCor");
        v.xCor = L.readText("xCor");
        v.pot = L.readText("pot");
        v.cilin = L.readText("cilin");
        v.pesoL = L.readText("pesoL");
        v.pesoB = L.readText("pesoB");
        v.nSerie = L.readText("nSerie");
        v.tpComb = L.readText("tpComb");
        v.nMotor = L.readText("nMotor");
        v.CMT = L.readText("CMT");
        v.dist = L.readText("dist");
        v.anoMod = L.readInteger("anoMod");
        v.anoFab = L.readInteger("anoFab");
        v.tpPint = L.readText("tpPint");
        v.tpVeic = L.readInteger("tpVeic");
        v.espVeic = L.readInteger("espVeic");
        v.VIN = L.readText("VIN");
        v.condVeic = enumTexto<TCondicaoVeiculo>(L, "condVeic");
        v.cMod = L.readText("cMod");
        v.cCorDENATRAN = L.readText("cCorDENATRAN");
        v.lota = L.readInteger("lota");
        v.tpRest = L.readInteger("tpRest");
    }

    prod.med.Clear();
    for (int i = 1; !L.extractGroup(3, "med", "", i).empty(); ++i) {
        TMed& m = prod.med.New();
        m.cProdANVISA = L.readText("cProdANVISA");
        m.xMotivoIsencao = L.readText("xMotivoIsencao");
        m.nLote = L.readText("nLote");
        m.qLote = L.readDecimal("qLote", 3);
        m.dFab = L.readDate("dFab");
        m.dVal = L.readDate("dVal");
        m.vPMC = L.readDecimal("vPMC");
    }

    prod.arma.Clear();
    for (int i = 1; !L.extractGroup(3, "arma", "", i).empty(); ++i) {
        TArma& a = prod.arma.New();
        a.tpArma = enumTexto<TTipoArma>(L, "tpArma");
        a.nSerie = L.readText("nSerie");
        a.nCano = L.readText("nCano");
        a.descr = L.readText("descr");
    }

    TComb& comb = prod.comb;
    if (!L.extractGroup(3, "comb").empty()) {
        comb.cProdANP = L.readInteger("cProdANP");
        comb.descANP = L.readText("descANP");
        comb.pGLP = L.readDecimal("pGLP", 4);
        comb.pGNn = L.readDecimal("pGNn", 4);
        comb.pGNi = L.readDecimal("pGNi", 4);
        comb.vPart = L.readDecimal("vPart");
        comb.pMixGN = L.readDecimal("qMixGN", 4);
        comb.CODIF = L.readRawText("CODIF");
        comb.qTemp = L.readDecimal("qTemp", 4);
        comb.UFCons = L.readText("UFCons");
        comb.pBio = L.readDecimal("pBio", 4);
    }
    comb.origComb.Clear();
    for (int k = 1; !L.extractGroup(4, "origComb", "", k).empty(); ++k) {
        TOrigComb& o = comb.origComb.New();
        o.indImport = enumTexto<TindImport>(L, "indImport");
        o.cUFOrig = L.readInteger("cUFOrig");
        o.pOrig = L.readDecimal("pOrig", 4);
    }
    if (!L.extractGroup(4, "CIDE").empty()) {
        comb.CIDE.qBCProd = L.readDecimal("qBCProd", 4);
        comb.CIDE.vAliqProd = L.readDecimal("vAliqProd", 4);
        comb.CIDE.vCIDE = L.readDecimal("vCIDE");
    }
    if (!L.extractGroup(4, "encerrante").empty()) {
        comb.encerrante.nBico = L.readInteger("nBico");
        comb.encerrante.nBomba = L.readInteger("nBomba");
        comb.encerrante.nTanque = L.readInteger("nTanque");
        comb.encerrante.vEncIni = L.readDecimal("vEncIni", 3);
        comb.encerrante.vEncFin = L.readDecimal("vEncFin", 3);
    }
    if (!L.extractGroup(4, "ICMSComb").empty()) {
        comb.ICMSComb.vBCICMS = L.readDecimal("vBCICMS");
        comb.ICMSComb.vICMS = L.readDecimal("vICMS");
        comb.ICMSComb.vBCICMSST = L.readDecimal("vBCICMSST");
        comb.ICMSComb.vICMSST = L.readDecimal("vICMSST");
    }
    if (!L.extractGroup(4, "ICMSInter").empty()) {
        comb.ICMSInter.vBCICMSSTDest = L.readDecimal("vBCICMSSTDest");
        comb.ICMSInter.vICMSSTDest = L.readDecimal("vICMSSTDest");
    }
    if (!L.extractGroup(4, "ICMSCons").empty()) {
        comb.ICMSCons.vBCICMSSTCons = L.readDecimal("vBCICMSSTCons");
        comb.ICMSCons.vICMSSTCons = L.readDecimal("vICMSSTCons");
        comb.ICMSCons.UFCons = L.readText("UFCons");
    }
}

void XmlReader::readImposto(TImposto& imposto, const TIde& ide) {
    TagScanner& L = scanner;

    TICMS& icms = imposto.ICMS;
    if (!L.extractGroup(3, "ICMS").empty()) {
        icms.orig = enumTexto<TOrigemMercadoria>(L, "orig");
        icms.CST = enumTexto<TCSTIcms>(L, "CST");
        icms.CSOSN = enumInteiro<TCSOSNIcms>(L, "CSOSN");
        icms.modBC = enumTexto<TDeterminacaoBaseIcms>(L, "modBC");
        icms.pRedBC = L.readDecimal("pRedBC", 4);
        icms.vBC = L.readDecimal("vBC");
        icms.pICMS = L.readDecimal("pICMS", 4);
        icms.vICMS = L.readDecimal("vICMS");
        icms.modBCST = enumTexto<TDeterminacaoBaseIcmsST>(L, "modBCST");
        icms.pMVAST = L.readDecimal("pMVAST", 4);
        icms.pRedBCST = L.readDecimal("pRedBCST", 4);
        icms.vBCST = L.readDecimal("vBCST");
        icms.pICMSST = L.readDecimal("pICMSST", 4);
        icms.vICMSST = L.readDecimal("vICMSST");
        icms.UFST = L.readText("UFST");
        icms.pBCOp = L.readDecimal("pBCOp", 4);
        icms.vBCSTRet = L.readDecimal("vBCSTRet");
        icms.vICMSSTRet = L.readDecimal("vICMSSTRet");
        icms.motDesICMS = enumTexto<TMotivoDesoneracaoICMS>(L, "motDesICMS");
        icms.pCredSN = L.readDecimal("pCredSN", 4);
        icms.vCredICMSSN = L.readDecimal("vCredICMSSN");
        icms.vBCSTDest = L.readDecimal("vBCSTDest");
        icms.vICMSSTDest = L.readDecimal("vICMSSTDest");
        icms.vICMSDeson = L.readDecimal("vICMSDeson");
        icms.vICMSOp = L.readDecimal("vICMSOp");
        icms.pDif = L.readDecimal("pDif", 4);
        icms.vICMSDif = L.readDecimal("vICMSDif");
        icms.vBCFCP = L.readDecimal("vBCFCP");
        icms.pFCP = L.readDecimal("pFCP", 4);
        icms.vFCP = L.readDecimal("vFCP");
        icms.vBCFCPST = L.readDecimal("vBCFCPST");
        icms.pFCPST = L.readDecimal("pFCPST", 4);
        icms.vFCPST = L.readDecimal("vFCPST");
        icms.vBCFCPSTRet = L.readDecimal("vBCFCPSTRet");
        icms.pFCPSTRet = L.readDecimal("pFCPSTRet", 4);
        icms.vFCPSTRet = L.readDecimal("vFCPSTRet");
        icms.pST = L.readDecimal("pST", 4);
        icms.pRedBCEfet = L.readDecimal("pRedBCEfet", 4);
        icms.vBCEfet = L.readDecimal("vBCEfet");
        icms.pICMSEfet = L.readDecimal("pICMSEfet", 4);
        icms.vICMSEfet = L.readDecimal("vICMSEfet");
        icms.vICMSSubstituto = L.readDecimal("vICMSSubstituto");
        icms.vICMSSTDeson = L.readDecimal("vICMSSTDeson");
        icms.motDesICMSST = enumTexto<TMotivoDesoneracaoICMS>(L, "motDesICMSST");
        icms.vFCPDif = L.readDecimal("vFCPDif");
        icms.vFCPEfet = L.readDecimal("vFCPEfet");
        icms.pFCPDif = L.readDecimal("pFCPDif", 4);
        icms.adRemICMS = L.readDecimal("adRemICMS", 4);
        icms.vICMSMono = L.readDecimal("vICMSMono");
        icms.adRemICMSReten = L.readDecimal("adRemICMSReten", 4);
        icms.vICMSMonoReten = L.readDecimal("vICMSMonoReten");
        icms.vICMSMonoDif = L.readDecimal("vICMSMonoDif");
        icms.adRemICMSRet = L.readDecimal("adRemICMSRet", 4);
        icms.vICMSMonoRet = L.readDecimal("vICMSMonoRet");
        icms.qBCMono = L.readDecimal("qBCMono", 4);
        icms.qBCMonoReten = L.readDecimal("qBCMonoReten", 4);
        icms.pRedAdRem = L.readDecimal("pRedAdRem");
        icms.motRedAdRem = enumTexto<TmotRedAdRem>(L, "motRedAdRem");
        icms.vICMSMonoOp = L.readDecimal("vICMSMonoOp");
        icms.qBCMonoRet = L.readDecimal("qBCMonoRet", 4);
    }
    // The partition and the substitution-retention variants carry the plain CST codes.
    if (!L.extractGroup(4, "ICMSPart").empty()) {
        if (icms.CST == TCSTIcms::cst10) icms.CST = TCSTIcms::cstPart10;
        else if (icms.CST == TCSTIcms::cst90) icms.CST = TCSTIcms::cstPart90;
    } else if (!L.extractGroup(4, "ICMSST").empty()) {
        if (icms.CST == TCSTIcms::cst41) icms.CST = TCSTIcms::cstRep41;
        else if (icms.CST == TCSTIcms::cst60) icms.CST = TCSTIcms::cstRep60;
    }

    if (!L.extractGroup(3, "ICMSUFDest").empty()) {
        TICMSUFDest& u = imposto.ICMSUFDest;
        u.vBCUFDest = L.readDecimal("vBCUFDest");
        u.vBCFCPUFDest = L.readDecimal("vBCFCPUFDest");
        u.pFCPUFDest = L.readDecimal("pFCPUFDest", 4);
        u.pICMSUFDest = L.readDecimal("pICMSUFDest", 4);
        u.pICMSInter = L.readDecimal("pICMSInter");
        u.pICMSInterPart = L.readDecimal("pICMSInterPart", 4);
        u.vFCPUFDest = L.readDecimal("vFCPUFDest");
        u.vICMSUFDest = L.readDecimal("vICMSUFDest");
        u.vICMSUFRemet = L.readDecimal("vICMSUFRemet");
    }

    TIPI& ipi = imposto.IPI;
    if (!L.extractGroup(3, "IPI").empty()) {
        ipi.clEnq = L.readText("clEnq");
        ipi.CNPJProd = L.readText("CNPJProd");
        ipi.cSelo = L.readText("cSelo");
        ipi.qSelo = L.readInteger("qSelo");
        ipi.cEnq = L.readText("cEnq");
        ipi.CST = ide.tpNF == TTipoNFe::tnEntrada ? TCstIpi::ipi53 : TCstIpi::ipi03;
        if (!L.extractGroup(3, "IPITrib").empty()) {
            ipi.CST = enumTexto<TCstIpi>(L, "CST");
            ipi.vBC = L.readDecimal("vBC");
            ipi.qUnid = L.readDecimal("qUnid", 4);
            ipi.vUnid = L.readDecimal("vUnid", 4);
            ipi.pIPI = L.readDecimal("pIPI", 4);
            ipi.vIPI = L.readDecimal("vIPI");
        }
        if (!L.extractGroup(3, "IPINT").empty()) ipi.CST = enumTexto<TCstIpi>(L, "CST");
    }

    if (!L.extractGroup(3, "II").empty()) {
        imposto.II.vBC = L.readDecimal("vBC");
        imposto.II.vDespAdu = L.readDecimal("vDespAdu");
        imposto.II.vII = L.readDecimal("vII");
        imposto.II.vIOF = L.readDecimal("vIOF");
    }

    if (!L.extractGroup(3, "PIS").empty()) {
        TPIS& p = imposto.PIS;
        p.CST = enumTexto<TCstPis>(L, "CST");
        p.vBC = L.readDecimal("vBC");
        p.pPIS = L.readDecimal("pPIS", 4);
        p.vPIS = L.readDecimal("vPIS");
        p.qBCProd = L.readDecimal("qBCProd", 4);
        p.vAliqProd = L.readDecimal("vAliqProd", 4);
    }
    if (!L.extractGroup(3, "PISST").empty()) {
        TPISST& p = imposto.PISST;
        p.vBC = L.readDecimal("vBC");
        p.pPIS = L.readDecimal("pPIS", 4);
        p.qBCProd = L.readDecimal("qBCProd", 4);
        p.vAliqProd = L.readDecimal("vAliqProd", 4);
        p.vPIS = L.readDecimal("vPIS");
        p.indSomaPISST = enumTexto<TIndSomaPISST>(L, "indSomaPISST");
    }
    if (!L.extractGroup(3, "COFINS").empty()) {
        TCOFINS& c = imposto.COFINS;
        c.CST = enumTexto<TCstCofins>(L, "CST");
        c.vBC = L.readDecimal("vBC");
        c.pCOFINS = L.readDecimal("pCOFINS", 4);
        c.vCOFINS = L.readDecimal("vCOFINS");
        c.vBCProd = L.readDecimal("vBCProd");
        c.vAliqProd = L.readDecimal("vAliqProd", 4);
        c.qBCProd = L.readDecimal("qBCProd", 4);
    }
    if (!L.extractGroup(3, "COFINSST").empty()) {
        TCOFINSST& c = imposto.COFINSST;
        c.vBC = L.readDecimal("vBC");
        c.pCOFINS = L.readDecimal("pCOFINS", 4);
        c.qBCProd = L.readDecimal("qBCProd", 4);
        c.vAliqProd = L.readDecimal("vAliqProd", 4);
        c.vCOFINS = L.readDecimal("vCOFINS");
        c.indSomaCOFINSST = enumTexto<TIndSomaCOFINSST>(L, "indSomaCOFINSST");
    }
    if (!L.extractGroup(3, "ISSQN").empty()) {
        TISSQN& s = imposto.ISSQN;
        s.vBC = L.readDecimal("vBC");
        s.vAliq = L.readDecimal("vAliq", 4);
        s.vISSQN = L.readDecimal("vISSQN");
        s.cMunFG = L.readInteger("cMunFG");
        s.cListServ = L.readText("cListServ");
        s.cSitTrib = enumTexto<TISSQNcSitTrib>(L, "cSitTrib");
        s.vDeducao = L.readDecimal("vDeducao");
        s.vOutro = L.readDecimal("vOutro");
        s.vDescIncond = L.readDecimal("vDescIncond");
        s.vDescCond = L.readDecimal("vDescCond");
        s.vISSRet = L.readDecimal("vISSRet");
        s.indISS = enumTexto<TindISS>(L, "indISS");
        s.cServico = L.readText("cServico");
        s.cMun = L.readInteger("cMun");
        s.cPais = L.readInteger("cPais");
        s.nProcesso = L.readText("nProcesso");
        s.indIncentivo = enumTexto<TindIncentivo>(L, "indIncentivo");
    }
    readImpostoReform(imposto);
}

void XmlReader::readTotal() {
    TagScanner& L = scanner;
    if (L.extractGroup(1, "total").empty()) return;
    if (!L.extractGroup(2, "ICMSTot").empty()) {
        TICMSTot& t = document_.total.ICMSTot;
        t.vBC = L.readDecimal("vBC");
        t.vICMS = L.readDecimal("vICMS");
        t.vICMSDeson = L.readDecimal("vICMSDeson");
        t.vFCPUFDest = L.readDecimal("vFCPUFDest");
        t.vICMSUFDest = L.readDecimal("vICMSUFDest");
        t.vICMSUFRemet = L.readDecimal("vICMSUFRemet");
        t.vFCP = L.readDecimal("vFCP");
        t.vBCST = L.readDecimal("vBCST");
        t.vST = L.readDecimal("vST");
        t.vFCPST = L.readDecimal("vFCPST");
        t.vFCPSTRet = L.readDecimal("vFCPSTRet");
        t.qBCMono = L.readDecimal("qBCMono", 4);
        t.vICMSMono = L.readDecimal("vICMSMono");
        t.qBCMonoReten = L.readDecimal("qBCMonoReten", 4);
        t.vICMSMonoReten = L.readDecimal("vICMSMonoReten");
        t.qBCMonoRet = L.readDecimal("qBCMonoRet", 4);
        t.vICMSMonoRet = L.readDecimal("vICMSMonoRet");
        t.vProd = L.readDecimal("vProd");
        t.vFrete = L.readDecimal("vFrete");
        t.vSeg = L.readDecimal("vSeg");
        t.vDesc = L.readDecimal("vDesc");
        t.vII = L.readDecimal("vII");
        t.vIPI = L.readDecimal("vIPI");
        t.vIPIDevol = L.readDecimal("vIPIDevol");
        t.vPIS = L.readDecimal("vPIS");
        t.vCOFINS = L.readDecimal("vCOFINS");
        t.vOutro = L.readDecimal("vOutro");
        t.vNF = L.readDecimal("vNF");
        t.vTotTrib = L.readDecimal("vTotTrib");
    }
    if (!L.extractGroup(2, "ISSQNtot").empty()) {
        TISSQNtot& t = document_.total.ISSQNtot;
        t.vServ = L.readDecimal("vServ");
        t.vBC = L.readDecimal("vBC");
        t.vISS = L.readDecimal("vISS");
        t.vPIS = L.readDecimal("vPIS");
        t.vCOFINS = L.readDecimal("vCOFINS");
        if (document_.infNFe.GetVersao() >= 3) t.dCompet = L.readDate("dCompet");
        t.vDeducao = L.readDecimal("vDeducao");
        t.vOutro = L.readDecimal("vOutro");
        t.vDescIncond = L.readDecimal("vDescIncond");
        t.vDescCond = L.readDecimal("vDescCond");
        t.vISSRet = L.readDecimal("vISSRet");
        t.cRegTrib = enumTexto<TRegTribISSQN>(L, "cRegTrib");
    }
    if (!L.extractGroup(2, "retTrib").empty()) {
        TretTrib& t = document_.total.retTrib;
        t.vRetPIS = L.readDecimal("vRetPIS");
        t.vRetCOFINS = L.readDecimal("vRetCOFINS");
        t.vRetCSLL = L.readDecimal("vRetCSLL");
        t.vBCIRRF = L.readDecimal("vBCIRRF");
        t.vIRRF = L.readDecimal("vIRRF");
        t.vBCRetPrev = L.readDecimal("vBCRetPrev");
        t.vRetPrev = L.readDecimal("vRetPrev");
    }
    readTotalReform();
}

void XmlReader::readTransp() {
    TagScanner& L = scanner;
    TTransp& tr = document_.transp;
    if (L.extractGroup(1, "transp").empty()) return;
    tr.modFrete = enumTexto<TModalidadeFrete>(L, "modFrete");
    tr.vagao = L.readText("vagao");
    tr.balsa = L.readText("balsa");
    if (!L.extractGroup(2, "transporta").empty()) {
        tr.transporta.CNPJCPF = L.readCnpjOrCpf();
        tr.transporta.xNome = L.readText("xNome");
        tr.transporta.IE = L.readText("IE");
        tr.transporta.xEnder = L.readText("xEnder");
        tr.transporta.xMun = L.readText("xMun");
        tr.transporta.UF = L.readText("UF");
    }
    if (!L.extractGroup(2, "retTransp").empty()) {
        tr.retTransp.vServ = L.readDecimal("vServ");
        tr.retTransp.vBCRet = L.readDecimal("vBCRet");
        tr.retTransp.pICMSRet = L.readDecimal("pICMSRet", 4);
        tr.retTransp.vICMSRet = L.readDecimal("vICMSRet");
        tr.retTransp.CFOP = L.readRawText("CFOP");
        tr.retTransp.cMunFG = TagScanner::toInt(L.readText("cMunFG"));
    }
    if (!L.extractGroup(2, "veicTransp").empty()) {
        tr.veicTransp.placa = L.readText("placa");
        tr.veicTransp.UF = L.readText("UF");
        tr.veicTransp.RNTC = L.readText("RNTC");
    }
    tr.reboque.Clear();
    for (int i = 1; !L.extractGroup(2, "reboque", "", i).empty(); ++i) {
        TVeiculo& r = tr.reboque.New();
        r.placa = L.readText("placa");
        r.UF = L.readText("UF");
        r.RNTC = L.readText("RNTC");
    }
    tr.vol.Clear();
    for (int i = 1; !L.extractGroup(2, "vol", "", i).empty(); ++i) {
        TVol& v = tr.vol.New();
        v.qVol = L.readInteger("qVol");
        v.esp = L.readText("esp");
        v.marca = L.readText("marca");
        v.nVol = L.readText("nVol");
        v.pesoL = L.readDecimal("pesoL", 3);
        v.pesoB = L.readDecimal("pesoB", 3);
        v.lacres.Clear();
        for (int k = 1; !L.extractGroup(3, "lacres", "", k).empty(); ++k) v.lacres.New().nLacre = L.readText("nLacre");
    }
}

void XmlReader::readCobr() {
    TagScanner& L = scanner;
    if (L.extractGroup(1, "cobr").empty()) return;
    if (!L.extractGroup(1, "fat").empty()) {
        TFat& f = document_.cobr.fat;
        f.nFat = L.readText("nFat");
        f.vOrig = L.readDecimal("vOrig");
        f.vDesc = L.readDecimal("vDesc");
        f.vLiq = L.readDecimal("vLiq");
    }
    document_.cobr.dup.Clear();
    for (int i = 1; !L.extractGroup(1, "dup", "", i).empty(); ++i) {
        TDup& d = document_.cobr.dup.New();
        d.nDup = L.readText("nDup");
        d.dVenc = L.readDate("dVenc");
        d.vDup = L.readDecimal("vDup");
    }
}

void XmlReader::readPag() {
    TagScanner& L = scanner;
    const double versao = document_.infNFe.GetVersao();
    if (versao < 3) return;
    document_.pag.Clear();
    std::string_view entrada = "pag";
    if (versao >= 4) {
        if (!L.extractGroup(1, "pag").empty()) document_.pag.vTroco = L.readDecimal("vTroco");
        entrada = "detPag";
    }
    for (int i = 1; !L.extractGroup(1, entrada, "", i).empty(); ++i) {
        TPag& p = document_.pag.New();
        p.indPag = enumTexto<TIndicadorPagamento>(L, "indPag");
        p.tPag = enumTexto<TFormaPagamento>(L, "tPag");
        p.xPag = L.readText("xPag");
        p.vPag = L.readDecimal("vPag");
        if (!L.extractGroup(2, "card").empty()) {
            p.tpIntegra = enumTexto<TtpIntegra>(L, "tpIntegra");
            p.CNPJ = L.readText("CNPJ");
            p.tBand = enumTexto<TBandeiraCartao>(L, "tBand");
            p.cAut = L.readText("cAut");
        }
    }
}

void XmlReader::readInfAdic() {
    TagScanner& L = scanner;
    TInfAdic& ia = document_.infAdic;
    if (!L.extractGroup(1, "infIntermed").empty()) {
        document_.infIntermed.CNPJ = L.readText("CNPJ");
        document_.infIntermed.idCadIntTran = L.readText("idCadIntTran");
    }
    if (!L.extractGroup(1, "infAdic").empty()) {
        ia.infAdFisco = L.readText("infAdFisco");
        ia.infCpl = L.readText("infCpl");
    }
    ia.obsCont.Clear();
    for (int i = 1; !L.extractGroup(2, "obsCont", "", i).empty(); ++i) lerObs(L, ia.obsCont.New());
    ia.obsFisco.Clear();
    for (int i = 1; !L.extractGroup(2, "obsFisco", "", i).empty(); ++i) lerObs(L, ia.obsFisco.New());
    ia.procRef.Clear();
    for (int i = 1; !L.extractGroup(2, "procRef", "", i).empty(); ++i) {
        TProcRef& p = ia.procRef.New();
        p.nProc = L.readText("nProc");
        p.indProc = enumTexto<TIndicadorProcesso>(L, "indProc");
        p.tpAto = enumTexto<TtpAto>(L, "tpAto");
    }
}

void XmlReader::readOthers() {
    TagScanner& L = scanner;
    if (!L.extractGroup(1, "exporta").empty()) {
        TExporta& e = document_.exporta;
        e.UFEmbarq = L.readText("UFEmbarq");
        e.xLocEmbarq = L.readText("xLocEmbarq");
        e.UFSaidaPais = L.readText("UFSaidaPais");
        e.xLocExporta = L.readText("xLocExporta");
        e.xLocDespacho = L.readText("xLocDespacho");
    }
    if (!L.extractGroup(1, "compra").empty()) {
        document_.compra.xNEmp = L.readText("xNEmp");
        document_.compra.xPed = L.readText("xPed");
        document_.compra.xCont = L.readText("xCont");
    }

    TCana& cana = document_.cana;
    if (!L.extractGroup(1, "cana").empty()) {
        cana.safra = L.readText("safra");
        cana.ref = L.readText("ref");
        cana.qTotMes = L.readReal("qTotMes");
        cana.qTotAnt = L.readReal("qTotAnt");
        cana.qTotGer = L.readReal("qTotGer");
        cana.vFor = L.readDecimal("vFor");
        cana.vTotDed = L.readDecimal("vTotDed");
        cana.vLiqFor = L.readDecimal("vLiqFor");
    }
    cana.forDia.Clear();
    for (int i = 1; !L.extractGroup(2, "forDia", "", i).empty(); ++i) {
        TForDia& f = cana.forDia.New();
        f.dia = TagScanner::convertInteger(L.readAttribute("dia"));
        f.qtde = L.readDecimal("qtde", 10);
    }
    cana.deduc.Clear();
    for (int i = 1; !L.extractGroup(2, "deduc", "", i).empty(); ++i) {
        TDeduc& d = cana.deduc.New();
        d.xDed = L.readText("xDed");
        d.vDed = L.readDecimal("vDed");
    }

    if (!L.extractGroup(1, "infRespTec").empty()) {
        TinfRespTec& r = document_.infRespTec;
        r.CNPJ = L.readText("CNPJ");
        r.xContato = L.readText("xContato");
        r.email = L.readText("email");
        r.fone = L.readText("fone");
        r.idCSRT = L.readInteger("idCSRT");
        r.hashCSRT = L.readText("hashCSRT");
    }

    L.setGroup(L.baseText());
    document_.Signature.URI = L.readAttribute("Reference URI=");
    document_.Signature.DigestValue = L.readText("DigestValue");
    document_.Signature.SignatureValue = L.readText("SignatureValue");
    document_.Signature.X509Certificate = L.readText("X509Certificate");

    if (!L.extractGroup(1, "infNFeSupl").empty()) {
        document_.infNFeSupl.qrCode = L.readText("qrCode");
        removeCdata(document_.infNFeSupl.qrCode);
        document_.infNFeSupl.urlChave = L.readText("urlChave");
    }

    if (!L.extractGroup(1, "protNFe").empty()) {
        TProcNFe& p = document_.procNFe;
        p.tpAmb = enumTexto<TTipoAmbiente>(L, "tpAmb");
        p.verAplic = L.readText("verAplic");
        p.chNFe = L.readText("chNFe");
        p.dhRecbto = L.readDateTime("dhRecbto");
        p.nProt = L.readText("nProt");
        p.digVal = L.readText("digVal");
        p.cStat = L.readInteger("cStat");
        p.xMotivo = L.readText("xMotivo");
        p.cMsg = L.readInteger("cMsg");
        p.xMsg = L.readText("xMsg");
    }
}

} // namespace quiral::nfe
