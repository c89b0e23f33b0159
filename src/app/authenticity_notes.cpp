/*
 * Turns each summary row's authenticity verdict into a note for the annotated grid's extra column,
 * and paints that column as a single mark per cell. Each note carries the verdict text and a
 * tooltip with the detail and the signature scope. When the signature is not valid, the note is
 * also flagged and coloured red. The delegate reads the note's display text and its flag role to
 * choose between a blank, a tick and a cross.
 */
#include "app/authenticity_notes.h"

#include <QString>
#include <QStyleOptionViewItem>

namespace quiral::app {

QString authenticityTitleToolTip() {
    return QString::fromUtf8(kAuthenticityTitle) + QStringLiteral(": ") +
           QString::fromUtf8(nfe::kSignatureScopeNote.data(), static_cast<qsizetype>(nfe::kSignatureScopeNote.size()));
}

std::vector<AnnotatedGridModel::Note> authenticityNotes(const std::vector<reconcile::SummaryRow>& rows) {
    static const QColor kNotValidColour(200, 0, 0);
    std::vector<AnnotatedGridModel::Note> notes;
    notes.reserve(rows.size());
    for (const auto& row : rows) {
        AnnotatedGridModel::Note note;
        // A row with no authenticity result keeps a default note: empty text, no tooltip, an
        // invalid colour and not flagged.
        if (row.authenticity) {
            const nfe::DocumentAuthenticity& a = *row.authenticity;
            const std::string_view verdict = nfe::verdictText(a.verdict());
            note.text = QString::fromUtf8(verdict.data(), static_cast<qsizetype>(verdict.size()));
            const std::string detail = a.detail();
            // The tooltip has the verdict on its first line, then the detail on its own line only
            // when it is not empty, then the scope note.
            note.toolTip = note.text + QStringLiteral("\n") +
                           QString::fromStdString(detail.empty() ? std::string() : detail + "\n") +
                           QString::fromUtf8(nfe::kSignatureScopeNote.data(),
                                             static_cast<qsizetype>(nfe::kSignatureScopeNote.size()));
            note.flagged = !a.valid();
            if (note.flagged) note.colour = kNotValidColour;
        }
        notes.push_back(std::move(note));
    }
    return notes;
}

QString AuthenticityMarkDelegate::markOf(const QModelIndex& index) {
    // An empty note draws no mark, so a row the load did not check stays blank instead of showing
    // a tick.
    if (index.data(Qt::DisplayRole).toString().isEmpty()) return {};
    return index.data(kNoteFlaggedRole).toBool() ? QStringLiteral("\u2718") : QStringLiteral("\u2714");
}

void AuthenticityMarkDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    // The base setup runs first so the cell keeps the model's colour and font; only the text and
    // the alignment are replaced.
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = markOf(index);
    option->displayAlignment = Qt::AlignCenter;
}

} // namespace quiral::app
