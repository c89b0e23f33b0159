#pragma once

// The "--pdf FILE" option of compare: the accountant's report of the run as a PDF file.

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/headless_comparison.h"

namespace quiral::cli {

class ComparePdfOption {
public:
    // Takes "--pdf FILE" at args[i] (moving i past the file name). False when args[i] is
    // another option. A missing file name, or a tool built without Qt, sets usageError().
    bool take(const std::vector<std::string>& args, std::size_t& i, std::ostream& err);
    bool usageError() const { return usageError_; }
    bool requested() const { return file_.has_value(); }

    // Makes the run write the report once the page is printed.
    void attach(HeadlessComparisonOptions& options);
    // The exit status after the run: a report that could not be written turns 0 into 1.
    int finish(int status, std::ostream& err) const;

private:
    std::optional<std::filesystem::path> file_;
    bool usageError_ = false;
    std::string error_;
};

} // namespace quiral::cli
