#include "purchase_import/import_command.h"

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
    if (settings.readString("NFE", "CAMINHOIMP_XML").empty())
        settings.writeString("NFE", "CAMINHOIMP_XML", currentXmlFolder);
    currentXmlFolder = settings.readString("NFE", "CAMINHOIMP_XML");
    return currentXmlFolder;
}

void rememberImportFolder(const IniFile& settings, std::string& currentXmlFolder, const std::vector<std::string>& chosen) {
    currentXmlFolder = chosen.empty() ? std::string() : folderOf(chosen.front());
    settings.writeString("NFE", "CAMINHOIMP_XML", currentXmlFolder);
}

bool importFiles(PurchaseImport& import, const std::vector<std::string>& files,
                 const std::function<void(const std::string&)>& fileStarting,
                 const std::function<void(FileOutcome)>& fileDone) {
    import.beginRun();
    for (const auto& file : files) {
        if (fileStarting) fileStarting(nameOf(file));
        const FileOutcome outcome = import.importFile(file);
        if (fileDone) fileDone(outcome);
        if (outcome == FileOutcome::Failed) return false;
    }
    return true;
}

} // namespace quiral::purchase_import
