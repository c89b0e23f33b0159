#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "nfe/document_list.h"
#include "nfe/file_bytes.h"
#include "nfe/nfe_dump.h"
#include "nfe/nfe_file_loader.h"
#include "nfe/txt_reader.h"
#include "nfe/txt_text.h"
#include "nfe_file_variants.h"

namespace quiral::nfe {
namespace {

namespace fs = std::filesystem;

// The order files were loaded in when each reader read the file itself: the TXT-layout
// reader over the whole decoded file, then, when it refused, the XML reader reading the file
// again.
bool loadReadingTwice(DocumentList& documents, const std::string& path) {
    documents.clear();
    {
        TxtReader reader(documents);
        std::error_code error;
        if (fs::is_regular_file(path, error)) reader.loadText(txt::decodeFileText(readFileBytes(path)));
        if (reader.read()) return true;
    }
    documents.clear();
    return documents.loadFile(path, false);
}

// What a load gives: its result or its error, and every field of every document.
template <typename Load>
std::string outcome(Load load) {
    DocumentList documents;
    std::ostringstream out;
    try {
        out << "result=" << load(documents) << '\n';
    } catch (const std::exception& e) {
        out << "error=" << e.what() << '\n';
    }
    const NFe reference = documents.newDocument();
    for (int i = 0; i < documents.count(); ++i) {
        out << "# document " << i << '\n';
        dumpFields(out, documents.at(i).document, reference, true);
    }
    return out.str();
}

using test::nfeFileVariants;
using test::NfeFileVariant;
using test::utf16le;

TEST(NfeFileLoad, ReadingOnceGivesWhatReadingTwiceGave) {
    const fs::path dir = fs::path(::testing::TempDir()) / "nfe_file_load";
    fs::create_directories(dir);
    const std::string path = (dir / "arquivo.xml").string();
    int txtFirst = 0;
    int xmlFirst = 0;
    for (const NfeFileVariant& v : nfeFileVariants(QUIRAL_TEST_DATA_DIR)) {
        SCOPED_TRACE(v.name);
        {
            std::ofstream file(path, std::ios::binary | std::ios::trunc);
            file << v.bytes;
        }
        const std::string expected = outcome([&](DocumentList& n) { return loadReadingTwice(n, path); });
        EXPECT_EQ(outcome([&](DocumentList& n) { return loadNfeFile(n, path); }), expected);
        EXPECT_EQ(outcome([&](DocumentList& n) { return loadNfeBytes(n, v.bytes); }), expected);
        (nfeFileFormat(v.bytes) == NfeFileFormat::Txt ? txtFirst : xmlFirst)++;
    }
    // Both roads are taken by the cases.
    EXPECT_GT(txtFirst, 20);
    EXPECT_GT(xmlFirst, 20);
    fs::remove_all(dir);
}

TEST(NfeFileLoad, PathsThatAreNotFilesFailAsTheXmlReaderSays) {
    const fs::path dir = fs::path(::testing::TempDir()) / "nfe_file_load_dir";
    fs::create_directories(dir);
    for (const fs::path& path : {dir / "ausente.xml", dir}) {
        SCOPED_TRACE(path.string());
        EXPECT_EQ(outcome([&](DocumentList& n) { return loadNfeFile(n, path.string()); }),
                  outcome([&](DocumentList& n) { return loadReadingTwice(n, path.string()); }));
    }
    fs::remove_all(dir);
}

TEST(NfeFileLoad, FirstLineDecidesTheReader) {
    struct Case {
        const char* name;
        std::string bytes;
        NfeFileFormat format;
    } cases[] = {
        {"TXT header", "NOTAFISCAL|1\nA|4.00|", NfeFileFormat::Txt},
        {"spaced header", "NOTA FISCAL|1\n", NfeFileFormat::Txt},
        {"header inside the line", "xyz NOTAFISCAL|2\r\n", NfeFileFormat::Txt},
        {"header after a UTF-8 mark", "\xEF\xBB\xBFNOTAFISCAL|1", NfeFileFormat::Txt},
        {"header in UTF-16", utf16le("NOTAFISCAL|1\n"), NfeFileFormat::Txt},
        {"header on the second line", "<?xml?>\nNOTAFISCAL|1\n", NfeFileFormat::Xml},
        {"lower-case header", "notafiscal|1\n", NfeFileFormat::Xml},
        {"XML declaration", "<?xml version=\"1.0\"?><NFe>NOTAFISCAL|</NFe>", NfeFileFormat::Txt},
        {"XML", "<?xml version=\"1.0\"?>\n<NFe>NOTAFISCAL|</NFe>", NfeFileFormat::Xml},
        {"empty", "", NfeFileFormat::Xml},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nfeFileFormat(c.bytes), c.format);
    }
}

// Reading through the folder's handle gives what reading each path gives: bytes, nothing (a
// missing file, a folder) or the error, for files of one folder in a row and across folders.
TEST(NfeFileLoad, FolderFilesReadAsThePathsDo) {
    const fs::path dir = fs::path(::testing::TempDir()) / "nfe_folder_files";
    fs::remove_all(dir);
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b" / "sub");
    std::ofstream(dir / "a" / "1.xml", std::ios::binary) << "<NFe>um</NFe>";
    std::ofstream(dir / "a" / "2.xml", std::ios::binary) << "";
    std::ofstream(dir / "b" / "1.xml", std::ios::binary) << std::string(70000, 'x');
    std::ofstream(dir / "b" / "fechado.xml", std::ios::binary) << "sem leitura";
    // Around the room each file read ahead has (64 KiB): one that fills it, one that does not fit.
    std::ofstream(dir / "b" / "cheio.xml", std::ios::binary) << std::string(65536, 'c');
    std::ofstream(dir / "b" / "maior.xml", std::ios::binary) << std::string(65537, 'm');
    ASSERT_EQ(::mkfifo((dir / "b" / "fila.xml").c_str(), 0600), 0);
    fs::permissions(dir / "b" / "fechado.xml", fs::perms::none);
    const bool closedReadable = static_cast<bool>(std::ifstream(dir / "b" / "fechado.xml"));  // as root

    auto read = [](auto&& reader) -> std::string {
        try {
            const auto bytes = reader();
            return bytes ? "bytes:" + std::string(*bytes) : "nada";
        } catch (const std::exception& e) {
            return std::string("erro:") + e.what();
        }
    };
    const std::vector<fs::path> paths = {dir / "a" / "1.xml", dir / "a" / "2.xml", dir / "a" / "ausente.xml",
                                         dir / "b" / "1.xml", dir / "b" / "sub", dir / "b" / "fechado.xml",
                                         dir / "b" / "cheio.xml", dir / "b" / "maior.xml", dir / "b" / "fila.xml",
                                         dir / "a" / "1.xml", dir / "c" / "1.xml", fs::path("relativo.xml")};
    std::vector<std::string> expected;
    for (const fs::path& path : paths) expected.push_back(read([&] { return readRegularFileBytes(path.string()); }));
    // Read one by one; read ahead from each file on; read ahead once from the first, then each
    // (later folders, and a path out of turn, read as usual).
    enum class Ahead { Never, FromEach, Once };
    for (const Ahead ahead : {Ahead::Never, Ahead::FromEach, Ahead::Once}) {
        FolderFiles folder;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            SCOPED_TRACE(paths[i].string() + " ahead " + std::to_string(static_cast<int>(ahead)));
            if (ahead == Ahead::FromEach || (ahead == Ahead::Once && i == 0))
                folder.readAhead(std::span(paths).subspan(i));
            EXPECT_EQ(read([&] { return folder.readRegular(paths[i].string()); }), expected[i]);
            if (paths[i].filename() == "fechado.xml" && !closedReadable) {
                EXPECT_EQ(expected[i].rfind("erro:Não foi possível abrir", 0), 0u);
            }
        }
        EXPECT_EQ(read([&] { return folder.readRegular((dir / "a" / "1.xml").string()); }), "bytes:<NFe>um</NFe>");
    }
    EXPECT_EQ(expected[6], "bytes:" + std::string(65536, 'c'));
    EXPECT_EQ(expected[7], "bytes:" + std::string(65537, 'm'));
    EXPECT_EQ(expected[8], "nada");
    fs::permissions(dir / "b" / "fechado.xml", fs::perms::owner_all);
    fs::remove_all(dir);
}

} // namespace
} // namespace quiral::nfe
