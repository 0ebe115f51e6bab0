#pragma once

// The "fig" formatter: draws its text in large letters with the built-in font.

#include <string_view>

#include "src/error.hpp"
#include "src/formatter.hpp"
#include "util/expected.hpp"

namespace app::formatters::fig {

// The built-in font text, exactly as src/formatters/small.flf holds it (no terminator). The
// definition is generated from that file at build time (cmake/embed_text.cmake).
extern const std::string_view font_buffer;

// Loads the built-in font, renders `text` with the font's own layout at most 80 columns wide,
// releases the font and returns the rows joined with "\n", allocated from gpa.
util::expected<std::string_view, Error> cb(std::string_view text);

extern const formatter fig;

}  // namespace app::formatters::fig
