#pragma once

#include "app/core_main_window.h"
#include "core/format_settings.h"
#include "core/paths.h"

namespace quiral::app {

// Everything after the application object exists: the data module, its start-up, then either
// the start-up box (and the end of the program) or the main window and the event loop.
// Returns the process's exit status.
int runQuiralXml(const InstallationPaths& paths, const FormatSettings& fs, Clock clock = systemToday);

} // namespace quiral::app
