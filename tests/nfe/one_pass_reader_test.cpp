// The one-pass reader against the search reader: every load gives the same documents (or the
// same error) whichever reads them, over the fixtures and their damaged forms, generated
// NFC-e and supplier NF-e, the fuzzing seeds, and edits of plain documents that reach the
// rules of the layout and the limits of a plain document.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/win1252.h"
#include "datagen/generator.h"
#include "datagen/reform_nfe.h"
#include "datagen/supplier_nfe.h"
#include "nfe/document_list.h"
#include "nfe/field_selection.h"
#include "nfe/nfe_dump.h"
#include "nfe/one_pass_reader.h"
#include "nfe/xml_reader.h"
#include "nfe_file_variants.h"

namespace quiral::nfe {
namespace {

namespace fs = std::filesystem;

// Reads the file in binary mode, so CR LF pairs and non-UTF-8 bytes reach the loaders exactly as
// stored. A file that cannot be opened gives an empty string, not an error.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each search starts again just past the inserted text, so a replacement that itself holds `from`
// is not replaced again. With from "><" and to ">\r\n<", "<a><b>" becomes "<a>\r\n<b>", and the
// next search starts at position 6, past the new "<". The string is taken by value and returned
// edited.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
}

// Only the first match is replaced. A text without `from` comes back unchanged, so an edit whose
// anchor tag a base lacks gives the base itself, which is still compared.
std::string replaceFirst(std::string s, const std::string& from, const std::string& to) {
    if (auto p = s.find(from); p != std::string::npos) s.replace(p, from.size(), to);
    return s;
}

// The fields the folder summary reads (as the reconciliation's load asks for them).
const FieldSelection& summaryFields() {
    // Built once, on the first call, and every call returns the same object, so both loads of a
    // comparison get one selection at one address. Taxes::Skipped goes with the names: this is the
    // selection under which the later tests expect the one-pass reader to pass over the items'
    // taxes.
    static const FieldSelection fields{
        {"nNF", "serie", "chNFe", "vProd", "vDesc", "vNF", "xNome", "CNPJ", "CPF", "CFOP", "cMunFG"},
        FieldSelection::Taxes::Skipped};
    return fields;
}

// What a load of `bytes` gives: its result or its error, and every field of every document.
std::string outcome(const std::string& bytes, bool onePass, const FieldSelection* fields) {
    // A fresh list for every call, so nothing from one load carries into the next. The reader
    // choice and the selection must be set before loadBytes.
    DocumentList documents;
    documents.onePass = onePass;
    documents.fieldsToRead = fields;
    std::ostringstream out;
    // A throw becomes an "error=" line holding its message, so both readers must fail with the
    // same text. The documents counted before the throw are still dumped below, so what each
    // reader kept on failure is compared too.
    try {
        out << "result=" << documents.loadBytes(bytes) << '\n';
    } catch (const std::exception& e) {
        out << "error=" << e.what() << '\n';
    }
    // One fresh document, made by the same list, is the reference that dumpFields gets for every
    // loaded document.
    const NFe reference = documents.newDocument();
    // Each document is dumped under its position number. A reader that drops, adds or reorders
    // documents therefore gives a different text, even when the fields match.
    for (int i = 0; i < documents.count(); ++i) {
        out << "# document " << i << '\n';
        dumpFields(out, documents.at(i).document, reference, true);
    }
    return out.str();
}

// One load to compare. name labels failures through SCOPED_TRACE, and bytes is the raw text given
// to both readers.
struct Input {
    std::string name;
    std::string bytes;
};

// Each input is loaded four times: the full read and the summary selection, each by the one-pass
// reader and by the search reader. The two outcome texts of each pair must match exactly, and
// SCOPED_TRACE names the input in any failure.
void expectSameLoads(const std::vector<Input>& inputs) {
    for (const Input& in : inputs) {
        SCOPED_TRACE(in.name);
        EXPECT_EQ(outcome(in.bytes, true, nullptr), outcome(in.bytes, false, nullptr));
        EXPECT_EQ(outcome(in.bytes, true, &summaryFields()), outcome(in.bytes, false, &summaryFields()));
    }
}

// Whether the one-pass reader itself reads the (single) document of `bytes`.
bool readInOnePass(const std::string& bytes, const FieldSelection* fields = nullptr) {
    // Valid UTF-8 is turned into Windows-1252 before reading; any other bytes are used as they
    // are.
    std::string text = isValidUtf8(bytes) ? utf8ToWin1252(bytes) : bytes;
    // Only the first span from "<?" to its "?>" is cut out, so "<?xml version=\"1.0\"?><NFe>"
    // becomes "<NFe>". A "<?" with no closing "?>" leaves the text untouched.
    if (auto a = text.find("<?"); a != std::string::npos)
        if (auto b = text.find("?>", a); b != std::string::npos) text.erase(a, b + 2 - a);
    // The document starts as a default list's newDocument makes it. The result is readOnePass's
    // own answer: true when it took the document itself.
    NFe nfe = DocumentList().newDocument();
    return readOnePass(nfe, XmlReader::prepareText(text), fields);
}

// Every regular file under dir, at any depth, becomes one input named by its path. A missing
// folder, or one that cannot be checked, gives an empty list, which the callers' size assertions
// catch.
std::vector<Input> filesBelow(const fs::path& dir) {
    std::vector<Input> all;
    std::error_code error;
    if (!fs::is_directory(dir, error)) return all;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // Sorting fixes the order of inputs whatever order the file system lists them in, so runs and
    // their failure lists repeat.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) all.push_back({f.string(), readAll(f)});
    return all;
}

std::vector<Input> generatedNfce() {
    // The folder is emptied first, so files left by an earlier run are not read again alongside
    // the new ones.
    const fs::path dir = fs::path(::testing::TempDir()) / "one_pass_generated";
    fs::remove_all(dir);
    std::vector<Input> all;
    // Two seeds with different item counts: seed % 5 + 1 gives 2 items per sale for seed 1 and 3
    // for seed 7. Each seed writes into its own subfolder.
    for (std::uint64_t seed : {1u, 7u}) {
        datagen::GeneratorOptions options;
        options.seed = seed;
        options.sales = 120;
        options.itemsPerSale = static_cast<int>(seed % 5) + 1;
        options.xmlFolder = dir / std::to_string(seed);
        // Kinds 1 up to kPlantedKinds - 1 each get a share of 3; kind 0 is left at its default.
        for (int kind = 1; kind < datagen::kPlantedKinds; ++kind)
            options.setShare(static_cast<datagen::Planted>(kind), 3);
        datagen::generate(options);
        // Every file the generator wrote is taken, including those without an </NFe>, which the
        // one-pass count below skips.
        for (Input& in : filesBelow(options.xmlFolder)) all.push_back(std::move(in));
    }
    return all;
}

std::vector<Input> supplierNfe() {
    // Six invoices of seven items each, rendered in memory without touching the disk. Each input
    // is named by supplierNfeFileName.
    datagen::SupplierInvoiceOptions options;
    options.invoices = 6;
    options.itemsPerInvoice = 7;
    std::vector<Input> all;
    for (const auto& invoice : datagen::makeSupplierInvoices(options))
        all.push_back({datagen::supplierNfeFileName(invoice), datagen::renderSupplierNfeXml(invoice)});
    return all;
}

// NF-e with the groups of the tax reform: IBS, CBS and IS in the items and the total,
// government purchases, advance payments, single-phase taxation, referenced documents.
std::vector<Input> reformNfe() {
    std::vector<Input> all;
    // Seeds 3 and 11, each asked for 12 invoices. The names join seed and invoice number, so a
    // failing input can be made again from its generator call.
    for (std::uint64_t seed : {3u, 11u})
        for (const auto& invoice : datagen::makeReformInvoices(seed, 12))
            all.push_back({"reform " + std::to_string(seed) + " " + std::to_string(invoice.number),
                           datagen::renderReformNfeXml(invoice)});
    return all;
}

TEST(OnePassReader, FixturesAndTheirDamagedFormsLoadAsWithTheSearchReader) {
    std::vector<Input> inputs;
    // Every fixture under the test data folder, with the damaged forms nfeFileVariants makes of
    // it. The bytes are moved into the inputs.
    for (auto& v : test::nfeFileVariants(QUIRAL_TEST_DATA_DIR)) inputs.push_back({v.name, std::move(v.bytes)});
    expectSameLoads(inputs);
}

TEST(OnePassReader, FuzzingSeedsLoadAsWithTheSearchReader) {
    std::vector<Input> inputs;
    // The fuzzing seeds, the two regression folders and the reconciliation's NFC-e data, all read
    // from the source tree.
    for (const char* dir : {"fuzzing/seeds", "fuzzing/regressions/xml_load", "fuzzing/regressions/document_tree",
                            "tests/reconcile/data/nfce"})
        for (Input& in : filesBelow(fs::path(QUIRAL_SOURCE_DIR) / dir)) inputs.push_back(std::move(in));
    // filesBelow returns nothing for a missing folder, so this floor keeps a wrong source path
    // from passing with nothing compared.
    ASSERT_GT(inputs.size(), 5u);
    expectSameLoads(inputs);
}

TEST(OnePassReader, GeneratedDocumentsAreReadInOnePassAlike) {
    std::vector<Input> inputs = generatedNfce();
    // More than 200 generated files must exist. nfce marks where they end, so a failure below can
    // say which family the file came from.
    ASSERT_GT(inputs.size(), 200u);
    const std::size_t nfce = inputs.size();
    for (Input& in : supplierNfe()) inputs.push_back(std::move(in));
    expectSameLoads(inputs);
    // The road under test is taken: every generated document is plain.
    int onePass = 0;
    int documents = 0;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // Only texts holding "</NFe>" count as documents here. The rest were compared above but
        // are not required to take the one-pass road.
        if (inputs[i].bytes.find("</NFe>") == std::string::npos) continue;  // events and voidings
        ++documents;
        if (readInOnePass(inputs[i].bytes)) ++onePass;
        else ADD_FAILURE() << "not read in one pass: " << inputs[i].name << (i < nfce ? " (NFC-e)" : " (NF-e)");
    }
    // Both counts matter: documents above 200 shows the check ran on real documents, and the
    // equality shows the one-pass reader took every one of them.
    EXPECT_GT(documents, 200);
    EXPECT_EQ(onePass, documents);
}

// Edits of plain documents: rules of the layout the one-pass reader must follow, and texts
// it must leave to the search reader.
struct Edit {
    const char* name;
    std::function<std::string(const std::string&)> apply;
};

std::vector<Edit> edits() {
    const std::string item = "</prod><imposto>";
    // Each edit works by finding an anchor tag in the base; where a base lacks it, the edit
    // returns the base unchanged. The first entry, "as it is", is the unedited base.
    return {
        {"as it is", [](const std::string& s) { return s; }},
        {"a field tag in upper case", [](const std::string& s) { return replaceAll(replaceAll(s, "<vNF>", "<VNF>"), "</vNF>", "</VNF>"); }},
        {"a group tag in upper case", [](const std::string& s) { return replaceAll(replaceAll(s, "<emit>", "<EMIT>"), "</emit>", "</EMIT>"); }},
        {"a field with an attribute", [](const std::string& s) { return replaceFirst(s, "<vNF>", "<vNF a=\"1\">"); }},
        {"an empty field written as one tag", [](const std::string& s) { return replaceFirst(s, "<vNF>", "<vOutro/><vNF>"); }},
        {"an empty unknown element", [](const std::string& s) { return replaceFirst(s, "<vNF>", "<extra/><vNF>"); }},
        {"a comment inside a value", [](const std::string& s) { return replaceFirst(s, "<xNome>", "<xNome><!-- nota -->"); }},
        {"a comment holding a tag", [](const std::string& s) { return replaceFirst(s, "<ide>", "<!-- <vNF>9</vNF> --><ide>"); }},
        {"a comment between groups", [](const std::string& s) { return replaceFirst(s, "<ide>", "<!-- nota --><ide>"); }},
        {"CDATA in a field", [](const std::string& s) { return replaceFirst(s, "<xNome>", "<xNome><![CDATA[A & B]]>"); }},
        {"CDATA holding a tag", [](const std::string& s) { return replaceFirst(s, "<xNome>", "<xNome><![CDATA[<vNF>1</vNF>]]>"); }},
        {"entities in a value", [](const std::string& s) { return replaceFirst(s, "<xNome>", "<xNome>A &amp; B &lt;C&gt; &#x41; "); }},
        {"an entity that makes a tag", [](const std::string& s) { return replaceFirst(s, "<xNome>", "<xNome>&lt;vNF&gt;5&lt;/vNF&gt;"); }},
        {"a value across lines", [](const std::string& s) { return replaceFirst(s, "<xProd>", "<xProd>A\r\nB "); }},
        {"line ends between elements", [](const std::string& s) { return replaceAll(s, "><", ">\r\n<"); }},
        {"a blank in a value's tags", [](const std::string& s) { return replaceFirst(s, "<vNF>", "<vNF>  "); }},
        {"a tab after a group's name", [](const std::string& s) { return replaceFirst(s, "<emit>", "<emit\t>"); }},
        {"an attribute on a group", [](const std::string& s) { return replaceFirst(s, "<emit>", "<emit id=\"e\">"); }},
        {"a prefixed element", [](const std::string& s) { return replaceFirst(s, "<emit>", "<x:y>1</x:y><emit>"); }},
        {"a closing tag with a blank", [](const std::string& s) { return replaceFirst(s, "</emit>", "</emit >"); }},
        {"a field inside one of its name", [](const std::string& s) { return replaceFirst(s, "<xNome>", "<xNome><XNOME>b</XNOME>"); }},
        {"a field of a group deeper in it", [](const std::string& s) { return replaceFirst(s, "<emit>", "<emit><outro><IEST>77</IEST></outro>"); }},
        {"a group twice", [](const std::string& s) { return replaceFirst(s, "<emit>", "<compra><xPed>1</xPed></compra><emit>"); }},
        {"a group out of its place", [](const std::string& s) { return replaceFirst(s, "<emit>", "<emit><prod><cProd>9</cProd></prod>"); }},
        {"a processing instruction inside", [](const std::string& s) { return replaceFirst(s, "<emit>", "<?pi x?><emit>"); }},
        {"an item number with a zero in front", [](const std::string& s) { return replaceFirst(s, "<det nItem=\"1\">", "<det nItem=\"01\">"); }},
        {"an item number in single quotes", [](const std::string& s) { return replaceFirst(s, "<det nItem=\"1\">", "<det nItem='1'>"); }},
        {"an item number that is not a number", [](const std::string& s) { return replaceFirst(s, "<det nItem=\"1\">", "<det nItem=\"x\">"); }},
        {"items after the total", [](const std::string& s) { return replaceFirst(s, "<total>", "<totalizador/><total>"); }},
        {"a text total before the items", [](const std::string& s) { return replaceFirst(s, "<emit>", "<totalX>1</totalX><emit>"); }},
        {"an item without ICMS", [](const std::string& s) { return replaceFirst(replaceFirst(s, "<ICMS>", "<ICMSx>"), "</ICMS>", "</ICMSx>"); }},
        {"an ICMS partition", [](const std::string& s) { return replaceFirst(s, "<ICMS>", "<ICMS><ICMSPart><orig>0</orig><CST>10</CST></ICMSPart>"); }},
        {"an ICMS retention", [](const std::string& s) { return replaceFirst(s, "<ICMS>", "<ICMS><ICMSST><orig>0</orig><CST>60</CST></ICMSST>"); }},
        {"an IPI with a base", [=](const std::string& s) { return replaceFirst(s, "</ICMS>", "</ICMS><IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>10.00</vBC><pIPI>5.0000</pIPI><vIPI>0.50</vIPI></IPITrib></IPI>"); }},
        {"an IPI without a base", [=](const std::string& s) { return replaceFirst(s, "</ICMS>", "</ICMS><IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>"); }},
        {"an IPI with both", [=](const std::string& s) { return replaceFirst(s, "</ICMS>", "</ICMS><IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT><IPITrib><CST>50</CST></IPITrib></IPI>"); }},
        {"an IPI alone", [=](const std::string& s) { return replaceFirst(s, "</ICMS>", "</ICMS><IPI><cEnq>999</cEnq></IPI>"); }},
        {"a returned IPI", [](const std::string& s) { return replaceFirst(s, "</imposto>", "</imposto><impostoDevol><pDevol>100.00</pDevol><IPI><vIPIDevol>2.50</vIPIDevol></IPI></impostoDevol>"); }},
        {"a returned IPI in the item's IPI", [](const std::string& s) { return replaceFirst(s, "</ICMS>", "</ICMS><IPI><cEnq>999</cEnq><vIPIDevol>3.25</vIPIDevol></IPI>"); }},
        {"item observations", [](const std::string& s) { return replaceFirst(s, "</imposto>", "</imposto><obsItem><obsCont xCampo=\"a\"><xTexto>b</xTexto></obsCont><obsFisco xCampo='c'><xTexto>d</xTexto></obsFisco></obsItem>"); }},
        {"additional information", [](const std::string& s) { return replaceFirst(s, "</pag>", "</pag><infAdic><infCpl>x</infCpl><obsCont xCampo=\"k\"><xTexto>v</xTexto></obsCont><obsCont xCampo=\"k2\"><xTexto>v2</xTexto></obsCont><procRef><nProc>1</nProc><indProc>0</indProc></procRef></infAdic>"); }},
        {"references", [](const std::string& s) { return replaceFirst(s, "</ide>", "<NFref><refNFP><cUF>31</cUF><AAMM>2401</AAMM><CPF>12345678909</CPF><IE>1</IE><mod>04</mod><serie>0</serie><nNF>5</nNF></refNFP></NFref><NFref><refECF><mod>2D</mod><nECF>1</nECF><nCOO>2</nCOO></refECF></NFref></ide>"); }},
        {"charges and transport", [](const std::string& s) { return replaceFirst(s, "<pag>", "<cobr><fat><nFat>1</nFat><vOrig>1.00</vOrig></fat><dup><nDup>001</nDup><dVenc>2024-04-01</dVenc><vDup>1.00</vDup></dup><dup><nDup>002</nDup><dVenc>2024-05-01</dVenc><vDup>2.00</vDup></dup></cobr><pag>"); }},
        {"a transport with volumes", [](const std::string& s) { return replaceFirst(s, "<transp><modFrete>9</modFrete></transp>", "<transp><modFrete>1</modFrete><transporta><CPF>12345678909</CPF><xNome>T</xNome></transporta><retTransp><CFOP>5353</CFOP><cMunFG>3106200</cMunFG></retTransp><reboque><placa>A</placa></reboque><vol><qVol>2</qVol><lacres><nLacre>1</nLacre></lacres><lacres><nLacre>2</nLacre></lacres></vol><vol><qVol>3</qVol></vol></transp>"); }},
        {"a bad municipality of the transport", [](const std::string& s) { return replaceFirst(s, "<transp><modFrete>9</modFrete></transp>", "<transp><modFrete>1</modFrete><retTransp><cMunFG>31A</cMunFG></retTransp></transp>"); }},
        {"a bad date", [](const std::string& s) { return replaceFirst(s, "<dhRecbto>", "<dhRecbto>20X"); }},
        {"no recipient", [](const std::string& s) {
             // Cuts from "<dest>" through "</dest>", whose 7 characters b + 7 steps over. With
             // either tag missing, the text is returned as it is.
             const auto a = s.find("<dest>"), b = s.find("</dest>");
             return a == std::string::npos || b == std::string::npos ? s : s.substr(0, a) + s.substr(b + 7);
         }},
        {"layout 3.10", [](const std::string& s) { return replaceAll(replaceAll(s, "versao=\"4.00\"", "versao=\"3.10\""), "detPag", "pagX"); }},
        {"layout 3.10 with pag entries", [](const std::string& s) { return replaceAll(s, "versao=\"4.00\"", "versao=\"3.10\""); }},
        {"layout 2.00", [](const std::string& s) { return replaceFirst(replaceAll(s, "versao=\"4.00\"", "versao=\"2.00\""), "<dhEmi>", "<dEmi>2024-03-01</dEmi><hSaiEnt>10:00:00</hSaiEnt><dhEmi>"); }},
        {"no Id", [](const std::string& s) { return replaceAll(s, " Id=\"NFe", " Ix=\"NFe"); }},
        {"a version that is not a number", [](const std::string& s) { return replaceAll(s, "versao=\"4.00\"", "versao=\"x\""); }},
        {"ide after the items", [](const std::string& s) {
             // Moves the whole ide group, tags included (6 is the length of "</ide>"), to just
             // before "<total>". When <total> follows <ide>, the insert at t leaves position a in
             // place, so the erase that follows removes the original copy. If any of the three
             // tags is missing, the text is unchanged.
             const auto a = s.find("<ide>"), b = s.find("</ide>"), t = s.find("<total>");
             if (a == std::string::npos || b == std::string::npos || t == std::string::npos) return s;
             const std::string ide = s.substr(a, b + 6 - a);
             std::string r = s;
             r.insert(t, ide);
             return r.erase(a, ide.size());
         }},
        {"a qrCode without CDATA", [](const std::string& s) { return replaceAll(replaceAll(s, "<![CDATA[", ""), "]]>", ""); }},
        {"a signature prefix", [](const std::string& s) { return replaceAll(replaceAll(s, "<Signature", "<ds:Signature"), "</Signature>", "</ds:Signature>"); }},
        {"a reform tax group in an item", [](const std::string& s) { return replaceFirst(s, "</imposto>", "<IBSCBS><CST>000</CST><cClassTrib>000001</cClassTrib><gIBSCBS><vBC>1.00</vBC><gIBSUF><pIBSUF>0.1000</pIBSUF><gDif><pDif>10.0000</pDif></gDif><vIBSUF>0.00</vIBSUF></gIBSUF><vIBS>0.00</vIBS><gCBS><pCBS>0.9000</pCBS><vCBS>0.01</vCBS></gCBS></gIBSCBS></IBSCBS></imposto>"); }},
        {"a reform group in lower case", [](const std::string& s) { return replaceFirst(s, "</imposto>", "<ibscbs><CST>000</CST></ibscbs></imposto>"); }},
        {"a selective tax and an item total", [](const std::string& s) { return replaceFirst(s, "</imposto>", "<IS><CSTIS>000</CSTIS><vIS>1.00</vIS></IS></imposto><vItem>9.99</vItem>"); }},
        {"reform totals", [](const std::string& s) { return replaceFirst(s, "</total>", "<ISTot><vIS>1.00</vIS></ISTot><IBSCBSTot><vBCIBSCBS>1.00</vBCIBSCBS><gCBS><vCBS>0.01</vCBS></gCBS></IBSCBSTot><vNFTot>10.00</vNFTot></total>"); }},
        {"reform fields of ide", [](const std::string& s) { return replaceFirst(s, "</ide>", "<cMunFGIBS>3106200</cMunFGIBS><gCompraGov><tpEnteGov>1</tpEnteGov><pRedutor>10.0000</pRedutor></gCompraGov></ide>"); }},
        {"a product field inside the taxes", [](const std::string& s) { return replaceFirst(s, "</imposto>", "<CFOP>9999</CFOP><vProd>1.00</vProd></imposto>"); }},
        {"an item field inside the taxes", [](const std::string& s) { return replaceFirst(s, "</imposto>", "<infAdProd>x</infAdProd><vItem>1.00</vItem></imposto>"); }},
        {"a product group inside the taxes", [](const std::string& s) { return replaceFirst(s, "</imposto>", "<prod><CFOP>5405</CFOP></prod></imposto>"); }},
        {"taxes inside the taxes", [](const std::string& s) { return replaceFirst(s, "<imposto>", "<imposto><imposto></imposto>"); }},
        {"a comment holding the taxes' end", [](const std::string& s) { return replaceFirst(s, "</imposto>", "<!-- </imposto> --></imposto>"); }},
        {"CDATA holding the taxes' end", [](const std::string& s) { return replaceFirst(s, "</imposto>", "<x><![CDATA[</imposto>]]></x></imposto>"); }},
        {"the taxes' end in upper case", [](const std::string& s) { return replaceAll(s, "</imposto>", "</IMPOSTO>"); }},
        {"the taxes never closed", [](const std::string& s) { return replaceAll(s, "</imposto>", ""); }},
        {"an element of an open name inside the taxes", [](const std::string& s) { return replaceFirst(s, "</imposto>", "<det>1</det></imposto>"); }},
        {"an empty value with both tags", [](const std::string& s) { return replaceFirst(s, "<vNF>", "<vOutro></vOutro><vNF>"); }},
        {"blanks alone as a value", [](const std::string& s) { return replaceFirst(s, "<vNF>", "<vOutro> \t </vOutro><vNF>"); }},
        {"a value's end tag in another case", [](const std::string& s) { return replaceFirst(s, "</vNF>", "</VNF>"); }},
        {"a value's end tag of a longer name", [](const std::string& s) { return replaceFirst(s, "</vNF>", "</vNFx></vNF>"); }},
        {"a lone closing tag", [](const std::string& s) { return replaceFirst(s, "<emit>", "</x><emit>"); }},
        {"an unclosed element", [](const std::string& s) { return replaceFirst(s, "<emit>", "<x><emit>"); }},
    };
}

// The reader keeps what it learnt of a selection from one document to the next: selections
// of other names and taxes, made anew for each document (so one may take the place of the
// last), still read each document as the search reader does.
TEST(OnePassReader, SelectionsTakingTurnsReadAsTheSearchReader) {
    std::vector<Input> inputs = generatedNfce();
    // Only the first 60 generated files are kept, followed by all the supplier NF-e.
    inputs.resize(std::min<std::size_t>(inputs.size(), 60));
    for (Input& in : supplierNfe()) inputs.push_back(std::move(in));
    struct Selection {
        const char* name;
        std::function<FieldSelection()> make;
    };
    const std::vector<Selection> selections = {
        {"summary", [] { return summaryFields(); }},
        {"items, taxes read", [] { return FieldSelection{{"xProd", "vUnCom", "CFOP", "vBC", "pICMS"}}; }},
        {"items, taxes skipped", [] { return FieldSelection{{"xProd", "vUnCom", "CFOP", "vBC", "pICMS"}, FieldSelection::Taxes::Skipped}; }},
        {"header only", [] { return FieldSelection{{"nNF", "dhEmi", "xNome"}}; }},
    };
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        for (std::size_t k = 0; k < selections.size(); ++k) {
            // Rotating by i makes each input meet all four selections in a different order. Input
            // 0 starts with "summary" and input 1 with "items, taxes read", so the selection read
            // just before a given one changes from input to input.
            const Selection& s = selections[(i + k) % selections.size()];
            SCOPED_TRACE(inputs[i].name + " with " + s.name);
            // One selection object serves both loads of a pair and is made afresh for each pair.
            // The one-pass load runs first, then the search load with the same object.
            const FieldSelection fields = s.make();
            const std::string onePass = outcome(inputs[i].bytes, true, &fields);
            EXPECT_EQ(onePass, outcome(inputs[i].bytes, false, &fields));
        }
    }
}

TEST(OnePassReader, ReformDocumentsLoadAsWithTheSearchReader) {
    const std::vector<Input> inputs = reformNfe();
    // At least 20 documents from the two seeds, so a generator run that gives nothing cannot pass.
    ASSERT_GE(inputs.size(), 20u);
    expectSameLoads(inputs);
    // The search reader reads them: the one-pass reader leaves the reform's groups to it.
    for (const Input& in : inputs) {
        // Only documents holding an <IBSCBS> group are checked here, and on a full read the
        // one-pass reader must decline each of them.
        if (in.bytes.find("<IBSCBS>") != std::string::npos) {
            EXPECT_FALSE(readInOnePass(in.bytes)) << in.name;
        }
    }
}

TEST(OnePassReader, EditedDocumentsLoadAsWithTheSearchReader) {
    std::vector<Input> bases;
    // Two bases: the processed NFC-e fixture and the first supplier NF-e, since the loop stops
    // after one invoice.
    bases.push_back({"nfce_processada.xml", readAll(fs::path(QUIRAL_TEST_DATA_DIR) / "xml" / "nfce_processada.xml")});
    for (Input& in : supplierNfe()) {
        bases.push_back(std::move(in));
        break;
    }
    std::vector<Input> inputs;
    for (const Input& base : bases)
        for (const Edit& e : edits()) inputs.push_back({base.name + ": " + e.name, e.apply(base.bytes)});
    expectSameLoads(inputs);
    // The unedited fixture itself must take the one-pass road, so the edits start from a document
    // the one-pass reader reads.
    EXPECT_TRUE(readInOnePass(bases.front().bytes));
    // The summary passes over the items' taxes, and over what lies there that it does not read.
    const std::vector<Edit> edited = edits();
    for (const char* name : {"as it is", "a product field inside the taxes"}) {
        SCOPED_TRACE(name);
        // Edits are found by exact name. The assertion stops the test if a name here no longer
        // matches an entry.
        const auto e = std::find_if(edited.begin(), edited.end(), [&](const Edit& x) { return std::string(x.name) == name; });
        ASSERT_NE(e, edited.end());
        // With the summary selection, both bases must still be read in one pass, unedited and with
        // a product field inside the taxes.
        for (const Input& base : bases) EXPECT_TRUE(readInOnePass(e->apply(base.bytes), &summaryFields())) << base.name;
    }
    // The folder summary reads no field of the reform's groups of an NFC-e: it keeps to the
    // one-pass road, where a full read leaves them to the search reader.
    const std::vector<Edit> all = edits();
    for (const char* name : {"a reform tax group in an item", "a selective tax and an item total", "reform totals"}) {
        SCOPED_TRACE(name);
        const auto e = std::find_if(all.begin(), all.end(), [&](const Edit& x) { return std::string(x.name) == name; });
        ASSERT_NE(e, all.end());
        // Applied to the NFC-e fixture only. The summary read must take it in one pass, while the
        // full read must decline it.
        const std::string bytes = e->apply(bases.front().bytes);
        EXPECT_TRUE(readInOnePass(bytes, &summaryFields()));
        EXPECT_FALSE(readInOnePass(bytes));
    }
}

} // namespace
} // namespace quiral::nfe
