/*
 * Reads a key, an equals sign and a value in one pass over the shared context; both parse
 * overloads end in parseInto, the one without a depth starting at 0.
 */
#include "toml/key_value_pair.hpp"

#include "toml/spaces.hpp"
#include "util/pass_on.hpp"

namespace toml::key_value_pair {

util::expected<KeyValuePair, Error> parse(parser::Context& ctx) {
    return parse(ctx, 0);
}

util::expected<KeyValuePair, Error> parse(parser::Context& ctx, unsigned depth) {
    KeyValuePair pair;
    auto read = parseInto(ctx, depth, pair);
    UTIL_PASS_ON(read);
    return pair;
}

util::expected<void, Error> parseInto(parser::Context& ctx, unsigned depth, KeyValuePair& pair) {
    auto key = key::parse(ctx);
    UTIL_PASS_ON(key);
    // Stored before the rest is read: a failure further on leaves `pair` with the new key.
    pair.key = *key;
    spaces::skipSpaces(ctx);
    if (ctx.input.empty() || ctx.input.front() != '=') {
        return util::unexpected(Error::UnexpectedToken);
    }
    ctx.advanceInLine(1);
    spaces::skipSpaces(ctx);
    auto value = value::parse(ctx, depth);
    UTIL_PASS_ON(value);
    pair.value = *value;
    return {};
}

}  // namespace toml::key_value_pair
