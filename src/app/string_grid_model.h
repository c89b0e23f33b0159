#pragma once

#include <QAbstractTableModel>
#include <cstdint>

#include "app/string_grid.h"

namespace quiral::app {

// A table view's model over one of the NFC-e page's text grids. The grid's fixed title row
// is the horizontal header; the data rows follow. The model reads the grid directly and
// catches up with it in refresh(), which costs nothing while the grid's revision is unchanged.
class StringGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StringGridModel(const StringGrid& grid, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Brings the model up to the grid's current content.
    void refresh();
    // The grid row shown by a model row.
    int gridRow(int modelRow) const { return modelRow + fixed_; }

private:
    int dataRowsOfGrid() const;

    const StringGrid& grid_;
    std::uint64_t revision_;
    int rows_;
    int cols_;
    int fixed_;
};

} // namespace quiral::app
