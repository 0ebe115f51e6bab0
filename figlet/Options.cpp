/*
 * Splits one full-layout number into separate flags, the low eight bits for horizontal layout and
 * the next seven for vertical.
 */
#include "figlet/Options.hpp"

namespace figlet {

// For example, 143 = 128 + 8 + 4 + 2 + 1 sets the first four rules and smushing_default.
Options::HorizontalLayout Options::HorizontalLayout::init(std::uint16_t layout) noexcept {
    return HorizontalLayout{
        .equal_character_smushing = isActive(layout, 1),
        .underscore_smushing = isActive(layout, 2),
        .hierarchy_smushing = isActive(layout, 4),
        .opposite_pair_smushing = isActive(layout, 8),
        .big_x_smushing = isActive(layout, 16),
        .hardblank_smushing = isActive(layout, 32),
        .fitting_default = isActive(layout, 64),
        .smushing_default = isActive(layout, 128),
    };
}

// Bits below 256 have no effect here, so a layout converted from an old value, at most 159, leaves
// every vertical flag false.
Options::VerticalLayout Options::VerticalLayout::init(std::uint16_t layout) noexcept {
    return VerticalLayout{
        .equal_character_smushing = isActive(layout, 256),
        .underscore_smushing = isActive(layout, 512),
        .hierarchy_smushing = isActive(layout, 1024),
        .horizontal_line_smushing = isActive(layout, 2048),
        .vertical_line_supersmushing = isActive(layout, 4096),
        .fitting_default = isActive(layout, 8192),
        .smushing_default = isActive(layout, 16384),
    };
}

}  // namespace figlet
