// The per-document lookup of a comparison run, its checks and its failures.

#include "comparison_fixture.h"
#include "reconcile/pos_statements.h"

namespace quiral::app::testing {
namespace {

// The separator the memo writes after each lookup difference line.
constexpr const char* kUnderscores = "_____________________________________________________________";

// The memo line is the expected first memo line; when it is null, the run logs no difference and
// the memo begins with the ledger heading.
struct LookupCase {
    const char* name;
    bool saleStored;
    std::int64_t xmlCentsDelta;  // document total minus sale total
    const char* conf;
    const char* dbValue;
    const char* difference;
    const char* memoLine;  // nullptr: none
};

// The difference is XML minus BD: 150,01 − 150,00 gives 0,01 and 149,99 − 150,00 gives -0,01. With
// no sale stored, BD reads 0,00 and the whole 150,00 is the difference.
const LookupCase kLookupCases[] = {
    {"agreeing", true, 0, "OK", "150,00", "", nullptr},
    {"cent_above", true, 1, "DIF", "150,00", "0,01",
     "NFC-e com diferença: 000001001  XML: 150,01  BD: 150,00  Dif0,01"},
    {"cent_below", true, -1, "DIF", "150,00", "-0,01",
     "NFC-e com diferença: 000001001  XML: 149,99  BD: 150,00  Dif-0,01"},
    {"without_sale", false, 0, "DIF", "0,00", "150,00",
     "NFC-e com diferença: 000001001  XML: 150,00  BD: 0,00  Dif150,00"},
};

class LookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(LookupTest, MarksTheSummaryRowAndLogsDifferences) {
    const LookupCase& c = GetParam();
    ComparisonWorld world;
    const auto sale = world.sale(1001, {{"5102", 15000}});
    if (c.saleStored) world.store(sale);
    auto document = datagen::documentOf(sale);
    // Shifting only the first item's value moves the document total by exactly the case's number
    // of cents.
    document.items[0].value += Money::fromCents(c.xmlCentsDelta);
    world.write(document);

    world.run();

    ASSERT_TRUE(world.ui.messages.empty()) << world.ui.messages.front();
    // Row 0 is the title, so a found document's row is above 0.
    const int r = world.summaryRow(1001);
    ASSERT_GT(r, 0);
    const auto& grid = world.grid1;
    EXPECT_EQ(grid.cell(6, r), c.conf);
    EXPECT_EQ(grid.cell(7, r), c.dbValue);
    EXPECT_EQ(grid.cell(8, r), c.difference);
    const auto& memo = world.memo();
    ASSERT_FALSE(memo.empty());
    if (c.memoLine) {
        ASSERT_GE(memo.size(), 2u);
        EXPECT_EQ(memo[0], c.memoLine);
        EXPECT_EQ(memo[1], kUnderscores);
    } else {
        EXPECT_EQ(memo[0], "Comparado LIVRO DE SAÍDA  x  XML");
    }
    // With a single document, the XML-versus-BD total equals that document's database value.
    EXPECT_EQ(world.total("total_xml_bd"), c.dbValue);
    // The run must close its status display whether or not it found differences.
    EXPECT_TRUE(world.ui.statusClosed());
}

INSTANTIATE_TEST_SUITE_P(Cases, LookupTest, ::testing::ValuesIn(kLookupCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The ledger's numbers are looked up while the folder loads; documents with numbers below,
// between and above them are looked up like the others, as a run over the grid as it stands
// (no reload) looks them up.
TEST(ComparisonRun, DocumentsAroundTheLedgersNumbersAreLookedUpLikeTheOthers) {
    // Sales 990, 1003 (February) and 1010 (April) lie outside the period's ledger but have
    // documents, and 1020 has a document but no sale at all.
    ComparisonWorld world;
    const DateTime february = DateTime::encode({2024, 2, 20}, {10, 0, 0, 0});
    const DateTime april = DateTime::encode({2024, 4, 2}, {10, 0, 0, 0});
    world.storeWithDocument(world.sale(1001, {{"5102", 15000}}));
    world.storeWithDocument(world.sale(1005, {{"5102", 2500}}));
    world.storeWithDocument(world.sale(990, {{"5102", 1200}}, february));
    world.storeWithDocument(world.sale(1003, {{"5102", 1300}}, february));
    world.storeWithDocument(world.sale(1010, {{"5405", 1400}}, april));
    world.write(datagen::documentOf(world.sale(1020, {{"5102", 100}})));  // no sale at all

    world.run();
    ASSERT_TRUE(world.ui.messages.empty()) << world.ui.messages.front();
    const struct {
        std::int64_t number;
        const char* conf;
        const char* dbValue;
    } expected[] = {{990, "OK", "12,00"},   {1001, "OK", "150,00"}, {1003, "OK", "13,00"},
                    {1005, "OK", "25,00"},  {1010, "OK", "14,00"},  {1020, "DIF", "0,00"}};
    // The lookup still finds each out-of-period sale at its own value, while 1020 gets DIF with
    // 0,00.
    for (const auto& e : expected) {
        SCOPED_TRACE(e.number);
        const int r = world.summaryRow(e.number);
        ASSERT_GT(r, 0);
        EXPECT_EQ(world.grid1.cell(6, r), e.conf);
        EXPECT_EQ(world.grid1.cell(7, r), e.dbValue);
    }
    const std::vector<std::string> memo = world.memo();
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < world.grid1.rowCount(); ++r) rows.push_back(world.grid1.row(r));

    // With the folder cleared, compare cannot reload and works over the summary grid as it stands;
    // identical rows and memo show the lookup gives the same result without the number range read
    // during loading.
    world.workspace.folder.clear();
    world.compare();
    ASSERT_TRUE(world.ui.messages.empty()) << world.ui.messages.front();
    for (int r = 0; r < world.grid1.rowCount(); ++r)
        EXPECT_EQ(world.grid1.row(r), rows[static_cast<std::size_t>(r)]) << "row " << r;
    EXPECT_EQ(world.memo(), memo);
}

TEST(ComparisonRun, MemoHoldsTheRunsLinesInOrderAndThePeriodIsStored) {
    ComparisonWorld world;
    // A document one cent above its sale, an agreeing sale, a sale without document.
    const auto differing = world.sale(1001, {{"5102", 15000}});
    world.store(differing);
    auto document = datagen::documentOf(differing);
    document.items[0].value += Money::fromCents(1);
    world.write(document);
    world.storeWithDocument(world.sale(1002, {{"5405", 2000}}));
    world.store(world.sale(1003, {{"5102", 1234}}));
    // The log starts with just the heading, so the memo after the run is a known sequence.
    world.workspace.log = {LogLine::of(LogLine::Kind::LedgerHeading)};

    world.run();

    ASSERT_TRUE(world.ui.messages.empty()) << world.ui.messages.front();
    // The summary line adds up the found documents: XML 150,01 + 20,00 = 170,01 and BD 150,00 +
    // 20,00 = 170,00, giving -0,01. The NFC-e total also takes in the unmatched 12,34, giving
    // 182,34.
    const std::vector<std::string> expected = {
        "NFC-e com diferença: 000001001  XML: 150,01  BD: 150,00  Dif0,01",
        kUnderscores,
        "Comparado LIVRO DE SAÍDA  x  XML",
        "XML não encontrado:  NFCe:1003     Valor: 12,34",
        "",
        "NFC-e com diferença:  XML: 170,01  BD: 170,00  Dif: -0,01",
        "Encontrado..........: 1 terminal NFC-e",
        "Valor total da NFC-e.: 182,34",
    };
    EXPECT_EQ(world.memo(), expected);
    const IniFile settings(world.settings);
    // The run stores its period in the settings file under NFE, as day/month/year.
    EXPECT_EQ(settings.readString("NFE", "DATA_INI"), "01/03/2024");
    EXPECT_EQ(settings.readString("NFE", "DATA_FIN"), "31/03/2024");
    EXPECT_EQ(world.ui.panels[0], "EMPRESA DE TESTE LTDA");
    EXPECT_EQ(world.ui.panels[1], world.pos.name());
    EXPECT_TRUE(world.workspace.strip.differenceShown);
    // The strip shows the same -0,01 as the memo's summary line.
    EXPECT_EQ(world.total("faixa_diferenca"), "-0,01");
    EXPECT_EQ(world.workspace.strip.terminal, "CAIXA 01");
    // The run's reads end without leaving a transaction open on the point-of-sale database.
    EXPECT_FALSE((*world.posSession).transactionActive());
    // The statements keep their filters and texts; the period ends and the number range are
    // parameters, and the items are read for every number at once.
    EXPECT_EQ(std::string(statements::kItemGroups),
              "select NFCE_NUM,(i.CFOP_VENDAS_CF_EST_V) as CFOP,sum(trunc(i.quant*i.valor,2)-i.desconto-"
              "I.RATEIO_VALORDESC) as vTotal, sum(i.desconto)desconto,sum(I.RATEIO_VALORDESC)RATEIO_VALORDESC from "
              "vendas c inner join itens_venda i on i.cod_ven=c.cod_ven+0 where c.chave_nfce is not null and "
              "offline=0 and cancelada_ven = 0 and i.cancelado = 0 and nfce_cancelada= 'N' and nfce_num between :NUM_MIN and "
              ":NUM_MAX and NFCE_PROTOCOLO is not null group by 1,2 ");
    // The period total adds up the total_ven of the rows its filters select; the ledger takes
    // those whose customer and operator are found.
    EXPECT_EQ(std::string(statements::kPeriodSales),
              "select c.nfce_num,c.NFCE_DATA_AUT, cl.nome_cli,(total_ven)vTotal,u.nome_usu,c.chave_nfce,cl.COD_cli,"
              "u.cod_usu from vendas c left join cliente cl on cl.COD_cli=c.cod_cli left join usuario u on "
              "u.cod_usu=c.cod_usu where CAST(NFCE_DATA_AUT AS DATE) >= :DATA_INI and  CAST(NFCE_DATA_AUT AS DATE) <= "
              ":DATA_FIN and c.chave_nfce is not null and offline=0 and c.chave_nfce is not null and cancelada_ven = 0 "
              "and nfce_cancelada= 'N'  and NFCE_PROTOCOLO is not null");
}

// Without documents the run stops before the ledger: the comparison grid keeps only its title row,
// and no point-of-sale session is left open.
TEST(ComparisonRun, StopsWhenNothingIsLoaded) {
    ComparisonWorld world;
    world.store(world.sale(1001, {{"5102", 15000}}));
    world.run();
    EXPECT_EQ(world.ui.messages, std::vector<std::string>{"XML não carregado no GRID, VERIFIQUE!"});
    EXPECT_EQ(world.grid2.rowCount(), 1);
    EXPECT_FALSE((*world.posSession).isOpen());
}

// The emitter check comes before the terminal database is opened, so a good database and a missing
// one must give the same message and leave nothing done.
TEST(ComparisonRun, StopsOnAnotherCompanysDocuments) {
    ComparisonWorld world;
    world.setCompany("11222333000181", "OUTRA EMPRESA SA");
    world.storeWithDocument(world.sale(1001, {{"5102", 15000}}));
    // The emitter is checked before the terminal's database counts: one that cannot be opened
    // gives the same stop.
    const std::string terminals[] = {world.pos.name(), (world.files.path() / "nao-existe.fdb").string()};
    for (const std::string& database : terminals) {
        SCOPED_TRACE(database);
        world.terminal = db::Terminal{"CAIXA 01", database};
        world.ui.messages.clear();
        // The log is reset on each pass so the memo check sees only the heading.
        world.workspace.log = {LogLine::of(LogLine::Kind::LedgerHeading)};
        world.run();
        ASSERT_EQ(world.ui.messages.size(), 1u);
        EXPECT_EQ(world.ui.messages[0], "Diferença XML Emitente x Empresa \n\nEmitente XML.: " + world.emitter.name +
                                            "\nEmpresa NIVO.: OUTRA EMPRESA SA");
        const int r = world.summaryRow(1001);
        ASSERT_GT(r, 0);
        EXPECT_EQ(world.grid1.cell(6, r), "");
        EXPECT_EQ(world.memo(), std::vector<std::string>{"Comparado LIVRO DE SAÍDA  x  XML"});
        // A company mismatch stops the run before the period is stored, unlike an unreadable date
        // below.
        EXPECT_EQ(IniFile(world.settings).readString("NFE", "DATA_INI"), "");
        EXPECT_FALSE((*world.posSession).isOpen());
    }
}

// 30 February and month 13 cannot be read as dates; the period is written to the settings first,
// then the run stops with the message matching whichever end is bad.
TEST(ComparisonRun, StopsOnAnUnreadablePeriodEndAfterStoringIt) {
    const struct {
        Date from, to;
        const char* message;
    } cases[] = {
        {{2024, 2, 30}, {2024, 3, 31}, "Data inicial inválida"},
        {{2024, 3, 1}, {2024, 13, 1}, "Data final inválida"},
    };
    for (const auto& c : cases) {
        ComparisonWorld world;
        world.storeWithDocument(world.sale(1001, {{"5102", 15000}}));
        world.workspace.log = {LogLine::of(LogLine::Kind::LedgerHeading)};
        world.run(c.from, c.to);
        EXPECT_EQ(world.ui.messages, std::vector<std::string>{c.message});
        // The memo ends empty even though the log was seeded with the heading.
        EXPECT_TRUE(world.memo().empty());
        EXPECT_NE(IniFile(world.settings).readString("NFE", "DATA_INI"), "");
        EXPECT_EQ(world.grid1.cell(6, world.summaryRow(1001)), "");
        EXPECT_FALSE((*world.posSession).isOpen());
    }
}

// The client's error text, which names the missing file, is shown as is; the run then clears its
// running flag and closes its status, so the next run can start.
TEST(ComparisonRun, TerminalWhoseDatabaseCannotBeOpenedReportsTheClientsErrorAndStaysUsable) {
    ComparisonWorld world;
    world.storeWithDocument(world.sale(1001, {{"5102", 15000}}));
    world.terminal->databaseName = (world.files.path() / "nao-existe.fdb").string();
    world.run();
    ASSERT_EQ(world.ui.messages.size(), 1u);
    EXPECT_NE(world.ui.messages[0].find("nao-existe.fdb"), std::string::npos) << world.ui.messages[0];
    EXPECT_TRUE(world.ui.statusClosed());
    EXPECT_FALSE((*world.posSession).isOpen());
    EXPECT_FALSE(world.running);

    // The next run on a good terminal works.
    world.ui.messages.clear();
    // Pointing the same terminal back at the real database must succeed without any reset.
    world.terminal->databaseName = world.pos.name();
    world.run();
    EXPECT_TRUE(world.ui.messages.empty());
    EXPECT_EQ(world.grid1.cell(6, world.summaryRow(1001)), "OK");
}

TEST(ComparisonRun, ConnectionLostDuringTheRunEndsItWithItsMessage) {
    ComparisonWorld world;
    for (int n = 1001; n <= 1003; ++n) world.storeWithDocument(world.sale(n, {{"5102", 1000 + n}}));
    // A document past the ledger's numbers is looked up once the folder is loaded (the ledger
    // and its numbers are read meanwhile).
    world.write(datagen::documentOf(world.sale(1010, {{"5102", 100}})));
    // The flag keeps the hook to one kill, even if the status text is shown again later in the
    // run.
    bool killed = false;
    world.ui.onStatus = [&](const std::string& text) {
        if (!killed && text == "Comparando com banco de dados") {
            killed = true;
            // The server ends every other attachment of the database, the terminal's included.
            world.pos.exec("delete from mon$attachments where mon$attachment_id <> current_connection");
        }
    };
    world.run();
    ASSERT_TRUE(killed);
    ASSERT_EQ(world.ui.messages.size(), 1u);
    EXPECT_FALSE(world.ui.messages[0].empty());
    EXPECT_TRUE(world.ui.statusClosed());
    EXPECT_FALSE(world.running);
    // Only complete rows reach the comparison grid: none here, the title row stays.
    EXPECT_EQ(world.grid2.rowCount(), 1);
    EXPECT_EQ(world.grid2.cell(0, 0), "NFCe BD");

    // With the hook removed, a rerun fills the grid: a title row plus 1001–1003. Document 1010 has
    // no sale, so it gets no ledger row.
    world.ui.onStatus = nullptr;
    world.ui.messages.clear();
    world.run();
    EXPECT_TRUE(world.ui.messages.empty()) << world.ui.messages.front();
    EXPECT_EQ(world.grid2.rowCount(), 4);
}

// Five sales give five comparison rows under the title.
TEST(ComparisonRun, ComparisonGridHoldsOnlyTheRowsOfTheLastRun) {
    ComparisonWorld world;
    for (int n = 1001; n <= 1005; ++n) world.storeWithDocument(world.sale(n, {{"5102", 1000}}));
    world.run();
    EXPECT_EQ(world.grid2.rowCount(), 6);
    // The world's sales are not dated 1 March, so this one-day period is empty; the grid must drop
    // the previous run's rows, and the totals must read zero.
    world.run({2024, 3, 1}, {2024, 3, 1});  // a period without sales
    EXPECT_EQ(world.grid2.rowCount(), 1);
    EXPECT_EQ(world.total("total_bd_geral"), "0,00");
    EXPECT_EQ(world.total("terminais"), "1");
    ASSERT_GE(world.memo().size(), 2u);
    EXPECT_EQ(world.memo().back(), "Valor total da NFC-e.: 0,00");
}

} // namespace
} // namespace quiral::app::testing
