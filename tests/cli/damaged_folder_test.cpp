// A generated folder of good NFC-e files with damaged ones among them, summarised by the
// command-line tool as the NFC-e page loads a folder: every good file is summarised, every
// damaged one is reported once by its name in Portuguese, and nothing stops the load.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/win1252.h"

namespace {

namespace fs = std::filesystem;

constexpr int kGoodFiles = 2000;
constexpr std::int64_t kFirstNumber = 1001;
constexpr std::uintmax_t kLargeFileSize = 50u * 1024 * 1024;

class TempFolder {
public:
    TempFolder() {
        path_ = fs::temp_directory_path() / ("quiral_damaged_" + std::to_string(::getpid()) + "_" +
                                             std::to_string(std::random_device{}()));
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, ';')) out.push_back(cell);
    return out;
}

// Runs quiralxml-cli with the pt-BR settings; standard output and error kept apart.
struct CliRun {
    int status = -1;
    std::string out, err;
    long peakKb = 0;  // the largest resident set of the run's processes
};

CliRun runCli(const std::string& arguments, const fs::path& scratch) {
    const fs::path out = scratch / "stdout", err = scratch / "stderr";
    const std::string command = "LC_ALL=C exec '" + std::string(QUIRAL_CLI_PATH) + "' " + arguments + " >" +
                                quoted(out) + " 2>" + quoted(err);
    CliRun run;
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int raw = 0;
    rusage usage{};
    if (child > 0 && ::wait4(child, &raw, 0, &usage) == child) {
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.peakKb = usage.ru_maxrss;
    }
    run.out = readFile(out);
    run.err = readFile(err);
    return run;
}

// A generous bound on the memory of the whole folder's summary: what it needs is a few copies
// of the largest file (50 MB) and the rows, so a reader that multiplies a file's bytes many
// times over, or keeps what it read, goes past it. The AddressSanitizer build keeps freed
// memory in quarantine and shadows all of it.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kPeakBoundKb = 1024L * 1024;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr long kPeakBoundKb = 1024L * 1024;
#else
constexpr long kPeakBoundKb = 256L * 1024;
#endif
#else
constexpr long kPeakBoundKb = 256L * 1024;
#endif

struct DamagedFolder {
    std::vector<fs::path> good;
    std::vector<std::string> badNames;  // as they are reported (UTF-8)
    std::string unreadableName;
};

// 2,000 generated files, then 5 % more damaged ones: copies of good files truncated at every
// tenth of their length, binary noise, an empty file, a 50 MB file, a file nobody may read,
// and a name that is not valid UTF-8; plus a directory named like a file.
DamagedFolder makeFolder(const fs::path& folder, const fs::path& scratch) {
    const CliRun gen = runCli("gen --seed 14 --sales " + std::to_string(kGoodFiles) + " --first " +
                                  std::to_string(kFirstNumber) + " " + quoted(folder),
                              scratch);
    EXPECT_EQ(gen.status, 0) << gen.err;

    DamagedFolder made;
    for (const auto& entry : fs::directory_iterator(folder)) made.good.push_back(entry.path());
    std::sort(made.good.begin(), made.good.end());
    EXPECT_EQ(made.good.size(), static_cast<std::size_t>(kGoodFiles));
    if (made.good.size() < 100) return made;

    std::size_t source = 0;
    auto next = [&] { return readFile(made.good[(source++ * 37) % made.good.size()]); };
    auto add = [&](const std::string& name, std::string_view bytes) {
        writeFile(folder / name, bytes);
        made.badNames.push_back(name);
    };

    for (int tenth = 1; tenth <= 9; ++tenth) {
        for (int copy = 0; copy < 9; ++copy) {
            const std::string text = next();
            const std::string cut = text.substr(0, text.size() * static_cast<std::size_t>(tenth) / 10);
            // The cut must fall inside the document for the file to be damaged.
            EXPECT_EQ(cut.find("</NFe>"), std::string::npos) << "tenth " << tenth;
            add("truncado_" + std::to_string(tenth) + "0pct_" + std::to_string(copy) + ".xml", cut);
        }
    }
    std::mt19937 random(14);
    for (int i = 0; i < 14; ++i) {
        std::string noise(1000 + random() % 20000, '\0');
        for (char& c : noise) c = static_cast<char>(random());
        add("ruido_" + std::to_string(i) + ".xml", noise);
    }
    add("vazio.xml", "");

    // 50 MB: the start of a document, then a hole of zero bytes (sparse, quick to make).
    {
        const std::string text = next();
        add("grande_50mb.xml", text.substr(0, text.size() / 2));
        fs::resize_file(folder / "grande_50mb.xml", kLargeFileSize);
    }

    fs::create_directory(folder / "pasta.xml");

    {
        const std::string text = next();
        made.unreadableName = "sem_permissao.xml";
        add(made.unreadableName, text.substr(0, text.size() / 3));
        fs::permissions(folder / made.unreadableName, fs::perms::none);
    }

    {
        const std::string name = "nota_inv\xe1lida_\xff.xml";  // Windows-1252 bytes
        writeFile(folder / name, next().substr(0, 500));
        made.badNames.push_back(quiral::win1252ToUtf8(name));
    }
    return made;
}

TEST(DamagedFolder, GoodFilesAreSummarisedAndEveryDamagedOneIsReportedOnceByName) {
    TempFolder temp;
    const fs::path folder = temp.path() / "xml";
    const DamagedFolder made = makeFolder(folder, temp.path());
    ASSERT_EQ(made.badNames.size(), 99u);  // with the directory, 100 entries beside 2,000 files

    const CliRun run = runCli("summary " + quoted(folder), temp.path());
    ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
    // Memory stays bounded.
    std::uintmax_t folderBytes = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) folderBytes += entry.file_size();
    EXPECT_GT(folderBytes, kLargeFileSize);
    EXPECT_GT(run.peakKb, 0);
    EXPECT_LT(run.peakKb, kPeakBoundKb) << "peak resident set " << run.peakKb / 1024 << " MB";
    std::cout << "summary of " << folderBytes / (1024 * 1024) << " MB: peak resident set " << run.peakKb / 1024
              << " MB\n";

    // Every good file gives its row, and only the good files do.
    std::set<std::string> numbers;
    std::map<std::string, std::string> labels;
    for (const std::string& line : lines(run.out)) {
        if (line.starts_with("[")) continue;
        if (auto eq = line.find('='); eq != std::string::npos && line.find(';') == std::string::npos) {
            labels[line.substr(0, eq)] = line.substr(eq + 1);
            continue;
        }
        const auto row = cells(line);
        if (row.size() > 1 && row[1] != "  NFCe" && !row[1].empty()) EXPECT_TRUE(numbers.insert(row[1]).second) << row[1];
    }
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(kGoodFiles));
    for (std::int64_t n = kFirstNumber; n < kFirstNumber + kGoodFiles; ++n) {
        std::string number = std::to_string(n);
        number.insert(0, 9 - number.size(), '0');
        EXPECT_TRUE(numbers.count(number)) << number;
    }
    EXPECT_EQ(labels["documentos_xml"], std::to_string(kGoodFiles));

    // Every damaged file is named once, in a Portuguese line; no good file is named.
    const std::vector<std::string> reports = lines(run.err);
    EXPECT_TRUE(quiral::isValidUtf8(run.err));
    for (const std::string& name : made.badNames) {
        const auto count = std::count_if(reports.begin(), reports.end(),
                                         [&](const std::string& line) { return line.find(name) != std::string::npos; });
        EXPECT_EQ(count, 1) << name;
    }
    for (const fs::path& file : made.good) {
        const std::string name = file.filename().string();
        EXPECT_TRUE(std::none_of(reports.begin(), reports.end(),
                                 [&](const std::string& line) { return line.find(name) != std::string::npos; }))
            << name;
    }
    for (const std::string& line : reports) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(line.starts_with("Nenhum documento NF-e em ") || line.starts_with("Arquivo NFe Inválido") ||
                    line.starts_with("Erro ao ler o arquivo "));
        for (const char* foreign : {"basic_filebuf", "Is a directory", "Permission denied", "No such file"})
            EXPECT_EQ(line.find(foreign), std::string::npos);
    }
    EXPECT_TRUE(std::none_of(reports.begin(), reports.end(),
                             [](const std::string& line) { return line.find("pasta.xml") != std::string::npos; }))
        << "a directory is not a file of the list";

    // Only a user without every right meets the unreadable file as such; root reads it.
    if (::geteuid() != 0) {
        const auto unreadable = std::find_if(reports.begin(), reports.end(), [&](const std::string& line) {
            return line.find(made.unreadableName) != std::string::npos;
        });
        ASSERT_NE(unreadable, reports.end());
        EXPECT_NE(unreadable->find("Não foi possível abrir o arquivo"), std::string::npos) << *unreadable;
    }
}

} // namespace
