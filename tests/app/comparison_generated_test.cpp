// Whole runs over generated folders and databases: the comparison reports exactly the
// differences the generator planted, embedded and through the loopback server.

#include <set>

#include "comparison_fixture.h"

namespace quiral::app::testing {
namespace {

using Numbers = std::set<std::int64_t>;

// Scans the summary grid from row 1, so row 0 is skipped, and collects the number in column 1 of
// each row whose column 6 holds exactly the given mark; std::stoll throws if such a row's number
// cell is not numeric.
Numbers summaryRowsMarked(const ComparisonWorld& page, const char* mark) {
    Numbers out;
    for (int r = 1; r < page.grid1.rowCount(); ++r)
        if (page.grid1.cell(6, r) == mark) out.insert(std::stoll(page.grid1.cell(1, r)));
    return out;
}

// Collects the number in column 0 of each comparison-grid row whose column 17 reads "<- DIF". Row
// 0 is skipped because it is the title row, which holds "NFCe BD" in column 0.
Numbers comparisonRowsMarked(const ComparisonWorld& page) {
    Numbers out;
    for (int r = 1; r < page.grid2.rowCount(); ++r)
        if (page.grid2.cell(17, r) == "<- DIF") out.insert(std::stoll(page.grid2.cell(0, r)));
    return out;
}

// Keeps the memo lines that start with the not-found prefix; rfind at position 0 is a starts-with
// test. stoll reads the leading digits of the rest and stops at the spaces, so "XML não
// encontrado:  NFCe:1003     Valor: 12,34" gives 1003.
Numbers memoNumbers(const ComparisonWorld& page) {
    const std::string prefix = "XML não encontrado:  NFCe:";
    Numbers out;
    for (const auto& line : page.memo())
        if (line.rfind(prefix, 0) == 0) out.insert(std::stoll(line.substr(prefix.size())));
    return out;
}

// A set drops order and duplicates, so each expectation compares which numbers were marked, not
// the order of the rows.
Numbers asSet(const std::vector<std::int64_t>& v) { return {v.begin(), v.end()}; }

// An empty server runs against the embedded database; a given one goes through that server. The
// generator writes into the world's own XML folder and point-of-sale database, so its manifest
// describes exactly what the run will read.
void runPlantedComparison(const std::optional<test::ServerInfo>& server) {
    ComparisonWorld world(server);
    datagen::GeneratorOptions options;
    options.seed = 7;  // the fixture's emitter
    // 120 sales across March 2024, the period the world's runs cover by default.
    options.sales = 120;
    options.from = {2024, 3, 1};
    options.to = {2024, 3, 31};
    options.xmlFolder = world.xmlFolder();
    options.posDatabase = world.pos.name();
    // The world already holds the database, so the generator writes into it rather than creating
    // one.
    options.createPosDatabase = false;
    options.credentials = world.pos.credentials();
    // The loop starts at 1, so the kind whose value is 0 gets no count here; every other kind is
    // planted three times.
    for (int k = 1; k < datagen::kPlantedKinds; ++k) options.setCount(static_cast<datagen::Planted>(k), 3);
    // The customer and operator tables are emptied before generation, so afterwards they hold only
    // what generate writes.
    world.pos.exec("delete from cliente;delete from usuario");
    const datagen::Manifest manifest = datagen::generate(options);

    world.run();

    // gtest evaluates the streamed message only on failure, so front() is called only when there
    // is a message to show.
    ASSERT_TRUE(world.ui.messages.empty()) << world.ui.messages.front();
    const ComparisonWorld& page = world;
    const FormatSettings fs;
    EXPECT_EQ(summaryRowsMarked(page, "DIF"), asSet(manifest.lookupDifferences()));
    // Every document row is marked either OK or DIF, so the OK count must be the document count
    // less the lookup differences.
    EXPECT_EQ(static_cast<int>(summaryRowsMarked(page, "OK").size()),
              manifest.xmlDocuments() - static_cast<int>(manifest.lookupDifferences().size()));
    EXPECT_EQ(comparisonRowsMarked(page), asSet(manifest.ledgerDifferences()));
    EXPECT_EQ(memoNumbers(page), asSet(manifest.salesWithoutXml()));
    // One title row plus one row per ledger number.
    EXPECT_EQ(page.grid2.rowCount(), 1 + static_cast<int>(manifest.ledgerNumbers().size()));
    EXPECT_EQ(page.total("documentos_xml"), std::to_string(manifest.xmlDocuments()));
    EXPECT_EQ(page.total("registros_bd"), std::to_string(manifest.ledgerNumbers().size()));
    // The expected money texts go through the same mask, so their digits follow the seed instead
    // of being hard-coded.
    EXPECT_EQ(page.total("total_bd_geral"), formatFloat("####0.00", manifest.periodTotal(), fs));
    EXPECT_EQ(page.total("total_livro"), formatFloat("####0.00", manifest.ledgerTotal(), fs));
    EXPECT_EQ(page.total("faixa_total_xml"), formatFloat("####0.00", manifest.matchedXmlTotal(), fs));
    // Every planted kind that the ledger can see shows up.
    for (auto kind : {datagen::Planted::TotalDifference, datagen::Planted::SplitDifference,
                      datagen::Planted::DiscountDifference, datagen::Planted::OtherCfop})
        for (auto n : manifest.numbers(kind)) EXPECT_TRUE(comparisonRowsMarked(page).count(n)) << n;
    // A document without a sale has no ledger row, so it can only show up as a DIF on the summary
    // grid.
    for (auto n : manifest.numbers(datagen::Planted::XmlWithoutSale)) EXPECT_TRUE(summaryRowsMarked(page, "DIF").count(n));
}

TEST(GeneratedComparison, ReportsExactlyThePlantedDifferencesEmbedded) { runPlantedComparison(std::nullopt); }

TEST(GeneratedComparison, ReportsExactlyThePlantedDifferencesThroughTheServer) {
    const auto server = test::testServer();
    // Without a reachable test server the test is skipped, not failed.
    if (!server) GTEST_SKIP() << test::kNoTestServer;
    runPlantedComparison(server);
}

} // namespace
} // namespace quiral::app::testing
