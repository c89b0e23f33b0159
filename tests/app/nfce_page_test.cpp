/*
 * Drives NfcePage through FakeNfcePageUi, which records the messages, status texts, focus count
 * and folder dialogs the page asks for, and can answer a pick or run a hook while the page
 * processes events. Each test calls TabSheet2Show first, then loads a folder by setting Edit1,
 * calling ListarPasta and then CarregarGradeXML, and checks the two grids, the labels, Memo1 and
 * the page state. Fixture files with known rows and totals are checked one file at a time, as a
 * whole folder, after a reload, after "Limpar", across a restart through Conf.ini, in the CSV, for
 * threaded loads and while commands re-enter a running load.
 */
#include "app/nfce_page.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "fake_nfce_page_ui.h"
#include "reconcile/xml_folder.h"
#include "temp_folder.h"

namespace quiral::app {
namespace {

using testing::FakeNfcePageUi;
using reconcile::utf8FromPath;
using reconcile::testing::readBytes;
using reconcile::testing::TempFolder;
using Row = std::array<std::string, 13>;

// The data folder comes from QUIRAL_TEST_DATA_DIR, defined at build time; the listing of kMixed
// holds eight files, as a test below checks.
const std::filesystem::path kData = QUIRAL_TEST_DATA_DIR;
const std::filesystem::path kMixed = kData / "nfce";
// The CSV title is the first five summary titles joined by ';' with their padding kept, ended by
// CR LF like each data line.
const std::string kCsvTitle = "Data Aut.;  NFCe;Tot Produto;  Desconto;  Vr XML\r\n";

// Each Row is one StringGrid1 line of 13 cells: date, number, product total, discount, XML value,
// access key, three cells empty in every fixture, then the code 5102 and its value and the code
// 5405 and its value; money in cells 2 to 4 is right-aligned in twelve characters.
const Row kRow1234 = {"15/03/2024", "000001234", "     1234,50", "        0,00", "     1234,50",
                      "31240312345678000195650010000012341000012344", "", "", "", "5102", "1.234,50", "", ""};
// Both codes on one document: 40,01 less the 1,50 discount gives 38,51, and the 5102 and 5405
// values go to their own cells.
const Row kRowBoth = {"16/03/2024", "000000077", "       40,01", "        1,50", "       38,51",
                      "31240312345678000195650010000000771000000777", "", "", "", "5102", "16,02", "5405", "19,50"};
// nfce_duas.xml holds two documents, 501 and 502, each with only 5405, so it gives two rows and a
// 5405 label of 7,00 + 8,00 = 15,00.
const Row kRow501 = {"15/03/2024", "000000501", "        7,00", "        0,00", "        7,00",
                     "31240312345678000195650010000005011000005011", "", "", "", "", "", "5405", "7,00"};
const Row kRow502 = {"15/03/2024", "000000502", "        8,00", "        0,00", "        8,00",
                     "31240312345678000195650010000005021000005022", "", "", "", "", "", "5405", "8,00"};
// The total is wider than a twelve-character cell: the label shows 123456789012,34 while the cell
// keeps its last twelve characters, 456789012,34.
const Row kRowNeither = {"15/03/2024", "000000009", "456789012,34", "        0,00", "456789012,34",
                         "31240312345678000195650010000000091000000099", "", "", "", "", "", "", ""};
// nfce_zero.xml has no access key and shows 30/12/1899; 15,00 less 10,00 gives 5,00, and its 5102
// code comes with no value, so the 5102 label gets nothing from it.
const Row kRowZero = {"30/12/1899", "000000000", "       15,00", "       10,00", "        5,00", "",
                      "", "", "", "5102", "", "", ""};

// Row 0 is the fixed title row and is skipped; cell takes the column first and the row second.
std::vector<Row> dataRows(const StringGrid& grid) {
    std::vector<Row> rows;
    for (int r = 1; r < grid.rowCount(); ++r) {
        Row row;
        for (int c = 0; c < 13; ++c) row[static_cast<std::size_t>(c)] = grid.cell(c, r);
        rows.push_back(row);
    }
    return rows;
}

// LBContXML, LBTotNFCe, Lbdesc, LBTot_5102, LBTot_5405.
std::array<std::string, 5> loadLabels(const NfcePageLabels& labels) {
    // Same order as FileCase::labels and kNothing: count, total, discount, 5102 value, 5405 value.
    return {labels.LBContXML, labels.LBTotNFCe, labels.Lbdesc, labels.LBTot_5102, labels.LBTot_5405};
}

// Members are built in declaration order and page's initializer calls newPage, which uses temp, fs
// and ui, so those three must stay declared above page.
class NfcePageTest : public ::testing::Test {
protected:
    // Every page reads and writes the same Conf.ini in the temp folder, so a second page sees the
    // folder the first one remembered.
    std::unique_ptr<NfcePage> newPage(FakeNfcePageUi& ui) {
        return std::make_unique<NfcePage>(fs, IniFile(temp / "Conf.ini"), ui);
    }
    void load(NfcePage& page, const std::filesystem::path& folder) {
        page.Edit1 = utf8FromPath(folder);
        page.ListarPasta();
        page.CarregarGradeXML();
    }
    // A folder holding copies of the named fixture files.
    std::filesystem::path folderOf(std::initializer_list<const char*> names, const char* sub = "pasta") {
        // copy_file with default options fails when the target exists, so a name can go into a
        // given sub folder only once per test.
        auto folder = temp / sub;
        std::filesystem::create_directories(folder);
        for (auto name : names) std::filesystem::copy_file(kMixed / name, folder / name);
        return folder;
    }

    TempFolder temp;
    FormatSettings fs = FormatSettings::brazilian();
    FakeNfcePageUi ui;
    std::unique_ptr<NfcePage> page = newPage(ui);
};

// After set-up StringGrid1 holds only its fixed title row, while StringGrid2 holds its title row
// and one empty row.
TEST_F(NfcePageTest, SetUpGivesTitlesAndNoDocumentRow) {
    page->TabSheet2Show();
    EXPECT_EQ(page->StringGrid1.rowCount(), 1);
    EXPECT_EQ(page->StringGrid1.fixedRows(), 1);
    EXPECT_EQ(page->StringGrid1.cell(1, 0), "  NFCe");
    EXPECT_EQ(page->StringGrid1.cell(9, 0), "     5102");
    EXPECT_EQ(page->StringGrid1.cell(12, 0), "vr 5405");
    EXPECT_EQ(page->StringGrid1.colWidth(5), 277);
    EXPECT_EQ(page->StringGrid2.rowCount(), 2);
    EXPECT_EQ(page->StringGrid2.cell(13, 0), "vr 5405");
    EXPECT_EQ(page->StringGrid2.cell(16, 0), "");
    EXPECT_EQ(page->StringGrid2.cell(17, 0), "DIF");
    EXPECT_EQ(page->StringGrid2.colWidth(17), 52);
}

// messages are the texts the page passes to the UI as messages; memoParts are fragments of the
// single Memo1 line.
struct FileCase {
    const char* file;
    std::vector<Row> rows;
    std::array<std::string, 5> labels;
    std::vector<std::string> messages;
    std::vector<std::string> memoParts;  // each expected in the one Memo1 line, when given
};

void PrintTo(const FileCase& c, std::ostream* out) { *out << c.file; }

class NfceFileCaseTest : public NfcePageTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(NfceFileCaseTest, SummarisesTheFile) {
    const FileCase& c = GetParam();
    page->TabSheet2Show();
    load(*page, folderOf({c.file}));

    EXPECT_EQ(dataRows(page->StringGrid1), c.rows);
    EXPECT_EQ(page->StringGrid1.rowCount(), 1 + static_cast<int>(c.rows.size()));
    EXPECT_EQ(loadLabels(page->labels), c.labels);
    EXPECT_EQ(page->labels.LBContBD, "0");
    EXPECT_EQ(page->labels.LBContDif, "0");
    EXPECT_EQ(ui.messages, c.messages);
    if (c.memoParts.empty()) {
        EXPECT_TRUE(page->Memo1.empty());
    } else {
        ASSERT_EQ(page->Memo1.size(), 1u);
        for (const auto& part : c.memoParts) EXPECT_NE(page->Memo1[0].find(part), std::string::npos) << page->Memo1[0];
    }
    // The waiting status is set before the rows are fed and cleared with an empty text afterwards.
    EXPECT_EQ(ui.statuses, (std::vector<std::string>{"Aguarde, alimentando tabela", ""}));
    EXPECT_EQ(ui.focusPeriodStart, 1);
}

// Labels when no document was read: a zero count and zero money.
const std::array<std::string, 5> kNothing = {"0", "0,00", "0,00", "0,00", "0,00"};

// The bad files differ: rejeitado.xml gives a message and a memo line naming the file and the
// missing attribute, while sem_nfe.xml and txt_quebrado.xml give only a memo line; none adds a
// row.
INSTANTIATE_TEST_SUITE_P(
    Files, NfceFileCaseTest,
    ::testing::Values(
        FileCase{"nfce_000001234.xml", {kRow1234}, {"1", "1234,50", "0,00", "1.234,50", "0,00"}, {}, {}},
        FileCase{"nfce_ambos.xml", {kRowBoth}, {"1", "38,51", "1,50", "16,02", "19,50"}, {}, {}},
        FileCase{"nfce_zero.xml", {kRowZero}, {"1", "5,00", "10,00", "0,00", "0,00"}, {}, {}},
        FileCase{"nfce_neither.xml", {kRowNeither}, {"1", "123456789012,34", "0,00", "0,00", "0,00"}, {}, {}},
        FileCase{"nfce_duas.xml", {kRow501, kRow502}, {"2", "15,00", "0,00", "0,00", "15,00"}, {}, {}},
        FileCase{"sem_nfe.xml", {}, kNothing, {}, {"Nenhum documento NF-e em sem_nfe.xml"}},
        FileCase{"rejeitado.xml", {}, kNothing, {"Arquivo NFe Inválido"},
                 {"Arquivo NFe Inválido", "rejeitado.xml", "Não encontrei o atributo: Id"}},
        FileCase{"txt_quebrado.xml", {}, kNothing, {}, {"txt_quebrado.xml"}}),
    [](const auto& info) {
        // The test name is the file name up to its first dot, so nfce_000001234.xml gives
        // nfce_000001234.
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

TEST_F(NfcePageTest, AFolderWithoutXmlFilesLoadsNothing) {
    page->TabSheet2Show();
    load(*page, kData / "sem_xml");
    EXPECT_TRUE(page->FileListBox1.empty());
    EXPECT_EQ(page->StringGrid1.rowCount(), 1);
    EXPECT_EQ(loadLabels(page->labels), kNothing);
    EXPECT_TRUE(ui.messages.empty());
}

// Rows follow the files' name order here: nfce_000001234, nfce_ambos, nfce_duas with two
// documents, nfce_neither, nfce_zero; the three bad files add no row.
const std::vector<Row> kMixedRows = {kRow1234, kRowBoth, kRow501, kRow502, kRowNeither, kRowZero};
// Over the six rows: 1234,50 + 38,51 + 7,00 + 8,00 + 123456789012,34 + 5,00 = 123456790305,35;
// discount 1,50 + 10,00 = 11,50; 5102 1234,50 + 16,02 = 1.250,52; 5405 19,50 + 7,00 + 8,00 =
// 34,50.
const std::array<std::string, 5> kMixedLabels = {"6", "123456790305,35", "11,50", "1.250,52", "34,50"};

TEST_F(NfcePageTest, AMixedFolderGivesOneRowPerDocumentAndGoesOnAfterBadFiles) {
    page->TabSheet2Show();
    load(*page, kMixed);
    // The bad files are listed too; each adds a memo line and the load goes on with the next file.
    EXPECT_EQ(page->FileListBox1.size(), 8u);
    EXPECT_EQ(dataRows(page->StringGrid1), kMixedRows);
    EXPECT_EQ(loadLabels(page->labels), kMixedLabels);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"Arquivo NFe Inválido"}));
    ASSERT_EQ(page->Memo1.size(), 3u);
    EXPECT_NE(page->Memo1[0].find("rejeitado.xml"), std::string::npos);
    EXPECT_EQ(page->Memo1[1], "Nenhum documento NF-e em sem_nfe.xml");
    EXPECT_NE(page->Memo1[2].find("txt_quebrado.xml"), std::string::npos);
    // The emitter of the last document summarised (nfce_zero.xml).
    EXPECT_EQ(page->state.emitterName, "MERCADO EXEMPLO LTDA");
    EXPECT_EQ(page->state.emitterCnpj, "12345678000195");
    // Row 0 is the title and rows 1 to 6 the documents, so the next free row is 7.
    EXPECT_EQ(page->state.nextRow, 7);
}

// A second load rebuilds the rows instead of appending; StringGrid2 keeps its five rows with
// emptied cells and rewritten titles, while Memo1 keeps the first load's three lines and adds
// three more.
TEST_F(NfcePageTest, LoadingTwiceGivesTheSameRowsWithoutPilingUp) {
    page->TabSheet2Show();
    load(*page, kMixed);
    page->StringGrid2.setRowCount(5);
    page->StringGrid2.setCell(3, 4, "x");
    load(*page, kMixed);
    EXPECT_EQ(dataRows(page->StringGrid1), kMixedRows);
    EXPECT_EQ(loadLabels(page->labels), kMixedLabels);
    EXPECT_EQ(page->StringGrid2.rowCount(), 5);
    EXPECT_EQ(page->StringGrid2.cell(3, 4), "");
    EXPECT_EQ(page->StringGrid2.cell(17, 0), "DIF");
    EXPECT_EQ(page->Memo1.size(), 6u);
}

// "Limpar" resets the count, the XML total and LBTotalLivroSaida but keeps LBToltalNFCe, the
// discount and both code labels, and period5102Total stays at 125052 cents.
TEST_F(NfcePageTest, LimparClearsTheLoadButKeepsTheCfopLabels) {
    page->TabSheet2Show();
    load(*page, kMixed);
    page->labels.LBTotalLivroSaida = "9,99";
    page->labels.LBToltalNFCe = "7,77";
    // The list is emptied before "Limpar" so the last check shows that "Limpar" lists Edit1's
    // folder again.
    auto listed = page->FileListBox1;
    page->FileListBox1.clear();

    page->SpeedButton2Click();
    EXPECT_EQ(page->StringGrid1.rowCount(), 1);
    EXPECT_EQ(page->StringGrid1.cell(0, 0), "Data Aut.");
    EXPECT_EQ(page->StringGrid2.rowCount(), 2);
    EXPECT_EQ(page->labels.LBContXML, "0");
    EXPECT_EQ(page->labels.LBTotNFCe, "0,00");
    EXPECT_EQ(page->labels.LBTotalLivroSaida, "0,00");
    EXPECT_EQ(page->labels.LBToltalNFCe, "7,77");
    EXPECT_EQ(page->labels.Lbdesc, "11,50");
    EXPECT_EQ(page->labels.LBTot_5102, "1.250,52");
    EXPECT_EQ(page->labels.LBTot_5405, "34,50");
    EXPECT_EQ(page->state.xmlDocumentCount, 0);
    EXPECT_EQ(page->state.xmlInvoiceTotal, Money());
    EXPECT_EQ(page->state.period5102Total, Money::fromCents(125052));
    EXPECT_TRUE(page->Memo1.empty());
    EXPECT_EQ(page->FileListBox1, listed);
}

// Picking a file keeps its folder with a trailing '/', writes it under key CAMINHOIMP_NFCe of
// section NFE and loads that folder's two files.
TEST_F(NfcePageTest, LocalizarRemembersTheFolderAcrossARestart) {
    page->TabSheet2Show();
    const auto folder = folderOf({"nfce_000001234.xml", "nfce_duas.xml"});
    const std::string remembered = utf8FromPath(folder) + "/";
    ui.pick = utf8FromPath(folder / "nfce_duas.xml");
    page->SpeedButton1Click();
    EXPECT_EQ(page->state.rememberedFolder, remembered);
    EXPECT_EQ(page->Edit1, remembered);
    EXPECT_EQ(IniFile(temp / "Conf.ini").readString("NFE", "CAMINHOIMP_NFCe"), remembered);
    EXPECT_EQ(dataRows(page->StringGrid1), (std::vector<Row>{kRow1234, kRow501, kRow502}));

    FakeNfcePageUi ui2;
    auto restarted = newPage(ui2);
    restarted->TabSheet2Show();
    EXPECT_EQ(restarted->Edit1, remembered);
    EXPECT_EQ(restarted->FileListBox1.size(), 2u);

    // Cancelling the dialog loads the remembered folder again and keeps the setting.
    restarted->SpeedButton1Click();
    // The dialog is asked for once and opens in the remembered folder.
    ASSERT_EQ(ui2.dialogFolders.size(), 1u);
    EXPECT_EQ(ui2.dialogFolders[0], remembered);
    EXPECT_EQ(dataRows(restarted->StringGrid1), (std::vector<Row>{kRow1234, kRow501, kRow502}));
    EXPECT_EQ(IniFile(temp / "Conf.ini").readString("NFE", "CAMINHOIMP_NFCe"), remembered);
}

// The setting names a folder that does not exist: TabSheet2Show leaves Edit1 as it was and lists
// nothing.
TEST_F(NfcePageTest, ARememberedFolderThatIsGoneIsKeptButNotListed) {
    IniFile(temp / "Conf.ini").writeString("NFE", "CAMINHOIMP_NFCe", utf8FromPath(temp / "sumiu") + "/");
    page->Edit1 = "anterior";
    page->TabSheet2Show();
    EXPECT_EQ(page->Edit1, "anterior");
    EXPECT_TRUE(page->FileListBox1.empty());

    // On cancel the remembered path goes to Edit1 and back to the setting although the folder is
    // gone, and no row is loaded.
    page->SpeedButton1Click();  // cancelled
    EXPECT_EQ(page->Edit1, utf8FromPath(temp / "sumiu") + "/");
    EXPECT_EQ(IniFile(temp / "Conf.ini").readString("NFE", "CAMINHOIMP_NFCe"), page->Edit1);
    EXPECT_EQ(page->StringGrid1.rowCount(), 1);
}

// With no document the CSV holds only the title line; sem_nfe.xml adds no line, and after "Limpar"
// only the title is left.
TEST_F(NfcePageTest, CsvHoldsTheTitleLineAndOneLinePerDocument) {
    page->TabSheet2Show();
    const auto csv = temp / "NFCe.csv";
    page->Button2Click(csv);
    EXPECT_EQ(readBytes(csv), kCsvTitle);

    load(*page, folderOf({"nfce_000001234.xml", "nfce_ambos.xml", "nfce_zero.xml", "sem_nfe.xml"}));
    page->Button2Click(csv);
    EXPECT_EQ(readBytes(csv), kCsvTitle +
                                  "15/03/2024;000001234;     1234,50;        0,00;     1234,50\r\n"
                                  "16/03/2024;000000077;       40,01;        1,50;       38,51\r\n"
                                  "30/12/1899;000000000;       15,00;       10,00;        5,00\r\n");

    page->SpeedButton2Click();
    page->Button2Click(csv);
    EXPECT_EQ(readBytes(csv), kCsvTitle);
}

// A folder where good, rejected, broken and empty files alternate, so that workers finish
// out of order.
std::filesystem::path scrambledFolder(const TempFolder& temp) {
    // (i * 5) % 8 walks all eight names, since 5 and 8 share no factor: 0, 5, 2, 7, 4, 1, 6, 3; 61
    // copies give the first five of that walk eight copies and the other three seven.
    const char* names[] = {"nfce_000001234.xml", "rejeitado.xml", "nfce_ambos.xml", "sem_nfe.xml",
                           "nfce_duas.xml", "txt_quebrado.xml", "nfce_neither.xml", "nfce_zero.xml"};
    auto folder = temp / "misturada";
    std::filesystem::create_directories(folder);
    for (int i = 0; i < 61; ++i) {
        auto name = names[(i * 5) % 8];
        // The prefix 1000 + i keeps each copy's name distinct and always four digits, so name
        // order is copy order.
        std::filesystem::copy_file(kMixed / name, folder / (std::to_string(1000 + i) + "_" + name));
    }
    return folder;
}

// The reference never calls CarregarGradeXML: ImportarNFCe runs on each listed file in turn on
// this thread, and its grid, memo, messages and totals are what each threaded load must match.
TEST_F(NfcePageTest, AParallelLoadGivesWhatAOneByOneLoadGives) {
    const auto folder = scrambledFolder(temp);

    // Reference: the files summarised one by one on this thread.
    FakeNfcePageUi uiRef;
    auto reference = newPage(uiRef);
    reference->TabSheet2Show();
    reference->Edit1 = utf8FromPath(folder);
    reference->ListarPasta();
    for (const auto& file : reference->FileListBox1) reference->ImportarNFCe(file);

    for (unsigned threads : {1u, 2u, 4u}) {
        SCOPED_TRACE(threads);
        FakeNfcePageUi uiLoad;
        auto loaded = newPage(uiLoad);
        loaded->loadThreads = threads;
        loaded->TabSheet2Show();
        load(*loaded, folder);
        EXPECT_EQ(dataRows(loaded->StringGrid1), dataRows(reference->StringGrid1));
        EXPECT_EQ(loaded->Memo1, reference->Memo1);
        EXPECT_EQ(uiLoad.messages, uiRef.messages);
        EXPECT_EQ(loaded->state.xmlDocumentCount, reference->state.xmlDocumentCount);
        EXPECT_EQ(loaded->state.xmlInvoiceTotal, reference->state.xmlInvoiceTotal);
        EXPECT_EQ(loaded->state.xmlDiscountTotal, reference->state.xmlDiscountTotal);
        EXPECT_EQ(loaded->state.period5102Total, reference->state.period5102Total);
        EXPECT_EQ(loaded->state.period5405Total, reference->state.period5405Total);
        EXPECT_EQ(loaded->state.emitterName, reference->state.emitterName);
        EXPECT_EQ(loaded->labels.LBContXML, std::to_string(reference->state.xmlDocumentCount));
        EXPECT_EQ(uiLoad.statuses.back(), "");
    }
}

// The load processes events through the UI; the hook calls "Limpar", a load, "Localizar" and
// set-up from there, and the checks show none took effect: rows and labels are the whole folder's
// and no dialog opened.
TEST_F(NfcePageTest, CommandsStartedWhileALoadRunsAreIgnored) {
    page->TabSheet2Show();
    int reentered = 0;
    ui.onProcessMessages = [&] {
        ++reentered;
        page->SpeedButton2Click();
        page->CarregarGradeXML();
        page->SpeedButton1Click();
        page->TabSheet2Show();
    };
    load(*page, kMixed);
    ui.onProcessMessages = nullptr;
    // reentered above zero proves the hook ran during the load, so the checks after it test
    // something.
    EXPECT_GT(reentered, 0);
    EXPECT_FALSE(page->loading());
    EXPECT_EQ(dataRows(page->StringGrid1), kMixedRows);
    EXPECT_EQ(loadLabels(page->labels), kMixedLabels);
    EXPECT_TRUE(ui.dialogFolders.empty());
}

} // namespace
} // namespace quiral::app
