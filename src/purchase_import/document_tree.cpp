/*
 * Keeps a tree of text nodes in one vector, each addressed by its index, with the top-level ids
 * held in a separate list. add appends a node and links it to its parent; lines walks the tree
 * depth-first into indented text; find follows a path of texts from the top level.
 */
#include "purchase_import/document_tree.h"

#include <utility>

namespace quiral::purchase_import {

// Ids follow insertion order and stay valid until clear. The parent must already exist, since at()
// throws for an unknown id.
int DocumentTree::add(int parent, std::string text) {
    const int id = static_cast<int>(nodes_.size());
    nodes_.push_back(Node{std::move(text), parent, {}});
    if (parent == kNone) topLevel_.push_back(id);
    else nodes_.at(static_cast<std::size_t>(parent)).children.push_back(id);
    return id;
}

void DocumentTree::clear() {
    nodes_.clear();
    topLevel_.clear();
}

std::vector<std::string> DocumentTree::lines() const {
    std::vector<std::string> out;
    out.reserve(nodes_.size());
    // Depth-first with an explicit stack: nested seals and references can go deep.
    std::vector<std::pair<int, int>> stack;  // node, depth
    // Ids are pushed in reverse so the first node pops first and insertion order is kept; A with
    // children B and C gives "A", "  B", "  C".
    for (auto it = topLevel_.rbegin(); it != topLevel_.rend(); ++it) stack.emplace_back(*it, 0);
    while (!stack.empty()) {
        const auto [id, depth] = stack.back();
        stack.pop_back();
        const Node& n = node(id);
        out.push_back(std::string(static_cast<std::size_t>(depth) * 2, ' ') + n.text);
        for (auto it = n.children.rbegin(); it != n.children.rend(); ++it) stack.emplace_back(*it, depth + 1);
    }
    return out;
}

int DocumentTree::find(const std::vector<std::string>& path) const {
    // An empty path returns kNone, the same value as a failed search.
    int current = kNone;
    for (const auto& text : path) {
        int found = kNone;
        for (int child : childrenOf(current)) {
            if (node(child).text == text) {
                found = child;
                break;
            }
        }
        if (found == kNone) return kNone;
        current = found;
    }
    return current;
}

std::vector<std::string> DocumentTree::childTexts(int id) const {
    std::vector<std::string> out;
    for (int child : childrenOf(id)) out.push_back(node(child).text);
    return out;
}

} // namespace quiral::purchase_import
