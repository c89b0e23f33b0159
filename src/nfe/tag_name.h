#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Tag and attribute names as the tag scanner looks them up: the name with a hash that
// ignores ASCII letter case, computed at compile time for string literals.
namespace quiral::nfe {

namespace detail {

// Hash of a tag name that ignores ASCII letter case: the first and last eight characters,
// each with bit 0x20 set, and the length. Names that share a hash are told apart by
// comparing them, so the hash only has to be cheap and the same at compile and run time.
constexpr std::uint64_t loadEight(const char* p, std::size_t n) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n && i < 8; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    return v;
}
constexpr std::uint32_t mixName(std::uint64_t a, std::uint64_t b, std::size_t n) {
    constexpr std::uint64_t kCaixa = 0x2020202020202020ull;
    std::uint64_t x = ((a | kCaixa) ^ ((b | kCaixa) * 0x9E3779B97F4A7C15ull)) * 0xFF51AFD7ED558CCDull;
    x ^= (x >> 31) + n;
    x *= 0xC4CEB9FE1A85EC53ull;
    return static_cast<std::uint32_t>(x >> 32);
}
constexpr std::uint32_t nameHash(std::string_view name) {
    const std::size_t n = name.size();
    return mixName(loadEight(name.data(), n), n > 8 ? loadEight(name.data() + n - 8, 8) : 0, n);
}
// Whether a name can be looked up in the tag index: at most 64 characters, none of them
// '>', ' ' or ':', and not starting with '/'.
constexpr bool indexableName(std::string_view name) {
    if (name.size() > 64 || (!name.empty() && name.front() == '/')) return false;
    for (char c : name)
        if (c == '>' || c == ' ' || c == ':') return false;
    return true;
}
} // namespace detail

// A tag or attribute name with its hash; a string literal gets its hash at compile time.
struct TagName {
    std::string_view name;
    std::uint32_t hash = detail::nameHash({});
    bool indexable = true;

    constexpr TagName() = default;
    template <std::size_t N>
    consteval TagName(const char (&s)[N])
        : name(s, N - 1), hash(detail::nameHash(name)), indexable(detail::indexableName(name)) {}
    constexpr TagName(std::string_view s)
        : name(s), hash(detail::nameHash(s)), indexable(detail::indexableName(s)) {}
};

} // namespace quiral::nfe
