/*
 * Finds `key` in the totals table and formats its field from the totals its group reads: the
 * load's folder totals, the comparison's totals for counters and ledger grid, or the strip's own
 * copy.
 */
#include "app/nfce_total_texts.h"

#include "reconcile/total_fields.h"

namespace quiral::app {

std::optional<std::string> totalText(std::string_view key, const NfceWorkspace& workspace, const FormatSettings& fs) {
    const reconcile::TotalField* field = reconcile::findTotalField(key);
    if (!field) return std::nullopt;
    switch (field->group) {
    case reconcile::TotalGroup::Xml:
        return reconcile::totalText(*field, reconcile::folderTotals(workspace.totals.xml), fs);
    case reconcile::TotalGroup::Counters:
    case reconcile::TotalGroup::LedgerGrid:
        return reconcile::totalText(*field, workspace.totals.compared, fs);
    case reconcile::TotalGroup::Strip:
        return reconcile::totalText(*field, workspace.strip.totals, fs);
    }
    // Reached only when the group matches none of the cases above.
    return std::nullopt;
}

} // namespace quiral::app
