/*
 * Tests dumpFiles on the dump fixture files. It covers the header and field lines written for each
 * document, the per-file error messages, the return code when some files fail, and the effect of
 * the all flag. hasLine matches whole output lines.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "nfe/nfe_dump.h"

namespace quiral::nfe {
namespace {

const std::string kDir = QUIRAL_TEST_DATA_DIR "/dump/";

bool hasLine(const std::string& text, const std::string& line) {
    // The leading "\n" lets the first line match. Requiring a newline on both sides makes it a
    // whole-line match, so "ide.nNF=4321" would not match "ide.nNF=43210".
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

TEST(DumpFiles, ProcessedNfceShowsItsFilledFields) {
    std::ostringstream out, err;
    // 0 means every file was read; the second argument false prints only changed fields.
    EXPECT_EQ(dumpFiles({kDir + "nfce_autorizada.xml"}, false, out, err), 0);
    EXPECT_EQ(err.str(), "");
    const std::string text = out.str();
    EXPECT_EQ(text.rfind("# document 1 of " + kDir + "nfce_autorizada.xml\n", 0), 0u) << text;
    // Money values print with four decimals (25.0000), while reals use the fewest digits needed
    // (12.5).
    const char* lines[] = {
        "infNFe.Id=NFe31231012345678000195650010000043211000043210",
        "ide.nNF=4321",
        "ide.dEmi=2023-10-19T10:22:10",
        "emit.CNPJCPF=12345678000195",
        "emit.xNome=Mercado São João Ltda",
        "emit.CRT=1",
        "emit.enderEmit.nro=10",
        "det[0].prod.nItem=1",
        "det[0].prod.CFOP=5102",
        "det[0].prod.vProd=25.0000",
        "det[0].prod.vDesc=1.0000",
        "det[0].prod.vUnCom=12.5",
        "det[0].imposto.ICMS.CSOSN=102",
        "det[1].prod.CFOP=5405",
        "det[1].prod.vUnCom=8.99",
        "total.ICMSTot.vProd=33.9900",
        "total.ICMSTot.vDesc=1.0000",
        "total.ICMSTot.vNF=32.9900",
        "pag.vTroco=17.0100",
        "pag[0].vPag=50.0000",
        "procNFe.chNFe=31231012345678000195650010000043211000043210",
        "procNFe.nProt=131230000000001",
        "procNFe.dhRecbto=2023-10-19T10:22:43",
        "procNFe.cStat=100",
    };
    for (const char* line : lines) EXPECT_TRUE(hasLine(text, line)) << line << "\n" << text;
    // Unchanged initial values are left out.
    EXPECT_FALSE(hasLine(text, "ide.mod=65"));
    EXPECT_FALSE(hasLine(text, "emit.enderEmit.cPais=1058"));
    // No avulsa line appears at all, since that whole group keeps its initial values.
    EXPECT_EQ(text.find("avulsa."), std::string::npos);
}

TEST(DumpFiles, BadFilesAreReportedWhileTheOthersAreDumped) {
    const std::vector<std::string> files = {kDir + "sem_id.xml", kDir + "nao_existe.xml",
                                            kDir + "nfce_autorizada.xml", kDir + "sem_documento.txt"};
    std::ostringstream out, err;
    // 1 because two files fail; the other two are still processed.
    EXPECT_EQ(dumpFiles(files, false, out, err), 1);
    const std::string errors = err.str();
    EXPECT_NE(errors.find("Arquivo NFe Inválido: " + files[0] + ": Não encontrei o atributo: Id"), std::string::npos)
        << errors;
    // A missing file gets the same prefix; only the trailing ": " is checked, not the reason text.
    EXPECT_NE(errors.find("Arquivo NFe Inválido: " + files[1] + ": "), std::string::npos) << errors;
    EXPECT_EQ(errors.find("Arquivo NFe Inválido: " + files[2]), std::string::npos) << errors;
    // A file without any document is not an error; it is only noted.
    EXPECT_EQ(errors.find("Arquivo NFe Inválido: " + files[3]), std::string::npos) << errors;
    EXPECT_NE(errors.find("Nenhum documento NF-e em " + files[3]), std::string::npos) << errors;
    EXPECT_NE(out.str().find("# document 1 of " + files[2] + "\n"), std::string::npos);
    // A file that failed writes no document header.
    EXPECT_EQ(out.str().find("# document 1 of " + files[0]), std::string::npos);
}

TEST(DumpFiles, AllListsEveryFieldOfTheDocument) {
    std::ostringstream some, all, err;
    dumpFiles({kDir + "nfce_autorizada.xml"}, false, some, err);
    // The all run writes at least the ide.mod and empty avulsa.CNPJ lines that the changed-only
    // run omits, so its output is longer.
    dumpFiles({kDir + "nfce_autorizada.xml"}, true, all, err);
    EXPECT_TRUE(hasLine(all.str(), "ide.mod=65"));
    EXPECT_TRUE(hasLine(all.str(), "avulsa.CNPJ="));
    EXPECT_GT(all.str().size(), some.str().size());
}

} // namespace
} // namespace quiral::nfe
