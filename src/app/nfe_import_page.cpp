#include "app/nfe_import_page.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <chrono>
#include <ctime>

#include "app/core_startup.h"
#include "core/ini_file.h"
#include "core/installation_settings.h"
#include "db/firebird.h"
#include "purchase_import/import_authenticity.h"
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

// How long a stop waits for the worker: the program must be gone within two seconds.
constexpr int kStopWaitMs = 1500;

} // namespace

// Messages from the worker: shown on the window thread while the worker waits, so the import
// goes on only after the operator closed the box, as when it ran on the window thread.
class NfeImportPage::Ui : public purchase_import::ImportUi {
public:
    explicit Ui(NfeImportPage& page) : page_(page) {}
    void information(const std::string& text) override { show(MessageKind::Information, text); }
    void error(const std::string& text) override { show(MessageKind::Error, text); }
    void failure(const std::string& text) override { show(MessageKind::Failure, text); }
    // A cut text: a line under the file's name in the list of imported files.
    void note(const std::string& text) override {
        const QString t = QStringLiteral("    ") + qs(text);
        page_.onWindowThread([this, t] {
            if (page_.w_.ListBox1) page_.w_.ListBox1->addItem(t);
        });
    }
    // The verdict of a document that goes on without being valid: a line in the same list.
    void authenticityNote(const std::string& text) override { note(text); }
    // Asked on the window thread while the worker waits; a stop answers no.
    bool acceptUnauthentic(const std::string& fileName, const nfe::DocumentAuthenticity& document) override {
        const QString question = qs(purchase_import::unauthenticQuestion(fileName, document));
        bool accepted = false;
        page_.onWindowThread([this, question, &accepted] {
            if (page_.askUnauthentic) accepted = page_.askUnauthentic(question);
        });
        return accepted;
    }

private:
    void show(MessageKind kind, const std::string& text) {
        const QString t = qs(text);
        page_.onWindowThread([this, kind, t] { page_.showMessage(kind, t); });
    }
    NfeImportPage& page_;
};

NfeImportPage::NfeImportPage(Widgets widgets, InstallationPaths paths, FormatSettings fs,
                             std::function<std::string()> erpDatabase, QObject* parent)
    : QObject(parent), w_(widgets), paths_(std::move(paths)), fs_(std::move(fs)), erpDatabase_(std::move(erpDatabase)),
      ui_(std::make_unique<Ui>(*this)) {
    QWidget* window = w_.trvwNFe ? w_.trvwNFe->window() : nullptr;
    // The boxes are kept at hand so that a stop can close the one that is up.
    showMessage = [this, window](MessageKind kind, const QString& text) {
        QMessageBox box(kind == MessageKind::Information ? QMessageBox::Information : QMessageBox::Critical,
                        kind == MessageKind::Error       ? QStringLiteral("Erro")
                        : kind == MessageKind::Failure   ? QString::fromUtf8(kApplicationTitle)
                                                         : QCoreApplication::applicationName(),
                        text, QMessageBox::Ok, kind == MessageKind::Failure ? nullptr : window);
        box_ = &box;
        box.exec();
        box_ = nullptr;
    };
    askUnauthentic = [this, window](const QString& question) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Autenticidade"), question,
                        QMessageBox::Yes | QMessageBox::No, window);
        box.setDefaultButton(QMessageBox::No);
        box_ = &box;  // a stop closes it, which answers no
        const int answer = box.exec();
        box_ = nullptr;
        return answer == QMessageBox::Yes;
    };
    pickFiles = [window](const QString& title, const QString& start) {
        return QFileDialog::getOpenFileNames(window, title, start);
    };
    // Closing the window, or the program told to end, stops the import.
    if (window) window->installEventFilter(this);
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &NfeImportPage::stop);
}

NfeImportPage::~NfeImportPage() {
    stop();
    if (connection_) connection_->disconnect();
}

bool NfeImportPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && running()) stop();
    return QObject::eventFilter(watched, event);
}

void NfeImportPage::onWindowThread(std::function<void()> step) {
    if (QThread::currentThread() == thread()) {
        if (!stopping_) step();
        return;
    }
    if (stopping_) return;
    auto done = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        this,
        [this, step = std::move(step), done] {
            if (!stopping_) step();
            {
                std::lock_guard lock(handMutex_);
                *done = true;
            }
            handDone_.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(handMutex_);
    handDone_.wait(lock, [&] { return *done || stopping_.load(); });
}

void NfeImportPage::stop() {
    if (!job_.running()) return;
    {
        std::lock_guard lock(handMutex_);
        stopping_ = true;
    }
    handDone_.notify_all();
    if (box_) box_->done(QMessageBox::Ok);
    // A statement running now is cut short; the worker rolls its document back.
    connection_->cancelOperation();
    job_.abandon();
    // Still in the client library: cut again and wait for the rest (it cannot be left using
    // the attachment that is about to go).
    if (!job_.waitForWork(std::chrono::milliseconds(kStopWaitMs))) connection_->cancelOperation();
    job_.waitForWork();
    connection_->disconnect();
    stopping_ = false;
    if (w_.btnImportarXML) w_.btnImportarXML->setEnabled(true);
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
        // The finished tree goes in before the file's message box.
        import_->treeSettled = [this](const purchase_import::DocumentTree& tree) {
            auto copy = std::make_shared<const purchase_import::DocumentTree>(tree);
            onWindowThread([this, copy] {
                if (w_.trvwNFe) applyTree(w_.trvwNFe, *copy);
            });
        };
        // The settings file is written on the window thread only.
        import_->documentAccepted = [this](const std::string& ndoc) {
            const QString n = qs(ndoc);
            QMetaObject::invokeMethod(
                this,
                [this, n] {
                    if (stopping_) return;
                    try {
                        IniFile(paths_.settingsFile).writeString("NFE", "NDOC_XML", n.toStdString());
                    } catch (const std::exception& e) {
                        showMessage(MessageKind::Failure, qs(e.what()));
                    }
                },
                Qt::QueuedConnection);
        };
        import_->stopRequested = [this] { return stopping_.load(); };
    }
    import_->options = purchase_import::ImportOptions{w_.CBCad_CodBarra && w_.CBCad_CodBarra->isChecked(),
                                                      w_.CBCadProd_RELAC && w_.CBCadProd_RELAC->isChecked(),
                                                      w_.CBCadProd_Trib && w_.CBCadProd_Trib->isChecked()};
    const std::string database = erpDatabase_ ? erpDatabase_() : std::string();
    const QString first = files.front();
    if (w_.btnImportarXML) w_.btnImportarXML->setEnabled(false);

    auto completed = std::make_shared<bool>(false);
    job_.start([this, paths, database, completed] { *completed = importOnWorker(paths, database); },
               [this, completed, first] { finish(*completed, first); });
}

bool NfeImportPage::importOnWorker(const std::vector<std::string>& paths, const std::string& database) {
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
                onWindowThread([this, n] { fileStarting(n); });
            },
            [this](purchase_import::FileOutcome outcome, const purchase_import::DocumentTree&) {
                // A file without any NF-e ends as a completed import, as the operator knows it.
                if (outcome == purchase_import::FileOutcome::NoDocument) ui_->information(purchase_import::kCompleted);
            });
    } catch (const std::exception& e) {
        ui_->failure(e.what());
    }
    // After a failure the attachment may be gone with its server: the next run attaches
    // afresh instead of failing on it again.
    if (!completed && !stopping_) connection_->disconnect();
    return completed;
}

void NfeImportPage::fileStarting(const QString& name) {
    if (!w_.ListBox1) return;
    w_.ListBox1->addItem(name);
    w_.ListBox1->repaint();
}

void NfeImportPage::finish(bool completed, const QString& chosenFirst) {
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
