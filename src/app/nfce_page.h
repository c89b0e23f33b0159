#pragma once

// State and commands of the NFC-e page, free of any window toolkit: the window shows this
// state and forwards its events here. The work itself (loading, comparing) is done by
// src/reconcile, which returns typed values; this page holds them as the window's texts.

#include <filesystem>
#include <string>
#include <vector>

#include "app/nfce_page_ui.h"
#include "app/string_grid.h"
#include "core/date_time.h"
#include "core/format_settings.h"
#include "core/ini_file.h"
#include "core/money.h"
#include "nfe/document_list.h"
#include "reconcile/folder_load.h"
#include "reconcile/nfce_summary.h"
#include "reconcile/result_text.h"

namespace quiral::app {

// Texts of the page's value labels and the visibility of the summary strip's parts.
struct NfcePageLabels {
    std::string LBContXML = "0";
    std::string LBContBD = "0";
    std::string LBContDif = "0";
    std::string LBTotNFCe = "0,00";
    std::string LBTotalLivroSaida = "0,00";
    std::string LBDifXMLxLivro = "0,00";
    std::string LBTotalNFCeBD = "0,00";
    std::string LBQtde = "0";
    std::string LBToltalNFCe = "0,00";
    std::string Lbdesc = "0,00";
    std::string LBTot_5102 = "0,00";
    std::string LBTot_5405 = "0,00";
    std::string Label3 = "0,00";
    std::string Label22 = "0,00";
    std::string Label15 = "0,00";
    std::string Label18 = "0,00";
    std::string Label23 = "0,00";
    std::string LBNomeTerminal = "TERMINAL";
    bool Panel2Visible = true;
    bool Label21Visible = false;
    bool Label23Visible = false;
};

// The run state shared by the page's commands (the load's part; the comparison keeps its own).
struct NfceRunState {
    std::string rememberedFolder;
    int nextRow = 1;
    int xmlDocumentCount = 0;
    Money xmlDiscountTotal;
    Money xmlInvoiceTotal;
    Money period5102Total;
    Money period5405Total;
    std::string emitterName;
    std::string emitterCnpj;
};

class NfcePage {
public:
    NfcePage(const FormatSettings& fs, IniFile settings, NfcePageUi& ui);

    // Controls' state.
    std::string Edit1;                              // XML folder box
    std::vector<std::filesystem::path> FileListBox1; // "*.xml" files of the folder, by name ignoring case
    // 13 columns. Row 0 holds the titles; after it comes exactly one row per document
    // summarised by the last load, in file order, and nothing else: rowCount() == 1 means
    // that nothing is loaded (after set-up, "Limpar", or a load that summarised no document).
    // A file that yields no document adds no row; rows never pile up across loads.
    StringGrid StringGrid1;
    StringGrid StringGrid2;                         // 18 columns: comparison rows
    NfcePageLabels labels;
    std::vector<std::string> Memo1;
    // The documents behind StringGrid1's rows, in row order.
    std::vector<reconcile::SummaryRow> summaryRows;
    Date DTi, DTf;                                  // the period pickers
    NfceRunState state;

    // Worker threads of a load; 0 takes one per hardware thread, 1 loads on the calling thread.
    unsigned loadThreads = 0;
    // A stop request that ends CarregarGradeXML early with Cancelled (the page unchanged).
    reconcile::CancelToken* loadCancel = nullptr;

    // Commands. While a load runs (the window's messages run during it), further calls of
    // TabSheet2Show, SpeedButton1Click, SpeedButton2Click and CarregarGradeXML are ignored;
    // a command that reads the grid after calling CarregarGradeXML checks loading() first.
    void TabSheet2Show();
    // "Localizar": Localizar, then CarregarGradeXML.
    // Throws std::runtime_error when the settings file cannot be written.
    void SpeedButton1Click();
    // The folder part of "Localizar": the dialog, the folder box, the settings key and the
    // file list. False while a load runs (nothing done).
    bool Localizar();
    void SpeedButton2Click();   // "Limpar"
    // Loads every file of FileListBox1: StringGrid1 gets the title row and one row per
    // document; the XML totals and their labels are set. A file the XML reader rejects shows
    // "Arquivo NFe Inválido" and adds a line to Memo1; any other error reading a file adds a
    // line to Memo1; the load always goes on with the next file.
    // The load runs on the calling thread; the window runs loadFolder on a worker instead and
    // hands the result to applyLoad.
    void CarregarGradeXML();
    // Shows a finished load: StringGrid1 gets the title row and one row per document, the
    // XML totals and their labels are set, the notes of unreadable files go to Memo1 and a
    // rejected file shows "Arquivo NFe Inválido". With `rowsFollow`, StringGrid1 is sized but
    // its document rows are left for the showSummaryRows call that follows.
    void applyLoad(reconcile::FolderLoad&& load, bool rowsFollow = false);
    // Writes the rows of summaryRows into StringGrid1 (with the lookup of each when given).
    void showSummaryRows(const std::vector<reconcile::LookupResult>* lookups = nullptr);
    // Summarises the documents of one file into the rows from state.nextRow on (adding the
    // rows), moves state.nextRow past them and adds them to the run totals.
    void ImportarNFCe(const std::filesystem::path& file);
    // "Gerar CSV": columns 0 to 4 of the title row and of every document row, as StringGrid1
    // shows them (see reconcile::writeSummaryCsv).
    // Throws std::runtime_error when the file cannot be written; the old file then stays.
    void Button2Click(const std::filesystem::path& csvFile);

    // Points FileListBox1 at the folder named by Edit1; a folder that cannot be listed
    // leaves the list as it was.
    void ListarPasta();
    // Where the open-file dialog of "Localizar" starts: "C:\NIVOFRENTE\XMLs" on Windows;
    // elsewhere the remembered folder when it exists, else the home folder.
    std::string PastaInicialDialogo() const;
    bool loading() const { return loading_; }

    const FormatSettings& formatSettings() const { return fs_; }
    const IniFile& settings() const { return settings_; }
    NfcePageUi& ui() { return ui_; }

private:
    void writeTitles();
    void appendLoad(reconcile::FolderLoad&& load, bool rowsFollow = false);
    // Writes summaryRows[i] into its row of StringGrid1, every column of it.
    void writeSummaryRow(std::size_t i, const reconcile::LookupResult* lookup);

    const FormatSettings& fs_;
    IniFile settings_;
    NfcePageUi& ui_;
    nfe::DocumentList notas_;  // the document list of single-file loads
    bool loading_ = false;
};

} // namespace quiral::app
