// The XML load as the program runs it on one file's bytes: decoding, splitting into documents
// and reading every group of each document, through the document list and through the file
// loader (TXT layout first when the first line asks for it, then XML); also the text entry point.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "fuzz_input.h"
#include "nfe/document_list.h"
#include "nfe/nfe_file_loader.h"

namespace {

// Rejected documents are expected: the readers raise std::exception with a message.
template <typename Load>
void tryLoad(Load load) {
    quiral::nfe::DocumentList notas;
    try {
        load(notas);
    } catch (const std::exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = quiral::fuzz::asText(data, size);
    tryLoad([&](quiral::nfe::DocumentList& notas) { quiral::nfe::loadNfeBytes(notas, bytes); });
    tryLoad([&](quiral::nfe::DocumentList& notas) { notas.loadBytes(bytes); });
    tryLoad([&](quiral::nfe::DocumentList& notas) { notas.loadText(bytes); });
    return 0;
}
