#include "src/modules/load.hpp"

#include "src/text.hpp"
#include "util/invariant.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <new>

namespace app::modules::load {

const module load{"load", "Load: ", &cb};

std::size_t twoDecimals(double value, std::span<char, max_decimal_size> out) noexcept {
    if (!std::isfinite(value)) {
        auto [end, ec] = std::to_chars(out.data(), out.data() + out.size(), value);
        return static_cast<std::size_t>(end - out.data());
    }

    // Shortest digits in scientific form: d[.ddd]e±XX, at most 17 digits.
    char sci[32];
    auto [sci_end, ec] =
        std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific);
    UTIL_CHECK(ec == std::errc(), "shortest digits of a finite double fit in 32 bytes");
    char digits[17];
    std::size_t digit_count = 0;
    const char* p = sci;
    for (; p != sci_end && *p != 'e'; ++p)
        if (*p != '.') digits[digit_count++] = *p;
    int exponent = 0;
    const char* exponent_text = p + 1;
    if (exponent_text != sci_end && *exponent_text == '+') ++exponent_text;
    std::from_chars(exponent_text, sci_end, exponent);

    // The digits of value * 100 after rounding at the first cut-off digit. With 0.0 the one
    // digit is "0", which the integer part below drops again.
    char scaled[max_decimal_size];
    std::size_t scaled_count = 0;
    const long kept = static_cast<long>(exponent) + 3;  // digits that stand before the cut
    if (kept >= static_cast<long>(digit_count)) {
        for (std::size_t i = 0; i < digit_count; ++i) scaled[scaled_count++] = digits[i];
        while (static_cast<long>(scaled_count) < kept) scaled[scaled_count++] = '0';
    } else if (kept >= 0) {
        const auto keep = static_cast<std::size_t>(kept);
        // One place in front for a carry out of the first digit.
        scaled[scaled_count++] = '0';
        for (std::size_t i = 0; i < keep; ++i) scaled[scaled_count++] = digits[i];
        if (digits[keep] >= '5') {
            std::size_t i = scaled_count;
            while (true) {
                --i;
                if (scaled[i] == '9') {
                    scaled[i] = '0';
                } else {
                    ++scaled[i];
                    break;
                }
            }
        }
    }
    // else: every digit lies beyond the third decimal and the first cut-off digit is a zero.

    // Integer part without leading zeros ("0" when none is left), then two decimals.
    std::size_t size = 0;
    if (value < 0) out[size++] = '-';
    std::size_t first = 0;
    const std::size_t int_count = scaled_count > 2 ? scaled_count - 2 : 0;
    while (first < int_count && scaled[first] == '0') ++first;
    if (first == int_count) {
        out[size++] = '0';
    } else {
        for (std::size_t i = first; i < int_count; ++i) out[size++] = scaled[i];
    }
    out[size++] = '.';
    for (std::size_t i = 0; i < 2; ++i) {
        // Decimals that fall before the scaled digits are zeros.
        std::size_t from_end = 2 - i;
        out[size++] = scaled_count >= from_end ? scaled[scaled_count - from_end] : '0';
    }
    return size;
}

std::string_view formatLoads(std::span<const double, 3> loads) {
    text::Builder text;
    for (std::size_t i = 0; i < loads.size(); ++i) {
        if (i != 0) text.append(", ");
        char number[max_decimal_size];
        text.append({number, twoDecimals(loads[i], number)});
    }
    return text.finish();
}

util::expected<std::string_view, Error> cb() {
    double loads[3];
    if (getloadavg(loads, 3) != 3) return fail(AppError::LoadUnavailable);
    try {
        return formatLoads(loads);
    } catch (const std::bad_alloc&) {
        return fail(AppError::OutOfMemory);
    }
}

}  // namespace app::modules::load
