#pragma once

// Adds a document's groups and fields to the document tree: the opening groups, the nodes
// of each item, the closing groups. Keeps the current group node (where a group opened
// "under the current group" goes, so successive references and seals nest) and the current
// item node.

#include "core/format_settings.h"
#include "nfe/NFe.h"
#include "purchase_import/document_tree.h"

namespace quiral::purchase_import {

class TreeBuilder {
public:
    TreeBuilder(DocumentTree& tree, const FormatSettings& fs) : tree_(tree), fs_(fs) {}

    // The start of a file's run: the current group node is the top level again.
    void startRun() {
        group_ = DocumentTree::kNone;
        item_ = DocumentTree::kNone;
    }

    void openingGroups(const nfe::NFe& nfe);
    void itemNodes(const nfe::NFe& nfe, int i);
    void closingGroups(const nfe::NFe& nfe);

    int currentGroup() const { return group_; }
    int currentItem() const { return item_; }

private:
    int add(int parent, std::string text) { return tree_.add(parent, std::move(text)); }
    // A group node that becomes the current group node.
    int open(int parent, std::string text) { return group_ = add(parent, std::move(text)); }

    std::string money(Money v) const;
    std::string real(double v) const;
    std::string date(const DateTime& v) const;
    std::string dateTime(const DateTime& v) const;
    std::string time(const DateTime& v) const;

    DocumentTree& tree_;
    FormatSettings fs_;  // a copy: callers may pass a temporary
    int group_ = DocumentTree::kNone;
    int item_ = DocumentTree::kNone;
};

} // namespace quiral::purchase_import
