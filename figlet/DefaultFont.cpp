/*
 * Loads a font's glyphs into a table and manages the row arrays it owns. init takes the headers
 * from the parser, then hands each parsed glyph to store, which files it in the direct array or
 * the map. Every release passes headers.height as the array's length, so the headers must be set
 * before the first store and stay unchanged afterwards.
 */
#include "figlet/DefaultFont.hpp"

#include <new>
#include <utility>

#include "figlet/Parser.hpp"
#include "util/pass_on.hpp"

namespace figlet {

DefaultFont::DefaultFont(std::pmr::memory_resource* alloc) noexcept
    : alloc_(alloc), other_(alloc) {}

DefaultFont::DefaultFont(DefaultFont&& other) noexcept
    : headers(other.headers),
      alloc_(other.alloc_),
      direct_(std::exchange(other.direct_, {})),
      direct_count_(std::exchange(other.direct_count_, 0)),
      other_(std::move(other.other_)) {
    // A moved-from map has unspecified contents; clearing it keeps the other font's destructor
    // from releasing row arrays that now belong here.
    other.other_.clear();
}

void DefaultFont::deinit() noexcept {
    for (std::string_view*& rows : direct_) {
        RowArray::free(alloc_, rows, headers.height);
        rows = nullptr;
    }
    direct_count_ = 0;
    for (auto& [code, rows] : other_) RowArray::free(alloc_, rows, headers.height);
    other_.clear();
}

void DefaultFont::store(std::int32_t code, std::string_view* rows) {
    // The cast sends negative codes to the map too: -1 becomes 4294967295, far above 255.
    if (static_cast<std::uint32_t>(code) < direct_.size()) {
        std::string_view*& slot = direct_[static_cast<std::uint32_t>(code)];
        if (slot == nullptr) {
            ++direct_count_;
        } else {
            RowArray::free(alloc_, slot, headers.height);
        }
        slot = rows;
        return;
    }
    try {
        // try_emplace leaves an existing entry alone, so the old array is still there to be
        // released before `rows` takes its place.
        auto [found, inserted] = other_.try_emplace(code, rows);
        if (!inserted) {
            RowArray::free(alloc_, found->second, headers.height);
            found->second = rows;
        }
    } catch (...) {
        RowArray::free(alloc_, rows, headers.height);
        throw;
    }
}

util::expected<DefaultFont, Error> DefaultFont::init(std::pmr::memory_resource* alloc,
                                                     std::string_view buffer) noexcept {
    auto parser = Parser::init(buffer);
    UTIL_PASS_ON(parser);

    DefaultFont font(alloc);
    font.headers = parser->headers;
    try {
        for (;;) {
            auto glyph = parser->parseCharAlloc(alloc);
            UTIL_PASS_ON(glyph);
            if (!*glyph) break;
            // release() gives up the glyph's ownership, and store takes it over even when it
            // throws.
            font.store((*glyph)->code, (*glyph)->rows.release());
        }
    } catch (const std::bad_alloc&) {
        return util::unexpected(Error::OutOfMemory);
    }
    return font;
}

}  // namespace figlet
