#pragma once

// Keys: one link (bare or quoted) or a dotted chain of links.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <span>

#include "toml/error.hpp"
#include "toml/parser.hpp"
#include "util/expected.hpp"

namespace toml::key {

struct Key {
    enum class Kind : std::uint8_t { bare, dotted };

    Kind kind = Kind::bare;
    parser::String bare;               // kind bare: the one link
    std::span<parser::String> dotted;  // kind dotted: two or more links, an owned array

    static constexpr Key makeBare(parser::String link) noexcept { return {Kind::bare, link, {}}; }
    static constexpr Key makeDotted(std::span<parser::String> links) noexcept {
        return {Kind::dotted, {}, links};
    }

    // The links in order. For a bare key the link is copied into `storage`, which the result
    // then views. Never allocates.
    std::span<const parser::String> asChain(parser::String& storage) const noexcept {
        if (kind == Kind::dotted) return dotted;
        storage = bare;
        return {&storage, 1};
    }

    // Releases the owned link texts and, for a dotted key, the array of links.
    void deinit(std::pmr::memory_resource* alloc) noexcept;
};

// One lookup per byte: this test runs over every byte of every bare key.
inline constexpr std::array<bool, 256> bare_key_chars = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[static_cast<std::size_t>(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                             (c >= '0' && c <= '9') || c == '-' || c == '_';
    }
    return table;
}();

constexpr bool isBareKeyChar(char c) noexcept {
    return bare_key_chars[static_cast<unsigned char>(c)];
}

// One link: a quoted single-line string (owned) or a run of bare-key bytes (a view, possibly
// empty).
util::expected<parser::String, Error> parseBareKey(parser::Context& ctx);

// The rest of a dotted key, the cursor at the first dot. Takes over `first`: on failure every
// link read so far, `first` included, is released.
util::expected<Key, Error> parseDotted(parser::Context& ctx, parser::String first);

// A key and the blanks behind it. On failure nothing of the key is left allocated.
util::expected<Key, Error> parse(parser::Context& ctx);

}  // namespace toml::key
