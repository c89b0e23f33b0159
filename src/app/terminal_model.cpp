#include "app/terminal_model.h"

namespace quiral::app {

TerminalModel::TerminalModel(TDM& dm, QObject* parent)
    : QAbstractTableModel(parent), dm_(dm), rows_(static_cast<int>(dm.terminals.size())) {}

int TerminalModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int TerminalModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant TerminalModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rows_ ||
        index.row() >= static_cast<int>(dm_.terminals.size()) || index.column() < 0 ||
        index.column() > 1 || role != Qt::DisplayRole)
        return {};
    const TerminalRow& row = dm_.terminals[static_cast<std::size_t>(index.row())];
    return QString::fromStdString(index.column() == 0 ? row.TERMINAL : row.ENDERECO);
}

QVariant TerminalModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) {
        if (section == 0) return QStringLiteral("TERMINAL");
        if (section == 1) return QStringLiteral("ENDERECO");
        return {};
    }
    if (section < 0 || section >= rows_) return {};
    return section == dm_.currentTerminal ? QStringLiteral("\u25B6") : QString();
}

void TerminalModel::reload() {
    beginResetModel();
    rows_ = static_cast<int>(dm_.terminals.size());
    endResetModel();
}

void TerminalModel::setCurrentRow(int row) {
    if (row < 0 || row >= rows_) return;
    const int old = dm_.currentTerminal;
    dm_.currentTerminal = row;
    if (old >= 0 && old < rows_) Q_EMIT headerDataChanged(Qt::Vertical, old, old);
    Q_EMIT headerDataChanged(Qt::Vertical, row, row);
}

} // namespace quiral::app
