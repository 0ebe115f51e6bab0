#include "toml/float.hpp"

namespace toml::float_ {

std::optional<double> interpret(std::string_view) noexcept { return std::nullopt; }

}  // namespace toml::float_
