#include "reconcile/summary_csv.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "core/win1252.h"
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

void writeSummaryCsv(const StringGrid& grid, const std::filesystem::path& file) {
    std::string text;
    for (int row = 0; row < grid.rowCount(); ++row) {
        for (int col = 0; col < kExportedColumns; ++col) {
            if (col > 0) text += ';';
            text += grid.cell(col, row);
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
