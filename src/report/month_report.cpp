/*
 * Builds the month report from one reconciliation and its month-close findings: a header,
 * captioned totals, a summary strip, daily totals, notes and a sequence of tables.
 * buildMonthReport reads the totals directly and calls one builder per table section. Each builder
 * sets columns, widths and alignment of equal length, and pushes one alertRows flag for each row
 * it adds, keeping rows and flags paired. The daily totals are computed once, stored in the
 * report, and reused by the day table and the notes. Every date and number goes through the
 * caller's FormatSettings.
 */
#include "report/month_report.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <stdexcept>

#include "core/text_helpers.h"
#include "reconcile/result_text.h"

namespace quiral::report {
namespace {

using reconcile::Reconciliation;

// These are the same three masks the totals table uses for Amount, GroupedAmount and Count.
std::string amount(Money value, const FormatSettings& fs) { return formatFloat("####0.00", value, fs); }
std::string grouped(Money value, const FormatSettings& fs) { return formatFloat("#,##0.00", value, fs); }
std::string count(std::int64_t value, const FormatSettings& fs) { return formatFloat("####0", value, fs); }

std::string number(std::int64_t value, const FormatSettings& fs) { return zeroPadded(9, 0, value, fs); }

std::string cnpjText(const std::string& digits) {
    // Example: "12345678000190" becomes "12.345.678/0001-90". Any length other than 14 is returned
    // unchanged.
    if (digits.size() != 14) return digits;
    return digits.substr(0, 2) + '.' + digits.substr(2, 3) + '.' + digits.substr(5, 3) + '/' + digits.substr(8, 4) +
           '-' + digits.substr(12, 2);
}

// An empty DateTime gives an empty cell instead of a formatted zero date.
std::string dateOf(const DateTime& value, const FormatSettings& fs) {
    return value.empty() ? std::string() : formatShortDate(value.date(), fs);
}

ReportTable differenceTable(const Reconciliation& r, const FormatSettings& fs) {
    ReportTable t;
    t.title = "Diferenças entre o LIVRO SAÍDA e os XMLs";
    // Each group spans an inclusive range of column indexes. Columns 0 to 6 are the ledger side
    // and columns 7 to 12 are the XML side, 13 columns in all.
    t.groups = {{"LIVRO - Banco de Dados", 0, 6}, {"XML", 7, 12}};
    t.columns = {"NFCe BD", "Data Aut.", "Vr 5102", "Vr 5405", "Desc", "Rat. Desc", "Tot Produto",
                 "NFCe XML", "Vr 5102", "vr 5405", "Desc", "Tot Produto", "Dif. Desc"};
    t.widths = {9, 9, 9, 9, 8, 8, 10, 10, 9, 9, 9, 10, 9};
    t.rightAligned = {false, false, true, true, true, true, true, false, true, true, true, true, true};
    t.emptyText = "Nenhuma venda com diferença.";
    for (const reconcile::LedgerRow& row : r.ledger) {
        if (!row.differs) continue;
        const reconcile::LedgerCells c = reconcile::ledgerCells(row, r.summary, fs);
        // Takes cells 0, 2, 4 to 7, 9, 11 and 13 to 16 of ledgerCells. The authorisation date is
        // formatted here instead of being taken from the cells, and cells 14 and 15 are trimmed of
        // padding.
        t.rows.push_back({c[0], dateOf(row.sale.authorised, fs), c[2], c[4], c[5], c[6], c[7], c[9], c[11], c[13],
                          std::string(trimText(c[14])), std::string(trimText(c[15])), c[16]});
        t.alertRows.push_back(true);
    }
    return t;
}

ReportTable salesWithoutXmlTable(const Reconciliation& r, const FormatSettings& fs) {
    ReportTable t;
    t.title = "Vendas do LIVRO SAÍDA sem XML";
    t.columns = {"NFCe BD", "Data Aut.", "Cliente", "Valor"};
    t.widths = {10, 12, 40, 12};
    t.rightAligned = {false, false, false, true};
    t.emptyText = "Todas as vendas do período têm XML.";
    for (const reconcile::LedgerRow& row : r.ledger) {
        // A negative summaryIndex marks a sale with no matched XML row.
        if (row.summaryIndex >= 0) continue;
        t.rows.push_back({row.sale.numberText, dateOf(row.sale.authorised, fs), row.sale.customer,
                          amount(row.sale.vTotal, fs)});
        t.alertRows.push_back(true);
    }
    return t;
}

ReportTable lookupTable(const Reconciliation& r, const FormatSettings& fs) {
    ReportTable t;
    t.title = "XMLs com valor diferente do banco (Conf. DIF)";
    t.columns = {"NFCe", "Data Aut.", "Chave", "Vr XML", "Vr BD", "Vr Dif"};
    t.widths = {10, 10, 40, 11, 11, 11};
    t.rightAligned = {false, false, false, true, true, true};
    t.emptyText = "Todos os XMLs conferem com o banco.";
    // Summary rows and lookups are paired by index, and the loop stops at the shorter of the two.
    for (std::size_t i = 0; i < r.summary.size() && i < r.lookups.size(); ++i) {
        if (r.lookups[i].agrees) continue;
        const reconcile::SummaryRow& row = r.summary[i];
        // The XML value is rounded to two places before it is formatted, as the database values
        // are shown.
        t.rows.push_back({reconcile::nineDigitNumber(row.nNF, fs), dateOf(row.dhRecbto, fs), row.chNFe,
                          amount(row.vNF.roundedTo(2), fs), amount(r.lookups[i].saleTotal, fs),
                          amount(r.lookups[i].difference, fs)});
        t.alertRows.push_back(true);
    }
    return t;
}

ReportTable dayTable(const reconcile::DailyTotals& daily, const FormatSettings& fs) {
    ReportTable t;
    t.title = "Dias com diferença";
    t.columns = {"Dia", "XMLs", "Total XML", "Canceladas", "XML sem canceladas", "Vendas", "Total Livro",
                 "Diferença"};
    t.widths = {10, 6, 12, 12, 14, 6, 12, 12};
    t.rightAligned = {false, true, true, true, true, true, true, true};
    t.emptyText = "Nenhum dia com diferença.";
    for (const reconcile::DayTotals& d : daily.days) {
        if (!d.differs) continue;
        t.rows.push_back({formatShortDate(d.day, fs), count(d.documents, fs), amount(d.xml, fs),
                          amount(d.xmlCancelled, fs), amount(d.xmlWithoutCancelled(), fs), count(d.sales, fs),
                          amount(d.ledger, fs), amount(d.difference(), fs)});
        t.alertRows.push_back(true);
    }
    // This note appears only when some XML was authorised outside the period.
    if (daily.documentsOutside > 0)
        t.notes.push_back("XMLs autorizados fora do período: " + count(daily.documentsOutside, fs) +
                          "  Valor: " + amount(daily.xmlOutside, fs));
    return t;
}

ReportTable cancelledTable(const month_close::CancellationResult& c, const FormatSettings& fs) {
    ReportTable t;
    t.title = "NFC-e canceladas";
    t.columns = {"NFCe", "Chave", "Valor", "Evento", "Data do evento", "Protocolo"};
    t.widths = {10, 40, 11, 8, 14, 16};
    t.rightAligned = {false, false, true, false, false, false};
    t.emptyText = "Nenhuma NFC-e cancelada entre os XMLs.";
    for (const month_close::CancelledDocument& d : c.cancelled) {
        t.rows.push_back({number(d.number, fs), d.key, amount(d.total, fs), std::to_string(d.tpEvento),
                          dateTimeText(d.dhEvento, fs), d.nProt});
        // Cancelled documents are listed but never flagged as alerts.
        t.alertRows.push_back(false);
    }
    t.notes.push_back("Total NFCe xml: " + amount(c.xmlTotal, fs) +
                      "    XML sem canceladas: " + amount(c.xmlTotalWithoutCancelled, fs));
    // Each cancellation whose document is not in the folder becomes a note rather than a row.
    for (const std::string& key : c.cancelledKeysWithoutDocument)
        t.notes.push_back("Cancelamento sem XML na pasta: " + key);
    return t;
}

// Every document whose verdict is not "Assinatura válida" (in red), and the valid ones with a
// warning; left out when the run checked no document.
std::optional<ReportTable> authenticityTable(const Reconciliation& r, const FormatSettings& fs) {
    ReportTable t;
    t.title = "Autenticidade";
    t.columns = {"NFCe", "Chave", "Verificação", "Detalhe"};
    t.widths = {10, 40, 24, 46};
    t.rightAligned = {false, false, false, false};
    t.emptyText = "Todos os XMLs com assinatura válida.";
    std::int64_t checked = 0;
    std::int64_t valid = 0;
    for (const reconcile::SummaryRow& row : r.summary) {
        // Rows without an authenticity result count neither as checked nor as valid.
        if (!row.authenticity) continue;
        ++checked;
        const nfe::DocumentAuthenticity& a = *row.authenticity;
        const std::string detail = a.detail();
        if (a.valid()) ++valid;
        // A valid document with no detail is left out. A valid one with a detail is listed but not
        // flagged.
        if (a.valid() && detail.empty()) continue;
        t.rows.push_back({reconcile::nineDigitNumber(row.nNF, fs), row.chNFe, std::string(nfe::verdictText(a.verdict())),
                          detail});
        t.alertRows.push_back(!a.valid());
    }
    // No table is produced when no document was checked, so buildMonthReport adds nothing.
    if (checked == 0) return std::nullopt;
    t.notes.push_back("Assinatura válida: " + count(valid, fs) + " de " + count(checked, fs) + " XMLs (" +
                      std::string(nfe::kSignatureScopeNote) + ")");
    return t;
}

ReportTable gapsTable(std::span<const month_close::SeriesGaps> gaps, const FormatSettings& fs) {
    ReportTable t;
    t.title = "Numeração";
    t.columns = {"Série", "Números no período", "De", "Até", "Qtde", "Situação"};
    t.widths = {6, 22, 10, 10, 6, 12};
    t.rightAligned = {true, false, false, false, true, false};
    t.emptyText = "Nenhum número faltando.";
    for (const month_close::SeriesGaps& s : gaps) {
        // The range is built once for each series and repeated on each of that series' gap rows.
        const std::string range = number(s.lowest, fs) + " a " + number(s.highest, fs);
        for (const month_close::NumberGap& g : s.gaps) {
            const bool missing = g.kind == month_close::GapKind::Missing;
            t.rows.push_back({std::to_string(s.series), range, number(g.first, fs), number(g.last, fs),
                              count(g.count(), fs), missing ? "Faltando" : "Inutilizada"});
            // Only missing numbers are flagged. Voided (inutilizada) gaps are listed without an
            // alert.
            t.alertRows.push_back(missing);
        }
        for (std::int64_t n : s.voidedButUsed)
            t.notes.push_back("Série " + std::to_string(s.series) + ": número " + number(n, fs) +
                              " inutilizado e usado");
    }
    return t;
}

ReportTable contingencyTable(const month_close::ContingencyResult& c, bool explained, const FormatSettings& fs) {
    ReportTable t;
    t.title = "Contingência: autorizadas em outro dia que a emissão";
    t.columns = {"NFCe", "Chave", "Emissão", "Autorização", "Valor", "Fim do período"};
    t.widths = {10, 40, 14, 14, 11, 12};
    t.rightAligned = {false, false, false, false, true, false};
    t.emptyText = "Nenhuma NFC-e autorizada em outro dia que a emissão.";
    for (const month_close::ContingencyNote& n : c.notes) {
        t.rows.push_back({number(n.number, fs), n.key, dateTimeText(n.dhEmi, fs), dateTimeText(n.dhRecbto, fs),
                          amount(n.total, fs), n.crossesPeriodEnd ? "Cruza" : ""});
        t.alertRows.push_back(n.crossesPeriodEnd);
    }
    if (c.crossings > 0)
        t.notes.push_back("Cruzam o fim do período: " + count(c.crossings, fs) + "  Valor: " +
                          amount(c.crossingTotal, fs));
    if (explained) t.notes.push_back("Diferença explicada por contingência");
    return t;
}

} // namespace

std::string dateTimeText(const DateTime& value, const FormatSettings& fs) {
    if (value.empty()) return {};
    const TimeOfDay t = value.time();
    char time[16];
    // Example: a time separator of ':' with 9 h 5 min gives "09:05". Seconds are not shown.
    std::snprintf(time, sizeof time, "%02d%c%02d", t.hour, fs.timeSeparator, t.minute);
    return formatShortDate(value.date(), fs) + ' ' + time;
}

std::string nowText(const FormatSettings& fs) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const auto value = DateTime::tryEncode(Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
                                           TimeOfDay{local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), 0});
    return value ? dateTimeText(*value, fs) : std::string();
}

MonthCloseView findingsOf(const reconcile::Reconciliation& result) {
    const reconcile::MonthCloseFindings& f = result.monthClose;
    // The view keeps pointers into result.monthClose, so it is valid only while `result` lives.
    return {&f.cancellations, f.gaps, &f.contingency, f.differenceExplainedByContingency};
}

MonthReportInput reportInputFor(const reconcile::Reconciliation& result, std::string companyName,
                                std::string issuedAt) {
    MonthReportInput input;
    // Only a pointer is kept, so `result` must outlive the input and the buildMonthReport call.
    input.result = &result;
    input.findings = findingsOf(result);
    input.companyName = std::move(companyName);
    input.issuedAt = std::move(issuedAt);
    return input;
}

MonthReport buildMonthReport(const MonthReportInput& input, const FormatSettings& fs) {
    // An input without a reconciliation is refused with std::invalid_argument.
    if (!input.result) throw std::invalid_argument("Nenhuma comparação para o relatório");
    const Reconciliation& r = *input.result;
    const reconcile::ReconciliationTotals& totals = r.totals;
    const MonthCloseView& f = input.findings;

    MonthReport out;
    out.title = kReportTitle;
    // The CNPJ is taken from the last summary row. With no rows, the cell is empty.
    const std::string cnpj = r.summary.empty() ? std::string() : r.summary.back().emitterCnpj;
    out.header = {
        {"Empresa:", input.companyName},
        {"CNPJ:", cnpjText(cnpj)},
        {"Terminal:", r.terminal.name},
        {"Período:", formatShortDate(r.from, fs) + " a " + formatShortDate(r.to, fs)},
        {"Emitido em:", input.issuedAt},
    };

    out.totals = {
        {"Total Registro BD.:", count(totals.sales, fs)},
        {"Total Registro XML:", count(totals.xml.documents, fs)},
        {"Diferença de Reg..:", count(totals.salesMinusDocuments(), fs), totals.salesMinusDocuments() != 0},
        {"Total NFCe xml:", amount(totals.xml.invoice, fs)},
    };
    // Inserted between the XML total and the ledger total, and only when the cancellation check
    // ran.
    if (f.cancellations)
        out.totals.push_back({"XML sem canceladas:", amount(f.cancellations->xmlTotalWithoutCancelled, fs)});
    out.totals.push_back({"Total Livro Saída:", amount(totals.ledgerTotal, fs)});
    out.totals.push_back({"Dif. XML x Livro", amount(totals.ledgerDifference(), fs), !totals.ledgerDifference().isZero()});
    out.totals.push_back({"Qtde NFCe:", count(totals.terminals, fs)});
    out.totals.push_back({"Total BD Geral NFCe:", amount(totals.terminalTotal, fs)});
    out.totals.push_back({"Desconto:", grouped(totals.xml.discount, fs)});
    out.totals.push_back({"Vr. 5102:", grouped(totals.xml.total5102, fs)});
    out.totals.push_back({"Vr. 5405:", grouped(totals.xml.total5405, fs)});
    out.totals.push_back({"Desc (livro):", amount(totals.discountTotal, fs)});
    out.totals.push_back({"Rat. Desc (livro):", amount(totals.discountShareTotal, fs)});

    out.strip = {
        {"SEM DIFERENÇA:", r.terminal.name},
        {"LIVRO SAÍDA:", amount(totals.ledgerTotal, fs)},
        {"TOTAL  XML:", amount(totals.matchedXmlTotal, fs)},
    };
    // This is the same rule TotalShown::WhenLedgerDiffers applies: the difference row appears only
    // when the two strip totals differ.
    if (totals.ledgerTotal != totals.matchedXmlTotal)
        out.strip.push_back({"DIFERENÇA:", amount(totals.ledgerDifference(), fs), true});

    std::vector<std::size_t> cancelled;
    if (f.cancellations)
        for (const auto& d : f.cancellations->cancelled) cancelled.push_back(d.document);
    out.daily = reconcile::computeDailyTotals(r.from, r.to, r.summary, r.ledger, cancelled);

    int differingRows = 0;
    for (const auto& row : r.ledger) differingRows += row.differs ? 1 : 0;
    // The no-difference note needs all three to hold: no differing row, a zero money difference,
    // and equal counts. Example: equal totals with one differing row still give the counts note.
    if (differingRows == 0 && totals.ledgerDifference().isZero() && totals.salesMinusDocuments() == 0)
        out.notes.push_back("Nenhuma diferença entre o LIVRO SAÍDA e os XMLs.");
    else
        out.notes.push_back("Vendas com diferença: " + count(differingRows, fs) +
                            "    Dias com diferença: " + count(out.daily.differingDays(), fs) + " de " +
                            count(static_cast<std::int64_t>(out.daily.days.size()), fs));
    if (f.differenceExplainedByContingency) out.notes.push_back("Diferença explicada por contingência");

    // The table order is fixed. The cancelled and contingency tables appear only when those
    // findings exist, and authenticity comes last and only when some document was checked.
    out.tables.push_back(differenceTable(r, fs));
    out.tables.push_back(salesWithoutXmlTable(r, fs));
    out.tables.push_back(lookupTable(r, fs));
    out.tables.push_back(dayTable(out.daily, fs));
    if (f.cancellations) out.tables.push_back(cancelledTable(*f.cancellations, fs));
    out.tables.push_back(gapsTable(f.gaps, fs));
    if (f.contingency) out.tables.push_back(contingencyTable(*f.contingency, f.differenceExplainedByContingency, fs));
    if (auto authenticity = authenticityTable(r, fs)) out.tables.push_back(std::move(*authenticity));
    return out;
}

} // namespace quiral::report
