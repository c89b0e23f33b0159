#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quiral {

// Exact fixed-point amount with four decimals: a signed count of ten-thousandths.
// Used for every amount, quantity, weight, percentage and rate.
class Money {
public:
    static constexpr std::int64_t kScale = 10000;

    constexpr Money() = default;

    static constexpr Money fromRaw(std::int64_t tenThousandths) { return Money(tenThousandths); }
    static constexpr Money fromUnits(std::int64_t units) { return Money(units * kScale); }
    // Nearest ten-thousandth, ties to the even neighbour (the rounding of a parsed decimal).
    static Money fromDouble(double value);
    // units + cents/100, e.g. fromCents(12345) is 123.45.
    static constexpr Money fromCents(std::int64_t cents) { return Money(cents * 100); }

    constexpr std::int64_t raw() const { return raw_; }
    double toDouble() const { return static_cast<double>(raw_) / kScale; }
    constexpr bool isZero() const { return raw_ == 0; }

    // Rounded to `decimals` places (0..4), halves away from zero.
    Money roundedTo(int decimals) const;
    // Cut to `decimals` places towards zero.
    Money truncatedTo(int decimals) const;

    // Plain "-1234.5600" form with '.' and four decimals (dumps, logs, SQL-neutral text).
    std::string toPlainString() const;

    // Reads a plain decimal text: optional sign, digits, optional '.' or ',' and decimals
    // (more than four decimals are rounded half to even). nullopt when it is not such a text.
    static std::optional<Money> parsePlain(std::string_view text);

    constexpr Money operator-() const { return Money(-raw_); }
    constexpr Money& operator+=(Money other) { raw_ += other.raw_; return *this; }
    constexpr Money& operator-=(Money other) { raw_ -= other.raw_; return *this; }
    friend constexpr Money operator+(Money a, Money b) { return Money(a.raw_ + b.raw_); }
    friend constexpr Money operator-(Money a, Money b) { return Money(a.raw_ - b.raw_); }
    // Product rounded to four decimals, halves away from zero.
    friend Money operator*(Money a, Money b);
    friend constexpr Money operator*(Money a, std::int64_t n) { return Money(a.raw_ * n); }
    friend constexpr auto operator<=>(Money, Money) = default;

private:
    constexpr explicit Money(std::int64_t raw) : raw_(raw) {}
    std::int64_t raw_ = 0;
};

} // namespace quiral
