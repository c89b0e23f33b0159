#pragma once

// The document tree shown beside an import: text nodes only, each with a parent (or none for
// a top-level node), children kept in the order they were added.

#include <string>
#include <vector>

namespace quiral::purchase_import {

class DocumentTree {
public:
    static constexpr int kNone = -1;

    struct Node {
        std::string text;
        int parent = kNone;
        std::vector<int> children;
    };

    // Appends a node after the last child of `parent` (kNone: the top level); returns its id.
    int add(int parent, std::string text);
    void clear();

    bool empty() const { return nodes_.empty(); }
    int size() const { return static_cast<int>(nodes_.size()); }
    const Node& node(int id) const { return nodes_.at(static_cast<std::size_t>(id)); }
    const std::vector<int>& topLevel() const { return topLevel_; }
    const std::vector<int>& childrenOf(int id) const { return id == kNone ? topLevel_ : node(id).children; }

    // One line per node in display order, indented by two blanks per level.
    std::vector<std::string> lines() const;
    // The node reached by following texts from the top level ("Produto1", "Imposto", "ICMS");
    // kNone when there is no such node. The first match is taken at each level.
    int find(const std::vector<std::string>& path) const;
    // The texts of the children of a node, in order.
    std::vector<std::string> childTexts(int id) const;

private:
    std::vector<Node> nodes_;
    std::vector<int> topLevel_;
};

} // namespace quiral::purchase_import
