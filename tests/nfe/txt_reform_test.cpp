/*
 * Tests the tax reform's records in the 4.00 TXT layout and the several forms of its B record. Ler
 * reads records placed after a header and an A record, then returns every document field as a
 * path-to-text map built with visitFields and formatFieldValue. Confere requires that each
 * expected path exists and holds the expected text. The B forms are told apart by their field
 * count and by what their fields hold. The item records UB, VB and the total records W fill the
 * IBSCBS groups, and government-purchase values count only when BB01 sets a purchase.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "nfe/document_list.h"
#include "nfe/nfe_fields.h"
#include "txt_test_util.h"

// The tax reform's form of the TXT layout 4.00: the forms of the B record told apart by their
// own fields, and the reform's records.
namespace quiral::nfe {
namespace {

using teste::LerTextoTxt;

const std::string kInicio400 = "NOTAFISCAL|1\nA|4.00|NFe43260112345678000195550010000012341000012345|\n";
// The first eight B fields, up to dhSaiEnt; each case appends the rest of the line.
const std::string kInicioB = "B|43|00001234|VENDA|55|1|1234|2026-01-15T10:00:00-03:00|2026-01-15T10:30:00-03:00|";

std::map<std::string, std::string> FieldPositions(const NFe& nfe) {
    std::map<std::string, std::string> fields;
    // Paths look like det[0].imposto.IBSCBS.CST, with list entries shown by index; a later visit
    // of the same path overwrites the earlier one.
    visitFields(nfe, [&](const std::string& caminho, const FieldValue& value) { fields[caminho] = formatFieldValue(value); });
    return fields;
}

// Reads a 4.00 file of these records and returns its fields by path.
std::map<std::string, std::string> Ler(const std::string& records, const std::string& start = kInicio400) {
    DocumentList documents;
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(LerTextoTxt(documents, start + records));
    return FieldPositions(documents.at(0).document);
}

void Confere(const std::map<std::string, std::string>& fields,
             const std::vector<std::pair<std::string, std::string>>& esperados) {
    for (const auto& [caminho, value] : esperados) {
        SCOPED_TRACE(caminho);
        // ASSERT ends this call at a missing path, so at() below is reached only for paths that
        // exist.
        ASSERT_TRUE(fields.count(caminho));
        EXPECT_EQ(fields.at(caminho), value);
    }
}

TEST(TxtReforma, EachFormOfBIsToldApartByItsOwnFields) {
    struct Caso {
        const char* name;
        std::string line;
        std::vector<std::pair<std::string, std::string>> esperados;
    };
    // Fields shared by every form. An empty dhCont formats as 1899-12-30T00:00:00.
    const std::vector<std::pair<std::string, std::string>> classicos = {
        {"ide.tpNF", "1"}, {"ide.idDest", "2"}, {"ide.cMunFG", "4314902"}, {"ide.tpImp", "1"}, {"ide.cDV", "5"},
        {"ide.indFinal", "0"}, {"ide.indPres", "9"}, {"ide.procEmi", "0"}, {"ide.verProc", "CONV 1.0"},
        {"ide.dhCont", "1899-12-30T00:00:00"}};
    auto com = [&](std::vector<std::pair<std::string, std::string>> extras) {
        std::vector<std::pair<std::string, std::string>> todos = classicos;
        todos.insert(todos.end(), extras.begin(), extras.end());
        return todos;
    };
    // The counts below include the eight shared fields. 22 is the classic form, and 23 adds
    // indIntermed before procEmi. 25 adds tpNFDebito and an unused place after finNFe, 26 also
    // puts cMunFGIBS after cMunFG, and 27 puts dPrevEntrega before tpNF. A line missing its
    // trailing empty fields is still matched to its form, so the count alone does not decide.
    const Caso casos[] = {
        {"clássico de 22 campos", kInicioB + "1|2|4314902|1|1|5|1|1|0|9|0|CONV 1.0|||",
         com({{"ide.indIntermed", ""}, {"ide.cMunFGIBS", "0"}, {"ide.finNFe", "1"}})},
        {"clássico com indIntermed", kInicioB + "1|2|4314902|1|1|5|1|1|0|9|1|0|CONV 1.0|||",
         com({{"ide.indIntermed", "1"}, {"ide.finNFe", "1"}})},
        {"clássico com indIntermed sem os campos vazios do fim", kInicioB + "1|2|4314902|1|1|5|1|1|0|9|1|0|CONV 1.0",
         com({{"ide.indIntermed", "1"}})},
        {"25 campos, 00 na posição sem uso", kInicioB + "1|2|4314902|1|1|5|1|6|04|00|0|9|0|0|CONV 1.0|||",
         com({{"ide.finNFe", "6"}, {"ide.tpNFDebito", "04"}, {"ide.tpNFCredito", ""}, {"ide.indIntermed", "0"}})},
        {"26 campos, cMunFGIBS vazio", kInicioB + "1|2|4314902||1|1|5|1|6|03||0|9|0|0|CONV 1.0|||",
         com({{"ide.cMunFGIBS", "0"}, {"ide.finNFe", "6"}, {"ide.tpNFDebito", "03"}})},
        {"26 campos, cMunFGIBS preenchido", kInicioB + "1|2|4314902|4314803|1|1|5|1|5||01|0|9|0|0|CONV 1.0|||",
         com({{"ide.cMunFGIBS", "4314803"}, {"ide.finNFe", "5"}, {"ide.tpNFCredito", "01"}})},
        {"27 campos", kInicioB + "2026-01-20|1|2|4314902|4314902|1|1|5|1|6|07||0|9|0|0|CONV 1.0|||",
         com({{"ide.dPrevEntrega", "2026-01-20T00:00:00"}, {"ide.cMunFGIBS", "4314902"}, {"ide.tpNFDebito", "07"},
              {"ide.dSaiEnt", "2026-01-15T10:30:00"}})},
        // 26 fields, but the 27-field form without xJust: read as 26 fields it would give an
        // empty tpNF and cMunFG 1.
        {"27 campos sem xJust", kInicioB + "|1|2|4314902||1|1|5|1|6|03||0|9|0|0|CONV 1.0||",
         com({{"ide.dPrevEntrega", "1899-12-30T00:00:00"}, {"ide.tpNFDebito", "03"}, {"ide.indIntermed", "0"}})},
        // Another converter's dialect, longer than any form: its first fields are the classic ones.
        {"dialeto de 30 campos", kInicioB + "1|2|4314902|1|1|5|1|1|0|9|0|CONV 1.0|||||||||3550308|",
         com({{"ide.cMunFGIBS", "0"}})},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.name);
        // The cases hold bare B lines, so a line end is added before reading.
        Confere(Ler(caso.line + "\n"), caso.esperados);
    }
}

// The message of the issue: a 27-field B read with the classic table put indFinal in dhCont.
TEST(TxtReforma, TheReformBNoLongerFailsOnDhCont) {
    DocumentList documents;
    // Read as the 27-field form, indFinal is the 0 after the empty debit and credit types, which
    // gives FinalConsumer::No.
    EXPECT_NO_THROW(LerTextoTxt(documents, kInicio400 + kInicioB + "|1|1|4314902||1|1|5|2|1|||0|1|0|0|CONV 1.0|||\n"));
    EXPECT_EQ(documents.at(0).document.ide.indFinal, FinalConsumer::No);
    EXPECT_EQ(documents.at(0).document.ide.verProc, "CONV 1.0");
}

// A 27-field B with empty dPrevEntrega and cMunFGIBS, shared by the item tests.
const std::string kB27 = kInicioB + "|1|2|4314902||1|1|5|1|1|||0|9|0|0|CONV 1.0|||\n";
// One item of 1000.00, the base the reform records below are computed on.
const std::string kItem = "H|1||\nI|001|SEM GTIN|ARROZ|10063021||5102|UN|1.0000|1000.0000|1000.00|SEM GTIN|UN|1.0000|1000.0000|||||1||||||\n";

TEST(TxtReforma, ARateItemFillsItsPartsAndDropsAReducedRateGroupWithoutReduction) {
    // The state part with a 60% reduction keeps gRed; the others, written with an effective
    // rate but no reduction, have none, as the XML form of the same document.
    const auto fields = Ler(kB27 + kItem +
                            "UB12|200|200003|\n"
                            "UB15|1000.00|0.40|\n"
                            "UB17|0.1000|50.0000|0.20|0.00|60.0000|0.0400|0.20|\n"
                            "UB36|0.0000|0.0000|0.00|0.00|0.0000|0.0000|0.00|\n"
                            "UB55|0.9000|0.0000|0.00|0.00|0.0000|0.9000|9.00|\n"
                            "VB01|1000.00|\n");
    // Values print with four decimals whatever the record wrote, so 0.40 becomes 0.4000. VB01
    // gives vItem.
    Confere(fields, {
                        {"det[0].imposto.IBSCBS.CST", "200"},
                        {"det[0].imposto.IBSCBS.cClassTrib", "200003"},
                        {"det[0].imposto.IBSCBS.gIBSCBS.vBC", "1000.0000"},
                        {"det[0].imposto.IBSCBS.gIBSCBS.vIBS", "0.4000"},
                        {"det[0].imposto.IBSCBS.gIBSCBS.gIBSUF.pIBSUF", "0.1000"},
                        {"det[0].imposto.IBSCBS.gIBSCBS.gIBSUF.gDif.pDif", "50.0000"},
                        {"det[0].imposto.IBSCBS.gIBSCBS.gIBSUF.gDif.vDif", "0.2000"},
                        {"det[0].imposto.IBSCBS.gIBSCBS.gIBSUF.gRed.pRedAliq", "60.0000"},
                        {"det[0].imposto.IBSCBS.gIBSCBS.gIBSUF.gRed.pAliqEfet", "0.0400"},
                        {"det[0].imposto.IBSCBS.gIBSCBS.gIBSUF.vIBSUF", "0.2000"},
                        {"det[0].imposto.IBSCBS.gIBSCBS.gCBS.pCBS", "0.9000"},
                        {"det[0].imposto.IBSCBS.gIBSCBS.gCBS.gRed.pAliqEfet", "0.0000"},
                        {"det[0].imposto.IBSCBS.gIBSCBS.gCBS.vCBS", "9.0000"},
                        {"det[0].vItem", "1000.0000"},
                    });
}

TEST(TxtReforma, ReformRecordsAreReadUnderAClassicB) {
    // P3's kind: classic B, a single-phase item.
    const auto fields = Ler(kInicioB + "1|2|4314902|1|1|5|1|1|0|9|0|CONV 1.0|||\n" + kItem +
                            "UB12|620|620006|\nUB84|0.00|0.00|\nUB95|2.0000|0.1200|0.24|0.3400|0.68|\nVB01|1000.00|\n"
                            "W|\nW34|0.00|\nW57|0.00|0.00|0.00|0.00|0.24|0.68|\nW60|1000.00|\n");
    Confere(fields, {
                        {"ide.verProc", "CONV 1.0"},
                        {"det[0].imposto.IBSCBS.CST", "620"},
                        {"det[0].imposto.IBSCBS.gIBSCBSMono.gMonoRet.qBCMonoRet", "2.0000"},
                        {"det[0].imposto.IBSCBS.gIBSCBSMono.gMonoRet.adRemIBSRet", "0.1200"},
                        {"det[0].imposto.IBSCBS.gIBSCBSMono.gMonoRet.vIBSMonoRet", "0.2400"},
                        {"det[0].imposto.IBSCBS.gIBSCBSMono.gMonoRet.adRemCBSRet", "0.3400"},
                        {"det[0].imposto.IBSCBS.gIBSCBSMono.gMonoRet.vCBSMonoRet", "0.6800"},
                        {"total.IBSCBSTot.gMono.vIBSMonoRet", "0.2400"},
                        {"total.IBSCBSTot.gMono.vCBSMonoRet", "0.6800"},
                        {"total.vNFTot", "1000.0000"},
                    });
}

TEST(TxtReforma, OlderAndLooserFormsOfTheReformRecords) {
    const auto fields = Ler(kB27 + kItem +
                            // ending in a tab, and the long form with pDevTrib
                            "UB12|000|000001|\t\n"
                            "UB36|0.0500|0.0000|0.00|0.00|0.00|0.0000|0.0000|0.50\n"
                            // the older flat single-phase record
                            "UB84|1.0000|0.1000|0.2000|0.10|0.20|3.0000|0.3000|0.90|0.4000|1.20|0.0000|0.0000|0.00|"
                            "0.0000|0.00|10.0000|0.01|20.0000|0.04|0.10|0.20|\n"
                            "W|\nW36|0.50|\nW50|0.00|0.00|9.00\n");
    // The long UB36 puts vIBSMun eighth, as 0.50. The tab after UB12 does not reach cClassTrib.
    // W36 and W50 fill the IBS and CBS totals though their last fields are missing, and the
    // missing ones read as zero.
    Confere(fields, {
                        {"det[0].imposto.IBSCBS.cClassTrib", "000001"},
                        {"det[0].imposto.IBSCBS.gIBSCBS.gIBSMun.pIBSMun", "0.0500"},
                        {"det[0].imposto.IBSCBS.gIBSCBS.gIBSMun.vIBSMun", "0.5000"},
                        {"det[0].imposto.IBSCBS.gIBSCBSMono.gMonoPadrao.qBCMono", "1.0000"},
                        {"det[0].imposto.IBSCBS.gIBSCBSMono.gMonoReten.vCBSMonoReten", "1.2000"},
                        {"det[0].imposto.IBSCBS.gIBSCBSMono.gMonoDif.pDifCBS", "20.0000"},
                        {"det[0].imposto.IBSCBS.gIBSCBSMono.vTotIBSMonoItem", "0.1000"},
                        {"det[0].imposto.IBSCBS.gIBSCBSMono.vTotCBSMonoItem", "0.2000"},
                        {"total.IBSCBSTot.gIBS.vIBS", "0.5000"},
                        {"total.IBSCBSTot.gIBS.vCredPres", "0.0000"},
                        {"total.IBSCBSTot.gCBS.vCBS", "9.0000"},
                        {"total.IBSCBSTot.gCBS.vCredPresCondSus", "0.0000"},
                    });
}

TEST(TxtReforma, TheGovernmentPurchaseTaxCountsOnlyInAGovernmentPurchase) {
    // UB82 carries the government-purchase rates and values, with 9.00 as the CBS value in both
    // reads.
    const std::string ub82 = "UB12|000|000001|\nUB82|0.1000|1.00|0.0000|0.00|0.9000|9.00|\n";
    const auto sem = Ler(kB27 + kItem + ub82);
    // Without BB01 there is no government purchase, so vTribCBS reads as zero even though UB82
    // gave 9.00.
    EXPECT_EQ(sem.at("det[0].imposto.IBSCBS.gIBSCBS.gTribCompraGov.vTribCBS"), "0.0000");
    EXPECT_EQ(sem.at("ide.gCompraGov.tpEnteGov"), "");
    // BB01 sets tpEnteGov, pRedutor and tpOperGov, and each BC01 appends one gPagAntecipado entry
    // in the order written.
    const auto com = Ler(kB27 + "BB01|1|10.0000|1||\nBC01|43260112345678000195550010000012301000012300|\n"
                                "BC01|43260112345678000195550010000012311000012311|\n" + kItem + ub82);
    Confere(com, {
                     {"ide.gCompraGov.tpEnteGov", "1"},
                     {"ide.gCompraGov.pRedutor", "10.0000"},
                     {"ide.gCompraGov.tpOperGov", "1"},
                     {"ide.gPagAntecipado[0].refNFe", "43260112345678000195550010000012301000012300"},
                     {"ide.gPagAntecipado[1].refNFe", "43260112345678000195550010000012311000012311"},
                     {"det[0].imposto.IBSCBS.gIBSCBS.gTribCompraGov.pAliqIBSUF", "0.1000"},
                     {"det[0].imposto.IBSCBS.gIBSCBS.gTribCompraGov.vTribCBS", "9.0000"},
                 });
}

TEST(TxtReforma, ItemRecordsNeedAnItemAndOlderLayoutsSkipThem) {
    DocumentList documents;
    // UB12 with no H before it has no item to fill, so it throws std::out_of_range.
    EXPECT_THROW(LerTextoTxt(documents, kInicio400 + kB27 + "UB12|000|000001|\n"), std::out_of_range);
    DocumentList antigas;
    // The 3.10 layout has no UB12 or W60, so both lines are skipped and vNFTot stays zero.
    ASSERT_TRUE(LerTextoTxt(antigas, "NOTAFISCAL|1\nA|3.10|NFe|\nUB12|000|000001|\nW60|10.00|\n"));
    EXPECT_EQ(antigas.at(0).document.total.vNFTot, Money{});
}

TEST(TxtReforma, ConversionErrorsNameTheReformField) {
    DocumentList documents;
    try {
        // The seventh UB55 field is vCBS. Its sign makes the decimal invalid, and the message
        // names the reform field.
        LerTextoTxt(documents, kInicio400 + kB27 + kItem + "UB12|000|000001|\nUB55|0.9000|0|0|0|0|0|-9.00|\n");
        FAIL() << "sem erro";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Erro ao ler o campo vCBS. Conteúdo inválido = -9.00");
    }
}

} // namespace
} // namespace quiral::nfe
