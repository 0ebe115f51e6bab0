#pragma once

// The cursor over the document text: the bytes not yet read, where they stand (line and
// column), and the few primitive reads every other layer of the reader is built from. Nothing
// here allocates; the reads are inline because they run for every byte of a document.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <optional>
#include <span>
#include <string_view>

#include "toml/error.hpp"
#include "util/expected.hpp"

namespace toml::parser {

// Where the next unread byte stands. Columns count bytes from 1: a tab is one column and a
// character of several UTF-8 bytes is as many columns as it has bytes.
struct Position {
    std::uint64_t pos = 1;
    std::uint64_t line = 1;

    constexpr void next(char byte) noexcept {
        if (byte == '\n') {
            ++line;
            pos = 1;
        } else {
            ++pos;
        }
    }

    friend constexpr bool operator==(const Position&, const Position&) = default;
};

// The state of one parse. `input` is a view into the caller's text, whose first byte is the
// current byte; `position` always names that byte. A reader that may have to back off works on
// a copy of the whole context and assigns it back on success.
struct Context {
    std::string_view input;
    std::pmr::memory_resource* alloc = nullptr;
    Position position;

    constexpr std::optional<char> current() const noexcept {
        if (input.empty()) return std::nullopt;
        return input.front();
    }

    // Consumes the current byte and returns the one that is current afterwards. At the end of
    // the input it changes nothing.
    constexpr std::optional<char> next() noexcept {
        if (input.empty()) return std::nullopt;
        position.next(input.front());
        input.remove_prefix(1);
        return current();
    }

    // Consumes the first `n` bytes (n <= input.size()) in one step; the position ends where
    // consuming them one by one would have left it.
    constexpr void advance(std::size_t n) noexcept {
        const char* data = input.data();
        std::size_t line_start = 0;
        std::uint64_t lines = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (data[i] == '\n') {
                ++lines;
                line_start = i + 1;
            }
        }
        if (lines == 0) {
            position.pos += n;
        } else {
            position.line += lines;
            position.pos = 1 + (n - line_start);
        }
        input.remove_prefix(n);
    }

    // Consumes `n` bytes (n <= input.size()) known to hold no LF.
    constexpr void advanceInLine(std::size_t n) noexcept {
        position.pos += n;
        input.remove_prefix(n);
    }
};

// The text of one key link: owned (allocated through the context's allocator, for quoted
// links) or a view into the document (bare links).
struct String {
    std::string_view content;
    bool allocated = false;

    static constexpr String fromSlice(std::string_view text) noexcept { return {text, false}; }
    void deinit(std::pmr::memory_resource* alloc) noexcept;
};

// Owned texts of a parse (string values, quoted links, table keys) are allocated at their
// exact length with alignment 1; an empty owned text holds no allocation.
std::string_view copyText(std::pmr::memory_resource* alloc,
                          std::string_view text);  // may throw bad_alloc
void releaseText(std::pmr::memory_resource* alloc, std::string_view text) noexcept;

// Consumes `token` when the input begins with it; else UnexpectedToken, nothing consumed.
// Tokens never hold an LF.
inline util::expected<void, Error> consumeString(Context& ctx, std::string_view token) noexcept {
    if (!ctx.input.starts_with(token)) return util::unexpected(Error::UnexpectedToken);
    ctx.advanceInLine(token.size());
    return {};
}

// Copies the next buffer.size() bytes into `buffer`, consuming them. UnexpectedEOF when fewer
// remain; the bytes that were there stay consumed.
inline util::expected<void, Error> takeBuffer(Context& ctx, std::span<char> buffer) noexcept {
    const std::size_t n = buffer.size() < ctx.input.size() ? buffer.size() : ctx.input.size();
    if (n != 0) std::memcpy(buffer.data(), ctx.input.data(), n);
    ctx.advance(n);
    if (n < buffer.size()) return util::unexpected(Error::UnexpectedEOF);
    return {};
}

// Consumes and returns (as a view into the document) the longest run of bytes that pass `test`.
template <class Test>
inline std::string_view takeWhile(Context& ctx, Test&& test) {
    const char* data = ctx.input.data();
    const std::size_t size = ctx.input.size();
    std::size_t n = 0;
    while (n < size && test(data[n])) ++n;
    // Most tests refuse LF, and then no line can have been crossed.
    if (test('\n')) {
        ctx.advance(n);
    } else {
        ctx.advanceInLine(n);
    }
    return {data, n};
}

}  // namespace toml::parser
