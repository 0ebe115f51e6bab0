#include "figlet/InternalOptions.hpp"

#include <gtest/gtest.h>

#include "figlet/Headers.hpp"
#include "figlet/Options.hpp"

namespace figlet {
namespace {

using H = Options::HorizontalLayout;
using V = Options::VerticalLayout;
using Mode = InternalOptions::LayoutMode;
using Dir = Options::PrintDirection;
using Align = Options::Alignment;
using Ctx = InternalOptions::Ctx;
using Pair = std::pair<std::string_view, std::string_view>;

Headers builtInHeaders() {
    return Headers{'$', 5, 4, 13, 10, 0, 22415, std::nullopt};
}

TEST(Options, LayoutBitsGiveTheirFlags) {
    EXPECT_EQ(H::init(0), H{});
    EXPECT_EQ(V::init(0), V{});
    EXPECT_EQ(H::init(32767), (H{true, true, true, true, true, true, true, true}));
    EXPECT_EQ(V::init(32767), (V{true, true, true, true, true, true, true}));
    // Each side ignores the other's bits.
    EXPECT_EQ(H::init(0x7F00), H{});
    EXPECT_EQ(V::init(0x00FF), V{});
    EXPECT_EQ(
        H::init(1 | 16 | 64),
        (H{.equal_character_smushing = true, .big_x_smushing = true, .fitting_default = true}));
    EXPECT_EQ(V::init(2048 | 16384),
              (V{.horizontal_line_smushing = true, .smushing_default = true}));
    EXPECT_TRUE(Options::isActive(22415, 128 | 1));
    EXPECT_FALSE(Options::isActive(22415, 128 | 64));
}

TEST(InternalOptions, DefaultsFollowTheFont) {
    const InternalOptions o = InternalOptions::init(builtInHeaders(), Options{});
    // 22415 is 22272 + 143. The low part, 143 = 128 + 8 + 4 + 2 + 1, gives these five horizontal
    // flags; the high part, 16384 + 4096 + 1024 + 512 + 256, gives the five vertical ones below.
    EXPECT_EQ(o.horizontal_layout_rules, (H{.equal_character_smushing = true,
                                            .underscore_smushing = true,
                                            .hierarchy_smushing = true,
                                            .opposite_pair_smushing = true,
                                            .smushing_default = true}));
    EXPECT_EQ(o.horizontal_layout_mode, Mode::smushing);
    EXPECT_EQ(o.vertical_layout_rules, (V{.equal_character_smushing = true,
                                          .underscore_smushing = true,
                                          .hierarchy_smushing = true,
                                          .vertical_line_supersmushing = true,
                                          .smushing_default = true}));
    EXPECT_EQ(o.vertical_layout_mode, Mode::smushing);
    EXPECT_EQ(o.print_direction, Dir::left_to_right);
    EXPECT_EQ(o.alignment, Align::left);
    // 80 applies when the caller sets no width, whereas the 13 below is the header's longest row.
    EXPECT_EQ(o.max_line_width, 80u);
    EXPECT_EQ(o.max_char_width, 13u);
    EXPECT_EQ(o.height, 5u);
    EXPECT_EQ(o.hardblank, '$');
    EXPECT_EQ(o.ctx, Ctx::left_to_right);
}

TEST(InternalOptions, ModesFromTheDefaultFlags) {
    // Rule bits alone, as in 63, leave the mode at full size. Where an axis has both its fitting
    // and its smushing bit, smushing wins, and the last row shows that the axes are decided
    // independently.
    const struct {
        std::uint16_t layout;
        Mode horizontal;
        Mode vertical;
    } cases[] = {
        {0, Mode::full_size, Mode::full_size},
        {63, Mode::full_size, Mode::full_size},
        {64, Mode::fitting, Mode::full_size},
        {128, Mode::smushing, Mode::full_size},
        {64 | 128, Mode::smushing, Mode::full_size},
        {8192, Mode::full_size, Mode::fitting},
        {16384, Mode::full_size, Mode::smushing},
        {8192 | 16384 | 64, Mode::fitting, Mode::smushing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        Headers h = builtInHeaders();
        h.layout = c.layout;
        // Empty options leave both layouts unset, so the header's number alone decides the modes.
        const InternalOptions o = InternalOptions::init(h, Options{});
        EXPECT_EQ(o.horizontal_layout_mode, c.horizontal);
        EXPECT_EQ(o.vertical_layout_mode, c.vertical);
    }
}

TEST(InternalOptions, CallerOptionsReplaceTheFontsAsAWhole) {
    Options options;
    // The header has smushing_default set, yet the mode comes out as full size: the caller's flags
    // are not merged with the header's.
    options.horizontal_layout = H{.hierarchy_smushing = true};
    options.vertical_layout = V{.fitting_default = true};
    // 13 equals the header's longest row and is the smallest width init accepts here; 12 stops the
    // process in the death test below.
    options.max_line_width = 13;
    const InternalOptions o = InternalOptions::init(builtInHeaders(), options);
    // Rule flags without a mode flag: full size, the rules kept but never consulted.
    EXPECT_EQ(o.horizontal_layout_rules, H{.hierarchy_smushing = true});
    EXPECT_EQ(o.horizontal_layout_mode, Mode::full_size);
    EXPECT_EQ(o.vertical_layout_rules, V{.fitting_default = true});
    EXPECT_EQ(o.vertical_layout_mode, Mode::fitting);
    EXPECT_EQ(o.max_line_width, 13u);
}

TEST(InternalOptions, DirectionChoosesAlignmentAndStrategy) {
    const struct {
        std::uint8_t header_direction;
        std::optional<Dir> direction;
        std::optional<Align> alignment;
        Dir want_direction;
        Align want_alignment;
    } cases[] = {
        {0, {}, {}, Dir::left_to_right, Align::left},
        {1, {}, {}, Dir::right_to_left, Align::right},
        {1, Dir::left_to_right, {}, Dir::left_to_right, Align::left},
        {0, Dir::right_to_left, {}, Dir::right_to_left, Align::right},
        {1, {}, Align::center, Dir::right_to_left, Align::center},
        {0, {}, Align::right, Dir::left_to_right, Align::right},
        {1, Dir::left_to_right, Align::left, Dir::left_to_right, Align::left},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.header_direction) << " " << c.direction.has_value()
                                        << " " << c.alignment.has_value());
        Headers h = builtInHeaders();
        h.print_direction = c.header_direction;
        Options options;
        options.print_direction = c.direction;
        options.alignment = c.alignment;
        const InternalOptions o = InternalOptions::init(h, options);
        EXPECT_EQ(o.print_direction, c.want_direction);
        EXPECT_EQ(o.alignment, c.want_alignment);
        EXPECT_EQ(o.ctx,
                  c.want_direction == Dir::left_to_right ? Ctx::left_to_right : Ctx::right_to_left);
    }
}

TEST(InternalOptionsDeathTest, LineNarrowerThanTheWidestGlyphStops) {
    Options options;
    options.max_line_width = 12;
    // The statement runs in a child process, so its abort does not end the test program; the text
    // is matched against what the child writes to stderr.
    EXPECT_DEATH((void)InternalOptions::init(builtInHeaders(), options),
                 "max_char_width must not be greater than max_line_width!");
}

// This is evaluated while compiling, so both trims have to remain constexpr or the build breaks.
static_assert(Ctx::trimRight("ab  ") == "ab" && Ctx::trimLeft("  ab") == "ab");

TEST(InternalOptionsCtx, TrimsOnlySpaces) {
    // Hardblanks and tabs count as content, and blanks between characters stay. A row of nothing
    // but spaces trims to an empty view.
    const struct {
        std::string_view row, right, left;
    } cases[] = {
        {"  ab  ", "  ab", "ab  "},
        {"   ", "", ""},
        {"", "", ""},
        {"$$", "$$", "$$"},
        {"\tx\t", "\tx\t", "\tx\t"},
        {" $ ", " $", "$ "},
        // Long runs of blanks, past eight bytes at a time.
        {"                ", "", ""},
        {"         $x        ", "         $x", "$x        "},
        {"ab                 ", "ab", "ab                 "},
        {"                 ab", "                 ab", "ab"},
        {"a       b", "a       b", "a       b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const std::string_view right = Ctx::trimRight(c.row);
        const std::string_view left = Ctx::trimLeft(c.row);
        EXPECT_EQ(right, c.right);
        EXPECT_EQ(left, c.left);
        // Views of the same bytes.
        EXPECT_EQ(right.data(), c.row.data());
        // Trimming on the left moves the start, so the ends are compared. For an all-blank row
        // this demands an empty view placed at the row's end, not a default one with a null
        // pointer.
        EXPECT_EQ(left.data() + left.size(), c.row.data() + c.row.size());
    }
}

TEST(InternalOptionsCtx, StrategiesMirrorEachOther) {
    const Ctx& l2r = Ctx::left_to_right;
    const Ctx& r2l = Ctx::right_to_left;
    // a is the block so far, b the glyph added: left to right b goes to a's right.
    EXPECT_EQ(l2r.trimA(" a "), " a");
    // Left to right, a's right edge meets b's left edge. Those are the edges trimmed, and the
    // smush characters come from them: the last of "xa" and the first of "by".
    EXPECT_EQ(l2r.trimB(" b "), "b ");
    EXPECT_EQ(l2r.aSmushChar("xa"), 'a');
    EXPECT_EQ(l2r.bSmushChar("by"), 'b');
    EXPECT_EQ(l2r.populateOrder("A", "B"), Pair("A", "B"));
    EXPECT_EQ(r2l.trimA(" a "), "a ");
    EXPECT_EQ(r2l.trimB(" b "), " b");
    EXPECT_EQ(r2l.aSmushChar("ax"), 'a');
    EXPECT_EQ(r2l.bSmushChar("yb"), 'b');
    // The pair is in the order the pieces are written, so right to left puts the new glyph before
    // the block.
    EXPECT_EQ(r2l.populateOrder("A", "B"), Pair("B", "A"));
}

}  // namespace
}  // namespace figlet
