// The XML load as the program runs it on one file: decoding, splitting into documents and
// reading every group of each document, through the text entry point and through the file
// loader (TXT layout first, then XML).
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "fuzz_input.h"
#include "nfe/document_list.h"
#include "nfe/nfe_file_loader.h"

namespace {

// Rejected documents are expected: the readers raise std::exception with a message.
void loadText(std::string_view text) {
    quiral::nfe::DocumentList notas;
    try {
        notas.LoadFromString(text);
    } catch (const std::exception&) {
    }
}

void loadFile(const std::filesystem::path& path) {
    quiral::nfe::DocumentList notas;
    try {
        quiral::nfe::loadNfeFile(notas, path.string());
    } catch (const std::exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const quiral::fuzz::ScratchFile file("xml");
    const std::string_view bytes = quiral::fuzz::asText(data, size);
    loadText(bytes);
    loadFile(file.write(bytes));
    return 0;
}
