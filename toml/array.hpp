#pragma once

// Arrays: "[", values separated by commas, "]"; blanks, line breaks and comments may stand
// around every element and comma, and a comma may follow the last element.

#include <optional>

#include "toml/error.hpp"
#include "toml/parser.hpp"
#include "toml/value.hpp"
#include "util/expected.hpp"

namespace toml::array {

// Nothing (nothing consumed) when the current byte is not "["; else a new list object from the
// context's allocator holding the elements in document order. Errors: UnexpectedToken,
// NestingTooDeep, OutOfMemory and those of value::parse.
util::expected<std::optional<ValueList*>, Error> parse(parser::Context& ctx);
// `depth`: arrays and inline tables that enclose this one.
util::expected<std::optional<ValueList*>, Error> parse(parser::Context& ctx, unsigned depth);

}  // namespace toml::array
