/*
 * Builds the semicolon-separated summary CSV. Each line, titles included, is cut or padded to five
 * columns, joined by ';', ended by CR LF and converted from UTF-8 to Windows-1252. The whole text
 * is then written by writeFileAtomically. SummaryCsvText holds the converted text so rows can be
 * added one at a time and saved at the end.
 */
#include "reconcile/summary_csv.h"

#include <iterator>
#include <string>

#include "core/atomic_file.h"
#include "core/win1252.h"
#include "reconcile/result_text.h"

namespace quiral::reconcile {
namespace {

// The first five summary columns: date, number, product total, discount and vNF.
constexpr int kExportedColumns = 5;

template <typename Cells>
void appendLine(std::string& text, const Cells& cells, std::size_t count) {
    // Short lines still get all four separators: cells "a" and "b" give "a;b;;;".
    for (int col = 0; col < kExportedColumns; ++col) {
        if (col > 0) text += ';';
        if (static_cast<std::size_t>(col) < count) text += cells[static_cast<std::size_t>(col)];
    }
    text += "\r\n";
}

} // namespace

SummaryCsvText::SummaryCsvText() {
    std::string line;
    // Written at construction, so a save with no rows still has the title line.
    appendLine(line, kSummaryTitles, kSummaryTitles.size());
    text_ = utf8ToWin1252(line);
}

void SummaryCsvText::add(const SummaryRow& row, const FormatSettings& fs) {
    std::string line;
    const SummaryCells cells = summaryCells(row, nullptr, fs);
    appendLine(line, cells, cells.size());
    text_ += utf8ToWin1252(line);
}

void SummaryCsvText::save(const std::filesystem::path& file) const { writeFileAtomically(file, text_); }

void writeSummaryCsv(const std::vector<SummaryRow>& rows, const FormatSettings& fs, const std::filesystem::path& file) {
    SummaryCsvText text;
    for (const auto& row : rows) text.add(row, fs);
    text.save(file);
}

void writeSummaryCsv(const std::vector<std::vector<std::string>>& lines, const std::filesystem::path& file) {
    std::string text;
    for (const auto& line : lines) appendLine(text, line, line.size());
    writeFileAtomically(file, utf8ToWin1252(text));
}

} // namespace quiral::reconcile
