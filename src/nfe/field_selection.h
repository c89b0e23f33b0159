#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "nfe/tag_name.h"
#include "nfe/text_search.h"

namespace quiral::nfe {

// The fields a reader needs out of a document, for readers that want a few values and not the
// whole model. Names are matched ignoring ASCII letter case, as the tag scanner finds fields.
class FieldSelection {
public:
    // Whether the items' tax groups (imposto) are read. They hold no value that can fail a
    // document, so a selection without them skips them whole, whatever names it holds.
    enum class Taxes { Read, Skipped };

    FieldSelection(std::initializer_list<TagName> names, Taxes taxes = Taxes::Read) : names_(names), taxes_(taxes) {
        for (const TagName& n : names_) filter_ |= std::uint64_t{1} << (n.hash & 63);
    }

    bool contains(const TagName& name) const {
        if (!((filter_ >> (name.hash & 63)) & 1u)) return false;
        for (const TagName& n : names_)
            if (n.hash == name.hash && n.name.size() == name.name.size() &&
                sameBytesIgnoringCase(n.name.data(), name.name.data(), n.name.size()))
                return true;
        return false;
    }

    bool readsTaxes() const { return taxes_ == Taxes::Read; }
    const std::vector<TagName>& names() const { return names_; }

private:
    std::vector<TagName> names_;
    Taxes taxes_;
    std::uint64_t filter_ = 0;  // a bit per name, by its hash: most other names are told apart at once
};

} // namespace quiral::nfe
