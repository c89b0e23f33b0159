#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/format_settings.h"
#include "reconcile/nfce_summary.h"

namespace quiral::reconcile {

// Writes columns 0 to 4 of every line of `lines` (a missing cell is empty), one line each:
// the cells as given, joined by ";", no quoting, lines ended by CR LF, text in Windows-1252.
// An existing file is replaced at once (atomic_file.h), so a failure never leaves a partly
// written file behind. Throws OperationError ("Não foi possível gravar o arquivo ...") when
// the file cannot be written; the old file then stays as it was.
void writeSummaryCsv(const std::vector<std::vector<std::string>>& lines, const std::filesystem::path& file);

// "Gerar CSV": the summary's title row, then the date, number and amounts of every row as
// the summary grid shows them (result_text.h).
void writeSummaryCsv(const std::vector<SummaryRow>& rows, const FormatSettings& fs, const std::filesystem::path& file);

// The same file made a row at a time, for rows that are not kept (a year's folder written as
// it loads): only the file's text is held, and save() writes it whole, as writeSummaryCsv does.
class SummaryCsvText {
public:
    SummaryCsvText();
    void add(const SummaryRow& row, const FormatSettings& fs);
    void save(const std::filesystem::path& file) const;

private:
    std::string text_;  // Windows-1252
};

} // namespace quiral::reconcile
