#pragma once

// The NFC-e tab's two grids as models over the workspace's typed values: the summary of the
// loaded documents ("StringGrid1") and the ledger beside them ("StringGrid2"). Each formats
// its cells in data() with the injected format settings; colours come from the row's flags.
// Each grid's columns are one table: adding a column is adding one entry there.

#include <QAbstractTableModel>
#include <string>
#include <vector>

#include "app/core_grid_look.h"
#include "app/nfce_workspace.h"
#include "core/format_settings.h"

namespace quiral::app {

// True on the cell that marks its row as differing ("<- DIF").
inline constexpr int kDifferenceMarkRole = Qt::UserRole + 1;

class SummaryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        const char* title;
        int width;
        std::string (*text)(const reconcile::SummaryRow& row, const reconcile::LookupResult* lookup,
                            const FormatSettings& fs);
    };
    static const std::vector<Column>& columns();

    SummaryModel(const NfceWorkspace& workspace, const FormatSettings& fs, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Shows the workspace as it is now.
    void refresh();

private:
    const NfceWorkspace& workspace_;
    const FormatSettings& fs_;
    int rows_ = 0;
};

class LedgerModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        const char* title;
        int width;
        GridSide side;
        bool differenceMark;  // the column marks a differing row
        std::string (*text)(const reconcile::LedgerRow& row, const std::vector<reconcile::SummaryRow>& summary,
                            const FormatSettings& fs);
    };
    static const std::vector<Column>& columns();

    LedgerModel(const NfceWorkspace& workspace, const FormatSettings& fs, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void refresh();

private:
    const NfceWorkspace& workspace_;
    const FormatSettings& fs_;
    int rows_ = 0;
};

} // namespace quiral::app
