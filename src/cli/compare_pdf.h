#pragma once

// The "--pdf FILE" option of compare: the accountant's report of the run as a PDF file.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "cli/headless_comparison.h"

namespace quiral::cli {

class ComparePdfOption {
public:
    // Throws UsageError when a file is asked for and the tool was built without Qt.
    explicit ComparePdfOption(const std::optional<std::string>& file);
    bool requested() const { return file_.has_value(); }

    // Makes the run write the report once the page is printed.
    void attach(HeadlessComparisonOptions& options);
    // The exit status after the run: a report that could not be written turns 0 into 1.
    int finish(int status, std::ostream& err) const;

private:
    std::optional<std::filesystem::path> file_;
    std::string error_;
};

} // namespace quiral::cli
