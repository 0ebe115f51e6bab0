#pragma once

// Options resolved against a font's header: what every composition step reads. A plain value,
// built once per text; the print direction is settled here, in `ctx`, so that composition never
// tests it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

#include "figlet/Headers.hpp"
#include "figlet/Options.hpp"

namespace figlet {

struct InternalOptions {
    enum class LayoutMode : std::uint8_t {
        full_size = 0,  // glyphs side by side at full width
        fitting = 1,    // moved together until they touch
        smushing = 2,   // one column further where the touching characters smush
    };

    // How one composition routine serves both directions. `a` is the block composed so far, `b`
    // the glyph being added; a row is a view of bytes.
    struct Ctx {
        using TrimFn = std::string_view (*)(std::string_view row) noexcept;
        using SmushCharFn = char (*)(std::string_view row) noexcept;
        using PopulateOrderFn = std::pair<std::string_view, std::string_view> (*)(
            std::string_view a, std::string_view b) noexcept;

        // A default Ctx is left_to_right.
        TrimFn trim_a_fn = &trimRight;                // drops a's blanks on the side that touches b
        TrimFn trim_b_fn = &trimLeft;                 // drops b's blanks on the side that touches a
        SmushCharFn a_smush_char_fn = &lastOfSlice;   // a's character at the touching side
        SmushCharFn b_smush_char_fn = &firstOfSlice;  // b's character at the touching side
        PopulateOrderFn populate_order_fn =
            &populateOrderL2R;  // the two rows in output order, left first

        static const Ctx left_to_right;
        static const Ctx right_to_left;

        // Without trailing / leading spaces (0x20 only); a view of the same bytes. Composition
        // trims every row of every glyph it adds, blank rows included, so runs of blanks are
        // skipped eight bytes at a time.
        static constexpr std::string_view trimRight(std::string_view row) noexcept {
            std::size_t n = row.size();
            if (!std::is_constant_evaluated()) {
                while (n >= 8 && eightBlanks(row.data() + n - 8)) n -= 8;
            }
            while (n > 0 && row[n - 1] == ' ') --n;
            return row.substr(0, n);
        }
        static constexpr std::string_view trimLeft(std::string_view row) noexcept {
            std::size_t n = 0;
            if (!std::is_constant_evaluated()) {
                while (row.size() - n >= 8 && eightBlanks(row.data() + n)) n += 8;
            }
            while (n < row.size() && row[n] == ' ') ++n;
            return row.substr(n);
        }
        static bool eightBlanks(const char* bytes) noexcept {
            std::uint64_t word;
            std::memcpy(&word, bytes, sizeof word);
            return word == 0x2020202020202020u;
        }
        // Non-empty rows only.
        static constexpr char lastOfSlice(std::string_view row) noexcept { return row.back(); }
        static constexpr char firstOfSlice(std::string_view row) noexcept { return row.front(); }
        static constexpr std::pair<std::string_view, std::string_view> populateOrderL2R(
            std::string_view a, std::string_view b) noexcept {
            return {a, b};
        }
        static constexpr std::pair<std::string_view, std::string_view> populateOrderR2L(
            std::string_view a, std::string_view b) noexcept {
            return {b, a};
        }

        std::string_view trimA(std::string_view row) const noexcept { return trim_a_fn(row); }
        std::string_view trimB(std::string_view row) const noexcept { return trim_b_fn(row); }
        char aSmushChar(std::string_view row) const noexcept { return a_smush_char_fn(row); }
        char bSmushChar(std::string_view row) const noexcept { return b_smush_char_fn(row); }
        std::pair<std::string_view, std::string_view> populateOrder(
            std::string_view a, std::string_view b) const noexcept {
            return populate_order_fn(a, b);
        }

        friend bool operator==(const Ctx&, const Ctx&) = default;
    };

    Options::HorizontalLayout horizontal_layout_rules;
    LayoutMode horizontal_layout_mode = LayoutMode::full_size;
    Options::VerticalLayout vertical_layout_rules;
    LayoutMode vertical_layout_mode = LayoutMode::full_size;
    Options::PrintDirection print_direction = Options::PrintDirection::left_to_right;
    Options::Alignment alignment = Options::Alignment::left;
    std::size_t max_char_width = 0;
    std::size_t max_line_width = 0;
    std::size_t height = 0;
    char hardblank = '$';
    Ctx ctx;

    // `options.max_line_width` must be at least `headers.max_length`; a smaller one stops the
    // program.
    static InternalOptions init(const Headers& headers, Options options) noexcept;
};

inline constexpr InternalOptions::Ctx InternalOptions::Ctx::left_to_right{
    &Ctx::trimRight, &Ctx::trimLeft, &Ctx::lastOfSlice, &Ctx::firstOfSlice, &Ctx::populateOrderL2R,
};

inline constexpr InternalOptions::Ctx InternalOptions::Ctx::right_to_left{
    &Ctx::trimLeft, &Ctx::trimRight, &Ctx::firstOfSlice, &Ctx::lastOfSlice, &Ctx::populateOrderR2L,
};

}  // namespace figlet
