/*
 * Runs the import command. It keeps the dialog's start folder in the settings, then imports the
 * chosen files in order as one run. Before anything is written, it reads every file once to gather
 * their emitters, and a FilesReadAhead loads later files while the current one is imported. Caller
 * callbacks are deferred through afterCommit so that they follow the commits, and a stop note
 * names the chosen files that were not imported.
 */
#include "purchase_import/import_command.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

#include "nfe/file_bytes.h"
#include "purchase_import/emitter_hint.h"

namespace quiral::purchase_import {
namespace {

// The folder part of a path with its separator ("C:\NFE\" or "/home/x/").
std::string folderOf(const std::string& path) {
    const auto pos = path.find_last_of("/\\");
    return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

std::string nameOf(const std::string& path) {
    const auto pos = path.find_last_of("/\\");
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

} // namespace

std::string importStartFolder(const IniFile& settings, std::string& currentXmlFolder) {
    // An empty setting is first seeded from the current folder, so the value read back is that
    // folder unless the setting already held one.
    if (settings.readString("NFE", "CAMINHOIMP_XML").empty())
        settings.writeString("NFE", "CAMINHOIMP_XML", currentXmlFolder);
    currentXmlFolder = settings.readString("NFE", "CAMINHOIMP_XML");
    return currentXmlFolder;
}

void rememberImportFolder(const IniFile& settings, std::string& currentXmlFolder, const std::vector<std::string>& chosen) {
    // Only the first chosen file gives the folder: for "C:\NFE\a.xml" the stored value is
    // "C:\NFE\".
    currentXmlFolder = chosen.empty() ? std::string() : folderOf(chosen.front());
    settings.writeString("NFE", "CAMINHOIMP_XML", currentXmlFolder);
}

std::string notImportedNote(const std::vector<std::string>& names, std::size_t chosen) {
    // For names {a.xml} out of 5 chosen, the text is "1 dos 5 arquivos escolhidos não foi
    // importado: a.xml".
    std::string text = names.size() == 1 && chosen == 1 ? "O arquivo escolhido não foi importado: "
                       : names.size() == 1 ? "1 dos " + std::to_string(chosen) + " arquivos escolhidos não foi importado: "
                                           : std::to_string(names.size()) + " dos " + std::to_string(chosen) +
                                                 " arquivos escolhidos não foram importados: ";
    for (std::size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + names[i];
    return text;
}

bool importFiles(PurchaseImport& import, const std::vector<std::string>& files,
                 const std::function<void(const std::string&)>& fileStarting,
                 const std::function<void(FileOutcome, const DocumentTree&)>& fileDone) {
    import.beginRun();
    // The files' emitters, so that the ledger's history of all of them is read in one pass.
    std::vector<std::string> emitters;
    for (const auto& file : files) {
        try {
            for (auto& e : emittersInFile(nfe::readFileBytes(file))) emitters.push_back(std::move(e));
        } catch (const std::exception&) {
            // The import itself tells about a file it cannot read.
        }
    }
    import.expectSuppliers(std::move(emitters));
    std::vector<std::optional<FileOutcome>> outcomes(files.size());
    std::size_t current = 0;
    // The files not imported: every one not completed, those the failure lost with its
    // transaction, and those after it.
    import.stopNote = [&](const std::vector<std::string>& lost) {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < files.size(); ++i) {
            const std::string name = nameOf(files[i]);
            const bool lostHere = std::find(lost.begin(), lost.end(), name) != lost.end();
            // A file counts as not imported when it is the current file or a later one, when the
            // lost list names it, or when it never recorded a Completed outcome.
            if (i >= current || lostHere || outcomes[i] != FileOutcome::Completed) names.push_back(name);
        }
        return notImportedNote(names, files.size());
    };
    bool finished = true;
    // The next files are loaded and checked while one is written.
    FilesReadAhead ahead(files);
    for (current = 0; current < files.size(); ++current) {
        const std::string name = nameOf(files[current]);
        // The name is captured by value, and the tree is copied into a shared pointer, because
        // both callbacks run only after a later commit.
        if (fileStarting) import.afterCommit([&fileStarting, name] { fileStarting(name); });
        const FileOutcome outcome = import.importFile(files[current], ahead.take());
        if (fileDone) {
            auto tree = std::make_shared<const DocumentTree>(import.tree);
            import.afterCommit([&fileDone, outcome, tree] { fileDone(outcome, *tree); });
        }
        // A Failed or Stopped outcome ends the loop and leaves that file's outcome unset.
        if (outcome == FileOutcome::Failed || outcome == FileOutcome::Stopped) {
            finished = false;
            break;
        }
        outcomes[current] = outcome;
    }
    // endRun runs in both cases, but its result decides the return value only when every file was
    // imported.
    if (finished) finished = import.endRun();
    else import.endRun();
    import.stopNote = nullptr;
    return finished;
}

} // namespace quiral::purchase_import
