// Whole runs over generated folders and point-of-sale databases (embedded Firebird) with the
// month-close cases planted: the run finds exactly what the generator planted.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/format_settings.h"
#include "datagen/fiscal_event_writer.h"
#include "datagen/generator.h"
#include "db/erp_session.h"
#include "firebird_test_database.h"
#include "reconcile/all_terminals.h"
#include "reconcile/comparison_run.h"
#include "reconcile/result_text.h"
#include "reconcile/xml_folder.h"
#include "temp_dir.h"

namespace quiral::reconcile {
namespace {

using datagen::Planted;
using Numbers = std::set<std::int64_t>;

// Compares number lists as sets, so order and repeats in the generator's or the run's lists don't
// matter.
Numbers asSet(const std::vector<std::int64_t>& v) { return {v.begin(), v.end()}; }

// One seed serves the emitter and, plus the series, each generated series, so series 1 uses seed
// 12 and series 2 uses 13, and every run of the tests plants the same documents.
constexpr std::uint64_t kSeed = 11;

// An ERP database with the generator's emitter as the company, and a folder of XML files.
class MonthWorld {
public:
    // The company row carries the emitter's CNPJ, so the ERP side and the generated XML name the
    // same company; the ERP session is made, configured and connected only after that row is in.
    MonthWorld() : erp(test::FirebirdTestDatabase::embedded("erp.sql")), emitter(datagen::emitterForSeed(kSeed)) {
        erp.exec("insert into empresa (nome, CPF_CGC, Estado) values ('EMPRESA', '" + emitter.cnpj + "', 'MG')");
        session = std::make_unique<db::ErpSession>(erp.credentials());
        erp.configure(session->connection());
        session->connection().connect();
    }

    // Every series generated in one world writes into this one folder, and compare and loadFolder
    // list all of it, so documents of other series are seen too.
    std::filesystem::path folder() const { return dir.path() / "xml"; }

    // A point-of-sale database for one series, with its documents in the folder.
    datagen::Manifest generate(const test::FirebirdTestDatabase& pos, int series,
                               std::initializer_list<std::pair<Planted, int>> counts, int sales = 40) const {
        datagen::GeneratorOptions options;
        options.seed = kSeed + static_cast<std::uint64_t>(series);
        options.emitter = emitter;
        options.series = series;
        options.sales = sales;
        options.from = from;
        options.to = to;
        options.itemsPerSale = 3;
        options.xmlFolder = folder();
        options.posDatabase = pos.name();
        // The test database already holds the pos.sql schema, so the generator only fills it.
        options.createPosDatabase = false;
        options.credentials = pos.credentials();
        for (const auto& [kind, count] : counts) options.setCount(kind, count);
        pos.exec("delete from cliente;delete from usuario");
        return datagen::generate(options);
    }

    // Runs with reload on, one load worker, the March period and terminal CAIXA 01 on the given
    // database, through the world's ERP session and a fresh POS session; the cancel token is never
    // triggered, so a healthy run ends Completed.
    ComparisonOutcome compare(const test::FirebirdTestDatabase& pos) {
        ComparisonInput input;
        input.reload = true;
        input.files = listXmlFiles(folder()).value();
        input.loadWorkers = 1;
        input.from = from;
        input.to = to;
        input.terminal = db::Terminal{"CAIXA 01", pos.name()};
        db::PosSession session(pos.credentials());
        NoProgress progress;
        CancelToken cancel;
        return runComparison(std::move(input), *this->session, session, progress, cancel);
    }

    // Members are destroyed in reverse order, so the ERP session closes before its database goes,
    // and the temporary folder is removed last.
    test::TempDir dir;
    test::FirebirdTestDatabase erp;
    datagen::Emitter emitter;
    std::unique_ptr<db::ErpSession> session;
    // The period of both the generated documents and the comparison: March 2024.
    Date from{2024, 3, 1}, to{2024, 3, 31};
};

// Renders every log line with default format settings, as the run's text log would show it.
std::vector<std::string> logTexts(const Reconciliation& r) {
    const FormatSettings fs;
    std::vector<std::string> out;
    for (const auto& line : r.log) out.push_back(logLineText(line, fs));
    return out;
}

// Takes at most the nine characters after the prefix of each matching line as the number, so a
// line reading the prefix then 000000017 yields 17; a non-numeric tail makes std::stoll throw.
Numbers logNumbers(const Reconciliation& r, const std::string& prefix) {
    Numbers out;
    for (const auto& text : logTexts(r))
        if (text.rfind(prefix, 0) == 0) out.insert(std::stoll(text.substr(prefix.size(), 9)));
    return out;
}

// Sums the XML totals of manifest entries whose number is listed; numbers the manifest lacks add
// nothing.
Money totalOf(const datagen::Manifest& m, const std::vector<std::int64_t>& numbers) {
    Money sum;
    for (const auto& e : m.entries)
        if (std::find(numbers.begin(), numbers.end(), e.number) != numbers.end()) sum += e.xmlTotal;
    return sum;
}

// Two documents are cancelled with an event file in the folder and two are cancelled without one;
// only the first two may be reported as cancelled, and only their totals leave the total without
// cancelled.
TEST(MonthCloseRun, CancelledDocumentsAreThoseWithTheirEventInTheFolder) {
    MonthWorld world;
    auto pos = test::FirebirdTestDatabase::embedded("pos.sql");
    const auto m = world.generate(pos, 1, {{Planted::CancelledWithEvent, 2}, {Planted::Cancelled, 2}});

    const ComparisonOutcome out = world.compare(pos);
    ASSERT_EQ(out.end, ComparisonOutcome::End::Completed) << out.message;
    const Reconciliation& r = out.result;
    // The event files give no row and no note.
    EXPECT_EQ(r.summary.size(), static_cast<std::size_t>(m.xmlDocuments()));
    ASSERT_TRUE(out.reload);
    EXPECT_TRUE(out.reload->notes.empty());
    EXPECT_EQ(out.reload->events.size(), 2u);

    const auto withEvent = m.numbers(Planted::CancelledWithEvent);
    Numbers cancelled;
    for (const auto& c : r.monthClose.cancellations.cancelled) {
        cancelled.insert(c.number);
        EXPECT_EQ(r.summary[c.document].nNF, c.number);
    }
    EXPECT_EQ(cancelled, asSet(withEvent));
    EXPECT_EQ(logNumbers(r, "NFC-e cancelada: "), asSet(withEvent));
    EXPECT_EQ(r.monthClose.cancellations.xmlTotal, m.xmlTotal());
    EXPECT_EQ(r.monthClose.cancellations.xmlTotalWithoutCancelled, m.xmlTotal() - totalOf(m, withEvent));
    EXPECT_TRUE(r.monthClose.contingency.notes.empty());
    ASSERT_EQ(r.monthClose.gaps.size(), 1u);
    EXPECT_TRUE(r.monthClose.gaps[0].gaps.empty());
}

// Skipped numbers must show as missing gaps and voided numbers as voided gaps, while numbers that
// only lack their XML still have a ledger sale and so are no gap.
TEST(MonthCloseRun, GapsAreMissingOrVoidedAndALedgerNumberIsNoGap) {
    MonthWorld world;
    auto pos = test::FirebirdTestDatabase::embedded("pos.sql");
    const auto m = world.generate(
        pos, 1, {{Planted::NumberSkipped, 2}, {Planted::NumberVoided, 2}, {Planted::WithoutXml, 2}});

    const ComparisonOutcome out = world.compare(pos);
    ASSERT_EQ(out.end, ComparisonOutcome::End::Completed) << out.message;
    EXPECT_EQ(out.reload->voidings.size(), 2u);
    const auto& gaps = out.result.monthClose.gaps;
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_EQ(gaps[0].series, 1);
    Numbers missing, voided;
    for (const auto& gap : gaps[0].gaps)
        for (auto n = gap.first; n <= gap.last; ++n)
            (gap.kind == month_close::GapKind::Voided ? voided : missing).insert(n);
    // Only numbers between the lowest and the highest used can be gaps.
    std::int64_t lowest = 0, highest = 0;
    // Entries are taken in manifest order, so the first entry with an XML or a sale sets lowest
    // and the last one sets highest.
    for (const auto& e : m.entries)
        if (e.hasXml || e.hasSale) {
            if (lowest == 0) lowest = e.number;
            highest = e.number;
        }
    // Keeps only numbers strictly inside the used range: with lowest 1 and highest 45, a planted
    // skip at 45 or beyond cannot be a gap.
    auto between = [&](const std::vector<std::int64_t>& numbers) {
        Numbers out;
        for (auto n : numbers)
            if (n > lowest && n < highest) out.insert(n);
        return out;
    };
    EXPECT_EQ(gaps[0].lowest, lowest);
    EXPECT_EQ(gaps[0].highest, highest);
    EXPECT_EQ(missing, between(m.numbers(Planted::NumberSkipped)));
    EXPECT_EQ(voided, between(m.numbers(Planted::NumberVoided)));
    // Guards against a generation that planted every skip or voiding at the ends, which would make
    // the equality checks above pass trivially.
    EXPECT_FALSE(missing.empty());
    EXPECT_FALSE(voided.empty());
    for (auto n : m.numbers(Planted::WithoutXml)) EXPECT_FALSE(missing.count(n) || voided.count(n)) << n;
    EXPECT_TRUE(gaps[0].voidedButUsed.empty());
}

// One contingency document stays within the period and one crosses the period's end; only the
// second leaves a difference between the terminal's total and the XML, equal to its XML total.
TEST(MonthCloseRun, ContingencyAcrossThePeriodsEndExplainsTheDifference) {
    MonthWorld world;
    auto pos = test::FirebirdTestDatabase::embedded("pos.sql");
    const auto m = world.generate(pos, 1, {{Planted::ContingencyNextDay, 1}, {Planted::ContingencyAcrossEnd, 1}});

    const ComparisonOutcome out = world.compare(pos);
    ASSERT_EQ(out.end, ComparisonOutcome::End::Completed) << out.message;
    const Reconciliation& r = out.result;
    const auto& c = r.monthClose.contingency;
    ASSERT_EQ(c.notes.size(), 2u);
    const auto nextDay = m.numbers(Planted::ContingencyNextDay).at(0);
    const auto acrossEnd = m.numbers(Planted::ContingencyAcrossEnd).at(0);
    for (const auto& note : c.notes) {
        SCOPED_TRACE(note.number);
        EXPECT_TRUE(note.offlineKey);
        EXPECT_EQ(note.crossesPeriodEnd, note.number == acrossEnd);
        EXPECT_EQ(r.summary[note.document].nNF, note.number);
    }
    EXPECT_EQ(asSet({c.notes[0].number, c.notes[1].number}), asSet({nextDay, acrossEnd}));
    EXPECT_EQ(c.crossingTotal, totalOf(m, {acrossEnd}));
    // The terminal's total is the generator's period total, so the difference comes from the
    // crossing document only.
    EXPECT_EQ(r.totals.terminalTotal, m.periodTotal());
    EXPECT_EQ(r.monthClose.periodDifference, totalOf(m, {acrossEnd}));
    EXPECT_TRUE(r.monthClose.differenceExplainedByContingency);

    // The log must end with the explanation line, its amount formatted as ####0.00 with default
    // settings.
    const auto texts = logTexts(r);
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts.back(), "Diferença explicada por contingência: " +
                                formatFloat("####0.00", totalOf(m, {acrossEnd}), FormatSettings{}));
    EXPECT_EQ(logNumbers(r, "NFC-e em contingência: "), asSet({nextDay, acrossEnd}));
    // The month-close lines come after the period total.
    const auto total = std::find_if(texts.begin(), texts.end(),
                                    [](const std::string& t) { return t.rfind("Valor total da NFC-e.:", 0) == 0; });
    ASSERT_NE(total, texts.end());
    // Four lines from the total line to the end: the total itself, the two contingency lines and
    // the explanation.
    EXPECT_EQ(texts.end() - total, 4);
}

// With no cancellation event and no contingency planted, nothing follows the terminal total line
// in the log.
TEST(MonthCloseRun, AFolderWithoutSuchCasesLogsWhatItLoggedBefore) {
    MonthWorld world;
    auto pos = test::FirebirdTestDatabase::embedded("pos.sql");
    world.generate(pos, 1, {{Planted::TotalDifference, 2}, {Planted::WithoutXml, 1}, {Planted::Cancelled, 1}});
    const ComparisonOutcome out = world.compare(pos);
    ASSERT_EQ(out.end, ComparisonOutcome::End::Completed) << out.message;
    ASSERT_FALSE(out.result.log.empty());
    EXPECT_EQ(out.result.log.back().kind, LogLine::Kind::TerminalTotal);
    EXPECT_TRUE(out.result.monthClose.cancellations.cancelled.empty());
    EXPECT_TRUE(out.result.monthClose.contingency.notes.empty());
}

// Shared event samples are copied beside one broken event file and one generated voiding of
// numbers 12347 to 12349, so a single folder holds documents, events, a voiding and a failure.
TEST(MonthCloseLoad, EventAndVoidingFilesGiveNoRowAndNoInvalidFileNote) {
    const std::filesystem::path events = std::filesystem::path(QUIRAL_TEST_DATA_DIR) / ".." / ".." / "nfe" / "data" / "events";
    test::TempDir dir;
    for (const auto& entry : std::filesystem::directory_iterator(events))
        std::filesystem::copy_file(entry.path(), dir.path() / entry.path().filename());
    // An event file cut short is an error reading that file, not a rejected document.
    dir.write("broken-procEventoNFe.xml", "<?xml version=\"1.0\"?><procEventoNFe versao=\"1.00\"><evento>");
    datagen::VoidingFields voided;
    voided.cnpj = "12345678000190";
    voided.year = 23;
    voided.first = 12347;
    voided.last = 12349;
    voided.when = DateTime::encode({2023, 10, 20}, {});
    datagen::writeVoiding(dir.path(), voided);

    NoProgress progress;
    CancelToken cancel;
    // One and two workers must give the same rows, events, voidings and notes in the same order.
    for (unsigned workers : {1u, 2u}) {
        SCOPED_TRACE(workers);
        // The files' notes only: the document's authenticity is not this test's.
        const FolderLoad load =
            loadFolder(listXmlFiles(dir.path()).value(), workers, progress, cancel, AuthenticityChecks::Off);
        ASSERT_EQ(load.rows.size(), 1u);
        EXPECT_EQ(load.totals.documents, 1);
        ASSERT_EQ(load.events.size(), 2u);
        // Events come in a fixed order: the cancellation first, then the correction letter, and
        // the cancellation's key is that of the one document loaded.
        EXPECT_EQ(load.events[0].tpEvento, nfe::kTpEventoCancelamento);
        EXPECT_EQ(load.events[0].chNFe, load.rows[0].chNFe);
        EXPECT_EQ(load.events[1].tpEvento, nfe::kTpEventoCartaCorrecao);
        ASSERT_EQ(load.voidings.size(), 1u);
        EXPECT_EQ(load.voidings[0].nNFIni, 12347);
        ASSERT_EQ(load.notes.size(), 1u);
        EXPECT_EQ(load.notes[0].kind, FileNote::Kind::Failed);
        EXPECT_EQ(load.notes[0].fileName, "broken-procEventoNFe.xml");
    }
}

// Rows go into the ERP's TERMINAL table, which activeTerminals reads; the name and database path
// are pasted into the statement as SQL literals.
class AllTerminalsRun : public ::testing::Test {
protected:
    void addTerminal(int nreg, const std::string& name, const std::string& database) {
        world.erp.exec("insert into TERMINAL (NREG, TERMINAL, ENDERECO) values (" + std::to_string(nreg) + ", '" +
                       name + "', '" + database + "')");
    }
    MonthWorld world;
};

// Series 1 and 2 each belong to one terminal's database, a third terminal points at a file that
// does not exist, and one extra document of series 7 belongs to no terminal.
TEST_F(AllTerminalsRun, EachTerminalGetsItsOwnSeriesAndAStrayDocumentIsUnclaimed) {
    auto first = test::FirebirdTestDatabase::embedded("pos.sql");
    auto second = test::FirebirdTestDatabase::embedded("pos.sql");
    const auto m1 = world.generate(first, 1, {{Planted::TotalDifference, 1}, {Planted::XmlWithoutSale, 1}}, 30);
    const auto m2 = world.generate(second, 2, {{Planted::WithoutXml, 1}, {Planted::CancelledWithEvent, 1}}, 25);
    // A document of a series no terminal uses.
    datagen::GeneratorOptions stray;
    stray.seed = 99;
    stray.emitter = world.emitter;
    stray.series = 7;
    stray.sales = 1;
    stray.from = world.from;
    stray.to = world.to;
    stray.setCount(Planted::XmlWithoutSale, 1);
    stray.xmlFolder = world.folder();
    // The stray document shares the world's folder and emitter, but series 7 matches no terminal,
    // so it must end among the unclaimed documents.
    const auto m3 = datagen::generate(stray);

    addTerminal(1, "CAIXA 01", first.name());
    addTerminal(2, "CAIXA 02", second.name());
    addTerminal(3, "CAIXA 03", (world.dir.path() / "nao-existe.fdb").string());

    AllTerminalsInput input;
    NoProgress progress;
    CancelToken cancel;
    // The folder is loaded once with the default authenticity checks, and that one load is shared
    // by every terminal.
    input.folder = loadFolder(listXmlFiles(world.folder()).value(), 1, progress, cancel);
    input.from = world.from;
    input.to = world.to;
    input.terminals = world.session->activeTerminals();
    db::PosSession pos(first.credentials());
    const AllTerminalsReconciliation all = runAllTerminals(input, pos, progress, cancel);

    ASSERT_EQ(all.terminals.size(), 3u);
    // The combined summary holds every XML row of both series plus the stray one.
    EXPECT_EQ(all.summary.size(), static_cast<std::size_t>(m1.xmlDocuments() + m2.xmlDocuments() + 1));
    // Pairs each manifest with its series, in the order the terminals were numbered.
    const std::pair<const datagen::Manifest*, int> expected[] = {{&m1, 1}, {&m2, 2}};
    for (std::size_t t = 0; t < 2; ++t) {
        SCOPED_TRACE(t);
        const auto& terminal = all.terminals[t];
        ASSERT_FALSE(terminal.error) << *terminal.error;
        const auto& m = *expected[t].first;
        ASSERT_EQ(terminal.documents.size(), static_cast<std::size_t>(m.xmlDocuments()));
        for (std::size_t i = 0; i < terminal.documents.size(); ++i) {
            EXPECT_EQ(all.summary[terminal.documents[i]].serie, expected[t].second);
            // terminal.documents maps each row of the terminal's own result to its index in the
            // combined summary, and both rows must be equal.
            EXPECT_EQ(terminal.result.summary[i], all.summary[terminal.documents[i]]);
        }
        EXPECT_EQ(terminal.result.totals.sales, static_cast<int>(m.ledgerNumbers().size()));
        EXPECT_EQ(terminal.result.totals.terminalTotal, m.periodTotal());
        EXPECT_EQ(terminal.result.totals.xml.documents, m.xmlDocuments());
        Numbers dif;
        // Lookups run parallel to the terminal's summary rows, so a lookup that disagrees is named
        // by the same row's number.
        for (std::size_t i = 0; i < terminal.result.lookups.size(); ++i)
            if (!terminal.result.lookups[i].agrees) dif.insert(terminal.result.summary[i].nNF);
        EXPECT_EQ(dif, asSet(m.lookupDifferences()));
    }
    ASSERT_EQ(all.terminals[1].result.monthClose.cancellations.cancelled.size(), 1u);
    EXPECT_EQ(all.terminals[1].result.monthClose.cancellations.cancelled[0].number,
              m2.numbers(Planted::CancelledWithEvent).at(0));
    EXPECT_TRUE(all.terminals[0].result.monthClose.cancellations.cancelled.empty());
    // Another terminal's cancellation is not this one's business.
    EXPECT_TRUE(all.terminals[0].result.monthClose.cancellations.cancelledKeysWithoutDocument.empty());

    // The missing database gives the third terminal an error and no documents, while the first two
    // still complete.
    ASSERT_TRUE(all.terminals[2].error);
    EXPECT_TRUE(all.terminals[2].documents.empty());
    ASSERT_EQ(all.unclaimed.size(), 1u);
    EXPECT_EQ(all.summary[all.unclaimed[0]].chNFe, m3.entries.at(0).key);
}

} // namespace
} // namespace quiral::reconcile
