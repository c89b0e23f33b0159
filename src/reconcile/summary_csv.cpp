#include "reconcile/summary_csv.h"

#include <iterator>
#include <string>

#include "core/atomic_file.h"
#include "core/win1252.h"
#include "reconcile/result_text.h"

namespace quiral::reconcile {
namespace {

constexpr int kExportedColumns = 5;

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
    writeFileAtomically(file, utf8ToWin1252(text));
}

} // namespace quiral::reconcile
