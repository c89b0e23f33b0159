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
    std::ifstream arquivo(caminho, std::ios::binary);
    std::ostringstream texto;
    texto << arquivo.rdbuf();
    return texto.str();
}

// One realistic note per layout version; the ".campos" file beside it lists every field the
// note fills ("path=value", as the field dump writes it), so each value is checked and
// nothing else may change.
class TxtVersao : public ::testing::TestWithParam<const char*> {};

TEST_P(TxtVersao, FillsExactlyTheFieldsOfItsRecords) {
    const std::string nome = GetParam();
    DocumentList notas;
    TxtReader leitor(notas.add().document);
    ASSERT_TRUE(leitor.loadFile(ArquivoTxt(nome + ".txt")));
    ASSERT_TRUE(leitor.read());
    EXPECT_EQ(CamposAlterados(notas, 0), Conteudo(ArquivoTxt(nome + ".campos")));
}

INSTANTIATE_TEST_SUITE_P(Versoes, TxtVersao, ::testing::Values("nfe_110", "nfe_200", "nfe_310", "nfce_400"));

} // namespace
} // namespace quiral::nfe
