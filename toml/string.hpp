#pragma once

// Quoted strings in their four forms: basic ("...") and literal ('...'), each single-line or
// multi-line (opened by three quotes). Every text returned here is owned by the caller:
// allocated through the context's allocator at its exact length (see parser::copyText).

#include <cstddef>
#include <memory_resource>
#include <optional>
#include <string_view>

#include "toml/error.hpp"
#include "toml/parser.hpp"
#include "util/byte_buffer.hpp"
#include "util/expected.hpp"

namespace toml::string {

struct Delimiter {
    char char_ = '"';  // '"' for a basic string, '\'' for a literal one
    bool multiline = false;

    friend constexpr bool operator==(const Delimiter&, const Delimiter&) = default;
};

// A text under construction grows to at least this many bytes at once: most texts with an escape
// are short, and they then need one block only.
inline constexpr std::size_t min_text_capacity = 32;

// A string value: nothing (nothing consumed) when the current byte is no quote.
util::expected<std::optional<std::string_view>, Error> parse(parser::Context& ctx);

// A quoted key: as parse(), but a multi-line opening is UnexpectedMultilineString with the
// context untouched.
util::expected<std::optional<std::string_view>, Error> parseSingleLine(parser::Context& ctx);

// Consumes the opening quotes (and, after three quotation marks, every CR and LF behind them).
std::optional<Delimiter> parseOpeningDelimiter(parser::Context& ctx) noexcept;

// Consumes every CR and LF at the cursor.
void skipNewLine(parser::Context& ctx) noexcept;

// The body after the opening, up to and without the closing quotes, which are consumed. On
// failure the text under construction is released.
util::expected<std::string_view, Error> parseString(parser::Context& ctx, Delimiter delimiter);

// Called at a quote: true when it closes the string (the closing quotes are then consumed).
util::expected<bool, Error> parseClosingDelimiter(parser::Context& ctx,
                                                  Delimiter delimiter) noexcept;

// Called at a backslash of a basic string: consumes the escape and appends its bytes.
util::expected<void, Error> parseEscaped(parser::Context& ctx, Delimiter delimiter,
                                         util::ByteBuffer& text);

// Reads `digits` (4 or 8) hexadecimal digits and appends the code point as UTF-8.
util::expected<void, Error> parseUnicode(parser::Context& ctx, std::size_t digits,
                                         util::ByteBuffer& text);

}  // namespace toml::string
