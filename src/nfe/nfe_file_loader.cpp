#include "nfe/nfe_file_loader.h"

#include "nfe/txt_reader.h"

namespace quiral::nfe {

bool loadNfeFile(DocumentList& notas, const std::string& path) {
    notas.Clear();
    {
        // The TXT layout first; it refuses every other file (XML included) without reading it.
        // Its errors go to the caller like those of the XML reader.
        TxtReader leitor(notas);
        leitor.CarregarArquivo(path);
        if (leitor.LerTxt()) return true;
    }
    notas.Clear();
    return notas.LoadFromFile(path, false);
}

} // namespace quiral::nfe
