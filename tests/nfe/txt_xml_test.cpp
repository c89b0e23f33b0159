#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "nfe/txt_reader.h"
#include "nfe/document_list.h"
#include "nfe/nfe_fields.h"
#include "txt_test_util.h"

namespace quiral::nfe {
namespace {

using teste::ArquivoTxt;

std::map<std::string, std::string> FieldPositions(const NFe& nfe) {
    std::map<std::string, std::string> fields;
    visitFields(nfe, [&](const std::string& caminho, const FieldValue& value) { fields[caminho] = formatFieldValue(value); });
    return fields;
}

bool ComecaCom(const std::string& caminho, const char* prefixo) { return caminho.rfind(prefixo, 0) == 0; }

// Fields that only the XML form of a note carries; the TXT layout has no place for them.
// ide.indPag left the identification in layout 4.00: the TXT reader no longer reads it,
// the XML reader reads the absent tag as empty.
bool SoNoXml(const std::string& caminho) {
    if (caminho == "ide.indPag") return true;
    static const char* const prefixos[] = {"procNFe.", "Signature.", "infNFeSupl."};
    for (const char* prefixo : prefixos)
        if (ComecaCom(caminho, prefixo)) return true;
    static const std::set<std::string> sufixos = {
        ".ICMS.motDesICMSST", ".ICMS.motRedAdRem", ".prod.cBarra", ".prod.cBarraTrib", ".pag.xPag",
    };
    for (const std::string& sufixo : sufixos)
        if (caminho.size() >= sufixo.size() && caminho.compare(caminho.size() - sufixo.size(), sufixo.size(), sufixo) == 0)
            return true;
    return false;
}

TEST(TxtXml, TxtAndXmlOfTheSameNoteGiveTheSameValues) {
    DocumentList txt;
    TxtReader reader(txt.add().document);
    ASSERT_TRUE(reader.loadFile(ArquivoTxt("nfce_400.txt")));
    ASSERT_TRUE(reader.read());

    DocumentList xml;
    ASSERT_TRUE(xml.loadFile(ArquivoTxt("nfce_400.xml"), false));
    ASSERT_EQ(xml.count(), 1);
    ASSERT_EQ(xml.at(0).document.procNFe.chNFe, "35231012345678000195650010000012341000123457");

    auto camposTxt = FieldPositions(txt.at(0).document);
    auto camposXml = FieldPositions(xml.at(0).document);
    // The TXT Id is the rest of the A record, its closing "|" included.
    EXPECT_EQ(camposTxt["infNFe.Id"], camposXml["infNFe.Id"] + "|");
    camposTxt.erase("infNFe.Id");
    camposXml.erase("infNFe.Id");

    std::set<std::string> caminhos;
    for (const auto& [caminho, value] : camposTxt) caminhos.insert(caminho);
    for (const auto& [caminho, value] : camposXml) caminhos.insert(caminho);
    int comparados = 0;
    for (const std::string& caminho : caminhos) {
        if (SoNoXml(caminho)) continue;
        SCOPED_TRACE(caminho);
        if (!camposTxt.count(caminho) || !camposXml.count(caminho)) {
            ADD_FAILURE() << "campo presente num só formato";
            continue;
        }
        EXPECT_EQ(camposTxt[caminho], camposXml[caminho]);
        ++comparados;
    }
    EXPECT_GT(comparados, 300);
}

} // namespace
} // namespace quiral::nfe
