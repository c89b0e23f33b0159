#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "nfe/txt_reader.h"
#include "nfe/document_list.h"
#include "txt_test_util.h"

namespace quiral::nfe {
namespace {

using teste::ArquivoTxt;
using teste::CamposAlterados;

std::string Conteudo(const std::string& caminho) {
    std::ifstream file(caminho, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// One realistic note per layout version; the ".campos" file beside it lists every field the
// note fills ("path=value", as the field dump writes it), so each value is checked and
// nothing else may change.
class TxtVersao : public ::testing::TestWithParam<const char*> {};

TEST_P(TxtVersao, FillsExactlyTheFieldsOfItsRecords) {
    const std::string name = GetParam();
    DocumentList documents;
    TxtReader reader(documents.add().document);
    ASSERT_TRUE(reader.loadFile(ArquivoTxt(name + ".txt")));
    ASSERT_TRUE(reader.read());
    EXPECT_EQ(CamposAlterados(documents, 0), Conteudo(ArquivoTxt(name + ".campos")));
}

INSTANTIATE_TEST_SUITE_P(Versoes, TxtVersao, ::testing::Values("nfe_110", "nfe_200", "nfe_310", "nfce_400"));

} // namespace
} // namespace quiral::nfe
