#include "toml/float.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "util/invariant.hpp"

namespace toml::float_ {

namespace {

constexpr bool isDecimalDigit(char c) noexcept {
    return c >= '0' && c <= '9';
}
constexpr bool isHexDigit(char c) noexcept {
    return isDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
constexpr unsigned hexValue(char c) noexcept {
    if (isDecimalDigit(c)) return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    return static_cast<unsigned>(c - 'A' + 10);
}

// The exponent stops changing once it reaches this; the result is then infinite or zero for
// any mantissa a document can hold.
constexpr std::int64_t kExponentCap = 268'435'456;

// A number's parts, located in the text after the sign (and after "0x" for hexadecimal).
struct Shape {
    std::string_view integer;   // digits and underscores before the point
    std::string_view fraction;  // digits and underscores after the point
    std::int64_t exponent = 0;
};

// Checks the whole of `rest` against digits [. digits] [exponent], with `isDigit` the base's
// digits and `exponent_letters` its two exponent letters; applies the underscore rule.
template <bool Hex>
std::optional<Shape> scan(std::string_view rest) noexcept {
    constexpr auto isDigit = [](char c) { return Hex ? isHexDigit(c) : isDecimalDigit(c); };
    constexpr char exponent_letters[2] = {Hex ? 'p' : 'e', Hex ? 'P' : 'E'};
    const std::size_t n = rest.size();
    std::size_t i = 0;
    std::size_t digits = 0;
    bool underscores = false;
    Shape shape;

    const std::size_t integer_start = i;
    for (; i < n && (isDigit(rest[i]) || rest[i] == '_'); ++i) {
        if (rest[i] == '_') {
            underscores = true;
        } else {
            ++digits;
        }
    }
    shape.integer = rest.substr(integer_start, i - integer_start);
    if (i < n && rest[i] == '.') {
        ++i;
        const std::size_t fraction_start = i;
        for (; i < n && (isDigit(rest[i]) || rest[i] == '_'); ++i) {
            if (rest[i] == '_') {
                underscores = true;
            } else {
                ++digits;
            }
        }
        shape.fraction = rest.substr(fraction_start, i - fraction_start);
    }
    if (digits == 0) return std::nullopt;

    if (i < n && (rest[i] == exponent_letters[0] || rest[i] == exponent_letters[1])) {
        ++i;
        bool negative = false;
        if (i < n && (rest[i] == '+' || rest[i] == '-')) {
            negative = rest[i] == '-';
            ++i;
        }
        std::size_t exponent_digits = 0;
        std::int64_t exponent = 0;
        for (; i < n && (isDecimalDigit(rest[i]) || rest[i] == '_'); ++i) {
            if (rest[i] == '_') {
                underscores = true;
                continue;
            }
            ++exponent_digits;
            if (exponent < kExponentCap) exponent = exponent * 10 + (rest[i] - '0');
        }
        if (exponent_digits == 0) return std::nullopt;
        shape.exponent = negative ? -exponent : exponent;
    }
    if (i != n) return std::nullopt;

    if (underscores) {
        for (std::size_t j = 0; j < n; ++j) {
            if (rest[j] != '_') continue;
            if (j == 0 || j + 1 == n || !isDigit(rest[j - 1]) || !isDigit(rest[j + 1])) {
                return std::nullopt;
            }
        }
    }
    return shape;
}

double signed_(bool negative, double magnitude) noexcept {
    return negative ? -magnitude : magnitude;
}

// Decimal: the significant digits, cut to a bounded count with a sticky digit standing for
// whatever nonzero digits were cut (no halfway point between two doubles needs more than 767
// significant digits, so the rounding is unchanged), then the library's correctly rounded
// conversion.
double convertDecimal(const Shape& shape, bool negative) noexcept {
    constexpr std::size_t kMaxDigits = 800;
    char buffer[kMaxDigits + 32];
    std::size_t count = 0;
    bool sticky = false;
    bool leading = true;
    // The value is 0.DIGITS times ten to the power `point`.
    std::int64_t point = 0;

    auto take = [&](std::string_view part, bool integer_part) {
        for (const char c : part) {
            if (c == '_') continue;
            if (integer_part) ++point;
            if (leading) {
                if (c == '0') {
                    --point;
                    continue;
                }
                leading = false;
            }
            if (count < kMaxDigits) {
                buffer[count++] = c;
            } else if (c != '0') {
                sticky = true;
            }
        }
    };
    take(shape.integer, true);
    take(shape.fraction, false);
    if (count == 0) return signed_(negative, 0.0);

    const std::int64_t exponent = point + shape.exponent;  // of 0.DIGITS

    // Most numbers of a document are short: with at most 15 digits and a power of ten up to
    // 1e22, both operands are exact doubles and one IEEE operation rounds correctly.
    if (count <= 15 && !sticky) {
        static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const std::int64_t scale = exponent - static_cast<std::int64_t>(count);
        if (scale >= -22 && scale <= 22) {
            std::uint64_t digits = 0;
            for (std::size_t k = 0; k < count; ++k) {
                digits = digits * 10 + static_cast<std::uint64_t>(buffer[k] - '0');
            }
            const auto m = static_cast<double>(digits);
            const double value = scale >= 0 ? m * kPowers[scale] : m / kPowers[-scale];
            return signed_(negative, value);
        }
    }
    if (exponent > 310) return signed_(negative, std::numeric_limits<double>::infinity());
    if (exponent < -330) return signed_(negative, 0.0);

    // Rewrite as D.DIGITSe(exponent - 1).
    char text[kMaxDigits + 32];
    std::size_t length = 0;
    text[length++] = buffer[0];
    text[length++] = '.';
    for (std::size_t k = 1; k < count; ++k) text[length++] = buffer[k];
    if (sticky) text[length++] = '1';
    text[length++] = 'e';
    const auto written = std::to_chars(text + length, text + sizeof text, exponent - 1);
    length = static_cast<std::size_t>(written.ptr - text);

    double value = 0.0;
    const auto result = std::from_chars(text, text + length, value, std::chars_format::scientific);
    if (result.ec == std::errc::result_out_of_range) {
        value = exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc() || result.ptr != text + length) {
        util::invariantViolated("a rewritten decimal text that does not convert");
    }
    return signed_(negative, value);
}

// Hexadecimal: up to 15 significant digits exactly (60 bits) and a sticky bit for the rest,
// rounded to 53 bits (fewer for subnormals), to nearest with ties to even.
double convertHex(const Shape& shape, bool negative) noexcept {
    std::uint64_t mantissa = 0;
    int taken = 0;
    bool sticky = false;
    bool leading = true;
    // The value is 0.DIGITS (hex) times 16 to the power `point`, times 2 to the exponent.
    std::int64_t point = 0;

    auto take = [&](std::string_view part, bool integer_part) {
        for (const char c : part) {
            if (c == '_') continue;
            if (integer_part) ++point;
            if (leading) {
                if (c == '0') {
                    --point;
                    continue;
                }
                leading = false;
            }
            if (taken < 15) {
                mantissa = mantissa << 4 | hexValue(c);
                ++taken;
            } else if (c != '0') {
                sticky = true;
            }
        }
    };
    take(shape.integer, true);
    take(shape.fraction, false);
    if (mantissa == 0) return signed_(negative, 0.0);

    // value = mantissa * 2^e2 (plus the sticky rest below the last bit)
    const std::int64_t e2 = 4 * (point - taken) + shape.exponent;
    const auto width = static_cast<std::int64_t>(std::bit_width(mantissa));
    const std::int64_t top = e2 + width - 1;  // exponent of the leading bit
    if (top > 1023) return signed_(negative, std::numeric_limits<double>::infinity());
    if (top < -1076) return signed_(negative, 0.0);  // below half the smallest subnormal

    const std::int64_t shift = std::max<std::int64_t>(width - 53, -1074 - e2);
    if (shift <= 0) {
        return signed_(negative, std::ldexp(static_cast<double>(mantissa), static_cast<int>(e2)));
    }
    // 0 < shift <= 62 here, since top >= -1076 and width <= 60.
    std::uint64_t quotient = mantissa >> shift;
    const std::uint64_t rest = mantissa & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (sticky || (quotient & 1) != 0))) ++quotient;
    return signed_(negative,
                   std::ldexp(static_cast<double>(quotient), static_cast<int>(e2 + shift)));
}

bool equalsIgnoringCase(std::string_view text, std::string_view lower) noexcept {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<double> interpret(std::string_view text) noexcept {
    if (text.empty()) return std::nullopt;
    bool negative = false;
    std::string_view rest = text;
    if (rest.front() == '+' || rest.front() == '-') {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
        if (rest.empty()) return std::nullopt;
    }
    if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        if (const auto shape = scan<true>(rest.substr(2))) {
            return convertHex(*shape, negative);
        }
    } else if (const auto shape = scan<false>(rest)) {
        return convertDecimal(*shape, negative);
    }
    if (equalsIgnoringCase(rest, "inf") || equalsIgnoringCase(rest, "infinity")) {
        return signed_(negative, std::numeric_limits<double>::infinity());
    }
    if (equalsIgnoringCase(rest, "nan")) return std::numeric_limits<double>::quiet_NaN();
    return std::nullopt;
}

}  // namespace toml::float_
