/*
 * Wraps a source model and adds one note column after the source's last column, while every other
 * cell, header and change signal passes straight through from the source. Rows come from the
 * source and notes come from setNotes, matched by position, so row r's note cell shows notes_[r]
 * if it exists and is empty otherwise. Inserting or removing source rows does not shift the notes,
 * so setNotes must be called again if the notes are to follow the rows.
 */
#include "app/annotated_grid_model.h"

namespace quiral::app {

// The source is held by reference, so it must outlive this model.
AnnotatedGridModel::AnnotatedGridModel(QAbstractItemModel& source, QString title, QObject* parent)
    : QAbstractTableModel(parent), source_(source), title_(std::move(title)) {
    // The source's changes pass through unchanged: its rows are this model's rows.
    connect(&source_, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) { beginInsertRows({}, first, last); });
    connect(&source_, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    connect(&source_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { beginRemoveRows({}, first, last); });
    connect(&source_, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(&source_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(&source_, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
    // The indexes are rebuilt in this model because the source's indexes belong to the other
    // model; columns map one to one, so source column c is column c here too.
    connect(&source_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                Q_EMIT dataChanged(index(topLeft.row(), topLeft.column()),
                                   index(bottomRight.row(), bottomRight.column()), roles);
            });
    connect(&source_, &QAbstractItemModel::headerDataChanged, this,
            [this](Qt::Orientation o, int first, int last) { Q_EMIT headerDataChanged(o, first, last); });
}

int AnnotatedGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : source_.rowCount();
}

int AnnotatedGridModel::columnCount(const QModelIndex& parent) const {
    // The extra column is the note column: with 5 source columns, columns 0 to 4 pass through and
    // column 5 holds the notes.
    return parent.isValid() ? 0 : source_.columnCount() + 1;
}

QVariant AnnotatedGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (index.column() < noteColumn()) return source_.data(source_.index(index.row(), index.column()), role);
    // A row past the end of the notes, and any column beyond the note column, gives an empty cell
    // in every role.
    if (index.column() != noteColumn() || static_cast<std::size_t>(index.row()) >= notes_.size()) return {};
    const Note& note = notes_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole: return note.text;
    // An empty tooltip or an invalid colour returns an empty variant, so the view falls back to
    // its own tooltip and text colour.
    case Qt::ToolTipRole: return note.toolTip.isEmpty() ? QVariant() : QVariant(note.toolTip);
    case Qt::ForegroundRole: return note.colour.isValid() ? QVariant(note.colour) : QVariant();
    case kNoteFlaggedRole: return note.flagged;
    default: return {};
    }
}

QVariant AnnotatedGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only the note column's horizontal header belongs to this model; every vertical header and
    // every other column's header comes from the source.
    if (orientation == Qt::Horizontal && section == noteColumn())
    {
        if (role == Qt::DisplayRole) return title_;
        if (role == Qt::ToolTipRole && !titleToolTip_.isEmpty()) return titleToolTip_;
        return {};
    }
    return source_.headerData(section, orientation, role);
}

void AnnotatedGridModel::setNotes(std::vector<Note> notes) {
    notes_ = std::move(notes);
    emitNoteColumnChanged();
}

void AnnotatedGridModel::emitNoteColumnChanged() {
    // With no rows there is no valid range to report; otherwise the whole note column, from row 0
    // to the last row, is reported changed in all roles.
    if (rowCount() > 0) Q_EMIT dataChanged(index(0, noteColumn()), index(rowCount() - 1, noteColumn()));
}

} // namespace quiral::app
