#pragma once

// Composition: glyphs joined side by side into one line of large letters, and rendered lines
// stacked under each other. Both print directions go through InternalOptions::Ctx.

#include <cstddef>
#include <memory_resource>
#include <span>
#include <string_view>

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
std::size_t smushAmountHorizontal(const Char& a, const Char& b,
                                  const InternalOptions& options) noexcept;

// Rebuilds the rows of the copied block `a` (whose rows come from `alloc`) with glyph `b` added.
// reachedMaxWidth leaves `a` untouched. On OutOfMemory the rows before the failing one are
// already rebuilt and the rest are the old ones; `a` stays whole either way.
util::expected<void, AddCharError> addCharHorizontal(std::pmr::memory_resource* alloc, Char& a,
                                                     const Char& b,
                                                     const InternalOptions& options) noexcept;

// One text line under composition, built in row buffers that are kept from glyph to glyph and
// from line to line: adding a glyph rewrites only the columns that change instead of allocating
// and copying every row anew. The rules are those of addCharHorizontal, Char::replaceHardblank
// and Char::align, in the same code. The text driver composes with it and copies the finished line
// out as a block of its own.
class LineBuilder {
  public:
    explicit LineBuilder(std::pmr::memory_resource* alloc) noexcept : alloc_(alloc) {}
    LineBuilder(const LineBuilder&) = delete;
    LineBuilder& operator=(const LineBuilder&) = delete;
    ~LineBuilder();

    // Starts a new line with a copy of a glyph's rows. Throws std::bad_alloc.
    void start(std::span<const std::string_view> rows);
    // addCharHorizontal on the line. On OutOfMemory the line is left half rebuilt and must be
    // started anew before use.
    util::expected<void, AddCharError> add(std::span<const std::string_view> glyph,
                                           const InternalOptions& options) noexcept;
    // Char::replaceHardblank on the line.
    void replaceHardblank(char hardblank) noexcept;
    // Char::align on the line, in place. Throws std::bad_alloc.
    void align(Options::Alignment alignment, std::size_t max_line_width);
    // The line's rows, valid until the line is next changed.
    Char view() const noexcept {
        return Char::init(std::span<const std::string_view>(views_, height_));
    }

  private:
    struct Buffer {
        char* data;
        std::size_t capacity;
    };
    // Makes row `r` hold at least `size` bytes, keeping its content. Throws std::bad_alloc.
    void reserve(std::size_t r, std::size_t size, std::size_t limit) {
        if (buffers_[r].capacity < size) grow(r, size, limit);
    }
    void grow(std::size_t r, std::size_t size, std::size_t limit);

    std::pmr::memory_resource* alloc_;
    std::size_t height_ = 0;
    std::size_t rows_capacity_ = 0;
    Buffer* buffers_ = nullptr;
    std::string_view* views_ = nullptr;
};

// How many of the last rows of `a` the rendered line `b` (options.height rows of one length)
// may merge with, from 0 to options.height.
std::size_t smushAmountVertical(const Char& a, const Char& b,
                                const InternalOptions& options) noexcept;

// Stacks `b` under the copied block `a`, merging the overlap and appending copies of the rest of
// `b`'s rows. `b` is only read. On OutOfMemory `a` stays whole, holding the rows merged so far,
// and is released by its owner as usual.
util::expected<void, Error> addCharVertical(std::pmr::memory_resource* alloc, Char& a,
                                            const Char& b, const InternalOptions& options) noexcept;

}  // namespace figlet::formatting
