#pragma once

// The reader's interface: a Parser made for one record type turns a TOML text or file into a
// Parsed result that owns the decoded record and all the memory it points to.
//
//     toml::root::Parser<Config> parser(alloc);
//     auto parsed = parser.parseFile(path);          // or parser.parseString(text)
//     if (parsed) use(parsed->value);                // valid while `parsed` lives
//
// Each parse has an arena of its own on the parser's resource; a failure gives every byte of
// it back before returning and keeps, in `error_info`, where the document or the decoding
// failed. Describing a record: see toml/struct_mapping.hpp.

#include <cstddef>
#include <memory_resource>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "toml/arena.hpp"
#include "toml/error.hpp"
#include "toml/file_text.hpp"
#include "toml/parser.hpp"
#include "toml/struct_mapping.hpp"
#include "toml/table.hpp"
#include "util/expected.hpp"
#include "util/pass_on.hpp"

namespace toml::root {

// Where the last failed parse failed: the position of the syntax error, or the path of the
// field whose decoding failed (its storage from the parser's resource; the names are the
// record descriptions' constants).
class ErrorInfo {
  public:
    enum class Kind { parse, struct_mapping };

    explicit ErrorInfo(parser::Position position) noexcept : data_(position) {}
    explicit ErrorInfo(struct_mapping::FieldPath path) noexcept : data_(std::move(path)) {}

    Kind kind() const noexcept { return data_.index() == 0 ? Kind::parse : Kind::struct_mapping; }
    // Null unless the information is of that kind.
    const parser::Position* parse() const noexcept { return std::get_if<0>(&data_); }
    const struct_mapping::FieldPath* struct_mapping() const noexcept {
        return std::get_if<1>(&data_);
    }

  private:
    std::variant<parser::Position, struct_mapping::FieldPath> data_;
};

// The result of one successful parse. Move-only; destroying it (or deinit) gives the whole
// arena back to the parser's resource in one step. Needs nothing from the Parser.
template <class Record>
class Parsed {
  public:
    Parsed(Arena arena, const Record& value) noexcept : value(value), arena(std::move(arena)) {}
    Parsed(Parsed&&) noexcept = default;
    Parsed& operator=(Parsed&&) noexcept = default;
    Parsed(const Parsed&) = delete;
    Parsed& operator=(const Parsed&) = delete;
    ~Parsed() = default;

    // `value` must not be used afterwards.
    void deinit() noexcept { arena.release(); }

    // Points into `arena` only, never into the input text.
    Record value;
    Arena arena;
};

namespace detail {

// Parses `input` into a tree inside `arena`; on failure stores the position in `info`.
util::expected<Table, Error> parseTree(std::string_view input, Arena& arena,
                                       std::optional<ErrorInfo>& info);

}  // namespace detail

template <struct_mapping::Record Record>
class Parser {
  public:
    // `alloc` is not owned; it must outlive the parser and every Parsed made with it.
    explicit Parser(std::pmr::memory_resource* alloc) noexcept : alloc(alloc) {}
    static Parser init(std::pmr::memory_resource* alloc) noexcept { return Parser(alloc); }
    Parser(Parser&&) noexcept = default;
    Parser& operator=(Parser&&) noexcept = default;
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;
    ~Parser() = default;

    // Parses and decodes `input`, which is only read during the call.
    util::expected<Parsed<Record>, Error> parseString(std::string_view input);

    // Reads the file `path` whole (at most 1 GiB) and parses it as parseString does. A file
    // error leaves `error_info` as it was.
    util::expected<Parsed<Record>, Error> parseFile(const char* path) {
        auto file = readFile(path, alloc);
        UTIL_PASS_ON(file);
        return parseString(file->text());
    }

    void freeErrorInfo() noexcept { error_info.reset(); }
    void deinit() noexcept { freeErrorInfo(); }

    std::pmr::memory_resource* alloc;
    // The last failure's information; none after creation and after every success.
    std::optional<ErrorInfo> error_info;
};

template <struct_mapping::Record Record>
util::expected<Parsed<Record>, Error> Parser<Record>::parseString(std::string_view input) {
    freeErrorInfo();
    try {
        Arena arena(alloc);
        auto tree = detail::parseTree(input, arena, error_info);
        UTIL_PASS_ON(tree);

        struct_mapping::Context ctx(arena.resource());
        Record record{};
        util::expected<void, Error> decoded = [&]() -> util::expected<void, Error> {
            try {
                return struct_mapping::intoStruct(ctx, record, *tree);
            } catch (const std::bad_alloc&) {
                return util::unexpected(Error::OutOfMemory);
            }
        }();
        if (!decoded) {
            // The path lives in the arena, which goes now: keep a copy. If even that cannot
            // be had, OutOfMemory is all there is to say.
            struct_mapping::FieldPath copy(ctx.field_path.begin(), ctx.field_path.end(), alloc);
            error_info.emplace(std::move(copy));
            return util::unexpected(decoded.error());
        }
        return Parsed<Record>(std::move(arena), record);
    } catch (const std::bad_alloc&) {
        return util::unexpected(Error::OutOfMemory);
    }
}

}  // namespace toml::root
