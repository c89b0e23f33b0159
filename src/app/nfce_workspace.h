#pragma once

// What the NFC-e tab holds between its commands, as values: the folder and its files, the
// documents of the last load with the lookups of the last comparison, the ledger, the totals
// the tab shows and the log. No texts and no window: the window's models and labels format
// these values, and the commands that need the operator (dialogs, messages) stay in the window.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/format_settings.h"
#include "core/ini_file.h"
#include "core/money.h"
#include "db/erp_session.h"
#include "reconcile/comparison_run.h"
#include "reconcile/folder_load.h"
#include "reconcile/reconciliation.h"

namespace quiral::app {

// The totals beside the grids, by who sets them. A load, a comparison and "Limpar" each set
// only their own; the window shows them through the totals table (reconcile/total_fields.h).
struct NfceTotals {
    // The last load's ("Limpar" zeroes the count and the invoice total).
    reconcile::XmlTotals xml;
    // The counters and the ledger grid's totals: those of the last comparison, their
    // documents counted being the compared ones (a load zeroes the sales and that count).
    reconcile::ReconciliationTotals compared;
    bool operator==(const NfceTotals&) const = default;
};

// The summary strip over the lower right corner: the last completed comparison's totals.
struct SummaryStrip {
    bool shown = true;
    std::string terminal = "TERMINAL";
    reconcile::ReconciliationTotals totals;
    // Shown from the first comparison with a difference on; a later run without one keeps it.
    bool differenceShown = false;
    bool operator==(const SummaryStrip&) const = default;
};

// What applying a comparison leaves for the window to show besides the workspace.
struct AppliedComparison {
    bool completed = false;
    bool reloaded = false;                     // the run reloaded the folder
    int rejectedFiles = 0;                     // files of the reload the XML reader rejected
    std::optional<std::string> message;        // a check that stopped the run, or its error
    std::optional<std::string> companyName;    // the ERP company, once the emitter agreed
    std::optional<std::string> databaseName;   // the terminal's database the run worked on
};

class NfceWorkspace {
public:
    // `fs`: the date form the period is stored in.
    NfceWorkspace(IniFile settings, FormatSettings fs);

    std::string folder;            // the folder box
    std::string rememberedFolder;  // as last read from or written to the settings
    std::vector<std::filesystem::path> files;  // the folder's "*.xml" files, by name ignoring case
    Date from, to;                 // the period

    // The documents of the last load, in file order; after a completed comparison, with the
    // lookup of each (lookups is otherwise empty).
    std::vector<reconcile::SummaryRow> summary;
    std::vector<reconcile::LookupResult> lookups;
    // The sales of the last completed comparison. The comparison grid shows ledgerRows rows:
    // those of the ledger, then empty ones (a load empties the rows and keeps their count,
    // set-up and "Limpar" leave one).
    std::vector<reconcile::LedgerRow> ledger;
    int ledgerRows = 1;
    NfceTotals totals;
    SummaryStrip strip;
    std::vector<reconcile::LogLine> log;
    std::string emitterName, emitterCnpj;  // of the last document summarised
    // The last completed comparison, whole (the report and the month-close views read it).
    std::optional<reconcile::Reconciliation> compared;

    // Set-up of the tab: no document, the remembered folder listed when it exists.
    void setUp();
    // "Localizar" after its dialog: the folder of the picked file (nullopt: cancelled) is
    // remembered in the settings and listed. Throws std::runtime_error when the settings file
    // cannot be written.
    void chooseFolder(const std::optional<std::string>& pickedFile);
    // Lists the folder of the folder box; a folder that cannot be listed keeps the list.
    void listFolder();
    // "Limpar".
    void clear();
    // A finished load: its documents, totals and notes. The comparison's rows are emptied.
    void applyLoad(reconcile::FolderLoad&& load);
    // The inputs of a comparison of `terminal` over the period.
    reconcile::ComparisonInput comparisonInput(const std::optional<db::Terminal>& terminal) const;
    // A finished comparison of `terminal` over the period of `input`. A run that got past the
    // emitter check stores its period in the settings and starts a fresh log. A cancelled run
    // changes nothing but the log's last line.
    AppliedComparison applyComparison(reconcile::ComparisonOutcome&& outcome, const reconcile::ComparisonInput& input);
    // "Gerar CSV". Throws std::runtime_error when the file cannot be written; the old file stays.
    void writeCsv(const std::filesystem::path& csvFile) const;

    const IniFile& settings() const { return settings_; }
    const FormatSettings& formatSettings() const { return fs_; }

private:
    IniFile settings_;
    FormatSettings fs_;
};

} // namespace quiral::app
