#pragma once

// The totals of the NFC-e tab by role, as the tab shows them: counts "####0", amounts
// "####0.00", the load's discount and CFOP totals "#,##0.00". A value label of the window names
// its role; the tests read the same texts.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/nfce_workspace.h"
#include "core/format_settings.h"

namespace quiral::app {

// The text of the total of `role`; nullopt for a role that is not one of totalRoles().
std::optional<std::string> totalText(std::string_view role, const NfceWorkspace& workspace, const FormatSettings& fs);
std::vector<std::string_view> totalRoles();

} // namespace quiral::app
