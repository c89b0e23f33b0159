#pragma once

#include "core/interaction.h"

namespace quiral::app {

// The program's message boxes behind the window-free layers' Interaction.
class QtInteraction : public Interaction {
public:
    void showError(const std::string& caption, const std::string& text) override;
    void showApplicationError(const std::string& text) override;
    bool confirm(const std::string& text) override;
};

} // namespace quiral::app
