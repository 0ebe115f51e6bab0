/*
 * Merges the caller's options with the font's header into the values composition reads. An option
 * the caller set wins, otherwise the header decides, and the layout modes, alignment and strategy
 * are then derived from those merged results. Later steps therefore depend on earlier ones.
 */
#include "figlet/InternalOptions.hpp"

#include "util/invariant.hpp"

namespace figlet {

namespace {

// Smushing wins when both flags are set, so a layout of 192 smushes; with neither, glyphs keep
// their full width.
InternalOptions::LayoutMode modeOf(bool smushing_default, bool fitting_default) noexcept {
    if (smushing_default) return InternalOptions::LayoutMode::smushing;
    if (fitting_default) return InternalOptions::LayoutMode::fitting;
    return InternalOptions::LayoutMode::full_size;
}

}  // namespace

InternalOptions InternalOptions::init(const Headers& headers, Options options) noexcept {
    InternalOptions o;
    o.horizontal_layout_rules =
        options.horizontal_layout.value_or(Options::HorizontalLayout::init(headers.layout));
    o.vertical_layout_rules =
        options.vertical_layout.value_or(Options::VerticalLayout::init(headers.layout));
    o.print_direction = options.print_direction.value_or(
        headers.print_direction == 0 ? Options::PrintDirection::left_to_right
                                     : Options::PrintDirection::right_to_left);
    // Follows the resolved direction, not the header's: a caller forcing right to left also gets
    // right alignment unless one is given.
    o.alignment = options.alignment.value_or(
        o.print_direction == Options::PrintDirection::left_to_right ? Options::Alignment::left
                                                                    : Options::Alignment::right);
    // Guarantees that a glyph of the widest allowed size fits on a line by itself. With the
    // default width of 80, a header announcing 81 stops here.
    UTIL_CHECK(options.max_line_width >= headers.max_length,
               "max_char_width must not be greater than max_line_width!");
    o.horizontal_layout_mode = modeOf(o.horizontal_layout_rules.smushing_default,
                                      o.horizontal_layout_rules.fitting_default);
    o.vertical_layout_mode =
        modeOf(o.vertical_layout_rules.smushing_default, o.vertical_layout_rules.fitting_default);
    o.max_line_width = options.max_line_width;
    o.max_char_width = headers.max_length;
    o.height = headers.height;
    o.hardblank = headers.hardblank;
    o.ctx = o.print_direction == Options::PrintDirection::left_to_right ? Ctx::left_to_right
                                                                        : Ctx::right_to_left;
    return o;
}

}  // namespace figlet
