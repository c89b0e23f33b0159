// The NFC-e page's workspace shown through its two models: loads, "Limpar", "Localizar" and
// "Gerar CSV", with QAbstractItemModelTester watching both models.

#include "app/nfce_workspace.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QColor>
#include <array>
#include <memory>

#include "app/nfce_models.h"
#include "app/nfce_total_texts.h"
#include "reconcile/result_text.h"
#include "reconcile/xml_folder.h"
#include "temp_folder.h"

namespace quiral::app {
namespace {

using reconcile::utf8FromPath;
using reconcile::testing::readBytes;
using reconcile::testing::TempFolder;
using Row = std::array<std::string, 13>;

// Same fixture data and the same expected rows and totals as in the page test, read here from the
// workspace's models and total texts.
const std::filesystem::path kData = QUIRAL_TEST_DATA_DIR;
const std::filesystem::path kMixed = kData / "nfce";
const std::string kCsvTitle = "Data Aut.;  NFCe;Tot Produto;  Desconto;  Vr XML\r\n";

// Each Row is one SummaryModel row read cell by cell with the display role, columns 0 to 12.
const Row kRow1234 = {"15/03/2024", "000001234", "     1234,50", "        0,00", "     1234,50",
                      "31240312345678000195650010000012341000012344", "", "", "", "5102", "1.234,50", "", ""};
const Row kRowBoth = {"16/03/2024", "000000077", "       40,01", "        1,50", "       38,51",
                      "31240312345678000195650010000000771000000777", "", "", "", "5102", "16,02", "5405", "19,50"};
const Row kRow501 = {"15/03/2024", "000000501", "        7,00", "        0,00", "        7,00",
                     "31240312345678000195650010000005011000005011", "", "", "", "", "", "5405", "7,00"};
const Row kRow502 = {"15/03/2024", "000000502", "        8,00", "        0,00", "        8,00",
                     "31240312345678000195650010000005021000005022", "", "", "", "", "", "5405", "8,00"};
// The model cell keeps the last twelve characters, 456789012,34, while total_xml gives the whole
// 123456789012,34.
const Row kRowNeither = {"15/03/2024", "000000009", "456789012,34", "        0,00", "456789012,34",
                         "31240312345678000195650010000000091000000099", "", "", "", "", "", "", ""};
// 15,00 less 10,00 gives 5,00; the 5102 code has no value, so valor_5102_xml gets nothing from
// this row.
const Row kRowZero = {"30/12/1899", "000000000", "       15,00", "       10,00", "        5,00", "",
                      "", "", "", "5102", "", "", ""};

// The model's rows as the grid shows them.
std::vector<Row> dataRows(const QAbstractItemModel& model) {
    std::vector<Row> rows;
    // The model has no title row, since titles come from headerData, so data starts at row 0,
    // unlike the grid.
    for (int r = 0; r < model.rowCount(); ++r) {
        Row row;
        for (int c = 0; c < 13; ++c)
            row[static_cast<std::size_t>(c)] = model.data(model.index(r, c)).toString().toStdString();
        rows.push_back(row);
    }
    return rows;
}

std::string title(const QAbstractItemModel& model, int column) {
    return model.headerData(column, Qt::Horizontal).toString().toStdString();
}

// The page's view of a workspace: its two models under test, and the load as the window runs it.
struct Page {
    // fs is held by reference, so the FormatSettings passed in must outlive the Page; summary,
    // ledger and the testers are declared after workspace and fs because their initializers use
    // both.
    Page(const std::filesystem::path& settings, const FormatSettings& fs) : workspace(IniFile(settings), fs), fs(fs) {}

    // Loads the listed files on `threads` workers; the count of files the XML reader rejected
    // (one "Arquivo NFe Inválido" each).
    int load(unsigned threads = 0) {
        // Nothing takes progress, the token is never cancelled and authenticity checks are off, so
        // only the files' content decides the load.
        reconcile::NoProgress progress;
        reconcile::CancelToken cancel;
        reconcile::FolderLoad loaded = reconcile::loadFolder(workspace.files, threads, progress, cancel, reconcile::AuthenticityChecks::Off);
        return apply(std::move(loaded));
    }
    int apply(reconcile::FolderLoad&& loaded) {
        // Rejected notes are counted before the load is moved into the workspace, as the
        // moved-from load is not read again.
        int rejected = 0;
        for (const auto& note : loaded.notes)
            if (note.kind == reconcile::FileNote::Kind::Rejected) ++rejected;
        // applyLoad changes the workspace only; refresh follows so both models show the new rows
        // before anything reads them.
        workspace.applyLoad(std::move(loaded));
        refresh();
        return rejected;
    }
    // Tests that change the workspace directly call this before reading either model.
    void refresh() {
        summary.refresh();
        ledger.refresh();
    }
    std::vector<std::string> memo() const {
        std::vector<std::string> lines;
        // Log lines become memo text with the same format settings as the models.
        for (const auto& line : workspace.log) lines.push_back(reconcile::logLineText(line, fs));
        return lines;
    }
    // total gives one named total as its label would show it, for example "total_xml"; value()
    // takes the text, so the role must be one totalText knows.
    std::string total(std::string_view role) const { return totalText(role, workspace, fs).value(); }
    // LBContXML, LBTotNFCe, Lbdesc, LBTot_5102, LBTot_5405.
    std::array<std::string, 5> loadTotals() const {
        return {total("documentos_xml"), total("total_xml"), total("desconto_xml"), total("valor_5102_xml"), total("valor_5405_xml")};
    }

    NfceWorkspace workspace;
    const FormatSettings& fs;
    SummaryModel summary{workspace, fs};
    LedgerModel ledger{workspace, fs};
    // Each tester watches its model's answers and change signals and, in Fatal mode, stops the
    // test at the first inconsistency.
    QAbstractItemModelTester summaryTester{&summary, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QAbstractItemModelTester ledgerTester{&ledger, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

class NfceWorkspaceTest : public ::testing::Test {
protected:
    // Each new page uses the same Conf.ini in the temp folder, which the restart test relies on.
    std::unique_ptr<Page> newPage() { return std::make_unique<Page>(temp / "Conf.ini", fs); }
    int load(Page& p, const std::filesystem::path& folder, unsigned threads = 0) {
        p.workspace.folder = utf8FromPath(folder);
        p.workspace.listFolder();
        // The thread count goes to loadFolder as given; 0 is the default here.
        return p.load(threads);
    }
    void setUp(Page& p) {
        // setUp reads the remembered folder from Conf.ini and lists it when it exists, as the
        // restart and gone-folder tests check; refresh then brings the models in line.
        p.workspace.setUp();
        p.refresh();
    }
    // A folder holding copies of the named fixture files.
    std::filesystem::path folderOf(std::initializer_list<const char*> names, const char* sub = "pasta") {
        auto folder = temp / sub;
        std::filesystem::create_directories(folder);
        for (auto name : names) std::filesystem::copy_file(kMixed / name, folder / name);
        return folder;
    }

    TempFolder temp;
    FormatSettings fs = FormatSettings::brazilian();
    std::unique_ptr<Page> page = newPage();
};

// Unlike the grid, an empty summary model has 0 rows; the ledger model starts with one empty row
// of 18 columns, column 16 untitled and column 17 "DIF", and widths come from the static column
// tables.
TEST_F(NfceWorkspaceTest, SetUpGivesTitlesNoDocumentRowAndOneEmptyComparisonRow) {
    setUp(*page);
    EXPECT_EQ(page->summary.rowCount(), 0);
    EXPECT_EQ(page->summary.columnCount(), 13);
    EXPECT_EQ(title(page->summary, 1), "  NFCe");
    EXPECT_EQ(title(page->summary, 9), "     5102");
    EXPECT_EQ(title(page->summary, 12), "vr 5405");
    EXPECT_EQ(SummaryModel::columns()[5].width, 277);
    EXPECT_EQ(page->ledger.rowCount(), 1);
    EXPECT_EQ(page->ledger.columnCount(), 18);
    EXPECT_EQ(page->ledger.data(page->ledger.index(0, 0)).toString(), QString());
    EXPECT_EQ(title(page->ledger, 13), "vr 5405");
    EXPECT_EQ(title(page->ledger, 16), "");
    EXPECT_EQ(title(page->ledger, 17), "DIF");
    EXPECT_EQ(LedgerModel::columns()[17].width, 52);
}

struct FileCase {
    const char* file;
    std::vector<Row> rows;
    std::array<std::string, 5> totals;
    // The count load returns, one for each file the XML reader refused.
    int rejected;
    std::vector<std::string> memoParts;  // each expected in the one log line, when given
};

void PrintTo(const FileCase& c, std::ostream* out) { *out << c.file; }

class NfceFileCaseTest : public NfceWorkspaceTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(NfceFileCaseTest, SummarisesTheFile) {
    const FileCase& c = GetParam();
    setUp(*page);
    EXPECT_EQ(load(*page, folderOf({c.file})), c.rejected);

    EXPECT_EQ(dataRows(page->summary), c.rows);
    EXPECT_EQ(page->loadTotals(), c.totals);
    // With no comparison both the database count and the count difference stay "0".
    EXPECT_EQ(page->total("registros_bd"), "0");
    EXPECT_EQ(page->total("diferenca_registros"), "0");
    const std::vector<std::string> memo = page->memo();
    if (c.memoParts.empty()) {
        EXPECT_TRUE(memo.empty());
    } else {
        ASSERT_EQ(memo.size(), 1u);
        for (const auto& part : c.memoParts) EXPECT_NE(memo[0].find(part), std::string::npos) << memo[0];
    }
}

const std::array<std::string, 5> kNothing = {"0", "0,00", "0,00", "0,00", "0,00"};

INSTANTIATE_TEST_SUITE_P(
    Files, NfceFileCaseTest,
    ::testing::Values(
        FileCase{"nfce_000001234.xml", {kRow1234}, {"1", "1234,50", "0,00", "1.234,50", "0,00"}, 0, {}},
        FileCase{"nfce_ambos.xml", {kRowBoth}, {"1", "38,51", "1,50", "16,02", "19,50"}, 0, {}},
        FileCase{"nfce_zero.xml", {kRowZero}, {"1", "5,00", "10,00", "0,00", "0,00"}, 0, {}},
        FileCase{"nfce_neither.xml", {kRowNeither}, {"1", "123456789012,34", "0,00", "0,00", "0,00"}, 0, {}},
        FileCase{"nfce_duas.xml", {kRow501, kRow502}, {"2", "15,00", "0,00", "0,00", "15,00"}, 0, {}},
        FileCase{"sem_nfe.xml", {}, kNothing, 0, {"Nenhum documento NF-e em sem_nfe.xml"}},
        FileCase{"rejeitado.xml", {}, kNothing, 1,
                 {"Arquivo NFe Inválido", "rejeitado.xml", "Não encontrei o atributo: Id"}},
        FileCase{"txt_quebrado.xml", {}, kNothing, 0, {"txt_quebrado.xml"}}),
    [](const auto& info) {
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

TEST_F(NfceWorkspaceTest, AFolderWithoutXmlFilesLoadsNothing) {
    setUp(*page);
    // sem_xml lists no file, so nothing is rejected, no row is made and every total stays zero.
    EXPECT_EQ(load(*page, kData / "sem_xml"), 0);
    EXPECT_TRUE(page->workspace.files.empty());
    EXPECT_EQ(page->summary.rowCount(), 0);
    EXPECT_EQ(page->loadTotals(), kNothing);
}

const std::vector<Row> kMixedRows = {kRow1234, kRowBoth, kRow501, kRow502, kRowNeither, kRowZero};
// 1234,50 + 38,51 + 7,00 + 8,00 + 123456789012,34 + 5,00 = 123456790305,35; discount 1,50 + 10,00
// = 11,50; 5102 1234,50 + 16,02 = 1.250,52; 5405 19,50 + 7,00 + 8,00 = 34,50.
const std::array<std::string, 5> kMixedTotals = {"6", "123456790305,35", "11,50", "1.250,52", "34,50"};

TEST_F(NfceWorkspaceTest, AMixedFolderGivesOneRowPerDocumentAndGoesOnAfterBadFiles) {
    setUp(*page);
    // Only rejeitado.xml counts as rejected; sem_nfe.xml and txt_quebrado.xml add log lines
    // without being counted.
    EXPECT_EQ(load(*page, kMixed), 1);
    EXPECT_EQ(page->workspace.files.size(), 8u);
    EXPECT_EQ(dataRows(page->summary), kMixedRows);
    EXPECT_EQ(page->loadTotals(), kMixedTotals);
    const std::vector<std::string> memo = page->memo();
    ASSERT_EQ(memo.size(), 3u);
    EXPECT_NE(memo[0].find("rejeitado.xml"), std::string::npos);
    EXPECT_EQ(memo[1], "Nenhum documento NF-e em sem_nfe.xml");
    EXPECT_NE(memo[2].find("txt_quebrado.xml"), std::string::npos);
    // The emitter of the last document summarised (nfce_zero.xml).
    EXPECT_EQ(page->workspace.emitterName, "MERCADO EXEMPLO LTDA");
    EXPECT_EQ(page->workspace.emitterCnpj, "12345678000195");
}

TEST_F(NfceWorkspaceTest, LoadingTwiceGivesTheSameRowsAndEmptiesTheComparisonRows) {
    setUp(*page);
    load(*page, kMixed);
    // Four ledger rows stand for an earlier comparison; before the reload a default row shows
    // "0,00" in column 5.
    page->workspace.ledger.resize(4);  // rows of an earlier comparison
    page->workspace.ledgerRows = 4;
    page->refresh();
    EXPECT_EQ(page->ledger.data(page->ledger.index(2, 5)).toString(), QStringLiteral("0,00"));
    load(*page, kMixed);
    EXPECT_EQ(dataRows(page->summary), kMixedRows);
    EXPECT_EQ(page->loadTotals(), kMixedTotals);
    EXPECT_EQ(page->ledger.rowCount(), 4);
    // After the reload the ledger keeps its four rows but their cells are empty, and the log holds
    // both loads' three lines.
    EXPECT_EQ(page->ledger.data(page->ledger.index(2, 5)).toString(), QString());
    EXPECT_EQ(title(page->ledger, 17), "DIF");
    EXPECT_EQ(page->memo().size(), 6u);
}

TEST_F(NfceWorkspaceTest, LimparClearsTheLoadButKeepsTheCfopTotals) {
    setUp(*page);
    load(*page, kMixed);
    // Per the checks below, clear resets the total read as "total_livro" to 0,00 but keeps
    // "total_bd_geral" at 7,77.
    page->workspace.totals.compared.ledgerTotal = Money::fromCents(999);
    page->workspace.totals.compared.terminalTotal = Money::fromCents(777);
    auto listed = page->workspace.files;
    // The file list is emptied before clear so the last check shows clear lists the folder again.
    page->workspace.files.clear();

    page->workspace.clear();
    page->refresh();
    EXPECT_EQ(page->summary.rowCount(), 0);
    EXPECT_EQ(title(page->summary, 0), "Data Aut.");
    EXPECT_EQ(page->ledger.rowCount(), 1);
    EXPECT_EQ(page->total("documentos_xml"), "0");
    // clear resets the XML count and total, while discount and both code totals keep the load's
    // 11,50, 1.250,52 and 34,50.
    EXPECT_EQ(page->total("total_xml"), "0,00");
    EXPECT_EQ(page->total("total_livro"), "0,00");
    EXPECT_EQ(page->total("total_bd_geral"), "7,77");
    EXPECT_EQ(page->total("desconto_xml"), "11,50");
    EXPECT_EQ(page->total("valor_5102_xml"), "1.250,52");
    EXPECT_EQ(page->total("valor_5405_xml"), "34,50");
    EXPECT_TRUE(page->memo().empty());
    EXPECT_EQ(page->workspace.files, listed);
}

TEST_F(NfceWorkspaceTest, LocalizarRemembersTheFolderAcrossARestart) {
    setUp(*page);
    const auto folder = folderOf({"nfce_000001234.xml", "nfce_duas.xml"});
    const std::string remembered = utf8FromPath(folder) + "/";
    // chooseFolder takes the picked file and keeps its folder with a trailing '/', also written
    // under CAMINHOIMP_NFCe in section NFE; it only lists, so load() follows.
    page->workspace.chooseFolder(utf8FromPath(folder / "nfce_duas.xml"));
    page->load();
    EXPECT_EQ(page->workspace.rememberedFolder, remembered);
    EXPECT_EQ(page->workspace.folder, remembered);
    EXPECT_EQ(IniFile(temp / "Conf.ini").readString("NFE", "CAMINHOIMP_NFCe"), remembered);
    EXPECT_EQ(dataRows(page->summary), (std::vector<Row>{kRow1234, kRow501, kRow502}));

    auto restarted = newPage();
    setUp(*restarted);
    EXPECT_EQ(restarted->workspace.folder, remembered);
    EXPECT_EQ(restarted->workspace.files.size(), 2u);

    // Cancelling the dialog loads the remembered folder again and keeps the setting.
    restarted->workspace.chooseFolder(std::nullopt);
    // nullopt stands for a cancelled dialog: the remembered folder is loaded again and the setting
    // is left as it was.
    restarted->load();
    EXPECT_EQ(dataRows(restarted->summary), (std::vector<Row>{kRow1234, kRow501, kRow502}));
    EXPECT_EQ(IniFile(temp / "Conf.ini").readString("NFE", "CAMINHOIMP_NFCe"), remembered);
}

TEST_F(NfceWorkspaceTest, ARememberedFolderThatIsGoneIsKeptButNotListed) {
    // The setting names a missing folder, so setUp keeps "anterior" and lists nothing.
    IniFile(temp / "Conf.ini").writeString("NFE", "CAMINHOIMP_NFCe", utf8FromPath(temp / "sumiu") + "/");
    page->workspace.folder = "anterior";
    setUp(*page);
    EXPECT_EQ(page->workspace.folder, "anterior");
    EXPECT_TRUE(page->workspace.files.empty());

    // On cancel the remembered path becomes the folder although it is gone, is written back to the
    // setting, and the load finds no row.
    page->workspace.chooseFolder(std::nullopt);
    page->load();
    EXPECT_EQ(page->workspace.folder, utf8FromPath(temp / "sumiu") + "/");
    EXPECT_EQ(IniFile(temp / "Conf.ini").readString("NFE", "CAMINHOIMP_NFCe"), page->workspace.folder);
    EXPECT_EQ(page->summary.rowCount(), 0);
}

TEST_F(NfceWorkspaceTest, CsvHoldsTheTitleLineAndOneLinePerDocument) {
    setUp(*page);
    const auto csv = temp / "NFCe.csv";
    // With no load the CSV holds only the title line.
    page->workspace.writeCsv(csv);
    EXPECT_EQ(readBytes(csv), kCsvTitle);

    load(*page, folderOf({"nfce_000001234.xml", "nfce_ambos.xml", "nfce_zero.xml", "sem_nfe.xml"}));
    page->workspace.writeCsv(csv);
    EXPECT_EQ(readBytes(csv), kCsvTitle +
                                  "15/03/2024;000001234;     1234,50;        0,00;     1234,50\r\n"
                                  "16/03/2024;000000077;       40,01;        1,50;       38,51\r\n"
                                  "30/12/1899;000000000;       15,00;       10,00;        5,00\r\n");

    // After clear the rows are gone and the CSV is back to the title line.
    page->workspace.clear();
    page->workspace.writeCsv(csv);
    EXPECT_EQ(readBytes(csv), kCsvTitle);
}

// A folder where good, rejected, broken and empty files alternate, so that workers finish
// out of order.
std::filesystem::path scrambledFolder(const TempFolder& temp) {
    // (i * 5) % 8 visits all eight names in the order 0, 5, 2, 7, 4, 1, 6, 3; the four-digit
    // prefix 1000 + i keeps the 61 copies distinct and in copy order.
    const char* names[] = {"nfce_000001234.xml", "rejeitado.xml", "nfce_ambos.xml", "sem_nfe.xml",
                           "nfce_duas.xml", "txt_quebrado.xml", "nfce_neither.xml", "nfce_zero.xml"};
    auto folder = temp / "misturada";
    std::filesystem::create_directories(folder);
    for (int i = 0; i < 61; ++i) {
        auto name = names[(i * 5) % 8];
        std::filesystem::copy_file(kMixed / name, folder / (std::to_string(1000 + i) + "_" + name));
    }
    return folder;
}

TEST_F(NfceWorkspaceTest, AParallelLoadGivesWhatAOneByOneLoadGives) {
    const auto folder = scrambledFolder(temp);

    // Reference: the files summarised one by one on this thread.
    auto reference = newPage();
    setUp(*reference);
    reference->workspace.folder = utf8FromPath(folder);
    reference->workspace.listFolder();
    // The reference load is built by hand: each listed file in turn is summarised into one shared
    // DocumentList, its summary added to oneByOne, and the result applied like a threaded load.
    reconcile::FolderLoad oneByOne;
    nfe::DocumentList notas;
    for (const auto& file : reference->workspace.files)
        reconcile::addFileSummary(oneByOne, file, reconcile::summariseFile(notas, file));
    const int referenceRejected = reference->apply(std::move(oneByOne));

    for (unsigned threads : {1u, 2u, 4u}) {
        SCOPED_TRACE(threads);
        auto loaded = newPage();
        setUp(*loaded);
        // Each threaded load must reject as many files as the reference and match its rows, log,
        // XML totals and emitter.
        EXPECT_EQ(load(*loaded, folder, threads), referenceRejected);
        EXPECT_EQ(dataRows(loaded->summary), dataRows(reference->summary));
        EXPECT_EQ(loaded->memo(), reference->memo());
        EXPECT_EQ(loaded->workspace.totals.xml, reference->workspace.totals.xml);
        EXPECT_EQ(loaded->workspace.emitterName, reference->workspace.emitterName);
    }
}

// Two ledger rows both tie to summary row 0, only the second marked as differing, and ledgerRows
// of 3 leaves an empty third row.
TEST(LedgerModel, ColoursComeFromTheHalvesAndTheDifferenceOfTheRow) {
    const FormatSettings fs = FormatSettings::brazilian();
    NfceWorkspace workspace(IniFile(std::filesystem::path{}), fs);
    workspace.summary.resize(1);
    workspace.ledger.resize(2);
    for (auto& row : workspace.ledger) row.summaryIndex = 0;
    workspace.ledger[1].differs = true;
    workspace.ledgerRows = 3;  // an empty row after the ledger
    LedgerModel model(workspace, fs);
    // The tester is made before refresh so it watches the reset that refresh makes.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.refresh();
    auto background = [&](int row, int col) {
        return model.data(model.index(row, col), Qt::BackgroundRole).value<QBrush>().color();
    };
    auto mark = [&](int row) { return model.data(model.index(row, 17), kDifferenceMarkRole).toBool(); };
    // Each row, the empty one too, gets its half's colour: columns 0 to 7 one colour, 9 to 15
    // another, and columns 8 and 16 no background.
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(background(row, 0), QColor(192, 220, 192));
        EXPECT_EQ(background(row, 7), QColor(192, 220, 192));
        EXPECT_EQ(background(row, 9), QColor(166, 202, 240));
        EXPECT_EQ(background(row, 15), QColor(166, 202, 240));
        EXPECT_FALSE(model.data(model.index(row, 8), Qt::BackgroundRole).isValid());
        EXPECT_FALSE(model.data(model.index(row, 16), Qt::BackgroundRole).isValid());
    }
    // Only the row with differs set carries the mark in column 17, with red background, white text
    // and "<- DIF"; row 0 has neither mark nor background there.
    EXPECT_FALSE(mark(0));
    EXPECT_FALSE(model.data(model.index(0, 17), Qt::BackgroundRole).isValid());
    EXPECT_TRUE(mark(1));
    EXPECT_EQ(background(1, 17), QColor(255, 0, 0));
    EXPECT_EQ(model.data(model.index(1, 17), Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 255, 255));
    EXPECT_EQ(model.data(model.index(1, 17)).toString(), QStringLiteral("<- DIF"));
    // The row past the ledger is unmarked and shows empty text.
    EXPECT_FALSE(mark(2));
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), QString());
}

} // namespace
} // namespace quiral::app
