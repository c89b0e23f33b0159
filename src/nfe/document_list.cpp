/*
 * Creates and indexes the entries of a document list. Every entry starts from the list's defaults
 * with enderEmit.nro set to "SEM NUMERO"; add() appends one through makeRecycled, and
 * newDocument() builds a temporary entry so its document matches what add() produces.
 */
#include "nfe/document_list.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace quiral::nfe {

DocumentEntry::DocumentEntry(const DocumentDefaults& config) : document(config) {
    document.emit.enderEmit.nro = "SEM NUMERO";
}

DocumentEntry::~DocumentEntry() = default;

DocumentEntry& DocumentList::add() {
    items_.push_back(detail::makeRecycled<DocumentEntry>(defaults));
    return *items_.back();
}

DocumentEntry& DocumentList::at(int i) {
    return const_cast<DocumentEntry&>(std::as_const(*this).at(i));
}

const DocumentEntry& DocumentList::at(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= items_.size())
        throw std::out_of_range("Índice de lista fora dos limites (" + std::to_string(i) + ")");
    return *items_[static_cast<std::size_t>(i)];
}

NFe DocumentList::newDocument() const {
    DocumentEntry document(defaults);
    return std::move(document.document);
}

} // namespace quiral::nfe
