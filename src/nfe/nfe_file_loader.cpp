#include "nfe/nfe_file_loader.h"

#include <optional>

#include "nfe/file_bytes.h"
#include "nfe/txt_reader.h"
#include "nfe/txt_text.h"

namespace quiral::nfe {

NfeFileFormat nfeFileFormat(std::string_view bytes) {
    return txt::hasTxtHeader(bytes) ? NfeFileFormat::Txt : NfeFileFormat::Xml;
}

bool loadNfeBytes(DocumentList& documents, std::string_view bytes) {
    documents.clear();
    if (nfeFileFormat(bytes) == NfeFileFormat::Txt) {
        // Its errors go to the caller like those of the XML reader.
        TxtReader reader(documents);
        reader.loadBytes(bytes);
        if (reader.read()) return true;
        documents.clear();
    }
    return documents.loadBytes(bytes, false);
}

bool loadNfeFile(DocumentList& documents, const std::string& path) {
    const std::optional<std::string> bytes = readRegularFileBytes(path);
    if (!bytes) {
        // Not a file the TXT reader opens: what the XML reader makes of the path (normally
        // the error that it cannot be opened).
        documents.clear();
        return documents.loadFile(path, false);
    }
    return loadNfeBytes(documents, *bytes);
}

} // namespace quiral::nfe
