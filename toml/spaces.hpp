#pragma once

// Byte sets and the skipping of blanks and line breaks.

#include <string_view>

#include "toml/error.hpp"
#include "toml/parser.hpp"
#include "util/expected.hpp"

namespace toml::spaces {

// A byte set is a short text whose bytes are its members.
inline constexpr std::string_view blanks = " \t";
inline constexpr std::string_view blanks_and_line_breaks = " \t\r\n";

constexpr bool contains(char byte, std::string_view set) noexcept {
    for (const char member : set) {
        if (member == byte) return true;
    }
    return false;
}

inline void skipAny(parser::Context& ctx, std::string_view set) noexcept {
    std::size_t n = 0;
    while (n < ctx.input.size() && contains(ctx.input[n], set)) ++n;
    ctx.advance(n);
}

inline void skipSpaces(parser::Context& ctx) noexcept {
    const char* data = ctx.input.data();
    const std::size_t size = ctx.input.size();
    std::size_t n = 0;
    while (n < size && (data[n] == ' ' || data[n] == '\t')) ++n;
    ctx.advanceInLine(n);
}

inline void skipSpacesAndLineBreaks(parser::Context& ctx) noexcept {
    const char* data = ctx.input.data();
    const std::size_t size = ctx.input.size();
    std::uint64_t pos = ctx.position.pos;
    std::uint64_t line = ctx.position.line;
    std::size_t n = 0;
    for (; n < size; ++n) {
        const char c = data[n];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++pos;
        } else if (c == '\n') {
            ++line;
            pos = 1;
        } else {
            break;
        }
    }
    ctx.input.remove_prefix(n);
    ctx.position = {pos, line};
}

// The line break after a table header: LF or CR LF, the LF left unconsumed.
inline util::expected<void, Error> consumeNewLine(parser::Context& ctx) noexcept {
    bool seen_cr = false;
    for (;;) {
        if (ctx.input.empty()) return util::unexpected(Error::UnexpectedToken);
        const char c = ctx.input.front();
        if (c == '\n') return {};
        if (c != '\r' || seen_cr) return util::unexpected(Error::UnexpectedToken);
        seen_cr = true;
        ctx.advanceInLine(1);
    }
}

}  // namespace toml::spaces
