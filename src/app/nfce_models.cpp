/*
 * Serves the NFC-e page's two grids as Qt table models that read an NfceWorkspace by reference and
 * format each cell only when a view asks for it. Each model's columns come from one static table
 * whose entries hold a title, a width and a formatter bound to that column's index, so data() only
 * picks the entry for the index. Row counts are cached and change only in refresh(), which resets
 * the model, so the workspace must be updated first and refresh called after. The ledger model
 * also colours cells by column side and reports the difference mark through kDifferenceMarkRole.
 */
#include "app/nfce_models.h"

#include <QBrush>
#include <QColor>

#include "reconcile/result_text.h"

namespace quiral::app {

using reconcile::LedgerRow;
using reconcile::LookupResult;
using reconcile::SummaryRow;

namespace {

// The column index is a template argument so each table entry can hold a plain function pointer;
// summaryText<3> always asks reconcile::summaryCell for column 3.
template <int C>
std::string summaryText(const SummaryRow& row, const LookupResult* lookup, const FormatSettings& fs) {
    return reconcile::summaryCell(row, lookup, C, fs);
}

template <int C>
std::string ledgerText(const LedgerRow& row, const std::vector<SummaryRow>& summary, const FormatSettings& fs) {
    return reconcile::ledgerCell(row, summary, C, fs);
}

QColor toColor(const Rgb& c) { return QColor(c.red, c.green, c.blue); }

// Bounds come from the cached row count, not from the workspace, so a row past the workspace's
// vectors still passes and is handled by the caller.
bool validCell(const QModelIndex& index, int rows, int columns) {
    return index.isValid() && index.row() >= 0 && index.row() < rows && index.column() >= 0 &&
           index.column() < columns;
}

} // namespace

const std::vector<SummaryModel::Column>& SummaryModel::columns() {
    using reconcile::kSummaryTitles;
    // Built once, on the first call. The entry at position C must use kSummaryTitles[C] and
    // summaryText<C>, because data() and headerData() index this list by view column.
    static const std::vector<Column> list = {
        {kSummaryTitles[0], 72, summaryText<0>},   {kSummaryTitles[1], 70, summaryText<1>},
        {kSummaryTitles[2], 73, summaryText<2>},   {kSummaryTitles[3], 65, summaryText<3>},
        {kSummaryTitles[4], 59, summaryText<4>},   {kSummaryTitles[5], 277, summaryText<5>},
        {kSummaryTitles[6], 40, summaryText<6>},   {kSummaryTitles[7], 50, summaryText<7>},
        {kSummaryTitles[8], 51, summaryText<8>},   {kSummaryTitles[9], 52, summaryText<9>},
        {kSummaryTitles[10], 58, summaryText<10>}, {kSummaryTitles[11], 54, summaryText<11>},
        {kSummaryTitles[12], 64, summaryText<12>},
    };
    return list;
}

// The row count is read once here; later changes to workspace.summary show only after refresh().
SummaryModel::SummaryModel(const NfceWorkspace& workspace, const FormatSettings& fs, QObject* parent)
    : QAbstractTableModel(parent), workspace_(workspace), fs_(fs), rows_(static_cast<int>(workspace.summary.size())) {}

int SummaryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int SummaryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns().size());
}

QVariant SummaryModel::data(const QModelIndex& index, int role) const {
    if (!validCell(index, rows_, columnCount())) return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    const auto row = static_cast<std::size_t>(index.row());
    // Covers a stale cached count: if summary shrank without refresh(), the extra rows show as
    // empty text.
    if (row >= workspace_.summary.size()) return QString();
    // Lookups may be fewer than summary rows, for example before a comparison; those rows are
    // formatted with a null lookup.
    const LookupResult* lookup = row < workspace_.lookups.size() ? &workspace_.lookups[row] : nullptr;
    return QString::fromStdString(
        columns()[static_cast<std::size_t>(index.column())].text(workspace_.summary[row], lookup, fs_));
}

QVariant SummaryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Existing rows get an empty vertical header, so no row numbers are shown.
    if (orientation == Qt::Vertical) return section >= 0 && section < rows_ ? QVariant(QString()) : QVariant();
    if (section < 0 || section >= columnCount()) return {};
    return QString::fromUtf8(columns()[static_cast<std::size_t>(section)].title);
}

void SummaryModel::refresh() {
    // The reset brackets the count change so attached views drop their rows and read everything
    // again.
    beginResetModel();
    rows_ = static_cast<int>(workspace_.summary.size());
    endResetModel();
}

const std::vector<LedgerModel::Column>& LedgerModel::columns() {
    using reconcile::kLedgerTitles;
    constexpr GridSide db = GridSide::Database;
    constexpr GridSide xml = GridSide::Xml;
    constexpr GridSide none = GridSide::None;
    // Columns 0 to 7 are on the database side, 9 to 15 on the XML side, 8 and 16 on neither; only
    // column 17 carries the difference mark. Every column is 52 wide.
    static const std::vector<Column> list = {
        {kLedgerTitles[0], 52, db, false, ledgerText<0>},     {kLedgerTitles[1], 52, db, false, ledgerText<1>},
        {kLedgerTitles[2], 52, db, false, ledgerText<2>},     {kLedgerTitles[3], 52, db, false, ledgerText<3>},
        {kLedgerTitles[4], 52, db, false, ledgerText<4>},     {kLedgerTitles[5], 52, db, false, ledgerText<5>},
        {kLedgerTitles[6], 52, db, false, ledgerText<6>},     {kLedgerTitles[7], 52, db, false, ledgerText<7>},
        {kLedgerTitles[8], 52, none, false, ledgerText<8>},   {kLedgerTitles[9], 52, xml, false, ledgerText<9>},
        {kLedgerTitles[10], 52, xml, false, ledgerText<10>},  {kLedgerTitles[11], 52, xml, false, ledgerText<11>},
        {kLedgerTitles[12], 52, xml, false, ledgerText<12>},  {kLedgerTitles[13], 52, xml, false, ledgerText<13>},
        {kLedgerTitles[14], 52, xml, false, ledgerText<14>},  {kLedgerTitles[15], 52, xml, false, ledgerText<15>},
        {kLedgerTitles[16], 52, none, false, ledgerText<16>}, {kLedgerTitles[17], 52, none, true, ledgerText<17>},
    };
    return list;
}

LedgerModel::LedgerModel(const NfceWorkspace& workspace, const FormatSettings& fs, QObject* parent)
    : QAbstractTableModel(parent), workspace_(workspace), fs_(fs), rows_(workspace.ledgerRows) {}

int LedgerModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int LedgerModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns().size());
}

QVariant LedgerModel::data(const QModelIndex& index, int role) const {
    if (!validCell(index, rows_, columnCount())) return {};
    const Column& column = columns()[static_cast<std::size_t>(index.column())];
    const auto row = static_cast<std::size_t>(index.row());
    // Rows past the ledger are the empty rows the grid keeps.
    const LedgerRow* ledgerRow = row < workspace_.ledger.size() ? &workspace_.ledger[row] : nullptr;
    // Only the marking column of a differing ledger row is marked; rows past the ledger never are.
    const bool mark = column.differenceMark && ledgerRow && ledgerRow->differs;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return ledgerRow ? QString::fromStdString(column.text(*ledgerRow, workspace_.summary, fs_)) : QString();
    case Qt::BackgroundRole: {
        // Colours depend only on the column's side and the mark, as the two other flags are always
        // false here; a look with no background leaves the view's default.
        const CellLook look = comparisonCellLook(column.side, mark, false, false);
        return look.background ? QVariant(QBrush(toColor(*look.background))) : QVariant();
    }
    case Qt::ForegroundRole: {
        const CellLook look = comparisonCellLook(column.side, mark, false, false);
        return look.text ? QVariant(QBrush(toColor(*look.text))) : QVariant();
    }
    // A bool for every valid cell, false unless this is the marking column of a differing row.
    case kDifferenceMarkRole:
        return mark;
    default:
        return {};
    }
}

QVariant LedgerModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section >= 0 && section < rows_ ? QVariant(QString()) : QVariant();
    if (section < 0 || section >= columnCount()) return {};
    return QString::fromUtf8(columns()[static_cast<std::size_t>(section)].title);
}

void LedgerModel::refresh() {
    // As in SummaryModel::refresh, but the new count is workspace.ledgerRows.
    beginResetModel();
    rows_ = workspace_.ledgerRows;
    endResetModel();
}

} // namespace quiral::app
