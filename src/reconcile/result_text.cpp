#include "reconcile/result_text.h"

#include "core/text_helpers.h"

namespace quiral::reconcile {
namespace {

constexpr const char* kUnderscores = "_____________________________________________________________";

std::string amount(Money value, const FormatSettings& fs) { return formatFloat("####0.00", value, fs); }

std::string optionalAmount(const std::optional<Money>& value, const FormatSettings& fs) {
    return value ? amount(*value, fs) : std::string();
}

} // namespace

std::string dateTimeText(const DateTime& value, const FormatSettings& fs) {
    const TimeOfDay t = value.time();
    const auto two = [](int n) { return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10); };
    return formatShortDate(value.date(), fs) + ' ' + two(t.hour) + fs.timeSeparator + two(t.minute) +
           fs.timeSeparator + two(t.second);
}

const std::array<const char*, kSummaryColumns> kSummaryTitles = {
    "Data Aut.", "  NFCe", "Tot Produto", "  Desconto", "  Vr XML", "Chave", "Conf.",
    "Vr BD", "Vr Dif", "     5102", "vr 5102", "5405", "vr 5405"};

const std::array<const char*, kLedgerColumns> kLedgerTitles = {
    "NFCe BD", "5102", "Vr 5102", "5405", "Vr 5405", "Desc", "Rat. Desc", "Tot Produto", "",
    "NFCe XML", "5102", "Vr 5102", "5405", "vr 5405", "Desc", "Tot Produto", "", "DIF"};

std::string nineDigitNumber(std::int32_t number, const FormatSettings& fs) {
    return FormatarZeros(9, 0, static_cast<std::int64_t>(number), fs);
}

std::string summaryAmount(Money value, const FormatSettings& fs) {
    return AlinharDireita(formatFloat("###0.00", value, fs), 12, ' ');
}

SummaryCells summaryCells(const SummaryRow& row, const LookupResult* lookup, const FormatSettings& fs) {
    SummaryCells cells;
    cells[0] = formatShortDate(row.dhRecbto.date(), fs);
    cells[1] = nineDigitNumber(row.nNF, fs);
    cells[2] = summaryAmount(row.vProd, fs);
    cells[3] = summaryAmount(row.vDesc, fs);
    cells[4] = summaryAmount(row.vNF, fs);
    cells[5] = row.chNFe;
    if (lookup) {
        cells[6] = lookup->agrees ? "OK" : "DIF";
        cells[7] = amount(lookup->saleTotal, fs);
        if (!lookup->agrees) cells[8] = amount(lookup->difference, fs);
    }
    if (row.has5102) cells[9] = "5102";
    if (row.value5102 > Money()) cells[10] = formatFloat("#,##0.00", row.value5102, fs);
    if (row.has5405) cells[11] = "5405";
    if (row.value5405 > Money()) cells[12] = formatFloat("#,##0.00", row.value5405, fs);
    return cells;
}

LedgerCells ledgerCells(const LedgerRow& row, const std::vector<SummaryRow>& summary, const FormatSettings& fs) {
    LedgerCells cells;
    cells[0] = row.sale.numberText;
    if (row.has5102) cells[1] = "5102";
    cells[2] = optionalAmount(row.shown5102(), fs);
    if (row.has5405) cells[3] = "5405";
    cells[4] = optionalAmount(row.shown5405(), fs);
    cells[5] = amount(row.discount, fs);
    cells[6] = amount(row.discountShare, fs);
    cells[7] = amount(row.total(), fs);
    if (row.summaryIndex < 0 || static_cast<std::size_t>(row.summaryIndex) >= summary.size()) {
        cells[14] = "0";
        return cells;
    }
    const SummaryRow& xml = summary[static_cast<std::size_t>(row.summaryIndex)];
    cells[9] = nineDigitNumber(xml.nNF, fs);
    if (xml.has5102) cells[10] = "5102";
    if (xml.value5102 > Money()) cells[11] = amount(xml.value5102.roundedTo(2), fs);
    if (xml.has5405) cells[12] = "5405";
    if (xml.value5405 > Money()) cells[13] = amount(xml.value5405.roundedTo(2), fs);
    cells[14] = summaryAmount(xml.vDesc, fs);
    cells[15] = summaryAmount(xml.vNF, fs);
    if (row.differs) {
        cells[17] = "<- DIF";
        if (!row.discountDifference.isZero()) cells[16] = amount(row.discountDifference, fs);
    }
    return cells;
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
    }
    return {};
}

} // namespace quiral::reconcile
