#pragma once

#include <optional>
#include <string>

namespace quiral::app {

// What the NFC-e page's commands need from the window around them. The Qt window implements
// it; tests fake it. Every call happens on the thread that runs the command.
class NfcePageUi {
public:
    virtual ~NfcePageUi() = default;

    // A plain modal message with one OK button ("Arquivo NFe Inválido", "Data inicial inválida").
    virtual void ShowMessage(const std::string& text) = 0;
    // The open-file dialog (OpenDialog1) started in `initialFolder`, no file-type filter;
    // the full path of the picked file, or nullopt when the operator cancels.
    virtual std::optional<std::string> OpenFileDialog(const std::string& initialFolder) = 0;
    // The status pop-up: shows `text`, or hides it when `text` is empty; lets pending window
    // messages run once. Never throws.
    virtual void Status(const std::string& text) = 0;
    // Progress of a long command (files loaded, rows compared); total 0 hides the bar.
    virtual void Progress(int done, int total) = 0;
    // Lets pending window messages run once (the window repaints from the page's state).
    virtual void ProcessMessages() = 0;
    // The status bar's panels (0: company name, 1: database name).
    virtual void SetStatusPanel(int panel, const std::string& text) = 0;
    // Keyboard focus to the period start picker after a load.
    virtual void FocusPeriodStart() {}
};

} // namespace quiral::app
