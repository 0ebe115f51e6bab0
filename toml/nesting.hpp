#pragma once

// The readers of nested values carry the count of arrays and inline tables around them, so a
// document cannot nest deeper than the stack allows: the bracket or brace that would open
// level 257 fails with NestingTooDeep, before it is consumed. Deep trees made by long dotted
// keys or header paths are walked in loops and need no such bound.

#include "toml/error.hpp"
#include "toml/key_value_pair.hpp"
#include "toml/parser.hpp"
#include "toml/value.hpp"
#include "util/expected.hpp"

namespace toml {

inline constexpr unsigned max_nesting_depth = 256;

namespace value {
// One value of any kind at the cursor; the caller has skipped the blanks before it. Errors:
// CannotParseValue (the context at the would-be value's first byte), OutOfMemory,
// NestingTooDeep, and those of the string, scalar, array and inline-table readers.
util::expected<Value, Error> parse(parser::Context& ctx);
// `depth`: arrays and inline tables that enclose the value.
util::expected<Value, Error> parse(parser::Context& ctx, unsigned depth);
}  // namespace value

namespace key_value_pair {
// A key, "=" between blanks, and a value; nothing after the value is consumed. Errors:
// UnexpectedToken (no "="), and those of key::parse and value::parse.
util::expected<KeyValuePair, Error> parse(parser::Context& ctx);
util::expected<KeyValuePair, Error> parse(parser::Context& ctx, unsigned depth);
// As parse, into `pair`: the loops that read many pairs keep one.
util::expected<void, Error> parseInto(parser::Context& ctx, unsigned depth, KeyValuePair& pair);
}  // namespace key_value_pair

}  // namespace toml
