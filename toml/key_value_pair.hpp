#pragma once

#include <memory_resource>

#include "toml/error.hpp"
#include "toml/key.hpp"
#include "toml/parser.hpp"
#include "toml/value.hpp"
#include "util/expected.hpp"

namespace toml::key_value_pair {

struct KeyValuePair {
    key::Key key;
    value::Value value;

    // Releases the key, then the value. Only for a pair whose value was not stored.
    void deinit(std::pmr::memory_resource* alloc) noexcept {
        key.deinit(alloc);
        value.deinit(alloc);
    }
};

// A key, "=" between blanks, and a value; nothing after the value is consumed. Errors:
// UnexpectedToken (no "="), and those of key::parse and value::parse.
util::expected<KeyValuePair, Error> parse(parser::Context& ctx);
// `depth`: arrays and inline tables that enclose the pair.
util::expected<KeyValuePair, Error> parse(parser::Context& ctx, unsigned depth);
// As parse, into `pair`: the loops that read many pairs keep one.
util::expected<void, Error> parseInto(parser::Context& ctx, unsigned depth, KeyValuePair& pair);

}  // namespace toml::key_value_pair
