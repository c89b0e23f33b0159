#pragma once

// The company window's configuration password: only a salted, slow hash of it is kept
// (libsodium's crypto_pwhash_str, Argon2id), never the password itself.

#include <string>
#include <string_view>

namespace quiral::registry {

enum class HashCost {
    Interactive,  // what the program stores
    Minimal,      // the cheapest the library allows (tests)
};

// The hash of the password with leading and trailing blanks removed. Throws
// std::invalid_argument for an empty password, std::runtime_error when hashing fails.
std::string hashConfigPassword(std::string_view password, HashCost cost = HashCost::Interactive);

// True when the entry, with leading and trailing blanks removed, is the password of `hash`
// (letter case counts). False for an empty hash or a malformed one.
bool configPasswordMatches(const std::string& hash, std::string_view entry);

} // namespace quiral::registry
