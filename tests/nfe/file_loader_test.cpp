#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

namespace quiral::nfe {
namespace {

namespace fs = std::filesystem;

// The order files were loaded in when each reader read the file itself: the TXT-layout
// reader over the whole decoded file, then, when it refused, the XML reader reading the file
// again.
bool loadReadingTwice(DocumentList& notas, const std::string& path) {
    notas.Clear();
    {
        TxtReader leitor(notas);
        std::error_code erro;
        if (fs::is_regular_file(path, erro)) leitor.CarregarTexto(txt::DecodificarArquivo(readFileBytes(path)));
        if (leitor.LerTxt()) return true;
    }
    notas.Clear();
    return notas.LoadFromFile(path, false);
}

// What a load gives: its result or its error, and every field of every document.
template <typename Load>
std::string outcome(Load load) {
    DocumentList notas;
    std::ostringstream out;
    try {
        out << "result=" << load(notas) << '\n';
    } catch (const std::exception& e) {
        out << "error=" << e.what() << '\n';
    }
    const TNFe reference = notas.NovoDocumento();
    for (int i = 0; i < notas.Count(); ++i) {
        out << "# document " << i << '\n';
        dumpFields(out, notas.Items(i).NFe, reference, true);
    }
    return out.str();
}

std::string readAll(const fs::path& path) { return readFileBytes(path.string()); }

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
}

// Each byte as one UTF-16 little-endian unit, after the byte-order mark.
std::string utf16le(const std::string& bytes) {
    std::string out = "\xFF\xFE";
    for (char c : bytes) {
        out += c;
        out += '\0';
    }
    return out;
}

struct Variant {
    std::string name;
    std::string bytes;
};

// The fixture files of the readers and damaged forms of each: cut short, with another
// encoding or line ends, with a TXT header put in front of an XML text or taken away.
std::vector<Variant> variants() {
    std::vector<Variant> all;
    const fs::path data = QUIRAL_TEST_DATA_DIR;
    std::vector<fs::path> fixtures;
    for (const auto& entry : fs::recursive_directory_iterator(data))
        if (entry.is_regular_file()) fixtures.push_back(entry.path());
    std::sort(fixtures.begin(), fixtures.end());
    for (const fs::path& file : fixtures) {
        const std::string name = fs::relative(file, data).string();
        const std::string b = readAll(file);
        const std::size_t eol = b.find('\n');
        const std::string firstLine = b.substr(0, eol);
        const std::string rest = eol == std::string::npos ? std::string() : b.substr(eol + 1);
        all.push_back({name, b});
        for (std::size_t cut : {b.size() / 4, b.size() / 2, b.size() * 3 / 4, b.size() - 1})
            all.push_back({name + " cut at " + std::to_string(cut), b.substr(0, cut)});
        all.push_back({name + " with a UTF-8 mark", "\xEF\xBB\xBF" + b});
        all.push_back({name + " in UTF-16", utf16le(b)});
        all.push_back({name + " with CR-LF", replaceAll(b, "\n", "\r\n")});
        all.push_back({name + " with CR", replaceAll(b, "\n", "\r")});
        all.push_back({name + " after a blank line", "\n" + b});
        all.push_back({name + " under a TXT header", "NOTAFISCAL|1\n" + b});
        all.push_back({name + " with its first line a TXT header", "NOTAFISCAL|1\n" + rest});
        all.push_back({name + " without its first line", rest});
        all.push_back({name + " with an unknown layout version", "NOTAFISCAL|1\nA|9.99|NFe1|\n" + rest});
        all.push_back({name + " in lower case", replaceAll(replaceAll(b, "NOTAFISCAL", "notafiscal"), "<NFe", "<nfe")});
        std::string flipped = b;
        for (std::size_t i = 7; i < flipped.size(); i += 97) flipped[i] = (i / 97) % 2 ? '|' : '<';
        all.push_back({name + " with bytes changed", flipped});
    }
    all.push_back({"empty", ""});
    all.push_back({"a UTF-8 mark only", "\xEF\xBB\xBF"});
    all.push_back({"a UTF-16 mark only", "\xFF\xFE"});
    all.push_back({"a TXT header only", "NOTAFISCAL|1"});
    all.push_back({"a spaced TXT header", "NOTA FISCAL|1\nA|4.00|NFe1|\nB|35|\n"});
    all.push_back({"a header further along the line", "X NOTAFISCAL|1\r\nA|3.10|NFe1|\r\nB|35|\r\n"});
    all.push_back({"a header on the second line", "\r\nNOTAFISCAL|1\nA|4.00|NFe1|\n"});
    all.push_back({"a header after a lone CR", "\rNOTAFISCAL|1\nA|4.00|NFe1|\n"});
    all.push_back({"Windows-1252 before the header", "\xC7NOTAFISCAL|1\nA|4.00|NFe1|\nB|35|\n"});
    all.push_back({"a TXT error", "NOTAFISCAL|1\nA|4.00|NFe1|\nB|35|\nW02|0|0|0|0|0|0|0|0|DEZ|\n"});
    return all;
}

TEST(NfeFileLoad, ReadingOnceGivesWhatReadingTwiceGave) {
    const fs::path dir = fs::path(::testing::TempDir()) / "nfe_file_load";
    fs::create_directories(dir);
    const std::string path = (dir / "arquivo.xml").string();
    int txtFirst = 0;
    int xmlFirst = 0;
    for (const Variant& v : variants()) {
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

} // namespace
} // namespace quiral::nfe
