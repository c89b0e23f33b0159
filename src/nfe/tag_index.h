#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "nfe/tag_name.h"

namespace quiral::nfe::detail {

// The form of a tag occurrence.
enum TagForm : unsigned {
    kAbreMaior = 0,      // <name>
    kAbreEspaco = 1,     // <name
    kAbreDoisPontos = 2, // <name:
    kFechaMaior = 3,     // </name>
    kFechaEspaco = 4,    // </name
    kColonClose = 5 // </name:
};

// Tag index: every "<name" and "</name" of a text followed by '>', ' ' or ':', grouped by
// name (ASCII letter case folded), with the positions in text order and the form of each.
// A name free of those three characters is matched by a plain text search for "<name>"
// (or "</name>", "<name ", ...) at a '<' exactly when the run of non-delimiter characters
// after the '<' (or "</") is the name, so the first entry of a form in a range is the
// first occurrence a search of that range finds. Keys are hashes; names are compared when
// a search meets an entry, so a hash collision cannot give a wrong position.
class TagIndex {
public:
    static constexpr std::size_t kMaxName = 64;

    explicit TagIndex(std::string_view text);

    // pos[f] = first position p >= from of form f (of `forms`) of `name` whose text ends
    // by `to`; npos when none. False when the name cannot be looked up in the index.
    bool find(std::size_t from, std::size_t to, const TagName& name, unsigned forms, bool ignoraCaixa,
               std::size_t (&pos)[6]) const;
    // The first "<nome>" and the first "</nome>" in [from, to), letter case ignored, as
    // offsets from `from`; false when the name cannot be looked up in the index.
    bool findField(std::size_t from, std::size_t to, const TagName& name, std::size_t& abre,
                    std::size_t& fecha) const;
    // The same answer as mayContain from a filter of the names' hashes, without a look-up:
    // false only when there is no such tag; true also for some names that are absent.
    bool talvezContenha(const TagName& name) const {
        return !name.indexable || ((filtro_[(name.hash >> 6) % kFiltro] >> (name.hash & 63)) & 1u) != 0;
    }
    // False when the text has no tag named `name` (letter case respected or not) in any form;
    // true when it may have one or the name cannot be looked up in the index. Most absent
    // names are told by the filter, inline.
    bool mayContain(const TagName& name) const {
        return talvezContenha(name) &&
               (!name.indexable || procura(name, static_cast<std::uint32_t>(name.name.size())) != nullptr);
    }

    static bool delimiter(char c) { return c == '>' || c == ' ' || c == ':'; }

private:
    struct Key {
        std::uint32_t hash;
        std::uint32_t len;
        std::uint32_t start = 0;
        std::uint32_t howMany = 0;
    };
    std::uint32_t key(std::uint32_t hash, std::uint32_t len);
    void cresce();
    // The key of a name, or null when the text has no tag of that name.
    const Key* procura(const TagName& name, std::uint32_t len) const;
    // The first entry of the key at or after `from`.
    const std::uint32_t* firstEntry(const Key& c, std::size_t from) const;

    static constexpr std::size_t kFiltro = 32;  // 2048 bits
    std::uint64_t filtro_[kFiltro]{};
    std::string_view text_;
    std::vector<std::uint32_t> table_;  // key number + 1; 0 is a free slot
    std::vector<Key> keys_;
    std::unique_ptr<std::uint32_t[]> entries_;  // position << 3 | form, by key, in text order
};

} // namespace quiral::nfe::detail
