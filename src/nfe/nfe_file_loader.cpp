#include "nfe/nfe_file_loader.h"

#include <optional>

#include "nfe/file_bytes.h"
#include "nfe/txt_reader.h"
#include "nfe/txt_text.h"

namespace quiral::nfe {

NfeFileFormat nfeFileFormat(std::string_view bytes) {
    return txt::hasTxtHeader(bytes) ? NfeFileFormat::Txt : NfeFileFormat::Xml;
}

bool loadNfeBytes(DocumentList& notas, std::string_view bytes) {
    notas.clear();
    if (nfeFileFormat(bytes) == NfeFileFormat::Txt) {
        // Its errors go to the caller like those of the XML reader.
        TxtReader leitor(notas);
        leitor.loadBytes(bytes);
        if (leitor.read()) return true;
        notas.clear();
    }
    return notas.LoadFromBytes(bytes, false);
}

bool loadNfeFile(DocumentList& notas, const std::string& path) {
    const std::optional<std::string> bytes = readRegularFileBytes(path);
    if (!bytes) {
        // Not a file the TXT reader opens: what the XML reader makes of the path (normally
        // the error that it cannot be opened).
        notas.clear();
        return notas.LoadFromFile(path, false);
    }
    return loadNfeBytes(notas, *bytes);
}

} // namespace quiral::nfe
