#pragma once

// The summary view's "Autenticidade" column: each document's verdict, red for anything but a
// valid signature, with the verdict, its detail and what was checked as its tooltip. Built from
// the typed verdict the load put on each row. The column is narrow: its cells show a mark.

#include <QStyledItemDelegate>
#include <vector>

#include "app/annotated_grid_model.h"
#include "reconcile/nfce_summary.h"

namespace quiral::app {

inline constexpr const char* kAuthenticityTitle = "Autenticidade";

// "Autenticidade: assinatura conferida com o certificado do próprio documento".
QString authenticityTitleToolTip();

// One note per row; a row the load did not check gets an empty note.
std::vector<AnnotatedGridModel::Note> authenticityNotes(const std::vector<reconcile::SummaryRow>& rows);

// Paints a note of the column as a mark in the note's colour: a tick for a valid document, a
// cross for any other verdict. The model keeps the verdict's words (copy, tooltip, accessibility).
class AuthenticityMarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QString markOf(const QModelIndex& index);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace quiral::app
