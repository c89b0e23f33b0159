/*
 * Compares the NFC-e summary rows loaded on the page with one terminal's point-of-sale database.
 * Button3Click runs the steps in order: prepareRun reloads the folder, checks the XML emitter
 * against the company row, stores the period and connects the terminal. lookUpDocuments then marks
 * each summary row "OK" or "DIF" by its sale total. Comprar_BD_x_XML builds the comparison grid
 * from the period's sales ledger and matches it to the summary rows by number, and Total_NFCe
 * reads the period total. Results go to the page's grids, labels and memo, and totals go to the
 * run-state members; endOfRun closes the queries and rolls the terminal transaction back on both
 * the success and the failure path.
 */
#include "reconcile/nfce_comparison.h"

#include <array>
#include <charconv>
#include <exception>
#include <stdexcept>
#include <unordered_map>

#include "core/text_helpers.h"
#include "reconcile/busy_flag.h"
#include "reconcile/comparison_statements.h"

namespace quiral::reconcile {
namespace {

constexpr const char* kNothingLoaded = "XML não carregado no GRID, VERIFIQUE!";
constexpr const char* kNoTerminal = "Nenhum terminal selecionado, VERIFIQUE!";
// Appended to the memo after the lookup's difference lines, so those lines are set apart from the
// ledger's.
constexpr const char* kUnderscores = "_____________________________________________________________";

// Summary grid (StringGrid1) columns.
enum Summary { sNumber = 1, sDiscount = 3, sInvoice = 4, sConf = 6, sDbValue = 7, sDifference = 8,
               // These indices follow the titles NfcePage writes into row 0 of the summary grid,
               // for example 4 is "Vr XML" and 6 is "Conf.".
               s5102 = 9, sValue5102 = 10, s5405 = 11, sValue5405 = 12 };
// Comparison grid (StringGrid2) columns.
constexpr int kComparisonColumns = 18;
using ComparisonRow = std::array<std::string, kComparisonColumns>;

// Returns an owned copy of the trimmed text, so the result outlives the cell it came from.
std::string trimmed(std::string_view text) { return std::string(Trim(text)); }

// The number of a nine-digit (or any digits-only) text; nullopt for anything else.
std::optional<std::int64_t> numberOf(std::string_view text) {
    text = Trim(text);
    // The limit of 18 digits keeps every accepted text below the int64 maximum, which has 19
    // digits.
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts a leading '-' for signed types, so negatives are rejected here, and the
    // end check rejects trailing characters. For example " 000123 " gives 123, while "12a" and
    // "-5" give nullopt.
    if (error != std::errc() || end != text.data() + text.size() || text.front() == '-') return std::nullopt;
    return value;
}

// An amount cell read back with the operator's settings; zero when it is not an amount.
Money amountOf(std::string_view text, const FormatSettings& fs) {
    // An empty or unparsable cell adds nothing to a sum, because it counts as zero.
    return parseAmount(Trim(text), fs).value_or(Money());
}

} // namespace

// Only references are kept, so the page and the data module must outlive this object.
NfceComparison::NfceComparison(NfcePage& page, TDM& dm) : page_(page), dm_(dm) {}

void NfceComparison::Button3Click() {
    // The window's messages are pumped during a run, which can deliver a second click. That click
    // is ignored, as is a click that arrives while the page is still loading its XML files.
    if (running_ || page_.loading()) return;
    BusyFlag runningFlag(running_);
    // Only a run that reaches the end of Total_NFCe sets this back to true, so any early return or
    // exception leaves it false.
    lastRunCompleted = false;
    NfcePageUi& ui = page_.ui();
    const FormatSettings& fs = page_.formatSettings();
    try {
        // Each false return has already shown its own message.
        if (!prepareRun()) return;

        lookUpDocuments();
        ui.Status("");
        page_.labels.LBTotalNFCeBD = formatFloat("####0.00", lookupTotal, fs);
        // The separator is written only when lookUpDocuments logged at least one difference line.
        if (differenceFound) page_.Memo1.emplace_back(kUnderscores);

        // The ledger needs the period and the terminal connection that prepareRun set up.
        // Total_NFCe reconnects on its own.
        Comprar_BD_x_XML();
        ui.Status("");
        Total_NFCe();
        endOfRun();
        lastRunCompleted = true;
    } catch (const std::exception& e) {
        // Queries are closed and the status pop-up is cleared before the message box appears.
        endOfRun();
        ui.ShowMessage(e.what());
    }
}

bool NfceComparison::prepareRun() {
    NfcePageUi& ui = page_.ui();
    const FormatSettings& fs = page_.formatSettings();

    // An empty folder box skips the reload, and the rows already in the grid are compared.
    if (!Trim(page_.Edit1).empty()) {
        try {
            page_.CarregarGradeXML();
        } catch (...) {
            // A failed reload leaves the rows it wrote; those are compared.
        }
    }
    // The comparison grid holds the rows of this run only.
    page_.StringGrid2.clearRows(1);
    // Only the title row remains.
    page_.StringGrid2.setRowCount(1);

    // A row count of one means only the title row exists, so no document was loaded.
    if (page_.StringGrid1.rowCount() <= 1) {
        ui.ShowMessage(kNothingLoaded);
        return false;
    }

    dm_.IBEmpresa.close();
    dm_.IBEmpresa.setSql("select * from empresa");
    dm_.IBEmpresa.open();
    std::string companyCnpj, companyName;
    // Only the first row of the company table is read. An empty table leaves both strings empty.
    if (!dm_.IBEmpresa.eof()) {
        companyCnpj = dm_.IBEmpresa.field("CPF_CGC").asString();
        companyName = dm_.IBEmpresa.field("nome").asString();
    }
    dm_.IBEmpresa.close();
    // The two CNPJs are compared as text, so they must be formatted alike to match.
    if (companyCnpj != page_.state.emitterCnpj) {
        ui.ShowMessage("Diferença XML Emitente x Empresa \n\nEmitente XML.: " + page_.state.emitterName +
                       "\nEmpresa NIVO.: " + companyName);
        return false;
    }
    ui.SetStatusPanel(0, companyName);

    periodStartText = formatShortDate(page_.DTi, fs);
    periodEndText = formatShortDate(page_.DTf, fs);
    // The period is saved to the settings before it is validated, so even an invalid period is
    // remembered.
    page_.settings().writeString("NFE", "DATA_INI", periodStartText);
    page_.settings().writeString("NFE", "DATA_FIN", periodEndText);

    page_.labels.LBTotalNFCeBD = formatFloat("####0.00", Money(), fs);
    page_.Memo1.clear();

    // The texts are parsed back, and the period members are assigned only after both dates parse.
    const auto start = parseShortDate(periodStartText, fs);
    if (!start) {
        ui.ShowMessage("Data inicial inválida");
        return false;
    }
    const auto end = parseShortDate(periodEndText, fs);
    if (!end) {
        ui.ShowMessage("Data final inválida");
        return false;
    }
    periodStart = *start;
    periodEnd = *end;

    page_.labels.LBContBD = page_.labels.LBContDif = formatFloat("####0", std::int64_t{0}, fs);
    // Lets the window repaint the reset labels. A click delivered during this call is ignored
    // because of the guard in Button3Click.
    ui.ProcessMessages();
    lookupTotal = Money();

    ui.Status("Aguarde, comparando com banco de dados");
    const TerminalRow* terminal = dm_.currentTerminalRow();
    if (!terminal) {
        ui.Status("");
        ui.ShowMessage(kNoTerminal);
        return false;
    }
    ui.SetStatusPanel(1, terminal->ENDERECO);
    // The flag is reset here, and Button3Click reads it after lookUpDocuments.
    differenceFound = false;
    ui.ProcessMessages();

    try {
        connectTerminal(terminal->ENDERECO);
    } catch (const std::exception& e) {
        // On a failed connection the database is left disconnected before the run stops.
        dm_.DB_FRENTE.disconnect();
        ui.Status("");
        ui.ShowMessage(e.what());
        return false;
    }
    return true;
}

void NfceComparison::connectTerminal(const std::string& databaseName) {
    // Dropping any earlier connection first lets the database name change. The transaction started
    // here is the one endOfRun rolls back.
    dm_.DB_FRENTE.disconnect();
    dm_.DB_FRENTE.setDatabaseName(databaseName);
    dm_.DB_FRENTE.connect();
    dm_.TransfFrente.start();
}

void NfceComparison::lookUpDocuments() {
    NfcePageUi& ui = page_.ui();
    const FormatSettings& fs = page_.formatSettings();
    StringGrid& grid = page_.StringGrid1;
    db::Query& query = dm_.QVenNFCe;
    query.close();
    // The statement is set once, and only its NUM parameter changes per row.
    query.setSql(statements::kLookup);

    const int rows = grid.rowCount();
    for (int r = 1; r < grid.rowCount(); ++r) {
        const std::string numberText = grid.cell(sNumber, r);
        // Rows with a blank number are neither looked up nor marked.
        if (Trim(numberText).empty()) continue;
        // The status and progress are refreshed for rows 1, 257, 513 and so on.
        if ((r - 1) % kRepaintEvery == 0) {
            ui.Status("Comparando com banco de dados: " + numberText);
            ui.Progress(r - 1, rows - 1);
        }
        const auto number = numberOf(numberText);
        // One non-numeric number ends the whole run through Button3Click's handler.
        if (!number) throw std::runtime_error("Número de NFC-e inválido: " + numberText);

        query.close();
        query.param("NUM").setInt(*number);
        query.open();
        // A number with no sale compares against zero.
        const Money saleTotal = query.eof() ? Money() : query.field("total_ven").asMoney();
        query.close();

        const std::string dbText = formatFloat("####0.00", saleTotal, fs);
        // The amount is read back from its two-decimal text, so both the sum and the comparison
        // use the value as it is displayed.
        const Money dbAmount = amountOf(dbText, fs);
        lookupTotal += dbAmount;

        const std::string xmlText = trimmed(grid.cell(sInvoice, r));
        const auto xmlAmount = parseAmount(xmlText, fs);
        // When the XML cell is not an amount, the texts are compared instead, so an empty XML cell
        // against "0,00" is marked "DIF".
        const bool equal = xmlAmount ? *xmlAmount == dbAmount : xmlText == dbText;
        grid.setCell(sConf, r, equal ? "OK" : "DIF");
        grid.setCell(sDbValue, r, dbText);
        if (!equal) {
            // The difference is the XML amount minus the database amount; an unparsable XML value
            // counts as zero. For example, XML 10,00 against database 12,50 gives -2,50.
            const std::string difference = formatFloat("####0.00", xmlAmount.value_or(Money()) - dbAmount, fs);
            grid.setCell(sDifference, r, difference);
            page_.Memo1.push_back("NFC-e com diferença: " + numberText + "  XML: " + xmlText + "  BD: " + dbText +
                                  "  Dif" + difference);
            differenceFound = true;
        }
    }
    ui.Progress(rows - 1, rows - 1);
}

void NfceComparison::Comprar_BD_x_XML() {
    NfcePageUi& ui = page_.ui();
    const FormatSettings& fs = page_.formatSettings();
    const StringGrid& summary = page_.StringGrid1;
    StringGrid& grid = page_.StringGrid2;

    // From here on, each '/' in the period texts becomes '.'.
    periodStartText = TrocarCaractere(periodStartText, '/', ".");
    periodEndText = TrocarCaractere(periodEndText, '/', ".");

    ui.Status("Comparando LIVRO DE SAÍDA  x  XML");
    page_.Memo1.emplace_back("Comparado LIVRO DE SAÍDA  x  XML");

    // The first summary row of each document number.
    std::unordered_map<std::int64_t, int> rowOfNumber;
    // Duplicate numbers keep their first row because try_emplace never replaces an entry. Rows
    // whose number is not all digits are left out, so no sale can match them.
    rowOfNumber.reserve(static_cast<std::size_t>(summary.rowCount()));
    for (int r = 1; r < summary.rowCount(); ++r)
        if (const auto number = numberOf(summary.cell(sNumber, r))) rowOfNumber.try_emplace(*number, r);

    db::Query& sales = dm_.QVenNFCe;
    db::Query& items = dm_.QVenNFCe_itens;
    sales.close();
    // Both statements are set once per call. The items query is reopened for each sale with its
    // own NUM.
    sales.setSql(statements::kSales);
    sales.param("DATA_INI").setDate(periodStart);
    sales.param("DATA_FIN").setDate(periodEnd);
    items.close();
    items.setSql(statements::kItems);

    salesCount = 0;
    // The totals and the grid hold only this call's ledger.
    ledgerTotal = matchedXmlTotal = periodDiscountTotal = periodDiscountShareTotal = Money();
    grid.clearRows(1);
    grid.setRowCount(1);

    // This text is used to recognise a formatted zero amount below.
    const std::string zero = formatFloat("####0.00", Money(), fs);
    for (sales.open(); !sales.eof(); sales.next()) {
        const db::Field numberField = sales.field("nfce_num");
        const std::string numberText = numberField.asString();
        if (salesCount % kRepaintEvery == 0) {
            ui.Status("Comparando Livro de Saída: " + numberText);
            ui.ProcessMessages();
        }
        const bool hasNumber = !numberField.isNull();
        // A sale without a number has no items, matches no row, and is logged as not found.
        const std::int64_t number = hasNumber ? numberField.asInt() : 0;

        ComparisonRow row;
        Money saleDiscount, saleDiscountShare;
        items.close();
        if (hasNumber) {
            items.param("NUM").setInt(number);
            for (items.open(); !items.eof(); items.next()) {
                const std::string cfop = items.field("CFOP").asString();
                const Money value = items.field("vTotal").asMoney();
                // A later item of the same CFOP replaces the value in its column. Discounts and
                // discount shares are summed over every item, whatever its CFOP.
                if (cfop == "5102") {
                    row[1] = "5102";
                    row[2] = formatFloat("####0.00", value, fs);
                }
                if (cfop == "5405") {
                    row[3] = "5405";
                    row[4] = formatFloat("####0.00", value, fs);
                }
                const Money discount = items.field("desconto").asMoney();
                const Money share = items.field("RATEIO_VALORDESC").asMoney();
                saleDiscount += discount;
                periodDiscountTotal += discount;
                saleDiscountShare += share;
                periodDiscountShareTotal += share;
            }
            items.close();
        }
        row[0] = numberText;
        for (int c : {2, 4, 5, 14})
            if (row[static_cast<std::size_t>(c)].empty()) row[static_cast<std::size_t>(c)] = "0";
        row[5] = formatFloat("####0.00", saleDiscount, fs);
        row[6] = formatFloat("####0.00", saleDiscountShare, fs);
        // For example, a single 5102 item of 8,00 gives column 2 "8,00", column 4 "0", and a total
        // of "8,00".
        row[7] = formatFloat("####0.00", amountOf(row[2], fs) + amountOf(row[4], fs), fs);
        for (int c : {2, 4})
            if (row[static_cast<std::size_t>(c)] == zero || row[static_cast<std::size_t>(c)] == "0")
                row[static_cast<std::size_t>(c)].clear();
        ++salesCount;

        try {
            const auto found = hasNumber ? rowOfNumber.find(number) : rowOfNumber.end();
            if (found != rowOfNumber.end()) {
                const int r = found->second;
                auto amountColumn = [&](int column) {
                    const std::string text = summary.cell(column, r);
                    if (Trim(text).empty()) return std::string();
                    const auto amount = parseAmount(Trim(text), fs);
                    // A blank cell stays empty, an amount is rounded to two decimals, and any
                    // other text is copied as it is.
                    return amount ? formatFloat("####0.00", amount->roundedTo(2), fs) : text;
                };
                // Columns 9 to 15 mirror the matched summary row. Column 8 stays empty as the
                // divider between the two halves.
                row[9] = summary.cell(sNumber, r);
                row[10] = summary.cell(s5102, r);
                row[11] = amountColumn(sValue5102);
                row[12] = summary.cell(s5405, r);
                row[13] = amountColumn(sValue5405);
                row[14] = summary.cell(sDiscount, r);
                row[15] = summary.cell(sInvoice, r);
                row[16].clear();
                // Only matched sales add to the two totals, so unmatched sales never affect the
                // XML-versus-ledger difference.
                ledgerTotal += amountOf(row[7], fs);
                matchedXmlTotal += amountOf(row[15], fs);

                // The discount is compared as text, the raw summary cell against the formatted
                // ledger value, so the two must be formatted alike.
                const bool differs = Trim(row[2]) != Trim(row[11]) || Trim(row[4]) != Trim(row[13]) ||
                                     Trim(row[5]) != Trim(row[14]) || Trim(row[7]) != Trim(row[15]);
                if (differs) {
                    row[17] = "<- DIF";
                    const std::string discountDifference =
                        formatFloat("####0.00", amountOf(row[5], fs) - amountOf(row[14], fs), fs);
                    // The discount difference is shown only when it is not zero.
                    row[16] = discountDifference == zero ? std::string() : discountDifference;
                }
            } else {
                const Money saleTotal = sales.field("vTotal").asMoney();
                page_.Memo1.push_back("XML não encontrado:  NFCe:" + numberText +
                                      "     Valor: " + formatFloat("####0.00", saleTotal, fs));
            }
        } catch (const db::FirebirdError&) {
            // Database errors end the run. Any other error is shown, and the row is still
            // appended.
            throw;
        } catch (const std::exception& e) {
            ui.ShowMessage(std::string("Erro: ") + e.what());
        }

        // Each sale adds one row whether or not it matched. Empty cells are not written.
        const int r = grid.rowCount();
        grid.setRowCount(r + 1);
        for (int c = 0; c < kComparisonColumns; ++c)
            if (!row[static_cast<std::size_t>(c)].empty()) grid.setCell(c, r, std::move(row[static_cast<std::size_t>(c)]));
    }
    sales.close();
    page_.Memo1.emplace_back();

    NfcePageLabels& labels = page_.labels;
    labels.LBContBD = formatFloat("####0", std::int64_t{salesCount}, fs);
    // For example, 120 ledger sales against 118 XML documents shows 2.
    labels.LBContDif = formatFloat("####0", std::int64_t{salesCount - page_.state.xmlDocumentCount}, fs);
    labels.LBTotalLivroSaida = formatFloat("####0.00", ledgerTotal, fs);
    labels.LBDifXMLxLivro = formatFloat("####0.00", ledgerTotal - matchedXmlTotal, fs);
    labels.Label3 = formatFloat("####0.00", periodDiscountTotal, fs);
    labels.Label22 = formatFloat("####0.00", periodDiscountShareTotal, fs);

    labels.Panel2Visible = true;
    labels.Label15 = formatFloat("####0.00", ledgerTotal, fs);
    labels.Label18 = formatFloat("####0.00", matchedXmlTotal, fs);
    // The difference line and its memo entry appear only when the two totals differ.
    if (ledgerTotal != matchedXmlTotal) {
        labels.Label21Visible = labels.Label23Visible = true;
        labels.Label23 = formatFloat("####0.00", ledgerTotal - matchedXmlTotal, fs);
        page_.Memo1.push_back("NFC-e com diferença:  XML: " + labels.Label18 + "  BD: " + labels.Label15 +
                              "  Dif: " + labels.Label23);
    }
    if (const TerminalRow* terminal = dm_.currentTerminalRow()) labels.LBNomeTerminal = terminal->TERMINAL;
    ui.Status("");
}

void NfceComparison::Total_NFCe() {
    const FormatSettings& fs = page_.formatSettings();
    // The totals are reset on each call.
    terminalTotal = Money();
    terminalCount = 0;

    const TerminalRow* terminal = dm_.currentTerminalRow();
    // This exception is caught by Button3Click like any other failure.
    if (!terminal) throw std::runtime_error(kNoTerminal);
    // Reconnecting opens a new transaction for this query alone.
    connectTerminal(terminal->ENDERECO);

    db::Query& query = dm_.QVenNFCe;
    query.close();
    query.setSql(statements::kPeriodTotal);
    query.param("DATA_INI").setDate(periodStart);
    query.param("DATA_FIN").setDate(periodEnd);
    query.open();
    // The count is raised once per call whether or not a row comes back, so it counts the one
    // terminal that was queried.
    ++terminalCount;
    if (!query.eof()) terminalTotal += query.field("vTotal").asMoney();
    query.close();

    page_.labels.LBToltalNFCe = formatFloat("####0.00", terminalTotal, fs);
    page_.labels.LBQtde = formatFloat("####0", std::int64_t{terminalCount}, fs);
    page_.ui().ProcessMessages();
    page_.Memo1.push_back("Encontrado..........: " + page_.labels.LBQtde + " terminal NFC-e");
    page_.Memo1.push_back("Valor total da NFC-e.: " + page_.labels.LBToltalNFCe);
}

void NfceComparison::endOfRun() noexcept {
    // Nothing of a run is ever written: its reads end with a rollback.
    try {
        dm_.QVenNFCe.close();
        dm_.QVenNFCe_itens.close();
        if (dm_.TransfFrente.active()) dm_.TransfFrente.rollback();
    } catch (...) {
    }
    try {
        page_.ui().Progress(0, 0);
        page_.ui().Status("");
    } catch (...) {
    }
}

} // namespace quiral::reconcile
