/*
 * Round-trip tests between the datagen writers and the nfe readers. Events and voidings rendered
 * to XML must be classified and read back with the same fields, and keys built by datagen must
 * split into the parts given. A folder of files written through writeEvent and writeVoiding is
 * then read back from disk to drive findCancellations and findNumberingGaps to known results.
 */
#include "datagen/fiscal_event_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "datagen/access_key.h"
#include "month_close/cancellations.h"
#include "month_close/numbering_gaps.h"
#include "nfe/access_key.h"
#include "nfe/fiscal_events.h"
#include "temp_dir.h"

namespace quiral {
namespace {

const std::string kCnpj = "12345678000190";

// Every key shares the emitter, date, series 2 and code; only the number and emission type vary.
std::string keyOf(std::int64_t number, int tpEmis = 1) {
    datagen::AccessKeyParts p;
    p.emitted = {2024, 3, 1};
    p.cnpj = kCnpj;
    p.series = 2;
    p.number = number;
    p.emissionType = tpEmis;
    p.randomCode = 12345678;
    return datagen::accessKey(p);
}

// Reads the whole file as raw bytes, for the classifier and readers that take a string.
std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

DateTime at(int day, int hour, int minute) { return DateTime::encode({2024, 3, day}, {hour, minute, 0}); }

TEST(FiscalEventWriter, TheReaderReadsEveryEventTheGeneratorWrites) {
    struct Case {
        const char* name;
        int type;
        int status;
        bool inForce;
    };
    // Refusal 573 is the only case not in force. A correction letter in force is still not a
    // cancellation.
    const Case cases[] = {
        {"cancellation", 110111, 135, true},
        {"cancellation not linked", 110111, 136, true},
        {"cancellation out of time", 110111, 155, true},
        {"cancellation refused", 110111, 573, false},
        {"correction letter", 110110, 135, true},
        {"substitution", 110112, 135, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        datagen::EventFields fields;
        fields.type = c.type;
        fields.key = keyOf(1234);
        fields.sequence = 3;
        fields.when = at(12, 15, 30);
        fields.status = c.status;
        fields.documentProtocol = "131240000001234";
        // The texts carry an ampersand and non-ASCII letters, so the round trip also covers
        // escaping and encoding.
        fields.text = c.type == 110110 ? "Corrige a descrição & o endereço" : "Desistência do cliente";
        if (c.type == 110112) fields.substituteKey = keyOf(1235);

        const std::string xml = datagen::renderEventXml(fields);
        EXPECT_EQ(nfe::classifyFiscalFile(xml), nfe::FiscalFileKind::Event);
        const nfe::FiscalEvent ev = nfe::readFiscalEvent(xml);
        EXPECT_EQ(ev.tpEvento, c.type);
        EXPECT_EQ(ev.chNFe, fields.key);
        EXPECT_EQ(ev.nSeqEvento, 3);
        EXPECT_EQ(ev.dhEvento, fields.when);
        EXPECT_EQ(ev.cStat, c.status);
        EXPECT_EQ(ev.inForce(), c.inForce);
        // isCancellation depends only on the type: 110111 and 110112 are cancellations and 110110
        // is not, whatever the status.
        EXPECT_EQ(ev.isCancellation(), c.type != 110110);
        if (c.type == 110110) {
            EXPECT_EQ(ev.xCorrecao, fields.text);
        } else {
            // Only non-letters carry the justification and the document's protocol; the correction
            // text is read into xCorrecao.
            EXPECT_EQ(ev.xJust, fields.text);
            EXPECT_EQ(ev.nProtNFe, fields.documentProtocol);
        }
        // chNFeRef comes back as whatever substituteKey held, and it is set here only for
        // substitutions.
        EXPECT_EQ(ev.chNFeRef, fields.substituteKey);
        // Events in force get a 15-character protocol and a registration time one minute after
        // when: 15:30 gives 15:31.
        if (c.inForce) {
            EXPECT_EQ(ev.nProt.size(), 15u);
            EXPECT_EQ(ev.dhRegEvento, DateTime::encode({2024, 3, 12}, {15, 31, 0}));
        }
    }
}

TEST(FiscalEventWriter, TheReaderReadsTheVoidingsTheGeneratorWrites) {
    // Status 102 is in force and carries the receipt time. Status 241 is not in force and leaves
    // dhRecbto at its default.
    for (int status : {102, 241}) {
        SCOPED_TRACE(status);
        datagen::VoidingFields fields;
        fields.cnpj = kCnpj;
        fields.series = 2;
        fields.first = 1201;
        fields.last = 1203;
        fields.when = at(20, 9, 0);
        fields.status = status;
        const std::string xml = datagen::renderVoidingXml(fields);
        EXPECT_EQ(nfe::classifyFiscalFile(xml), nfe::FiscalFileKind::Voiding);
        const nfe::NumberVoiding v = nfe::readNumberVoiding(xml);
        EXPECT_EQ(v.CNPJ, kCnpj);
        // cUF, year and model are not set in fields, so these values come from the generator.
        EXPECT_EQ(v.cUF, 31);
        EXPECT_EQ(v.ano, 24);
        EXPECT_EQ(v.mod, 65);
        EXPECT_EQ(v.serie, 2);
        EXPECT_EQ(v.nNFIni, 1201);
        EXPECT_EQ(v.nNFFin, 1203);
        EXPECT_EQ(v.cStat, status);
        EXPECT_EQ(v.inForce(), status == 102);
        EXPECT_EQ(v.dhRecbto, status == 102 ? fields.when : DateTime{});
    }
    // The name is built with only cnpj, series and the range set; when and status stay at their
    // defaults.
    datagen::VoidingFields fields;
    fields.cnpj = kCnpj;
    fields.series = 2;
    fields.first = 7;
    fields.last = 8;
    EXPECT_EQ(datagen::voidingFileName(fields), "312412345678000190650020000000070000000" "08-procInutNFe.xml");
}

// A folder planted with documents' events and a voiding gives the month-close checks what
// the files say.
TEST(FiscalEventWriter, PlantedFolderFeedsTheChecks) {
    // Files go into a fresh temporary directory, so the loop below sees only what is written here.
    test::TempDir dir;
    datagen::EventFields cancel;
    cancel.key = keyOf(1001);
    cancel.when = at(5, 10, 0);
    cancel.documentProtocol = "131240000001001";
    // The letter and the refusal copy cancel's date and protocol and change one or two fields.
    // cancel keeps the default type and status, and the file name below shows that type as 110111.
    datagen::EventFields letter = cancel;
    letter.type = 110110;
    letter.key = keyOf(1002);
    datagen::EventFields refused = cancel;
    refused.key = keyOf(1003);
    refused.status = 573;
    datagen::VoidingFields voiding;
    voiding.cnpj = kCnpj;
    voiding.series = 2;
    voiding.first = 1005;
    voiding.last = 1006;
    voiding.when = at(6, 8, 0);

    const std::vector<std::filesystem::path> files = {
        datagen::writeEvent(dir.path(), cancel), datagen::writeEvent(dir.path(), letter),
        datagen::writeEvent(dir.path(), refused), datagen::writeVoiding(dir.path(), voiding)};
    // The name holds the key, the type and the sequence as two digits.
    EXPECT_EQ(files[0].filename().string(), cancel.key + "_110111_01-procEventoNFe.xml");
    EXPECT_EQ(files[1].filename().string(), letter.key + "_110110_01-procEventoNFe.xml");

    std::vector<nfe::FiscalEvent> events;
    std::vector<nfe::NumberVoiding> voidings;
    // Directory order is unspecified, so files are sorted by what the classifier says rather than
    // by position. Any other kind fails the test.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string bytes = slurp(entry.path());
        switch (nfe::classifyFiscalFile(bytes)) {
        case nfe::FiscalFileKind::Event: events.push_back(nfe::readFiscalEvent(bytes)); break;
        case nfe::FiscalFileKind::Voiding: voidings.push_back(nfe::readNumberVoiding(bytes)); break;
        default: ADD_FAILURE() << entry.path();
        }
    }
    ASSERT_EQ(events.size(), 3u);
    ASSERT_EQ(voidings.size(), 1u);

    // Only 1001 is cancelled (5000 cents), leaving 700 + 300 = 1000; the letter and the refusal
    // keep their totals.
    const std::vector<month_close::DocumentTotal> docs = {
        {keyOf(1001), 1001, Money::fromCents(5000)},
        {keyOf(1002), 1002, Money::fromCents(700)},
        {keyOf(1003), 1003, Money::fromCents(300)},
    };
    const auto cancelled = month_close::findCancellations(docs, events);
    ASSERT_EQ(cancelled.cancelled.size(), 1u);
    EXPECT_EQ(cancelled.cancelled[0].number, 1001);
    EXPECT_EQ(cancelled.xmlTotalWithoutCancelled, Money::fromCents(1000));

    // The series is read back from a generated key. With 1001 to 1008 and 1004 only in the ledger,
    // 1005-1006 is covered by the voiding and 1007 is missing.
    const std::vector<month_close::SeriesNumbers> series = {
        {nfe::accessKeySeries(keyOf(1001)), {1001, 1002, 1003, 1008}, {1004}}};
    month_close::GapOptions options;
    // Limiting to kCnpj still accepts the voiding, which was written with the same CNPJ.
    options.cnpj = kCnpj;
    const auto gaps = month_close::findNumberingGaps(series, voidings, options);
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_EQ(gaps[0].series, 2);
    ASSERT_EQ(gaps[0].gaps.size(), 2u);
    EXPECT_EQ(gaps[0].gaps[0].first, 1005);
    EXPECT_EQ(gaps[0].gaps[0].last, 1006);
    EXPECT_EQ(gaps[0].gaps[0].kind, month_close::GapKind::Voided);
    EXPECT_EQ(gaps[0].gaps[1].first, 1007);
    EXPECT_EQ(gaps[0].gaps[1].kind, month_close::GapKind::Missing);
}

TEST(FiscalEventWriter, GeneratedKeysSplitIntoTheirParts) {
    // A nine-digit number and emission type 9 come back from their positions, and the generated
    // check digit matches.
    const std::string key = keyOf(987654321, 9);
    EXPECT_TRUE(nfe::accessKeyCheckDigitMatches(key));
    EXPECT_EQ(nfe::accessKeySeries(key), 2);
    EXPECT_EQ(nfe::accessKeyNumber(key), 987654321);
    EXPECT_EQ(nfe::accessKeyModel(key), 65);
    EXPECT_EQ(nfe::accessKeyEmissionType(key), 9);
}

} // namespace
} // namespace quiral
