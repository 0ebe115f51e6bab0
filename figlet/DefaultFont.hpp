#pragma once

// The glyph table of a loaded FIGfont. Rows are views into the font text, which must stay alive
// and unchanged while the font, any Formatter made from it or any row handed out is in use.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

#include "figlet/Headers.hpp"
#include "figlet/error.hpp"
#include "util/expected.hpp"

namespace figlet {

struct Formatter;

class DefaultFont {
  public:
    Headers headers;

    // Loads every glyph of `buffer`; a later record of a code replaces an earlier one.
    static util::expected<DefaultFont, Error> init(std::pmr::memory_resource* alloc,
                                                   std::string_view buffer) noexcept;

    // The text driver's handle on this font; the font must stay where it is while it is used.
    Formatter formatter() const noexcept;

    // Lookup behind the Formatter: `ptr` is a `const DefaultFont*`. The glyph's `height` rows,
    // which stay the font's; empty when the code has no glyph (a glyph has at least one row).
    static std::span<const std::string_view> getChar(const void* ptr, std::int32_t code) noexcept;

    // Releases every row array and the table; the font is empty afterwards.
    void deinit() noexcept;

    // Number of codes defined.
    std::size_t size() const noexcept { return direct_count_ + other_.size(); }

    DefaultFont(DefaultFont&& other) noexcept;
    DefaultFont& operator=(DefaultFont&&) = delete;
    DefaultFont(const DefaultFont&) = delete;
    DefaultFont& operator=(const DefaultFont&) = delete;
    ~DefaultFont() { deinit(); }

  private:
    explicit DefaultFont(std::pmr::memory_resource* alloc) noexcept;
    // Stores `rows` under `code`, releasing the rows it replaces. Throws std::bad_alloc, and
    // then releases `rows` too.
    void store(std::int32_t code, std::string_view* rows);

    std::pmr::memory_resource* alloc_;
    // Codes 0 to 255, the ones a text almost always asks for, by index; the rest in a map.
    std::array<std::string_view*, 256> direct_{};
    std::size_t direct_count_ = 0;
    std::pmr::unordered_map<std::int32_t, std::string_view*> other_;
};

inline std::span<const std::string_view> DefaultFont::getChar(const void* ptr,
                                                              std::int32_t code) noexcept {
    const auto* font = static_cast<const DefaultFont*>(ptr);
    const std::string_view* rows = nullptr;
    if (static_cast<std::uint32_t>(code) < font->direct_.size()) {
        rows = font->direct_[static_cast<std::uint32_t>(code)];
    } else if (!font->other_.empty()) {
        const auto found = font->other_.find(code);
        if (found != font->other_.end()) rows = found->second;
    }
    if (rows == nullptr) return {};
    return {rows, font->headers.height};
}

}  // namespace figlet
