#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/interrupt.h"
#include "core/format_settings.h"
#include "core/ini_file.h"
#include "reconcile/nfce_page.h"
#include "reconcile/stream_page_ui.h"
#include "reconcile/xml_folder.h"

namespace quiral::cli {
namespace {

constexpr const char* kUsage = "Uso: quiralxml-cli summary PASTA [--csv ARQUIVO]\n";

int runSummary(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string folder, csv;
    bool haveCsv = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--csv") {
            if (i + 1 >= args.size()) {
                err << kUsage;
                return 2;
            }
            csv = args[++i];
            haveCsv = true;
        } else if (args[i].size() > 1 && args[i].starts_with("-")) {
            err << "Opção desconhecida: " << args[i] << "\n" << kUsage;
            return 2;
        } else if (folder.empty()) {
            folder = args[i];
        } else {
            err << kUsage;
            return 2;
        }
    }
    if (folder.empty()) {
        err << kUsage;
        return 2;
    }
    if (!reconcile::listXmlFiles(reconcile::pathFromUtf8(folder))) {
        err << "Não foi possível ler a pasta: " << folder << "\n";
        return 1;
    }

    const FormatSettings fs = FormatSettings::fromEnvironment();
    reconcile::StreamPageUi ui(err);
    reconcile::NfcePage page(fs, IniFile(std::filesystem::path{}), ui);
    page.Edit1 = folder;
    page.ListarPasta();
    page.loadCancel = &Interrupt::instance().token();
    try {
        page.CarregarGradeXML();
    } catch (const reconcile::Cancelled&) {
        err << "Carga cancelada\n";
        return 1;
    }
    for (const auto& line : page.Memo1) err << line << "\n";

    const auto& grid = page.StringGrid1;
    for (int row = 0; row < grid.rowCount(); ++row) {
        for (int col = 0; col < grid.colCount(); ++col) {
            if (col > 0) out << ';';
            out << grid.cell(col, row);
        }
        out << "\n";
    }
    const auto& labels = page.labels;
    out << "LBContXML=" << labels.LBContXML << "\n"
        << "LBTotNFCe=" << labels.LBTotNFCe << "\n"
        << "Lbdesc=" << labels.Lbdesc << "\n"
        << "LBTot_5102=" << labels.LBTot_5102 << "\n"
        << "LBTot_5405=" << labels.LBTot_5405 << "\n";

    if (haveCsv) page.Button2Click(reconcile::pathFromUtf8(csv));
    return 0;
}

const CommandRegistration registration{Command{
    "summary",
    "summary PASTA [--csv ARQUIVO]",
    "resume os arquivos NFC-e \"*.xml\" da pasta como a grade da aba NFC-e (uma linha por documento e os totais); "
    "--csv: grava também o CSV",
    runSummary,
}};

} // namespace
} // namespace quiral::cli
