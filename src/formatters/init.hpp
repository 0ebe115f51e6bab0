#pragma once

#include "src/formatter.hpp"

#include <span>

namespace app::formatters::init {

// The fixed formatter table, searched from the first row.
extern const std::span<const formatter* const> formatters;

}  // namespace app::formatters::init
