/*
 * Checks the summary CSV writer from both a text grid and typed summary rows: only the first five
 * columns, separated by semicolons, end each line in CRLF and are encoded in Windows-1252. Writing
 * goes through a temporary file that replaces the target, so an existing file is overwritten
 * completely, and a failure throws while leaving both the target and the folder as they were.
 */
#include "reconcile/summary_csv.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace quiral::reconcile {
namespace {

using testing::readBytes;
using testing::TempFolder;

using Lines = std::vector<std::vector<std::string>>;

// Thirteen columns per row with text in columns 5 and 9 as well, so the expected output proves
// everything past the fifth column is dropped; the third row has only a first cell.
Lines gridOfTwoRows() {
    Lines grid(3, std::vector<std::string>(13));
    const char* row0[] = {"Data Aut.", "  NFCe", "Tot Produto", "  Desconto", "  Vr XML", "Chave"};
    for (int col = 0; col < 6; ++col) grid[0][col] = row0[col];
    const char* row1[] = {"15/03/2024", "000001234", "     1234,50", "        0,00", "     1234,50", "3524"};
    for (int col = 0; col < 6; ++col) grid[1][col] = row1[col];
    grid[1][9] = "5102";
    grid[2][0] = "Saída";
    return grid;
}

// The í of Saída must come out as the single byte 0xED, and a row with one cell still gives five
// fields, hence the four semicolons.
TEST(SummaryCsv, WritesTheFirstFiveColumnsOfEveryRowInWindows1252WithCrLf) {
    TempFolder folder;
    auto file = folder / "NFCe.csv";
    writeSummaryCsv(gridOfTwoRows(), file);
    EXPECT_EQ(readBytes(file),
              "Data Aut.;  NFCe;Tot Produto;  Desconto;  Vr XML\r\n"
              "15/03/2024;000001234;     1234,50;        0,00;     1234,50\r\n"
              "Sa\xED" "da;;;;\r\n");
}

// Brazilian settings give the dd/mm/yyyy date, the nine-digit zero-padded number and comma
// decimals; the key and the CFOP flag are not among the five columns.
TEST(SummaryCsv, TypedRowsGiveTheTitleLineAndTheSummaryTextsOfEachDocument) {
    TempFolder folder;
    auto file = folder / "NFCe.csv";
    SummaryRow row;
    row.nNF = 1234;
    row.dhRecbto = DateTime::encode({2024, 3, 15}, {10, 0, 0, 0});
    row.vProd = Money::fromCents(123450);
    row.vNF = Money::fromCents(123450);
    row.chNFe = "3524";
    row.has5102 = true;
    writeSummaryCsv(std::vector<SummaryRow>{row}, FormatSettings::brazilian(), file);
    EXPECT_EQ(readBytes(file),
              "Data Aut.;  NFCe;Tot Produto;  Desconto;  Vr XML\r\n"
              "15/03/2024;000001234;     1234,50;        0,00;     1234,50\r\n");
}

// The old file is 10000 bytes and the new content 7, so a leftover tail would show; exactly one
// entry left in the folder means no temporary file remains.
TEST(SummaryCsv, ReplacesAnExistingFileAndLeavesNoTemporaryFile) {
    TempFolder folder;
    auto file = folder.write("NFCe.csv", std::string(10000, 'x'));
    Lines grid(1, std::vector<std::string>(5));
    grid[0][0] = "a";
    writeSummaryCsv(grid, file);
    EXPECT_EQ(readBytes(file), "a;;;;\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// A missing parent folder must throw, and a folder standing where the file goes must fail at the
// rename with the path and the system's reason in the message, its content untouched and no
// temporary file left.
TEST(SummaryCsv, AFailureThrowsAndKeepsWhatWasThere) {
    TempFolder folder;
    EXPECT_THROW(writeSummaryCsv(gridOfTwoRows(), folder / "missing" / "NFCe.csv"), std::runtime_error);

    // A folder in the way of the file: the rename fails after the temporary file was written.
    std::filesystem::create_directories(folder / "NFCe.csv" / "inside");
    try {
        writeSummaryCsv(gridOfTwoRows(), folder / "NFCe.csv");
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Não foi possível gravar o arquivo " + (folder / "NFCe.csv").string() +
                                             ": é uma pasta, não um arquivo (Is a directory)");
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder / "NFCe.csv" / "inside"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

} // namespace
} // namespace quiral::reconcile
