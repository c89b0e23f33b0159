#pragma once

// The totals of the NFC-e tab by their key in the totals table (reconcile/total_fields.h), as
// the tab shows them: each group of the table reads the totals of the command that set it.
// A value label of the window names its key; the tests read the same texts.

#include <optional>
#include <string>
#include <string_view>

#include "app/nfce_workspace.h"
#include "core/format_settings.h"

namespace quiral::app {

// The text of the total of `key`; nullopt for a key the table does not have.
std::optional<std::string> totalText(std::string_view key, const NfceWorkspace& workspace, const FormatSettings& fs);

} // namespace quiral::app
