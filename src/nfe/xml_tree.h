#pragma once

#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A small, strict XML reader for the short fiscal files that are not NF-e documents (event
// and voiding files): the whole text is checked for well-formedness and turned into a tree
// of elements. Unlike the document reader's tag scanner it knows where each element sits,
// so the request and the answer of a processed event, which repeat the same tags, are told
// apart. Document type declarations are refused, so no entity is ever expanded.
namespace quiral::nfe {

// A fiscal file that cannot be read; the message is in Portuguese and meant for the operator.
class FiscalFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct XmlElement {
    std::string name;  // local name: any namespace prefix removed
    std::vector<std::pair<std::string, std::string>> attributes;  // local names, decoded values
    std::string text;  // the element's own character data (CDATA included), decoded, UTF-8
    std::vector<XmlElement> children;

    // The first child element of that local name; nullptr when there is none.
    const XmlElement* child(std::string_view localName) const;
    // The element reached by following child names from this one; nullptr when a step is missing.
    const XmlElement* path(std::initializer_list<std::string_view> names) const;
    // The value of an attribute; nullptr when absent.
    const std::string* attribute(std::string_view localName) const;
};

// Limits that keep a hostile file from exhausting the stack or the memory.
inline constexpr std::size_t kXmlTreeMaxDepth = 64;
inline constexpr std::size_t kXmlTreeMaxBytes = 16u * 1024u * 1024u;

// Reads the bytes of a whole file. The text is read as Windows-1252 when it is not valid
// UTF-8, or when it declares ISO-8859-1 / Windows-1252 and starts with no byte-order mark;
// otherwise as UTF-8. Raises FiscalFileError for anything that is not one well-formed
// element (with optional declaration, comments and processing instructions around it).
XmlElement parseXmlTree(std::string_view bytes);

// The local name of the root element, found by skipping a byte-order mark, blanks, the XML
// declaration, comments and processing instructions; empty when the bytes do not start that
// way (a text file, a document type declaration, binary data). Only the start of the bytes is
// looked at.
std::string xmlRootName(std::string_view bytes);

} // namespace quiral::nfe
