/*
 * Tests listXmlFiles, which returns the full paths of the regular files directly inside a folder
 * whose extension is .xml in any case. The paths are ordered by name, ignoring case. When the
 * folder cannot be listed, it returns a value that tests false. The UTF-8 path helpers are also
 * checked to round-trip an accented file name through writing and listing.
 */
#include "reconcile/xml_folder.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace quiral::reconcile {
namespace {

using testing::TempFolder;

TEST(XmlFolder, ListsOrdinaryXmlFilesByNameIgnoringCase) {
    TempFolder folder;
    // "c.txt", "d.xmlx" and the bare name "xml" must not be listed.
    for (auto name : {"b.xml", "A.XML", "c.txt", "d.xmlx", "xml", "C.Xml"}) folder.write(name, "x");
    // A folder named like an XML file is skipped, since only regular files are listed.
    std::filesystem::create_directories(folder / "e.xml");

    auto files = listXmlFiles(folder.path());
    ASSERT_TRUE(files);
    std::vector<std::string> names;
    for (const auto& file : *files) {
        EXPECT_EQ(file.parent_path(), folder.path());
        names.push_back(file.filename().string());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A.XML", "b.xml", "C.Xml"}));
}

// Letters compare in lower case, byte by byte, so '_' comes before every letter and a UTF-8
// byte after them; names that differ only in case keep the order of their bytes as written.
TEST(XmlFolder, OrderIgnoresCaseByteByByteAndKeepsCaseOnlyDifferencesStable) {
    TempFolder folder;
    for (auto name : {"b.xml", "A.XML", "a.xml", "a.XML", "ab.xml", "a_b.xml", "\xC3\x87.xml", "Z.xml", "_a.xml",
                      "B2.xml"})
        folder.write(name, "x");

    auto files = listXmlFiles(folder.path());
    ASSERT_TRUE(files);
    std::vector<std::string> names;
    for (const auto& file : *files) names.push_back(file.filename().string());
    // "a_b.xml" precedes "ab.xml" because '_' is below 'b', and "b.xml" precedes "B2.xml" because
    // '.' is below '2'. The three case-only variants keep byte order, 'A' before 'a' and 'X'
    // before 'x'.
    EXPECT_EQ(names, (std::vector<std::string>{"_a.xml", "A.XML", "a.XML", "a.xml", "a_b.xml", "ab.xml", "b.xml",
                                               "B2.xml", "Z.xml", "\xC3\x87.xml"}));
}

TEST(XmlFolder, AFolderThatCannotBeListedGivesNothing) {
    TempFolder folder;
    auto file = folder.write("a.xml", "x");
    // An empty path, a missing folder and a path to a file all fail.
    EXPECT_FALSE(listXmlFiles(""));
    EXPECT_FALSE(listXmlFiles(folder / "missing"));
    EXPECT_FALSE(listXmlFiles(file));
    // A trailing separator still names the folder, which holds the one file.
    auto empty = listXmlFiles(folder / "");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), 1u);
}

TEST(XmlFolder, Utf8PathsRoundTrip) {
    TempFolder folder;
    auto file = folder.write(utf8FromPath(pathFromUtf8("Notas de março.xml")), "x");
    EXPECT_EQ(utf8FromPath(file.filename()), "Notas de março.xml");
    auto files = listXmlFiles(folder.path());
    ASSERT_TRUE(files);
    ASSERT_EQ(files->size(), 1u);
    EXPECT_EQ(utf8FromPath(files->front().filename()), "Notas de março.xml");
}

} // namespace
} // namespace quiral::reconcile
