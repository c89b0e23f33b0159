// The report's texts: the run's identity, the page's totals and the summary strip, and one
// table per kind of finding, with the numbers formatted as the page formats them.

#include <gtest/gtest.h>

#include <algorithm>

#include "month_close_sample.h"
#include "report/month_report.h"

namespace quiral::report {
namespace {

// Every expected text below depends on these settings: amounts use a comma before the cents
// ("197,00") and dates read day/month/year ("01/11/2026").
const FormatSettings fs = FormatSettings::brazilian();

// Finds the first table whose title matches exactly. It throws instead of returning null, so a
// test can assert that a section is absent with EXPECT_THROW, and a test that reads a missing
// table fails at once.
const ReportTable& table(const MonthReport& r, const std::string& title) {
    const auto found = std::find_if(r.tables.begin(), r.tables.end(),
                                    [&](const ReportTable& t) { return t.title == title; });
    if (found == r.tables.end()) throw std::runtime_error("no table " + title);
    return *found;
}

std::string field(const std::vector<ReportField>& fields, const std::string& caption) {
    for (const ReportField& f : fields)
        if (f.caption == caption) return f.value;
    return "<none>";
}

// The sample is static because input.result keeps only its address, which must stay valid while
// the report is built. With withFindings false, input.findings keeps its default, so tests see
// what the report leaves out without findings.
MonthReport sampleReport(bool withFindings = true) {
    static const test::MonthCloseSample sample = test::makeMonthCloseSample();
    MonthReportInput input;
    input.result = &sample.result;
    if (withFindings) input.findings = sample.findings();
    input.companyName = "MERCADO EXEMPLO";
    // issuedAt is handed over as finished text and must come back unchanged in the header's
    // "Emitido em:" field.
    input.issuedAt = "16/12/2026 14:00";
    return buildMonthReport(input, fs);
}

TEST(MonthReport, NamesThePeriodTheCompanyAndTheTerminal) {
    const MonthReport r = sampleReport();
    EXPECT_EQ(r.title, kReportTitle);
    EXPECT_EQ(field(r.header, "Empresa:"), "MERCADO EXEMPLO");
    EXPECT_EQ(field(r.header, "CNPJ:"), "12.345.678/0001-90");
    EXPECT_EQ(field(r.header, "Terminal:"), "CAIXA 01");
    EXPECT_EQ(field(r.header, "Período:"), "01/11/2026 a 30/11/2026");
    EXPECT_EQ(field(r.header, "Emitido em:"), "16/12/2026 14:00");
}

TEST(MonthReport, TotalsAndStripAsThePageShowsThem) {
    const MonthReport r = sampleReport();
    EXPECT_EQ(field(r.totals, "Total Registro BD.:"), "4");
    EXPECT_EQ(field(r.totals, "Total Registro XML:"), "5");
    // The record difference is the database count minus the XML count: 4 − 5 = −1, shown with its
    // sign.
    EXPECT_EQ(field(r.totals, "Diferença de Reg..:"), "-1");
    EXPECT_EQ(field(r.totals, "Total NFCe xml:"), "197,00");
    EXPECT_EQ(field(r.totals, "XML sem canceladas:"), "162,00");
    EXPECT_EQ(field(r.totals, "Total Livro Saída:"), "155,00");
    EXPECT_EQ(field(r.totals, "Dif. XML x Livro"), "5,00");
    EXPECT_EQ(field(r.totals, "Total BD Geral NFCe:"), "164,90");
    EXPECT_EQ(field(r.strip, "SEM DIFERENÇA:"), "CAIXA 01");
    // The strip's difference is the ledger total minus the XML total: 155,00 − 150,00 = 5,00.
    EXPECT_EQ(field(r.strip, "LIVRO SAÍDA:"), "155,00");
    EXPECT_EQ(field(r.strip, "TOTAL  XML:"), "150,00");
    EXPECT_EQ(field(r.strip, "DIFERENÇA:"), "5,00");
    // The note is looked for anywhere in the list, so this check does not depend on the order of
    // the notes.
    EXPECT_NE(std::find(r.notes.begin(), r.notes.end(), "Diferença explicada por contingência"), r.notes.end());
}

TEST(MonthReport, EveryDifferenceRow) {
    const MonthReport r = sampleReport();
    // Cells are read by position, so indexes 6, 7 and 11 must follow any change in column order.
    // The last check in this block keeps every row as wide as the column list.
    const ReportTable& rows = table(r, "Diferenças entre o LIVRO SAÍDA e os XMLs");
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0][0], "102");
    EXPECT_EQ(rows.rows[0][1], "03/11/2026");
    EXPECT_EQ(rows.rows[0][6], "25,00");      // ledger total
    EXPECT_EQ(rows.rows[0][7], "000000102");  // the document's number
    EXPECT_EQ(rows.rows[0][11], "20,00");     // its vNF
    EXPECT_EQ(rows.columns.size(), rows.rows[0].size());

    const ReportTable& withoutXml = table(r, "Vendas do LIVRO SAÍDA sem XML");
    ASSERT_EQ(withoutXml.rows.size(), 1u);
    EXPECT_EQ(withoutXml.rows[0][0], "104");
    EXPECT_EQ(withoutXml.rows[0][3], "9,90");

    const ReportTable& lookups = table(r, "XMLs com valor diferente do banco (Conf. DIF)");
    ASSERT_EQ(lookups.rows.size(), 1u);
    EXPECT_EQ(lookups.rows[0][0], "000000102");
    // A negative amount keeps its leading minus and the comma before the cents.
    EXPECT_EQ(lookups.rows[0][5], "-5,00");

    const ReportTable& days = table(r, "Dias com diferença");
    ASSERT_EQ(days.rows.size(), 2u);  // the 3rd (70 against 75) and the 4th (cancelled 35 against 9,90)
    EXPECT_EQ(days.rows[0][0], "03/11/2026");
    EXPECT_EQ(days.rows[1][0], "04/11/2026");
    EXPECT_EQ(days.rows[1][3], "35,00");
    EXPECT_EQ(days.rows[1][4], "0,00");
    EXPECT_EQ(days.rows[1][7], "9,90");
    ASSERT_EQ(days.notes.size(), 1u);  // 107, authorised on 1 December
    // The note's text is compared exactly, including the two blanks before "Valor:".
    EXPECT_EQ(days.notes[0], "XMLs autorizados fora do período: 1  Valor: 12,00");
}

TEST(MonthReport, CancelledGapsAndContingency) {
    const MonthReport r = sampleReport();
    const ReportTable& cancelled = table(r, "NFC-e canceladas");
    ASSERT_EQ(cancelled.rows.size(), 1u);
    EXPECT_EQ(cancelled.rows[0][0], "000000103");
    EXPECT_EQ(cancelled.rows[0][3], "110111");
    EXPECT_EQ(cancelled.rows[0][4], "04/11/2026 11:00");

    const ReportTable& gaps = table(r, "Numeração");
    ASSERT_EQ(gaps.rows.size(), 2u);
    // A single voided number is a range whose first and last numbers are the same ("000000105"),
    // with a count of 1. alertRows runs parallel to rows by index: the "Faltando" row is flagged
    // and the "Inutilizada" row is not.
    EXPECT_EQ(gaps.rows[0], (std::vector<std::string>{"1", "000000101 a 000000107", "000000105", "000000105", "1",
                                                      "Inutilizada"}));
    EXPECT_EQ(gaps.rows[1][5], "Faltando");
    EXPECT_EQ(gaps.rows[1][4], "3");
    EXPECT_TRUE(gaps.alertRows[1]);
    EXPECT_FALSE(gaps.alertRows[0]);

    const ReportTable& contingency = table(r, "Contingência: autorizadas em outro dia que a emissão");
    ASSERT_EQ(contingency.rows.size(), 1u);
    EXPECT_EQ(contingency.rows[0][2], "30/11/2026 10:00");
    EXPECT_EQ(contingency.rows[0][3], "01/12/2026 08:15");
    // This row's issue time is on the period's last day and its authorisation time is on the next
    // day, and the row is marked "Cruza".
    EXPECT_EQ(contingency.rows[0][5], "Cruza");
}

TEST(MonthReport, WithoutFindingsTheirTablesAndTotalAreLeftOutAndNumberingSaysSo) {
    const MonthReport r = sampleReport(false);
    // Without findings, the "XML sem canceladas:" total and the cancelled table are gone, but
    // "Numeração" is still there with no rows.
    EXPECT_EQ(field(r.totals, "XML sem canceladas:"), "<none>");
    EXPECT_THROW(table(r, "NFC-e canceladas"), std::runtime_error);
    EXPECT_TRUE(table(r, "Numeração").rows.empty());
    // Without cancellations the 4th differs by the cancelled document's value too.
    EXPECT_EQ(table(r, "Dias com diferença").rows[1][7], "-25,10");
}

TEST(MonthReport, ACleanRunSaysThereIsNoDifference) {
    // A default reconciliation over the single day 1 November, with no rows of any kind, is what
    // buildMonthReport must still turn into a report.
    reconcile::Reconciliation clean;
    clean.from = clean.to = {2026, 11, 1};
    MonthReportInput input;
    input.result = &clean;
    const MonthReport r = buildMonthReport(input, fs);
    // The no-difference note must be the first note, and the difference table is kept but empty.
    EXPECT_EQ(r.notes.front(), "Nenhuma diferença entre o LIVRO SAÍDA e os XMLs.");
    EXPECT_TRUE(table(r, "Diferenças entre o LIVRO SAÍDA e os XMLs").rows.empty());
    EXPECT_EQ(field(r.strip, "DIFERENÇA:"), "<none>");
    // A default input has no result, and buildMonthReport rejects that with invalid_argument
    // instead of building an empty report.
    EXPECT_THROW(buildMonthReport(MonthReportInput{}, fs), std::invalid_argument);
}

TEST(MonthReport, AuthenticityListsTheDocumentsNotValidAndTheValidOnesWithAWarning) {
    // A fresh, non-static sample, because this test changes the authenticity of summary rows in
    // place. input.result points at it, so each rebuild below sees the latest changes.
    test::MonthCloseSample sample = test::makeMonthCloseSample();
    reconcile::Reconciliation& r = sample.result;
    MonthReportInput input;
    input.result = &r;
    // A run that checked nothing has no such section.
    EXPECT_THROW(table(buildMonthReport(input, fs), "Autenticidade"), std::runtime_error);

    nfe::DocumentAuthenticity valid;
    valid.signature = nfe::SignatureStatus::Valid;
    nfe::DocumentAuthenticity expired = valid;
    expired.certificateOutsideValidity = true;
    nfe::DocumentAuthenticity altered;
    altered.signature = nfe::SignatureStatus::Altered;
    altered.signatureProblem = "o resumo (digest) do infNFe não confere";
    // When every document was checked and all are valid, the section exists but lists nothing.
    for (auto& row : r.summary) row.authenticity = valid;
    EXPECT_TRUE(table(buildMonthReport(input, fs), "Autenticidade").rows.empty());

    // Rows come out in summary order: the altered [1], the expired [2] (valid, with a warning) and
    // the unsigned [3]. Only the altered and unsigned rows are alerted.
    r.summary[1].authenticity = altered;
    r.summary[2].authenticity = expired;
    r.summary[3].authenticity = nfe::DocumentAuthenticity{};  // unsigned
    const MonthReport report = buildMonthReport(input, fs);
    const ReportTable& t = table(report, "Autenticidade");
    ASSERT_EQ(t.rows.size(), 3u);
    // Columns are the document number, the access key, the signature status and the problem text.
    EXPECT_EQ(t.rows[0], (std::vector<std::string>{"000000102", r.summary[1].chNFe, "Alterado após a assinatura",
                                                   "o resumo (digest) do infNFe não confere"}));
    EXPECT_EQ(t.rows[1][2], "Assinatura válida");
    EXPECT_EQ(t.rows[1][3], "Certificado fora da validade na emissão");
    EXPECT_EQ(t.rows[2][2], "Sem assinatura");
    EXPECT_EQ(t.alertRows, (std::vector<bool>{true, false, true}));
    ASSERT_EQ(t.notes.size(), 1u);
    // Valid signatures are the summary size minus 2: the altered and unsigned documents do not
    // count, but the expired-certificate document does.
    EXPECT_EQ(t.notes[0], "Assinatura válida: " + std::to_string(r.summary.size() - 2) + " de " +
                              std::to_string(r.summary.size()) +
                              " XMLs (assinatura conferida com o certificado do próprio documento)");
}

TEST(MonthReport, DateTimeText) {
    // A default DateTime gives an empty text, and seconds are dropped: 03:04:05 prints as "03:04".
    EXPECT_EQ(dateTimeText(DateTime(), fs), "");
    EXPECT_EQ(dateTimeText(DateTime::encode(Date{2026, 1, 2}, TimeOfDay{3, 4, 5}), fs), "02/01/2026 03:04");
}

} // namespace
} // namespace quiral::report
