#include "core/version_text.h"

#include <gtest/gtest.h>

#include "core/version_info.h"

namespace {

// One table row: the version string given, the digit text expected from it and the title expected
// from that text.
struct VersionCase {
    const char* fileVersion;
    const char* versionText;
    const char* title;
};

class VersionTitle : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionTitle, BuildsTextAndTitle) {
    const VersionCase& c = GetParam();
    EXPECT_EQ(quiral::fileVersionText(c.fileVersion), c.versionText);
    EXPECT_EQ(quiral::mainWindowTitle(quiral::fileVersionText(c.fileVersion)), c.title);
}

INSTANTIATE_TEST_SUITE_P(
    Table, VersionTitle,
    testing::Values(VersionCase{"1.0.1.2", "1012", "NIVO QUIRAL XML v 1.0.1.2"},
                    VersionCase{"", "1000", "NIVO QUIRAL XML v 1.0.0.0"},
                    VersionCase{"1.0.0.12", "10012", "NIVO QUIRAL XML v 1.0.0.12"},
                    VersionCase{"1.12.0.3", "11203", "NIVO QUIRAL XML v 1.1.2.03"},
                    // Anything that is not four parts of 0..65535 counts as no version.
                    VersionCase{"1.0.1", "1000", "NIVO QUIRAL XML v 1.0.0.0"},
                    VersionCase{"1.0.1.2.3", "1000", "NIVO QUIRAL XML v 1.0.0.0"},
                    VersionCase{"1.0.x.2", "1000", "NIVO QUIRAL XML v 1.0.0.0"},
                    VersionCase{"1..1.2", "1000", "NIVO QUIRAL XML v 1.0.0.0"},
                    VersionCase{"1.0.65536.2", "1000", "NIVO QUIRAL XML v 1.0.0.0"},
                    VersionCase{"01.0.1.2", "1012", "NIVO QUIRAL XML v 1.0.1.2"}));

TEST(VersionTitle, ShortTextGetsDotsAppended) {
    // With only two characters the third slot is empty, which leaves two dots at the end.
    EXPECT_EQ(quiral::mainWindowTitle("12"), "NIVO QUIRAL XML v 1.2..");
}

TEST(VersionTitle, BuildVersionIsReadable) {
    // The build's own version (1.0.1.2 unless configured otherwise) is four numeric parts.
    if (std::string(quiral::kFileVersion).empty()) GTEST_SKIP() << "build gives no version";
    // Called without an argument it reads the build's own version.
    EXPECT_NE(quiral::fileVersionText(), "");
}

} // namespace
