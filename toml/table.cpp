/*
 * Builds a tree of tables from document text by a loop that takes one header or one pair at a
 * time. A header selects the current table, and the pairs after it are stored there until the next
 * header. Headers and dotted keys share one walk that follows a path link by link and creates
 * missing tables; header paths start at the root, pair paths at the current table. Inline tables
 * store their pairs through the same walk, but into a table of their own, which is returned to the
 * caller. An error from a step is returned at once and ends the parse.
 */
#include "toml/table.hpp"

#include "toml/comment.hpp"
#include "toml/nesting.hpp"
#include "toml/spaces.hpp"
#include "util/pass_on.hpp"

namespace toml::table {

// Everything a parse builds lives in its arena, which is released as a whole. So a failed read
// releases nothing one by one, and keys that have been walked are not released either: with no
// release walks there is nothing that recurses over the depth of a tree.

namespace {

using value::Value;

util::expected<Table*, Error> newTable(parser::Context& ctx) {
    return Table::create(ctx.alloc);
}

}  // namespace

// Recurses through Value::deinit, which calls back here for a value that is a table. Keys and
// values go first, because the entries that point to them lie in the block that releaseStorage
// gives back.
void deinitTableRecursively(Table& table) noexcept {
    std::pmr::memory_resource* alloc = table.allocator();
    for (const Table::Entry& entry : table) {
        parser::releaseText(alloc, entry.key());
        entry.value.deinit(alloc);
    }
    table.releaseStorage();
}

util::expected<Table, Error> parseRootTable(parser::Context& ctx) {
    Table root(ctx.alloc);
    auto content = parseTableContent(ctx, root);
    UTIL_PASS_ON(content);
    return root;
}

util::expected<void, Error> parseTableContent(parser::Context& ctx, Table& root_table) {
    // Pairs before the first header go to the root. The pointer stays good while a parent table
    // grows, since an entry holds only a pointer to a table object with an allocation of its own.
    Table* current_table = &root_table;
    key_value_pair::KeyValuePair pair;
    comment::skipSpacesAndComments(ctx);
    while (!ctx.input.empty()) {
        if (ctx.input.front() == '[') {
            // "[[" first: a line that begins with it is always an array-of-tables header.
            const bool is_array = ctx.input.size() >= 2 && ctx.input[1] == '[';
            // The delimiters match the bytes just tested, so the header is present and **header
            // can be read. The path is walked from the root: [a.b] after [c] names a.b, not c.a.b.
            auto header =
                parseTableHeader(ctx, is_array ? table_array_delimiters : table_delimiters);
            UTIL_PASS_ON(header);
            auto designated = createTable(ctx, root_table, **header,
                                          is_array ? LeafType::table_array : LeafType::table);
            UTIL_PASS_ON(designated);
            current_table = *designated;
        } else {
            auto read = key_value_pair::parseInto(ctx, 0, pair);
            UTIL_PASS_ON(read);
            auto stored = handleKeyPair(ctx, *current_table, pair);
            UTIL_PASS_ON(stored);
        }
        // Also takes the line break that parseTableHeader leaves unread, so the next pass begins
        // at a header, a pair or the end of the input.
        comment::skipSpacesAndComments(ctx);
    }
    return {};
}

util::expected<std::optional<key::Key>, Error> parseTableHeader(parser::Context& ctx,
                                                                Delimiters delimiters) {
    // This test comes before any advance, which is what keeps the input untouched when nothing is
    // returned.
    if (!ctx.input.starts_with(delimiters.start)) return std::optional<key::Key>{};
    ctx.advanceInLine(delimiters.start.size());
    spaces::skipSpaces(ctx);
    auto key = key::parse(ctx);
    UTIL_PASS_ON(key);
    spaces::skipSpaces(ctx);
    auto end = parser::consumeString(ctx, delimiters.end);
    UTIL_PASS_ON(end);
    spaces::skipSpaces(ctx);
    auto line_break = spaces::consumeNewLine(ctx);
    UTIL_PASS_ON(line_break);
    return std::optional<key::Key>{*key};
}

// Only the last link may append to an array. For [[a.b]], the step to a finds or creates a table,
// and the step to b appends a new table to the array under b, or creates that array with one table
// in it.
util::expected<Table*, Error> createTable(parser::Context& ctx, Table& root_table,
                                          const key::Key& key, LeafType leaf) {
    parser::String storage;
    const auto links = key.asChain(storage);
    Table* table = &root_table;
    for (std::size_t i = 0; i < links.size(); ++i) {
        const bool last = i + 1 == links.size();
        auto next = tableAdvance(ctx, *table, links[i], last && leaf == LeafType::table_array);
        UTIL_PASS_ON(next);
        table = *next;
    }
    return table;
}

// The result is the table to continue from, even when the link names an array. After [[p]] twice,
// a header [p.q] steps into the second table of p and creates q there.
util::expected<Table*, Error> tableAdvance(parser::Context& ctx, Table& table,
                                           const parser::String& link, bool new_array_item) {
    if (Value* found = table.find(link.content)) {
        switch (found->kind()) {
            case Value::Kind::table:
                return &found->asTable();
            case Value::Kind::array: {
                ValueList& list = found->asArray();
                if (new_array_item) {
                    auto created = newTable(ctx);
                    UTIL_PASS_ON(created);
                    auto appended = list.append(ctx.alloc, Value::makeTable(*created));
                    UTIL_PASS_ON(appended);
                    return *created;
                }
                // The walk can go on only through a table. With x = [1, 2], the header [x.y] fails
                // here, and so it does with an empty array.
                if (list.empty() || list[list.size() - 1].kind() != Value::Kind::table) {
                    return util::unexpected(Error::FieldTypeRedifinition);
                }
                return &list[list.size() - 1].asTable();
            }
            default:
                return util::unexpected(Error::FieldTypeRedifinition);
        }
    }
    auto created = newTable(ctx);
    UTIL_PASS_ON(created);
    // The value holds only the pointer, so what is later put through the returned pointer shows in
    // the stored tree.
    Value stored = Value::makeTable(*created);
    if (new_array_item) {
        auto list = ValueList::create(ctx.alloc);
        UTIL_PASS_ON(list);
        auto appended = (*list)->append(ctx.alloc, stored);
        UTIL_PASS_ON(appended);
        stored = Value::makeArray(*list);
    }
    auto set = setValue(ctx, table, link, stored);
    UTIL_PASS_ON(set);
    return *created;
}

// For a.b.c = 1 the loop walks a and b, and setValue stores 1 under c in the table reached. A key
// of one link skips the loop. The chain must have at least one link, because back() is read.
util::expected<void, Error> handleKeyPair(parser::Context& ctx, Table& table,
                                          key_value_pair::KeyValuePair& pair) {
    parser::String storage;
    const auto links = pair.key.asChain(storage);
    Table* target = &table;
    for (std::size_t i = 0; i + 1 < links.size(); ++i) {
        auto next = tableAdvance(ctx, *target, links[i], false);
        UTIL_PASS_ON(next);
        target = *next;
    }
    return setValue(ctx, *target, links.back(), pair.value);
}

util::expected<void, Error> setValue(parser::Context&, Table& table, const parser::String& link,
                                     value::Value value) {
    // The table copies the key text when it is new; a replaced value keeps the first copy.
    return table.put(link.content, value);
}

util::expected<std::optional<Table*>, Error> parseInlineTable(parser::Context& ctx) {
    return parseInlineTable(ctx, 0);
}

util::expected<std::optional<Table*>, Error> parseInlineTable(parser::Context& ctx,
                                                              unsigned depth) {
    if (ctx.input.empty() || ctx.input.front() != '{') return std::optional<Table*>{};
    // Tested before the brace is consumed and before anything is allocated. The limit bounds the
    // recursion between this function and the value reader: depth counts the enclosing containers,
    // so the deepest table accepted has max_nesting_depth - 1 around it.
    if (depth >= max_nesting_depth) return util::unexpected(Error::NestingTooDeep);
    ctx.advanceInLine(1);
    auto created = newTable(ctx);
    UTIL_PASS_ON(created);
    Table* table = *created;
    key_value_pair::KeyValuePair pair;
    for (;;) {
        spaces::skipSpaces(ctx);
        // Values inside this table have one more container around them, hence depth + 1.
        auto read = key_value_pair::parseInto(ctx, depth + 1, pair);
        UTIL_PASS_ON(read);
        auto stored = handleKeyPair(ctx, *table, pair);
        UTIL_PASS_ON(stored);
        spaces::skipSpaces(ctx);
        // front() needs a byte, so input that ends before the closing brace is caught here first.
        if (ctx.input.empty()) return util::unexpected(Error::UnexpectedToken);
        const char c = ctx.input.front();
        if (c == ',') {
            ctx.advanceInLine(1);
            continue;
        }
        if (c == '}') break;
        return util::unexpected(Error::UnexpectedToken);
    }
    ctx.advanceInLine(1);  // "}"
    return std::optional<Table*>{table};
}

}  // namespace toml::table
