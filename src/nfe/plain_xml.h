#pragma once

// A strict reader of the plain XML that signed NF-e files are written in, straight from the
// file's bytes: elements with their attributes and namespaces, text with the five predefined
// entities, character references and CDATA sections, UTF-8. It gives the element tree and the inclusive
// canonical form (C14N 1.0, without comments) of any element's subtree.
//
// It accepts less than XML: a DOCTYPE, a comment, a processing instruction, an encoding
// other than UTF-8, an attribute in a namespace (xml:*, xsi:*), names outside ASCII, or
// anything not well formed make read() give nothing, and the caller goes the long way (a full
// parser). Whatever it accepts
// is well formed and reads as a full parser reads it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quiral::nfe::plain_xml {

struct Attribute {
    std::string_view prefix;  // empty: no prefix
    std::string_view local;
    std::string_view raw;     // the value as written, between its quotes
};

struct NamespaceBinding {
    std::string_view prefix;  // empty: the default namespace
    std::string_view uri;     // as written (plain: no references in it)
};

struct Element {
    static constexpr int kNone = -1;
    std::string_view prefix;
    std::string_view local;
    std::string_view uri;        // its namespace; empty: none
    int parent = kNone;
    int firstChild = kNone;
    int nextSibling = kNone;
    std::uint32_t firstAttribute = 0, attributeCount = 0;
    std::uint32_t firstBinding = 0, bindingCount = 0;  // the declarations it makes
    std::size_t contentBegin = 0;  // after its start tag
    std::size_t contentEnd = 0;    // at its end tag (equal to contentBegin for <a/>)
    std::size_t end = 0;           // after its end tag
    std::size_t begin = 0;         // at its start tag's '<'
    // Written in canonical form already: its content (text and children), and the whole
    // element with its tags (but for the namespaces it inherits, which only an apex shows).
    bool contentCanonical = false;
    bool canonical = false;
};

class Document {
public:
    // The tree of `bytes`, or nothing when they are outside the plain form (see above).
    static std::optional<Document> read(std::string_view bytes);
    // The same into this object, whose buffers serve again (one per thread); false when the
    // bytes are outside the plain form. The bytes must outlive the tree.
    bool parse(std::string_view bytes);

    const std::vector<Element>& elements() const { return elements_; }
    const Element& element(int i) const { return elements_[static_cast<std::size_t>(i)]; }
    int root() const { return 0; }
    std::vector<Attribute>::const_iterator attributesBegin(const Element& e) const {
        return attributes_.begin() + e.firstAttribute;
    }
    std::vector<Attribute>::const_iterator attributesEnd(const Element& e) const {
        return attributes_.begin() + e.firstAttribute + e.attributeCount;
    }
    // The value of the attribute without prefix named `local`, decoded; nullopt when absent.
    std::optional<std::string> attribute(int element, std::string_view local) const;

    // The first element in document order with an attribute named `local` whose value is
    // `value`; kNone when there is none.
    int firstWithAttribute(std::string_view local, std::string_view value) const;
    // The first child element named `local` (any namespace); kNone when there is none.
    int child(int element, std::string_view local) const;
    // All the text inside the element, decoded, as a parser's text content gives it.
    std::string text(int element) const;
    // The text of an element without children as written, when it holds no blank, reference or
    // CDATA (its text is then these very bytes); nothing otherwise.
    std::optional<std::string_view> compactLeafText(int element) const;
    // An attribute's decoded value without a copy when the value needs no decoding (`scratch`
    // holds it otherwise); nothing when there is no such attribute without prefix.
    std::optional<std::string_view> attributeView(int element, std::string_view local, std::string& scratch) const;

    // The element's subtree in canonical form, with the namespaces it inherits declared on it.
    // False when a namespace cannot be put in canonical form here.
    bool canonical(int element, std::string& out) const;

private:
    void appendText(std::size_t begin, std::size_t end, std::string& out) const;
    void appendCanonicalText(std::size_t begin, std::size_t end, std::string& out) const;
    bool canonicalElement(int element, bool apex, std::string& out) const;

    std::string_view bytes_;
    std::vector<Element> elements_;
    std::vector<Attribute> attributes_;
    std::vector<NamespaceBinding> bindings_;
};

} // namespace quiral::nfe::plain_xml
