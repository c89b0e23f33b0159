/*
 * Keeps a list of notes, each owning a TNFe built from the list's shared configuration and given
 * "SEM NUMERO" as the emitter's street number; notes are added at the end and read by index with a
 * bounds check.
 */
#include "nfe/NotasFiscais.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace quiral::nfe {

NotaFiscal::NotaFiscal(const TConfiguracoesNFe& config) : NFe(config) {
    NFe.emit.enderEmit.nro = "SEM NUMERO";
}

NotaFiscal::~NotaFiscal() = default;

NotaFiscal& TNotasFiscais::Add() {
    FItems.push_back(std::make_unique<NotaFiscal>(Configuracoes));
    return *FItems.back();
}

NotaFiscal& TNotasFiscais::Items(int i) {
    // Reuses the const overload so both overloads throw the same out_of_range, then removes const
    // from the result.
    return const_cast<NotaFiscal&>(std::as_const(*this).Items(i));
}

const NotaFiscal& TNotasFiscais::Items(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= FItems.size())
        throw std::out_of_range("Índice de lista fora dos limites (" + std::to_string(i) + ")");
    return *FItems[static_cast<std::size_t>(i)];
}

TNFe TNotasFiscais::NovoDocumento() const {
    // Builds a throwaway note so the new document gets the same defaults as one from Add, then
    // moves its TNFe out without adding it to the list.
    NotaFiscal nota(Configuracoes);
    return std::move(nota.NFe);
}

} // namespace quiral::nfe
