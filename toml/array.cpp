/*
 * Reads an array by recursive descent: parse consumes "[", then alternates between value::parse
 * and the separator until "]", collecting the elements in a new list. Nested arrays come back here
 * through value::parse with a depth one higher.
 */
#include "toml/array.hpp"

#include "toml/comment.hpp"
#include "toml/nesting.hpp"
#include "util/pass_on.hpp"

namespace toml::array {

util::expected<std::optional<ValueList*>, Error> parse(parser::Context& ctx) {
    return parse(ctx, 0);
}

util::expected<std::optional<ValueList*>, Error> parse(parser::Context& ctx, unsigned depth) {
    if (ctx.input.empty() || ctx.input.front() != '[') return std::optional<ValueList*>{};
    // Bounds the recursion, and so the stack. The outermost array has depth 0, so
    // max_nesting_depth levels pass and the next one fails.
    if (depth >= max_nesting_depth) return util::unexpected(Error::NestingTooDeep);
    ctx.advanceInLine(1);
    comment::skipSpacesAndComments(ctx);

    auto created = ValueList::create(ctx.alloc);
    UTIL_PASS_ON(created);
    ValueList* list = *created;
    // On failure the list and its elements stay in the arena, which is released as a whole.
    for (;;) {
        // Reached after "[" and after a comma, so this one test accepts both "[]" and "[1,]".
        if (!ctx.input.empty() && ctx.input.front() == ']') break;
        auto element = value::parse(ctx, depth + 1);
        UTIL_PASS_ON(element);
        auto appended = list->append(ctx.alloc, *element);
        UTIL_PASS_ON(appended);
        comment::skipSpacesAndComments(ctx);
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
    ctx.advanceInLine(1);  // "]"
    return std::optional<ValueList*>{list};
}

}  // namespace toml::array
