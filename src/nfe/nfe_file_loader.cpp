#include "nfe/nfe_file_loader.h"

#include "nfe/NFeRTXT.h"

namespace quiral::nfe {

bool loadNfeFile(TNotasFiscais& notas, const std::string& path) {
    notas.Clear();
    {
        // The TXT layout first; it refuses every other file (XML included) without reading it.
        // Its errors go to the caller like those of the XML reader.
        TNFeRTXT leitor(notas);
        leitor.CarregarArquivo(path);
        if (leitor.LerTxt()) return true;
    }
    notas.Clear();
    return notas.LoadFromFile(path, false);
}

} // namespace quiral::nfe
