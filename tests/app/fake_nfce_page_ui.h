/*
 * A test double of NfcePageUi that stores every message, dialog folder, status and progress pair
 * it receives. It also counts ProcessMessages and FocusPeriodStart calls, so tests can read back
 * what the page did.
 */
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/nfce_page_ui.h"

namespace quiral::app::testing {

// Records what the page asks of its window; the open-file dialog answers `pick`.
class FakeNfcePageUi : public NfcePageUi {
public:
    std::vector<std::string> messages;
    std::vector<std::string> dialogFolders;
    // Stays nullopt unless a test sets it, so by default the dialog reads as cancelled.
    std::optional<std::string> pick;
    std::vector<std::string> statuses;
    std::vector<std::pair<int, int>> progress;
    int processMessages = 0;
    int focusPeriodStart = 0;
    // Called on each ProcessMessages, so a test can act in the middle of a run.
    std::function<void()> onProcessMessages;

    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    std::optional<std::string> OpenFileDialog(const std::string& initialFolder) override {
        dialogFolders.push_back(initialFolder);
        return pick;
    }
    void Status(const std::string& text) override { statuses.push_back(text); }
    void Progress(int done, int total) override { progress.emplace_back(done, total); }
    void ProcessMessages() override {
        ++processMessages;
        if (onProcessMessages) onProcessMessages();
    }
    void SetStatusPanel(int, const std::string&) override {}
    void FocusPeriodStart() override { ++focusPeriodStart; }
};

} // namespace quiral::app::testing
