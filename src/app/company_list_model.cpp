/*
 * Holds a list of companies and shows them as a flat table with one row per company and one column
 * per Column value. A row number is the company's index in the vector, which stays true until
 * setCompanies replaces the whole list.
 */
#include "app/company_list_model.h"

namespace quiral::app {

void CompanyListModel::setCompanies(std::vector<registry::Company> companies) {
    // A full reset is used because the new list can differ in both length and content, so views
    // drop their old indexes and selections.
    beginResetModel();
    companies_ = std::move(companies);
    endResetModel();
}

const registry::Company* CompanyListModel::company(int row) const {
    // A negative or past-the-end row gives nullptr, which data() turns into an empty value.
    if (row < 0 || static_cast<std::size_t>(row) >= companies_.size()) return nullptr;
    return &companies_[static_cast<std::size_t>(row)];
}

int CompanyListModel::rowOf(std::int64_t id) const {
    // This is a linear search; if two companies share an id, the first row wins.
    for (std::size_t i = 0; i < companies_.size(); ++i)
        if (companies_[i].id == id) return static_cast<int>(i);
    return -1;
}

int CompanyListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(companies_.size());
}

int CompanyListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant CompanyListModel::data(const QModelIndex& index, int role) const {
    const registry::Company* c = index.isValid() ? company(index.row()) : nullptr;
    // Only the display role has values; any other role, an invalid index or a row outside the list
    // returns an empty variant.
    if (!c || role != Qt::DisplayRole) return {};
    switch (index.column()) {
    // The id is returned as a qlonglong variant rather than as text.
    case Id: return QVariant::fromValue<qlonglong>(c->id);
    case Razao: return QString::fromStdString(c->razao);
    case Cnpj: return QString::fromStdString(c->cnpj);
    case Fantasia: return QString::fromStdString(c->fantasia);
    case Nivo: return QString::fromStdString(c->nivo_db);
    case Frente: return QString::fromStdString(c->frente_db);
    default: return {};
    }
}

QVariant CompanyListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and roles other than display get nothing, so only the column titles show.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case Id: return QStringLiteral("#");
    case Razao: return QStringLiteral("RAZÃO SOCIAL");
    case Cnpj: return QStringLiteral("CNPJ");
    case Fantasia: return QStringLiteral("NOME FANTASIA");
    case Nivo: return QStringLiteral("NIVO");
    case Frente: return QStringLiteral("FRENTE");
    default: return {};
    }
}

} // namespace quiral::app
