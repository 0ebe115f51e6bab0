#pragma once

// Reader of FIGfont text: lines, the header and comment block, glyph records. Every line and
// row it hands out is a view into the font text, which must outlive what was read from it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "figlet/Headers.hpp"
#include "figlet/error.hpp"
#include "util/expected.hpp"

namespace figlet {

// One glyph's `height` rows in one allocation of a memory resource. Move-only owner; the rows
// themselves are views into the font text.
class RowArray {
  public:
    RowArray() noexcept = default;
    // Throws std::bad_alloc.
    RowArray(std::pmr::memory_resource* resource, std::size_t size);
    RowArray(RowArray&& other) noexcept;
    RowArray& operator=(RowArray&& other) noexcept;
    RowArray(const RowArray&) = delete;
    RowArray& operator=(const RowArray&) = delete;
    ~RowArray();

    std::span<std::string_view> rows() noexcept { return {data_, size_}; }
    std::span<const std::string_view> rows() const noexcept { return {data_, size_}; }

    // Gives up ownership; the caller frees with `free(resource, data, size)`.
    std::string_view* release() noexcept;
    static void free(std::pmr::memory_resource* resource, std::string_view* data,
                     std::size_t size) noexcept;

  private:
    std::pmr::memory_resource* resource_ = nullptr;
    std::string_view* data_ = nullptr;
    std::size_t size_ = 0;
};

class Parser {
  public:
    // Cuts a text into lines at CR, LF and CR LF. A text with n terminators has n + 1 lines.
    struct LineIterator {
        std::string_view buffer;
        // Offset of the next line; absent once the final line has been returned.
        std::optional<std::size_t> index;
        // Offset of the first CR at or after the last search (the buffer's size when there is
        // none): lines are cut with a fast search for LF alone while no CR is near.
        std::size_t cr = 0;

        static LineIterator init(std::string_view buffer) noexcept;
        // Only on a fresh iterator, where there always is a line.
        std::string_view first() noexcept;
        std::optional<std::string_view> next() noexcept;
        std::optional<std::string_view> peek() const noexcept;
    };

    // A code and its rows, as read by parseCharAlloc.
    struct Glyph {
        std::int32_t code = 0;
        RowArray rows;
    };

    // A row without its endmarks, and the endmark byte.
    struct Line {
        std::string_view row;
        char endmark = 0;
    };

    // Glyphs every font defines, untagged and in this order, before any code-tagged one.
    static constexpr std::size_t required_count = 102;
    static constexpr std::array<std::int32_t, required_count> required_chars = [] {
        std::array<std::int32_t, required_count> codes{};
        std::size_t i = 0;
        for (std::int32_t c = 32; c <= 126; ++c) codes[i++] = c;
        for (std::int32_t c : {196, 214, 220, 228, 246, 252, 223}) codes[i++] = c;
        return codes;
    }();

    LineIterator it;
    Headers headers;
    // Glyph records read so far.
    std::size_t count = 0;

    // Parses the header, skips the comment block and stands on the first glyph record.
    static util::expected<Parser, Error> init(std::string_view buffer) noexcept;

    // The next glyph in a fresh row array of `height` entries; nothing at the end of the font.
    util::expected<std::optional<Glyph>, Error> parseCharAlloc(
        std::pmr::memory_resource* alloc) noexcept;
    // The next glyph's code, its rows stored in `buf`: `height` entries, or fewer when the text
    // has fewer lines left, so that the record cannot be complete.
    util::expected<std::optional<std::int32_t>, Error> parseCharBuf(
        std::span<std::string_view> buf) noexcept;
    util::expected<std::optional<std::int32_t>, Error> parseOrCheckChar(
        std::span<std::string_view> buf) noexcept;
    // The code of the next record: a required one by position, else from a code-tag line.
    util::expected<std::optional<std::int32_t>, Error> parseCharTag() noexcept;
    // Fills `buf` with the next `height` rows.
    util::expected<void, Error> parseOrCheckCharImpl(std::span<std::string_view> buf) noexcept;
    // Strips the endmarks of one row line: one, or two on a glyph's last row.
    static util::expected<Line, Error> parseLine(std::string_view buf, bool is_final_line) noexcept;
};

// The line reader and the row check run for every line of a font, so they are here to be
// inlined into the glyph reader.

namespace parser_detail {

// Offset of the first `byte` at or after `from`, or the buffer's size.
inline std::size_t find(std::string_view buffer, std::size_t from, char byte) noexcept {
    if (from >= buffer.size()) return buffer.size();
    const void* at = std::memchr(buffer.data() + from, byte, buffer.size() - from);
    return at == nullptr ? buffer.size()
                         : static_cast<std::size_t>(static_cast<const char*>(at) - buffer.data());
}

struct Cut {
    std::string_view line;
    // Offset behind the terminator; the buffer's size plus one when the line is the final one.
    std::size_t next;
};

// `cr` is the first CR at or after `index` (or the buffer's size).
inline Cut cutLine(std::string_view buffer, std::size_t index, std::size_t cr) noexcept {
    const std::size_t size = buffer.size();
    std::size_t at = find(buffer, index, '\n');
    if (cr < at) at = cr;
    const std::string_view line(buffer.data() + index, at - index);
    if (at == size) return {line, size + 1};
    const std::size_t terminator =
        (buffer[at] == '\r' && at + 1 != size && buffer[at + 1] == '\n') ? 2 : 1;
    return {line, at + terminator};
}

}  // namespace parser_detail

inline Parser::LineIterator Parser::LineIterator::init(std::string_view buffer) noexcept {
    return LineIterator{buffer, 0, parser_detail::find(buffer, 0, '\r')};
}

inline std::optional<std::string_view> Parser::LineIterator::next() noexcept {
    if (!index) return std::nullopt;
    if (cr < *index) cr = parser_detail::find(buffer, *index, '\r');
    const parser_detail::Cut cut = parser_detail::cutLine(buffer, *index, cr);
    if (cut.next > buffer.size()) {
        index.reset();
    } else {
        *index = cut.next;
    }
    return cut.line;
}

inline std::string_view Parser::LineIterator::first() noexcept {
    // A fresh iterator always has a line, possibly empty.
    return *next();
}

inline std::optional<std::string_view> Parser::LineIterator::peek() const noexcept {
    if (!index) return std::nullopt;
    return parser_detail::cutLine(buffer, *index,
                                  cr < *index ? parser_detail::find(buffer, *index, '\r') : cr)
        .line;
}

inline util::expected<Parser::Line, Error> Parser::parseLine(std::string_view buf,
                                                             bool is_final_line) noexcept {
    const std::size_t n = is_final_line ? 2 : 1;
    if (buf.size() < n) return util::unexpected(Error::InvalidEndmark);
    const char endmark = buf.back();
    const std::size_t width = buf.size() - n;
    if (width != 0 && std::memchr(buf.data(), endmark, width) != nullptr) {
        return util::unexpected(Error::InvalidEndmark);
    }
    if (buf[width] != endmark) return util::unexpected(Error::InvalidEndmark);
    return Line{std::string_view(buf.data(), width), endmark};
}

}  // namespace figlet
