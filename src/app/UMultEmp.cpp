/*
 * Runs the company window. The connection page lists the registry's companies and points the ERP
 * connection at the chosen one's host:path. The configuration page, unlocked by the password whose
 * hash comes from the installation file, inserts, changes and deletes companies. The registry
 * opens on the first show, not in the constructor, and the list model is reloaded from it after
 * each save or delete. editing_ decides whether the fields follow the grid's current row and which
 * buttons work, and an application-wide event filter hands this window's keys to FormKeyDown
 * before the focused control sees them.
 */
#include "app/UMultEmp.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <system_error>

#include "core/installation_settings.h"
#include "app/company_list_model.h"
#include "registry/config_password.h"
#include "ui_UMultEmp.h"

namespace quiral::app {
namespace {

constexpr const char* kErrorCaption = "Erro";

// Converts a field's text to a UTF-8 std::string.
std::string text(const QLineEdit* edit) { return edit->text().toStdString(); }

} // namespace

TFrMultEmp::TFrMultEmp(db::Connection& erp, const InstallationPaths& paths, Interaction& interaction, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui_(std::make_unique<Ui::FrMultEmp>()),
      erp_(erp),
      paths_(paths),
      interaction_(interaction),
      model_(new CompanyListModel(this)) {
    ui_->setupUi(this);
    setFixedSize(602, 312);
    wireConnectionPage();
    wireConfigurationPage();

    // A read failure puts its message in noPasswordLabel and leaves the hash empty, which the
    // block below treats as no password: Edit3 is disabled, so it takes no input and the page
    // cannot be unlocked.
    try {
        passwordHash_ = readConfigPasswordHash(paths_.installationFile);
    } catch (const std::exception& e) {
        ui_->noPasswordLabel->setText(QString::fromStdString(e.what()));
    }
    if (passwordHash_.empty()) {
        ui_->Edit3->setEnabled(false);
        ui_->noPasswordLabel->setVisible(true);
    }

    // The window sees every key before the focused control.
    qApp->installEventFilter(this);
}

// Removes the filter installed in the constructor, so qApp stops calling into this window once it
// is gone.
TFrMultEmp::~TFrMultEmp() { qApp->removeEventFilter(this); }

void TFrMultEmp::wireConnectionPage() {
    ui_->DBGrid1->setModel(model_);
    ui_->DBGrid1->setColumnWidth(CompanyListModel::Id, 41);
    ui_->DBGrid1->setColumnWidth(CompanyListModel::Razao, 370);
    // Only Id and Razao stay visible; the edit fields are filled from the current Company, not
    // from these columns.
    for (int column : {CompanyListModel::Cnpj, CompanyListModel::Fantasia, CompanyListModel::Nivo,
                       CompanyListModel::Frente})
        ui_->DBGrid1->setColumnHidden(column, true);
    // A double click on a row connects, as the BTConectar button does.
    connect(ui_->DBGrid1, &QTableView::doubleClicked, this, [this] { BTConectarClick(); });
    // A row change refills the edit fields, except during an edit, when showCurrentRow returns
    // early.
    connect(ui_->DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showCurrentRow(); });
    connect(ui_->Button2, &QPushButton::clicked, this, &TFrMultEmp::Button2Click);
    connect(ui_->BTCancelarMEmp, &QPushButton::clicked, this, &TFrMultEmp::BTCancelarMEmpClick);
    connect(ui_->BTConectar, &QPushButton::clicked, this, &TFrMultEmp::BTConectarClick);
}

void TFrMultEmp::wireConfigurationPage() {
    connect(ui_->sSpeedButton4, &QToolButton::clicked, this, &TFrMultEmp::sSpeedButton4Click);
    connect(ui_->sSpeedButton1, &QToolButton::clicked, this, &TFrMultEmp::sSpeedButton1Click);
    // The company name is entered in upper case.
    connect(ui_->DBEdit1, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString upper = t.toUpper();
        // Returning early when the text is already upper case avoids a needless setText. setText
        // does not emit textEdited, so this handler never triggers itself.
        if (upper == t) return;
        // setText moves the cursor to the end, so the position is saved here and restored after
        // it.
        const int cursor = ui_->DBEdit1->cursorPosition();
        ui_->DBEdit1->setText(upper);
        ui_->DBEdit1->setCursorPosition(cursor);
    });
    connect(ui_->Button7, &QPushButton::clicked, this, &TFrMultEmp::Button7Click);
    connect(ui_->Button8, &QPushButton::clicked, this, &TFrMultEmp::Button8Click);
    connect(ui_->Button3, &QPushButton::clicked, this, &TFrMultEmp::Button3Click);
    connect(ui_->Button4, &QPushButton::clicked, this, &TFrMultEmp::Button4Click);
    connect(ui_->Button5, &QPushButton::clicked, this, &TFrMultEmp::Button5Click);
    connect(ui_->Button6, &QPushButton::clicked, this, &TFrMultEmp::Button6Click);
    // With None this only makes the fields read-only and disables the browse buttons; Panel1 and
    // the page buttons keep the form's state until the page is unlocked.
    setEditing(Editing::None);
}

void TFrMultEmp::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent runs on every show; shown_ makes FormShow run only on the first.
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void TFrMultEmp::closeEvent(QCloseEvent* event) {
    // A close passes after a connection, or once exit_ holds a value (a cancel sets it to 0). Any
    // other close is either refused or turned into a cancel.
    if (result() == Accepted || exit_) return QDialog::closeEvent(event);
    // No title-bar buttons: a close from the window manager is refused. A close the program
    // asks for (the application quitting on a termination signal) ends it as "&Cancelar" does.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    // BTCancelarMEmpClick sets exit_ and calls done(Rejected); the event is then accepted.
    BTCancelarMEmpClick();
    event->accept();
}

void TFrMultEmp::FormShow() {
    showPage(ui_->TSConexao);
    try {
        // A failure leaves registry_ null and the grid empty. Button7Click and Button5Click check
        // registry_ before they use it.
        registry_ = std::make_unique<registry::CompanyRegistry>(paths_.registryFile);
        model_->setCompanies(registry_->list());
    } catch (const std::exception&) {
        registry_.reset();
        model_->setCompanies({});
        interaction_.showApplicationError("Não foi encontrado o arquivo: " + paths_.registryFile.string());
    }
    ui_->DBGrid1->setFocus();
    // Selecting row 0 may fire currentRowChanged. showCurrentRow is still called directly, so an
    // empty list also clears the fields.
    if (model_->rowCount() > 0) ui_->DBGrid1->setCurrentIndex(model_->index(0, CompanyListModel::Razao));
    showCurrentRow();
}

void TFrMultEmp::showPage(QWidget* page) {
    // The page's tab is made visible and current before the others are hidden, so the current tab
    // is never one of those being hidden.
    const int shownIndex = ui_->PageControl1->indexOf(page);
    ui_->PageControl1->setTabVisible(shownIndex, true);
    ui_->PageControl1->setCurrentIndex(shownIndex);
    for (int i = 0; i < ui_->PageControl1->count(); ++i)
        if (i != shownIndex) ui_->PageControl1->setTabVisible(i, false);
}

bool TFrMultEmp::connectionPageVisible() const { return ui_->PageControl1->currentWidget() == ui_->TSConexao; }

// Callers treat nullptr as "no company selected".
const registry::Company* TFrMultEmp::currentCompany() const { return model_->company(ui_->DBGrid1->currentIndex().row()); }

void TFrMultEmp::showCurrentRow() {
    if (editing_ != Editing::None) return;
    const registry::Company* c = currentCompany();
    // With no current row, the fields show a default-constructed Company.
    const registry::Company empty;
    const registry::Company& shown = c ? *c : empty;
    ui_->DBEdit1->setText(QString::fromStdString(shown.razao));
    ui_->DBEdit4->setText(QString::fromStdString(shown.nivo_ip));
    ui_->DBEdit2->setText(QString::fromStdString(shown.nivo_db));
    ui_->DBEdit5->setText(QString::fromStdString(shown.frente_ip));
    ui_->DBEdit3->setText(QString::fromStdString(shown.frente_db));
}

void TFrMultEmp::showError(const std::string& message) { interaction_.showError(kErrorCaption, message); }

void TFrMultEmp::BTConectarClick() {
    const registry::Company* c = currentCompany();
    // A missing row or an id below 1 is reported in Label3, not in a message box.
    if (!c || c->id < 1) {
        ui_->Label3->setText(QStringLiteral("Caminho inválido"));
        ui_->Label3->setVisible(true);
        return;
    }
    // The company is copied, so the checks and the connection below do not depend on a pointer
    // into the model.
    const registry::Company company = *c;
    if (company.frente_db.empty())
        return showError("Banco de dados do NFC-e não informado! Verifique as configurações!");
    if (company.nivo_db.empty())
        return showError("Banco de dados do NIVO não informado! Verifique as configurações!");
    std::error_code ec;
    // A file's existence is checked only for a local host; a remote path is left to the
    // connection. ec keeps filesystem errors from throwing, and exists then returns false, so such
    // an error counts as not found.
    if (company.frente_ip == registry::kLocalHost && !std::filesystem::exists(company.frente_db, ec))
        return showError("Banco de dados do NFC-e não encontrado! Verifique o caminho do arquivo e se ele existe!");
    if (company.nivo_ip == registry::kLocalHost && !std::filesystem::exists(company.nivo_db, ec))
        return showError("Banco de dados do NIVO não encontrado! Verifique o caminho do arquivo e se ele existe!");

    ui_->Label3->setText(QStringLiteral("Aguarde..."));
    ui_->Label4->setText(QStringLiteral("Conectando ao banco de dados"));
    ui_->Label3->setVisible(true);
    ui_->Label4->setVisible(true);
    // repaint draws the labels at once, before connect blocks the event loop.
    ui_->Label3->repaint();
    ui_->Label4->repaint();

    erp_.disconnect();
    erp_.setDatabaseName(company.nivo_ip + ":" + company.nivo_db);
    try {
        erp_.connect();
    } catch (const std::exception& e) {
        // A failed connect leaves erp_ disconnected and the window open for another choice.
        erp_.disconnect();
        ui_->Label3->setText(QStringLiteral("Erro"));
        ui_->Label4->setText(QStringLiteral("Não foi possível conectar, VERIFIQUE!"));
        showError(std::string("Erro na conexão com NFC-e, VERIFIQUE!\n\n") + e.what());
        return;
    }
    // accept() makes result() Accepted, which lets closeEvent pass and leaves exit_ empty.
    accept();
}

void TFrMultEmp::BTCancelarMEmpClick() {
    // 0 is the exit code the caller reads from requestedExit. done(Rejected) is used because
    // reject() is overridden to do nothing.
    exit_ = 0;
    done(Rejected);
}

void TFrMultEmp::Button2Click() {
    showPage(ui_->TSConfigurar);
    // While the page is locked, Edit3 is cleared for a new password. Once unlocked, Edit3 is
    // hidden and the focus goes to Button4.
    if (ui_->Edit3->isVisible() || !unlocked_) {
        ui_->Edit3->clear();
        ui_->Edit3->setFocus();
    } else {
        ui_->Button4->setFocus();
    }
}

void TFrMultEmp::Edit3KeyDown(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    // Enter counts only on the configuration page and only while locked. A wrong password leaves
    // Edit3 as typed and shows nothing.
    if (connectionPageVisible() || unlocked_) return;
    if (!registry::configPasswordMatches(passwordHash_, ui_->Edit3->text().toStdString())) return;
    unlocked_ = true;
    // Unlocking enables Panel1, hides the password prompt and, through unlocked_, enables Button3
    // to Button6.
    ui_->Panel1->setEnabled(true);
    ui_->Label5->setVisible(false);
    ui_->Edit3->setVisible(false);
    setBrowsingButtons();
    ui_->Button4->setFocus();
}

void TFrMultEmp::Button6Click() { showPage(ui_->TSConexao); }

void TFrMultEmp::setBrowsingButtons() {
    // Button3 to Button6 follow unlocked_. Button6, the way back to the connection page, is then
    // always on, and Button7 and Button8, which save and drop an edit, are off.
    for (QPushButton* b : {ui_->Button3, ui_->Button4, ui_->Button5, ui_->Button6}) b->setEnabled(unlocked_);
    ui_->Button6->setEnabled(true);
    ui_->Button7->setEnabled(false);
    ui_->Button8->setEnabled(false);
}

void TFrMultEmp::setEditing(Editing editing) {
    editing_ = editing;
    // During an edit the fields become writable, Button7 and Button8 come on and Button3 to
    // Button6 go off. With None the buttons are left as they are; each caller runs
    // setBrowsingButtons afterwards.
    const bool editing_now = editing != Editing::None;
    for (QLineEdit* e : {ui_->DBEdit1, ui_->DBEdit4, ui_->DBEdit2, ui_->DBEdit5, ui_->DBEdit3}) e->setReadOnly(!editing_now);
    ui_->sSpeedButton4->setEnabled(editing_now);
    ui_->sSpeedButton1->setEnabled(editing_now);
    if (editing_now) {
        ui_->Panel1->setEnabled(true);
        for (QPushButton* b : {ui_->Button3, ui_->Button4, ui_->Button5, ui_->Button6}) b->setEnabled(false);
        ui_->Button7->setEnabled(true);
        ui_->Button8->setEnabled(true);
    }
}

void TFrMultEmp::Button3Click() {
    setEditing(Editing::Inserting);
    // An insert starts from empty fields, and fieldsAsCompany starts from a default Company, so
    // the id comes from insert.
    for (QLineEdit* e : {ui_->DBEdit1, ui_->DBEdit4, ui_->DBEdit2, ui_->DBEdit5, ui_->DBEdit3}) e->clear();
    ui_->DBEdit1->setFocus();
}

void TFrMultEmp::Button4Click() {
    // A change needs a current company; fieldsAsCompany keeps that company's id.
    if (!currentCompany()) return;
    setEditing(Editing::Changing);
    ui_->DBEdit1->setFocus();
}

registry::Company TFrMultEmp::fieldsAsCompany() const {
    registry::Company c;
    // A change copies the current company first, so its id and every field not on the form carry
    // over into the update.
    if (editing_ == Editing::Changing && currentCompany()) c = *currentCompany();
    c.razao = text(ui_->DBEdit1);
    c.nivo_ip = text(ui_->DBEdit4);
    c.nivo_db = text(ui_->DBEdit2);
    c.frente_ip = text(ui_->DBEdit5);
    c.frente_db = text(ui_->DBEdit3);
    return c;
}

// Reloads the list from the registry and makes currentId's row current. When rowOf finds no row,
// the first row becomes current, if there is one.
void TFrMultEmp::reloadList(std::int64_t currentId) {
    model_->setCompanies(registry_->list());
    const int row = model_->rowOf(currentId);
    if (row >= 0) ui_->DBGrid1->setCurrentIndex(model_->index(row, CompanyListModel::Razao));
    else if (model_->rowCount() > 0) ui_->DBGrid1->setCurrentIndex(model_->index(0, CompanyListModel::Razao));
}

void TFrMultEmp::Button7Click() {
    // Save does nothing outside an edit, and an empty Razão Social is refused before the registry
    // is touched.
    if (editing_ == Editing::None) return;
    if (ui_->DBEdit1->text().isEmpty()) {
        showError("O campo Razão Social e obrigatório!");
        ui_->DBEdit1->setFocus();
        return;
    }
    try {
        // A registry that failed to open in FormShow is reported through the same error path as a
        // failed save.
        if (!registry_) throw std::runtime_error("Não foi encontrado o arquivo: " + paths_.registryFile.string());
        const registry::Company company = fieldsAsCompany();
        std::int64_t id = company.id;
        // insert returns the new id, so the new row becomes current after the reload; update keeps
        // the copied id.
        if (editing_ == Editing::Inserting) id = registry_->insert(company);
        else registry_->update(company);
        // editing_ is reset before reloadList, so the row change the reload causes refills the
        // fields instead of being skipped by showCurrentRow.
        editing_ = Editing::None;
        reloadList(id);
    } catch (const std::exception& e) {
        // The return skips the button reset below, so a failed insert or update keeps the edit
        // buttons as they were.
        interaction_.showApplicationError(e.what());
        return;
    }
    setEditing(Editing::None);
    ui_->Panel1->setEnabled(false);
    setBrowsingButtons();
    showCurrentRow();
}

void TFrMultEmp::Button8Click() {
    setEditing(Editing::None);
    ui_->Panel1->setEnabled(false);
    setBrowsingButtons();
    showCurrentRow();
}

void TFrMultEmp::Button5Click() {
    const registry::Company* c = currentCompany();
    if (!c || !registry_) return;
    // The id is copied before remove, because the reload replaces the model's companies that c
    // points into.
    if (!interaction_.confirm("Confirma a exclusão?")) return;
    const std::int64_t id = c->id;
    try {
        registry_->remove(id);
        reloadList(0);
    } catch (const std::exception& e) {
        interaction_.showApplicationError(e.what());
    }
    // Runs even after a failure, so the fields match whichever row is current.
    showCurrentRow();
}

// Virtual, so a derived window can supply a path without a dialog. Only an existing file can be
// picked, and a cancel or an empty selection gives nothing.
std::optional<QString> TFrMultEmp::pickDatabaseFile(const QString& title, const QString& folder) {
    QFileDialog dialog(this, title, folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("FDB"));
    dialog.selectFile(QString());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
}

void TFrMultEmp::browse(bool erp) {
    // With erp the ERP folder, title, DBEdit2 and DBEdit4 are used; otherwise the point-of-sale
    // folder, title, DBEdit3 and DBEdit5.
    const std::filesystem::path& folder = erp ? paths_.erpDatabaseFolder : paths_.posDatabaseFolder;
    const QString title = erp ? QStringLiteral("Localize o banco de dados do NIVO")
                              : QStringLiteral("Localize o banco de dados do NIVO NFC-e");
    const std::optional<QString> picked = pickDatabaseFile(title, QString::fromStdString(folder.string()));
    if (!picked) return;
    (erp ? ui_->DBEdit2 : ui_->DBEdit3)->setText(*picked);
    QLineEdit* ip = erp ? ui_->DBEdit4 : ui_->DBEdit5;
    // An empty host becomes kLocalHost, so BTConectarClick checks that the picked file exists.
    if (ip->text().isEmpty()) ip->setText(QString::fromLatin1(registry::kLocalHost));
}

void TFrMultEmp::sSpeedButton4Click() { browse(true); }
void TFrMultEmp::sSpeedButton1Click() { browse(false); }

// Enter connects only on the connection page; on the configuration page it goes on to the control
// and to Edit3's password check. Esc is always consumed: it cancels on the connection page and
// does nothing on the other.
bool TFrMultEmp::FormKeyDown(int key) {
    const bool connection = connectionPageVisible();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!connection) return false;
        BTConectarClick();
        return true;
    }
    if (key == Qt::Key_Escape) {
        if (connection) BTCancelarMEmpClick();
        return true;  // on "Configurar" Esc does nothing
    }
    return false;
}

bool TFrMultEmp::eventFilter(QObject* watched, QEvent* event) {
    // The filter is application-wide. Only key presses aimed at a widget of this window, while it
    // is visible, are handled here; everything else passes through.
    if (event->type() != QEvent::KeyPress || !isVisible()) return QDialog::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (FormKeyDown(key)) return true;
    // Keys that FormKeyDown leaves, including Enter on the configuration page, reach the password
    // check and then still go on to Edit3.
    if (watched == ui_->Edit3) Edit3KeyDown(key);
    return QDialog::eventFilter(watched, event);
}

} // namespace quiral::app
