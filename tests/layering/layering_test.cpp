// Every #include under src/ follows the layers: a folder uses only the folders below it, the
// generated test data (datagen) is used only by the command-line tool, the modules below the
// windows use no Qt header, and no file outside the windows names a control of a window.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = QUIRAL_SOURCE_DIR;

// Rank of each folder of src/: a folder may include a folder of a lower rank, and itself.
const std::map<std::string, int> kRank = {
    {"core", 0},
    {"db", 1},           {"nfe", 1},
    // The month-close checks work on plain values; the reconciliation runs them.
    {"month_close", 2},
    {"reconcile", 3},    {"registry", 3},   {"purchase_import", 3},
    // The generator writes test and demo data through the domain modules' own writers.
    {"datagen", 4},
    // The report of a comparison: over the domain modules, used by the window and the tool.
    {"report", 4},
    {"app", 5},          {"cli", 5},
};

// Folders that may include datagen.
const std::vector<std::string> kDatagenUsers = {"cli", "datagen"};

// Folders that may use Qt.
const std::vector<std::string> kQtUsers = {"app", "report"};

bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

struct Include {
    fs::path file;
    int line;
    std::string target;  // as written between the quotes or brackets
};

std::vector<Include> includesOf(const fs::path& file) {
    static const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    std::vector<Include> out;
    std::ifstream in(file);
    std::string text;
    for (int n = 1; std::getline(in, text); ++n) {
        std::smatch m;
        if (std::regex_search(text, m, include)) out.push_back({file, n, m[1].str()});
    }
    return out;
}

std::string where(const Include& i) {
    return fs::relative(i.file, kSource).string() + ":" + std::to_string(i.line) + " includes " + i.target;
}

// Each violation as "file:line includes X (why)".
std::vector<std::string> violations() {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(kSource)) {
        if (!entry.is_regular_file()) continue;
        const auto ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp" && ext != ".in") continue;
        const std::string folder = fs::relative(entry.path(), kSource).begin()->string();
        const auto rank = kRank.find(folder);
        if (rank == kRank.end()) continue;
        for (const Include& i : includesOf(entry.path())) {
            const auto slash = i.target.find('/');
            const std::string top = slash == std::string::npos ? std::string() : i.target.substr(0, slash);
            if (i.target.rfind('Q', 0) == 0 && !contains(kQtUsers, folder)) {
                found.push_back(where(i) + " (Qt below the windows)");
                continue;
            }
            const auto target = kRank.find(top);
            if (target == kRank.end() || top == folder) continue;
            if (top == "datagen" && !contains(kDatagenUsers, folder))
                found.push_back(where(i) + " (generated test data in the product)");
            else if (target->second >= rank->second)
                found.push_back(where(i) + " (" + top + " is not below " + folder + ")");
        }
    }
    return found;
}

TEST(Layering, NoFolderIncludesOneAboveOrBesideItsLayer) {
    const auto found = violations();
    std::string report;
    for (const auto& v : found) report += v + "\n";
    EXPECT_TRUE(found.empty()) << report;
}

bool usesQt(const fs::path& file) {
    for (const Include& i : includesOf(file))
        if (i.target.rfind('Q', 0) == 0 || i.target.rfind("ui_", 0) == 0) return true;
    return false;
}

// The window's controls are named only by the windows: the files that use Qt in app and
// registry. Every other file, the window-free parts of app and registry included, names
// them by role; so do the command line and its JSON.
TEST(Layering, NoControlIsNamedBelowTheWindows) {
    static const std::regex control(
        R"(\b(StringGrid[0-9]|Memo[0-9]|Edit[0-9]|Label[0-9]+|LB[A-Z][A-Za-z_0-9]*|Lbdesc|FileListBox[0-9]|ListBox[0-9]|)"
        R"(DBGrid[0-9]|SpeedButton[0-9]|BitBtn[0-9]|Button[0-9]+|TabSheet[0-9]|Panel[0-9]|PageControl[0-9]|trvwNFe|)"
        R"(frmStatus|DTi|DTf)\b)");
    std::string report;
    int windowFree = 0;
    for (const char* folder : {"core", "db", "nfe", "reconcile", "purchase_import", "month_close", "datagen", "cli",
                               "report", "registry", "app"}) {
        if (!fs::exists(kSource / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(kSource / folder)) {
            if (!entry.is_regular_file()) continue;
            const auto ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp" && ext != ".in") continue;
            if (usesQt(entry.path())) continue;
            ++windowFree;
            std::ifstream in(entry.path());
            std::string text;
            for (int n = 1; std::getline(in, text); ++n) {
                std::smatch m;
                if (std::regex_search(text, m, control))
                    report += fs::relative(entry.path(), kSource).string() + ":" + std::to_string(n) + " names " +
                              m[1].str() + "\n";
            }
        }
    }
    EXPECT_GT(windowFree, 50);
    EXPECT_TRUE(report.empty()) << report;
}

// Below the windows, code is named by role in English: the names of the program this one
// replaced (its units, its Portuguese verbs, its state fields) stay out. String literals are
// not looked at: messages are Portuguese by design.
TEST(Layering, NoOldProgramNameIsUsedBelowTheWindows) {
    static const std::regex oldName(
        R"(\b(Replicar|DireitaN|FormatarZeros|AlinharDireita|SoNumeros|TrocarCaractere|ValorSQL|)"
        R"(TBDUtils|TBDUtilsDBExpress|TDynamicClientDataSet|ObterValorCampo|)"
        R"(CodFornecAtual|CodProdAtual|CodProdFornec|CfopConvertido|NLancAtual|NDocAtual|UFDestino|TipoNota|)"
        R"(ELeituraNFe|EConversaoNFe|LerXml|LerXML|LerTxt|CarregarBytes|CarregarArquivo|CarregarTexto|LerProd|LerImposto|)"
        R"(LerRegistro|LerCampo|rExtrai|rCampo|rTexto|rValor|GuardaTexto|SetArquivo|buscaTexto|TTipoCampo|TipoCampoTXT|)"
        R"(NomeTag|LeitorRegistro|IndiceLayoutTXT|TConfiguracoesNFe|)"
        R"(AcharVersao|CNPJouCPF|ErroConteudo|FormaDoRegistro|GetVersao|LeBruto|LeSeTem|)"
        R"(LigarRegistrosDaReforma|LoadFromBytes|LoadFromFile|LoadFromString|MontarLayout|)"
        R"(NotasAnunciadas|RegistroDaReforma|TAdi|TArma|TAvulsa|TBandeiraCartao|TCIDE|TCOFINS|)"
        R"(TCOFINSST|TCRT|TCSOSNIcms|TCSTIcms|TCana|TCobr|TComb|TCompra|TCondicaoVeiculo|)"
        R"(TConsumidorFinal|TCstCofins|TCstIpi|TCstPis|TDFeReferenciado|TDI|TDeduc|TDest|)"
        R"(TDestinoOperacao|TDet|TDetExport|TDeterminacaoBaseIcms|TDeterminacaoBaseIcmsST|TDup|)"
        R"(TECFModRef|TEmit|TEncerrante|TEndereco|TExporta|TFat|TFinalidadeNFe|TForDia|)"
        R"(TFormaPagamento|TIBSCBS|TIBSCBSTot|TICMS|TICMSComb|TICMSCons|TICMSInter|TICMSTot|)"
        R"(TICMSUFDest|TII|TIPI|TIS|TISSQN|TISSQNcSitTrib|TISSQNtot|TISTot|TIde|TImposto|)"
        R"(TIndEscala|TIndSomaCOFINSST|TIndSomaPISST|TIndicadorPagamento|TIndicadorProcesso|)"
        R"(TIndicadorTotal|TInfAdic|TLacres|TLocal|TMed|TModalidadeFrete|TMotivoDesoneracaoICMS|)"
        R"(TNFe|TNFref|TNVE|TObs|TOrigComb|TOrigemMercadoria|TOwnedList|TPIS|TPISST|TPag|)"
        R"(TPresencaComprador|TProcNFe|TProcRef|TProcessoEmissao|TProd|TRastro|TRefECF|TRefNF|)"
        R"(TRefNFP|TRegTribISSQN|TRetTransp|TSignature|TTipoAmbiente|TTipoArma|TTipoEmissao|)"
        R"(TTipoImpressao|TTipoIntermedio|TTipoNFe|TTipoOperacao|TTipoViaTransp|TTotal|TTransp|)"
        R"(TTransporta|TVeicProd|TVeiculo|TVol|TautXML|TgAjusteCompet|TgCBS|TgCBSTot|TgCompraGov|)"
        R"(TgCredPres|TgCredPresIBSZFM|TgCredPresOper|TgDevTrib|TgDif|TgEstornoCred|TgIBSCBS|)"
        R"(TgIBSCBSMono|TgIBSMun|TgIBSMunTot|TgIBSTot|TgIBSUF|TgIBSUFTot|TgMonoDif|TgMonoPadrao|)"
        R"(TgMonoRet|TgMonoReten|TgMonoTot|TgPagAntecipado|TgRed|TgTransfCred|TgTribCompraGov|)"
        R"(TgTribRegular|TindIEDest|TindISS|TindISSRet|TindImport|TindIncentivo|TindIntermed|)"
        R"(TinfIntermed|TinfNFe|TinfNFeSupl|TinfRespTec|TmotRedAdRem|TpagCollection|TretTrib|)"
        R"(TtpAto|TtpIntegra)\b)");
    static const std::regex literal(R"("(?:\\.|[^"\\])*")");
    std::string report;
    for (const auto& entry : fs::recursive_directory_iterator(kSource)) {
        if (!entry.is_regular_file()) continue;
        const auto ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp" && ext != ".in") continue;
        if (*fs::relative(entry.path(), kSource).begin() == "app") continue;
        std::ifstream in(entry.path());
        std::string text;
        for (int n = 1; std::getline(in, text); ++n) {
            const std::string code = std::regex_replace(text, literal, "\"\"");
            std::smatch m;
            if (std::regex_search(code, m, oldName))
                report += fs::relative(entry.path(), kSource).string() + ":" + std::to_string(n) + " uses " +
                          m[1].str() + "\n";
        }
    }
    EXPECT_TRUE(report.empty()) << report;
}

TEST(Layering, TheCheckSeesTheIncludesOfEveryFolder) {
    int reconcileFiles = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kSource / "reconcile"))
        if (entry.is_regular_file() && !includesOf(entry.path()).empty()) ++reconcileFiles;
    EXPECT_GT(reconcileFiles, 5);
}

} // namespace
