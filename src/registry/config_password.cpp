/*
 * Hashes and verifies the configuration password with libsodium's crypto_pwhash_str. Blanks are
 * trimmed from the password being stored and from each entry, so surrounding spaces never decide a
 * match. Each call initialises the library first.
 */
#include "registry/config_password.h"

#include <sodium.h>

#include <stdexcept>

#include "core/text_helpers.h"

namespace quiral::registry {
namespace {

void initialise() {
    if (sodium_init() < 0) throw std::runtime_error("Não foi possível iniciar a biblioteca de criptografia");
}

} // namespace

std::string hashConfigPassword(std::string_view password, HashCost cost) {
    initialise();
    const std::string_view trimmed = trimText(password);
    if (trimmed.empty()) throw std::invalid_argument("A senha de configuração não pode ser vazia");
    // Minimal picks the library's lowest operation and memory limits. Interactive uses its
    // interactive presets.
    const bool minimal = cost == HashCost::Minimal;
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, trimmed.data(), trimmed.size(),
                          minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("Memória insuficiente para calcular a senha de configuração");
    return hash;
}

bool configPasswordMatches(const std::string& hash, std::string_view entry) {
    // A stored text of crypto_pwhash_STRBYTES or more cannot fit the library's NUL-terminated hash
    // buffer, so it is refused before verification.
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    initialise();
    const std::string_view trimmed = trimText(entry);
    return crypto_pwhash_str_verify(hash.c_str(), trimmed.data(), trimmed.size()) == 0;
}

} // namespace quiral::registry
