// The test-data generator: access keys, the files it writes and the point-of-sale rows.

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "core/format_settings.h"
#include "db/firebird.h"
#include "datagen/access_key.h"
#include "datagen/generator.h"
#include "temp_dir.h"

namespace quiral::datagen {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Returns the text between the first open and the next close after it, or empty when open is
// absent; if close is absent, the length wraps around to a huge value and substr returns the rest
// of the text.
std::string between(const std::string& text, const std::string& open, const std::string& close) {
    const auto start = text.find(open);
    if (start == std::string::npos) return {};
    const auto end = text.find(close, start + open.size());
    return text.substr(start + open.size(), end - start - open.size());
}

// Each digit is weighted 2, 3, ..., 9 from the right, starting again at 2; a remainder of 0 or 1
// gives 0, any other gives 11 minus the remainder, e.g. a lone 1 at weight 3 gives 3 and 11 - 3 =
// 8.
TEST(AccessKey, CheckDigitIsModulusElevenWeightedTwoToNineFromTheRight) {
    const struct {
        std::string digits;
        int expected;
    } cases[] = {
        {std::string(43, '0'), 0},                               // remainder 0
        {std::string(42, '0') + "6", 0},                         // 12: remainder 1
        {std::string(42, '0') + "5", 1},                         // 10
        {std::string(42, '0') + "1", 9},                         // 2
        {std::string(41, '0') + "10", 8},                        // weight 3
        {std::string(35, '0') + "1" + std::string(7, '0'), 2},   // weight 9
        {std::string(34, '0') + "1" + std::string(8, '0'), 9},   // weights start again at 2
    };
    for (const auto& c : cases) EXPECT_EQ(accessKeyCheckDigit(c.digits), c.expected) << c.digits;
    // Only a 43-digit text is taken; a shorter one throws.
    EXPECT_THROW(accessKeyCheckDigit("123"), std::invalid_argument);
}

// The twelve digits get their two check digits appended.
TEST(AccessKey, CnpjCheckDigits) { EXPECT_EQ(cnpjWithCheckDigits("112223330001"), "11222333000181"); }

TEST(Generator, WritesProcessedDocumentsAndTheirSales) {
    test::TempDir dir;
    GeneratorOptions options;
    options.seed = 3;
    options.sales = 40;
    options.xmlFolder = dir.path() / "xml";
    options.posDatabase = dir.file("PDV.FDB");
    options.setCount(Planted::WithoutXml, 2);
    options.setCount(Planted::XmlWithoutSale, 2);
    options.setCount(Planted::TotalDifference, 2);
    options.setCount(Planted::Unauthorised, 1);
    options.setCount(Planted::OutOfPeriod, 1);
    const Manifest manifest = generate(options);

    // The manifest holds one entry per sale, including those planted without XML.
    ASSERT_EQ(manifest.entries.size(), 40u);
    std::map<std::string, const ManifestEntry*> byFile;
    for (const auto& e : manifest.entries)
        if (e.hasXml) byFile[e.file] = &e;
    int files = 0;
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(options.xmlFolder)) {
        ++files;
        bytes += entry.file_size();
        const std::string xml = readFile(entry.path());
        const auto found = byFile.find(entry.path().filename().string());
        ASSERT_NE(found, byFile.end()) << entry.path();
        const std::string key = between(xml, "<chNFe>", "</chNFe>");
        ASSERT_EQ(key.size(), 44u);
        // The key's last digit is the check digit of its first 43.
        EXPECT_EQ(key.back() - '0', accessKeyCheckDigit(key.substr(0, 43)));
        EXPECT_NE(xml.find("<infNFe Id=\"NFe" + key + "\" versao=\"4.00\">"), std::string::npos);
        EXPECT_EQ(between(xml, "<nNF>", "</nNF>"), std::to_string(found->second->number));
        EXPECT_EQ(between(xml, "<mod>", "</mod>"), "65");
        EXPECT_EQ(between(xml, "<cStat>", "</cStat>"), "100");
        // The first 19 characters are the date and time, so what follows them is the UTC offset.
        EXPECT_EQ(between(xml, "<dhRecbto>", "</dhRecbto>").substr(19), "-03:00");
        EXPECT_NE(xml.find("<qrCode><![CDATA[https://"), std::string::npos);
        EXPECT_EQ(between(xml, "<CNPJ>", "</CNPJ>"), manifest.emitter.cnpj);
        FormatSettings dot;
        dot.decimalSeparator = '.';
        // The XML's vNF must match the entry's total, written with two decimals and a dot.
        EXPECT_EQ(between(xml, "<vNF>", "</vNF>"), formatFixed(found->second->xmlTotal, 2, dot));
    }
    EXPECT_EQ(files, manifest.xmlDocuments());
    // The average file size must fall between 5000 and 8500 bytes.
    EXPECT_GT(bytes / files, 5000u);
    EXPECT_LT(bytes / files, 8500u);

    db::Connection connection;
    connection.setDatabaseName(options.posDatabase);
    connection.connect();
    db::Transaction transaction(connection);
    db::Query q(transaction);
    q.setSql("select count(*), sum(case when NFCE_PROTOCOLO is null then 1 else 0 end) from vendas");
    q.open();
    // 40 entries but 38 sale rows, one of them with no protocol.
    EXPECT_EQ(q.field(0).asInt(), 38);
    EXPECT_EQ(q.field(1).asInt(), 1);
    q.setSql("select count(*) from itens_venda");
    q.open();
    // Each sale row has at least 8 items.
    EXPECT_GE(q.field(0).asInt(), 38 * 8);
    // Authorised sales dated in March 2024 must add up to the manifest's period total; the dates
    // are Firebird dd.mm.yyyy literals.
    q.setSql("select sum(total_ven) from vendas where NFCE_PROTOCOLO is not null and "
             "CAST(NFCE_DATA_AUT AS DATE) between '01.03.2024' and '31.03.2024'");
    q.open();
    EXPECT_EQ(q.field(0).asMoney(), manifest.periodTotal());
    q.close();
    // The transaction only read, so it is rolled back.
    transaction.rollback();
    connection.disconnect();
}

TEST(Generator, SameSeedSameFiles) {
    test::TempDir dir;
    GeneratorOptions options;
    options.seed = 11;
    options.sales = 5;
    options.xmlFolder = dir.path() / "a";
    const Manifest a = generate(options);
    options.xmlFolder = dir.path() / "b";
    const Manifest b = generate(options);
    // The same seed yields the same manifest text and byte-identical files in a different folder;
    // no point-of-sale database is set here.
    ASSERT_EQ(a.text(), b.text());
    for (const auto& e : a.entries)
        EXPECT_EQ(readFile(dir.path() / "a" / e.file), readFile(dir.path() / "b" / e.file));
}

} // namespace
} // namespace quiral::datagen
