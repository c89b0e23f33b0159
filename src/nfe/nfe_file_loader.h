#pragma once

#include <string>
#include <string_view>

#include "nfe/document_list.h"

namespace quiral::nfe {

// Loads one NF-e file into `documents` the way the program loads every file: the list is
// cleared and the TXT-layout reader is tried first; when it refuses the file, the list is
// cleared again and the file is read as XML (loadFile(path, false)). Returns true when
// the list holds at least one document afterwards (an XML text without any document gives
// false and an empty list). An unreadable file or a document a reader rejects raises an
// exception whose message is in Portuguese; the callers report it as "Arquivo NFe Inválido".
// The file is read once; the result is the one loadNfeBytes gives on its bytes.
bool loadNfeFile(DocumentList& documents, const std::string& path);

// The same over the bytes of a file already in memory. Only bytes whose first line is a
// TXT-layout header (nfeFileFormat) reach the TXT-layout reader; the others go straight to
// the XML reader, which is what the TXT reader's refusal would lead to.
bool loadNfeBytes(DocumentList& documents, std::string_view bytes);

// Which reader is tried first on file bytes, decided from their first line alone: Txt when
// it is a TXT-layout header ("NOTAFISCAL...", "NOTA FISCAL..." or containing "NOTAFISCAL|",
// after any byte-order mark). A Txt file whose second line names an unknown layout version is
// still refused by the TXT reader and read as XML.
enum class NfeFileFormat { Txt, Xml };
NfeFileFormat nfeFileFormat(std::string_view bytes);

} // namespace quiral::nfe
