/*
 * Parses XML bytes into a tree of XmlElement values, and reads a root element's name without a
 * parse. parseXmlTree caps the input size and turns the bytes into UTF-8, from Windows-1252 when
 * they declare a single-byte encoding or are not valid UTF-8. It then runs Parser, which walks the
 * text once with a single cursor and builds elements under their local names, with decoded text
 * and attributes. Any error throws FiscalFileError carrying a 1-based position. child, path and
 * attribute search the finished tree by local name and return the first match or null, and
 * xmlRootName works on the raw bytes alone.
 */
#include "nfe/xml_tree.h"

#include <cstdint>
#include <string>

#include "core/win1252.h"

namespace quiral::nfe {

// Only the first child with the name is returned, so a later sibling of the same name cannot be
// reached through child.
const XmlElement* XmlElement::child(std::string_view localName) const {
    for (const XmlElement& c : children)
        if (c.name == localName) return &c;
    return nullptr;
}

// Descends one name per step: path({"a", "b"}) is child "a", then that element's child "b". The
// result is null at the first missing name, and an empty list returns this element.
const XmlElement* XmlElement::path(std::initializer_list<std::string_view> names) const {
    const XmlElement* e = this;
    for (std::string_view n : names) {
        e = e->child(n);
        if (!e) return nullptr;
    }
    return e;
}

// The parser rejects a repeated local attribute name, so in a parsed tree the first match is the
// only one.
const std::string* XmlElement::attribute(std::string_view localName) const {
    for (const auto& [name, value] : attributes)
        if (name == localName) return &value;
    return nullptr;
}

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::size_t npos = std::string_view::npos;

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Every byte from 0x80 up is accepted, so multi-byte UTF-8 name characters pass without being
// decoded.
bool nameStart(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_' || b == ':' || b >= 0x80;
}
bool nameChar(char c) { return nameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// The part after the last colon: "nfe:infNFe" gives "infNFe", and "p:" gives an empty name, which
// readName rejects.
std::string_view localPart(std::string_view qualified) {
    const std::size_t colon = qualified.rfind(':');
    return colon == npos ? qualified : qualified.substr(colon + 1);
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The encoding named by an XML declaration at the start of `s`; empty when there is none.
std::string declaredEncoding(std::string_view s) {
    if (s.substr(0, 5) != "<?xml") return {};
    const std::size_t end = s.find("?>");
    if (end == npos) return {};
    const std::string decl = lower(s.substr(0, end));
    const std::size_t at = decl.find("encoding");
    if (at == npos) return {};
    const std::size_t q = decl.find_first_of("\"'", at);
    if (q == npos) return {};
    const std::size_t q2 = decl.find(decl[q], q + 1);
    if (q2 == npos) return {};
    return decl.substr(q + 1, q2 - q - 1);
}

bool singleByteEncoding(const std::string& enc) {
    return enc == "iso-8859-1" || enc == "iso8859-1" || enc == "latin1" || enc == "latin-1" ||
           enc == "windows-1252" || enc == "cp1252";
}

// With a byte order mark the declared encoding is ignored; with or without one, bytes that are not
// valid UTF-8 are read as Windows-1252.
std::string toUtf8(std::string_view bytes) {
    const bool bom = bytes.substr(0, kBom.size()) == kBom;
    if (bom) bytes.remove_prefix(kBom.size());
    if ((!bom && singleByteEncoding(declaredEncoding(bytes))) || !isValidUtf8(bytes)) return win1252ToUtf8(bytes);
    return std::string(bytes);
}

// Surrogates, U+FFFE, U+FFFF and control characters other than tab, line feed and carriage return
// are refused.
bool validXmlChar(std::uint32_t cp) {
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
           (cp >= 0x10000 && cp <= 0x10FFFF);
}

// s_ views the converted text that parseXmlTree keeps alive during the parse, and i_ is the single
// cursor that every step advances.
class Parser {
public:
    explicit Parser(std::string_view text) : s_(text) {}

    // Only comments and processing instructions may come before and after the one root element; a
    // DOCTYPE is refused in both places.
    XmlElement parse() {
        skipMisc();
        if (startsWith("<!")) fail("declaração de tipo de documento (DOCTYPE) não é aceita");
        if (!startsWith("<")) fail(i_ >= s_.size() ? "nenhum elemento encontrado" : "texto antes do elemento raiz");
        XmlElement root;
        parseElement(root);
        skipMisc();
        if (startsWith("<!")) fail("declaração de tipo de documento (DOCTYPE) não é aceita");
        if (i_ < s_.size()) fail("conteúdo após o elemento raiz");
        return root;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        // The position is i_ + 1 in the converted UTF-8 text, which can differ from the offset in
        // the original bytes.
        throw FiscalFileError("XML inválido (posição " + std::to_string(i_ + 1) + "): " + what);
    }

    bool startsWith(std::string_view t) const { return s_.compare(i_, t.size(), t) == 0; }

    void skipBlanks() {
        while (i_ < s_.size() && blank(s_[i_])) ++i_;
    }

    // Blanks, comments and processing instructions (the XML declaration among them).
    void skipMisc() {
        for (;;) {
            skipBlanks();
            if (startsWith("<!--")) skipComment();
            else if (startsWith("<?")) skipInstruction();
            else return;
        }
    }

    void skipComment() {
        // The search starts after "<!--", so the shortest comment, "<!---->", closes at its own
        // dashes, while "<!-->" does not close there.
        const std::size_t end = s_.find("-->", i_ + 4);
        if (end == npos) fail("comentário sem fim");
        i_ = end + 3;
    }

    void skipInstruction() {
        const std::size_t end = s_.find("?>", i_ + 2);
        if (end == npos) fail("instrução de processamento sem fim");
        i_ = end + 2;
    }

    // Takes every name character that follows, and fails when the local part is empty, as in "a:".
    std::string_view readName() {
        const std::size_t start = i_;
        if (i_ >= s_.size() || !nameStart(s_[i_])) fail("nome de elemento ou atributo esperado");
        while (i_ < s_.size() && nameChar(s_[i_])) ++i_;
        const std::string_view name = s_.substr(start, i_ - start);
        if (localPart(name).empty()) fail("nome inválido: " + std::string(name));
        return name;
    }

    // Character data with entity and character references decoded, appended to `out`.
    void decode(std::string_view raw, std::size_t at, std::string& out) {
        for (std::size_t k = 0; k < raw.size(); ++k) {
            const char c = raw[k];
            if (static_cast<unsigned char>(c) < 0x20 && !blank(c)) {
                i_ = at + k;
                fail("caractere de controle no texto");
            }
            if (c != '&') {
                out += c;
                continue;
            }
            const std::size_t semi = raw.find(';', k + 1);
            // ';' must come within 12 characters of '&': "&amp;" has its ';' at distance 4.
            if (semi == npos || semi - k > 12) {
                i_ = at + k;
                fail("'&' sem referência válida");
            }
            const std::string_view ref = raw.substr(k + 1, semi - k - 1);
            if (ref == "lt") out += '<';
            else if (ref == "gt") out += '>';
            else if (ref == "amp") out += '&';
            else if (ref == "quot") out += '"';
            else if (ref == "apos") out += '\'';
            else if (ref.size() > 1 && ref[0] == '#') appendCharRef(ref, at + k, out);
            else {
                i_ = at + k;
                fail("entidade desconhecida: &" + std::string(ref) + ";");
            }
            // Moves to the ';' so that the loop's increment continues after the reference.
            k = semi;
        }
    }

    void appendCharRef(std::string_view ref, std::size_t at, std::string& out) {
        // Only a lower-case 'x' marks hexadecimal; in "&#X41;" the digits "X41" hold a non-digit,
        // and the reference fails.
        const bool hex = ref[1] == 'x';
        const std::string_view digits = ref.substr(hex ? 2 : 1);
        std::uint32_t cp = 0;
        bool ok = !digits.empty() && digits.size() <= 8;
        for (char d : digits) {
            int v = -1;
            if (d >= '0' && d <= '9') v = d - '0';
            else if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
            else if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
            // The check comes before the multiply, and there are at most 8 digits, so cp stays
            // within 32 bits; a final value above 0x10FFFF is refused by validXmlChar: "&#x41;"
            // gives 0x41, 'A'.
            if (v < 0 || cp > 0x10FFFF) {
                ok = false;
                break;
            }
            cp = cp * (hex ? 16u : 10u) + static_cast<std::uint32_t>(v);
        }
        if (!ok || !validXmlChar(cp)) {
            i_ = at;
            fail("referência de caractere inválida: &" + std::string(ref) + ";");
        }
        appendUtf8(out, static_cast<char32_t>(cp));
    }

    // The start tag at i_ (on its '<'); true when it closes itself ("/>").
    bool readStartTag(XmlElement& e, std::string_view& qualified) {
        ++i_;
        qualified = readName();
        e.name = std::string(localPart(qualified));
        for (;;) {
            const std::size_t before = i_;
            skipBlanks();
            if (i_ >= s_.size()) fail("marca de início sem fim");
            if (s_[i_] == '>') {
                ++i_;
                return false;
            }
            if (startsWith("/>")) {
                i_ += 2;
                return true;
            }
            // An attribute must follow at least one blank, so <a b="1"c="2"> fails here.
            if (i_ == before) fail("espaço esperado antes do atributo");
            const std::string_view attr = readName();
            skipBlanks();
            if (i_ >= s_.size() || s_[i_] != '=') fail("'=' esperado após o atributo " + std::string(attr));
            ++i_;
            skipBlanks();
            if (i_ >= s_.size() || (s_[i_] != '"' && s_[i_] != '\'')) fail("valor de atributo sem aspas");
            const char quote = s_[i_++];
            const std::size_t end = s_.find(quote, i_);
            if (end == npos) fail("valor de atributo sem fim");
            const std::string_view raw = s_.substr(i_, end - i_);
            // '<' is refused in a value before decoding, while "&lt;" is still allowed.
            if (raw.find('<') != npos) fail("'<' no valor de atributo");
            std::string value;
            decode(raw, i_, value);
            i_ = end + 1;
            // Namespace declarations are decoded and then dropped, so they never appear among the
            // attributes.
            if (attr == "xmlns" || attr.substr(0, 6) == "xmlns:") continue;
            const std::string local(localPart(attr));
            // Prefixes are dropped before this check, so "a:id" and "b:id" on the same element
            // count as repeated.
            if (e.attribute(local)) fail("atributo repetido: " + local);
            e.attributes.emplace_back(local, std::move(value));
        }
    }

    // An explicit stack of open elements stands in for recursion. Only the innermost open
    // element's children vector grows, so a reallocation moves only closed elements and the
    // pointers in open stay valid.
    void parseElement(XmlElement& root) {
        std::vector<XmlElement*> open;
        std::vector<std::string_view> names;
        std::string_view qualified;
        if (readStartTag(root, qualified)) return;
        open.push_back(&root);
        names.push_back(qualified);
        while (!open.empty()) {
            if (i_ >= s_.size()) fail("elemento sem marca de fim: " + std::string(names.back()));
            XmlElement& top = *open.back();
            if (s_[i_] != '<') {
                // Text split by child elements is added to the same string, so "a<b/>c" gives the
                // parent the text "ac".
                const std::size_t end = s_.find('<', i_);
                const std::size_t stop = end == npos ? s_.size() : end;
                decode(s_.substr(i_, stop - i_), i_, top.text);
                i_ = stop;
            } else if (startsWith("<!--")) {
                skipComment();
            } else if (startsWith("<![CDATA[")) {
                const std::size_t end = s_.find("]]>", i_ + 9);
                if (end == npos) fail("seção CDATA sem fim");
                // CDATA is appended raw: entities are not decoded and the control-character check
                // is not applied.
                top.text.append(s_.substr(i_ + 9, end - i_ - 9));
                i_ = end + 3;
            } else if (startsWith("<?")) {
                skipInstruction();
            } else if (startsWith("<!")) {
                fail("declaração não aceita dentro de um elemento");
            } else if (startsWith("</")) {
                i_ += 2;
                const std::string_view name = readName();
                skipBlanks();
                if (i_ >= s_.size() || s_[i_] != '>') fail("marca de fim sem '>'");
                // Qualified names are compared, so the prefix must match exactly: <p:x> is not
                // closed by </x>.
                if (name != names.back())
                    fail("marca de fim </" + std::string(name) + "> não fecha <" + std::string(names.back()) + ">");
                ++i_;
                open.pop_back();
                names.pop_back();
            } else {
                if (open.size() >= kXmlTreeMaxDepth) fail("elementos aninhados em excesso");
                top.children.emplace_back();
                XmlElement& c = top.children.back();
                // A self-closing child is complete at once and is not pushed.
                if (!readStartTag(c, qualified)) {
                    open.push_back(&c);
                    names.push_back(qualified);
                }
            }
        }
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

} // namespace

XmlElement parseXmlTree(std::string_view bytes) {
    // The size limit is checked on the raw bytes, before conversion. The tree holds its own
    // strings, so it does not depend on text after the return.
    if (bytes.size() > kXmlTreeMaxBytes) throw FiscalFileError("XML inválido: arquivo grande demais");
    const std::string text = toUtf8(bytes);
    return Parser(text).parse();
}

// Works on the raw bytes with no conversion or check: after an optional byte order mark it skips
// blanks, comments and processing instructions. "<?xml ...?><nfe:NFe>" gives "NFe".
std::string xmlRootName(std::string_view bytes) {
    std::size_t i = bytes.substr(0, kBom.size()) == kBom ? kBom.size() : 0;
    for (;;) {
        while (i < bytes.size() && blank(bytes[i])) ++i;
        if (bytes.compare(i, 4, "<!--") == 0) {
            const std::size_t end = bytes.find("-->", i + 4);
            if (end == npos) return {};
            i = end + 3;
        } else if (bytes.compare(i, 2, "<?") == 0) {
            const std::size_t end = bytes.find("?>", i + 2);
            if (end == npos) return {};
            i = end + 2;
        } else {
            break;
        }
    }
    // Anything that does not start an element gives an empty name: a DOCTYPE, text, or the end of
    // the input.
    if (i + 1 >= bytes.size() || bytes[i] != '<' || !nameStart(bytes[i + 1])) return {};
    const std::size_t start = ++i;
    while (i < bytes.size() && nameChar(bytes[i])) ++i;
    return std::string(localPart(bytes.substr(start, i - start)));
}

} // namespace quiral::nfe
