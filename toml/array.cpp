// The right-hand side of the document: values, arrays, and the key/value pair. Inline tables
// are in table.cpp, since they store their pairs as the document loop does.

#include "toml/array.hpp"

#include <new>

#include "toml/comment.hpp"
#include "toml/key.hpp"
#include "toml/nesting.hpp"
#include "toml/spaces.hpp"
#include "toml/string.hpp"
#include "toml/table.hpp"

namespace toml {

namespace value {

util::expected<Value, Error> parse(parser::Context& ctx) {
    return parse(ctx, 0);
}

util::expected<Value, Error> parse(parser::Context& ctx, unsigned depth) {
    // The first byte alone picks the rule for strings, inline tables and arrays. Everything else,
    // empty input included, falls through to parseScalar.
    if (!ctx.input.empty()) {
        switch (ctx.input.front()) {
            case '"':
            case '\'': {
                auto text = string::parse(ctx);
                if (!text) return util::unexpected(text.error());
                return Value::makeString(**text);
            }
            case '{': {
                auto table = table::parseInlineTable(ctx, depth);
                if (!table) return util::unexpected(table.error());
                return Value::makeTable(**table);
            }
            case '[': {
                // The depth goes on unchanged, because array::parse tests it and adds one for its
                // own elements. An empty optional comes back only when the byte is not "[", which
                // this case has ruled out, so the second dereference below has a value.
                auto list = array::parse(ctx, depth);
                if (!list) return util::unexpected(list.error());
                return Value::makeArray(**list);
            }
            default:
                break;
        }
    }
    auto scalar = parseScalar(ctx);
    if (!scalar) return util::unexpected(scalar.error());
    // A value is required here, so a scalar rule that recognises nothing becomes an error instead
    // of an empty result.
    if (!*scalar) return util::unexpected(Error::CannotParseValue);
    return **scalar;
}

}  // namespace value

namespace array {

util::expected<std::optional<ValueList*>, Error> parse(parser::Context& ctx) {
    return parse(ctx, 0);
}

util::expected<std::optional<ValueList*>, Error> parse(parser::Context& ctx, unsigned depth) {
    if (ctx.input.empty() || ctx.input.front() != '[') return std::optional<ValueList*>{};
    // The outermost array has depth 0, so the deepest one accepted has depth max_nesting_depth -
    // 1. Testing before the recursion through value::parse bounds the stack that hostile nesting
    // can use.
    if (depth >= max_nesting_depth) return util::unexpected(Error::NestingTooDeep);
    ctx.advanceInLine(1);
    comment::skipSpacesAndComments(ctx);

    auto created = ValueList::create(ctx.alloc);
    if (!created) return util::unexpected(created.error());
    ValueList* list = *created;
    // On failure the list and its elements stay in the arena, which is released as a whole.
    for (;;) {
        // Testing at the top of the loop covers both "[]" and a trailing comma. For "[1, ]" the 1
        // is appended, the comma and blank are skipped, and this test then finds the "]".
        if (!ctx.input.empty() && ctx.input.front() == ']') break;
        auto element = value::parse(ctx, depth + 1);
        if (!element) return util::unexpected(element.error());
        auto appended = list->append(ctx.alloc, *element);
        if (!appended) return util::unexpected(appended.error());
        comment::skipSpacesAndComments(ctx);
        // Input that ends after an element is refused here. If it ends after "[" or a comma,
        // value::parse meets the empty input instead.
        if (ctx.input.empty()) return util::unexpected(Error::UnexpectedToken);
        const char c = ctx.input.front();
        if (c == ',') {
            ctx.advanceInLine(1);
            comment::skipSpacesAndComments(ctx);
            continue;
        }
        if (c == ']') break;
        return util::unexpected(Error::UnexpectedToken);
    }
    // Both ways out of the loop leave the "]" unread, so it is consumed once, here.
    ctx.advanceInLine(1);  // "]"
    return std::optional<ValueList*>{list};
}

}  // namespace array

namespace key_value_pair {

util::expected<KeyValuePair, Error> parse(parser::Context& ctx) {
    return parse(ctx, 0);
}

util::expected<KeyValuePair, Error> parse(parser::Context& ctx, unsigned depth) {
    KeyValuePair pair;
    auto read = parseInto(ctx, depth, pair);
    if (!read) return util::unexpected(read.error());
    return pair;
}

// The key is stored before "=" and the value are read, so on failure the pair may be half filled
// and must not be used. Bytes after the value are left for the caller to judge.
util::expected<void, Error> parseInto(parser::Context& ctx, unsigned depth, KeyValuePair& pair) {
    auto key = key::parse(ctx);
    if (!key) return util::unexpected(key.error());
    pair.key = *key;
    spaces::skipSpaces(ctx);
    if (ctx.input.empty() || ctx.input.front() != '=') {
        return util::unexpected(Error::UnexpectedToken);
    }
    ctx.advanceInLine(1);
    spaces::skipSpaces(ctx);
    // A pair is not a nesting level of its own, so the depth is handed on as it came.
    auto value = value::parse(ctx, depth);
    if (!value) return util::unexpected(value.error());
    pair.value = *value;
    return {};
}

}  // namespace key_value_pair

}  // namespace toml
