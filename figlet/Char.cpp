/*
 * Carries out the owning side of a block of rows: deep copies, in-place edits, growth of the row
 * array and release. Rows and row array come from one memory resource, and a null resource marks a
 * block that has nothing to release. Growth goes through growTo, which moves the row views but not
 * the bytes they point at. A failed allocation travels as std::bad_alloc and becomes
 * Error::OutOfMemory in new_ and align.
 */
#include "figlet/Char.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace figlet {

Char& Char::operator=(Char&& other) noexcept {
    if (this != &other) {
        // Has to run before the members are overwritten, since they are the only record of the old
        // rows; the self-move check keeps it from freeing the rows about to be taken.
        deinitAndFreeLines();
        resource_ = std::exchange(other.resource_, nullptr);
        lines_ = std::exchange(other.lines_, nullptr);
        height_ = std::exchange(other.height_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

util::expected<Char, Error> Char::new_(std::pmr::memory_resource* alloc,
                                       std::span<const std::string_view> lines) noexcept {
    try {
        // The block holds `alloc` from the start, so if a later allocation throws, its destructor
        // releases the rows stored so far. height_ rises only as a finished row is stored.
        Char block(alloc, nullptr, 0, 0);
        if (!lines.empty()) block.growTo(lines.size());
        for (const std::string_view line : lines) {
            char* row = allocRow(alloc, line.size());
            if (!line.empty()) std::memcpy(row, line.data(), line.size());
            block.lines_[block.height_++] = std::string_view(row, line.size());
        }
        return block;
    } catch (const std::bad_alloc&) {
        return util::unexpected(Error::OutOfMemory);
    }
}

util::expected<Char, Error> Char::copy(std::pmr::memory_resource* alloc) const noexcept {
    return new_(alloc, lines());
}

void Char::replaceHardblank(char hardblank) noexcept {
    for (std::size_t i = 0; i < height_; ++i) replaceHardblankIn(mutableRow(i), hardblank);
}

util::expected<void, Error> Char::align(Options::Alignment alignment,
                                        std::size_t max_line_width) noexcept {
    // With width 10 and a limit of 15, center gives a pad of 2 and right gives 5.
    const std::optional<std::size_t> pad = alignPad(alignment, width(), max_line_width);
    if (!pad) return {};
    try {
        // Every row is replaced, even when no space is added.
        for (std::size_t i = 0; i < height_; ++i) {
            const std::string_view old = lines_[i];
            char* row = allocRow(resource_, *pad + old.size());
            shiftRight(row, old, *pad);
            replaceRow(i, std::string_view(row, *pad + old.size()));
        }
    } catch (const std::bad_alloc&) {
        return util::unexpected(Error::OutOfMemory);
    }
    return {};
}

void Char::growTo(std::size_t capacity) {
    if (capacity > std::numeric_limits<std::size_t>::max() / sizeof(std::string_view))
        throw std::bad_alloc();
    auto* grown = static_cast<std::string_view*>(
        resource_->allocate(capacity * sizeof(std::string_view), alignof(std::string_view)));
    for (std::size_t i = 0; i < height_; ++i) new (grown + i) std::string_view(lines_[i]);
    if (lines_ != nullptr) {
        resource_->deallocate(lines_, capacity_ * sizeof(std::string_view),
                              alignof(std::string_view));
    }
    lines_ = grown;
    capacity_ = capacity;
}

void Char::reserveRows(std::size_t extra) {
    // height_ never exceeds capacity_, so this cannot wrap around.
    if (capacity_ - height_ >= extra) return;
    if (extra > std::numeric_limits<std::size_t>::max() - height_) throw std::bad_alloc();
    // With capacity 8, height 7 and 3 extra rows, this takes max(10, 16) = 16.
    growTo(std::max(height_ + extra, 2 * capacity_));
}

void Char::appendRow(std::string_view row) {
    if (height_ == capacity_) {
        try {
            growTo(capacity_ == 0 ? 4 : capacity_ * 2);
        } catch (...) {
            freeRow(resource_, row);
            throw;
        }
    }
    lines_[height_++] = row;
}

void Char::freeLines() noexcept {
    if (resource_ == nullptr) return;
    for (std::size_t i = 0; i < height_; ++i) {
        freeRow(resource_, lines_[i]);
        lines_[i] = std::string_view();
    }
}

void Char::deinit() noexcept {
    if (resource_ != nullptr && lines_ != nullptr) {
        // The size must match what growTo allocated, so it comes from capacity_, not height_.
        resource_->deallocate(lines_, capacity_ * sizeof(std::string_view),
                              alignof(std::string_view));
    }
    resource_ = nullptr;
    lines_ = nullptr;
    height_ = 0;
    capacity_ = 0;
}

void Char::deinitAndFreeLines() noexcept {
    // The rows go first, because deinit clears the resource and the row array that freeLines
    // needs.
    freeLines();
    deinit();
}

}  // namespace figlet
