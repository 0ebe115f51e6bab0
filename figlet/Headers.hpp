#pragma once

// The header line of a FIGfont text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "figlet/error.hpp"
#include "util/expected.hpp"

namespace figlet {

struct Headers {
    // Drawn as a blank, but not a blank while glyphs are composed.
    char hardblank = '$';
    // Rows per glyph; at least 1.
    std::size_t height = 1;
    // 1 to height; checked, not otherwise used.
    std::size_t baseline = 1;
    // Widest allowed glyph row; at least 1.
    std::size_t max_length = 1;
    std::size_t comment_lines = 0;
    // 0 left to right, 1 right to left.
    std::uint8_t print_direction = 0;
    // The 15 full-layout bits, converted from the old layout value when the header has no full one.
    std::uint16_t layout = 0;
    // Announced number of code-tagged glyphs; kept, never checked.
    std::optional<std::size_t> codetag_count;

    // `headerline` is one line without its terminator. Fields are read in order and the first
    // defect decides the error.
    static util::expected<Headers, Error> parse(std::string_view headerline) noexcept;

    friend bool operator==(const Headers&, const Headers&) = default;
};

}  // namespace figlet
