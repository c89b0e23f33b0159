#include "nfe/document_list.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace quiral::nfe {

DocumentEntry::DocumentEntry(const TConfiguracoesNFe& config) : NFe(config) {
    NFe.emit.enderEmit.nro = "SEM NUMERO";
}

DocumentEntry::~DocumentEntry() = default;

DocumentEntry& DocumentList::Add() {
    FItems.push_back(std::make_unique<DocumentEntry>(Configuracoes));
    return *FItems.back();
}

DocumentEntry& DocumentList::Items(int i) {
    return const_cast<DocumentEntry&>(std::as_const(*this).Items(i));
}

const DocumentEntry& DocumentList::Items(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= FItems.size())
        throw std::out_of_range("Índice de lista fora dos limites (" + std::to_string(i) + ")");
    return *FItems[static_cast<std::size_t>(i)];
}

TNFe DocumentList::NovoDocumento() const {
    DocumentEntry nota(Configuracoes);
    return std::move(nota.NFe);
}

} // namespace quiral::nfe
