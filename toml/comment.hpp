#pragma once

// "#" comments, which run to the end of their line whatever bytes they hold.

#include <cstring>

#include "toml/parser.hpp"
#include "toml/spaces.hpp"

namespace toml::comment {

// Consumes bytes up to and including the next LF, or to the end of the input.
inline void gotoNextLine(parser::Context& ctx) noexcept {
    const std::size_t size = ctx.input.size();
    const void* lf = size == 0 ? nullptr : std::memchr(ctx.input.data(), '\n', size);
    if (lf == nullptr) {
        ctx.advanceInLine(size);
        return;
    }
    const std::size_t n = static_cast<std::size_t>(static_cast<const char*>(lf) - ctx.input.data());
    ctx.input.remove_prefix(n + 1);
    ++ctx.position.line;
    ctx.position.pos = 1;
}

// Skips blanks, line breaks and whole comments.
inline void skipSpacesAndComments(parser::Context& ctx) noexcept {
    while (!ctx.input.empty()) {
        spaces::skipSpacesAndLineBreaks(ctx);
        if (ctx.input.empty() || ctx.input.front() != '#') return;
        gotoNextLine(ctx);
    }
}

}  // namespace toml::comment
