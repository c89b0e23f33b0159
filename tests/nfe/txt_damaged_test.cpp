/*
 * Checks that the TXT reader survives damaged input. For each sample file it reads every prefix of
 * the text, cut at five-byte steps, and then 300 copies that each received four random
 * replacements, erasures or insertions. Each read may succeed or throw, but it must leave at least
 * one document in the list. TxtDanificado takes the sample file name as its parameter, and
 * LerDanificado is the read-and-check step that both loops share.
 */
#include <gtest/gtest.h>

#include <exception>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "nfe/txt_reader.h"
#include "nfe/document_list.h"
#include "txt_test_util.h"

namespace quiral::nfe {
namespace {

using teste::ArquivoTxt;

// Reads the whole file in binary mode, so line ends and encoding bytes reach the reader exactly as
// stored.
std::string Conteudo(const std::string& caminho) {
    std::ifstream file(caminho, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A damaged file either reads or fails with an error; it never reads outside its lines or lists.
void LerDanificado(const std::string& text) {
    DocumentList documents;
    TxtReader reader(documents);
    reader.loadText(text);
    try {
        // Any std::exception counts as an acceptable outcome; only other exceptions or a crash
        // make the test fail.
        reader.read();
    } catch (const std::exception&) {
    }
    EXPECT_GE(documents.count(), 1);
}

class TxtDanificado : public ::testing::TestWithParam<const char*> {};

TEST_P(TxtDanificado, TruncatedOrGarbledFilesNeverBreakTheReader) {
    const std::string original = Conteudo(ArquivoTxt(GetParam()));
    ASSERT_FALSE(original.empty());
    // A cut of 0 gives the empty text, so the reader is also tried on no input. The full text
    // itself is never tried by this loop.
    for (std::size_t corte = 0; corte < original.size(); corte += 5) LerDanificado(original.substr(0, corte));

    // A fixed seed makes every run apply the same mutations, so a failing copy can be reproduced.
    std::mt19937 aleatorio(20231019);
    // The replacement characters include the field separator, line ends, entity and number
    // characters, and a two-byte UTF-8 sequence that a single insertion can split.
    const std::string trocas = "|\n\r&;#x0.,-9aZ\xC3\xA7 ";
    for (int rodada = 0; rodada < 300; ++rodada) {
        std::string text = original;
        for (int n = 0; n < 4; ++n) {
            // The modulo needs a non-empty text, which the refill below keeps true after each
            // erase.
            std::size_t position = aleatorio() % text.size();
            switch (aleatorio() % 3) {
            case 0: text[position] = trocas[aleatorio() % trocas.size()]; break;
            // Erases 1 to 20 characters; erase clips the count at the end of the text.
            case 1: text.erase(position, 1 + aleatorio() % 20); break;
            default: text.insert(position, 1, trocas[aleatorio() % trocas.size()]); break;
            }
            if (text.empty()) text = "x";
        }
        LerDanificado(text);
    }
}

INSTANTIATE_TEST_SUITE_P(Arquivos, TxtDanificado,
                         ::testing::Values("nfe_110.txt", "nfe_200.txt", "nfe_310.txt", "nfce_400.txt", "nfce_400_duas.txt"));

} // namespace
} // namespace quiral::nfe
