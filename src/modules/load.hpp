#pragma once

#include "src/error.hpp"
#include "src/module.hpp"

#include <cstddef>
#include <span>
#include <string_view>

namespace app::modules::load {

// The 1, 5 and 15 minute load averages with two decimals, separated by ", ".
util::expected<std::string_view, Error> cb();

extern const module load;

// Room for the longest form: a sign, 309 integer digits, the point and two decimals.
inline constexpr std::size_t max_decimal_size = 320;

// Writes `value` with two decimals, rounded from its shortest round-trip digits (not from its
// exact binary value), into `out`; returns the count of bytes written.
std::size_t twoDecimals(double value, std::span<char, max_decimal_size> out) noexcept;

// The three values in the module's form, as a new text. Throws std::bad_alloc.
std::string_view formatLoads(std::span<const double, 3> loads);

}  // namespace app::modules::load
