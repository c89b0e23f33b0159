// The manual, the README's command list and the bash completion are written from the command
// line's own declarations; they agree with it and with each other.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "cli_runner.h"

namespace {

namespace fs = std::filesystem;
using quiral::test::runCli;

// Reads the whole file as bytes, so line ends are compared as written; a missing file gives empty
// text.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string document(const std::string& kind) {
    // Standard error is discarded so that only the generated document is compared, and a nonzero
    // exit fails with the kind named.
    const auto r = runCli("--doc " + kind + " 2>/dev/null");
    EXPECT_EQ(r.status, 0) << kind;
    return r.out;
}

// The commands --help lists: the first word of each usage line.
std::set<std::string> helpCommands() {
    std::istringstream in(runCli("--help").out);
    std::set<std::string> names;
    for (std::string line; std::getline(in, line);)
        if (line.size() > 2 && line.starts_with("  ") && line[2] >= 'a' && line[2] <= 'z')
            names.insert(line.substr(2, line.find(' ', 2) - 2));
    return names;
}

TEST(CliDocs, TheReadmeListsTheCommandsAsTheProgramDeclaresThem) {
    const std::string readme = readFile(fs::path(QUIRAL_SOURCE_DIR) / "README.md");
    const std::string begin = "<!-- commands: quiralxml-cli --doc readme -->\n", end = "<!-- end of commands -->";
    const auto from = readme.find(begin), to = readme.find(end);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    // The text between the two marker comments must equal the output of --doc readme byte for
    // byte.
    EXPECT_EQ(readme.substr(from + begin.size(), to - from - begin.size()), document("readme"))
        << "update the README's list with: quiralxml-cli --doc readme";
}

TEST(CliDocs, TheManualAndTheCompletionAreTheProgramsOwn) {
    const std::string manual = readFile(fs::path(QUIRAL_BINARY_DIR) / "packaging" / "quiralxml-cli.1");
    const std::string completion = readFile(fs::path(QUIRAL_BINARY_DIR) / "packaging" / "quiralxml-cli.bash-completion");
    std::string synopsis = document("man-synopsis");
    while (!synopsis.empty() && synopsis.back() == '\n') synopsis.pop_back();
    EXPECT_NE(manual.find(".SH SINOPSE\n" + synopsis + "\n"), std::string::npos) << manual;
    EXPECT_EQ(completion, document("completion"));

    const std::set<std::string> commands = helpCommands();
    EXPECT_GE(commands.size(), 10u);
    EXPECT_TRUE(commands.count("demo-companies"));
    for (const auto& command : commands) {
        SCOPED_TRACE(command);
        std::string troff;
        // Man pages write hyphens as \-, so demo-companies is searched for as demo\-companies.
        for (char c : command) troff += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(manual.find("\\fBquiralxml\\-cli " + troff), std::string::npos);
        // A completion case label may be quoted or may follow a space.
        EXPECT_TRUE(completion.find("\"" + command + "\")") != std::string::npos ||
                    completion.find(" " + command + ")") != std::string::npos);
        EXPECT_NE(document("readme").find("- `" + command + " "), std::string::npos);
    }
    // No page that is not shipped, no file the tool does not write.
    EXPECT_EQ(manual.find("quiralxml (1)"), std::string::npos);
    const auto files = manual.find(".SH ARQUIVOS"), environment = manual.find(".SH AMBIENTE");
    // The ARQUIVOS section must come before AMBIENTE, and the text between them must not name
    // NFCe.csv.
    ASSERT_LT(files, environment);
    EXPECT_EQ(manual.substr(files, environment - files).find("NFCe.csv"), std::string::npos);
    EXPECT_NE(manual.find("\\-\\-all\\-terminals"), std::string::npos);
}

} // namespace
