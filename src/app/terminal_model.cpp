#include "app/terminal_model.h"

namespace quiral::app {

// Holds its own list of terminals and the index of the current row. setTerminals resets the model
// and makes row 0 current; setCurrentRow moves the marker. The marker appears only as the vertical
// header's text, so moving it emits headerDataChanged for the old and new rows and leaves the data
// untouched.
TerminalModel::TerminalModel(QObject* parent) : QAbstractTableModel(parent) {}

int TerminalModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(terminals_.size());
}

int TerminalModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant TerminalModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount() || index.column() < 0 ||
        index.column() > 1 || role != Qt::DisplayRole)
        return {};
    const db::Terminal& row = terminals_[static_cast<std::size_t>(index.row())];
    // Column 0 shows the terminal's name; column 1 shows its databaseName under the ENDERECO
    // title.
    return QString::fromStdString(index.column() == 0 ? row.name : row.databaseName);
}

QVariant TerminalModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) {
        if (section == 0) return QStringLiteral("TERMINAL");
        if (section == 1) return QStringLiteral("ENDERECO");
        return {};
    }
    if (section < 0 || section >= rowCount()) return {};
    // Only the current row's header shows the right-pointing triangle; every other row header is
    // blank.
    return section == current_ ? QStringLiteral("\u25B6") : QString();
}

void TerminalModel::setTerminals(std::vector<db::Terminal> terminals) {
    beginResetModel();
    terminals_ = std::move(terminals);
    current_ = terminals_.empty() ? -1 : 0;
    endResetModel();
}

void TerminalModel::setCurrentRow(int row) {
    // An out-of-range row leaves the current row unchanged.
    if (row < 0 || row >= rowCount()) return;
    const int old = current_;
    current_ = row;
    if (old >= 0 && old < rowCount()) Q_EMIT headerDataChanged(Qt::Vertical, old, old);
    Q_EMIT headerDataChanged(Qt::Vertical, row, row);
}

std::optional<db::Terminal> TerminalModel::currentTerminal() const {
    // Returns a copy, so the result stays valid after setTerminals replaces the list.
    if (current_ < 0 || current_ >= rowCount()) return std::nullopt;
    return terminals_[static_cast<std::size_t>(current_)];
}

} // namespace quiral::app
