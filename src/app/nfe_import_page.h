#pragma once

// The NF-e page's behaviour: "Carregar XML" picks supplier NF-e files and imports them on a
// worker thread; each file's name goes to ListBox1 as it starts and its document tree is put
// into trvwNFe in one batch when it ends. Messages are shown as the import reaches them, the
// worker waiting for each box.
//
// Closing the window (or the program being told to end) stops a running import: the document
// under way is rolled back, those before it stay committed, a box still up is closed, and the
// worker and its attachment end within two seconds, leaving the database free.

#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/worker_job.h"
#include "core/format_settings.h"
#include "core/paths.h"
#include "purchase_import/document_tree.h"
#include "purchase_import/import_state.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QMessageBox;
class QPushButton;
class QTreeWidget;

namespace quiral::db {
class Connection;
}
namespace quiral::purchase_import {
class PurchaseImport;
}

namespace quiral::app {

class NfeImportPage : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QTreeWidget* trvwNFe;
        QListWidget* ListBox1;
        QCheckBox* CBCad_CodBarra;
        QCheckBox* CBCadProd_RELAC;
        QCheckBox* CBCadProd_Trib;
        QPushButton* btnImportarXML;
        QLineEdit* currentXmlFolder;  // the XML folder shared with the NFC-e page
    };
    enum class MessageKind { Information, Error, Failure };
    using MessageSink = std::function<void(MessageKind, const QString&)>;
    using FilePicker = std::function<QStringList(const QString& title, const QString& startFolder)>;

    // `erpDatabase` gives the ERP's database name at the time of a run; the import opens its
    // own attachment to it with the installation's login.
    NfeImportPage(Widgets widgets, InstallationPaths paths, FormatSettings fs,
                  std::function<std::string()> erpDatabase, QObject* parent = nullptr);
    // Stops a running import first.
    ~NfeImportPage() override;

    // The import command: the settings' folder, the file dialog, the files in turn.
    void btnImportarXMLClick();
    // The files of a confirmed dialog, imported in order on a worker thread.
    void importFiles(const QStringList& files);
    bool running() const { return job_.running(); }
    // Ends a running import (see above) and waits for its worker; nothing more is shown. The
    // page stays usable afterwards.
    void stop();

    // Replaceable for tests: how messages are shown and how files are picked.
    MessageSink showMessage;
    FilePicker pickFiles;
    // Whether to import a document that is not authentic: a Yes/No question, "Não" first.
    std::function<bool(const QString& question)> askUnauthentic;

    // Puts a document tree into a tree widget in one batch.
    static void applyTree(QTreeWidget* view, const purchase_import::DocumentTree& tree);

Q_SIGNALS:
    void runFinished(bool completed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Ui;
    // Runs `step` on the window thread and waits for it, unless the page stops meanwhile.
    void onWindowThread(std::function<void()> step);
    // The import of `paths`, on the worker; true when it completed.
    bool importOnWorker(const std::vector<std::string>& paths, const std::string& database);
    void fileStarting(const QString& name);
    void finish(bool completed, const QString& chosenFirst);

    Widgets w_;
    InstallationPaths paths_;
    FormatSettings fs_;
    std::function<std::string()> erpDatabase_;
    std::unique_ptr<db::Connection> connection_;
    std::unique_ptr<purchase_import::PurchaseImport> import_;
    std::unique_ptr<Ui> ui_;
    QPointer<QMessageBox> box_;  // the box the default message sink shows now

    // Hand-overs from the worker: each waits for its step or for a stop.
    std::atomic<bool> stopping_{false};
    std::mutex handMutex_;
    std::condition_variable handDone_;

    // Last, so that it is gone (its work waited for) before what the work uses.
    WorkerJob job_;
};

} // namespace quiral::app
