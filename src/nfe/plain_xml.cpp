/*
 * Parses a restricted subset of XML 1.0 in UTF-8 into three flat arrays (elements, their
 * unprefixed attributes, and namespace bindings) and rejects any input outside that subset, so
 * `read` returns nullopt for it. Elements are stored in start-tag order and linked through parent,
 * firstChild and nextSibling indexes. Names and raw values are views into the input given to
 * `read` or `parse`, so that buffer must outlive the Document. While parsing, each element is
 * marked canonical when its bytes already match canonical XML. `canonicalElement` copies such
 * elements verbatim and rewrites only the rest; the other readers decode text and attributes on
 * demand.
 */
#include "nfe/plain_xml.h"

#include <algorithm>

#include "core/text_helpers.h"

namespace quiral::nfe::plain_xml {
namespace {

// Deeper than any NF-e, shallower than where a full parser stops.
constexpr int kMaxDepth = 200;

// The blanks of XML's S production; a form feed or vertical tab is not one.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// Names in ASCII: 1 a first character, 2 any other.
struct NameBytes {
    // Indexed by byte value; every byte of 0x80 or more stays 0, so names with non-ASCII letters
    // are rejected.
    unsigned char table[256] = {};
    constexpr NameBytes() {
        for (int c = 'A'; c <= 'Z'; ++c) table[c] = 1;
        for (int c = 'a'; c <= 'z'; ++c) table[c] = 1;
        table[static_cast<unsigned char>('_')] = 1;
        for (int c = '0'; c <= '9'; ++c) table[c] = 2;
        table[static_cast<unsigned char>('-')] = table[static_cast<unsigned char>('.')] = 2;
    }
};
// Built at compile time, so lookups cost no start-up work.
constexpr NameBytes kNameBytes;

bool isNameStart(char c) { return kNameBytes.table[static_cast<unsigned char>(c)] == 1; }
// A digit, '-' or '.' may continue a name but not start one: "9a" is rejected, "a9" accepted.
bool isNameChar(char c) { return kNameBytes.table[static_cast<unsigned char>(c)] != 0; }

// The Char production of XML 1.0: surrogates, 0xFFFE and 0xFFFF fall outside every range, as does
// any value above 0x10FFFF.
bool isXmlChar(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Expects a value accepted by isXmlChar. For example 0xE9 gives 0xC0|3 = 0xC3 and then 0x80|0x29 =
// 0xA9.
void appendUtf8(std::uint32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The length of the UTF-8 sequence of an XML character at `p` (a byte of 0x80 or more);
// 0 when it is not one.
std::size_t utf8Length(std::string_view s, std::size_t p) {
    // `b` reads a byte as unsigned, so lead bytes compare as 0x80..0xFF rather than as negative
    // chars.
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = b(p);
    std::size_t n;
    std::uint32_t c;
    // Starting at 0xC2 rejects the overlong two-byte leads 0xC0 and 0xC1; the checks below catch
    // the other overlong forms. Example: C3 A9 gives c = (0x03 << 6) | 0x29 = 0xE9, so the length
    // is 2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        c = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the input is not a character.
    if (p + n > s.size()) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((b(p + i) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b(p + i) & 0x3F);
    }
    // Overlong three- and four-byte forms fail here. Values above 0x10FFFF (leads F4 90..) and
    // surrogates fail isXmlChar.
    if ((n == 3 && c < 0x800) || (n == 4 && c < 0x10000) || !isXmlChar(c)) return 0;
    return n;
}

// A reference at `p` ('&'): its decoded text into `out` (when given) and its length; 0 when
// it is not one of the predefined entities or a reference to an XML character.
std::size_t reference(std::string_view s, std::size_t p, std::string* out) {
    const std::size_t semi = s.find(';', p);
    // The cap bounds the name at 11 bytes. "&#x10FFFF;" still fits, and a far-away ';' is not
    // taken as this reference's end.
    if (semi == std::string_view::npos || semi - p > 12) return 0;
    const std::string_view name = s.substr(p + 1, semi - p - 1);
    char plain = 0;
    if (name == "amp") plain = '&';
    else if (name == "lt") plain = '<';
    else if (name == "gt") plain = '>';
    else if (name == "quot") plain = '"';
    else if (name == "apos") plain = '\'';
    if (plain) {
        if (out) *out += plain;
        return semi - p + 1;
    }
    // Only "&#" forms remain. Only a lowercase 'x' means hex, so "&#X41;" fails at the digit 'X'.
    if (name.size() < 2 || name[0] != '#') return 0;
    const bool hex = name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return 0;
    std::uint32_t c = 0;
    for (char d : digits) {
        int v;
        if (d >= '0' && d <= '9') v = d - '0';
        else if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
        else if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
        else return 0;
        c = c * (hex ? 16 : 10) + static_cast<std::uint32_t>(v);
        // Checked after every digit, so c never exceeds 0x10FFFF before the next step. Then
        // c*16+15 cannot overflow 32 bits.
        if (c > 0x10FFFF) return 0;
    }
    // Rejects "&#0;", surrogates such as "&#xD800;", and other non-Char values. Example: "&#65;"
    // appends 'A' and returns 5.
    if (!isXmlChar(c)) return 0;
    if (out) appendUtf8(c, *out);
    return semi - p + 1;
}

// Character data from `p` up to `stop`: every byte an XML character, every '&' a reference,
// no "]]>". `inAttribute`: no '<' either (the caller stops at it in text).
// Bytes that need a look of their own in character data: 1 for validity (controls, '&',
// '<', ']' and every byte of a multi-byte character), 2 for '>', 4 for a carriage return, 8
// for a tab or a line feed (what canonical XML may write otherwise).
struct SpecialBytes {
    // Bytes marked 0 need no check and are skipped in bulk by scanCharacters.
    unsigned char table[256] = {};
    constexpr SpecialBytes() {
        for (int c = 0; c < 0x20; ++c) table[c] = 1;
        table[static_cast<unsigned char>('\t')] = 8;
        table[static_cast<unsigned char>('\n')] = 8;
        table[static_cast<unsigned char>('\r')] = 4;
        table[static_cast<unsigned char>('&')] = table[static_cast<unsigned char>('<')] = table[static_cast<unsigned char>(']')] = 1;
        table[static_cast<unsigned char>('>')] = 2;
        // Every byte of 0x80 or more is marked 1 so it goes to utf8Length, which checks the whole
        // sequence.
        for (int c = 0x80; c < 0x100; ++c) table[c] = 1;
    }
};
constexpr SpecialBytes kSpecial;

// Canonical implies Valid; Invalid makes the whole parse fail.
enum class Characters { Invalid, Valid, Canonical };

// Character data from `p` up to `stop`: every byte an XML character, every '&' a reference,
// no '<' and no "]]>". Canonical when written as canonical XML writes it: no carriage return,
// '>' only as "&gt;" (text), no blank but spaces (attribute), and no reference but those
// canonical XML writes itself ("&amp;", "&lt;", "&gt;" in text, "&quot;" in an attribute).
Characters scanCharacters(std::string_view s, std::size_t p, std::size_t stop, bool attribute) {
    // Starts true; any byte that canonical XML would write differently clears it, but only Invalid
    // stops the scan.
    bool canonical = true;
    while (p < stop) {
        while (p < stop && kSpecial.table[static_cast<unsigned char>(s[p])] == 0) ++p;
        if (p >= stop) break;
        const auto c = static_cast<unsigned char>(s[p]);
        const unsigned char kind = kSpecial.table[c];
        // In an attribute canonical XML writes '>' literally, so it stays canonical there.
        if (kind == 2) {
            if (!attribute) canonical = false;
            ++p;
        } else if (kind == 4) {
            canonical = false;
            ++p;
        } else if (kind == 8) {
            if (attribute) canonical = false;
            ++p;
        } else if (c >= 0x80) {
            const std::size_t n = utf8Length(s, p);
            if (n == 0) return Characters::Invalid;
            p += n;
        } else if (c == '&') {
            const std::size_t n = reference(s, p, nullptr);
            // The reference must end before `stop`, so "&amp" followed by the closing quote and a
            // later ';' is rejected.
            if (n == 0 || p + n > stop) return Characters::Invalid;
            const std::string_view ref = s.substr(p, n);
            // Any other reference (for example "&#65;" or "&apos;") is valid but makes the data
            // non-canonical.
            if (ref != "&amp;" && ref != "&lt;" && (attribute ? ref != "&quot;" : ref != "&gt;")) canonical = false;
            p += n;
        } else if (c == '<') {
            return Characters::Invalid;
        } else if (c == ']') {
            // The three bytes may run past `stop`, but in text `stop` is a '<', so a "]]>" cannot
            // match across it.
            if (s.substr(p, 3) == "]]>") return Characters::Invalid;
            ++p;
        } else {
            return Characters::Invalid;  // a control character
        }
    }
    return canonical ? Characters::Canonical : Characters::Valid;
}

// The content of a CDATA section: XML characters, taken as they are.
bool validCdata(std::string_view s, std::size_t p, std::size_t stop) {
    // No reference or ']' handling here: CDATA content is taken literally up to the "]]>" the
    // caller found.
    while (p < stop) {
        const auto c = static_cast<unsigned char>(s[p]);
        if (c >= 0x80) {
            const std::size_t n = utf8Length(s, p);
            if (n == 0) return false;
            p += n;
        } else if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            return false;
        } else {
            ++p;
        }
    }
    return true;
}

constexpr std::string_view kCdataOpen = "<![CDATA[";



// A name with at most one colon splitting a prefix from a local part.
bool readQName(std::string_view s, std::size_t& p, std::string_view& prefix, std::string_view& local) {
    const std::size_t begin = p;
    // The name must start with a letter or '_'; a colon first fails.
    if (p >= s.size() || !isNameStart(s[p])) return false;
    while (p < s.size() && isNameChar(s[p])) ++p;
    if (p < s.size() && s[p] == ':') {
        prefix = s.substr(begin, p - begin);
        const std::size_t localBegin = ++p;
        if (p >= s.size() || !isNameStart(s[p])) return false;
        while (p < s.size() && isNameChar(s[p])) ++p;
        local = s.substr(localBegin, p - localBegin);
    } else {
        prefix = {};
        local = s.substr(begin, p - begin);
    }
    // Fails when the name runs to the end of the input or is followed by a second colon: "a:b:c"
    // is rejected, "ns1:x" gives prefix "ns1" and local "x".
    return p < s.size() && s[p] != ':';
}

// Returns whether anything was skipped. Callers use it both to require a separator and to spot
// blanks that canonical XML would not write.
bool skipSpace(std::string_view s, std::size_t& p) {
    const std::size_t begin = p;
    while (p < s.size() && isSpace(s[p])) ++p;
    return p > begin;
}

// <?xml version="1.0" [encoding="UTF-8"] [standalone="yes|no"]?>
bool readDeclaration(std::string_view s, std::size_t& p) {
    // Skips "<?xml", which the caller has matched.
    p += 5;
    const char* names[] = {"version", "encoding", "standalone"};
    int next = 0;
    for (;;) {
        const bool space = skipSpace(s, p);
        if (s.substr(p, 2) == "?>") {
            p += 2;
            // `next > 0` only after version was read, so "<?xml?>" fails.
            return next > 0;
        }
        if (!space) return false;
        std::string_view name;
        std::string_view unusedPrefix;
        if (!readQName(s, p, unusedPrefix, name) || !unusedPrefix.empty()) return false;
        int which = next;
        while (which < 3 && name != names[which]) ++which;
        // Names must come in the order version, encoding, standalone, each at most once, with
        // version first. For `version="1.0" standalone="yes"`, `which` moves from 1 past encoding
        // to 2, so `next` becomes 3.
        if (which == 3 || (next == 0 && which != 0)) return false;
        next = which + 1;
        skipSpace(s, p);
        if (p >= s.size() || s[p] != '=') return false;
        ++p;
        skipSpace(s, p);
        if (p >= s.size() || (s[p] != '"' && s[p] != '\'')) return false;
        const char quote = s[p++];
        // The value runs to the first matching quote; the other quote character may appear inside
        // it.
        const std::size_t end = s.find(quote, p);
        if (end == std::string_view::npos) return false;
        const std::string_view value = s.substr(p, end - p);
        p = end + 1;
        if (which == 0 && value != "1.0") return false;
        // The encoding name is compared ignoring ASCII case, so "utf-8" is accepted.
        if (which == 1 && !equalsIgnoringAsciiCase(value, "UTF-8") && !equalsIgnoringAsciiCase(value, "UTF8")) return false;
        if (which == 2 && value != "yes" && value != "no") return false;
    }
}

// Escapes decoded text as canonical XML writes it. A literal CR here can only come from a
// character reference, because line ends were turned into LF before.
void appendEscapedText(std::string_view decoded, std::string& out) {
    for (char c : decoded) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\r': out += "&#xD;"; break;
        default: out += c;
        }
    }
}

// Tab, LF and CR can reach here only from character references, since decodeAttribute turns the
// literal ones into spaces. Canonical XML writes them as references so they survive a re-read.
void appendEscapedAttribute(std::string_view decoded, std::string& out) {
    for (char c : decoded) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '"': out += "&quot;"; break;
        case '\t': out += "&#x9;"; break;
        case '\n': out += "&#xA;"; break;
        case '\r': out += "&#xD;"; break;
        default: out += c;
        }
    }
}

// An attribute's value as a parser gives it: line ends and blanks as spaces, references
// decoded (a character reference keeps its character).
std::string decodeAttribute(std::string_view raw) {
    // Relies on the value having passed scanCharacters, so each '&' starts a reference that
    // `reference` accepts and the loop always advances.
    std::string out;
    out.reserve(raw.size());
    for (std::size_t p = 0; p < raw.size();) {
        const char c = raw[p];
        if (c == '&') {
            p += reference(raw, p, &out);
        } else if (c == '\r' && p + 1 < raw.size() && raw[p + 1] == '\n') {
            p += 2;
            out += ' ';
        } else {
            out += isSpace(c) ? ' ' : c;
            ++p;
        }
    }
    return out;
}

// Writes `prefix:local`, or only `local` when the prefix is empty.
void qname(std::string_view prefix, std::string_view local, std::string& out) {
    if (!prefix.empty()) {
        out.append(prefix);
        out += ':';
    }
    out.append(local);
}

} // namespace

// On failure the partly filled document is dropped rather than returned.
std::optional<Document> Document::read(std::string_view s) {
    Document d;
    if (!d.parse(s)) return std::nullopt;
    return d;
}

// Clears the arrays first so a Document can be parsed again. A failed parse leaves them partly
// filled.
bool Document::parse(std::string_view s) {
    Document& d = *this;
    d.bytes_ = s;
    d.elements_.clear();
    d.attributes_.clear();
    d.bindings_.clear();
    std::size_t p = 0;
    // A leading UTF-8 byte order mark is skipped. A declaration is accepted only right after it or
    // at offset 0.
    if (s.substr(0, 3) == "\xEF\xBB\xBF") p = 3;
    if (s.substr(p, 5) == "<?xml" && !readDeclaration(s, p)) return false;
    skipSpace(s, p);
    if (p >= s.size() || s[p] != '<') return false;

    struct Open {
        int element;
        int lastChild;
        std::string_view defaultUri;  // the default namespace inside it
        bool contentCanonical;
        bool tagCanonical;
    };
    // thread_local keeps the stack's capacity across parses on the same thread; it is cleared
    // before use.
    thread_local std::vector<Open> stack;
    stack.clear();
    // Resolves a prefix from the innermost element outwards; nullopt when it is not declared.
    auto resolve = [&d](int from, std::string_view prefix) -> std::optional<std::string_view> {
        // Walks parent links outwards; the first binding of the prefix found wins, so an inner
        // declaration shadows an outer one.
        for (int e = from; e != Element::kNone; e = d.elements_[static_cast<std::size_t>(e)].parent) {
            const Element& el = d.elements_[static_cast<std::size_t>(e)];
            for (std::uint32_t b = el.firstBinding; b < el.firstBinding + el.bindingCount; ++b)
                if (d.bindings_[b].prefix == prefix) return d.bindings_[b].uri;
        }
        // An undeclared default namespace means no namespace (empty URI), whereas an undeclared
        // prefix is an error.
        if (prefix.empty()) return std::string_view();
        return std::nullopt;
    };

    bool rootDone = false;
    while (p < s.size()) {
        if (rootDone) {
            // After the root closes, only blanks may follow; a comment, text or second element
            // fails.
            if (!isSpace(s[p])) return false;
            ++p;
            continue;
        }
        if (s[p] != '<') {
            // Text inside the root element.
            std::size_t stop = s.find('<', p);
            // Text with no '<' after it cannot be inside an open element, and text before the root
            // is refused.
            if (stop == std::string_view::npos || stack.empty()) return false;
            const Characters text = scanCharacters(s, p, stop, false);
            if (text == Characters::Invalid) return false;
            if (text != Characters::Canonical) stack.back().contentCanonical = false;
            p = stop;
            continue;
        }
        if (p + 1 >= s.size()) return false;
        if (s[p + 1] == '/') {
            if (stack.empty()) return false;
            Element& e = d.elements_[static_cast<std::size_t>(stack.back().element)];
            std::size_t q = p + 2;
            std::string_view prefix, local;
            // The end tag must repeat the start tag's prefix and local name exactly.
            if (!readQName(s, q, prefix, local) || prefix != e.prefix || local != e.local) return false;
            const bool blankBeforeEnd = skipSpace(s, q);
            if (q >= s.size() || s[q] != '>') return false;
            e.contentEnd = p;
            e.end = q + 1;
            e.contentCanonical = stack.back().contentCanonical;
            // A blank before '>' in the end tag is legal but not canonical.
            e.canonical = e.contentCanonical && stack.back().tagCanonical && !blankBeforeEnd;
            p = q + 1;
            stack.pop_back();
            // A child that must be rewritten forces its parent to be rewritten too, so a canonical
            // element contains only canonical descendants.
            if (!stack.empty() && !e.canonical) stack.back().contentCanonical = false;
            rootDone = stack.empty();
            continue;
        }
        if (s.substr(p, kCdataOpen.size()) == kCdataOpen) {
            // Text taken as it is (the QR code's address of an NFC-e).
            const std::size_t begin = p + kCdataOpen.size();
            const std::size_t stop = s.find("]]>", begin);
            if (stack.empty() || stop == std::string_view::npos || !validCdata(s, begin, stop)) return false;
            // Canonical XML replaces a CDATA section with escaped text, so content holding one
            // always needs rewriting.
            stack.back().contentCanonical = false;
            p = stop + 3;
            continue;
        }
        // Comments, DOCTYPE and processing instructions are outside the subset, and any "<!" that
        // is not CDATA fails.
        if (s[p + 1] == '!' || s[p + 1] == '?') return false;

        // A start tag.
        std::size_t q = p + 1;
        Element e;
        if (!readQName(s, q, e.prefix, e.local)) return false;
        // Element names in the reserved prefixes are rejected.
        if (e.prefix == "xml" || e.prefix == "xmlns") return false;
        e.parent = stack.empty() ? Element::kNone : stack.back().element;
        e.firstAttribute = static_cast<std::uint32_t>(d.attributes_.size());
        e.firstBinding = static_cast<std::uint32_t>(d.bindings_.size());
        e.begin = p;
        bool selfClosing = false;
        // The tag as canonical XML writes it: one space before each attribute, none around
        // '=', double quotes, attributes by name, no namespace declaration, no blank at the end.
        bool tagCanonical = true;
        std::string_view previousName;
        for (;;) {
            // Remembered to test that the separator is exactly one space.
            const std::size_t blankAt = q;
            const bool space = skipSpace(s, q);
            if (q >= s.size()) return false;
            if (s[q] == '>') {
                // `<a >` is legal but canonical XML writes `<a>`.
                if (space) tagCanonical = false;
                ++q;
                break;
            }
            if (s[q] == '/') {
                // A '/' not followed by '>' is malformed.
                if (q + 1 >= s.size() || s[q + 1] != '>') return false;
                q += 2;
                selfClosing = true;
                break;
            }
            // Attributes must be separated from the name and from each other by a blank: `<a
            // x="1"y="2">` fails.
            if (!space) return false;
            if (q - blankAt != 1 || s[blankAt] != ' ') tagCanonical = false;
            Attribute a;
            if (!readQName(s, q, a.prefix, a.local)) return false;
            if (skipSpace(s, q)) tagCanonical = false;
            if (q >= s.size() || s[q] != '=') return false;
            ++q;
            if (skipSpace(s, q)) tagCanonical = false;
            if (q >= s.size() || (s[q] != '"' && s[q] != '\'')) return false;
            const char quote = s[q++];
            // A tag's value ends at the first matching quote, so `'say "hi"'` is accepted whole.
            const std::size_t end = s.find(quote, q);
            if (end == std::string_view::npos) return false;
            const Characters value = scanCharacters(s, q, end, true);
            if (value == Characters::Invalid) return false;
            a.raw = s.substr(q, end - q);
            q = end + 1;
            // Out-of-order names, single quotes or non-canonical values all mark the tag for
            // rewriting. `previousName` starts empty, so the first attribute never fails the order
            // test.
            if (quote != '"' || a.local < previousName || value != Characters::Canonical) tagCanonical = false;
            previousName = a.local;
            // Every attribute of an element once, declarations included.
            for (std::size_t i = e.firstAttribute; i < d.attributes_.size(); ++i)
                if (d.attributes_[i].prefix == a.prefix && d.attributes_[i].local == a.local) return false;
            // Declarations also take part in the duplicate check above, before they are removed
            // from the attribute list.
            if ((a.prefix.empty() && a.local == "xmlns") || a.prefix == "xmlns") {
                // A namespace: plain URI text, never the reserved prefixes, never undeclared.
                const std::string_view prefix = a.prefix.empty() ? std::string_view() : a.local;
                if (prefix == "xml" || prefix == "xmlns") return false;
                // A prefix cannot be undeclared with an empty value; only the default namespace
                // may be reset with xmlns="".
                if (!prefix.empty() && a.raw.empty()) return false;
                // These limits make the raw value equal to its decoded URI, so it can be stored
                // and later written between double quotes unchanged.
                for (char c : a.raw)
                    if (isSpace(c) || c == '&' || c == '"' || static_cast<unsigned char>(c) >= 0x80) return false;
                d.bindings_.push_back({prefix, a.raw});
                ++e.bindingCount;
                // Canonical XML may drop or move declarations, so an element that declares any is
                // always rewritten.
                tagCanonical = false;
            } else if (!a.prefix.empty()) {
                // Attributes in a namespace (xml:*, xsi:*) are left to the full parser.
                return false;
            }
            d.attributes_.push_back(a);
        }
        // Declarations apart: attributes keep only the element's own attributes.
        {
            // remove_if keeps the order of the remaining attributes, so attributeCount counts the
            // element's own attributes in source order.
            auto first = d.attributes_.begin() + e.firstAttribute;
            auto kept = std::remove_if(first, d.attributes_.end(), [](const Attribute& a) {
                return (a.prefix.empty() && a.local == "xmlns") || a.prefix == "xmlns";
            });
            d.attributes_.erase(kept, d.attributes_.end());
            e.attributeCount = static_cast<std::uint32_t>(d.attributes_.size() - e.firstAttribute);
        }
        const int index = static_cast<int>(d.elements_.size());
        d.elements_.push_back(e);
        Element& added = d.elements_.back();
        // Inherited from the parent's open entry; the element's own default declaration, if any,
        // replaces it.
        std::string_view defaultUri = stack.empty() ? std::string_view() : stack.back().defaultUri;
        for (std::uint32_t b = added.firstBinding; b < added.firstBinding + added.bindingCount; ++b)
            if (d.bindings_[b].prefix.empty()) defaultUri = d.bindings_[b].uri;
        if (added.prefix.empty()) {
            // An unprefixed element takes the default namespace, which may be empty (no
            // namespace).
            added.uri = defaultUri;
        } else {
            // The element's own declarations count for its own name.
            const auto uri = [&]() -> std::optional<std::string_view> {
                for (std::uint32_t b = added.firstBinding; b < added.firstBinding + added.bindingCount; ++b)
                    if (d.bindings_[b].prefix == added.prefix) return d.bindings_[b].uri;
                return resolve(added.parent, added.prefix);
            }();
            // An undeclared prefix makes the whole parse fail.
            if (!uri) return false;
            added.uri = *uri;
        }
        if (!stack.empty()) {
            Open& parent = stack.back();
            // The open entry keeps the last child so each new child is linked in constant time.
            if (parent.lastChild == Element::kNone)
                d.elements_[static_cast<std::size_t>(parent.element)].firstChild = index;
            else
                d.elements_[static_cast<std::size_t>(parent.lastChild)].nextSibling = index;
            parent.lastChild = index;
        } else if (index != 0) {
            return false;  // a second root
        }
        // Content starts just after the start tag's '>'; for `<a/>` it is empty and ends there
        // too.
        added.contentBegin = q;
        p = q;
        if (selfClosing) {
            // <a/> is written <a></a>.
            added.contentEnd = q;
            added.end = q;
            added.contentCanonical = true;
            // Canonical XML writes `<a/>` as `<a></a>`, so the element cannot be copied verbatim,
            // though its empty content is canonical.
            added.canonical = false;
            if (!stack.empty()) stack.back().contentCanonical = false;
            rootDone = stack.empty();
        } else {
            // At most kMaxDepth elements are open at once; a self-closing element is never pushed,
            // so it does not count.
            if (static_cast<int>(stack.size()) >= kMaxDepth) return false;
            stack.push_back({index, Element::kNone, defaultUri, true, tagCanonical});
        }
    }
    // False when the input ends with elements still open, or with no root at all.
    return rootDone;
}

std::optional<std::string> Document::attribute(int element, std::string_view local) const {
    // Only unprefixed attributes exist here; the value is returned decoded, as a copy.
    const Element& e = this->element(element);
    for (auto a = attributesBegin(e); a != attributesEnd(e); ++a)
        if (a->prefix.empty() && a->local == local) return decodeAttribute(a->raw);
    return std::nullopt;
}

std::optional<std::string_view> Document::compactLeafText(int element) const {
    if (element == Element::kNone) return std::nullopt;
    const Element& e = this->element(element);
    if (e.firstChild != Element::kNone) return std::nullopt;
    const std::string_view raw = bytes_.substr(e.contentBegin, e.contentEnd - e.contentBegin);
    // Gives the raw bytes only when they equal the parsed text: no blank, reference or CDATA.
    // Otherwise the caller must use text(). An empty element gives an empty view, not nullopt.
    // Example: `<cUF>35</cUF>` gives "35".
    if (raw.find_first_of(" \t\r\n&<") != std::string_view::npos) return std::nullopt;
    return raw;
}

std::optional<std::string_view> Document::attributeView(int element, std::string_view local, std::string& scratch) const {
    if (element == Element::kNone) return std::nullopt;
    const Element& e = this->element(element);
    for (auto a = attributesBegin(e); a != attributesEnd(e); ++a) {
        if (!a->prefix.empty() || a->local != local) continue;
        // Without '&', tab, LF or CR, decodeAttribute would return the value unchanged, so the raw
        // view is returned without copying.
        if (a->raw.find_first_of("&\t\n\r") == std::string_view::npos) return a->raw;
        // The returned view points into `scratch` and stays valid only while `scratch` is not
        // changed.
        scratch = decodeAttribute(a->raw);
        return std::string_view(scratch);
    }
    return std::nullopt;
}

int Document::firstWithAttribute(std::string_view local, std::string_view value) const {
    // Elements are in start-tag order, so this finds the first match in document order; kNone when
    // none matches.
    for (int e = 0; e < static_cast<int>(elements_.size()); ++e) {
        const Element& el = elements_[static_cast<std::size_t>(e)];
        for (auto a = attributesBegin(el); a != attributesEnd(el); ++a) {
            if (!a->prefix.empty() || a->local != local) continue;
            // Decodes only when needed, so `value` is always compared against the value as a
            // parser gives it.
            const bool plainValue = a->raw.find_first_of("&\t\n\r") == std::string_view::npos;
            if (plainValue ? a->raw == value : decodeAttribute(a->raw) == value) return e;
        }
    }
    return Element::kNone;
}

// Writes canonical text for content between child elements: runs of plain bytes are copied as they
// are, and only the four special bytes are handled one by one.
void Document::appendCanonicalText(std::size_t begin, std::size_t end, std::string& out) const {
    const std::string_view s = bytes_;
    std::string decoded;
    for (std::size_t p = begin; p < end;) {
        std::size_t q = p;
        while (q < end && s[q] != '&' && s[q] != '<' && s[q] != '>' && s[q] != '\r') ++q;
        out.append(s.data() + p, q - p);
        if (q >= end) break;
        p = q;
        if (s[p] == '>') {
            out += "&gt;";
            ++p;
        } else if (s[p] == '\r') {
            out += '\n';
            // A line end becomes LF as a parser reads it, and a lone CR counts as one line end.
            p += (p + 1 < end && s[p + 1] == '\n') ? 2 : 1;
        } else {
            // A reference or a CDATA section: decoded as the text reads, then escaped.
            decoded.clear();
            std::size_t next;
            if (s[p] == '&') {
                next = p + reference(s, p, &decoded);
            } else {
                // In this range '<' can only open a CDATA section, since child elements lie
                // outside it. Its characters are decoded and then escaped: "<![CDATA[a<b]]>"
                // becomes "a&lt;b".
                next = s.find("]]>", p) + 3;
                appendText(p, next, decoded);
            }
            // For example "&#65;" becomes "A", "&quot;" becomes a plain '"', and "&#xD;" comes
            // back as "&#xD;".
            appendEscapedText(decoded, out);
            p = next;
        }
    }
}

int Document::child(int element, std::string_view local) const {
    if (element == Element::kNone) return Element::kNone;
    // Matches on the local name only, ignoring prefix and namespace, and returns the first such
    // direct child.
    for (int c = this->element(element).firstChild; c != Element::kNone; c = this->element(c).nextSibling)
        if (this->element(c).local == local) return c;
    return Element::kNone;
}

// Relies on the range having been checked by parse, so each '&' is a valid reference and each '<'
// opens a CDATA section.
void Document::appendText(std::size_t begin, std::size_t end, std::string& out) const {
    const std::string_view s = bytes_;
    for (std::size_t p = begin; p < end;) {
        const char c = s[p];
        if (c == '&') {
            p += reference(s, p, &out);
        } else if (c == '<') {
            // A CDATA section (the only markup between elements): its characters as they are.
            const std::size_t from = p + kCdataOpen.size();
            const std::size_t stop = s.find("]]>", from);
            for (std::size_t q = from; q < stop;) {
                if (s[q] == '\r') {
                    out += '\n';
                    q += (q + 1 < stop && s[q + 1] == '\n') ? 2 : 1;
                } else {
                    // Other bytes, including '&' and '<', are taken literally inside CDATA.
                    out += s[q++];
                }
            }
            p = stop + 3;
        } else if (c == '\r') {
            // A line end as a parser reads it: CR LF and a lone CR become LF.
            out += '\n';
            p += (p + 1 < end && s[p + 1] == '\n') ? 2 : 1;
        } else {
            out += c;
            ++p;
        }
    }
}

std::string Document::text(int element) const {
    std::string out;
    if (element == Element::kNone) return out;
    const Element& e = this->element(element);
    std::size_t at = e.contentBegin;
    for (int c = e.firstChild; c != Element::kNone; c = this->element(c).nextSibling) {
        const Element& ch = this->element(c);
        // The child's start tag begins at the '<' before its name (with its prefix).
        appendText(at, ch.begin, out);
        // Recursion depth is bounded by kMaxDepth from parsing.
        out += text(c);
        at = ch.end;
    }
    appendText(at, e.contentEnd, out);
    return out;
}

// The element is written as the apex: its tag is always rebuilt, even when canonical, so every
// namespace in scope can be declared on it.
bool Document::canonical(int element, std::string& out) const { return canonicalElement(element, true, out); }

bool Document::canonicalElement(int index, bool apex, std::string& out) const {
    const Element& e = element(index);
    // Below the apex a canonical element's bytes already are its canonical form, including all its
    // descendants.
    if (!apex && e.canonical) {
        out.append(bytes_.substr(e.begin, e.end - e.begin));
        return true;
    }
    out += '<';
    qname(e.prefix, e.local, out);
    // The namespaces to declare: on the apex every one in scope (but an empty default), below
    // it those that differ from the parent's. Most elements declare none.
    if (apex || e.bindingCount > 0) {
        std::vector<NamespaceBinding> declared;
        // Returns an empty URI when the prefix is not declared, so a redundant xmlns="" under no
        // default namespace is not written.
        auto inScope = [this](int from, std::string_view prefix) -> std::string_view {
            for (int x = from; x != Element::kNone; x = element(x).parent) {
                const Element& el = element(x);
                for (std::uint32_t b = el.firstBinding; b < el.firstBinding + el.bindingCount; ++b)
                    if (bindings_[b].prefix == prefix) return bindings_[b].uri;
            }
            return {};
        };
        if (apex) {
            // Walks outwards and keeps only the first binding seen per prefix, so the innermost
            // declaration wins.
            for (int x = index; x != Element::kNone; x = element(x).parent) {
                const Element& el = element(x);
                for (std::uint32_t b = el.firstBinding; b < el.firstBinding + el.bindingCount; ++b) {
                    const NamespaceBinding& nb = bindings_[b];
                    const bool seen = std::any_of(declared.begin(), declared.end(),
                                                  [&](const NamespaceBinding& d) { return d.prefix == nb.prefix; });
                    if (!seen) declared.push_back(nb);
                }
            }
            // An empty default namespace on the apex equals having none, so it is not written.
            std::erase_if(declared, [](const NamespaceBinding& nb) { return nb.prefix.empty() && nb.uri.empty(); });
        } else {
            // Below the apex only declarations that change what the parent has in scope are
            // written.
            for (std::uint32_t b = e.firstBinding; b < e.firstBinding + e.bindingCount; ++b)
                if (inScope(e.parent, bindings_[b].prefix) != bindings_[b].uri) declared.push_back(bindings_[b]);
        }
        // The empty prefix sorts first, so a default declaration precedes the prefixed ones.
        std::sort(declared.begin(), declared.end(),
                  [](const NamespaceBinding& a, const NamespaceBinding& b) { return a.prefix < b.prefix; });
        for (const NamespaceBinding& nb : declared) {
            out += nb.prefix.empty() ? " xmlns" : " xmlns:";
            out.append(nb.prefix);
            out += "=\"";
            out.append(nb.uri);
            out += '"';
        }
    }
    // Attributes without a namespace, by name; usually written in that order already.
    auto writeAttribute = [&out](const Attribute& a) {
        out += ' ';
        out.append(a.local);
        out += "=\"";
        // A raw value without these bytes decodes to itself and needs no escaping; '<' never
        // appears and '>' is written as is.
        if (a.raw.find_first_of("&\"\t\n\r") == std::string_view::npos)
            out.append(a.raw);
        else
            appendEscapedAttribute(decodeAttribute(a.raw), out);
        out += '"';
    };
    const auto first = attributesBegin(e);
    const auto last = attributesEnd(e);
    // Sorting by local name alone gives canonical order because prefixed attributes were rejected
    // during parsing. The is_sorted check avoids building the pointer vector in the common case.
    if (std::is_sorted(first, last, [](const Attribute& a, const Attribute& b) { return a.local < b.local; })) {
        for (auto a = first; a != last; ++a) writeAttribute(*a);
    } else {
        std::vector<const Attribute*> sorted;
        for (auto a = first; a != last; ++a) sorted.push_back(&*a);
        std::sort(sorted.begin(), sorted.end(), [](const Attribute* a, const Attribute* b) { return a->local < b->local; });
        for (const Attribute* a : sorted) writeAttribute(*a);
    }
    out += '>';

    // Content already in canonical form is copied in one piece; otherwise text between children is
    // rewritten, and each child is written verbatim or rebuilt.
    if (e.contentCanonical) {
        out.append(bytes_.substr(e.contentBegin, e.contentEnd - e.contentBegin));
    } else {
        std::size_t at = e.contentBegin;
        for (int c = e.firstChild; c != Element::kNone; c = element(c).nextSibling) {
            const Element& ch = element(c);
            appendCanonicalText(at, ch.begin, out);
            if (!canonicalElement(c, false, out)) return false;
            at = ch.end;
        }
        appendCanonicalText(at, e.contentEnd, out);
    }
    out += "</";
    qname(e.prefix, e.local, out);
    out += '>';
    return true;
}

} // namespace quiral::nfe::plain_xml
