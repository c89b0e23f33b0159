#include "app/nfe_import_page.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <ctime>

#include "app/error_display.h"
#include "core/ini_file.h"
#include "core/installation_settings.h"
#include "db/firebird.h"
#include "purchase_import/import_command.h"
#include "purchase_import/purchase_import.h"

namespace quiral::app {
namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

Date today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

} // namespace

// Messages from the worker: shown on the window thread while the worker waits, so the import
// goes on only after the operator closed the box, as when it ran on the window thread.
class NfeImportPage::Ui : public purchase_import::ImportUi {
public:
    explicit Ui(NfeImportPage& page) : page_(page) {}
    void information(const std::string& text) override { show(MessageKind::Information, text); }
    void error(const std::string& text) override { show(MessageKind::Error, text); }
    void failure(const std::string& text) override { show(MessageKind::Failure, text); }

private:
    void show(MessageKind kind, const std::string& text) {
        const QString t = qs(text);
        auto call = [this, kind, t] { page_.showMessage(kind, t); };
        if (QThread::currentThread() == page_.thread()) call();
        else QMetaObject::invokeMethod(&page_, call, Qt::BlockingQueuedConnection);
    }
    NfeImportPage& page_;
};

NfeImportPage::NfeImportPage(Widgets widgets, InstallationPaths paths, FormatSettings fs,
                             std::function<std::string()> erpDatabase, QObject* parent)
    : QObject(parent), w_(widgets), paths_(std::move(paths)), fs_(std::move(fs)), erpDatabase_(std::move(erpDatabase)),
      ui_(std::make_unique<Ui>(*this)) {
    QWidget* window = w_.trvwNFe ? w_.trvwNFe->window() : nullptr;
    showMessage = [window](MessageKind kind, const QString& text) {
        switch (kind) {
        case MessageKind::Information: QMessageBox::information(window, QCoreApplication::applicationName(), text); break;
        case MessageKind::Error: QMessageBox::critical(window, QStringLiteral("Erro"), text, QMessageBox::Ok); break;
        case MessageKind::Failure: showApplicationError(text); break;
        }
    };
    pickFiles = [window](const QString& title, const QString& start) {
        return QFileDialog::getOpenFileNames(window, title, start);
    };
}

NfeImportPage::~NfeImportPage() {
    if (worker_) worker_->wait();
    if (connection_) connection_->disconnect();
}

void NfeImportPage::btnImportarXMLClick() {
    if (running()) return;
    const IniFile settings(paths_.settingsFile);
    std::string current = w_.currentXmlFolder ? w_.currentXmlFolder->text().toStdString() : std::string();
    const std::string start = purchase_import::importStartFolder(settings, current);
    if (w_.currentXmlFolder) w_.currentXmlFolder->setText(qs(current));
    const QStringList files = pickFiles(QString::fromUtf8(purchase_import::kDialogTitle), qs(start));
    if (files.isEmpty()) {
        finish(true, QString());
        return;
    }
    importFiles(files);
}

void NfeImportPage::importFiles(const QStringList& files) {
    if (running() || files.isEmpty()) return;
    std::vector<std::string> paths;
    for (const auto& f : files) paths.push_back(f.toStdString());
    if (!import_) {
        connection_ = std::make_unique<db::Connection>();
        import_ = std::make_unique<purchase_import::PurchaseImport>(*connection_, *ui_, fs_, today);
        // The worker waits while the window puts the finished tree in, so it is on screen before
        // the file's message box.
        import_->treeSettled = [this] {
            auto tree = std::make_shared<const purchase_import::DocumentTree>(import_->tree);
            QMetaObject::invokeMethod(this, [this, tree] { fileDone(tree); }, Qt::BlockingQueuedConnection);
        };
    }
    import_->options = purchase_import::ImportOptions{w_.CBCad_CodBarra && w_.CBCad_CodBarra->isChecked(),
                                                      w_.CBCadProd_RELAC && w_.CBCadProd_RELAC->isChecked(),
                                                      w_.CBCadProd_Trib && w_.CBCadProd_Trib->isChecked()};
    import_->settings = IniFile(paths_.settingsFile);
    const std::string database = erpDatabase_ ? erpDatabase_() : std::string();
    const QString first = files.front();
    if (w_.btnImportarXML) w_.btnImportarXML->setEnabled(false);

    worker_ = QThread::create([this, paths, database, first] {
        bool completed = false;
        try {
            if (connection_->databaseName() != database || !connection_->connected()) {
                connection_->disconnect();
                const FirebirdLogin login = readFirebirdLogin(paths_.installationFile);
                connection_->setCredentials(db::Credentials{login.user, login.password, login.charset});
                connection_->setDatabaseName(database);
                connection_->connect();
            }
            completed = purchase_import::importFiles(
                *import_, paths,
                [this](const std::string& name) {
                    const QString n = qs(name);
                    QMetaObject::invokeMethod(this, [this, n] { fileStarting(n); }, Qt::BlockingQueuedConnection);
                });
        } catch (const std::exception& e) {
            ui_->failure(e.what());
        }
        // After a failure the attachment may be gone with its server: the next run attaches
        // afresh instead of failing on it again.
        if (!completed) connection_->disconnect();
        QMetaObject::invokeMethod(this, [this, completed, first] { finish(completed, first); }, Qt::QueuedConnection);
    });
    worker_->start();
}

void NfeImportPage::fileStarting(const QString& name) {
    if (!w_.ListBox1) return;
    w_.ListBox1->addItem(name);
    w_.ListBox1->repaint();
}

void NfeImportPage::fileDone(std::shared_ptr<const purchase_import::DocumentTree> tree) {
    if (w_.trvwNFe) applyTree(w_.trvwNFe, *tree);
}

void NfeImportPage::finish(bool completed, const QString& chosenFirst) {
    if (worker_) {
        worker_->wait();
        delete worker_;
        worker_ = nullptr;
    }
    if (w_.btnImportarXML) w_.btnImportarXML->setEnabled(true);
    if (completed) {
        std::string current;
        const std::vector<std::string> chosen =
            chosenFirst.isEmpty() ? std::vector<std::string>{} : std::vector<std::string>{chosenFirst.toStdString()};
        try {
            purchase_import::rememberImportFolder(IniFile(paths_.settingsFile), current, chosen);
        } catch (const std::exception& e) {
            showMessage(MessageKind::Failure, qs(e.what()));
        }
        if (w_.currentXmlFolder) w_.currentXmlFolder->setText(qs(current));
    }
    Q_EMIT runFinished(completed);
}

void NfeImportPage::applyTree(QTreeWidget* view, const purchase_import::DocumentTree& tree) {
    // Items are built detached and inserted with one call, so the view lays out once.
    std::vector<QTreeWidgetItem*> items(static_cast<std::size_t>(tree.size()), nullptr);
    QList<QTreeWidgetItem*> top;
    for (int id = 0; id < tree.size(); ++id) {
        const auto& node = tree.node(id);
        auto* item = new QTreeWidgetItem(QStringList{qs(node.text)});
        items[static_cast<std::size_t>(id)] = item;
        if (node.parent == purchase_import::DocumentTree::kNone) top.append(item);
        else items[static_cast<std::size_t>(node.parent)]->addChild(item);
    }
    view->setUpdatesEnabled(false);
    view->clear();
    view->addTopLevelItems(top);
    view->setUpdatesEnabled(true);
}

} // namespace quiral::app
