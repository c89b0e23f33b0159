#pragma once

// The company window: the operator picks a company of the registry and the window connects
// the ERP connection to that company's database (host:path); behind the configuration
// password a supervisor adds, changes and deletes companies.

#include <QDialog>
#include <memory>
#include <optional>
#include <string>

#include "core/interaction.h"
#include "core/paths.h"
#include "db/firebird.h"
#include "registry/company_registry.h"

namespace Ui {
class FrMultEmp;
}

namespace quiral::app {

class CompanyListModel;

class TFrMultEmp : public QDialog {
    Q_OBJECT

public:
    // `erp` is the connection to point at the chosen company's ERP database.
    TFrMultEmp(db::Connection& erp, const InstallationPaths& paths, Interaction& interaction,
               QWidget* parent = nullptr);
    ~TFrMultEmp() override;

    // The exit code the operator asked for with "&Cancelar" (or Esc); the caller ends the
    // program with it. Empty while the window is open or after a connection.
    std::optional<int> requestedExit() const { return exit_; }

    CompanyListModel& companies() { return *model_; }

public Q_SLOTS:
    void FormShow();
    void BTConectarClick();
    void BTCancelarMEmpClick();
    void Button2Click();
    void Edit3KeyDown(int key);
    void Button6Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button7Click();
    void Button8Click();
    void sSpeedButton4Click();
    void sSpeedButton1Click();
    // Every key of the window before the focused control; true when it was handled.
    bool FormKeyDown(int key);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Esc and the window manager do not close the window: only a connection or "&Cancelar".
    void reject() override {}
    // The open-file dialog of the browse buttons; the path picked, or nothing.
    virtual std::optional<QString> pickDatabaseFile(const QString& title, const QString& folder);

private:
    enum class Editing { None, Inserting, Changing };

    void wireConnectionPage();
    void wireConfigurationPage();
    void showPage(QWidget* page);
    bool connectionPageVisible() const;
    const registry::Company* currentCompany() const;
    void showCurrentRow();
    void setEditing(Editing editing);
    void setBrowsingButtons();
    registry::Company fieldsAsCompany() const;
    void reloadList(std::int64_t currentId);
    void browse(bool erp);
    void showError(const std::string& text);

    std::unique_ptr<Ui::FrMultEmp> ui_;  // the form's controls, by the names of UMultEmp.ui
    db::Connection& erp_;
    InstallationPaths paths_;
    Interaction& interaction_;
    std::unique_ptr<registry::CompanyRegistry> registry_;
    CompanyListModel* model_;
    std::string passwordHash_;
    Editing editing_ = Editing::None;
    bool unlocked_ = false;
    bool shown_ = false;
    std::optional<int> exit_;
};

} // namespace quiral::app
