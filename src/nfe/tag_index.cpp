/*
 * Builds, in one pass over a text, an index of its tags and answers searches for the first tag of
 * a given name and form within a range of that text. The constructor packs each tag it finds into
 * one word holding key, position and form. It numbers the keys through a linear-probing table on
 * name hash and length, then sorts the words by key into entries_, so each key's run is in text
 * order. find and findField go from a name to its key through procura, then to the first entry at
 * or after the range start through firstEntry, and compare the text's bytes at each entry.
 */
#include "nfe/tag_index.h"

#include <algorithm>
#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "nfe/text_search.h"

namespace quiral::nfe::detail {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Lookup tables for the three characters that can end a tag name; form stays 0 for '>' and for
// every character that is not a delimiter.
struct Tables {
    bool delimiter[256]{};
    unsigned char form[256]{};  // the form a delimiter gives after "<name": 0, 1 or 2
    constexpr Tables() {
        delimiter[static_cast<unsigned char>('>')] = true;
        delimiter[static_cast<unsigned char>(' ')] = true;
        delimiter[static_cast<unsigned char>(':')] = true;
        form[static_cast<unsigned char>(' ')] = 1;
        form[static_cast<unsigned char>(':')] = 2;
    }
};
constexpr Tables kTables{};
constexpr const bool (&kDelimiter)[256] = kTables.delimiter;
constexpr const unsigned char (&kForm)[256] = kTables.form;

// The first eight characters of a name of `len` characters at `p` in a text ending at `end`,
// as one word with the bytes past the name cleared.
inline std::uint64_t firstEight(const char* p, std::size_t len, const char* end) {
    std::uint64_t a;
    if constexpr (std::endian::native == std::endian::little) {
        // Eight bytes are read at once only when all of them lie inside the text. The mask keeps
        // just the name's bytes, so the word equals what loadEight gives for the same name, as the
        // hash needs. Example: len 3 keeps the low 24 bits.
        if (p + 8 <= end) {
            std::memcpy(&a, p, 8);
            if (len < 8) a &= (std::uint64_t{1} << (8 * len)) - 1;
            return a;
        }
    }
    return loadEight(p, len);
}


} // namespace

TagIndex::TagIndex(std::string_view text) : text_(text) {
    table_.assign(256, 0);
    keys_.reserve(256);
    // key << 32 | position << 3 | form; kept by the thread from one text to the next.
    thread_local std::vector<std::uint64_t> lidas;
    // Cleared on each construction, so no entry of an earlier text remains; only the capacity
    // carries over.
    lidas.clear();
    lidas.reserve(text.size() / 6);
    const char* d = text.data();
    const std::size_t n = text.size();
    // An open tag on the stack used by the closing-tag shortcut. Only 32 levels of nesting are
    // kept: deeper open tags are not pushed, and their closing tags take the full path below.
    struct Aberta {
        std::uint64_t firstBytes;  // the name's first eight characters (firstEight)
        std::size_t start;
        std::size_t len;
        std::uint32_t key;
    };
    constexpr std::size_t kMaxDepth = 32;
    Aberta abertas[kMaxDepth];
    std::size_t depth = 0;
#ifdef __SSE2__
    const __m128i menor = _mm_set1_epi8('<');
    const __m128i maior = _mm_set1_epi8('>');
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i doisPontos = _mm_set1_epi8(':');
#endif
    for (std::size_t p = 0; p < n; ++p) {
        // The next '<': sixteen characters at a time, values between tags being mostly short.
#ifdef __SSE2__
        for (; p + 16 <= n; p += 16) {
            const auto m = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + p)), menor)));
            if (m != 0) {
                // Stops at the first '<' in the block; when no full block has one, the scalar loop
                // finishes the last fewer than sixteen characters.
                p += static_cast<std::size_t>(std::countr_zero(m));
                break;
            }
        }
#endif
        while (p < n && d[p] != '<') ++p;
        if (p >= n) break;
        std::size_t q = p + 1;
        const bool fecha = q < n && d[q] == '/';
        if (fecha) ++q;
        const std::size_t start = q;
        if (fecha && depth > 0) {
            // A closing tag usually repeats the name of the open tag last seen: the same
            // characters followed by a delimiter are the same name, with the same key.
            const Aberta& topo = abertas[depth - 1];
            // The character after the candidate name must be a delimiter, so "</ab>" does not
            // match an open "a". The bytes are compared exactly, case included, so a closing tag
            // in another case goes through the hash path below.
            if (start + topo.len < n && kDelimiter[static_cast<unsigned char>(d[start + topo.len])] &&
                firstEight(d + start, topo.len, d + n) == topo.firstBytes &&
                (topo.len <= 8 || sameBytes(d + start + 8, d + topo.start + 8, topo.len - 8))) {
                // The stack is popped only on a match; after a mismatched closing tag the next one
                // is tried against the same open tag.
                --depth;
                const unsigned form = 3u + kForm[static_cast<unsigned char>(d[start + topo.len])];
                // The count grows here as key() would have grown it, so howMany stays equal to the
                // number of entries pushed for the key.
                ++keys_[topo.key].howMany;
                // The position is shifted by three into 32 bits, so it must be below 2^29;
                // TagScanner::indexOf builds no index for a text of 2^28 characters or more.
                lidas.push_back(std::uint64_t{topo.key} << 32 | static_cast<std::uint32_t>(p << 3) | form);
                continue;
            }
        }
        // With lim one past the longest allowed name, reaching lim means no delimiter came in
        // time. Such names are not indexed, and neither is a name cut off by the end of the text.
        const std::size_t lim = std::min(n, start + kMaxName + 1);
#ifdef __SSE2__
        // Names are mostly shorter than sixteen characters: their end is found at once.
        if (q + 16 <= n) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + q));
            const __m128i end = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, maior), _mm_cmpeq_epi8(x, space)),
                                             _mm_cmpeq_epi8(x, doisPontos));
            const auto m = static_cast<unsigned>(_mm_movemask_epi8(end));
            // With no delimiter in the sixteen characters, q skips all of them; since q + 16 <= n
            // and q starts 65 before start + kMaxName + 1, q is still at most lim.
            q = m != 0 ? q + static_cast<std::size_t>(std::countr_zero(m)) : q + 16;
        }
#endif
        while (q < lim && !kDelimiter[static_cast<unsigned char>(d[q])]) ++q;
        // A '<' at the very end of the text is skipped as well. A zero-length name, as in "<>", is
        // indexed under length 0.
        if (q >= lim) continue;
        const std::size_t len = q - start;
        const std::uint64_t a = firstEight(d + start, len, d + n);
        std::uint64_t b = 0;
        // For a name of more than eight characters the last eight are loaded too, as nameHash
        // does, so this hash equals the one a TagName computes. Example: for a 10-character name,
        // b holds characters 2 to 9.
        if (len > 8) {
            if constexpr (std::endian::native == std::endian::little) std::memcpy(&b, d + q - 8, 8);
            else b = loadEight(d + q - 8, 8);
        }
        const std::uint32_t h = mixName(a, b, len);
        // 0 to 2 for an opening tag and 3 to 5 for a closing one, with the delimiter choosing
        // within each group as in TagForm.
        const unsigned form = (fecha ? 3u : 0u) + kForm[static_cast<unsigned char>(d[q])];
        const std::uint32_t k = key(h, static_cast<std::uint32_t>(len));
        lidas.push_back(std::uint64_t{k} << 32 | static_cast<std::uint32_t>(p << 3) | form);
        if (!fecha && depth < kMaxDepth) abertas[depth++] = Aberta{a, start, len, k};
    }
    // Counting sort: each key's count becomes its start in entries_, then the entries are placed
    // in the order they were read, which is text order, so firstEntry can bisect each run.
    std::uint32_t sum = 0;
    for (Key& c : keys_) {
        c.start = sum;
        sum += c.howMany;
        c.howMany = 0;
    }
    entries_.reset(new std::uint32_t[sum]);
    for (std::uint64_t l : lidas) {
        Key& c = keys_[l >> 32];
        entries_[c.start + c.howMany++] = static_cast<std::uint32_t>(l);
    }
    // A very large text does not leave its scratch memory behind.
    if (lidas.capacity() > (std::size_t{1} << 20)) std::vector<std::uint64_t>().swap(lidas);
}

void TagIndex::cresce() {
    // Doubles the table and reinserts every key with the same probe as key(). Sizes stay powers of
    // two from 256, so the mask works, and key() calls this once keys fill half the slots, so
    // every probe meets a free slot.
    std::vector<std::uint32_t> maior(table_.size() * 2, 0);
    const std::size_t mask = maior.size() - 1;
    for (std::uint32_t k = 0; k < keys_.size(); ++k) {
        std::size_t slot = (keys_[k].hash ^ keys_[k].len) & mask;
        while (maior[slot] != 0) slot = (slot + 1) & mask;
        maior[slot] = k + 1;
    }
    table_.swap(maior);
}

inline std::uint32_t TagIndex::key(std::uint32_t hash, std::uint32_t len) {
    const std::size_t mask = table_.size() - 1;
    std::size_t slot = (hash ^ len) & mask;
    while (table_[slot] != 0) {
        Key& c = keys_[table_[slot] - 1];
        // Keys match on hash and length alone, so distinct names equal in both share a key; find
        // tells them apart by comparing bytes.
        if (c.hash == hash && c.len == len) {
            ++c.howMany;
            return table_[slot] - 1;
        }
        slot = (slot + 1) & mask;
    }
    keys_.push_back(Key{hash, len, 0, 1});
    // Each new key sets one of 2048 filter bits, the same bit talvezContenha tests, so the filter
    // never rules out a name present in the text.
    filtro_[(hash >> 6) % kFiltro] |= std::uint64_t{1} << (hash & 63);
    // The slot holds the key number plus one because 0 marks a free slot.
    table_[slot] = static_cast<std::uint32_t>(keys_.size());
    if (keys_.size() * 2 > table_.size()) cresce();
    return static_cast<std::uint32_t>(keys_.size() - 1);
}

const TagIndex::Key* TagIndex::procura(const TagName& name, std::uint32_t len) const {
    const std::size_t mask = table_.size() - 1;
    // Ends at a free slot or at a key of the same hash and length; with the table at most half
    // full, a free slot always exists.
    for (std::size_t slot = (name.hash ^ len) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t k = table_[slot];
        if (k == 0) return nullptr;
        const Key& c = keys_[k - 1];
        if (c.hash == name.hash && c.len == len) return &c;
    }
}

const std::uint32_t* TagIndex::firstEntry(const Key& c, std::size_t from) const {
    const std::uint32_t* it = entries_.get() + c.start;
    const std::uint32_t* end = it + c.howMany;
    // Exactly the entries at positions before from are below from << 3, because the form takes
    // only the low three bits. Example: from 10 gives 80, so an entry at 10 with form 3 (83) is
    // kept and one at 9 with form 2 (74) is skipped. Short runs are scanned and longer ones
    // bisected.
    const auto keyOf = static_cast<std::uint32_t>(from << 3);
    if (c.howMany > 8) return std::lower_bound(it, end, keyOf);
    while (it != end && *it < keyOf) ++it;
    return it;
}

bool TagIndex::find(std::size_t from, std::size_t to, const TagName& name, unsigned forms, bool ignoraCaixa,
                     std::size_t (&pos)[6]) const {
    // False sends the caller to a text search; true with no key leaves pos as the caller set it.
    if (!name.indexable) return false;
    const std::string_view nm = name.name;
    const auto len = static_cast<std::uint32_t>(nm.size());
    const Key* c = procura(name, len);
    if (!c) return true;
    const std::uint32_t* it = firstEntry(*c, from);
    const std::uint32_t* end = entries_.get() + c->start + c->howMany;
    for (; it != end; ++it) {
        const std::size_t p = *it >> 3;
        const unsigned form = *it & 7u;
        // The smallest tag takes len + 2 characters and must end by to. Entries come in position
        // order, so no later entry fits either.
        if (p + len + 2 > to) break;
        if (!(forms & (1u << form))) continue;
        const std::size_t fecha = form >= 3 ? 1 : 0;
        // A closing tag needs one more character for the '/'.
        if (p + len + 2 + fecha > to) continue;
        const char* t = text_.data() + p + 1 + fecha;
        // A shared key only means hash and length match, so the bytes are compared. With
        // ignoraCaixa, a name differing only in ASCII case also matches, since the hash folds
        // case.
        if (!sameBytes(t, nm.data(), len) && !(ignoraCaixa && sameBytesIgnoringCase(t, nm.data(), len))) continue;
        // Relative to from, as a text search of the range would give.
        pos[form] = p - from;
        forms &= ~(1u << form);
        if (forms == 0) break;
    }
    return true;
}

bool TagIndex::findField(std::size_t from, std::size_t to, const TagName& name, std::size_t& abre,
                          std::size_t& fecha) const {
    abre = fecha = npos;
    if (!name.indexable) return false;
    const auto len = static_cast<std::uint32_t>(name.name.size());
    const Key* c = procura(name, len);
    if (!c) return true;
    const std::uint32_t* it = firstEntry(*c, from);
    const std::uint32_t* end = entries_.get() + c->start + c->howMany;
    for (; it != end; ++it) {
        const std::size_t p = *it >> 3;
        if (p + len + 2 > to) break;
        const unsigned form = *it & 7u;
        std::size_t* alvo;
        // Only the first "<name>" and the first "</name>" are wanted, and a closing tag must fit
        // its len + 3 characters before to.
        if (form == kAbreMaior && abre == npos) alvo = &abre;
        else if (form == kFechaMaior && fecha == npos && p + len + 3 <= to) alvo = &fecha;
        else continue;
        const char* t = text_.data() + p + 1 + (form == kFechaMaior ? 1 : 0);
        // Letter case is always ignored here; the exact comparison comes first as the cheaper
        // common case.
        if (!sameBytes(t, name.name.data(), len) && !sameBytesIgnoringCase(t, name.name.data(), len)) continue;
        *alvo = p - from;
        if (abre != npos && fecha != npos) break;
    }
    return true;
}


} // namespace quiral::nfe::detail
