#pragma once

// Floating-point tokens: decimal and hexadecimal forms, inf and nan. Correctly rounded for any
// number of digits.

#include <optional>
#include <string_view>

namespace toml::float_ {

std::optional<double> interpret(std::string_view text) noexcept;

}  // namespace toml::float_
