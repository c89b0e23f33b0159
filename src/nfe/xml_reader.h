#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "nfe/tag_scanner.h"
#include "nfe/NFe.h"

namespace quiral::nfe {

// A document that cannot be read: "Não encontrei o atributo: Id" / "...: versao".
class NfeReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The NF-e XML document reader: walks the groups of the NF-e layout in a fixed order with
// its tag scanner and fills the document it is bound to.
class XmlReader {
public:
    explicit XmlReader(NFe& nfe) : document(nfe) {}
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    TagScanner scanner;
    NFe& document;

    // Fills document from scanner.baseText(). Raises NfeReadError for a missing Id or version and
    // FieldConversionError for a field that must be a number and is not; what was read before a
    // failure stays in document.
    bool readDocument();

    // The text of one document made ready for the scanner (Windows-1252 in and out):
    // decoded once more when it declares UTF-8, entities of the layout replaced, the
    // layout's default namespace attribute removed.
    static std::string prepareText(std::string ansi);
    // The same from a part of a larger text, into `out` (its memory kept): the usual document
    // (nothing to decode, no entity) is copied once.
    static void prepareInto(std::string& out, std::string_view ansi);

    // True when the first 50 characters, in lower case, hold "encoding" with "utf-8"
    // somewhere after it.
    static bool declaresUtf8(std::string_view text);
    // Windows-1252 bytes decoded as UTF-8 and brought back to Windows-1252 (characters it
    // cannot hold become "?"); unchanged when they are not valid UTF-8.
    static std::string decodeUtf8Again(std::string ansi);

private:
    void readIde();
    void readEmit();
    void readDest();
    void readPlaces();
    void readItems(char quote);
    void readItem(Det& det);
    // The item readers are in xml_item_reader.cpp.
    void readProd(Prod& prod, bool present);
    void readImposto(Imposto& imposto, const Ide& ide);
    void readTotal();
    static void readObs(const TagScanner& L, Obs& o);
    // The groups of the 2026 tax reform (xml_reader_reform.cpp).
    void readIdeReform();
    void readImpostoReform(Imposto& imposto);
    void readTotalReform();
    void readTransp();
    void readCobr();
    void readPag();
    void readInfAdic();
    void readOthers();
};

} // namespace quiral::nfe
