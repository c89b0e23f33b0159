/*
 * Tests the TXT layout tables. IndiceDaVersao builds a TxtLayoutIndex from one version's layout
 * lines, each passed through prepareLayoutLine first. position then answers where a named field
 * sits in a record, with 0 when the record or field is absent. The cases show fields moving
 * between versions, the stored form of the layout lines, and the index's rules for repeated record
 * ids, repeated names and names without the ¨ mark.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nfe/txt_layouts.h"

namespace quiral::nfe {
namespace {

TxtLayoutIndex IndiceDaVersao(const char* version) {
    std::vector<std::string> lines;
    // The index is built only from prepared lines, the same form the direct index test passes in.
    for (const std::string& line : txtLayout(version)) lines.push_back(prepareLayoutLine(line));
    return TxtLayoutIndex(lines);
}

TEST(TxtLayouts, FieldPositionsDifferByVersion) {
    struct Caso {
        const char* version;
        const char* record;
        const char* field;
        // 1-based position of the field after the record id, or 0 when that version's layout lacks
        // the record or the field.
        int position;
    } casos[] = {
        {"4.00", "C", "CRT", 7},        {"1.10", "C", "CRT", 0},
        {"4.00", "B", "dhEmi", 7},      {"3.10", "B", "dhEmi", 8},      {"2.00", "B", "hSaiEnt", 10},
        {"1.10", "B", "dhCont", 0},     {"4.00", "X03", "UF", 5},       {"2.00", "X03", "UF", 4},
        {"1.10", "I", "CFOP", 7},       {"4.00", "I", "cBenef", 25},    {"3.10", "I", "indEscala", 0},
        {"3.10", "YA", "Card", 3},      {"4.00", "YA", "tPag", 0},      {"4.00", "YA01", "vPag", 3},
        {"3.10", "YA01", "vPag", 0},    {"2.00", "B20A", "IE", 3},      {"4.00", "B20A", "IE", 0},
        {"4.00", "BA10", "refCTe", 7},  {"2.00", "BA10", "IE", 0},      {"1.10", "Z07", "xCampo", 0},
        {"2.00", "Z07", "xTexto", 2},   {"2.00", "O10", "vIPI", 0},     {"3.10", "O10", "vIPI", 3},
        {"2.00", "N10g", "vICMSSTRet", 5}, {"1.10", "N10g", "CSOSN", 0}, {"3.10", "LA", "PpMixGN", 2},
        {"4.00", "N", "orig", 0},       {"4.00", "ZZ", "x", 0},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.version) + " " + caso.record + " " + caso.field);
        // A new index is built for each case, so cases of one version do not share state.
        EXPECT_EQ(IndiceDaVersao(caso.version).position(caso.record, caso.field), caso.position);
    }
}

TEST(TxtLayouts, LinesAreUpperCaseWithALabelAndMarkedNames) {
    const auto& layout = txtLayout("4.00");
    ASSERT_FALSE(layout.empty());
    // Stored lines keep a leading label in angle brackets, are upper case, and end each field name
    // with ¨ before its separator.
    EXPECT_EQ(layout.front(), "<B>B|CUF¨|CNF¨|NATOP¨|MOD¨|SERIE¨|NNF¨|DHEMI¨|DHSAIENT¨|TPNF¨|IDDEST¨|CMUNFG¨|TPIMP¨|"
                              "TPEMIS¨|CDV¨|TPAMB¨|FINNFE¨|INDFINAL¨|INDPRES¨|PROCEMI¨|VERPROC¨|DHCONT¨|XJUST¨");
    // An unknown version gives an empty layout, and the version check is an exact string match, so
    // 1.1 is not 1.10.
    EXPECT_TRUE(txtLayout("5.00").empty());
    EXPECT_TRUE(isKnownTxtLayoutVersion("1.10"));
    EXPECT_FALSE(isKnownTxtLayoutVersion("1.1"));
}

TEST(TxtLayouts, IndexTakesTheFirstLineOfAnIdAndTheFirstOccurrenceOfAName) {
    // The label before the record id is not counted as a field, with or without a space after it.
    const TxtLayoutIndex index({
        prepareLayoutLine("<rótulo> X|A¨|B¨|A¨ "),
        prepareLayoutLine("<outro>X|B¨|C¨"),
        prepareLayoutLine("Y|SEMMARCA|D¨"),
    });
    // A appears twice in the first X line; its first occurrence, at 1, is kept.
    EXPECT_EQ(index.position("X", "A"), 1);
    // Record ids and field names are looked up regardless of letter case.
    EXPECT_EQ(index.position("x", "b"), 2);
    // Only the first line with a given id is indexed, so C from the second X line is not found.
    EXPECT_EQ(index.position("X", "C"), 0);
    // A name without the ¨ mark is not indexed but still takes position 1, which puts D at 2.
    EXPECT_EQ(index.position("Y", "SEMMARCA"), 0);
    EXPECT_EQ(index.position("Y", "D"), 2);
}

} // namespace
} // namespace quiral::nfe
