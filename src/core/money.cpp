#include "core/money.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace quiral {
namespace {

constexpr std::int64_t kPow10[] = {1, 10, 100, 1000, 10000};

// Divides rounding halves away from zero. The divisor is a constant, so that the divisions
// become multiplications.
template <std::int64_t Divisor>
std::int64_t divideHalfAway(std::int64_t value) {
    std::int64_t q = value / Divisor;
    const std::int64_t r = value % Divisor;
    if (std::llabs(r) * 2 >= Divisor) q += (value < 0 ? -1 : 1);
    return q;
}

// A count of ten-thousandths rounded to a multiple of Unit, halves away from zero. At the
// very ends of the range rounding up would leave the type: the value is cut instead.
template <std::int64_t Unit>
std::int64_t roundToUnit(std::int64_t value) {
    std::int64_t q = divideHalfAway<Unit>(value);
    if (q > INT64_MAX / Unit || q < INT64_MIN / Unit) q = value / Unit;
    return q * Unit;
}

} // namespace

Money Money::fromDouble(double value) {
    const double scaled = std::nearbyint(value * kScale);
    // NaN and values beyond the 64-bit count cannot be held (and would not convert): 0.
    if (!(std::fabs(scaled) < 9.2e18)) return Money();
    return Money(static_cast<std::int64_t>(scaled));
}

Money Money::roundedTo(int decimals) const {
    switch (decimals) {
    case 3: return Money(roundToUnit<10>(raw_));
    case 2: return Money(roundToUnit<100>(raw_));
    case 1: return Money(roundToUnit<1000>(raw_));
    default: return decimals >= 4 ? *this : Money(roundToUnit<10000>(raw_));
    }
}

Money Money::truncatedTo(int decimals) const {
    if (decimals >= 4) return *this;
    if (decimals < 0) decimals = 0;
    std::int64_t unit = kPow10[4 - decimals];
    return Money(raw_ / unit * unit);
}

std::string Money::toPlainString() const {
    std::uint64_t magnitude = raw_ < 0 ? 0 - static_cast<std::uint64_t>(raw_) : static_cast<std::uint64_t>(raw_);
    std::string frac = std::to_string(magnitude % kScale);
    frac.insert(0, 4 - frac.size(), '0');
    return (raw_ < 0 ? "-" : "") + std::to_string(magnitude / kScale) + "." + frac;
}

std::optional<Money> Money::parsePlain(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::int64_t units = 0;
    std::size_t intDigits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++intDigits) {
        const int d = text[i] - '0';
        if (units > (INT64_MAX / kScale - d) / 10) return std::nullopt;
        units = units * 10 + d;
    }
    std::int64_t frac = 0;
    std::size_t fracDigits = 0;
    int roundDigit = -1;
    bool stickyBeyond = false;
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        ++i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++fracDigits) {
            int d = text[i] - '0';
            if (fracDigits < 4) frac = frac * 10 + d;
            else if (fracDigits == 4) roundDigit = d;
            else if (d != 0) stickyBeyond = true;
        }
    }
    if (i != text.size() || intDigits + fracDigits == 0) return std::nullopt;
    for (std::size_t k = fracDigits; k < 4; ++k) frac *= 10;
    // Every amount the type holds reads back from its own text; one beyond it is not an amount.
    if (units > (INT64_MAX - frac) / kScale) return std::nullopt;
    std::int64_t raw = units * kScale + frac;
    // Half to even on the fifth decimal and beyond.
    if (roundDigit > 5 || (roundDigit == 5 && (stickyBeyond || (raw & 1)))) {
        if (raw == INT64_MAX) return std::nullopt;
        ++raw;
    }
    return Money(negative ? -raw : raw);
}

Money operator*(Money a, Money b) {
    // a = whole * scale + part, so a*b/scale = whole*b + part*b/scale; exact while
    // part*b fits in 64 bits (|b| below 9.2e14 ten-thousandths), which covers any amount here.
    std::int64_t whole = a.raw_ / Money::kScale;
    std::int64_t part = a.raw_ % Money::kScale;
    return Money(whole * b.raw_ + divideHalfAway<Money::kScale>(part * b.raw_));
}

} // namespace quiral
