#pragma once

#include <ostream>

#include "app/nfce_page_ui.h"

namespace quiral::app {

// The page's window for headless runs: messages go to a stream; the status pop-up, the
// progress and the dialogs are not shown (the file dialog is always cancelled).
class StreamPageUi : public NfcePageUi {
public:
    explicit StreamPageUi(std::ostream& messages) : messages_(messages) {}
    void ShowMessage(const std::string& text) override { messages_ << text << "\n"; }
    std::optional<std::string> OpenFileDialog(const std::string&) override { return std::nullopt; }
    void Status(const std::string&) override {}
    void Progress(int, int) override {}
    void ProcessMessages() override {}
    void SetStatusPanel(int, const std::string&) override {}

private:
    std::ostream& messages_;
};

} // namespace quiral::app
