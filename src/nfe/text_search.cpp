/*
 * Byte search routines under the tag scanner: exact and ASCII case-insensitive search,
 * replace-all, and the first non-ASCII byte. findText and firstNonAscii try AVX2 blocks when the
 * processor reports AVX2, then SSE2 blocks where compiled in, then a byte loop. The stages share
 * one index, so each resumes where the previous one stopped and no position is tested twice.
 */
#include "nfe/text_search.h"

#include <bit>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// Only for x86-64 GNU-style compilers, which have the target attribute and __builtin_cpu_supports
// used below.
#define QUIRAL_AVX2_SEARCH 1
#endif

namespace quiral::nfe {

namespace {
constexpr std::size_t npos = std::string_view::npos;

#ifdef QUIRAL_AVX2_SEARCH
// Queried once; the static keeps the answer for every later search.
bool hasAvx2() {
    static const bool sim = __builtin_cpu_supports("avx2");
    return sim;
}

// The candidate filter of findText over 64, then 32 positions at a time, on processors that
// have it. Advances `i` over the blocks it looked at; the position found, or npos.
__attribute__((target("avx2"))) std::size_t findInBlocks(const char* s, std::size_t n, std::string_view agulha,
                                                        std::size_t a, std::size_t b, std::size_t& i) {
    // Bit k of a mask is set when position i + k has agulha[a] at offset a and agulha[b] at offset
    // b; only those candidates get the full memcmp.
    const std::size_t m = agulha.size();
    const __m256i first = _mm256_set1_epi8(agulha[a]);
    const __m256i last = _mm256_set1_epi8(agulha[b]);
    // Sixty-four positions an iteration while the text lasts: one test of the joined masks.
    for (; i + m - 1 + 64 <= n; i += 64) {
        const char* t = s + i;
        const __m256i x0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + a));
        const __m256i y0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + b));
        const __m256i x1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + 32 + a));
        const __m256i y1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + 32 + b));
        const auto m0 = static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(x0, first), _mm256_cmpeq_epi8(y0, last))));
        const auto m1 = static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(x1, first), _mm256_cmpeq_epi8(y1, last))));
        // Joining the masks visits candidates in text order, so the earliest match wins; mask &=
        // mask - 1 drops the bit just checked.
        for (std::uint64_t mask = std::uint64_t{m1} << 32 | m0; mask != 0; mask &= mask - 1) {
            const auto k = static_cast<std::size_t>(std::countr_zero(mask));
            if (std::memcmp(t + k, agulha.data(), m) == 0) return i + k;
        }
    }
    for (; i + m - 1 + 32 <= n; i += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + a));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + b));
        auto mask = static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(x, first), _mm256_cmpeq_epi8(y, last))));
        while (mask != 0) {
            const auto k = static_cast<std::size_t>(std::countr_zero(mask));
            if (std::memcmp(s + i + k, agulha.data(), m) == 0) return i + k;
            mask &= mask - 1;
        }
    }
    // Nothing found: i is the first position not covered, where findText carries on.
    return npos;
}

// firstNonAscii over 64, then 32 bytes at a time; advances `i` as findInBlocks does.
__attribute__((target("avx2"))) std::size_t firstNonAsciiInBlocks(const char* s, std::size_t n, std::size_t& i) {
    // A byte's high bit is set only for values 0x80 and up; ORing the halves tests an all-ASCII
    // 64-byte block once.
    for (; i + 64 <= n; i += 64) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 32));
        if (_mm256_movemask_epi8(_mm256_or_si256(a, b)) == 0) continue;
        const auto ma = static_cast<std::uint32_t>(_mm256_movemask_epi8(a));
        if (ma != 0) return i + static_cast<std::size_t>(std::countr_zero(ma));
        return i + 32 + static_cast<std::size_t>(std::countr_zero(static_cast<std::uint32_t>(_mm256_movemask_epi8(b))));
    }
    for (; i + 32 <= n; i += 32) {
        const auto m = static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i))));
        if (m != 0) return i + static_cast<std::size_t>(std::countr_zero(m));
    }
    return npos;
}
#endif
} // namespace

// Every start from 0 to hay.size() - needle.size() is tried, the folded first byte before the
// rest; bytes at or above 0x80 are not folded and must match exactly.
std::size_t findTextIgnoringCase(std::string_view hay, std::string_view needle) {
    if (needle.empty()) return 0;
    if (needle.size() > hay.size()) return npos;
    const unsigned char first = foldCase(needle[0]);
    const std::size_t last = hay.size() - needle.size();
    for (std::size_t i = 0; i <= last; ++i)
        if (foldCase(hay[i]) == first && sameBytesIgnoringCase(hay.data() + i + 1, needle.data() + 1, needle.size() - 1))
            return i;
    return npos;
}

// Results count from the start of text: the loops work on s = text + de and add de back. An empty
// needle is found at de, even when de is text.size().
std::size_t findText(std::string_view text, std::string_view agulha, std::size_t de) {
    if (de > text.size()) return npos;
    const std::size_t n = text.size() - de;
    const std::size_t m = agulha.size();
    if (m == 0) return de;
    if (m > n) return npos;
    const char* s = text.data() + de;
    if (m == 1) {
        const void* r = std::memchr(s, agulha[0], n);
        return r ? static_cast<std::size_t>(static_cast<const char*>(r) - text.data()) : npos;
    }
    std::size_t i = 0;
#ifdef __SSE2__
    // Sixteen candidate positions at a time: those where two characters of the needle match.
    // Markup characters abound in the texts searched, so the two are letters where it can.
    const auto markup = [](char c) { return c == '<' || c == '>' || c == '/' || c == ' ' || c == '=' || c == '"'; };
    // a and b are the first and last needle characters that are not markup. Example: for
    // "</vProd>" a = 2 ('v') and b = 6 ('d'); for "<a>" only one letter remains, so a >= b and the
    // pair falls back to 0 and 2.
    std::size_t a = 0;
    while (a < m && markup(agulha[a])) ++a;
    std::size_t b = m - 1;
    while (b > a && markup(agulha[b])) --b;
    if (a >= b) {
        a = 0;
        b = m - 1;
    }
#ifdef QUIRAL_AVX2_SEARCH
    if (hasAvx2())
        if (const std::size_t r = findInBlocks(s, n, agulha, a, b, i); r != npos) return de + r;
#endif
    const __m128i first = _mm_set1_epi8(agulha[a]);
    const __m128i last = _mm_set1_epi8(agulha[b]);
    for (; i + m - 1 + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + a));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + b));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(x, first), _mm_cmpeq_epi8(y, last))));
        while (mask != 0) {
            const auto k = static_cast<std::size_t>(std::countr_zero(mask));
            if (std::memcmp(s + i + k, agulha.data(), m) == 0) return de + i + k;
            mask &= mask - 1;
        }
    }
#endif
    for (; i + m <= n; ++i)
        if (s[i] == agulha[0] && std::memcmp(s + i + 1, agulha.data() + 1, m - 1) == 0) return de + i;
    return npos;
}

// The search resumes at p + de.size(), so matches never overlap: s = "aaa", de = "aa", para = "b"
// gives "ba".
void replaceEveryInto(std::string& out, std::string_view s, std::string_view de, std::string_view para) {
    out.clear();
    out.reserve(s.size());
    std::size_t last = 0;
    for (std::size_t p = findText(s, de); p != npos; p = findText(s, de, last)) {
        out.append(s.substr(last, p - last));
        out.append(para);
        last = p + de.size();
    }
    out.append(s.substr(last));
}

void replaceEvery(std::string& s, std::string_view de, std::string_view para) {
    // No occurrence leaves s untouched without building a copy.
    if (findText(s, de) == npos) return;
    std::string out;
    replaceEveryInto(out, s, de, para);
    s.swap(out);
}

std::size_t firstNonAscii(std::string_view text, std::size_t de) {
    std::size_t i = de;
#ifdef QUIRAL_AVX2_SEARCH
    if (hasAvx2())
        if (const std::size_t r = firstNonAsciiInBlocks(text.data(), text.size(), i); r != npos) return r;
#endif
#ifdef __SSE2__
    // The byte mask gives each byte's high bit: sixteen bytes at a time.
    for (; i + 16 <= text.size(); i += 16) {
        const auto m = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i))));
        if (m != 0) return i + static_cast<std::size_t>(std::countr_zero(m));
    }
#endif
    // Eight bytes at a time: the mask tests every high bit at once, and a hit breaks out so the
    // byte loop finds which byte it was.
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t block;
        std::memcpy(&block, text.data() + i, 8);
        if (block & 0x8080808080808080ull) break;
    }
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return i;
    return npos;
}

} // namespace quiral::nfe
