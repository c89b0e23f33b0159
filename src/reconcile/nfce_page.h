#pragma once

// State and commands of the NFC-e page, free of any window toolkit: the window shows this
// state and forwards its events here.

#include <filesystem>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/format_settings.h"
#include "core/ini_file.h"
#include "core/money.h"
#include "nfe/NotasFiscais.h"
#include "reconcile/nfce_page_ui.h"
#include "reconcile/string_grid.h"

namespace quiral::reconcile {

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
    StringGrid StringGrid1;                         // 13 columns: one row per summarised document
    StringGrid StringGrid2;                         // 18 columns: comparison rows
    NfcePageLabels labels;
    std::vector<std::string> Memo1;
    Date DTi, DTf;                                  // the period pickers
    NfceRunState state;

    // Commands.
    void TabSheet2Show();
    void SpeedButton1Click();   // "Localizar"
    void SpeedButton2Click();   // "Limpar"
    void CarregarGradeXML();
    void ImportarNFCe(const std::filesystem::path& file);
    void Button2Click(const std::filesystem::path& csvFile);  // "Gerar CSV"

    const FormatSettings& formatSettings() const { return fs_; }
    const IniFile& settings() const { return settings_; }
    NfcePageUi& ui() { return ui_; }

private:
    const FormatSettings& fs_;
    IniFile settings_;
    NfcePageUi& ui_;
};

} // namespace quiral::reconcile
