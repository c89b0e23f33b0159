#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "nfe/tag_scanner.h"
#include "nfe/NFe.h"

namespace quiral::nfe {

// A document that cannot be read: "Não encontrei o atributo: Id" / "...: versao".
class ELeituraNFe : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The NF-e XML document reader: walks the groups of the NF-e layout in a fixed order with
// its tag scanner and fills the document it is bound to.
class XmlReader {
public:
    explicit XmlReader(TNFe& nfe) : NFe(nfe) {}
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    TagScanner Leitor;
    TNFe& NFe;

    // Fills NFe from Leitor.Arquivo(). Raises ELeituraNFe for a missing Id or versao and
    // EConversaoNFe for a field that must be a number and is not; what was read before a
    // failure stays in NFe.
    bool LerXml();

    // The text of one document made ready for the scanner (Windows-1252 in and out):
    // decoded once more when it declares UTF-8, entities of the layout replaced, the
    // layout's default namespace attribute removed.
    static std::string PreparaTexto(std::string ansi);

    // True when the first 50 characters, in lower case, hold "encoding" with "utf-8"
    // somewhere after it.
    static bool DeclaraUtf8(std::string_view texto);
    // Windows-1252 bytes decoded as UTF-8 and brought back to Windows-1252 (characters it
    // cannot hold become "?"); unchanged when they are not valid UTF-8.
    static std::string DecodificaUtf8(std::string ansi);

private:
    void LerIde();
    void LerEmitente();
    void LerDestinatario();
    void LerLocais();
    void LerItens(char aspa);
    void LerItem(TDet& det);
    void LerProd(TProd& prod, bool encontrado);
    void LerImposto(TImposto& imposto, const TIde& ide);
    void LerTotal();
    // The groups of the 2026 tax reform (xml_reader_reform.cpp).
    void LerIdeReforma();
    void LerImpostoReforma(TImposto& imposto);
    void LerTotalReforma();
    void LerTransp();
    void LerCobr();
    void LerPag();
    void LerInfAdic();
    void LerOutros();
};

} // namespace quiral::nfe
