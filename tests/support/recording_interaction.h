#pragma once

// An Interaction that records every box instead of showing it, and answers questions with a
// preset reply.

#include <string>
#include <vector>

#include "core/interaction.h"

namespace quiral::test {

class RecordingInteraction : public Interaction {
public:
    struct Box {
        std::string kind;  // "error", "application", "confirm"
        std::string caption;
        std::string text;
    };

    void showError(const std::string& caption, const std::string& text) override {
        boxes.push_back({"error", caption, text});
    }
    void showApplicationError(const std::string& text) override { boxes.push_back({"application", "", text}); }
    bool confirm(const std::string& text) override {
        boxes.push_back({"confirm", "", text});
        return confirmAnswer;
    }

    std::vector<Box> boxes;
    bool confirmAnswer = true;
};

} // namespace quiral::test
