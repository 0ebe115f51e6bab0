#pragma once

#include "src/module.hpp"

#include <span>

namespace app::modules::init {

// The fixed module table, searched from the first row.
extern const std::span<const module* const> modules;

}  // namespace app::modules::init
