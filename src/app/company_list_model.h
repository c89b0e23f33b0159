#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "registry/company_registry.h"

namespace quiral::app {

// The company list of the company window: one row per company, the columns "#", "RAZÃO
// SOCIAL", "CNPJ", "NOME FANTASIA", "NIVO" (nivo_db) and "FRENTE" (frente_db).
class CompanyListModel : public QAbstractTableModel {
public:
    enum Column { Id, Razao, Cnpj, Fantasia, Nivo, Frente, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setCompanies(std::vector<registry::Company> companies);
    const std::vector<registry::Company>& companies() const { return companies_; }
    // The company of a row; nullptr outside the list.
    const registry::Company* company(int row) const;
    int rowOf(std::int64_t id) const;  // -1 when absent

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<registry::Company> companies_;
};

} // namespace quiral::app
