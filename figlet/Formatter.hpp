#pragma once

// The text driver: turns UTF-8 text into rows of large letters with any glyph source. A plain
// value that refers to its source, which must outlive every call.

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "figlet/Char.hpp"
#include "figlet/Headers.hpp"
#include "figlet/InternalOptions.hpp"
#include "figlet/Options.hpp"
#include "figlet/error.hpp"
#include "util/expected.hpp"

namespace figlet {

namespace formatting {
class LineBuilder;
}  // namespace formatting

struct Formatter {
    // The glyph rows for a code, which stay the source's; empty when the source has none.
    using GetCharFn = std::span<const std::string_view> (*)(const void* ptr,
                                                            std::int32_t code) noexcept;

    // Decodes code points from text that isValidUtf8 has accepted. Copying the cursor and
    // assigning the copy back un-reads what was decoded in between.
    class CodepointCursor {
      public:
        explicit CodepointCursor(std::string_view text) noexcept : text_(text) {}

        // The next code point, or nothing at the end of the text.
        std::optional<std::int32_t> next() noexcept {
            if (index_ == text_.size()) return std::nullopt;
            const std::uint32_t lead = byte(index_);
            if (lead < 0x80) {
                ++index_;
                return static_cast<std::int32_t>(lead);
            }
            std::size_t length = 4;
            std::uint32_t value = lead & 0x07u;
            if (lead < 0xE0) {
                length = 2;
                value = lead & 0x1Fu;
            } else if (lead < 0xF0) {
                length = 3;
                value = lead & 0x0Fu;
            }
            for (std::size_t i = 1; i < length; ++i)
                value = (value << 6) | (byte(index_ + i) & 0x3Fu);
            index_ += length;
            return static_cast<std::int32_t>(value);
        }

      private:
        std::uint32_t byte(std::size_t at) const noexcept {
            return static_cast<unsigned char>(text_[at]);
        }

        std::string_view text_;
        std::size_t index_ = 0;
    };

    const void* ptr = nullptr;
    Headers headers;
    GetCharFn getCharFn = nullptr;

    static Formatter init(const void* ptr, const Headers& headers, GetCharFn getCharFn) noexcept;

    // True for well-formed UTF-8: no truncated sequence, stray continuation byte, overlong form,
    // encoded surrogate or value above U+10FFFF.
    static bool isValidUtf8(std::string_view text) noexcept;

    // The glyph for `code`, else the source's glyph for code 0, wrapped without a copy.
    std::optional<Char> getChar(std::int32_t code) const noexcept;
    // The same lookup as getChar, giving the source's rows themselves; empty when there is no
    // glyph.
    std::span<const std::string_view> glyphRows(std::int32_t code) const noexcept {
        const std::span<const std::string_view> rows = getCharFn(ptr, code);
        return rows.empty() ? getCharFn(ptr, 0) : rows;
    }

    // The next text line, composed, cleared of hardblanks and aligned; nothing when the text
    // ends before any glyph. What does not fit into options.max_line_width is dropped.
    util::expected<std::optional<Char>, Error> formatLine(
        std::pmr::memory_resource* alloc, CodepointCursor& cursor,
        const InternalOptions& options) const noexcept;
    // The same, composed in `builder`'s row buffers, which format keeps from line to line: the
    // line wraps them and lasts until the builder is next used.
    util::expected<std::optional<Char>, Error> formatLine(
        formatting::LineBuilder& builder, CodepointCursor& cursor,
        const InternalOptions& options) const noexcept;

    // Every remaining text line, stacked; a block without rows when nothing is drawn.
    // options.max_line_width must be at least headers.max_length.
    util::expected<Char, Error> format(std::pmr::memory_resource* alloc, CodepointCursor& cursor,
                                       const Options& options) const noexcept;

    // The rendered rows of `text`, owned by the returned block; InvalidUtf8 before anything is
    // rendered.
    util::expected<Char, Error> formatTextAsLines(std::pmr::memory_resource* alloc,
                                                  std::string_view text,
                                                  const Options& options) const noexcept;

    // The rendered rows joined with "\n", without one after the last row.
    util::expected<std::pmr::string, Error> formatText(std::pmr::memory_resource* alloc,
                                                       std::string_view text,
                                                       const Options& options) const noexcept;
};

}  // namespace figlet
