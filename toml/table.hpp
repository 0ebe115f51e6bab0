#pragma once

// Tables: the document loop that reads headers and pairs in turn, the walk along a key path
// that finds, creates or extends the tables it names, and inline tables.
//
// The accepted dialect, where it differs from TOML 1.0:
//   - A later definition replaces an earlier one: no duplicate-key or redefinition errors.
//   - [a] twice continues in the same table; [[a]] over a table a adds nothing and continues
//     in it; [a] after [[a]] continues in the array's last table.
//   - [[a]] appends a table to any array stored under a, one written inline too.
//   - Headers and dotted keys extend any table (inline ones included) and pass through an
//     array into its last element when that is a table.
//   - No line break is needed after a pair.
//   - A header line holds only blanks after its closing bracket and must end in LF or CR LF.
//   - An empty bare key is a key; a byte-order mark is not skipped.

#include <cstdint>
#include <optional>
#include <string_view>

#include "toml/error.hpp"
#include "toml/key.hpp"
#include "toml/key_value_pair.hpp"
#include "toml/parser.hpp"
#include "toml/value.hpp"
#include "util/expected.hpp"

namespace toml::table {

// Releases the table's entries (key copies and values, recursively) and its storage with the
// allocator the table recorded. The table object itself stays.
void deinitTableRecursively(Table& table) noexcept;

struct Delimiters {
    std::string_view start;
    std::string_view end;
};
inline constexpr Delimiters table_delimiters{"[", "]"};
inline constexpr Delimiters table_array_delimiters{"[[", "]]"};

// What a header makes of the last link of its path.
enum class LeafType : std::uint8_t { table = 0, table_array = 1 };

// The whole document into a root table bound to the context's allocator.
util::expected<Table, Error> parseRootTable(parser::Context& ctx);

// The document loop: headers and pairs until the end of the input.
util::expected<void, Error> parseTableContent(parser::Context& ctx, Table& root_table);

// Nothing (nothing consumed) unless the input begins with the delimiters' start; else the
// header's key, the cursor left on the LF that ends the header line.
util::expected<std::optional<key::Key>, Error> parseTableHeader(parser::Context& ctx,
                                                                Delimiters delimiters);

// The table a header designates, walked from the root.
util::expected<Table*, Error> createTable(parser::Context& ctx, Table& root_table,
                                          const key::Key& key, LeafType leaf);

// One step along a path: the table under `link`, created when missing.
util::expected<Table*, Error> tableAdvance(parser::Context& ctx, Table& table,
                                           const parser::String& link, bool new_array_item);

// Stores the pair's value under its key, walking (and creating) the tables of a dotted key.
util::expected<void, Error> handleKeyPair(parser::Context& ctx, Table& table,
                                          key_value_pair::KeyValuePair& pair);

// Inserts or replaces the value under `link`.
util::expected<void, Error> setValue(parser::Context& ctx, Table& table, const parser::String& link,
                                     value::Value value);

// Nothing (nothing consumed) when the current byte is not "{"; else a new table object from the
// context's allocator. Errors: UnexpectedToken, NestingTooDeep, OutOfMemory, and those of the
// pair reader and handleKeyPair.
util::expected<std::optional<Table*>, Error> parseInlineTable(parser::Context& ctx);
// `depth`: arrays and inline tables that enclose this one.
util::expected<std::optional<Table*>, Error> parseInlineTable(parser::Context& ctx, unsigned depth);

}  // namespace toml::table
