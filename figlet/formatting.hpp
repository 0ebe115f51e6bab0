#pragma once

// Composition: glyphs joined side by side into one line of large letters, and rendered lines
// stacked under each other. Both print directions go through InternalOptions::Ctx.

#include <cstddef>
#include <memory_resource>

#include "figlet/Char.hpp"
#include "figlet/InternalOptions.hpp"
#include "figlet/error.hpp"
#include "util/expected.hpp"

namespace figlet::formatting {

// Why a glyph could not be added. reachedMaxWidth stays inside the renderer: the text driver
// drops the glyph.
enum class AddCharError {
    reachedMaxWidth,
    OutOfMemory,
};

// How many columns glyph `b` may overlap block `a`. Both have options.height rows, every row of
// each as long as its last one.
std::size_t smushAmountHorizontal(const Char& a, const Char& b, const InternalOptions& options) noexcept;

// Rebuilds the rows of the copied block `a` (whose rows come from `alloc`) with glyph `b` added.
// reachedMaxWidth leaves `a` untouched. On OutOfMemory the rows before the failing one are
// already rebuilt and the rest are the old ones; `a` stays whole either way.
util::expected<void, AddCharError> addCharHorizontal(std::pmr::memory_resource* alloc, Char& a, const Char& b,
                                                     const InternalOptions& options) noexcept;

// How many of the last rows of `a` the rendered line `b` (options.height rows of one length)
// may merge with, from 0 to options.height.
std::size_t smushAmountVertical(const Char& a, const Char& b, const InternalOptions& options) noexcept;

// Stacks `b` under the copied block `a`, merging the overlap and appending copies of the rest of
// `b`'s rows. `b` is only read. On OutOfMemory `a` stays whole, holding the rows merged so far,
// and is released by its owner as usual.
util::expected<void, Error> addCharVertical(std::pmr::memory_resource* alloc, Char& a, const Char& b,
                                            const InternalOptions& options) noexcept;

}  // namespace figlet::formatting
