/*
 * Keeps the NFC-e page's summary and comparison grids, file list, labels and running totals, and
 * fills them from a folder of XML files. A load goes from CarregarGradeXML through
 * reconcile::loadFolder to applyLoad, which zeroes the totals and rows, then to appendLoad, which
 * adds the new rows, sums their totals into state and writes the grid and the log. The chosen
 * folder is stored in the settings file under NFE/CAMINHOIMP_NFCe and read back when the tab is
 * shown. While a load pumps messages, loading_ makes the handlers that reset or reload the grids
 * return at once.
 */
#include "app/nfce_page.h"

#include <cstdlib>
#include <system_error>

#include "app/busy_flag.h"
#include "reconcile/summary_csv.h"
#include "reconcile/xml_folder.h"

namespace quiral::app {

using reconcile::CancelToken;
using reconcile::FileNote;
using reconcile::FolderLoad;
using reconcile::kLedgerColumns;
using reconcile::kLedgerTitles;
using reconcile::kSummaryColumns;
using reconcile::kSummaryTitles;
using reconcile::LookupResult;
using reconcile::pathFromUtf8;
using reconcile::ProgressSink;
using reconcile::SummaryCells;
using reconcile::utf8FromPath;

namespace {

constexpr const char* kSettingsSection = "NFE";
constexpr const char* kFolderKey = "CAMINHOIMP_NFCe";

// One width per summary column, in column order; it needs kSummaryColumns entries to match the
// titles writeTitles writes.
constexpr int kWidths1[kSummaryColumns] = {72, 70, 73, 65, 59, 277, 40, 50, 51, 52, 58, 54, 64};

constexpr int kComparisonColumns = kLedgerColumns;
// Every comparison column gets this one width.
constexpr int kWidth2 = 52;

// Hides the status pop-up and the progress bar however the load ends.
class StatusShown {
public:
    // Shows the text when made and clears the progress bar and status in the destructor, so they
    // are hidden even when the load throws.
    StatusShown(NfcePageUi& ui, const std::string& text) : ui_(ui) { ui_.Status(text); }
    ~StatusShown() {
        ui_.Progress(0, 0);
        ui_.Status("");
    }
    StatusShown(const StatusShown&) = delete;
    StatusShown& operator=(const StatusShown&) = delete;

private:
    NfcePageUi& ui_;
};

// Adds the platform separator only when it is missing: on POSIX "/data/xml" becomes "/data/xml/",
// "/data/xml/" is returned as is, and an empty string becomes the separator alone.
std::string withTrailingSeparator(std::string folder) {
    const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
    if (folder.empty() || folder.back() != separator) folder += separator;
    return folder;
}

// The error_code overload makes a missing or unreadable path answer false instead of throwing; an
// empty folder is false without asking the file system.
bool isDirectory(const std::string& folder) {
    std::error_code error;
    return !folder.empty() && std::filesystem::is_directory(pathFromUtf8(folder), error);
}

} // namespace

NfcePage::NfcePage(const FormatSettings& fs, IniFile settings, NfcePageUi& ui)
    : StringGrid1(kSummaryColumns, 1, 1),
      StringGrid2(kComparisonColumns, 2, 1),
      fs_(fs),
      settings_(std::move(settings)),
      ui_(ui) {
    for (int col = 0; col < kSummaryColumns; ++col) StringGrid1.setColWidth(col, kWidths1[col]);
    StringGrid2.setAllColWidths(kWidth2);
    writeTitles();
}

void NfcePage::writeTitles() {
    // Titles go in row 0; data rows start at row 1 in both grids.
    for (int col = 0; col < kSummaryColumns; ++col) StringGrid1.setCell(col, 0, kSummaryTitles[static_cast<std::size_t>(col)]);
    for (int col = 0; col < kComparisonColumns; ++col) StringGrid2.setCell(col, 0, kLedgerTitles[static_cast<std::size_t>(col)]);
}

void NfcePage::ListarPasta() {
    // listXmlFiles returns an optional; when it holds no value the previous file list is kept.
    if (auto files = reconcile::listXmlFiles(pathFromUtf8(Edit1))) FileListBox1 = std::move(*files);
}

std::string NfcePage::PastaInicialDialogo() const {
#ifdef _WIN32
    // On Windows the dialog always opens in this fixed folder; elsewhere it tries the remembered
    // folder, then HOME, then an empty path.
    return "C:\\NIVOFRENTE\\XMLs";
#else
    if (isDirectory(state.rememberedFolder)) return state.rememberedFolder;
    const char* home = std::getenv("HOME");
    return home ? home : "";
#endif
}

void NfcePage::TabSheet2Show() {
    if (loading_) return;
    // Shrinking to the title row first drops every old comparison row before one row is added back
    // under the titles.
    StringGrid2.setRowCount(1);
    StringGrid2.setRowCount(2);
    StringGrid2.setFixedRows(1);
    StringGrid1.setRowCount(1);
    StringGrid1.setFixedRows(1);
    writeTitles();
    StringGrid1.clearRows(1);
    summaryRows.clear();
    state.nextRow = 1;

    // Edit1 takes the stored folder only if it is still a directory; otherwise Edit1 keeps its
    // value and ListarPasta lists that.
    state.rememberedFolder = settings_.readString(kSettingsSection, kFolderKey, "");
    if (isDirectory(state.rememberedFolder)) Edit1 = state.rememberedFolder;
    ListarPasta();
}

void NfcePage::SpeedButton1Click() {
    // Localizar returns false only while a load runs, so even a cancelled dialog reloads the
    // remembered folder.
    if (Localizar()) CarregarGradeXML();
}

bool NfcePage::Localizar() {
    if (loading_) return false;
    if (auto picked = ui_.OpenFileDialog(PastaInicialDialogo()))
        state.rememberedFolder = withTrailingSeparator(utf8FromPath(pathFromUtf8(*picked).parent_path()));
    Edit1 = state.rememberedFolder;
    settings_.writeString(kSettingsSection, kFolderKey, state.rememberedFolder);
    // Read back so the state holds exactly what the settings file stores.
    state.rememberedFolder = settings_.readString(kSettingsSection, kFolderKey, "");
    ListarPasta();
    return true;
}

void NfcePage::SpeedButton2Click() {
    if (loading_) return;
    // Zeroes the XML totals and labels, cuts both grids back to their title row (plus one
    // comparison row), clears the log and lists the folder again.
    state.xmlDiscountTotal = Money();
    state.xmlInvoiceTotal = Money();
    state.xmlDocumentCount = 0;

    labels.LBContXML = labels.LBContBD = labels.LBContDif = "0";
    labels.LBTotNFCe = labels.LBTotalNFCeBD = labels.LBTotalLivroSaida = labels.LBDifXMLxLivro = "0,00";

    StringGrid1.clearRows(1);
    StringGrid2.clearRows(1);
    summaryRows.clear();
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
    if (loading_) return;
    // ProcessMessages here and in the progress sink let the window take clicks during the load;
    // the early return and BusyFlag keep a second load from starting.
    BusyFlag loadingFlag(loading_);

    ui_.ProcessMessages();
    class UiProgress : public ProgressSink {
    public:
        explicit UiProgress(NfcePageUi& ui) : ui_(ui) {}
        void report(const std::string& status, int done, int total) override {
            // The status is sent only when it changes; shown_ starts as kLoadingStatus because
            // StatusShown shows that first.
            if (status != shown_) ui_.Status(shown_ = status);
            ui_.Progress(done, total);
            ui_.ProcessMessages();
        }

    private:
        NfcePageUi& ui_;
        std::string shown_ = reconcile::kLoadingStatus;  // shown by the pop-up below
    } progress(ui_);
    // Used when loadCancel is null, so loadFolder always gets a token; nothing ever cancels this
    // one.
    CancelToken never;
    FolderLoad load;
    {
        // The block ends before applyLoad, so the pop-up and progress bar are gone while the grid
        // is filled.
        StatusShown status(ui_, reconcile::kLoadingStatus);
        load = reconcile::loadFolder(FileListBox1, loadThreads, progress, loadCancel ? *loadCancel : never);
    }
    applyLoad(std::move(load));
}

// With rowsFollow the rows are stored and counted but not written to the grid; the caller writes
// them later with showSummaryRows and the comparison's lookups.
void NfcePage::applyLoad(FolderLoad&& load, bool rowsFollow) {
    state.xmlDiscountTotal = Money();
    state.xmlInvoiceTotal = Money();
    state.xmlDocumentCount = 0;
    state.period5102Total = Money();
    state.period5405Total = Money();
    const std::string zeroCount = formatFloat("####0", std::int64_t{0}, fs_);
    labels.LBContXML = labels.LBContBD = labels.LBContDif = zeroCount;

    summaryRows.clear();
    summaryRows.reserve(load.rows.size());
    // The rows are emptied, not removed: appendLoad sets the count, and rows kept are not
    // allocated again.
    StringGrid1.clearRows(1);
    StringGrid2.clearRows(1);
    state.nextRow = 1;
    appendLoad(std::move(load), rowsFollow);

    // Built after appendLoad has summed the load into totals zeroed above, so they show this
    // load's totals alone.
    const reconcile::XmlTotalsTexts totals = reconcile::xmlTotalsTexts(
        {state.xmlDocumentCount, state.xmlDiscountTotal, state.xmlInvoiceTotal, state.period5102Total,
         state.period5405Total},
        fs_);
    labels.LBTotNFCe = totals.invoice;
    labels.LBContXML = totals.documents;
    labels.Lbdesc = totals.discount;
    labels.LBTot_5102 = totals.value5102;
    labels.LBTot_5405 = totals.value5405;
    ui_.FocusPeriodStart();
}

void NfcePage::ImportarNFCe(const std::filesystem::path& file) {
    FolderLoad load;
    // Adds one file to the rows already loaded without zeroing the totals, and the total labels
    // are not updated here.
    reconcile::addFileSummary(load, file, reconcile::summariseFile(notas_, file));
    appendLoad(std::move(load));
}

void NfcePage::appendLoad(FolderLoad&& load, bool rowsFollow) {
    const std::size_t first = summaryRows.size();
    for (auto& row : load.rows) {
        // Each row overwrites the emitter, so the last row's emitter wins; an empty load leaves it
        // unchanged.
        state.emitterName = row.emitterName;
        state.emitterCnpj = row.emitterCnpj;
        summaryRows.push_back(std::move(row));
    }
    state.xmlDocumentCount += load.totals.documents;
    state.xmlDiscountTotal += load.totals.discount;
    state.xmlInvoiceTotal += load.totals.invoice;
    state.period5102Total += load.totals.total5102;
    state.period5405Total += load.totals.total5405;

    // One grid row per summary row plus the title row: 3 rows give a count of 4.
    StringGrid1.setRowCount(static_cast<int>(summaryRows.size()) + 1);
    if (!rowsFollow)
        for (std::size_t i = first; i < summaryRows.size(); ++i) writeSummaryRow(i, nullptr);
    state.nextRow = static_cast<int>(summaryRows.size()) + 1;

    for (const auto& line : reconcile::fileNoteLines(load.notes)) Memo1.push_back(reconcile::logLineText(line, fs_));
    // One message per rejected file, after every note has been logged: three rejected files show
    // three messages.
    for (const auto& note : load.notes)
        if (note.kind == FileNote::Kind::Rejected) ui_.ShowMessage(reconcile::kInvalidFileText);
}

void NfcePage::showSummaryRows(const std::vector<LookupResult>* lookups) {
    // Every cell of every row is written, so nothing is emptied first.
    StringGrid1.setRowCount(static_cast<int>(summaryRows.size()) + 1);
    // lookups may be null or shorter than the rows; rows without one are written with a null
    // lookup.
    for (std::size_t i = 0; i < summaryRows.size(); ++i)
        writeSummaryRow(i, lookups && i < lookups->size() ? &(*lookups)[i] : nullptr);
}

void NfcePage::writeSummaryRow(std::size_t i, const LookupResult* lookup) {
    // Summary row i goes to grid row i + 1, below the titles.
    SummaryCells cells = reconcile::summaryCells(summaryRows[i], lookup, fs_);
    for (int col = 0; col < kSummaryColumns; ++col)
        StringGrid1.setCell(col, static_cast<int>(i) + 1, std::move(cells[static_cast<std::size_t>(col)]));
}

void NfcePage::Button2Click(const std::filesystem::path& csvFile) {
    // Writes summaryRows as they stand, not the grid's text.
    reconcile::writeSummaryCsv(summaryRows, fs_, csvFile);
}

} // namespace quiral::app
