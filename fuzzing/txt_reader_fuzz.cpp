// The TXT-layout reader on a file's bytes: decoding (byte-order marks, UTF-16, Windows-1252),
// line splitting, the header check and every record, into a document list as the program
// reads a file (several notes per file allowed).
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "fuzz_input.h"
#include "nfe/document_list.h"
#include "nfe/txt_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quiral::nfe::DocumentList notas;
    notas.add();
    quiral::nfe::TxtReader leitor(notas);
    try {
        leitor.loadBytes(quiral::fuzz::asText(data, size));
        leitor.read();
    } catch (const std::exception&) {
        // Conversion errors and missing list entries are reported to the caller this way.
    }
    return 0;
}
