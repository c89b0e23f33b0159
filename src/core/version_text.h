#pragma once

// The program's version as the main window's title shows it.

#include <string>
#include <string_view>

namespace quiral {

// The four parts of a file version ("1.0.1.2") as decimal texts without leading zeros,
// concatenated ("1012"); "1000" when the version is empty or not four numbers of 0..65535.
std::string fileVersionText(std::string_view fileVersion);
// The same for the version the build gave this program.
std::string fileVersionText();

// The main window's title: "." inserted at character positions 2, 4 and 6 (1-based, each in
// the result of the one before) and the prefix "NIVO QUIRAL XML v ". The dots go by
// position, not by part: "11203" (version 1.12.0.3) gives "NIVO QUIRAL XML v 1.1.2.03".
std::string mainWindowTitle(std::string_view versionText);

} // namespace quiral
