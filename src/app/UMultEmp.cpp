#include "app/UMultEmp.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <system_error>

#include "core/installation_settings.h"
#include "app/company_list_model.h"
#include "registry/config_password.h"

namespace quiral::app {
namespace {

constexpr const char* kErrorCaption = "Erro";
constexpr const char* kApplicationTitle = "Quiral XML NIVO NFC-e";
constexpr const char* kBrowseHint = "Localizar banco de dados do NIVO";

QPushButton* button(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QLineEdit* field(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QLabel* statusLabel(const char* name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    l->setVisible(false);
    return l;
}

std::string text(const QLineEdit* edit) { return edit->text().toStdString(); }

} // namespace

TFrMultEmp::TFrMultEmp(db::Connection& erp, const InstallationPaths& paths, Interaction& interaction, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      erp_(erp),
      paths_(paths),
      interaction_(interaction),
      model_(new CompanyListModel(this)) {
    setObjectName(QStringLiteral("FrMultEmp"));
    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    setFixedSize(602, 312);
    setModal(true);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TSConexao = new QWidget;
    TSConexao->setObjectName(QStringLiteral("TSConexao"));
    TSConfigurar = new QWidget;
    TSConfigurar->setObjectName(QStringLiteral("TSConfigurar"));
    PageControl1->addTab(TSConexao, QStringLiteral("Conexão"));
    PageControl1->addTab(TSConfigurar, QStringLiteral("Configurar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PageControl1);

    buildConnectionPage();
    buildConfigurationPage();

    try {
        passwordHash_ = readConfigPasswordHash(paths_.installationFile);
    } catch (const std::exception& e) {
        noPasswordLabel->setText(QString::fromStdString(e.what()));
    }
    if (passwordHash_.empty()) {
        Edit3->setEnabled(false);
        noPasswordLabel->setVisible(true);
    }

    // The window sees every key before the focused control.
    qApp->installEventFilter(this);
}

TFrMultEmp::~TFrMultEmp() { qApp->removeEventFilter(this); }

void TFrMultEmp::buildConnectionPage() {
    DBGrid1 = new QTableView(TSConexao);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(model_);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->setColumnWidth(CompanyListModel::Id, 41);
    DBGrid1->setColumnWidth(CompanyListModel::Razao, 370);
    for (int column : {CompanyListModel::Cnpj, CompanyListModel::Fantasia, CompanyListModel::Nivo,
                       CompanyListModel::Frente})
        DBGrid1->setColumnHidden(column, true);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { BTConectarClick(); });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showCurrentRow(); });

    Label3 = statusLabel("Label3", QStringLiteral("Aguarde..."), TSConexao);
    Label4 = statusLabel("Label4", QStringLiteral("Conectando ao banco de dados"), TSConexao);
    Button2 = button("Button2", QStringLiteral("C&onfigurar"), TSConexao);
    BTCancelarMEmp = button("BTCancelarMEmp", QStringLiteral("&Cancelar"), TSConexao);
    BTConectar = button("BTConectar", QStringLiteral("Co&nectar >>"), TSConexao);
    connect(Button2, &QPushButton::clicked, this, &TFrMultEmp::Button2Click);
    connect(BTCancelarMEmp, &QPushButton::clicked, this, &TFrMultEmp::BTCancelarMEmpClick);
    connect(BTConectar, &QPushButton::clicked, this, &TFrMultEmp::BTConectarClick);

    auto* labels = new QVBoxLayout;
    labels->addWidget(Label3);
    labels->addWidget(Label4);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button2);
    buttons->addLayout(labels, 1);
    buttons->addWidget(BTCancelarMEmp);
    buttons->addWidget(BTConectar);
    auto* page = new QVBoxLayout(TSConexao);
    page->addWidget(DBGrid1, 1);
    page->addLayout(buttons);
}

void TFrMultEmp::buildConfigurationPage() {
    Label5 = new QLabel(QStringLiteral("Senha:"), TSConfigurar);
    Label5->setObjectName(QStringLiteral("Label5"));
    Edit3 = field("Edit3", TSConfigurar);
    Edit3->setEchoMode(QLineEdit::Password);
    noPasswordLabel = new QLabel(
        QStringLiteral("Senha de configuração não definida. Para defini-la, execute: quiralxml-cli set-config-password"),
        TSConfigurar);
    noPasswordLabel->setObjectName(QStringLiteral("noPasswordLabel"));
    noPasswordLabel->setWordWrap(true);
    noPasswordLabel->setVisible(false);

    Panel1 = new QFrame(TSConfigurar);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setEnabled(false);
    DBEdit1 = field("DBEdit1", Panel1);
    DBEdit4 = field("DBEdit4", Panel1);
    DBEdit2 = field("DBEdit2", Panel1);
    DBEdit5 = field("DBEdit5", Panel1);
    DBEdit3 = field("DBEdit3", Panel1);
    sSpeedButton4 = new QToolButton(Panel1);
    sSpeedButton4->setObjectName(QStringLiteral("sSpeedButton4"));
    sSpeedButton1 = new QToolButton(Panel1);
    sSpeedButton1->setObjectName(QStringLiteral("sSpeedButton1"));
    for (QToolButton* b : {sSpeedButton4, sSpeedButton1}) {
        b->setText(QStringLiteral("..."));
        b->setToolTip(QString::fromUtf8(kBrowseHint));
    }
    connect(sSpeedButton4, &QToolButton::clicked, this, &TFrMultEmp::sSpeedButton4Click);
    connect(sSpeedButton1, &QToolButton::clicked, this, &TFrMultEmp::sSpeedButton1Click);
    // The company name is entered in upper case.
    connect(DBEdit1, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString upper = t.toUpper();
        if (upper == t) return;
        const int cursor = DBEdit1->cursorPosition();
        DBEdit1->setText(upper);
        DBEdit1->setCursorPosition(cursor);
    });

    auto* grid = new QGridLayout(Panel1);
    grid->addWidget(new QLabel(QStringLiteral("Razão Social"), Panel1), 0, 0);
    grid->addWidget(DBEdit1, 0, 1, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("IP"), Panel1), 1, 0);
    grid->addWidget(DBEdit4, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Caminho NIVO"), Panel1), 1, 2);
    grid->addWidget(DBEdit2, 1, 3);
    grid->addWidget(sSpeedButton4, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("IP"), Panel1), 2, 0);
    grid->addWidget(DBEdit5, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Caminho NFC-e"), Panel1), 2, 2);
    grid->addWidget(DBEdit3, 2, 3);
    grid->addWidget(sSpeedButton1, 2, 4);
    grid->setColumnStretch(3, 1);

    Button7 = button("Button7", QStringLiteral("Ok"), TSConfigurar);
    Button8 = button("Button8", QStringLiteral("Cancelar"), TSConfigurar);
    Button3 = button("Button3", QStringLiteral("Incluir"), TSConfigurar);
    Button4 = button("Button4", QStringLiteral("Altera"), TSConfigurar);
    Button5 = button("Button5", QStringLiteral("Excluir"), TSConfigurar);
    Button6 = button("Button6", QStringLiteral("Voltar"), TSConfigurar);
    connect(Button7, &QPushButton::clicked, this, &TFrMultEmp::Button7Click);
    connect(Button8, &QPushButton::clicked, this, &TFrMultEmp::Button8Click);
    connect(Button3, &QPushButton::clicked, this, &TFrMultEmp::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TFrMultEmp::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TFrMultEmp::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TFrMultEmp::Button6Click);
    for (QPushButton* b : {Button7, Button8, Button3, Button4, Button5}) b->setEnabled(false);

    auto* password = new QHBoxLayout;
    password->addWidget(Label5);
    password->addWidget(Edit3);
    password->addWidget(noPasswordLabel, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Button7, Button8}) buttons->addWidget(b);
    buttons->addStretch(1);
    for (QPushButton* b : {Button3, Button4, Button5, Button6}) buttons->addWidget(b);
    auto* page = new QVBoxLayout(TSConfigurar);
    page->addLayout(password);
    page->addWidget(Panel1);
    page->addStretch(1);
    page->addLayout(buttons);
    setEditing(Editing::None);
}

void TFrMultEmp::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void TFrMultEmp::closeEvent(QCloseEvent* event) {
    if (result() == Accepted || exit_) return QDialog::closeEvent(event);
    // No title-bar buttons: a close from the window manager is refused. A close the program
    // asks for (the application quitting on a termination signal) ends it as "&Cancelar" does.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    BTCancelarMEmpClick();
    event->accept();
}

void TFrMultEmp::FormShow() {
    showPage(TSConexao);
    try {
        registry_ = std::make_unique<registry::CompanyRegistry>(paths_.registryFile);
        model_->setCompanies(registry_->list());
    } catch (const std::exception&) {
        registry_.reset();
        model_->setCompanies({});
        interaction_.showApplicationError("Não foi encontrado o arquivo: " + paths_.registryFile.string());
    }
    DBGrid1->setFocus();
    if (model_->rowCount() > 0) DBGrid1->setCurrentIndex(model_->index(0, CompanyListModel::Razao));
    showCurrentRow();
}

void TFrMultEmp::showPage(QWidget* page) {
    const int shownIndex = PageControl1->indexOf(page);
    PageControl1->setTabVisible(shownIndex, true);
    PageControl1->setCurrentIndex(shownIndex);
    for (int i = 0; i < PageControl1->count(); ++i)
        if (i != shownIndex) PageControl1->setTabVisible(i, false);
}

bool TFrMultEmp::connectionPageVisible() const { return PageControl1->currentWidget() == TSConexao; }

const registry::Company* TFrMultEmp::currentCompany() const { return model_->company(DBGrid1->currentIndex().row()); }

void TFrMultEmp::showCurrentRow() {
    if (editing_ != Editing::None) return;
    const registry::Company* c = currentCompany();
    const registry::Company empty;
    const registry::Company& shown = c ? *c : empty;
    DBEdit1->setText(QString::fromStdString(shown.razao));
    DBEdit4->setText(QString::fromStdString(shown.nivo_ip));
    DBEdit2->setText(QString::fromStdString(shown.nivo_db));
    DBEdit5->setText(QString::fromStdString(shown.frente_ip));
    DBEdit3->setText(QString::fromStdString(shown.frente_db));
}

void TFrMultEmp::showError(const std::string& message) { interaction_.showError(kErrorCaption, message); }

void TFrMultEmp::BTConectarClick() {
    const registry::Company* c = currentCompany();
    if (!c || c->id < 1) {
        Label3->setText(QStringLiteral("Caminho inválido"));
        Label3->setVisible(true);
        return;
    }
    const registry::Company company = *c;
    if (company.frente_db.empty())
        return showError("Banco de dados do NFC-e não informado! Verifique as configurações!");
    if (company.nivo_db.empty())
        return showError("Banco de dados do NIVO não informado! Verifique as configurações!");
    std::error_code ec;
    if (company.frente_ip == registry::kLocalHost && !std::filesystem::exists(company.frente_db, ec))
        return showError("Banco de dados do NFC-e não encontrado! Verifique o caminho do arquivo e se ele existe!");
    if (company.nivo_ip == registry::kLocalHost && !std::filesystem::exists(company.nivo_db, ec))
        return showError("Banco de dados do NIVO não encontrado! Verifique o caminho do arquivo e se ele existe!");

    Label3->setText(QStringLiteral("Aguarde..."));
    Label4->setText(QStringLiteral("Conectando ao banco de dados"));
    Label3->setVisible(true);
    Label4->setVisible(true);
    Label3->repaint();
    Label4->repaint();

    erp_.disconnect();
    erp_.setDatabaseName(company.nivo_ip + ":" + company.nivo_db);
    try {
        erp_.connect();
    } catch (const std::exception& e) {
        erp_.disconnect();
        Label3->setText(QStringLiteral("Erro"));
        Label4->setText(QStringLiteral("Não foi possível conectar, VERIFIQUE!"));
        showError(std::string("Erro na conexão com NFC-e, VERIFIQUE!\n\n") + e.what());
        return;
    }
    accept();
}

void TFrMultEmp::BTCancelarMEmpClick() {
    exit_ = 0;
    done(Rejected);
}

void TFrMultEmp::Button2Click() {
    showPage(TSConfigurar);
    if (Edit3->isVisible() || !unlocked_) {
        Edit3->clear();
        Edit3->setFocus();
    } else {
        Button4->setFocus();
    }
}

void TFrMultEmp::Edit3KeyDown(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    if (connectionPageVisible() || unlocked_) return;
    if (!registry::configPasswordMatches(passwordHash_, Edit3->text().toStdString())) return;
    unlocked_ = true;
    Panel1->setEnabled(true);
    Label5->setVisible(false);
    Edit3->setVisible(false);
    setBrowsingButtons();
    Button4->setFocus();
}

void TFrMultEmp::Button6Click() { showPage(TSConexao); }

void TFrMultEmp::setBrowsingButtons() {
    for (QPushButton* b : {Button3, Button4, Button5, Button6}) b->setEnabled(unlocked_);
    Button6->setEnabled(true);
    Button7->setEnabled(false);
    Button8->setEnabled(false);
}

void TFrMultEmp::setEditing(Editing editing) {
    editing_ = editing;
    const bool editing_now = editing != Editing::None;
    for (QLineEdit* e : {DBEdit1, DBEdit4, DBEdit2, DBEdit5, DBEdit3}) e->setReadOnly(!editing_now);
    sSpeedButton4->setEnabled(editing_now);
    sSpeedButton1->setEnabled(editing_now);
    if (editing_now) {
        Panel1->setEnabled(true);
        for (QPushButton* b : {Button3, Button4, Button5, Button6}) b->setEnabled(false);
        Button7->setEnabled(true);
        Button8->setEnabled(true);
    }
}

void TFrMultEmp::Button3Click() {
    setEditing(Editing::Inserting);
    for (QLineEdit* e : {DBEdit1, DBEdit4, DBEdit2, DBEdit5, DBEdit3}) e->clear();
    DBEdit1->setFocus();
}

void TFrMultEmp::Button4Click() {
    if (!currentCompany()) return;
    setEditing(Editing::Changing);
    DBEdit1->setFocus();
}

registry::Company TFrMultEmp::fieldsAsCompany() const {
    registry::Company c;
    if (editing_ == Editing::Changing && currentCompany()) c = *currentCompany();
    c.razao = text(DBEdit1);
    c.nivo_ip = text(DBEdit4);
    c.nivo_db = text(DBEdit2);
    c.frente_ip = text(DBEdit5);
    c.frente_db = text(DBEdit3);
    return c;
}

void TFrMultEmp::reloadList(std::int64_t currentId) {
    model_->setCompanies(registry_->list());
    const int row = model_->rowOf(currentId);
    if (row >= 0) DBGrid1->setCurrentIndex(model_->index(row, CompanyListModel::Razao));
    else if (model_->rowCount() > 0) DBGrid1->setCurrentIndex(model_->index(0, CompanyListModel::Razao));
}

void TFrMultEmp::Button7Click() {
    if (editing_ == Editing::None) return;
    if (DBEdit1->text().isEmpty()) {
        showError("O campo Razão Social e obrigatório!");
        DBEdit1->setFocus();
        return;
    }
    try {
        if (!registry_) throw std::runtime_error("Não foi encontrado o arquivo: " + paths_.registryFile.string());
        const registry::Company company = fieldsAsCompany();
        std::int64_t id = company.id;
        if (editing_ == Editing::Inserting) id = registry_->insert(company);
        else registry_->update(company);
        editing_ = Editing::None;
        reloadList(id);
    } catch (const std::exception& e) {
        interaction_.showApplicationError(e.what());
        return;
    }
    setEditing(Editing::None);
    Panel1->setEnabled(false);
    setBrowsingButtons();
    showCurrentRow();
}

void TFrMultEmp::Button8Click() {
    setEditing(Editing::None);
    Panel1->setEnabled(false);
    setBrowsingButtons();
    showCurrentRow();
}

void TFrMultEmp::Button5Click() {
    const registry::Company* c = currentCompany();
    if (!c || !registry_) return;
    if (!interaction_.confirm("Confirma a exclusão?")) return;
    const std::int64_t id = c->id;
    try {
        registry_->remove(id);
        reloadList(0);
    } catch (const std::exception& e) {
        interaction_.showApplicationError(e.what());
    }
    showCurrentRow();
}

std::optional<QString> TFrMultEmp::pickDatabaseFile(const QString& title, const QString& folder) {
    QFileDialog dialog(this, title, folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("FDB"));
    dialog.selectFile(QString());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
}

void TFrMultEmp::browse(bool erp) {
    const std::filesystem::path& folder = erp ? paths_.erpDatabaseFolder : paths_.posDatabaseFolder;
    const QString title = erp ? QStringLiteral("Localize o banco de dados do NIVO")
                              : QStringLiteral("Localize o banco de dados do NIVO NFC-e");
    const std::optional<QString> picked = pickDatabaseFile(title, QString::fromStdString(folder.string()));
    if (!picked) return;
    (erp ? DBEdit2 : DBEdit3)->setText(*picked);
    QLineEdit* ip = erp ? DBEdit4 : DBEdit5;
    if (ip->text().isEmpty()) ip->setText(QString::fromLatin1(registry::kLocalHost));
}

void TFrMultEmp::sSpeedButton4Click() { browse(true); }
void TFrMultEmp::sSpeedButton1Click() { browse(false); }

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
    if (event->type() != QEvent::KeyPress || !isVisible()) return QDialog::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (FormKeyDown(key)) return true;
    if (watched == Edit3) Edit3KeyDown(key);
    return QDialog::eventFilter(watched, event);
}

} // namespace quiral::app
