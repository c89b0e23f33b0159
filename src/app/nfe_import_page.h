#pragma once

// The NF-e page's behaviour: "Carregar XML" picks supplier NF-e files and imports them on a
// worker thread; each file's name goes to ListBox1 as it starts and its document tree is put
// into trvwNFe in one batch when it ends. Messages are shown as the import reaches them.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/format_settings.h"
#include "core/paths.h"
#include "purchase_import/document_tree.h"
#include "purchase_import/import_state.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QThread;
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
    ~NfeImportPage() override;

    // The import command: the settings' folder, the file dialog, the files in turn.
    void btnImportarXMLClick();
    // The files of a confirmed dialog, imported in order on a worker thread.
    void importFiles(const QStringList& files);
    bool running() const { return worker_ != nullptr; }

    // Replaceable for tests: how messages are shown and how files are picked.
    MessageSink showMessage;
    FilePicker pickFiles;

    // Puts a document tree into a tree widget in one batch.
    static void applyTree(QTreeWidget* view, const purchase_import::DocumentTree& tree);

Q_SIGNALS:
    void runFinished(bool completed);

private:
    void fileStarting(const QString& name);
    void fileDone(std::shared_ptr<const purchase_import::DocumentTree> tree);
    void finish(bool completed, const QString& chosenFirst);

    Widgets w_;
    InstallationPaths paths_;
    FormatSettings fs_;
    std::function<std::string()> erpDatabase_;
    std::unique_ptr<db::Connection> connection_;
    std::unique_ptr<purchase_import::PurchaseImport> import_;
    class Ui;
    std::unique_ptr<Ui> ui_;
    QThread* worker_ = nullptr;
};

} // namespace quiral::app
