#pragma once

// How the caller wants text laid out. Every field has a default: lay out as the font says, at
// most 80 columns wide.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace figlet {

struct Options {
    // Horizontal flags, each read from its full-layout bit (1 to 128).
    struct HorizontalLayout {
        bool equal_character_smushing = false;
        bool underscore_smushing = false;
        bool hierarchy_smushing = false;
        bool opposite_pair_smushing = false;
        bool big_x_smushing = false;
        bool hardblank_smushing = false;
        bool fitting_default = false;
        bool smushing_default = false;

        static HorizontalLayout init(std::uint16_t layout) noexcept;
        friend bool operator==(const HorizontalLayout&, const HorizontalLayout&) = default;
    };

    // Vertical flags, each read from its full-layout bit (256 to 16384).
    struct VerticalLayout {
        bool equal_character_smushing = false;
        bool underscore_smushing = false;
        bool hierarchy_smushing = false;
        bool horizontal_line_smushing = false;
        bool vertical_line_supersmushing = false;
        bool fitting_default = false;
        bool smushing_default = false;

        static VerticalLayout init(std::uint16_t layout) noexcept;
        friend bool operator==(const VerticalLayout&, const VerticalLayout&) = default;
    };

    // Same values as the header's print direction.
    enum class PrintDirection : std::uint8_t { left_to_right = 0, right_to_left = 1 };
    enum class Alignment : std::uint8_t { left = 0, center = 1, right = 2 };

    // When present, replaces the font's horizontal flags as a whole.
    std::optional<HorizontalLayout> horizontal_layout;
    // When present, replaces the font's vertical flags as a whole.
    std::optional<VerticalLayout> vertical_layout;
    std::optional<PrintDirection> print_direction;
    std::optional<Alignment> alignment;
    // In bytes; one byte is one column.
    std::size_t max_line_width = 80;
    // Carried, never read: what does not fit on a line is dropped.
    bool word_wrapping = true;

    // True when every bit of `rule` is set in `layout`.
    static constexpr bool isActive(std::uint16_t layout, std::uint16_t rule) noexcept {
        return (layout & rule) == rule;
    }
};

}  // namespace figlet
