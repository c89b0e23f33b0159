#include "nfe/one_pass_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "nfe/enums.h"
#include "nfe/field_selection.h"
#include "nfe/one_pass_schema.h"
#include "nfe/tag_scanner.h"
#include "nfe/text_search.h"
#include "nfe/xml_values.h"

namespace quiral::nfe {

namespace {

using one_pass::Group;
using one_pass::GroupValues;
using one_pass::Hook;
using one_pass::Schema;

constexpr std::size_t npos = std::string_view::npos;

// Characters of a plain element name. A ':' (a prefix) or anything else ends the name, and the
// start tag is then not plain unless '>', '/' or a single blank follows.
struct NameChars {
    bool ok[256]{};
    constexpr NameChars() {
        for (int c = 'a'; c <= 'z'; ++c) ok[c] = true;
        for (int c = 'A'; c <= 'Z'; ++c) ok[c] = true;
        for (int c = '0'; c <= '9'; ++c) ok[c] = true;
        ok[static_cast<unsigned char>('_')] = true;
        ok[static_cast<unsigned char>('-')] = true;
        ok[static_cast<unsigned char>('.')] = true;
    }
};
constexpr NameChars kName{};

// An element name as written, with detail::nameHash's words: its first eight bytes and its
// last eight (when longer than eight), which tell two names of up to sixteen bytes apart.
struct NameKey {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::uint32_t hash = 0;
};

// The key of the name at p, n bytes long, in a text that ends at `end`: its first eight bytes
// are read as one word when the text goes on that far.
[[gnu::always_inline]] inline NameKey nameKey(const char* p, std::size_t n, const char* end) {
    NameKey k;
    if (end - p >= 8) {
        std::memcpy(&k.first, p, 8);
        if (n < 8) k.first &= (std::uint64_t{1} << (8 * n)) - 1;
    } else {
        k.first = detail::loadEight(p, n);
    }
    if (n > 8) std::memcpy(&k.last, p + n - 8, 8);
    k.hash = detail::mixName(k.first, k.last, n);
    return k;
}

// The first '<' among the sixteen bytes from p, or npos (also when fewer than sixteen are
// left, and then they are looked at one by one).
[[gnu::always_inline]] inline std::size_t ltWithinSixteen(const char* d, std::size_t p, std::size_t n) {
#ifdef __SSE2__
    if (n - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + p));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('<'))));
        return mask != 0 ? p + static_cast<std::size_t>(std::countr_zero(mask)) : npos;
    }
#endif
    for (const std::size_t stop = std::min(n, p + 16); p < stop; ++p)
        if (d[p] == '<') return p;
    return npos;
}

// The first '<' from p, or npos. Values between tags are short: sixteen bytes are looked at
// before memchr is called.
[[gnu::always_inline]] inline std::size_t nextLt(const char* d, std::size_t p, std::size_t n) {
    if (const std::size_t k = ltWithinSixteen(d, p, n); k != npos) return k;
    const void* lt = p < n ? std::memchr(d + p, '<', n - p) : nullptr;
    return lt ? static_cast<std::size_t>(static_cast<const char*>(lt) - d) : npos;
}

// Whether the n bytes at a (in a text that ends at `end`) are those at b, an earlier name of
// the same text: eight at a time while both have eight left.
bool sameName(const char* a, const char* b, std::size_t n, const char* end) {
    if (n <= 8 && end - a >= 8) {
        std::uint64_t x = 0;
        std::uint64_t y = 0;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);  // b lies before a in the text, so eight bytes are there too
        const std::uint64_t diff = x ^ y;
        return n == 8 ? diff == 0 : (diff & ((std::uint64_t{1} << (8 * n)) - 1)) == 0;
    }
    return sameBytes(a, b, n);
}

#ifdef __SSE2__
// The bytes of x within [lo, hi]: moved so that lo becomes -128, then compared as signed.
[[gnu::always_inline]] inline __m128i bytesWithin(__m128i x, char lo, char hi) {
    const __m128i moved = _mm_add_epi8(x, _mm_set1_epi8(static_cast<char>(-128 - lo)));
    return _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(-128 + (hi - lo + 1))));
}

// The bytes of x that kName takes: letters, digits, '_', '-' and '.'.
[[gnu::always_inline]] inline unsigned nameBytes(__m128i x) {
    const __m128i letters = bytesWithin(_mm_or_si128(x, _mm_set1_epi8(0x20)), 'a', 'z');
    const __m128i digits = bytesWithin(x, '0', '9');
    const __m128i marks = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('_')),
                                       _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('-')),
                                                    _mm_cmpeq_epi8(x, _mm_set1_epi8('.'))));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(letters, _mm_or_si128(digits, marks))));
}
#endif

// Past the characters of a plain element name from `from`: sixteen bytes at a time while
// sixteen are left (a name's length is not foreseeable, and the byte loop's end is a
// mispredicted branch per name).
[[gnu::always_inline]] inline std::size_t nameEnd(const char* d, std::size_t from, std::size_t n) {
#ifdef __SSE2__
    while (n - from >= 16) {
        const unsigned others = ~nameBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + from))) & 0xFFFFu;
        if (others != 0) return from + static_cast<std::size_t>(std::countr_zero(others));
        from += 16;
    }
#endif
    while (from < n && kName.ok[static_cast<unsigned char>(d[from])]) ++from;
    return from;
}

bool startsTotal(std::string_view name) { return name.size() >= 5 && std::memcmp(name.data(), "total", 5) == 0; }

bool hasDigit(std::string_view s) {
    for (char c : s)
        if (c >= '0' && c <= '9') return true;
    return false;
}

// A document that is not plain: the search reader reads it.
struct NotPlain {};

struct Instance {
    const Group* group = nullptr;
    void* object = nullptr;
    std::uint32_t valuesBegin = 0;
    std::uint64_t opened = 0;  // single subgroups already opened, by index
    // Item (det): what its IPI and impostoDevol groups left.
    bool returnGroup = false;
    bool taxIpi = false;
    bool icms = false;
    std::string_view taxIpiReturned;
    // ICMS: the variant elements inside; IPI: how many of IPITrib and IPINT.
    bool icmsPart = false;
    bool icmsSt = false;
    int ipiCst = 0;
};

struct OpenElement {
    std::string_view name;
    std::uint32_t hash;
    std::size_t tagStart;
    std::size_t contentStart;
    std::uint32_t pendingBegin;
    int instance;  // the group it opened, or -1
};

// What the schema says of element names as the documents write them, by hash: the names of
// a folder repeat from document to document, and a name found here as written is not looked
// up again letter by letter.
class NameCache {
public:
    one_pass::NameInfo classify(const Schema& schema, std::string_view name, const NameKey& key) {
        Entry& e = entries_[key.hash & (kSize - 1)];
        if (e.schema == &schema && e.first == key.first && e.last == key.last && e.size == name.size() &&
            (name.size() <= 16 || std::memcmp(e.middle, name.data() + 8, name.size() - 16) == 0))
            return e.info;
        const one_pass::NameInfo info = schema.classify(name, key.hash);
        if (name.size() <= 16 + sizeof e.middle) {
            e.schema = &schema;
            e.first = key.first;
            e.last = key.last;
            e.size = static_cast<std::uint8_t>(name.size());
            if (name.size() > 16) std::memcpy(e.middle, name.data() + 8, name.size() - 16);
            e.info = info;
        }
        return info;
    }

private:
    static constexpr std::size_t kSize = 512;
    struct Entry {
        const Schema* schema = nullptr;
        std::uint64_t first = 0;
        std::uint64_t last = 0;
        std::uint8_t size = 0;
        char middle[15]{};  // the bytes between the first and the last eight
        one_pass::NameInfo info;
    };
    Entry entries_[kSize];
};

class OnePassReader {
public:
    bool read(NFe& nfe, std::string_view text, const FieldSelection* selection) {
        nfe_ = &nfe;
        text_ = text;
        selection_ = selection;
        taxes_ = !selection || selection->readsTaxes();
        // Most texts have no carriage return at all: one search instead of one per value.
        carriageReturns_ = std::memchr(text.data(), '\r', text.size()) != nullptr;
        elements_.clear();
        std::fill(std::begin(openNames_), std::end(openNames_), 0);
        instances_.clear();
        values_.clear();
        pending_.clear();
        items_ = 0;
        totalSeen_ = false;
        itemSeen_ = false;
        destSeen_ = false;
        try {
            if (!start()) return false;
            walk();
            finish();
            return true;
        } catch (const NotPlain&) {
            return false;
        } catch (const std::exception&) {
            // Whatever the search reader says of it (a bad number, a date ...).
            return false;
        }
    }

private:
    bool start() {
        const std::string_view T = text_;
        quote_ = findText(T, "versao=\"") != npos ? '"' : '\'';
        std::string id = TagScanner::attributeIn(T, "Id=", "infNFe");
        if (!hasDigit(id)) return false;
        const std::string version = TagScanner::attributeIn(T, "versao=", "infNFe");
        double v = 0;
        if (stripBlanks(version).empty() || !field_value::decimal(version, v)) return false;
        nfe_->infNFe.Id = std::move(id);
        nfe_->infNFe.versao = v;
        schema_ = &one_pass::schemaFor(nfe_->infNFe.layoutVersion());
        selected_.reset(selection_, schema_);
        openInstance(&schema_->root, nfe_);
        return true;
    }

    void walk() {
        const char* d = text_.data();
        const std::size_t n = text_.size();
        std::size_t p = 0;
        for (;;) {
            p = nextLt(d, p, n);
            if (p == npos) break;
            if (p + 1 >= n) {
                // A document's text may end with the first character of the next one.
                if (elements_.empty()) break;
                throw NotPlain{};
            }
            const char c = d[p + 1];
            if (c == '/') {
                p = endTag(p);
            } else if (c == '?') {
                p = skipOver(p + 2, "?>");
            } else if (c == '!') {
                if (text_.compare(p, 9, "<![CDATA[") == 0) p = skipOver(p + 9, "]]>");
                else if (text_.compare(p, 4, "<!--") == 0) p = skipOver(p + 4, "-->");
                else throw NotPlain{};
            } else {
                p = startTag(p);
            }
        }
        if (!elements_.empty()) throw NotPlain{};
    }

    // Past `end` from `from`; what lies between must hold no '<', which the search reader
    // would take for a tag.
    std::size_t skipOver(std::size_t from, std::string_view end) const {
        const std::size_t q = text_.find(end, from);
        if (q == npos || std::memchr(text_.data() + from, '<', q - from)) throw NotPlain{};
        return q + end.size();
    }

    std::size_t endTag(std::size_t p) {
        if (elements_.empty()) throw NotPlain{};
        const OpenElement& e = elements_.back();
        const std::size_t len = e.name.size();
        if (p + 2 + len >= text_.size() || text_[p + 2 + len] != '>' ||
            !sameName(text_.data() + p + 2, e.name.data(), len, text_.data() + text_.size()))
            throw NotPlain{};
        closeElement(p, p + 3 + len);
        return p + 3 + len;
    }

    std::size_t startTag(std::size_t p) {
        const char* d = text_.data();
        const std::size_t n = text_.size();
        std::size_t q = nameEnd(d, p + 1, n);
        if (q == p + 1 || q >= n) throw NotPlain{};
        const std::string_view name = text_.substr(p + 1, q - p - 1);
        bool decorated = false;
        bool selfClosing = false;
        if (d[q] == '>') {
            ++q;
        } else if (d[q] == '/') {
            if (q + 1 >= n || d[q + 1] != '>') throw NotPlain{};
            selfClosing = true;
            q += 2;
        } else if (d[q] == ' ') {
            decorated = true;
            q = attributes(q, selfClosing);
        } else {
            throw NotPlain{};
        }
        const NameKey key = nameKey(name.data(), name.size(), d + n);
        // The search reader's items lie between the first "<det nItem=" and the first "<total";
        // in a plain document each is a start tag, seen here in order.
        if (!totalSeen_ && startsTotal(name)) totalSeen_ = true;
        if (selfClosing) {
            // Nothing reads an empty element written this way; one the readers look for is
            // read otherwise by the search reader.
            const one_pass::NameInfo info = names_.classify(*schema_, name, key);
            if (info.group || info.fieldId >= 0) throw NotPlain{};
            return q;
        }
        const one_pass::NameInfo info = admit(name, key, decorated);
        if (!info.group) {
            noteIcmsVariant(name);
            // Most elements hold a value and nothing else: read at once, without being opened.
            if (const std::size_t endTag = leafEndTag(name, q); endTag != npos) {
                readLeaf(info, q, endTag);
                return endTag + 3 + name.size();
            }
        }
        openElement(name, key, info, p, q);
        if (!instances_.empty() && instances_.back().group->hook == Hook::Taxes && elements_.back().instance >= 0 &&
            taxesPassable())
            if (const std::size_t end = passOverTaxes(q); end != npos) return end;
        return q;
    }

    // Whether an item's imposto may be passed over: with the taxes skipped and no field of its
    // groups read under this selection (not even the returned IPI of the item), the search
    // reader takes nothing from it. Made once per schema and selection, with the names of the
    // groups inside it.
    bool taxesPassable() {
        if (taxes_ || !selection_) return false;
        if (passSchema_ == schema_ && passGeneration_ == selected_.generation()) return passable_;
        passSchema_ = schema_;
        passGeneration_ = selected_.generation();
        taxGroups_.clear();
        const int returnedIpi = schema_->fieldId("vIPIDevol");
        passable_ = returnedIpi < 0 || !selected_.contains(static_cast<std::int16_t>(returnedIpi));
        const Group* taxes = instances_.back().group;
        std::vector<const Group*> open{taxes};
        while (!open.empty() && passable_) {
            const Group* g = open.back();
            open.pop_back();
            if (!activeFields(*g).empty()) passable_ = false;
            for (const auto& child : g->children) {
                taxGroups_.push_back({detail::nameHash(child->element), child->element});
                open.push_back(child.get());
            }
        }
        return passable_;
    }

    bool isTaxGroup(std::string_view name, std::uint32_t hash) const {
        for (const auto& [h, element] : taxGroups_)
            if (h == hash && element.size() == name.size() && sameBytes(element.data(), name.data(), name.size()))
                return true;
        return false;
    }

    // Passes over the imposto element whose content starts at `from`: the position of its end
    // tag, or npos when something in it is for the walk to see (an element that a group or
    // field of the item or the document would take, a group out of its place, a reform group
    // that is read, markup other than plain tags, a name open around it). Every '<' up to the
    // first "</imposto>" is looked at, in one pass.
    std::size_t passOverTaxes(std::size_t from) {
        constexpr std::string_view kEnd = "</imposto>";
        const char* d = text_.data();
        const std::size_t n = text_.size();
        for (std::size_t p = from;;) {
            p = nextLt(d, p, n);
            if (p == npos || p + 1 >= n) return npos;
            if (d[p + 1] == '/') {
                if (p + 2 < n && d[p + 2] == 'i' && text_.compare(p, kEnd.size(), kEnd) == 0) return p;
                p += 2;
                continue;
            }
            const std::size_t q = nameEnd(d, p + 1, n);
            if (q == p + 1) return npos;
            const std::string_view name = text_.substr(p + 1, q - p - 1);
            const NameKey key = nameKey(name.data(), name.size(), d + n);
            if (isOpen(name, key.hash) || startsTotal(name)) return npos;
            const one_pass::NameInfo info = names_.classify(*schema_, name, key);
            if (info.reform >= 0 && readsReform(info.reform)) return npos;
            if (info.group && !isTaxGroup(name, key.hash)) return npos;
            if (info.fieldId >= 0)
                for (std::size_t i = 0; i + 1 < instances_.size(); ++i)
                    if (instances_[i].group->slotById[static_cast<std::size_t>(info.fieldId)] >= 0) return npos;
            p = q;
        }
    }

    // The attributes of a start tag from the blank after its name; the position after '>'.
    std::size_t attributes(std::size_t q, bool& selfClosing) const {
        const char* d = text_.data();
        const std::size_t n = text_.size();
        for (;;) {
            while (q < n && branco(d[q])) ++q;
            if (q >= n) throw NotPlain{};
            if (d[q] == '>') return q + 1;
            if (d[q] == '/') {
                if (q + 1 >= n || d[q + 1] != '>') throw NotPlain{};
                selfClosing = true;
                return q + 2;
            }
            const std::size_t nameStart = q;
            while (q < n && !branco(d[q]) && d[q] != '=' && d[q] != '>' && d[q] != '<' && d[q] != '/') ++q;
            if (q == nameStart) throw NotPlain{};
            while (q < n && branco(d[q])) ++q;
            if (q >= n || d[q] != '=') throw NotPlain{};
            ++q;
            while (q < n && branco(d[q])) ++q;
            if (q >= n || (d[q] != '"' && d[q] != '\'')) throw NotPlain{};
            const char quote = d[q];
            const std::size_t close = text_.find(quote, q + 1);
            if (close == npos || std::memchr(d + q + 1, '<', close - q - 1)) throw NotPlain{};
            q = close + 1;
        }
    }

    // What the schema says of a start tag's name, once the checks that keep the document plain
    // have passed. The search reader's field takes the first "<name>" and the first "</name>"
    // of a group, letter case ignored: an element inside one of the same name would change both.
    one_pass::NameInfo admit(std::string_view name, const NameKey& key, bool decorated) {
        if (isOpen(name, key.hash)) throw NotPlain{};
        const one_pass::NameInfo info = names_.classify(*schema_, name, key);
        if (info.reform >= 0 && readsReform(info.reform)) throw NotPlain{};
        if (info.fieldId >= 0 && decorated) throw NotPlain{};
        return info;
    }

    // The ICMS variants that change its CST, by the elements inside the ICMS group.
    void noteIcmsVariant(std::string_view name) {
        if (instances_.empty() || instances_.back().group->hook != Hook::Icms) return;
        if (name == "ICMSPart") instances_.back().icmsPart = true;
        else if (name == "ICMSST") instances_.back().icmsSt = true;
    }

    // The position of the end tag of the element `name` whose start tag ends at `from`, when
    // only text lies between the two; else npos.
    std::size_t leafEndTag(std::string_view name, std::size_t from) const {
        const char* d = text_.data();
        const std::size_t n = text_.size();
        const std::size_t r = nextLt(d, from, n);
        const std::size_t len = name.size();
        if (r == npos || r + 2 + len >= n || d[r + 1] != '/' || d[r + 2 + len] != '>' || !sameName(d + r + 2, name.data(), len, d + n))
            return npos;
        return r;
    }

    // Calls take(index) for the value slot of every open group that watches field `fieldId`
    // and holds no value of it yet (an earlier element of the name holds the value).
    template <typename Take>
    void forFreeSlots(std::int16_t fieldId, Take take) {
        if (fieldId < 0) return;
        for (const Instance& inst : instances_) {
            const int slot = inst.group->slotById[static_cast<std::size_t>(fieldId)];
            if (slot < 0) continue;
            const std::uint32_t index = inst.valuesBegin + static_cast<std::uint32_t>(slot);
            if (!values_[index].data()) take(index);
        }
    }

    // An element of text alone, from `contentStart` to its end tag at `endTag`: its fields
    // take its value as opening and closing it would give it to them.
    void readLeaf(const one_pass::NameInfo& info, std::size_t contentStart, std::size_t endTag) {
        std::string_view value;
        forFreeSlots(info.fieldId, [&](std::uint32_t index) {
            if (!value.data()) value = closingValue(contentStart, endTag);
            values_[index] = value;
        });
    }

    void openElement(std::string_view name, const NameKey& key, const one_pass::NameInfo& info, std::size_t tagStart,
                     std::size_t contentStart) {
        const int opened = info.group ? openGroup(name, tagStart, contentStart) : -1;
        const auto pendingBegin = static_cast<std::uint32_t>(pending_.size());
        forFreeSlots(info.fieldId, [&](std::uint32_t index) {
            values_[index] = text_.substr(contentStart, 0);  // taken; the value comes with the end tag
            pending_.push_back(index);
        });
        elements_.push_back(OpenElement{name, key.hash, tagStart, contentStart, pendingBegin, opened});
        ++openNames_[key.hash & 63];
    }

    // Whether an element of the name, letter case ignored, is open.
    bool isOpen(std::string_view name, std::uint32_t hash) const {
        if (openNames_[hash & 63] == 0) return false;
        for (const OpenElement& e : elements_)
            if (e.hash == hash && e.name.size() == name.size() &&
                sameBytesIgnoringCase(e.name.data(), name.data(), name.size()))
                return true;
        return false;
    }

    // Whether the search reader reads anything of a reform name's element: then the document
    // is its. With the taxes skipped it does not look into imposto; a selection that leaves
    // out every field of the element makes it read empty values, as this reader does.
    bool readsReform(std::int8_t index) const {
        if (!selection_) return true;
        const one_pass::Schema::ReformName& r = schema_->reformNames[static_cast<std::size_t>(index)];
        if (r.always) return true;
        if (r.tax) return taxes_;
        for (const std::int16_t id : r.fieldIds)
            if (selected_.contains(id)) return true;
        return false;
    }

    int openGroup(std::string_view name, std::size_t tagStart, std::size_t contentStart) {
        Instance& parent = instances_.back();
        const Group* g = nullptr;
        std::size_t index = 0;
        for (; index < parent.group->children.size(); ++index)
            if (const std::string& element = parent.group->children[index]->element;
                element.size() == name.size() && sameBytes(element.data(), name.data(), name.size())) {
                g = parent.group->children[index].get();
                break;
            }
        // A group's element anywhere but in its place is found by the search reader there.
        if (!g) throw NotPlain{};
        if (!g->list) {
            if (index >= 64 || (parent.opened >> index) & 1u) throw NotPlain{};
            parent.opened |= std::uint64_t{1} << index;
        }
        std::int32_t nItem = 0;
        switch (g->hook) {
        case Hook::Item: nItem = itemNumber(tagStart, contentStart); break;
        case Hook::Ide:
            // The IPI groups of the items take their default CST from ide.tpNF.
            if (itemSeen_) throw NotPlain{};
            break;
        default: break;
        }
        void* object = g->open(parent.object);
        if (g->hook == Hook::Item) {
            static_cast<Det*>(object)->prod.nItem = nItem;
            itemSeen_ = true;
            ++items_;
        }
        openInstance(g, object);
        return static_cast<int>(instances_.size() - 1);
    }

    // The item's number, from a start tag written <det nItem="N"> with the document's quote
    // and N as the search reader writes it back to find the item.
    std::int32_t itemNumber(std::size_t tagStart, std::size_t contentStart) const {
        if (totalSeen_) throw NotPlain{};
        const std::string_view tag = text_.substr(tagStart, contentStart - tagStart);
        constexpr std::string_view kStart = "<det nItem=";
        if (tag.size() < kStart.size() + 3 || tag.substr(0, kStart.size()) != kStart || tag[kStart.size()] != quote_ ||
            tag[tag.size() - 2] != quote_ || tag.back() != '>')
            throw NotPlain{};
        const std::string_view digits = tag.substr(kStart.size() + 1, tag.size() - kStart.size() - 3);
        const std::int32_t n = field_value::strToInt(digits);
        if (std::to_string(n) != digits) throw NotPlain{};
        return n;
    }

    void openInstance(const Group* g, void* object) {
        const auto begin = static_cast<std::uint32_t>(values_.size());
        values_.resize(values_.size() + g->watchedNames.size());
        Instance instance{};
        instance.group = g;
        instance.object = object;
        instance.valuesBegin = begin;
        instances_.push_back(instance);
    }

    void closeElement(std::size_t endTag, std::size_t elementEnd) {
        const OpenElement e = elements_.back();
        elements_.pop_back();
        --openNames_[e.hash & 63];
        if (e.pendingBegin < pending_.size()) {
            const std::string_view value = closingValue(e.contentStart, endTag);
            for (std::size_t i = e.pendingBegin; i < pending_.size(); ++i) values_[pending_[i]] = value;
            pending_.resize(e.pendingBegin);
        }
        if (e.instance >= 0) closeInstance(text_.substr(e.tagStart, elementEnd - e.tagStart));
    }

    // The value an element's text gives the fields it is taken for, its end tag at `endTag`:
    // never a null view, which marks a field not found.
    std::string_view closingValue(std::size_t contentStart, std::size_t endTag) const {
        const std::string_view value = stripBlanks(text_.substr(contentStart, endTag - contentStart));
        // The search reader drops the line breaks of the item block before reading it.
        if (items_ > 0 && carriageReturns_ && value.find('\r') != npos && insideItem()) throw NotPlain{};
        return value.data() ? value : text_.substr(contentStart, 0);
    }

    bool insideItem() const {
        for (const Instance& inst : instances_)
            if (inst.group->hook == Hook::Item) return true;
        return false;
    }

    Instance* nearest(Hook hook) {
        for (auto it = instances_.rbegin(); it != instances_.rend(); ++it)
            if (it->group->hook == hook) return &*it;
        return nullptr;
    }

    // The fields of `g` that a document can change with this selection: those the selection
    // reads, those read whatever it is (dates) and those whose empty value changes the model.
    // Made once per group and selection.
    const std::vector<std::uint16_t>& activeFields(const Group& g) {
        if (activeSchema_ != schema_ || activeGeneration_ != selected_.generation()) {
            activeSchema_ = schema_;
            activeGeneration_ = selected_.generation();
            active_.assign(schema_->groupCount, {});
            activeMade_.assign(schema_->groupCount, 0);
        }
        std::vector<std::uint16_t>& list = active_[g.index];
        if (activeMade_[g.index]) return list;
        activeMade_[g.index] = 1;
        for (std::size_t i = 0; i < g.fields.size(); ++i) {
            const one_pass::Field& f = g.fields[i];
            if (f.tax && !taxes_) continue;
            if (f.emptyKeeps && !f.date) {
                bool read = false;
                for (std::uint8_t slot : f.slots)
                    if (selected_.contains(g.watchIds[slot])) read = true;
                if (!read) continue;
            }
            list.push_back(static_cast<std::uint16_t>(i));
        }
        return list;
    }

    void applyField(const one_pass::Field& f, void* object, const GroupValues& values) {
        if (f.emptyKeeps) {
            // Read from empty values it would leave the new document's value.
            bool empty = true;
            for (std::uint8_t slot : f.slots)
                if (!(f.date ? values.raw(slot) : values.selected(slot)).empty()) empty = false;
            if (empty) return;
        }
        f.apply(object, values);
    }

    void closeInstance(std::string_view element) {
        Instance inst = instances_.back();
        const Group& g = *inst.group;
        const GroupValues values(g, values_.data() + inst.valuesBegin, selected_);
        if (selection_) {
            for (std::uint16_t i : activeFields(g)) applyField(g.fields[i], inst.object, values);
        } else {
            for (const one_pass::Field& f : g.fields) applyField(f, inst.object, values);
        }
        instances_.pop_back();

        switch (g.hook) {
        case Hook::Icms: {
            Instance* item = nearest(Hook::Item);
            if (item) item->icms = true;
            if (!taxes_) break;
            ICMS& icms = *static_cast<ICMS*>(inst.object);
            if (inst.icmsPart) {
                if (icms.CST == IcmsCst::Code10) icms.CST = IcmsCst::Code10Shared;
                else if (icms.CST == IcmsCst::Code90) icms.CST = IcmsCst::Code90Shared;
            } else if (inst.icmsSt) {
                if (icms.CST == IcmsCst::Code41) icms.CST = IcmsCst::Code41PassedOn;
                else if (icms.CST == IcmsCst::Code60) icms.CST = IcmsCst::Code60PassedOn;
            }
            break;
        }
        case Hook::TaxIpiCst:
            if (instances_.empty()) throw NotPlain{};
            ++instances_.back().ipiCst;
            break;
        case Hook::TaxIpi: {
            Instance* item = nearest(Hook::Item);
            if (!item) throw NotPlain{};
            item->taxIpi = true;
            const int slot = g.slotById[static_cast<std::size_t>(schema_->fieldId("vIPIDevol"))];
            item->taxIpiReturned = values.selected(static_cast<std::uint8_t>(slot));
            if (!taxes_) break;
            if (inst.ipiCst > 1) throw NotPlain{};
            if (inst.ipiCst == 0) {
                static_cast<IPI*>(inst.object)->CST =
                    nfe_->ide.tpNF == InvoiceDirection::Inbound ? IpiCst::Code53 : IpiCst::Code03;
            }
            break;
        }
        case Hook::ReturnGroup: {
            Instance* item = nearest(Hook::Item);
            if (!item) throw NotPlain{};
            item->returnGroup = true;
            break;
        }
        case Hook::Item: {
            // Without impostoDevol the search reader looks for the returned IPI in the item's
            // own IPI group.
            Det& det = *static_cast<Det*>(inst.object);
            if (!inst.returnGroup && inst.taxIpi) det.vIPIDevol = field_value::decimalMoney(inst.taxIpiReturned);
            // Without its ICMS group the search reader would look for the ICMS variants in
            // whatever group it read last.
            if (taxes_ && !inst.icms) throw NotPlain{};
            break;
        }
        case Hook::Observation: {
            if (insideItem() && element.find('\r') != npos) throw NotPlain{};
            static_cast<Obs*>(inst.object)->xCampo = TagScanner::attributeIn(element, "xCampo");
            break;
        }
        case Hook::SupplyDay:
            static_cast<ForDia*>(inst.object)->dia = field_value::integer(TagScanner::attributeIn(element, "dia"));
            break;
        case Hook::Dest: destSeen_ = true; break;
        default: break;
        }
        values_.resize(inst.valuesBegin);
    }

    void finish() {
        // Without a "<total" after them the search reader reads no item.
        if (items_ > 0 && !totalSeen_) throw NotPlain{};
        // The document's own values: the signature's.
        closeInstance(text_);
        if (!destSeen_) nfe_->dest.indIEDest = RecipientTaxpayer::NonTaxpayer;
        nfe_->Signature.URI = TagScanner::attributeIn(text_, "Reference URI=");
    }

    NFe* nfe_ = nullptr;
    std::string_view text_;
    const FieldSelection* selection_ = nullptr;
    one_pass::SelectedFields selected_;
    const Schema* schema_ = nullptr;
    NameCache names_;
    const Schema* activeSchema_ = nullptr;
    std::uint64_t activeGeneration_ = 0;
    std::vector<std::vector<std::uint16_t>> active_;
    std::vector<char> activeMade_;
    const Schema* passSchema_ = nullptr;
    std::uint64_t passGeneration_ = 0;
    bool passable_ = false;
    std::vector<std::pair<std::uint32_t, std::string_view>> taxGroups_;  // the groups inside imposto
    bool taxes_ = true;
    bool carriageReturns_ = false;  // the text holds a '\r'
    char quote_ = '"';
    bool totalSeen_ = false;  // a start tag "<total..." before this point
    bool itemSeen_ = false;
    bool destSeen_ = false;
    int items_ = 0;
    std::vector<OpenElement> elements_;
    std::uint16_t openNames_[64]{};  // open elements by name hash, for the nesting check
    std::vector<Instance> instances_;
    std::vector<std::string_view> values_;
    std::vector<std::uint32_t> pending_;
};

} // namespace

bool readOnePass(NFe& nfe, std::string_view text, const FieldSelection* selection) {
    thread_local OnePassReader reader;
    return reader.read(nfe, text, selection);
}

} // namespace quiral::nfe
