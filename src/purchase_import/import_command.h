#pragma once

// The import command around the file dialog: where the dialog starts, the files in turn,
// and the folder remembered afterwards ("NFE"/"CAMINHOIMP_XML").

#include <functional>
#include <string>
#include <vector>

#include "core/ini_file.h"
#include "purchase_import/purchase_import.h"

namespace quiral::purchase_import {

inline constexpr const char* kDialogTitle = "Selecione a NFE";

// Before the dialog: an empty "CAMINHOIMP_XML" gets the current XML folder; the value read
// back becomes the current XML folder and is the dialog's start folder.
std::string importStartFolder(const IniFile& settings, std::string& currentXmlFolder);

// After the dialog (confirmed or not): the folder of the first chosen file, with its
// separator at the end (empty when nothing was chosen), becomes the current XML folder and
// is written to "CAMINHOIMP_XML".
void rememberImportFolder(const IniFile& settings, std::string& currentXmlFolder, const std::vector<std::string>& chosen);

// Imports the chosen files in order, as one run. `fileStarting` gets each file's name without
// its folder before it is imported (the list of imported files grows by it); `fileDone` its
// outcome and tree after its messages. Both keep their order with the messages, which come
// after the commits. Returns false when a failure stopped the command (later files are not
// imported; the failure's message says which chosen files were not) or a stop was asked.
bool importFiles(PurchaseImport& import, const std::vector<std::string>& files,
                 const std::function<void(const std::string& name)>& fileStarting = nullptr,
                 const std::function<void(FileOutcome, const DocumentTree&)>& fileDone = nullptr);

// "3 dos 5 arquivos escolhidos não foram importados: a.xml, b.xml, c.xml".
std::string notImportedNote(const std::vector<std::string>& names, std::size_t chosen);

} // namespace quiral::purchase_import
