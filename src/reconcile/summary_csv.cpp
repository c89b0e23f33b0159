#include "reconcile/summary_csv.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

#include "core/win1252.h"
#include "reconcile/result_text.h"
#include "reconcile/xml_folder.h"

#ifdef _WIN32
#include <process.h>
#define QUIRAL_GETPID _getpid
#else
#include <unistd.h>
#define QUIRAL_GETPID getpid
#endif

namespace quiral::reconcile {
namespace {

constexpr int kExportedColumns = 5;

[[noreturn]] void fail(const std::filesystem::path& file, const std::string& reason) {
    throw std::runtime_error("Não foi possível gravar o arquivo CSV " + utf8FromPath(file) + ": " + reason);
}

std::filesystem::path temporaryBeside(const std::filesystem::path& file) {
    static std::atomic<unsigned> counter{0};
    auto name = file.filename();
    name += ".tmp" + std::to_string(QUIRAL_GETPID()) + "_" + std::to_string(counter++);
    return file.parent_path() / name;
}

} // namespace

void writeSummaryCsv(const std::vector<SummaryRow>& rows, const FormatSettings& fs, const std::filesystem::path& file) {
    std::vector<std::vector<std::string>> lines;
    lines.reserve(rows.size() + 1);
    lines.emplace_back(kSummaryTitles.begin(), kSummaryTitles.begin() + kExportedColumns);
    for (const auto& row : rows) {
        SummaryCells cells = summaryCells(row, nullptr, fs);
        lines.emplace_back(std::make_move_iterator(cells.begin()), std::make_move_iterator(cells.begin() + kExportedColumns));
    }
    writeSummaryCsv(lines, file);
}

void writeSummaryCsv(const std::vector<std::vector<std::string>>& lines, const std::filesystem::path& file) {
    std::string text;
    for (const auto& line : lines) {
        for (int col = 0; col < kExportedColumns; ++col) {
            if (col > 0) text += ';';
            if (static_cast<std::size_t>(col) < line.size()) text += line[static_cast<std::size_t>(col)];
        }
        text += "\r\n";
    }
    const std::string bytes = utf8ToWin1252(text);

    const auto temporary = temporaryBeside(file);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) fail(file, std::strerror(errno));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            fail(file, "erro de escrita");
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        fail(file, error.message());
    }
}

} // namespace quiral::reconcile
