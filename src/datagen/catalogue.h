#pragma once

#include <span>

#include "core/money.h"

namespace quiral::datagen {

struct Product {
    const char* code;
    const char* ean;         // "SEM GTIN" when the product has none
    const char* description;
    const char* ncm;
    const char* cest;        // empty unless under tax substitution
    const char* cfop;        // 5102 (ordinary sale) or 5405 (tax substitution)
    const char* unit;        // "UN" or "KG"
    std::int64_t priceCents;
};

// The products that generated sales draw from.
std::span<const Product> catalogue();

// Names used for clients, operators and emitters.
std::span<const char* const> companyNames();
std::span<const char* const> clientNames();

} // namespace quiral::datagen
