#pragma once

#include <string>

#include "nfe/document_list.h"

namespace quiral::nfe {

// Loads one NF-e file into `notas` the way the program loads every file: the list is
// cleared and the TXT-layout reader is tried first; when it refuses the file, the list is
// cleared again and the file is read as XML (LoadFromFile(path, false)). Returns true when
// the list holds at least one document afterwards (an XML text without any document gives
// false and an empty list). An unreadable file or a document a reader rejects raises an
// exception whose message is in Portuguese; the callers report it as "Arquivo NFe Inválido".
bool loadNfeFile(DocumentList& notas, const std::string& path);

} // namespace quiral::nfe
