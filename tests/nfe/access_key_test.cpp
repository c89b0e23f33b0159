/*
 * Tests the access key helpers. splitAccessKey and the single-part readers take each part from a
 * fixed position of a 44-digit key. isAccessKey, splitAccessKey and the check-digit test refuse
 * anything else, and the single-part readers refuse it by throwing std::invalid_argument.
 */
#include "nfe/access_key.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quiral::nfe {
namespace {

// Every part of this key is checked in SplitsEveryPart, and its check digit matches.
constexpr const char* kKey = "31231012345678000190650010000123451123456784";

TEST(AccessKey, SplitsEveryPart) {
    const auto f = splitAccessKey(kKey);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cUF, 31);
    EXPECT_EQ(f->year, 23);
    EXPECT_EQ(f->month, 10);
    EXPECT_EQ(f->cnpj, "12345678000190");
    EXPECT_EQ(f->model, 65);
    EXPECT_EQ(f->series, 1);
    EXPECT_EQ(f->number, 12345);
    EXPECT_EQ(f->tpEmis, 1);
    EXPECT_EQ(f->cNF, 12345678);
    EXPECT_EQ(f->cDV, 4);
}

TEST(AccessKey, SinglePartsByPosition) {
    // series 987 at 23-25, number 123456789 at 26-34, tpEmis 9 at 35, model 55 at 21-22.
    const std::string key = "3124051234567800019055987123456789912345678" "0";
    ASSERT_EQ(key.size(), 44u);
    EXPECT_EQ(accessKeyModel(key), 55);
    EXPECT_EQ(accessKeySeries(key), 987);
    EXPECT_EQ(accessKeyNumber(key), 123456789);
    EXPECT_EQ(accessKeyEmissionType(key), 9);
    EXPECT_EQ(accessKeySeries(kKey), 1);
    EXPECT_EQ(accessKeyNumber(kKey), 12345);
}

TEST(AccessKey, RefusesWhatIsNotFortyFourDigits) {
    struct Case {
        const char* name;
        std::string text;
    };
    // Nothing is trimmed or stripped: a blank or "NFe" before the digits makes the text no key.
    const Case cases[] = {
        {"empty", ""},
        {"43 digits", std::string(kKey).substr(0, 43)},
        {"45 digits", std::string(kKey) + "1"},
        {"letter", "3123101234567800019065001000012345112345678X"},
        {"blank around", std::string(" ") + kKey},
        {"NFe prefix", std::string("NFe") + kKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(isAccessKey(c.text));
        EXPECT_FALSE(splitAccessKey(c.text));
        EXPECT_FALSE(accessKeyCheckDigitMatches(c.text));
        EXPECT_THROW(accessKeySeries(c.text), std::invalid_argument);
        EXPECT_THROW(accessKeyNumber(c.text), std::invalid_argument);
        EXPECT_THROW(accessKeyModel(c.text), std::invalid_argument);
        EXPECT_THROW(accessKeyEmissionType(c.text), std::invalid_argument);
    }
}

TEST(AccessKey, CheckDigit) {
    EXPECT_TRUE(accessKeyCheckDigitMatches(kKey));
    // The key for number 12346 with its own last digits also matches.
    EXPECT_TRUE(accessKeyCheckDigitMatches("31231012345678000190650010000123461123456790"));
    std::string wrong = kKey;
    wrong[43] = '5';
    EXPECT_FALSE(accessKeyCheckDigitMatches(wrong));
    // isAccessKey checks only the form, so a key with a wrong digit still splits into parts.
    EXPECT_TRUE(isAccessKey(wrong)) << "the parts of a key with a wrong digit can still be read";
}

} // namespace
} // namespace quiral::nfe
