#pragma once

// A block of rows of text: one glyph as the font defines it, or anything composed from glyphs.
// Widths count bytes. A block is either
//   - wrapped (Char::init): a view of rows it does not own, such as a font glyph's; never
//     changed and never released through the block; or
//   - copied (Char::new_, Char::copy): it owns its row array and every row, all from one memory
//     resource, and releases them when destroyed. Only such blocks are changed.

#include <cstddef>
#include <cstring>
#include <memory_resource>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "figlet/Options.hpp"
#include "figlet/error.hpp"
#include "util/expected.hpp"

namespace figlet {

class Char {
  public:
    // An empty wrapped block.
    Char() noexcept = default;
    Char(Char&& other) noexcept
        : resource_(std::exchange(other.resource_, nullptr)),
          lines_(std::exchange(other.lines_, nullptr)),
          height_(std::exchange(other.height_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    Char& operator=(Char&& other) noexcept;
    Char(const Char&) = delete;
    Char& operator=(const Char&) = delete;
    // A glyph is wrapped for every character drawn, so a wrapped block's end costs nothing.
    ~Char() {
        if (resource_ != nullptr) deinitAndFreeLines();
    }

    // Wraps `lines` without copying; they must outlive the block.
    static Char init(std::span<const std::string_view> lines) noexcept {
        // A wrapped block never writes through this pointer.
        return Char(nullptr, const_cast<std::string_view*>(lines.data()), lines.size(),
                    lines.size());
    }
    // An owned deep copy of `lines`: a row array of exactly lines.size() rows.
    static util::expected<Char, Error> new_(std::pmr::memory_resource* alloc,
                                            std::span<const std::string_view> lines) noexcept;
    util::expected<Char, Error> copy(std::pmr::memory_resource* alloc) const noexcept;

    std::span<const std::string_view> lines() const noexcept { return {lines_, height_}; }
    std::size_t height() const noexcept { return height_; }
    // The length of the last row (0 for a block without rows).
    std::size_t width() const noexcept { return height_ == 0 ? 0 : lines_[height_ - 1].size(); }
    bool owned() const noexcept { return resource_ != nullptr; }
    // The resource of a copied block; null for a wrapped one.
    std::pmr::memory_resource* resource() const noexcept { return resource_; }

    // Copied blocks only: every byte equal to `hardblank` becomes a space.
    void replaceHardblank(char hardblank) noexcept;
    // Copied blocks only, every row `width()` bytes, width() <= max_line_width: shifts every row
    // right by one number of spaces. `left` touches nothing. On OutOfMemory the rows done so far
    // stay shifted and the block stays whole.
    util::expected<void, Error> align(Options::Alignment alignment,
                                      std::size_t max_line_width) noexcept;

    // The two rules above for one row, so that the text driver's own row buffers follow them
    // too.

    // Every byte of `row` equal to `hardblank` becomes a space.
    static void replaceHardblankIn(std::span<char> row, char hardblank) noexcept {
        if (hardblank == ' ') return;
        char* p = row.data();
        char* const end = p + row.size();
        // Most rows hold no hardblank or only a few.
        while (p != end) {
            p = static_cast<char*>(std::memchr(p, hardblank, static_cast<std::size_t>(end - p)));
            if (p == nullptr) break;
            *p++ = ' ';
        }
    }
    // The spaces that `alignment` puts in front of every row of a block `width` wide; nothing
    // for `left`, which leaves every row as it is.
    static std::optional<std::size_t> alignPad(Options::Alignment alignment, std::size_t width,
                                               std::size_t max_line_width) noexcept {
        switch (alignment) {
            case Options::Alignment::left:
                break;
            case Options::Alignment::center:
                // An odd difference leaves the extra column on the right, where nothing goes.
                return (max_line_width - width) / 2;
            case Options::Alignment::right:
                return max_line_width - width;
        }
        return std::nullopt;
    }
    // Writes `pad` spaces and then `row` to `to`, pad + row.size() bytes; `to` may be where `row`
    // already starts.
    static void shiftRight(char* to, std::string_view row, std::size_t pad) noexcept {
        if (!row.empty()) std::memmove(to + pad, row.data(), row.size());
        std::memset(to, ' ', pad);
    }

    // Releases every row; the row array stays, holding empty rows.
    void freeLines() noexcept;
    // Releases the row array only; the rows are left to whoever else holds them. The block is
    // empty afterwards.
    void deinit() noexcept;
    // Releases the rows and the row array; the block is empty afterwards.
    void deinitAndFreeLines() noexcept;

    // Building blocks for composition, on copied blocks.

    // A row buffer of `size` bytes from `alloc` (none is taken for an empty row). Throws
    // std::bad_alloc.
    static char* allocRow(std::pmr::memory_resource* alloc, std::size_t size) {
        if (size == 0) return empty_row;
        return static_cast<char*>(alloc->allocate(size, 1));
    }
    static void freeRow(std::pmr::memory_resource* alloc, std::string_view row) noexcept {
        if (!row.empty()) alloc->deallocate(const_cast<char*>(row.data()), row.size(), 1);
    }
    // A row, writable in place (rows of a copied block were allocated writable by it).
    std::span<char> mutableRow(std::size_t index) noexcept {
        return {const_cast<char*>(lines_[index].data()), lines_[index].size()};
    }
    // Puts `row` (from allocRow on this block's resource) in place of row `index` and releases
    // the old one.
    void replaceRow(std::size_t index, std::string_view row) noexcept {
        freeRow(resource_, lines_[index]);
        lines_[index] = row;
    }
    // Makes room for `extra` more rows, growing the array at least twofold when it must grow, so
    // that stacking line after line stays linear. Throws std::bad_alloc, leaving the block as it
    // was.
    void reserveRows(std::size_t extra);
    // Appends `row` (from allocRow on this block's resource); the block owns it in every case:
    // when growing the array throws std::bad_alloc, the row is released before the exception
    // leaves.
    void appendRow(std::string_view row);

  private:
    // Stands in for the bytes of every empty row of a copied block, so that no allocation is
    // taken for one; never written, since an empty row has no byte to write.
    static inline char empty_row[1] = {};

    Char(std::pmr::memory_resource* resource, std::string_view* lines, std::size_t height,
         std::size_t capacity) noexcept
        : resource_(resource), lines_(lines), height_(height), capacity_(capacity) {}
    void growTo(std::size_t capacity);

    // Null for a wrapped block.
    std::pmr::memory_resource* resource_ = nullptr;
    // Writable only when owned: a wrapped block points at rows it must not change.
    std::string_view* lines_ = nullptr;
    std::size_t height_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace figlet
