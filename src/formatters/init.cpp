#include "src/formatters/init.hpp"

#include <array>

namespace app::formatters::init {

namespace {
constexpr std::array<const formatter*, 0> table{};
}  // namespace

const std::span<const formatter* const> formatters{table};

}  // namespace app::formatters::init
