#pragma once

// The one rule by which every integer of the system's texts is read: TOML integers, the
// digits of Unicode escapes, date and time fields, and the numbers of FIGfont headers and
// code tags. Pure: no allocation, no state.

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace toml::integer {

enum class BaseMode {
    from_prefix,  // 0b / 0o / 0x (either case) when more than two bytes follow the sign, else 10
    base10,
    base16,
};

// Range of a target type of `Bits` bits held in `T` (signedness from `T`).
template <std::integral T, unsigned Bits>
struct Range {
    static_assert(Bits >= 1 && Bits <= std::numeric_limits<T>::digits + std::is_signed_v<T>);
    static constexpr T max =
        std::is_signed_v<T> ? static_cast<T>((static_cast<std::uintmax_t>(1) << (Bits - 1)) - 1)
                            : static_cast<T>(Bits == std::numeric_limits<std::uintmax_t>::digits
                                                 ? std::numeric_limits<std::uintmax_t>::max()
                                                 : (static_cast<std::uintmax_t>(1) << Bits) - 1);
    static constexpr T min = std::is_signed_v<T> ? static_cast<T>(-max - 1) : T{0};
};

constexpr int digitValue(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

// Reads `text` as an integer of `Bits` bits stored in `T`. Nothing (no number) when the text
// is not an integer of that base or leaves the target range.
template <std::integral T, unsigned Bits = std::numeric_limits<T>::digits + std::is_signed_v<T>>
constexpr std::optional<T> parse(std::string_view text, BaseMode mode) noexcept {
    using R = Range<T, Bits>;
    if (text.empty()) return std::nullopt;
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
        if (text.empty()) return std::nullopt;
    }
    int base = 10;
    if (mode == BaseMode::base16) {
        base = 16;
    } else if (mode == BaseMode::from_prefix && text.size() > 2 && text[0] == '0') {
        switch (text[1]) {
            case 'b':
            case 'B':
                base = 2;
                break;
            case 'o':
            case 'O':
                base = 8;
                break;
            case 'x':
            case 'X':
                base = 16;
                break;
            default:
                break;
        }
        if (base != 10) text.remove_prefix(2);
    }
    if (text.front() == '_' || text.back() == '_') return std::nullopt;

    // Accumulate in the widest type of the same signedness, so that narrow targets need no
    // care about integer promotion; the range checks are against the target's own bounds.
    using W = std::conditional_t<std::is_signed_v<T>, std::intmax_t, std::uintmax_t>;
    constexpr W wmax = static_cast<W>(R::max);
    constexpr W wmin = std::is_signed_v<T> ? -wmax - 1 : W{0};
    W value = 0;
    for (const char c : text) {
        if (c == '_') continue;
        const int d = digitValue(c);
        if (d >= base) return std::nullopt;
        const W digit = static_cast<W>(d);
        const W wbase = static_cast<W>(base);
        if (negative) {
            if constexpr (std::is_signed_v<T>) {
                // value * base - digit >= min; truncating division is the ceiling only for a
                // quotient that is not positive.
                if (wmin + digit > 0 || value < (wmin + digit) / wbase) return std::nullopt;
                value = value * wbase - digit;
            } else {
                if (digit != 0) return std::nullopt;
            }
        } else {
            if (digit > wmax || value > (wmax - digit) / wbase) return std::nullopt;
            value = value * wbase + digit;
        }
    }
    return static_cast<T>(value);
}

// A whole scalar token as a TOML integer: base from a prefix, signed 64-bit.
constexpr std::optional<std::int64_t> interpret(std::string_view text) noexcept {
    return parse<std::int64_t>(text, BaseMode::from_prefix);
}

}  // namespace toml::integer
