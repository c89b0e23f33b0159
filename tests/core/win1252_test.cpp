/*
 * Converts text between UTF-8 and the Windows-1252 code page in both directions, and checks UTF-8
 * for validity, rejecting overlong forms.
 */
#include "core/win1252.h"

#include <gtest/gtest.h>

namespace {

using namespace quiral;

TEST(Win1252, RoundTripsPortugueseText) {
    const std::string utf8 = "São Paulo – açúcar € ÇÃÕ";
    const std::string bytes = utf8ToWin1252(utf8);
    EXPECT_EQ(bytes, "S\xE3o Paulo \x96 a\xE7\xFA" "car \x80 \xC7\xC3\xD5");
    EXPECT_EQ(win1252ToUtf8(bytes), utf8);
}

TEST(Win1252, CharactersOutsideTheCodePageAndBadUtf8) {
    // Each character outside the code page becomes one question mark, not one per byte.
    EXPECT_EQ(utf8ToWin1252("日本 ok"), "?? ok");
    EXPECT_EQ(utf8ToWin1252("a\xE9" "b"), "a\xE9" "b");  // a stray byte is taken as it is
    EXPECT_TRUE(isValidUtf8("ação"));
    EXPECT_FALSE(isValidUtf8("a\xE7\xE3o"));
    EXPECT_FALSE(isValidUtf8("\xC0\x80"));  // overlong
    std::string out;
    appendUtf8(out, 0x1F600);
    EXPECT_EQ(out, "\xF0\x9F\x98\x80");
}

} // namespace
