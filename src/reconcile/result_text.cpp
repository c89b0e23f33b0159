/*
 * Turns reconciliation values into the program's display texts: fixed-position cells for summary
 * and ledger rows, formatted totals, and one text per log line kind. Amounts pass through
 * formatFloat with a pattern and the operator's FormatSettings. summaryCell and ledgerCell map a
 * column index to its text; the *Cells functions fill each column by calling them. For those cells
 * to line up, the case numbers must match the title arrays and the column counts in result_text.h.
 */
#include "reconcile/result_text.h"

#include "core/text_helpers.h"

namespace quiral::reconcile {
namespace {

// The fixed text of the LookupSeparator log line.
constexpr const char* kUnderscores = "_____________________________________________________________";

// No thousands grouping, unlike the "#,##0.00" CFOP columns.
std::string amount(Money value, const FormatSettings& fs) { return formatFloat("####0.00", value, fs); }

std::string optionalAmount(const std::optional<Money>& value, const FormatSettings& fs) {
    return value ? amount(*value, fs) : std::string();
}

} // namespace

std::string dateTimeText(const DateTime& value, const FormatSettings& fs) {
    const TimeOfDay t = value.time();
    // Writes exactly two digits with no range check, so it is only right for 0 to 99: 7 gives
    // "07".
    const auto two = [](int n) { return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10); };
    return formatShortDate(value.date(), fs) + ' ' + two(t.hour) + fs.timeSeparator + two(t.minute) +
           fs.timeSeparator + two(t.second);
}

// Positions must match the cases of summaryCell, 0 to 12.
const std::array<const char*, kSummaryColumns> kSummaryTitles = {
    "Data Aut.", "  NFCe", "Tot Produto", "  Desconto", "  Vr XML", "Chave", "Conf.",
    "Vr BD", "Vr Dif", "     5102", "vr 5102", "5405", "vr 5405"};

// Index 8 has no case in ledgerCell and is always empty. Index 16, also untitled, holds the
// discount difference.
const std::array<const char*, kLedgerColumns> kLedgerTitles = {
    "NFCe BD", "5102", "Vr 5102", "5405", "Vr 5405", "Desc", "Rat. Desc", "Tot Produto", "",
    "NFCe XML", "5102", "Vr 5102", "5405", "vr 5405", "Desc", "Tot Produto", "", "DIF"};

std::string nineDigitNumber(std::int32_t number, const FormatSettings& fs) {
    return zeroPadded(9, 0, static_cast<std::int64_t>(number), fs);
}

std::string summaryAmount(Money value, const FormatSettings& fs) {
    return alignRight(formatFloat("###0.00", value, fs), 12, ' ');
}

// With a null lookup, columns 6 to 8 are empty, as in the CSV export.
std::string summaryCell(const SummaryRow& row, const LookupResult* lookup, int column, const FormatSettings& fs) {
    switch (column) {
    case 0: return formatShortDate(row.dhRecbto.date(), fs);
    case 1: return nineDigitNumber(row.nNF, fs);
    case 2: return summaryAmount(row.vProd, fs);
    case 3: return summaryAmount(row.vDesc, fs);
    case 4: return summaryAmount(row.vNF, fs);
    case 5: return row.chNFe;
    case 6: return lookup ? (lookup->agrees ? "OK" : "DIF") : "";
    case 7: return lookup ? amount(lookup->saleTotal, fs) : std::string();
    case 8: return lookup && !lookup->agrees ? amount(lookup->difference, fs) : std::string();
    case 9: return row.has5102 ? "5102" : "";
    // The CFOP value columns test the value above zero, not the has flag, so a present group worth
    // zero shows its mark with an empty value.
    case 10: return row.value5102 > Money() ? formatFloat("#,##0.00", row.value5102, fs) : std::string();
    case 11: return row.has5405 ? "5405" : "";
    case 12: return row.value5405 > Money() ? formatFloat("#,##0.00", row.value5405, fs) : std::string();
    default: return {};
    }
}

SummaryCells summaryCells(const SummaryRow& row, const LookupResult* lookup, const FormatSettings& fs) {
    SummaryCells cells;
    for (int c = 0; c < kSummaryColumns; ++c) cells[static_cast<std::size_t>(c)] = summaryCell(row, lookup, c, fs);
    return cells;
}

std::string ledgerCell(const LedgerRow& row, const std::vector<SummaryRow>& summary, int column,
                       const FormatSettings& fs) {
    switch (column) {
    case 0: return row.sale.numberText;
    case 1: return row.has5102 ? "5102" : "";
    case 2: return optionalAmount(row.shown5102(), fs);
    case 3: return row.has5405 ? "5405" : "";
    case 4: return optionalAmount(row.shown5405(), fs);
    case 5: return amount(row.discount, fs);
    case 6: return amount(row.discountShare, fs);
    case 7: return amount(row.total(), fs);
    default: break;
    }
    // An index outside `summary` is treated like no match, so a row paired with another summary
    // never reads out of range.
    const bool matched = row.summaryIndex >= 0 && static_cast<std::size_t>(row.summaryIndex) < summary.size();
    // For an unmatched sale, every XML-side column is empty except the discount, which shows "0".
    if (!matched) return column == 14 ? "0" : "";
    const SummaryRow& xml = summary[static_cast<std::size_t>(row.summaryIndex)];
    switch (column) {
    case 9: return nineDigitNumber(xml.nNF, fs);
    case 10: return xml.has5102 ? "5102" : "";
    // Values are rounded before formatting, as walkLedger rounds them when comparing.
    case 11: return xml.value5102 > Money() ? amount(xml.value5102.roundedTo(2), fs) : std::string();
    case 12: return xml.has5405 ? "5405" : "";
    case 13: return xml.value5405 > Money() ? amount(xml.value5405.roundedTo(2), fs) : std::string();
    case 14: return summaryAmount(xml.vDesc, fs);
    case 15: return summaryAmount(xml.vNF, fs);
    // Shown only for differing rows with a nonzero discount gap; a row that differs only in its
    // split or total leaves it empty.
    case 16: return row.differs && !row.discountDifference.isZero() ? amount(row.discountDifference, fs) : std::string();
    case 17: return row.differs ? "<- DIF" : "";
    default: return {};
    }
}

LedgerCells ledgerCells(const LedgerRow& row, const std::vector<SummaryRow>& summary, const FormatSettings& fs) {
    LedgerCells cells;
    for (int c = 0; c < kLedgerColumns; ++c) cells[static_cast<std::size_t>(c)] = ledgerCell(row, summary, c, fs);
    return cells;
}

std::string countText(std::int64_t count, const FormatSettings& fs) { return formatFloat("####0", count, fs); }

std::string amountText(Money value, const FormatSettings& fs) { return amount(value, fs); }

XmlTotalsTexts xmlTotalsTexts(const XmlTotals& totals, const FormatSettings& fs) {
    XmlTotalsTexts t;
    t.documents = countText(totals.documents, fs);
    t.invoice = amount(totals.invoice, fs);
    t.discount = formatFloat("#,##0.00", totals.discount, fs);
    t.value5102 = formatFloat("#,##0.00", totals.total5102, fs);
    t.value5405 = formatFloat("#,##0.00", totals.total5405, fs);
    return t;
}

ReconciliationTotalsTexts reconciliationTotalsTexts(const ReconciliationTotals& totals, int xmlDocuments,
                                                    const FormatSettings& fs) {
    ReconciliationTotalsTexts t;
    t.lookupTotal = amount(totals.lookupTotal, fs);
    t.sales = countText(totals.sales, fs);
    // Counts against the `xmlDocuments` argument rather than totals.xml.documents, widened to 64
    // bits before subtracting.
    t.salesMinusDocuments = countText(std::int64_t{totals.sales} - xmlDocuments, fs);
    t.ledgerTotal = amount(totals.ledgerTotal, fs);
    t.ledgerDifference = amount(totals.ledgerDifference(), fs);
    t.discountTotal = amount(totals.discountTotal, fs);
    t.discountShareTotal = amount(totals.discountShareTotal, fs);
    t.matchedXmlTotal = amount(totals.matchedXmlTotal, fs);
    t.terminals = countText(totals.terminals, fs);
    t.terminalTotal = amount(totals.terminalTotal, fs);
    return t;
}

std::string logLineText(const LogLine& line, const FormatSettings& fs) {
    using Kind = LogLine::Kind;
    switch (line.kind) {
    case Kind::FileRejected:
        return "Arquivo NFe Inválido: " + line.fileName + ": " + line.text;
    case Kind::FileFailed:
        return "Erro ao ler o arquivo " + line.fileName + ": " + line.text;
    case Kind::FileWithoutDocument:
        return "Nenhum documento NF-e em " + line.fileName;
    case Kind::LookupDifference:
        // The XML amount uses "###0.00" here, while the database amount and difference use
        // "####0.00".
        return "NFC-e com diferença: " + nineDigitNumber(line.nNF, fs) + "  XML: " +
               formatFloat("###0.00", line.xml, fs) + "  BD: " + amount(line.db, fs) + "  Dif" +
               amount(line.difference, fs);
    case Kind::LookupSeparator:
        return kUnderscores;
    case Kind::LedgerHeading:
        return "Comparado LIVRO DE SAÍDA  x  XML";
    case Kind::SaleWithoutXml:
        return "XML não encontrado:  NFCe:" + line.text + "     Valor: " + amount(line.db, fs);
    case Kind::Blank:
        return {};
    case Kind::LedgerDifference:
        return "NFC-e com diferença:  XML: " + amount(line.xml, fs) + "  BD: " + amount(line.db, fs) +
               "  Dif: " + amount(line.difference, fs);
    case Kind::TerminalCount:
        return "Encontrado..........: " + formatFloat("####0", std::int64_t{line.count}, fs) + " terminal NFC-e";
    case Kind::TerminalTotal:
        return "Valor total da NFC-e.: " + amount(line.db, fs);
    case Kind::Cancelled:
        return kCancelledText;
    case Kind::DocumentCancelled:
        return "NFC-e cancelada: " + nineDigitNumber(line.nNF, fs);
    case Kind::Contingency:
        return "NFC-e em contingência: " + nineDigitNumber(line.nNF, fs) + "  Emissão: " +
               dateTimeText(line.dhEmi, fs) + "  Autorização: " + dateTimeText(line.dhRecbto, fs) +
               (line.crossesPeriodEnd ? "  (autorizada após o fim do período)" : "");
    case Kind::ContingencyExplains:
        return std::string(kExplainedByContingency) + ": " + amount(line.difference, fs);
    case Kind::DocumentNotAuthentic:
        return "Autenticidade de " + line.fileName + ": " + line.text;
    }
    // Reached only for a kind value outside the enumerators.
    return {};
}

} // namespace quiral::reconcile
