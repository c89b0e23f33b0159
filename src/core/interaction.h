#pragma once

// The operator's side of the program as the window-free layers see it: message boxes and
// confirmations. The Qt application implements it with message boxes; tests record the calls.

#include <string>

namespace quiral {

class Interaction {
public:
    virtual ~Interaction() = default;

    // A modal box with an error icon and one OK button.
    virtual void showError(const std::string& caption, const std::string& text) = 0;
    // The application's error display: the text in an error box titled with the application
    // title (for failures that no command words itself).
    virtual void showApplicationError(const std::string& text) = 0;
    // A question with Yes and No buttons and an information icon; true for Yes.
    virtual bool confirm(const std::string& text) = 0;
};

} // namespace quiral
