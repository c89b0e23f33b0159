#pragma once

// A grid view's model with one column more than the grid it shows: a note per row (the
// summary grid's "Situação", the comparison grid's "Contingência"). The grid itself, its CSV
// and the command-line printout keep their columns; only the view gains the column.

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QString>
#include <vector>

namespace quiral::app {

// True on the note of a row that the note marks (a document that is not authentic ...).
inline constexpr int kNoteFlaggedRole = Qt::UserRole + 2;

class AnnotatedGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Note {
        QString text;
        QString toolTip;
        QColor colour;  // invalid: the view's own text colour
        bool flagged = false;  // the note marks its row (kNoteFlaggedRole)
    };

    AnnotatedGridModel(QAbstractItemModel& source, QString title, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Notes by source row; rows beyond them have none.
    void setNotes(std::vector<Note> notes);
    void clearNotes() { setNotes({}); }
    const std::vector<Note>& notes() const { return notes_; }
    int noteColumn() const { return source_.columnCount(); }
    // The note column's header tooltip, for a column too narrow for its title.
    void setTitleToolTip(QString toolTip) { titleToolTip_ = std::move(toolTip); }

private:
    void emitNoteColumnChanged();

    QAbstractItemModel& source_;
    QString title_;
    QString titleToolTip_;
    std::vector<Note> notes_;
};

} // namespace quiral::app
