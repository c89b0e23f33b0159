/*
 * Tests loadNfeFile on TXT input. Sample files with one and with two notes load through the TXT
 * reader into the given DocumentList. A conversion error raised while a record is read reaches the
 * caller as std::runtime_error, with the field name and the bad content in its message. The
 * records read before the failure stay stored.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include "nfe/document_list.h"
#include "nfe/nfe_file_loader.h"
#include "txt_test_util.h"

namespace quiral::nfe {
namespace {

using teste::ArquivoTxt;

TEST(TxtCarga, TxtFilesAreReadByTheTxtReaderFirst) {
    struct Caso {
        const char* file;
        int documentos;
        int primeiroNumero;
    } casos[] = {{"nfe_200.txt", 1, 789}, {"nfce_400.txt", 1, 1234}, {"nfce_400_duas.txt", 2, 1001}};
    DocumentList documents;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.file);
        // The list holds what the previous file gave; loading starts from an empty list.
        ASSERT_TRUE(loadNfeFile(documents, ArquivoTxt(caso.file)));
        ASSERT_EQ(documents.count(), caso.documentos);
        EXPECT_EQ(documents.at(0).document.ide.nNF, caso.primeiroNumero);
    }
}

TEST(TxtCarga, ErrorOfTheTxtReaderReachesTheCaller) {
    const std::string caminho = ::testing::TempDir() + "/txt_carga_invalida.txt";
    {
        std::ofstream file(caminho, std::ios::binary);
        // W02's ninth field is vProd, so DEZ fails the decimal conversion after B has already set
        // cUF.
        file << "NOTAFISCAL|1\r\nA|4.00|NFe1|\r\nB|35|\r\nW02|0|0|0|0|0|0|0|0|DEZ|\r\n";
    }
    DocumentList documents;
    try {
        loadNfeFile(documents, caminho);
        ADD_FAILURE() << "nenhum erro";
    } catch (const std::runtime_error& e) {
        // The message quotes the field name from the layout and the content as it was written.
        EXPECT_EQ(std::string(e.what()), "Erro ao ler o campo vProd. Conteúdo inválido = DEZ");
    }
    // The document keeps what was read before the failing record.
    ASSERT_EQ(documents.count(), 1);
    EXPECT_EQ(documents.at(0).document.ide.cUF, 35);
    // The temporary file is removed only when the test gets this far; a failed ASSERT above leaves
    // it in place.
    std::remove(caminho.c_str());
}

} // namespace
} // namespace quiral::nfe
