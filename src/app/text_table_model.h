/*
 * The model owns its texts: setTable takes each vector by value and moves it in, so callers can
 * hand over temporaries without copying. Display and tooltip both show the cell text, while
 * foreground and alignment come from the optional row and column flags.
 */
#pragma once

// A read-only table of texts with a title per column: the grids of "Comparar todos".

#include <QAbstractTableModel>
#include <QColor>
#include <string>
#include <vector>

namespace quiral::app {

class TextTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TextTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // alertRows is indexed by row and rightAligned by column; the empty defaults mean no alert
    // rows and the view's own alignment.
    void setTable(std::vector<std::string> titles, std::vector<std::vector<std::string>> rows,
                  std::vector<bool> alertRows = {}, std::vector<bool> rightAligned = {});

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<std::string> titles_;
    std::vector<std::vector<std::string>> rows_;
    std::vector<bool> alertRows_;
    std::vector<bool> rightAligned_;  // by column
};

} // namespace quiral::app
