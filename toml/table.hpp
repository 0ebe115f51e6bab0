#pragma once

#include "toml/value.hpp"

namespace toml::table {

// Releases the table's entries (key copies and values, recursively) and its storage with the
// allocator the table recorded. The table object itself stays.
void deinitTableRecursively(Table& table) noexcept;

}  // namespace toml::table
