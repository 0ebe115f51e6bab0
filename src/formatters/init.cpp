/*
 * Lists the built-in formatters by address; adding one means a new entry and a larger array size.
 */
#include "src/formatters/init.hpp"

#include <array>

#include "src/formatters/fig.hpp"

namespace app::formatters::init {

namespace {
constexpr std::array<const formatter*, 1> table{&fig::fig};
}  // namespace

const std::span<const formatter* const> formatters{table};

}  // namespace app::formatters::init
