#pragma once

#include <ostream>

#include "core/interaction.h"

namespace quiral::cli {

// Boxes become lines on standard error; questions are answered No.
class CliInteraction : public Interaction {
public:
    explicit CliInteraction(std::ostream& err) : err_(err) {}
    void showError(const std::string& caption, const std::string& text) override {
        err_ << caption << ": " << text << "\n";
    }
    void showApplicationError(const std::string& text) override { err_ << text << "\n"; }
    bool confirm(const std::string&) override { return false; }

private:
    std::ostream& err_;
};

} // namespace quiral::cli
