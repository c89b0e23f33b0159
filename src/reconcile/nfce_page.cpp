/*
 * Holds the NFC-e page's grids, labels, memo and load state, and loads a folder of XML files into
 * the summary grid. TabSheet2Show and SpeedButton2Click reset the grids and totals; the folder
 * comes from the settings or from the file dialog in SpeedButton1Click, and ListarPasta lists it.
 * CarregarGradeXML passes the listed files to summariseFilesInOrder, whose apply callback feeds
 * applyFileSummary file by file. Each document becomes a row at state.nextRow, and the totals
 * accumulate in state, which NfceComparison later reads. Commands return at once while loading_ is
 * set, because messages pumped during a load can call them.
 */
#include "reconcile/nfce_page.h"

#include <cstdlib>
#include <system_error>

#include "reconcile/busy_flag.h"
#include "reconcile/nfce_parallel_load.h"
#include "reconcile/summary_csv.h"
#include "reconcile/xml_folder.h"

namespace quiral::reconcile {
namespace {

// This is the settings section and key under which the chosen folder is remembered.
constexpr const char* kSettingsSection = "NFE";
constexpr const char* kFolderKey = "CAMINHOIMP_NFCe";
constexpr const char* kInvalidFile = "Arquivo NFe Inválido";
constexpr const char* kLoadingStatus = "Aguarde, alimentando tabela";

// The indices of these titles match the Summary column enum used by NfceComparison.
constexpr const char* kTitles1[kSummaryColumns] = {
    "Data Aut.", "  NFCe", "Tot Produto", "  Desconto", "  Vr XML", "Chave", "Conf.",
    "Vr BD", "Vr Dif", "     5102", "vr 5102", "5405", "vr 5405"};
constexpr int kWidths1[kSummaryColumns] = {72, 70, 73, 65, 59, 277, 40, 50, 51, 52, 58, 54, 64};

constexpr int kComparisonColumns = 18;
// Columns 8 and 16 have no title; the comparison fills 16 with the discount difference.
constexpr const char* kTitles2[kComparisonColumns] = {
    "NFCe BD", "5102", "Vr 5102", "5405", "Vr 5405", "Desc", "Rat. Desc", "Tot Produto", "",
    "NFCe XML", "5102", "Vr 5102", "5405", "vr 5405", "Desc", "Tot Produto", "", "DIF"};
constexpr int kWidth2 = 52;

// Hides the status pop-up and the progress bar however the load ends.
class StatusShown {
public:
    StatusShown(NfcePageUi& ui, const std::string& text) : ui_(ui) { ui_.Status(text); }
    // This runs on normal exit and during unwinding, so the pop-up and the bar are cleared on both
    // paths.
    ~StatusShown() {
        ui_.Progress(0, 0);
        ui_.Status("");
    }
    StatusShown(const StatusShown&) = delete;
    StatusShown& operator=(const StatusShown&) = delete;

private:
    NfcePageUi& ui_;
};

std::string withTrailingSeparator(std::string folder) {
    const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
    // For example, "/x" becomes "/x/", "/x/" is unchanged, and "" becomes just the separator.
    if (folder.empty() || folder.back() != separator) folder += separator;
    return folder;
}

bool isDirectory(const std::string& folder) {
    std::error_code error;
    // The error_code overload makes an unreadable path count as not a directory instead of
    // throwing.
    return !folder.empty() && std::filesystem::is_directory(pathFromUtf8(folder), error);
}

} // namespace

NfcePage::NfcePage(const FormatSettings& fs, IniFile settings, NfcePageUi& ui)
    : StringGrid1(kSummaryColumns, 1, 1),
      StringGrid2(kComparisonColumns, 2, 1),
      fs_(fs),
      settings_(std::move(settings)),
      ui_(ui) {
    // The column widths are set once here. The titles are rewritten on each reset.
    for (int col = 0; col < kSummaryColumns; ++col) StringGrid1.setColWidth(col, kWidths1[col]);
    StringGrid2.setAllColWidths(kWidth2);
    writeTitles();
}

void NfcePage::writeTitles() {
    for (int col = 0; col < kSummaryColumns; ++col) StringGrid1.setCell(col, 0, kTitles1[col]);
    for (int col = 0; col < kComparisonColumns; ++col) StringGrid2.setCell(col, 0, kTitles2[col]);
}

void NfcePage::ListarPasta() {
    // When listing fails, the previous file list is kept.
    if (auto files = listXmlFiles(pathFromUtf8(Edit1))) FileListBox1 = std::move(*files);
}

std::string NfcePage::PastaInicialDialogo() const {
#ifdef _WIN32
    return "C:\\NIVOFRENTE\\XMLs";
#else
    // The remembered folder is used when it still exists. Otherwise HOME is used, and the result
    // is empty when HOME is unset.
    if (isDirectory(state.rememberedFolder)) return state.rememberedFolder;
    const char* home = std::getenv("HOME");
    return home ? home : "";
#endif
}

void NfcePage::TabSheet2Show() {
    if (loading_) return;
    StringGrid2.setRowCount(1);
    StringGrid2.setRowCount(2);
    StringGrid2.setFixedRows(1);
    StringGrid1.setRowCount(1);
    StringGrid1.setFixedRows(1);
    // The titles are rewritten after the row counts change.
    writeTitles();
    StringGrid1.clearRows(1);
    // The next load writes its first document right below the titles.
    state.nextRow = 1;

    state.rememberedFolder = settings_.readString(kSettingsSection, kFolderKey, "");
    // The box is changed only when the remembered folder still exists.
    if (isDirectory(state.rememberedFolder)) Edit1 = state.rememberedFolder;
    ListarPasta();
}

void NfcePage::SpeedButton1Click() {
    if (loading_) return;
    if (auto picked = ui_.OpenFileDialog(PastaInicialDialogo()))
        state.rememberedFolder = withTrailingSeparator(utf8FromPath(pathFromUtf8(*picked).parent_path()));
    Edit1 = state.rememberedFolder;
    settings_.writeString(kSettingsSection, kFolderKey, state.rememberedFolder);
    // Reading the folder back makes the state hold exactly what the settings store.
    state.rememberedFolder = settings_.readString(kSettingsSection, kFolderKey, "");
    ListarPasta();
    CarregarGradeXML();
}

void NfcePage::SpeedButton2Click() {
    if (loading_) return;
    state.xmlDiscountTotal = Money();
    state.xmlInvoiceTotal = Money();
    state.xmlDocumentCount = 0;

    // These labels are set to literal texts rather than formatted with the operator's settings.
    labels.LBContXML = labels.LBContBD = labels.LBContDif = "0";
    labels.LBTotNFCe = labels.LBTotalNFCeBD = labels.LBTotalLivroSaida = labels.LBDifXMLxLivro = "0,00";

    StringGrid1.clearRows(1);
    StringGrid2.clearRows(1);
    StringGrid1.setRowCount(1);
    StringGrid1.setFixedRows(1);
    StringGrid2.setRowCount(1);
    StringGrid2.setRowCount(2);
    StringGrid2.setFixedRows(1);
    state.nextRow = 1;

    Memo1.clear();
    ListarPasta();
}

void NfcePage::CarregarGradeXML() {
    // A nested call made while files are being loaded does nothing.
    if (loading_) return;
    BusyFlag loadingFlag(loading_);

    ui_.ProcessMessages();
    state.xmlDiscountTotal = Money();
    state.xmlInvoiceTotal = Money();
    state.xmlDocumentCount = 0;
    state.period5102Total = Money();
    state.period5405Total = Money();

    const std::string zeroCount = formatFloat("####0", std::int64_t{0}, fs_);
    labels.LBContXML = labels.LBContBD = labels.LBContDif = zeroCount;
    ui_.ProcessMessages();

    StringGrid1.clearRows(1);
    StringGrid1.setRowCount(1);
    StringGrid2.clearRows(1);
    labels.LBTotNFCe = formatFloat("####0.00", Money(), fs_);
    state.nextRow = 1;

    {
        StatusShown status(ui_, kLoadingStatus);
        // A copy is taken, so each index passed to apply keeps naming the listed file even if
        // FileListBox1 changes while messages are pumped.
        const std::vector<std::filesystem::path> files = FileListBox1;
        const int total = static_cast<int>(files.size());
        ui_.Progress(0, total);
        // A loadThreads of zero means one worker per hardware thread, or one worker when that
        // count is unknown.
        summariseFilesInOrder(
            files, fs_, loadThreads == 0 ? defaultLoadWorkers() : loadThreads,
            [&](std::size_t index, FileSummary&& summary) { applyFileSummary(files[index], std::move(summary)); },
            [&](std::size_t done) {
                // Progress and message pumping run from the progress callback.
                ui_.Progress(static_cast<int>(done), total);
                ui_.ProcessMessages();
            });

        // The labels are updated only once every file has been applied.
        labels.LBTotNFCe = formatFloat("####0.00", state.xmlInvoiceTotal, fs_);
        labels.LBContXML = formatFloat("####0", std::int64_t{state.xmlDocumentCount}, fs_);
        labels.Lbdesc = formatFloat("#,##0.00", state.xmlDiscountTotal, fs_);
        labels.LBTot_5102 = formatFloat("#,##0.00", state.period5102Total, fs_);
        labels.LBTot_5405 = formatFloat("#,##0.00", state.period5405Total, fs_);
    }
    // The status scope has already ended, so the pop-up is closed before focus moves.
    ui_.FocusPeriodStart();
}

void NfcePage::ImportarNFCe(const std::filesystem::path& file) {
    // A single file is summarised with the page's own document list, outside the loading guard.
    applyFileSummary(file, summariseFile(notas_, file, fs_));
}

void NfcePage::applyFileSummary(const std::filesystem::path& file, FileSummary&& summary) {
    const std::string name = displayFromPath(file.filename());
    switch (summary.outcome) {
    case FileSummary::Outcome::Rejected:
        // A rejected file is logged and also shown in a box, one box per file. A failed read is
        // only logged.
        Memo1.push_back(std::string(kInvalidFile) + ": " + name + ": " + summary.error);
        ui_.ShowMessage(kInvalidFile);
        return;
    case FileSummary::Outcome::Failed:
        Memo1.push_back("Erro ao ler o arquivo " + name + ": " + summary.error);
        return;
    case FileSummary::Outcome::Read:
        // Logged so that every file of a load is accounted for; no box, as for a file without NF-e.
        if (summary.documents.empty()) Memo1.push_back("Nenhum documento NF-e em " + name);
        break;
    }
    for (auto& document : summary.documents) {
        const int row = state.nextRow;
        // The grid grows one row at a time as documents arrive.
        if (StringGrid1.rowCount() <= row) StringGrid1.setRowCount(row + 1);
        for (int col = 0; col < kSummaryColumns; ++col)
            StringGrid1.setCell(col, row, std::move(document.cells[static_cast<std::size_t>(col)]));

        // Each document overwrites the emitter, so after a load the state holds the last
        // document's emitter, which prepareRun checks against the company.
        state.emitterName = std::move(document.emitterName);
        state.emitterCnpj = std::move(document.emitterCnpj);
        state.period5102Total += document.value5102;
        state.period5405Total += document.value5405;
        state.xmlDocumentCount += 1;
        state.xmlDiscountTotal += document.vDesc;
        state.xmlInvoiceTotal += document.vNF;
        ++state.nextRow;
    }
}

// The CSV is written from the summary grid only.
void NfcePage::Button2Click(const std::filesystem::path& csvFile) { writeSummaryCsv(StringGrid1, csvFile); }

} // namespace quiral::reconcile
