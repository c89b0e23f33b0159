/*
 * Reads fields out of XML text by plain string search rather than a parser. TLeitor narrows the
 * text level by level with rExtrai, each level a view into the one above it. The typed readers
 * then search the current group for a tag and convert what lies between it and its closing tag.
 * Every view points into a buffer the reader owns. SetArquivo replaces the main buffer and copies
 * the views still held in levels and stored groups, and each buffer builds a TagIndex on its first
 * search. The conversions accept loose input (either decimal separator, entities, CDATA, several
 * date layouts). StrToInt and the date conversions throw EConversaoNFe on text they cannot read.
 */
#include "nfe/Leitor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "core/text_helpers.h"
#include "core/win1252.h"

namespace quiral::nfe {

namespace {

constexpr std::size_t npos = std::string_view::npos;

unsigned char foldAscii(char c) {
    auto b = static_cast<unsigned char>(c);
    // Only ASCII A–Z are folded. Bytes above 127, such as accented Windows-1252 letters, must
    // match exactly.
    return (b >= 'A' && b <= 'Z') ? static_cast<unsigned char>(b + ('a' - 'A')) : b;
}

bool equalFold(const char* a, const char* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (foldAscii(a[i]) != foldAscii(b[i])) return false;
    return true;
}

// First occurrence of needle in hay, ASCII letter case ignored.
std::size_t findFold(std::string_view hay, std::string_view needle) {
    // An empty needle matches at 0, as std::string_view::find does.
    if (needle.empty()) return 0;
    if (needle.size() > hay.size()) return npos;
    const unsigned char first = foldAscii(needle[0]);
    // last is the final start position where the needle still fits. Because the needle is no
    // longer than the haystack, the subtraction cannot wrap.
    const std::size_t last = hay.size() - needle.size();
    for (std::size_t i = 0; i <= last; ++i)
        if (foldAscii(hay[i]) == first && equalFold(hay.data() + i + 1, needle.data() + 1, needle.size() - 1))
            return i;
    return npos;
}

// Substring by 1-based position and count, clamped to the text as the classic Copy is.
std::string_view copy1(std::string_view s, std::size_t pos1, std::size_t count) {
    // Position 0 is treated as 1, a position past the end gives empty text, and substr cuts the
    // count down: copy1("abcd", 3, 5) gives "cd".
    if (pos1 < 1) pos1 = 1;
    if (pos1 > s.size()) return {};
    return s.substr(pos1 - 1, count);
}

// Every occurrence of `from` (left to right, not overlapping) replaced by `to`.
bool replaceAll(std::string& s, std::string_view from, std::string_view to) {
    // When nothing matches, the string is left as it is and false is returned. Otherwise a new
    // string is built, so each character is copied once instead of the tail being shifted at every
    // match.
    std::size_t p = s.find(from);
    if (p == npos) return false;
    std::string out;
    out.reserve(s.size());
    std::size_t last = 0;
    while (p != npos) {
        out.append(s, last, p - last);
        out.append(to);
        last = p + from.size();
        // The search resumes after the replaced text, so matches never overlap: replacing "aa" in
        // "aaa" happens once.
        p = s.find(from, last);
    }
    out.append(s, last, npos);
    s.swap(out);
    return true;
}

bool replaceFirst(std::string& s, std::string_view from, std::string_view to) {
    std::size_t p = s.find(from);
    if (p == npos) return false;
    s.replace(p, from.size(), to);
    return true;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string toUtf8(std::string_view ansi) { return win1252ToUtf8(ansi); }

[[noreturn]] void erroInteiro(std::string_view texto) {
    // The text is converted from Windows-1252 to UTF-8 before it goes into the message.
    throw EConversaoNFe("'" + toUtf8(texto) + "' não é um valor inteiro válido");
}

[[noreturn]] void erroData(std::string_view texto) {
    throw EConversaoNFe("Data ou hora inválida: '" + toUtf8(texto) + "'");
}

DateTime encodeOrThrow(const Date& d, const TimeOfDay& t, std::string_view texto) {
    auto v = DateTime::tryEncode(d, t);
    if (!v) erroData(texto);
    return *v;
}

// The decimal rule's text: "." and "," are both the separator; of several, only the last
// one stays. Written with "." into `out`.
void normalizaSeparadores(std::string_view t, std::string& out) {
    out.assign(t.data(), t.size());
    // "1.234,56" has two separators that both become '.', and the loop below drops all but the
    // last, giving "1234.56". "1,5" simply becomes "1.5".
    std::size_t seps = 0;
    for (char& c : out)
        if (c == '.' || c == ',') {
            c = '.';
            ++seps;
        }
    if (seps > 1) {
        std::string tmp;
        tmp.reserve(out.size());
        std::size_t skip = seps - 1;
        for (char c : out) {
            // skip counts down from seps - 1, so only the last separator survives.
            if (c == '.' && skip > 0) {
                --skip;
                continue;
            }
            tmp += c;
        }
        out.swap(tmp);
    }
}

// A floating-point text as the system's text-to-float conversion accepts it: sign, digits
// with one optional "." (at least one digit), optional exponent. The parts are reported
// for the exact fast path.
struct NumeroLido {
    bool negativo = false;
    std::string_view inteiros;   // digits before the separator
    std::string_view decimais;   // digits after it
    bool expoente = false;
    std::string_view semSinal;  // the text without its sign, for the full conversion
};

bool analisaNumero(std::string_view s, NumeroLido& n) {
    std::size_t i = 0;
    // The sign is optional. semSinal starts after it, so from_chars gets unsigned text and the
    // sign is applied at the end.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) n.negativo = s[i++] == '-';
    n.semSinal = s.substr(i);
    std::size_t a = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    n.inteiros = s.substr(a, i - a);
    if (i < s.size() && s[i] == '.') {
        std::size_t b = ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        n.decimais = s.substr(b, i - b);
    }
    // "" and "." are rejected, while ".5" and "5." are accepted because one side has digits.
    if (n.inteiros.empty() && n.decimais.empty()) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        n.expoente = true;
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t c = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        // An exponent needs at least one digit, so "1e" and "1e+" are rejected.
        if (i == c) return false;
    }
    // Any character left over, such as a blank or a letter, rejects the text.
    return i == s.size();
}

double paraDouble(const NumeroLido& n) {
    double v = 0;
    // The general format reads both the fixed and the scientific forms that analisaNumero has
    // already checked.
    auto r = std::from_chars(n.semSinal.data(), n.semSinal.data() + n.semSinal.size(), v,
                             std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Overflow gives infinity, underflow zero, as the floating-point conversion does.
        bool grande = false;
        // On out_of_range, a nonzero digit before the separator is taken as overflow and gives
        // infinity. Otherwise the result is 0, as for "0.1e-999".
        for (char c : n.inteiros)
            if (c != '0') grande = true;
        v = grande ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return n.negativo ? -v : v;
}

// Infinity and NaN are rejected before the scaled magnitude is compared. A value that cannot be
// held becomes 0, not an error.
Money moneyDeDouble(double v) {
    // Outside the range of the fixed-point type the value cannot be held: 0.
    if (!std::isfinite(v) || std::fabs(v) * Money::kScale >= 9.2e18) return Money{};
    return Money::fromDouble(v);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Tag index: every "<name" followed by '>', ' ' or ':' of a text, by name (ASCII letter
// case folded) and the character after it, with the positions in text order. A search
// for "<name>" (or "</name>", "<name ", "<name:") gives exactly the first occurrence a
// plain text search would, because a name free of those three characters is matched at a
// '<' exactly when the run of non-delimiter characters after the '<' equals the name.
namespace detail {

// Built over one buffer and queried with a byte range of that buffer. It returns the first indexed
// tag position at or after the range's start, or kNotIndexed when the query cannot be answered
// from the index.
class TagIndex {
public:
    // A name longer than this is never a key, and a query for it reports kNotIndexed.
    static constexpr std::size_t kMaxName = 64;
    // Kept distinct from npos, so a caller can tell "outside what the index covers" from "indexed
    // and absent".
    static constexpr std::size_t kNotIndexed = npos - 1;

    explicit TagIndex(std::string_view text);

    std::size_t find(std::size_t from, std::size_t to, bool closing, std::string_view name, char delim,
                     bool ignoreCase) const;

private:
    // One distinct name and delimiter pair. begin and count locate its positions in postings_.
    struct Key {
        std::uint32_t hash;
        // The text itself stores the key's name: it is compared from pos + 1, just after the '<'.
        std::uint32_t pos;  // first occurrence, to compare names
        std::uint32_t len;  // name length including a leading '/'
        char delim;
        std::uint32_t begin = 0;
        std::uint32_t count = 0;
    };
    static bool isDelim(char c) { return c == '>' || c == ' ' || c == ':'; }
    // One hash step: XOR the byte, then multiply. The constructor and find mix the same bytes in
    // the same order, so a name and delimiter pair always gets the same hash.
    static std::uint32_t mix(std::uint32_t h, unsigned char c) { return (h ^ c) * 16777619u; }
    std::uint32_t insertKey(std::uint32_t hash, std::uint32_t pos, std::uint32_t len, char delim);
    void grow();

    std::string_view text_;
    // Open addressing with linear probing. The size is kept a power of two, so hash & mask picks a
    // slot.
    std::vector<std::uint32_t> table_;  // key number + 1; 0 is a free slot
    std::vector<Key> keys_;
    // Positions of every indexed '<', grouped by key. Each group is ascending because the
    // positions were added in text order.
    std::vector<std::uint32_t> postings_;
};

TagIndex::TagIndex(std::string_view text) : text_(text) {
    table_.assign(256, 0);
    keys_.reserve(128);
    std::vector<std::uint32_t> entryKey;
    std::vector<std::uint32_t> entryPos;
    entryKey.reserve(text.size() / 16);
    entryPos.reserve(text.size() / 16);
    const char* d = text.data();
    const std::size_t n = text.size();
    std::size_t p = 0;
    while (p < n) {
        const void* hit = std::memchr(d + p, '<', n - p);
        if (!hit) break;
        p = static_cast<std::size_t>(static_cast<const char*>(hit) - d);
        std::size_t q = p + 1;
        // A name of up to kMaxName characters (a leading '/' included) fits before the delimiter.
        // A longer run reaches lim, and that '<' is not indexed.
        const std::size_t lim = std::min(n, p + 2 + kMaxName);
        std::uint32_t h = 2166136261u;
        while (q < lim && !isDelim(d[q])) h = mix(h, foldAscii(d[q++]));
        // A '<' with no delimiter in reach, at the end of the text or after a name that is too
        // long, is skipped.
        if (q < lim) {
            // Letters are folded before hashing, so case variants share one key. The delimiter is
            // mixed in unfolded.
            h = mix(h, static_cast<unsigned char>(d[q]));
            // len leaves out the '<' but counts the '/' of a closing tag, since '/' is not a
            // delimiter.
            std::uint32_t k = insertKey(h, static_cast<std::uint32_t>(p), static_cast<std::uint32_t>(q - p - 1), d[q]);
            ++keys_[k].count;
            entryKey.push_back(k);
            entryPos.push_back(static_cast<std::uint32_t>(p));
        }
        ++p;
    }
    // Counting sort. The first pass counted each key's positions, the prefix sums give each key
    // its start, and the second pass fills positions in text order, so every key's postings come
    // out ascending for find's lower_bound.
    std::uint32_t sum = 0;
    for (Key& k : keys_) {
        k.begin = sum;
        sum += k.count;
        k.count = 0;
    }
    postings_.resize(sum);
    for (std::size_t i = 0; i < entryKey.size(); ++i) {
        Key& k = keys_[entryKey[i]];
        postings_[k.begin + k.count++] = entryPos[i];
    }
}

void TagIndex::grow() {
    std::vector<std::uint32_t> bigger(table_.size() * 2, 0);
    const std::size_t mask = bigger.size() - 1;
    // Keys are reinserted by hash alone. They are all distinct, so no name comparison is needed.
    for (std::uint32_t k = 0; k < keys_.size(); ++k) {
        std::size_t slot = keys_[k].hash & mask;
        while (bigger[slot] != 0) slot = (slot + 1) & mask;
        bigger[slot] = k + 1;
    }
    table_.swap(bigger);
}

std::uint32_t TagIndex::insertKey(std::uint32_t hash, std::uint32_t pos, std::uint32_t len, char delim) {
    std::size_t mask = table_.size() - 1;
    std::size_t slot = hash & mask;
    while (table_[slot] != 0) {
        const Key& k = keys_[table_[slot] - 1];
        // A matching hash is not enough. The name is compared case-folded against the key's first
        // occurrence in the text.
        if (k.hash == hash && k.len == len && k.delim == delim &&
            equalFold(text_.data() + k.pos + 1, text_.data() + pos + 1, len))
            return table_[slot] - 1;
        slot = (slot + 1) & mask;
    }
    keys_.push_back(Key{hash, pos, len, delim});
    table_[slot] = static_cast<std::uint32_t>(keys_.size());
    // The table is kept at most half full, so probing always reaches a free slot and the probing
    // loops end.
    if (keys_.size() * 2 > table_.size()) grow();
    return static_cast<std::uint32_t>(keys_.size() - 1);
}

std::size_t TagIndex::find(std::size_t from, std::size_t to, bool closing, std::string_view name, char delim,
                           bool ignoreCase) const {
    // len counts the '/' of a closing name, matching the len stored by the constructor.
    const std::size_t len = name.size() + (closing ? 1 : 0);
    if (len > kMaxName || !isDelim(delim)) return kNotIndexed;
    std::uint32_t h = 2166136261u;
    if (closing) h = mix(h, '/');
    for (char c : name) {
        // The constructor stops a name at the first delimiter, so a name containing one can never
        // be a key.
        if (isDelim(c)) return kNotIndexed;
        h = mix(h, foldAscii(c));
    }
    h = mix(h, static_cast<unsigned char>(delim));

    // fold chooses a case-insensitive or an exact comparison against the name after "<" or "</".
    auto nameMatches = [&](std::size_t p, bool fold) {
        const char* t = text_.data() + p + 1;
        if (closing) {
            if (*t != '/') return false;
            ++t;
        }
        return fold ? equalFold(t, name.data(), name.size()) : std::memcmp(t, name.data(), name.size()) == 0;
    };

    const std::size_t mask = table_.size() - 1;
    std::size_t slot = h & mask;
    const Key* key = nullptr;
    while (table_[slot] != 0) {
        const Key& k = keys_[table_[slot] - 1];
        // One key holds every case variant of a name. The key is found case-folded, and exact case
        // is checked per position below.
        if (k.hash == h && k.len == len && k.delim == delim && nameMatches(k.pos, true)) {
            key = &k;
            break;
        }
        slot = (slot + 1) & mask;
    }
    if (!key) return npos;
    const std::uint32_t* first = postings_.data() + key->begin;
    const std::uint32_t* last = first + key->count;
    for (const std::uint32_t* it = std::lower_bound(first, last, from); it != last; ++it) {
        // A tag is '<', len name characters and the delimiter, which is len + 2 bytes, and they
        // must end at or before to. With len 3, a tag at 10 needs to >= 15. Positions ascend, so
        // the first tag that runs past to ends the search.
        if (*it + len + 2 > to) return npos;
        // With ignoreCase any position counts. Otherwise later positions are tried until one has
        // exactly the name's case.
        if (ignoreCase || nameMatches(*it, false)) return *it;
    }
    return npos;
}

} // namespace detail

// ---------------------------------------------------------------------------------------

TLeitor::TLeitor() { SetArquivo({}); }
TLeitor::~TLeitor() = default;

// Each view held in levels 1 and up or in the group stack that points into a current buffer is
// copied into a new buffer and pointed at the copy. Empty views and views outside the buffers stay
// as they are. Level 0 is skipped because it is reset to the new text.
void TLeitor::SetArquivo(std::string texto) {
    // Level texts left by a previous read stay readable: they are kept as copies.
    std::deque<Buffer> antigos;
    auto conserva = [&](std::string_view& v) {
        if (v.empty() || !bufferOf(v)) return;
        antigos.push_back(Buffer{std::string(v), nullptr});
        v = antigos.back().text;
    };
    for (int n = 1; n < kNiveis; ++n) conserva(nivel_[n]);
    for (auto& g : group_) conserva(g);

    // The old buffers and their indexes are dropped here; the views still needed were copied
    // above.
    buffers_.clear();
    buffers_.push_back(Buffer{std::move(texto), nullptr});
    for (auto& b : antigos) buffers_.push_back(std::move(b));
    arquivo_ = buffers_.front().text;
    grupo_ = arquivo_;
    nivel_[0] = arquivo_;
    // The skip caches hold positions in the old level texts, so they are reset.
    skip_.fill(SkipCache{});
}

// The stored text stays valid until SetArquivo clears the buffers, which carries over only level
// and group views.
std::string_view TLeitor::GuardaTexto(std::string texto) {
    buffers_.push_back(Buffer{std::move(texto), nullptr});
    return buffers_.back().text;
}

// Only the view is stored, so the caller's text must outlive its use. The next rExtrai reads level
// 0 from it until RestauraArquivo.
void TLeitor::UsaArquivo(std::string_view texto) { arquivo_ = texto; }

void TLeitor::RestauraArquivo() { arquivo_ = buffers_.front().text; }

std::string_view TLeitor::Nivel(int n) const {
    if (n < 0 || n >= kNiveis) return {};
    return nivel_[static_cast<std::size_t>(n)];
}

// Finds the buffer whose text wholly contains the view, by address. std::less gives a total order
// on pointers even across unrelated arrays, which the built-in < does not promise.
const TLeitor::Buffer* TLeitor::bufferOf(std::string_view view) const {
    std::less<const char*> before;
    for (const Buffer& b : buffers_) {
        const char* start = b.text.data();
        const char* end = start + b.text.size();
        if (!before(view.data(), start) && !before(end, view.data() + view.size())) return &b;
    }
    return nullptr;
}

const detail::TagIndex* TLeitor::indexOf(std::string_view view) const {
    if (view.empty()) return nullptr;
    const Buffer* b = bufferOf(view);
    // Index positions are 32-bit, so buffers this large are not indexed and searches fall back to
    // plain text search.
    if (!b || b->text.size() >= std::numeric_limits<std::uint32_t>::max() / 2) return nullptr;
    // Built lazily on the first search in the buffer. The method is const, so the buffer's index
    // member must be mutable.
    if (!b->index) b->index = std::make_unique<detail::TagIndex>(b->text);
    return b->index.get();
}

std::size_t TLeitor::findTag(std::string_view in, bool closing, std::string_view name, char delim,
                             bool ignoreCase) const {
    // "<", the name and a delimiter need at least name + 2 characters.
    if (in.size() < name.size() + 2) return npos;
    if (const detail::TagIndex* idx = indexOf(in)) {
        const Buffer* b = bufferOf(in);
        // The index works in buffer offsets, so the view's start is added to the query range and
        // subtracted from the result.
        const auto from = static_cast<std::size_t>(in.data() - b->text.data());
        std::size_t p = idx->find(from, from + in.size(), closing, name, delim, ignoreCase);
        // npos from the index is final. Only kNotIndexed falls through to the plain search.
        if (p != detail::TagIndex::kNotIndexed) return p == npos ? npos : p - from;
    }
    std::string pattern;
    pattern.reserve(name.size() + 3);
    pattern += '<';
    if (closing) pattern += '/';
    pattern.append(name);
    pattern += delim;
    return ignoreCase ? findFold(in, pattern) : in.find(pattern);
}

// Each level is read from the level above it, so level n needs level n - 1 extracted first. Level
// 0 is the current file text.
std::string_view TLeitor::rExtrai(int nivel, std::string_view TagInicio, std::string_view TagFim, int item) {
    // Level 0 is refreshed on every call, so UsaArquivo and RestauraArquivo take effect.
    nivel_[0] = arquivo_;
    if (Trim(TagFim).empty()) TagFim = TagInicio;
    TagInicio = Trim(TagInicio);
    TagFim = Trim(TagFim);
    // The group is cleared first, so a failed extraction leaves no earlier group for the readers
    // to use.
    grupo_ = {};
    if (nivel < 1 || nivel >= kNiveis) return {};
    const std::string_view S = nivel_[static_cast<std::size_t>(nivel - 1)];
    const std::size_t lf = TagFim.size();

    // Skip item - 1 groups, continuing from the previous call on the same level text.
    std::size_t s = 0;
    const int skips = item - 1;
    if (skips > 0) {
        SkipCache& c = skip_[static_cast<std::size_t>(nivel - 1)];
        int done = 0;
        // Progress is reused only for the same parent text (pointer and size), the same end tag
        // and no more skips than wanted. Asking for item 3 after item 5 starts again from the
        // beginning.
        if (c.level == S.data() && c.levelSize == S.size() && c.tag == TagFim && c.skipped <= skips) {
            done = c.skipped;
            s = c.offset;
        }
        for (; done < skips; ++done) {
            std::size_t p = findTag(S.substr(s), true, TagFim, '>', false);
            // When a closing tag is found, s moves past "</tag>", which is lf + 3 characters. When
            // none is found, s still moves lf + 2, capped at the text's size, so each skip makes
            // progress and the loop ends.
            s = (p != npos) ? s + p + lf + 3 : std::min(S.size(), s + lf + 2);
        }
        c.level = S.data();
        c.levelSize = S.size();
        c.tag.assign(TagFim);
        c.skipped = skips;
        c.offset = s;
    }

    // The text up to the end of the first closing tag.
    std::string_view T = S.substr(s);
    std::size_t c = findTag(T, true, TagFim, '>', false);
    if (c == npos) c = findTag(T, true, TagFim, ':', false);
    // T is cut at the end of the first closing tag, so the opening tag is looked for only within
    // the wanted item. With no closing tag, only lf + 3 characters are kept.
    T = T.substr(0, c != npos ? c + lf + 3 : lf + 3);

    std::size_t st = findTag(T, false, TagInicio, '>', false);
    // The opening tag is tried as "<tag>", then "<tag " for a tag with attributes, then "<tag:".
    if (st == npos) st = findTag(T, false, TagInicio, ' ', false);
    if (st == npos) st = findTag(T, false, TagInicio, ':', false);
    if (st == npos) return {};

    T = T.substr(st);
    c = findTag(T, true, TagFim, '>', false);
    if (c == npos) c = findTag(T, true, TagFim, ':', false);
    // If the closing tag is found at c, the length c + lf + 3 ends just after its '>': in
    // "<a>x</a>", c = 4 and lf = 1 give 8, the whole element. Otherwise only lf + 2 characters are
    // kept.
    const std::size_t comprimento = (c != npos ? c + 1 : 0) + lf + 2;
    std::string_view resultado = T.substr(0, comprimento);
    while (!resultado.empty() && static_cast<unsigned char>(resultado.back()) <= ' ') resultado.remove_suffix(1);

    // Only this level is set. Deeper levels keep whatever a previous call left in them.
    nivel_[static_cast<std::size_t>(nivel)] = resultado;
    grupo_ = resultado;
    return resultado;
}

std::string_view TLeitor::campoBruto(std::string_view TAG, std::string_view TAGparada) const {
    const std::string_view G = grupo_;
    // Field searches ignore letter case and look only inside the current group.
    const std::size_t s = findTag(G, false, TAG, '>', true);
    const std::size_t fecha = findTag(G, true, TAG, '>', true);
    std::size_t e = fecha;
    // If a stop tag is given and found, the field is not read when the stop tag comes before the
    // field's opening tag. If the stop tag is absent, e becomes s, which never blocks.
    if (!Trim(TAGparada).empty()) {
        e = findTag(G, false, TAGparada, '>', true);
        if (e == npos) e = s;
    }
    // pos1 maps a position to 1-based form with 0 for "not found", so an absent opening tag never
    // counts as coming after e.
    auto pos1 = [](std::size_t p) { return p == npos ? std::size_t{0} : p + 1; };
    if (pos1(e) < pos1(s)) return {};
    std::size_t inicio;
    if (s != npos) {
        // The value starts after "<TAG>", which is TAG.size() + 2 characters.
        inicio = s + TAG.size() + 2;
    } else {
        if (e == npos) return {};
        // With no opening tag, the value starts after the last '>' before the stop position.
        std::size_t gt = G.substr(0, e).rfind('>');
        inicio = gt == npos ? 0 : gt + 1;
    }
    // A missing closing tag, or one at or before the value's start, gives an empty value.
    if (fecha == npos || fecha <= inicio) return {};
    return Trim(G.substr(inicio, fecha - inicio));
}

std::string_view TLeitor::rValor(std::string_view TAG, std::string_view TAGparada) const {
    return campoBruto(TAG, TAGparada);
}

// Each branch converts exactly as the matching typed reader does, returning the result in the
// Valor variant.
TLeitor::Valor TLeitor::rCampo(TTipoCampo Tipo, std::string_view TAG, std::string_view TAGparada) const {
    const std::string_view bruto = campoBruto(TAG, TAGparada);
    switch (Tipo) {
    case TTipoCampo::Texto: return toUtf8(ConverteTexto(bruto));
    case TTipoCampo::TextoBruto: return toUtf8(bruto);
    case TTipoCampo::Inteiro: return ConverteInteiro(bruto);
    case TTipoCampo::Decimal: {
        double v = 0;
        ConverteDecimal(bruto, v);
        return v;
    }
    case TTipoCampo::Data: return ConverteData(bruto);
    case TTipoCampo::DataHora: return ConverteDataHora(bruto);
    case TTipoCampo::Hora: return ConverteHora(bruto);
    }
    // Reached only for a Tipo value outside the enumerators.
    return std::string{};
}

std::string TLeitor::rTexto(std::string_view TAG, std::string_view TAGparada) const {
    return toUtf8(ConverteTexto(campoBruto(TAG, TAGparada)));
}

std::string TLeitor::rTextoBruto(std::string_view TAG, std::string_view TAGparada) const {
    return toUtf8(campoBruto(TAG, TAGparada));
}

std::int32_t TLeitor::rInteiro(std::string_view TAG, std::string_view TAGparada) const {
    return ConverteInteiro(campoBruto(TAG, TAGparada));
}

double TLeitor::rReal(std::string_view TAG, std::string_view TAGparada) const {
    double v = 0;
    ConverteDecimal(campoBruto(TAG, TAGparada), v);
    return v;
}

Money TLeitor::rDecimal(std::string_view TAG, int casas) const {
    std::string_view bruto = campoBruto(TAG, {});
    // When FloatIsIntString is set, the text is read as digits with casas implied decimals.
    // "12345" with casas 2 becomes "123.45", and "5" is padded to "05" and becomes ".05", that is
    // 0.05.
    if (!FloatIsIntString || bruto.empty()) return ConverteDecimalMoney(bruto);
    // A negative casas counts as 0: the '.' goes at the end, "12" becomes "12." and is read as 12.
    const std::size_t n = static_cast<std::size_t>(std::max(casas, 0));
    std::string digitos(bruto);
    if (digitos.size() < n) digitos.insert(0, n - digitos.size(), '0');
    digitos.insert(digitos.size() - n, 1, '.');
    return ConverteDecimalMoney(digitos);
}

DateTime TLeitor::rData(std::string_view TAG) const { return ConverteData(campoBruto(TAG, {})); }
DateTime TLeitor::rDataHora(std::string_view TAG) const { return ConverteDataHora(campoBruto(TAG, {})); }
DateTime TLeitor::rHora(std::string_view TAG) const { return ConverteHora(campoBruto(TAG, {})); }

std::string TLeitor::rAtributo(std::string_view Atributo, std::string_view Tag) const {
    const std::string_view A = Trim(Atributo);
    if (A.empty()) return {};
    const std::string_view Tg = Trim(Tag);
    const std::string_view G = grupo_;
    // The tag text is found with a case-sensitive plain search, not as tag syntax.
    const std::size_t t = Tg.empty() ? npos : G.find(Tg);

    std::string comIgual = std::string(A) + "=";
    std::string comBranco = std::string(A) + " ";
    auto busca = [&](std::size_t from, std::size_t& tamanho) {
        // An attribute name given with its '=' is searched for as is. Otherwise "A=" is tried
        // first, then "A " for a form like A = "x".
        if (A.back() == '=') {
            tamanho = A.size();
            return G.find(A, from);
        }
        std::size_t p = G.find(comIgual, from);
        if (p != npos) {
            tamanho = comIgual.size();
            return p;
        }
        tamanho = comBranco.size();
        return G.find(comBranco, from);
    };
    std::size_t tamanho = 0;
    std::size_t a = busca(0, tamanho);
    // An occurrence before the named tag is discarded and the search restarts at the tag. If
    // nothing follows the tag, the result is empty.
    if (t != npos && (a == npos || a < t)) a = busca(t, tamanho);
    if (a == npos) return {};

    const std::string_view resto = Trim(G.substr(a + tamanho));
    const std::size_t dupla = resto.find('"');
    const std::size_t simples = resto.find('\'');
    // The quote used is whichever of ' and " appears first in the rest of the text.
    const char aspa = (dupla == npos || (simples != npos && simples < dupla)) ? '\'' : '"';
    const std::size_t q1 = resto.find(aspa);
    const std::string_view depois = Trim(q1 == npos ? resto : resto.substr(q1 + 1));
    const std::size_t q2 = depois.find(aspa);
    // A missing closing quote, or a value with nothing between the quotes, gives empty text.
    if (q2 == npos || q2 == 0) return {};
    return toUtf8(ConverteTexto(depois.substr(0, q2)));
}

std::string TLeitor::rCampoCNPJCPF(std::string_view TAGparada) const {
    std::string r = rTexto("CNPJ", TAGparada);
    // CPF is read only when CNPJ is blank, under the same stop tag.
    if (Trim(r).empty()) r = rTexto("CPF", TAGparada);
    return r;
}

// 1-based position of the last occurrence, or 0 when it is absent or SubStr is empty.
int TLeitor::PosLast(std::string_view SubStr, std::string_view S) {
    if (SubStr.empty()) return 0;
    std::size_t p = S.rfind(SubStr);
    return p == npos ? 0 : static_cast<int>(p + 1);
}

// Pushes the current group. GroupRestore brings it back, removes it when ARemoveLast is set, and
// falls back to the whole file when the stack is empty.
void TLeitor::GroupStore() { group_.push_back(grupo_); }

void TLeitor::GroupRestore(bool ARemoveLast) {
    if (group_.empty()) {
        grupo_ = arquivo_;
        return;
    }
    grupo_ = group_.back();
    if (ARemoveLast) group_.pop_back();
}

// ---------------------------------------------------------------------------------------
// Conversions.

std::string TLeitor::ConverteTexto(std::string_view bruto) {
    std::string s(bruto);
    // In a CDATA section, only the first start and end markers are removed and no entities are
    // decoded.
    if (s.find('<') != npos && s.find("<![CDATA[") != npos) {
        replaceFirst(s, "<![CDATA[", "");
        replaceFirst(s, "]]>", "");
        return std::string(Trim(s));
    }
    // Text without '&' has no entities, so it is only trimmed.
    if (s.find('&') == npos) return std::string(Trim(s));
    replaceAll(s, "&amp;", "&");
    replaceAll(s, "&lt;", "<");
    replaceAll(s, "&gt;", ">");
    replaceAll(s, "&quot;", "\"");
    replaceAll(s, "&#39;", "'");
    for (std::size_t from = 0;;) {
        std::size_t p = s.find("&#x", from);
        if (p == npos) break;
        std::size_t fim = s.find(';', p + 3);
        if (fim == npos) break;
        std::string_view digitos = std::string_view(s).substr(p + 3, fim - p - 3);
        // Only a nonempty, even count of hex digits is decoded, two digits per byte: "&#x41;"
        // becomes the single byte 0x41. The bytes join the text that toUtf8 later reads as
        // Windows-1252.
        bool valido = !digitos.empty() && digitos.size() % 2 == 0;
        for (char c : digitos)
            if (hexValue(c) < 0) valido = false;
        std::string troca;
        if (valido) {
            for (std::size_t i = 0; i < digitos.size(); i += 2)
                troca += static_cast<char>(hexValue(digitos[i]) * 16 + hexValue(digitos[i + 1]));
        } else {
            // An invalid reference is replaced by its digits alone.
            troca.assign(digitos);
        }
        s.replace(p, fim + 1 - p, troca);
        // The search resumes after the inserted bytes, so they are never read as a new reference.
        from = p + troca.size();
    }
    return std::string(Trim(s));
}

std::int32_t TLeitor::ConverteInteiro(std::string_view bruto) {
    std::uint64_t v = 0;
    std::size_t significativos = 0;
    for (char c : bruto) {
        // Non-digits are skipped, not rejected: "1.234" gives 1234 and "-5" gives 5.
        if (c < '0' || c > '9') continue;
        // Leading zeros do not count toward the ten significant digits.
        if (significativos == 0 && c == '0') continue;
        // More than ten significant digits, or a value above the int32 maximum, gives 0 instead of
        // an error.
        if (++significativos > 10) return 0;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) ? 0 : static_cast<std::int32_t>(v);
}

bool TLeitor::ConverteDecimal(std::string_view bruto, double& valor) {
    valor = 0;
    const std::string_view t = Trim(bruto);
    // Empty text is 0 and counts as success. Text that cannot be read returns false with valor
    // left at 0.
    if (t.empty()) return true;
    std::string normal;
    normalizaSeparadores(t, normal);
    NumeroLido n;
    if (!analisaNumero(normal, n)) return false;
    valor = paraDouble(n);
    return true;
}

Money TLeitor::ConverteDecimalMoney(std::string_view bruto) {
    const std::string_view t = Trim(bruto);
    if (t.empty()) return Money{};
    std::string normal;
    normalizaSeparadores(t, normal);
    NumeroLido n;
    if (!analisaNumero(normal, n)) return Money{};
    // Up to 15 significant digits with at most 4 decimals: the double nearest the text,
    // scaled and rounded, is the exact value, so it is computed exactly.
    std::string_view inteiros = n.inteiros;
    while (!inteiros.empty() && inteiros.front() == '0') inteiros.remove_prefix(1);
    // "1.234,5" becomes "1234.5": inteiros "1234", decimais "5", frac 5 padded to 5000, raw = 1234
    // * kScale + 5000. Texts with an exponent, more than 4 decimals or more than 11 integer digits
    // go through a double below.
    if (!n.expoente && n.decimais.size() <= 4 && inteiros.size() <= 11) {
        std::int64_t raw = 0;
        for (char c : inteiros) raw = raw * 10 + (c - '0');
        std::int64_t frac = 0;
        for (char c : n.decimais) frac = frac * 10 + (c - '0');
        for (std::size_t k = n.decimais.size(); k < 4; ++k) frac *= 10;
        raw = raw * Money::kScale + frac;
        return Money::fromRaw(n.negativo ? -raw : raw);
    }
    return moneyDeDouble(paraDouble(n));
}

// Leading spaces only are skipped. Trailing characters of any kind throw.
std::int32_t TLeitor::StrToInt(std::string_view texto) {
    std::size_t i = 0;
    while (i < texto.size() && texto[i] == ' ') ++i;
    bool negativo = false;
    if (i < texto.size() && (texto[i] == '+' || texto[i] == '-')) negativo = texto[i++] == '-';
    int base = 10;
    // '$', "0x" and a lone 'x' each select hexadecimal.
    if (i < texto.size() && texto[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < texto.size() && texto[i] == '0' && (texto[i + 1] == 'x' || texto[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (i < texto.size() && (texto[i] == 'x' || texto[i] == 'X')) {
        base = 16;
        ++i;
    }
    // A sign or prefix with no digits after it throws.
    if (i == texto.size()) erroInteiro(texto);
    std::uint64_t v = 0;
    for (; i < texto.size(); ++i) {
        int d = base == 16 ? hexValue(texto[i]) : (texto[i] >= '0' && texto[i] <= '9' ? texto[i] - '0' : -1);
        if (d < 0) erroInteiro(texto);
        v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
        // The check runs after every digit, so v never overflows 64 bits and both bases are
        // limited to 32 bits here.
        if (v > 0xFFFFFFFFull) erroInteiro(texto);
    }
    if (base == 16) {
        auto u = static_cast<std::uint32_t>(v);
        std::int32_t r;
        std::memcpy(&r, &u, sizeof r);
        // Hex values above the int32 maximum are bit-copied into negatives: "$FFFFFFFF" gives -1.
        // With '-', the 32-bit two's complement negation is returned.
        return negativo ? static_cast<std::int32_t>(0u - u) : r;
    }
    if (negativo) {
        // 2147483648 is accepted only with '-', giving the int32 minimum.
        if (v > 2147483648ull) erroInteiro(texto);
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(v));
    }
    if (v > 2147483647ull) erroInteiro(texto);
    return static_cast<std::int32_t>(v);
}

DateTime TLeitor::ConverteData(std::string_view bruto) {
    if (bruto.empty()) return DateTime{};
    Date d;
    // Fixed positions for "YYYY-MM-DD". The separators at positions 5 and 8 are not checked, and
    // any non-digit inside a field throws through StrToInt.
    d.year = StrToInt(copy1(bruto, 1, 4));
    d.month = StrToInt(copy1(bruto, 6, 2));
    d.day = StrToInt(copy1(bruto, 9, 2));
    return encodeOrThrow(d, {}, bruto);
}

DateTime TLeitor::ConverteDataHora(std::string_view bruto) {
    if (bruto.empty()) return DateTime{};
    Date d;
    TimeOfDay h;
    // Seconds are optional. A missing or unreadable seconds field gives 0 instead of throwing, for
    // example when copy1 runs past the end and returns empty text.
    auto segundos = [](std::string_view s) {
        try {
            return StrToInt(s);
        } catch (const EConversaoNFe&) {
            return 0;
        }
    };
    // A '/' selects the "DD/MM/YYYY" layout with the time after it.
    if (bruto.find('/') != npos) {
        d.day = StrToInt(copy1(bruto, 1, 2));
        d.month = StrToInt(copy1(bruto, 4, 2));
        d.year = StrToInt(copy1(bruto, 7, 4));
        // bruto[10] is the 11th character, just after the year. A 'T' or blank there puts the hour
        // at position 12, as in "DD/MM/YYYY hh:mm". Otherwise the hour starts at 11.
        const bool separado = bruto.size() >= 11 && (bruto[10] == 'T' || bruto[10] == ' ');
        const std::size_t k = separado ? 12 : 11;
        h.hour = StrToInt(copy1(bruto, k, 2));
        h.minute = StrToInt(copy1(bruto, k + 3, 2));
        h.second = segundos(copy1(bruto, k + 6, 2));
    } else {
        d.year = StrToInt(copy1(bruto, 1, 4));
        d.month = StrToInt(copy1(bruto, 6, 2));
        d.day = StrToInt(copy1(bruto, 9, 2));
        // The ISO layout has the time at the fixed positions 12, 15 and 18. Anything after the
        // seconds, such as a zone offset, is ignored.
        h.hour = StrToInt(copy1(bruto, 12, 2));
        h.minute = StrToInt(copy1(bruto, 15, 2));
        h.second = segundos(copy1(bruto, 18, 2));
    }
    return encodeOrThrow(d, h, bruto);
}

DateTime TLeitor::ConverteHora(std::string_view bruto) {
    if (bruto.empty()) return DateTime{};
    TimeOfDay h;
    h.hour = StrToInt(copy1(bruto, 1, 2));
    h.minute = StrToInt(copy1(bruto, 4, 2));
    h.second = StrToInt(copy1(bruto, 7, 2));
    // Here the seconds are required, unlike in ConverteDataHora, and each field is range-checked
    // before encodeTime.
    if (h.hour > 23 || h.minute > 59 || h.second > 59 || h.hour < 0 || h.minute < 0 || h.second < 0)
        erroData(bruto);
    return DateTime::encodeTime(h);
}

} // namespace quiral::nfe
