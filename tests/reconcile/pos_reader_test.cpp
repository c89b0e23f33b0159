// The set-based reads of a comparison run give exactly what the per-number statements give,
// on a database with the two secondary indexes and on one with its primary keys only.

#include "reconcile/pos_reader.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "db/pos_session.h"
#include "firebird_test_database.h"
#include "reconcile/pos_statements.h"
#include "reconcile/reconciliation.h"

namespace quiral::reconcile {
namespace {

// The statements of one document number, as a run read them before the set-based reads.
constexpr const char* kLookupOfOneNumber =
    "select total_ven from vendas where nfce_num = :NUM and NFCE_PROTOCOLO is not null";
constexpr const char* kItemsOfOneNumber =
    "select NFCE_NUM,(i.CFOP_VENDAS_CF_EST_V) as CFOP,sum(trunc(i.quant*i.valor,2)-i.desconto-I.RATEIO_VALORDESC) "
    "as vTotal, sum(i.desconto)desconto,sum(I.RATEIO_VALORDESC)RATEIO_VALORDESC from vendas c inner join "
    "itens_venda i on i.cod_ven=c.cod_ven where c.chave_nfce is not null and offline=0 and cancelada_ven = 0 and "
    "i.cancelado = 0 and nfce_cancelada= 'N' and nfce_num = :NUM and NFCE_PROTOCOLO is not null group by 1,2 ";

// The ledger's statement with its conditions in their first order, ordered by number.
constexpr const char* kOrderedLedger =
    "select c.nfce_num,c.NFCE_DATA_AUT, cl.nome_cli,(total_ven)vTotal,u.nome_usu from vendas c inner join "
    "cliente cl on cl.COD_cli=c.cod_cli inner join usuario u on u.cod_usu=c.cod_usu where c.chave_nfce is not "
    "null and offline=0 and c.chave_nfce is not null and cancelada_ven = 0 and nfce_cancelada= 'N'  and "
    "CAST(NFCE_DATA_AUT AS DATE) >= :DATA_INI and  CAST(NFCE_DATA_AUT AS DATE) <= :DATA_FIN and NFCE_PROTOCOLO "
    "is not null order by 1";

struct SaleSpec {
    const char* caseName;  // the case the sale belongs to
    int codVen;
    const char* number;    // SQL literal: a number or null
    const char* authorised;
    const char* total;
    const char* protocol;  // SQL literal
    int offline = 0;
    int cancelled = 0;
    const char* nfceCancelled = "N";
    const char* customer = "1";  // SQL literal: the cod_cli; only customer 1 exists
    const char* user = "1";      // SQL literal: the cod_usu; only operator 1 exists
};

// March 2024 is the period; numbers 10 to 19 are in the XML folder.
const SaleSpec kSales[] = {
    {"agreeing", 1, "10", "2024-03-05 10:00:00", "100.00", "'P1'"},
    {"several_sales_of_a_number", 2, "11", "2024-03-06 10:00:00", "21.10", "'P2'"},
    {"several_sales_of_a_number", 3, "11", "2024-03-07 10:00:00", "21.20", "'P3'"},
    {"several_sales_of_a_number", 4, "11", "2024-01-07 10:00:00", "21.30", "'P4'"},
    {"first_of_a_number_without_protocol", 5, "12", "2024-03-08 10:00:00", "31.10", "null"},
    {"first_of_a_number_without_protocol", 6, "12", "2024-03-08 11:00:00", "31.20", "'P6'"},
    {"sale_without_a_number", 7, "null", "2024-03-09 10:00:00", "41.00", "'P7'"},
    {"out_of_period_with_xml", 8, "13", "2024-02-29 23:59:59", "51.00", "'P8'"},
    {"out_of_period_with_xml", 9, "14", "2024-04-01 00:00:00", "52.00", "'P9'"},
    {"out_of_period_sharing_a_number", 10, "15", "2024-03-10 10:00:00", "61.00", "'P10'"},
    {"out_of_period_sharing_a_number", 11, "15", "2023-03-10 10:00:00", "62.00", "'P11'"},
    {"cancelled_sale", 12, "16", "2024-03-11 10:00:00", "71.00", "'P12'", 0, 1},
    {"cancelled_nfce", 13, "17", "2024-03-12 10:00:00", "72.00", "'P13'", 0, 0, "S"},
    {"offline_sale", 14, "18", "2024-03-13 10:00:00", "73.00", "'P14'", 1},
    {"null_total", 15, "19", "2024-03-14 10:00:00", "null", "'P15'"},
    {"number_outside_the_xml", 16, "900", "2024-03-15 10:00:00", "81.00", "'P16'"},
    {"customer_not_found", 17, "20", "2024-03-16 10:00:00", "91.00", "'P17'", 0, 0, "N", "2"},
    {"without_an_operator", 18, "21", "2024-03-17 10:00:00", "92.00", "'P18'", 0, 0, "N", "1", "null"},
};

std::string insertSales() {
    std::string sql;
    for (const auto& s : kSales) {
        sql += "insert into vendas (cod_ven, nfce_num, nfce_data_aut, total_ven, chave_nfce, nfce_protocolo, offline, "
               "cancelada_ven, nfce_cancelada, cod_cli, cod_usu) values (" +
               std::to_string(s.codVen) + ", " + s.number + ", '" + s.authorised + "', " + s.total + ", 'K" +
               std::to_string(s.codVen) + "', " + s.protocol + ", " + std::to_string(s.offline) + ", " +
               std::to_string(s.cancelled) + ", '" + s.nfceCancelled + "', " + s.customer + ", " + s.user + ");";
        // Items of two CFOPs and another one, one cancelled item, discounts and shares.
        const std::string cod = std::to_string(s.codVen);
        sql += "insert into itens_venda values (" + cod + ", '5102', 3, 3.3333, 0.10, 0.05, 0);";
        sql += "insert into itens_venda values (" + cod + ", '5102', 1, 10.0050, 0, 0.01, 0);";
        sql += "insert into itens_venda values (" + cod + ", '5405', 2, 1.2345, 0.02, 0, 0);";
        sql += "insert into itens_venda values (" + cod + ", '5929', 1, 5, 0, 0, 0);";
        sql += "insert into itens_venda values (" + cod + ", '5102', 1, 99, 0, 0, 1);";
    }
    return sql;
}

using Groups = std::map<std::string, std::tuple<Money, Money, Money>>;

class PosReaderEquivalence : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        pos.exec("insert into cliente (COD_cli, nome_cli) values (1, 'CONSUMIDOR');"
                 "insert into usuario (cod_usu, nome_usu) values (1, 'CAIXA');" +
                 insertSales());
        if (!GetParam()) pos.exec("drop index IDX_ITENS_VENDA_COD_VEN;drop index IDX_VENDAS_NFCE_NUM");
        session.open(pos.name());
    }

    // The per-number statements, each prepared once and run for one number.
    std::optional<Money> lookupOfOneNumber(std::int64_t number) {
        db::Query query(session.transaction());
        query.setSql(kLookupOfOneNumber);
        query.param("NUM").setInt(number);
        query.open();
        if (query.eof()) return std::nullopt;
        return query.field("total_ven").asMoney();
    }
    Groups itemsOfOneNumber(std::int64_t number) {
        db::Query query(session.transaction());
        query.setSql(kItemsOfOneNumber);
        query.param("NUM").setInt(number);
        Groups groups;
        for (query.open(); !query.eof(); query.next())
            groups[query.field("CFOP").asString()] = {query.field("vTotal").asMoney(), query.field("desconto").asMoney(),
                                                      query.field("RATEIO_VALORDESC").asMoney()};
        return groups;
    }

    test::FirebirdTestDatabase pos = test::FirebirdTestDatabase::embedded("pos.sql");
    db::PosSession session{pos.credentials()};
    CancelToken cancel;
    PosReader reader{session, cancel};
};

TEST_P(PosReaderEquivalence, LookupTotalsEqualThePerNumberLookup) {
    NumberRange xmlNumbers;
    for (std::int64_t n = 10; n <= 19; ++n) xmlNumbers.add(n);
    const auto totals = reader.firstSaleTotals(xmlNumbers);
    for (std::int64_t n = 10; n <= 19; ++n) {
        const char* caseName = "";
        for (const auto& s : kSales)
            if (std::to_string(n) == s.number) caseName = s.caseName;
        SCOPED_TRACE(std::string(caseName) + " " + std::to_string(n));
        const auto expected = lookupOfOneNumber(n);
        const auto found = totals.find(n);
        ASSERT_EQ(found != totals.end(), expected.has_value());
        if (expected) {
            EXPECT_EQ(found->second, *expected);
        }
    }
    EXPECT_EQ(totals.at(11), Money::fromCents(2110));  // the first of the number's sales
    EXPECT_EQ(totals.at(12), Money::fromCents(3120));  // the first one with a protocol
    EXPECT_EQ(totals.count(900), 0u);                  // outside the range asked about
}

TEST_P(PosReaderEquivalence, ItemGroupsEqualThePerNumberItemsOfEverySaleOfThePeriod) {
    const auto sales = reader.periodSales({2024, 3, 1}, {2024, 3, 31}).ledger;
    std::vector<std::string> numbers;
    for (const auto& sale : sales) numbers.push_back(sale.numberText);
    // Sorted by number (null first); cancelled, NFC-e-cancelled, offline, unauthorised and
    // out-of-period sales left out, and those whose customer or operator is not found.
    EXPECT_EQ(numbers, (std::vector<std::string>{"", "10", "11", "11", "12", "15", "19", "900"}));

    const auto groups = reader.itemGroups(saleNumbers(sales));
    for (const auto& sale : sales) {
        if (!sale.number) continue;
        SCOPED_TRACE("number " + sale.numberText);
        Groups got;
        for (const auto& g : groups)
            if (g.number == *sale.number) got[g.cfop] = {g.vTotal, g.discount, g.discountShare};
        EXPECT_EQ(got, itemsOfOneNumber(*sale.number));
    }
    // Number 15 takes the items of its sale of an earlier year too: twice those of one sale.
    Money vTotal15;
    for (const auto& g : groups)
        if (g.number == 15 && g.cfop == "5405") vTotal15 = g.vTotal;
    EXPECT_EQ(vTotal15, Money::fromCents(2 * (246 - 2)));
}

// The ledger's sales come as the ledger's statement with its conditions in their first order,
// ordered by number, gives them; sales that share a number included.
TEST_P(PosReaderEquivalence, LedgerSalesComeInTheOrderOfTheOrderedStatement) {
    db::Query query(session.transaction());
    query.setSql(kOrderedLedger);
    query.param("DATA_INI").setDate({2024, 3, 1});
    query.param("DATA_FIN").setDate({2024, 3, 31});
    std::vector<std::pair<std::string, Money>> ordered;
    for (query.open(); !query.eof(); query.next())
        ordered.emplace_back(query.field("nfce_num").asString(), query.field("vTotal").asMoney());
    std::vector<std::pair<std::string, Money>> read;
    for (const auto& sale : reader.periodSales({2024, 3, 1}, {2024, 3, 31}).ledger)
        read.emplace_back(sale.numberText, sale.vTotal);
    EXPECT_EQ(read, ordered);
}

// Sales whose customer or operator is not found count too: the period total has no joins.
TEST_P(PosReaderEquivalence, PeriodTotalCountsTheAuthorisedSalesOfThePeriod) {
    EXPECT_EQ(reader.periodSales({2024, 3, 1}, {2024, 3, 31}).keys.periodTotal,
              Money::fromCents(10000 + 2110 + 2120 + 3120 + 4100 + 6100 + 8100 + 9100 + 9200));
    EXPECT_EQ(reader.periodSales({2025, 1, 1}, {2025, 1, 31}).keys.periodTotal, Money());
}

// The keys are those of the sales the ledger's statement lists, and of the sales it leaves out
// for want of their customer or operator.
TEST_P(PosReaderEquivalence, LedgerKeysAreThoseOfThePeriodTotalsSales) {
    const PeriodSales period = reader.periodSales({2024, 3, 1}, {2024, 3, 31});
    std::multiset<std::string> ledger, keys;
    for (const auto& sale : period.ledger) ledger.insert(sale.numberText);
    ledger.insert({"20", "21"});
    for (const auto& row : period.keys.keys) {
        keys.insert(row.number ? std::to_string(*row.number) : std::string());
        EXPECT_EQ(row.key.rfind('K', 0), 0u);
    }
    EXPECT_EQ(keys, ledger);
}

// Every sale with a key whose number is asked about or that was authorised in the period,
// cancelled, offline or without protocol alike.
TEST_P(PosReaderEquivalence, IssuedKeysTakeEverySaleOfTheNumbersAndThePeriod) {
    std::set<std::string> keys;
    for (const auto& row : reader.issuedKeys(NumberRange{15, 17}, {2024, 3, 8}, {2024, 3, 9})) keys.insert(row.key);
    EXPECT_EQ(keys, (std::set<std::string>{"K5", "K6", "K7", "K10", "K11", "K12", "K13"}));
    keys.clear();
    for (const auto& row : reader.issuedKeys(NumberRange{}, {2024, 4, 1}, {2024, 4, 30})) keys.insert(row.key);
    EXPECT_EQ(keys, (std::set<std::string>{"K9"}));
}

INSTANTIATE_TEST_SUITE_P(Databases, PosReaderEquivalence, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "with_secondary_indexes" : "primary_keys_only"; });

} // namespace
} // namespace quiral::reconcile
