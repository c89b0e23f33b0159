/*
 * Keeps the NFC-e tab's state between commands as plain values and changes it in the steps each
 * command takes. setUp and chooseFolder read or write the remembered folder under the "NFE"
 * settings section and list its files. A finished load enters through applyLoad, which replaces
 * the documents and empties the comparison's rows. comparisonInput packs the folder's files, the
 * loaded documents, the emitter and the period for a comparison run. applyComparison takes the
 * run's outcome back and updates the settings, log, totals, ledger and strip according to the
 * stage the run reached and how it ended.
 */
#include "app/nfce_workspace.h"

#include <system_error>

#include "core/text_helpers.h"
#include "reconcile/summary_csv.h"
#include "reconcile/xml_folder.h"

namespace quiral::app {

using reconcile::ComparisonInput;
using reconcile::ComparisonOutcome;
using reconcile::FileNote;
using reconcile::FolderLoad;
using reconcile::LogLine;
using reconcile::pathFromUtf8;
using reconcile::utf8FromPath;

namespace {

constexpr const char* kSettingsSection = "NFE";
constexpr const char* kFolderKey = "CAMINHOIMP_NFCe";

// Adds the platform separator only when it is missing, so a folder already ending in one is
// unchanged; an empty text becomes the separator alone.
std::string withTrailingSeparator(std::string folder) {
    const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
    if (folder.empty() || folder.back() != separator) folder += separator;
    return folder;
}

// The error_code form keeps a failing filesystem query from throwing; any error counts as not a
// folder.
bool isDirectory(const std::string& folder) {
    std::error_code error;
    return !folder.empty() && std::filesystem::is_directory(pathFromUtf8(folder), error);
}

int rejectedFiles(const std::vector<FileNote>& notes) {
    int n = 0;
    for (const auto& note : notes)
        if (note.kind == FileNote::Kind::Rejected) ++n;
    return n;
}

void appendLines(std::vector<LogLine>& log, std::vector<LogLine> lines) {
    log.insert(log.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
}

} // namespace

NfceWorkspace::NfceWorkspace(IniFile settings, FormatSettings fs)
    : settings_(std::move(settings)), fs_(std::move(fs)) {}

void NfceWorkspace::listFolder() {
    if (auto listed = reconcile::listXmlFiles(pathFromUtf8(folder))) files = std::move(*listed);
}

void NfceWorkspace::setUp() {
    summary.clear();
    lookups.clear();
    ledger.clear();
    ledgerRows = 1;
    rememberedFolder = settings_.readString(kSettingsSection, kFolderKey, "");
    // A remembered folder that no longer exists leaves the folder box as it was, and the list is
    // still refreshed from the box.
    if (isDirectory(rememberedFolder)) folder = rememberedFolder;
    listFolder();
}

void NfceWorkspace::chooseFolder(const std::optional<std::string>& pickedFile) {
    if (pickedFile)
        rememberedFolder = withTrailingSeparator(utf8FromPath(pathFromUtf8(*pickedFile).parent_path()));
    folder = rememberedFolder;
    settings_.writeString(kSettingsSection, kFolderKey, rememberedFolder);
    // Reading the key back leaves rememberedFolder holding exactly what the settings now store.
    rememberedFolder = settings_.readString(kSettingsSection, kFolderKey, "");
    listFolder();
}

void NfceWorkspace::clear() {
    // The discount and CFOP totals keep what they show; the rest of the load's and the
    // comparison's totals go back to zero.
    totals.xml.documents = 0;
    totals.xml.invoice = Money();
    totals.compared.sales = 0;
    totals.compared.xml.documents = 0;
    totals.compared.lookupTotal = Money();
    totals.compared.ledgerTotal = Money();
    totals.compared.matchedXmlTotal = Money();
    summary.clear();
    lookups.clear();
    ledger.clear();
    ledgerRows = 1;
    log.clear();
    // The folder box is not cleared, so its files are listed again.
    listFolder();
}

void NfceWorkspace::applyLoad(FolderLoad&& load) {
    totals.xml = load.totals;
    totals.compared.sales = 0;
    totals.compared.xml.documents = 0;
    // A load that summarised no document keeps the emitter of the one before.
    if (!load.rows.empty()) {
        emitterName = load.rows.back().emitterName;
        emitterCnpj = load.rows.back().emitterCnpj;
    }
    summary = std::move(load.rows);
    lookups.clear();
    ledger.clear();
    // The notes of unreadable files extend the log instead of replacing it.
    appendLines(log, reconcile::fileNoteLines(load.notes));
}

ComparisonInput NfceWorkspace::comparisonInput(const std::optional<db::Terminal>& terminal) const {
    ComparisonInput input;
    // A blank folder box makes the run compare the documents already loaded, and then no files go
    // into the input.
    input.reload = !trimText(folder).empty();
    if (input.reload) input.files = files;
    input.current.rows = summary;
    input.current.totals = totals.xml;
    input.emitterName = emitterName;
    input.emitterCnpj = emitterCnpj;
    input.from = from;
    input.to = to;
    input.terminal = terminal;
    return input;
}

AppliedComparison NfceWorkspace::applyComparison(ComparisonOutcome&& outcome, const ComparisonInput& input) {
    using End = ComparisonOutcome::End;
    using Stage = ComparisonOutcome::Stage;
    AppliedComparison applied;
    // The previous comparison is dropped first, so even a cancelled run leaves compared empty.
    compared.reset();
    if (outcome.end == End::Cancelled) {
        log.push_back(LogLine::of(LogLine::Kind::Cancelled));
        return applied;
    }
    // The period a run compares is the one the window opens with next time; a period that
    // cannot be stored ends the run as a failure.
    if (outcome.reached >= Stage::EmitterChecked) {
        try {
            settings_.writeString(kSettingsSection, "DATA_INI", formatShortDate(input.from, fs_));
            settings_.writeString(kSettingsSection, "DATA_FIN", formatShortDate(input.to, fs_));
        } catch (const std::exception& e) {
            outcome.end = End::Failed;
            outcome.message = e.what();
        }
    }

    std::vector<FileNote> reloadNotes;
    if (outcome.reload) {
        // The notes are copied before applyLoad consumes the reload, because a run that stops puts
        // them back into the log below.
        reloadNotes = outcome.reload->notes;
        applied.reloaded = true;
        applied.rejectedFiles = rejectedFiles(reloadNotes);
        applyLoad(std::move(*outcome.reload));
    }
    // The outcome's emitter replaces the one applyLoad took from the reloaded rows.
    emitterName = outcome.emitterName;
    emitterCnpj = outcome.emitterCnpj;
    ledger.clear();
    // A run that stopped or failed shows no comparison rows at all.
    if (outcome.end != End::Completed) ledgerRows = 0;
    if (outcome.company) applied.companyName = outcome.company->name;
    if (outcome.reached >= Stage::EmitterChecked) {
        totals.compared.lookupTotal = Money();
        // This also drops the notes applyLoad just added to the log.
        log.clear();
    }
    if (outcome.reached >= Stage::TerminalChosen) {
        totals.compared.sales = 0;
        totals.compared.xml.documents = 0;
        if (input.terminal) applied.databaseName = input.terminal->databaseName;
    }
    if (outcome.end != End::Completed) {
        // The notes of files the reload could not read stay in the fresh log.
        if (outcome.reached >= Stage::EmitterChecked) appendLines(log, reconcile::fileNoteLines(reloadNotes));
        applied.message = std::move(outcome.message);
        return applied;
    }

    reconcile::Reconciliation& result = outcome.result;
    const reconcile::ReconciliationTotals& t = result.totals;
    lookups = result.lookups;
    ledger = result.ledger;
    // A completed run shows exactly the ledger's rows, with no empty rows after them.
    ledgerRows = static_cast<int>(ledger.size());
    log.insert(log.end(), result.log.begin(), result.log.end());
    totals.compared = t;
    // The sales are counted against the documents loaded.
    totals.compared.xml.documents = totals.xml.documents;
    strip.shown = true;
    strip.terminal = result.terminal.name;
    strip.totals = t;
    if (t.ledgerTotal != t.matchedXmlTotal) strip.differenceShown = true;
    // The totals were copied out above, before the result is moved away.
    compared = std::move(result);
    applied.completed = true;
    return applied;
}

void NfceWorkspace::writeCsv(const std::filesystem::path& csvFile) const {
    reconcile::writeSummaryCsv(summary, fs_, csvFile);
}

} // namespace quiral::app
