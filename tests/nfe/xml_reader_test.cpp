/*
 * Checks how DocumentList's loadText and loadFile read XML fiscal notes into NFe fields. Whole
 * fixture files are checked value by value. Small documents built by Partes from string parts each
 * change one part to test one rule: decimal texts, tag case, item numbering and position, ICMS and
 * IPI codes, layout-version groups, and what stays in the list after a read throws. The fields
 * helper turns a document into "path=value" lines so that two readings can be compared in full.
 * Truncated and randomly damaged copies of a fixture must end with either a return or a
 * std::exception.
 */
#include "nfe/xml_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "nfe/document_list.h"
#include "nfe/nfe_fields.h"

namespace quiral::nfe {
namespace {

// Builds a path under the "xml" folder of the test data directory named by the
// QUIRAL_TEST_DATA_DIR macro.
std::string caminho(const std::string& name) { return std::string(QUIRAL_TEST_DATA_DIR) + "/xml/" + name; }

// Binary mode keeps CR and LF bytes as they are in the file. A missing file yields an empty
// string, because the stream reads nothing.
std::string lerArquivo(const std::string& name) {
    std::ifstream in(caminho(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only for literal texts known to parse, such as "12.98", because the parse result is dereferenced
// without a check. Money is compared exactly, so these tests avoid doubles except for vUnCom.
Money dinheiro(const char* text) { return *Money::parsePlain(text); }

// A small document built from its parts; each test changes the part it is about.
struct Partes {
    std::string version = "4.00";
    // A valid-looking Id; RejectedDocumentsKeepWhatWasReadBefore shortens it to "NFe" to get it
    // rejected.
    std::string id = "NFe31231012345678000190650010000000771000000770";
    // nNF 77 and cUF 31 are the values the error tests look for to prove that fields read before a
    // failure were kept.
    std::string ide = "<cUF>31</cUF><mod>65</mod><nNF>77</nNF><dhEmi>2023-10-19T10:22:15-03:00</dhEmi><tpNF>1</tpNF>";
    std::string itens;
    std::string total = "<total><ICMSTot><vProd>10.00</vProd><vNF>10.00</vNF></ICMSTot></total>";
    // text() places this after the totals, so it can hold a pag group or an item that appears too
    // late to be read.
    std::string rest;

    // The parts are joined in a fixed order: version and id as infNFe attributes, ide, a fixed
    // emit, items, totals, then rest.
    std::string text() const {
        return "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"" + version + "\" Id=\"" + id +
               "\"><ide>" + ide + "</ide><emit><CNPJ>12345678000190</CNPJ><xNome>LOJA</xNome></emit>" + itens + total +
               rest + "</infNFe></NFe>";
    }
};

// nItem is passed as text, so a non-numeric value such as "um" can reach the reader. An empty
// imposto gives an item with no tax groups.
std::string item(const std::string& nItem, const std::string& prod, const std::string& imposto = "") {
    return "<det nItem=\"" + nItem + "\"><prod>" + prod + "</prod><imposto>" + imposto + "</imposto></det>";
}

// Uses EXPECT, so a failed load is reported but the test still goes on. The returned reference
// points into documents, so the list must outlive it.
const NFe& lerUm(DocumentList& documents, const std::string& text) {
    EXPECT_TRUE(documents.loadText(text));
    EXPECT_EQ(documents.count(), 1);
    return documents.at(0).document;
}

// Every field of a document as "path=value" lines, to compare two readings.
std::vector<std::string> fields(const NFe& nfe) {
    std::vector<std::string> lines;
    // The lines keep visitFields order, so comparing two vectors also checks that the same fields
    // appear in the same order.
    visitFields(nfe, [&](const std::string& path, const FieldValue& v) { lines.push_back(path + "=" + formatFieldValue(v)); });
    return lines;
}

TEST(XmlReader, ReadsAProcessedNfce) {
    DocumentList documents;
    ASSERT_TRUE(documents.loadFile(caminho("nfce_processada.xml")));
    ASSERT_EQ(documents.count(), 1);
    const NFe& n = documents.at(0).document;
    EXPECT_EQ(n.infNFe.Id, "NFe31231012345678000190650010000123451123456784");
    EXPECT_EQ(n.infNFe.versao, 4.0);
    EXPECT_EQ(n.ide.mod, 65);
    EXPECT_EQ(n.ide.nNF, 12345);
    EXPECT_EQ(n.ide.dEmi, DateTime::encode({2023, 10, 19}, {10, 22, 15}));
    EXPECT_EQ(n.emit.CNPJCPF, "12345678000190");
    EXPECT_EQ(n.emit.xNome, "MERCADO BOA VISTA LTDA");
    EXPECT_EQ(n.emit.enderEmit.xBairro, "SÃO PEDRO");
    EXPECT_EQ(n.emit.CRT, TaxRegime::SimplesNacional);
    EXPECT_EQ(n.dest.CNPJCPF, "12345678909");
    EXPECT_EQ(n.dest.indIEDest, RecipientTaxpayer::NonTaxpayer);

    ASSERT_EQ(n.det.count(), 8);
    std::vector<std::string> cfops;
    Money vProd, vDesc;
    // Adds up the item values so the totals below can be checked against the items. Each item's
    // CSOSN follows its CFOP: items with 5102 must carry Code102, and all others Code500.
    for (const Det& d : n.det) {
        cfops.push_back(d.prod.CFOP);
        vProd += d.prod.vProd;
        vDesc += d.prod.vDesc;
        EXPECT_EQ(d.imposto.ICMS.CSOSN, d.prod.CFOP == "5102" ? Csosn::Code102 : Csosn::Code500);
    }
    EXPECT_EQ(cfops, (std::vector<std::string>{"5102", "5102", "5405", "5405", "5102", "5405", "5102", "5102"}));
    EXPECT_EQ(n.det[0].prod.nItem, 1);
    EXPECT_EQ(n.det[0].prod.xProd, "LEITE CONDENSADO MOCOCA 395G");
    EXPECT_EQ(n.det[0].prod.vProd, dinheiro("12.98"));
    EXPECT_EQ(n.det[0].prod.vDesc, dinheiro("0.98"));
    // vUnCom is a double, unlike vProd and qCom, which are Money.
    EXPECT_EQ(n.det[0].prod.vUnCom, 6.49);
    EXPECT_EQ(n.det[0].prod.indTot, TotalIndicator::InTotal);
    // A quantity with three decimals, 0.435, is kept exactly in Money.
    EXPECT_EQ(n.det[7].prod.qCom, dinheiro("0.435"));
    EXPECT_EQ(n.det[2].imposto.PIS.CST, PisCst::Code04);
    EXPECT_EQ(n.det[0].imposto.COFINS.CST, CofinsCst::Code49);
    EXPECT_EQ(vProd, n.total.ICMSTot.vProd);
    EXPECT_EQ(vDesc, n.total.ICMSTot.vDesc);
    EXPECT_EQ(n.total.ICMSTot.vNF, dinheiro("160.17"));

    ASSERT_EQ(n.pag.count(), 2);
    EXPECT_EQ(n.pag.vTroco, dinheiro("40.00"));
    EXPECT_EQ(n.pag[0].tPag, PaymentMethod::Cash);
    EXPECT_EQ(n.pag[1].tPag, PaymentMethod::CreditCard);
    EXPECT_EQ(n.pag[1].tBand, CardBrand::MasterCard);
    EXPECT_EQ(n.pag[1].cAut, "A1B2C3");

    // rfind with start 0 is a prefix test: the QR code must begin with the expected address.
    EXPECT_EQ(n.infNFeSupl.qrCode.rfind("https://portalsped.fazenda.mg.gov.br/portalnfce/sistema/qrcode.xhtml?p=", 0), 0u);
    // The reader stores the text inside the CDATA section, without the CDATA markers.
    EXPECT_EQ(n.infNFeSupl.qrCode.find("CDATA"), std::string::npos);
    EXPECT_EQ(n.Signature.URI, "#" + n.infNFe.Id);
    EXPECT_FALSE(n.Signature.X509Certificate.empty());

    EXPECT_EQ(n.procNFe.chNFe, "31231012345678000190650010000123451123456784");
    EXPECT_EQ(n.procNFe.nProt, "131230012345678");
    EXPECT_EQ(n.procNFe.cStat, 100);
    EXPECT_EQ(n.procNFe.xMotivo, "Autorizado o uso da NF-e");
    // The offset -03:00 is ignored: the clock time as written.
    EXPECT_EQ(n.procNFe.dhRecbto, DateTime::encode({2023, 10, 19}, {10, 22, 43}));
}

TEST(XmlReader, WithoutProtocolTheProtocolFieldsStayEmpty) {
    DocumentList processada, semProtocolo;
    ASSERT_TRUE(processada.loadFile(caminho("nfce_processada.xml")));
    ASSERT_TRUE(semProtocolo.loadFile(caminho("nfce_sem_protocolo.xml")));
    const NFe& n = semProtocolo.at(0).document;
    EXPECT_EQ(n.procNFe.chNFe, "");
    EXPECT_EQ(n.procNFe.nProt, "");
    EXPECT_TRUE(n.procNFe.dhRecbto.empty());
    // Everything else reads the same.
    NFe esperado = processada.at(0).document;
    // The same note without a protocol must match the processed one once the protocol part of the
    // copy is reset to its default, so the protocol is the only difference.
    esperado.procNFe = ProcNFe{};
    EXPECT_EQ(fields(n), fields(esperado));
}

TEST(XmlReader, TwoDocumentsOfAFileInFileOrder) {
    DocumentList documents;
    ASSERT_TRUE(documents.loadFile(caminho("duas_nfce.xml")));
    ASSERT_EQ(documents.count(), 2);
    EXPECT_EQ(documents[0].document.ide.nNF, 12345);
    EXPECT_EQ(documents[1].document.ide.nNF, 12346);
    EXPECT_EQ(documents[1].document.procNFe.nProt, "131230012345679");
    EXPECT_EQ(documents[1].document.det.count(), 8);
}

// One file is UTF-8 with no declaration and the other is Latin-1. Both must decode to the same
// UTF-8 text.
TEST(XmlReader, FileEncodings) {
    for (const char* file : {"utf8_sem_declaracao.xml", "iso_8859_1.xml"}) {
        DocumentList documents;
        ASSERT_TRUE(documents.loadFile(caminho(file))) << file;
        EXPECT_EQ(documents[0].document.emit.xNome, "PADARIA SÃO JOÃO") << file;
        EXPECT_EQ(documents[0].document.det[0].prod.xProd, "PÃO FRANCÊS KG") << file;
    }
}

TEST(XmlReader, TextWithoutDocumentAddsNothing) {
    DocumentList documents;
    // NFe is never closed, so the text is malformed. loadText returns false instead of throwing,
    // and it adds no document.
    EXPECT_FALSE(documents.loadText("<nfeProc><NFe><infNFe Id=\"NFe1\" versao=\"4.00\"></infNFe></nfeProc>"));
    EXPECT_EQ(documents.count(), 0);
    EXPECT_FALSE(documents.loadText(""));
    // A missing file is not reported by a false result: loadFile throws.
    EXPECT_THROW(documents.loadFile(caminho("nao_existe.xml")), std::exception);
}

struct CasoValor {
    const char* text;
    const char* esperado;
};

class ValorDoProduto : public ::testing::TestWithParam<CasoValor> {};

TEST_P(ValorDoProduto, DecimalTexts) {
    Partes p;
    // Each text becomes the vProd of a single item, so the case list alone decides the value that
    // is read.
    p.itens = item("1", std::string("<CFOP>5102</CFOP><vProd>") + GetParam().text + "</vProd>");
    DocumentList documents;
    EXPECT_EQ(lerUm(documents, p.text()).det[0].prod.vProd, dinheiro(GetParam().esperado)) << GetParam().text;
}

// The comma is taken as the decimal separator. In "1.234,56" the dot groups thousands, giving
// 1234.56. Non-numeric and empty texts read as zero, and surrounding blanks are dropped.
INSTANTIATE_TEST_SUITE_P(Casos, ValorDoProduto,
                         ::testing::Values(CasoValor{"12.5", "12.5"}, CasoValor{"12,5", "12.5"},
                                           CasoValor{"12,50", "12.5"}, CasoValor{"1.234,56", "1234.56"},
                                           CasoValor{"doze", "0"}, CasoValor{"", "0"}, CasoValor{" 3.10 ", "3.1"}));

// The field VPROD is matched regardless of case. The group PROD is not, so the second item still
// counts as an item but its prod fields keep their defaults.
TEST(XmlReader, FieldTagInAnotherCaseIsFoundGroupTagIsNot) {
    Partes p;
    p.itens = item("1", "<CFOP>5102</CFOP><VPROD>12.50</VPROD>") +
              "<det nItem=\"2\"><PROD><CFOP>5405</CFOP><vProd>1.00</vProd></PROD></det>";
    DocumentList documents;
    const NFe& n = lerUm(documents, p.text());
    ASSERT_EQ(n.det.count(), 2);
    EXPECT_EQ(n.det[0].prod.vProd, dinheiro("12.5"));
    EXPECT_EQ(n.det[1].prod.CFOP, "");
    EXPECT_EQ(n.det[1].prod.vProd, Money{});
}

// nItem is taken from each det's attribute (3, 7, 2), not from its position. The blanks between
// det elements are ignored.
TEST(XmlReader, ItemsAreNumberedByTheirAttributeInDocumentOrder) {
    Partes p;
    p.itens = item("3", "<CFOP>5102</CFOP>") + "\n  " + item("7", "<CFOP>5405</CFOP>") + item("2", "<CFOP>5102</CFOP>");
    DocumentList documents;
    const NFe& n = lerUm(documents, p.text());
    ASSERT_EQ(n.det.count(), 3);
    EXPECT_EQ(n.det[0].prod.nItem, 3);
    EXPECT_EQ(n.det[1].prod.nItem, 7);
    EXPECT_EQ(n.det[1].prod.CFOP, "5405");
    EXPECT_EQ(n.det[2].prod.nItem, 2);
}

// An item placed after the total group is skipped, so det stays empty.
TEST(XmlReader, ItemsAfterTheTotalsAreNotRead) {
    Partes p;
    p.rest = item("1", "<CFOP>5102</CFOP>");
    DocumentList documents;
    EXPECT_EQ(lerUm(documents, p.text()).det.count(), 0);
}

// Every LF is dropped and CR, LF and two blanks are put after each '>'. For example, "<a>1</a>"
// becomes "<a>\r\n  1</a>\r\n  ". The reader must trim that whitespace from text values to produce
// the same fields as the original file.
TEST(XmlReader, WindowsLineEndsReadTheSame) {
    std::string crlf;
    for (char c : lerArquivo("nfce_processada.xml")) {
        if (c == '>') crlf += ">\r\n  ";
        else if (c != '\n') crlf += c;
    }
    DocumentList a, b;
    ASSERT_TRUE(a.loadFile(caminho("nfce_processada.xml")));
    ASSERT_TRUE(b.loadText(crlf));
    EXPECT_EQ(fields(b.at(0).document), fields(a.at(0).document));
}

// The good note is read first, and then the bad one throws. The list ends with two documents: the
// first intact (nNF 77), the second added but left empty (nNF 0). This shows that a document is
// added before its fields are read.
TEST(XmlReader, RejectedDocumentsKeepWhatWasReadBefore) {
    Partes bom;
    Partes semId = bom;
    // "NFe" alone is rejected with the same message as a missing Id attribute, and a non-numeric
    // version is reported like a missing versao.
    semId.id = "NFe";
    Partes versaoRuim = bom;
    versaoRuim.version = "quatro";
    struct Caso {
        std::string text;
        const char* mensagem;
    };
    for (const Caso& c : {Caso{semId.text(), "Não encontrei o atributo: Id"},
                          Caso{versaoRuim.text(), "Não encontrei o atributo: versao"}}) {
        DocumentList documents;
        try {
            documents.loadText("<nfeProc>" + bom.text() + "</nfeProc>" + c.text);
            ADD_FAILURE() << "no exception for " << c.mensagem;
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), c.mensagem);
        }
        ASSERT_EQ(documents.count(), 2);
        EXPECT_EQ(documents[0].document.ide.nNF, 77);
        EXPECT_EQ(documents[1].document.ide.nNF, 0);
    }
}

// A bad date in dhEmi and a non-numeric nItem both throw FieldConversionError. The single document
// stays in the list with cUF 31, which was read before the bad field.
TEST(XmlReader, ConversionErrorsStopTheDocument) {
    Partes dataRuim;
    dataRuim.ide = "<cUF>31</cUF><dhEmi>2023-10-xxT10:22:15</dhEmi><nNF>5</nNF>";
    Partes itemRuim;
    itemRuim.itens = item("um", "<CFOP>5102</CFOP>");
    for (const Partes& p : {dataRuim, itemRuim}) {
        DocumentList documents;
        EXPECT_THROW(documents.loadText(p.text()), FieldConversionError);
        ASSERT_EQ(documents.count(), 1);
        EXPECT_EQ(documents[0].document.ide.cUF, 31);
    }
}

struct CasoIcms {
    const char* icms;
    IcmsCst cst;
    Csosn csosn;
};

class IcmsDoItem : public ::testing::TestWithParam<CasoIcms> {};

TEST_P(IcmsDoItem, CstAndCsosn) {
    Partes p;
    p.itens = item("1", "<CFOP>5102</CFOP>", std::string("<ICMS>") + GetParam().icms + "</ICMS>");
    DocumentList documents;
    // The ICMS group goes inside imposto, and the test checks both codes the reader derives from
    // it.
    const ICMS& icms = lerUm(documents, p.text()).det[0].imposto.ICMS;
    EXPECT_EQ(icms.CST, GetParam().cst) << GetParam().icms;
    EXPECT_EQ(icms.CSOSN, GetParam().csosn) << GetParam().icms;
}

// The same CST text maps to different values depending on the group around it: 41 in ICMSPart is
// Code41 but in ICMSST is Code41PassedOn. CST 91 in ICMS90 becomes OtherState. A CSOSN of "0500"
// or "1.02" is still recognized, while "999" gives None.
INSTANTIATE_TEST_SUITE_P(
    Casos, IcmsDoItem,
    ::testing::Values(
        CasoIcms{"<ICMS00><orig>0</orig><CST>00</CST></ICMS00>", IcmsCst::Code00, Csosn::None},
        CasoIcms{"<ICMS90><CST>91</CST></ICMS90>", IcmsCst::OtherState, Csosn::None},
        CasoIcms{"<ICMSSN102><CST>sn</CST><CSOSN>102</CSOSN></ICMSSN102>", IcmsCst::SimplesNacional, Csosn::Code102},
        CasoIcms{"<ICMSSN500><CSOSN>0500</CSOSN></ICMSSN500>", IcmsCst::None, Csosn::Code500},
        CasoIcms{"<ICMSSN102><CSOSN>1.02</CSOSN></ICMSSN102>", IcmsCst::None, Csosn::Code102},
        CasoIcms{"<ICMSSN102><CSOSN>999</CSOSN></ICMSSN102>", IcmsCst::None, Csosn::None},
        CasoIcms{"<ICMSPart><CST>10</CST></ICMSPart>", IcmsCst::Code10Shared, Csosn::None},
        CasoIcms{"<ICMSPart><CST>90</CST></ICMSPart>", IcmsCst::Code90Shared, Csosn::None},
        CasoIcms{"<ICMSPart><CST>41</CST></ICMSPart>", IcmsCst::Code41, Csosn::None},
        CasoIcms{"<ICMSST><CST>41</CST></ICMSST>", IcmsCst::Code41PassedOn, Csosn::None},
        CasoIcms{"<ICMSST><CST>60</CST></ICMSST>", IcmsCst::Code60PassedOn, Csosn::None},
        CasoIcms{"<ICMSST><CST>10</CST></ICMSST>", IcmsCst::Code10, Csosn::None},
        CasoIcms{"<ICMS60><CST>60</CST></ICMS60>", IcmsCst::Code60, Csosn::None}));

// OtherState is read from 91 but written as "90", so writing a read value does not give back the
// original text.
TEST(XmlReader, CstNinetyOneIsWrittenAsNinety) {
    EXPECT_EQ(enumToText(IcmsCst::OtherState), "90");
}

struct CasoIpi {
    const char* tpNF;
    const char* ipi;
    IpiCst cst;
};

class IpiDoItem : public ::testing::TestWithParam<CasoIpi> {};

TEST_P(IpiDoItem, CstDefaultsByTheKindOfDocument) {
    Partes p;
    // tpNF is the only ide field here, because it alone decides the IPI default.
    p.ide = std::string("<cUF>31</cUF><tpNF>") + GetParam().tpNF + "</tpNF>";
    p.itens = item("1", "<CFOP>1102</CFOP>", GetParam().ipi);
    DocumentList documents;
    EXPECT_EQ(lerUm(documents, p.text()).det[0].imposto.IPI.CST, GetParam().cst) << GetParam().ipi;
}

// When an IPI group has no CST, the default follows tpNF: 0 gives Code53 and 1 gives Code03. A CST
// in IPITrib or IPINT is used as written. With no IPI group at all, the CST is Code00.
INSTANTIATE_TEST_SUITE_P(
    Casos, IpiDoItem,
    ::testing::Values(CasoIpi{"0", "<IPI><cEnq>999</cEnq></IPI>", IpiCst::Code53},
                      CasoIpi{"1", "<IPI><cEnq>999</cEnq></IPI>", IpiCst::Code03},
                      CasoIpi{"0", "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vIPI>1.00</vIPI></IPITrib></IPI>",
                              IpiCst::Code50},
                      CasoIpi{"1", "<IPI><cEnq>999</cEnq><IPINT><CST>52</CST></IPINT></IPI>", IpiCst::Code52},
                      CasoIpi{"1", "", IpiCst::Code00}));

TEST(XmlReader, GroupsByLayoutVersion) {
    Partes v2;
    v2.version = "2.00";
    // Layout 2.00 has a separate date and exit time instead of dhEmi. idDest and pag are included
    // to show they are skipped at this version.
    v2.ide = "<cUF>31</cUF><dEmi>2010-05-03</dEmi><hSaiEnt>14:30:00</hSaiEnt><idDest>2</idDest>";
    v2.rest = "<pag><tPag>03</tPag><vPag>1.00</vPag></pag>";
    DocumentList documents;
    const NFe& n = lerUm(documents, v2.text());
    EXPECT_EQ(n.ide.dEmi, DateTime::encode({2010, 5, 3}));
    EXPECT_EQ(n.ide.hSaiEnt, DateTime::encodeTime({14, 30, 0}));
    EXPECT_EQ(n.ide.idDest, OperationDestination::WithinState);  // not read before 3.00
    EXPECT_EQ(n.pag.count(), 0);                         // nor the payments

    // The same note at 3.10, with dhEmi instead of dEmi. Both idDest and the pag group are read
    // here.
    Partes v3 = v2;
    v3.version = "3.10";
    v3.ide = "<cUF>31</cUF><dhEmi>2015-05-03T09:00:00-03:00</dhEmi><idDest>2</idDest>";
    DocumentList notas3;
    const NFe& n3 = lerUm(notas3, v3.text());
    EXPECT_EQ(n3.ide.dEmi, DateTime::encode({2015, 5, 3}, {9, 0, 0}));
    EXPECT_EQ(n3.ide.idDest, OperationDestination::Interstate);
    ASSERT_EQ(n3.pag.count(), 1);  // in 3.10 every "pag" group is an entry
    EXPECT_EQ(n3.pag[0].tPag, PaymentMethod::CreditCard);
}

TEST(XmlReader, RecipientAbsentIsNotAContributor) {
    Partes p;
    DocumentList documents;
    // Partes has no dest group, yet the reader marks the recipient as a non-taxpayer.
    EXPECT_EQ(lerUm(documents, p.text()).dest.indIEDest, RecipientTaxpayer::NonTaxpayer);
}

TEST(XmlReader, DamagedFilesDoNotCrash) {
    const std::string bom = lerArquivo("nfce_processada.xml");
    // A fixed seed makes every run apply the same damage.
    std::mt19937 rng(1958);
    // Only std::exception is caught, so any other exception or a crash fails the test.
    auto tenta = [](const std::string& text) {
        DocumentList documents;
        try {
            documents.loadText(text);
        } catch (const std::exception&) {
            // a clear error is fine; a crash is not
        }
    };
    // Tries prefixes of the file at every 37th length, starting with the empty text.
    for (std::size_t corte = 0; corte < bom.size(); corte += 37) tenta(bom.substr(0, corte));
    for (int i = 0; i < 300; ++i) {
        std::string t = bom;
        // Five edits per copy, alternating: even steps insert one markup character, and odd steps
        // erase up to 400 characters. erase stops at the end of the string.
        for (int k = 0; k < 5; ++k) {
            std::size_t p = std::uniform_int_distribution<std::size_t>(0, t.size() - 1)(rng);
            if (k % 2) t.erase(p, std::uniform_int_distribution<std::size_t>(1, 400)(rng));
            else t.insert(p, std::string(1, "<>\"'/&\r\n"[rng() % 8]));
        }
        tenta(t);
    }
}

} // namespace
} // namespace quiral::nfe
