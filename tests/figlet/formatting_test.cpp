#include "figlet/formatting.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "figlet/DefaultFont.hpp"
#include "support.hpp"
#include "tests/support/memory.hpp"

namespace figlet {
namespace {

using Rows = std::vector<std::string>;
using Mode = InternalOptions::LayoutMode;

// Options for blocks of `height` rows; the layout value decides rules and modes.
InternalOptions optionsFor(
    std::uint16_t layout, std::size_t height,
    Options::PrintDirection direction = Options::PrintDirection::left_to_right,
    std::size_t max_line_width = 80) {
    Headers headers;
    headers.height = height;
    headers.baseline = 1;
    headers.max_length = 1;
    headers.layout = layout;
    Options options;
    options.print_direction = direction;
    options.max_line_width = max_line_width;
    return InternalOptions::init(headers, options);
}

// Layout values: horizontal fitting 64, horizontal smushing 128 (+ rule bits 1..32);
// vertical fitting 8192, vertical smushing 16384 (+ rule bits 256..4096).
constexpr std::uint16_t h_fitting = 64;
constexpr std::uint16_t h_universal = 128;
constexpr std::uint16_t v_fitting = 8192;
constexpr std::uint16_t v_equal = 16384 + 256;
constexpr std::uint16_t v_equal_supersmushing = 16384 + 256 + 4096;

struct Block {
    Rows storage;
    std::vector<std::string_view> views;
    explicit Block(Rows rows) : storage(std::move(rows)) {
        for (const std::string& row : storage) views.emplace_back(row);
    }
    Char wrapped() const { return Char::init(views); }
    Char copied(std::pmr::memory_resource* alloc) const {
        return std::move(*Char::new_(alloc, views));
    }
};

Rows rowsOf(const Char& block) {
    Rows rows;
    for (std::string_view row : block.lines()) rows.emplace_back(row);
    return rows;
}

TEST(HorizontalComposition, ModesAndDirections) {
    const Block a(Rows{"x  ", "x  "});
    const Block b(Rows{"  y", " y "});
    struct Case {
        const char* name;
        std::uint16_t layout;
        Options::PrintDirection direction;
        std::size_t amount;
        Rows expected;
    };
    const Case cases[] = {
        // Side by side, unchanged.
        {"full size", 0, Options::PrintDirection::left_to_right, 0, {"x    y", "x   y "}},
        // The smallest blank sum over the rows: row 0 has 4, row 1 has 3.
        {"fitting", h_fitting, Options::PrintDirection::left_to_right, 3, {"x y", "xy "}},
        // One column more where the touching pair smushes (universal: the new glyph's wins).
        {"smushing", h_universal, Options::PrintDirection::left_to_right, 4, {"xy", "y "}},
        // Right to left the new glyph's row comes first; a's left blanks and b's right blanks
        // are the touching ones (none and one here).
        {"right to left, fitting",
         h_fitting,
         Options::PrintDirection::right_to_left,
         0,
         {"  yx  ", " y x  "}},
        {"right to left, full size",
         0,
         Options::PrintDirection::right_to_left,
         0,
         {"  yx  ", " y x  "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InternalOptions options = optionsFor(c.layout, 2, c.direction);
        EXPECT_EQ(formatting::smushAmountHorizontal(a.wrapped(), b.wrapped(), options), c.amount);
        test_support::CountingResource memory;
        {
            Char line = a.copied(&memory);
            ASSERT_TRUE(formatting::addCharHorizontal(&memory, line, b.wrapped(), options));
            EXPECT_EQ(rowsOf(line), c.expected);
        }
        EXPECT_EQ(memory.outstanding(), 0u);
    }
}

TEST(HorizontalComposition, RightToLeftSmushesInTextOrder) {
    // Big X is the one rule that depends on the order: composed block '/' then new glyph '\'
    // gives '|', even though the new glyph stands at the left.
    const Block a(Rows{"/"});
    const Block b(Rows{"\\"});
    const InternalOptions options = optionsFor(128 + 16, 1, Options::PrintDirection::right_to_left);
    test_support::CountingResource memory;
    Char line = a.copied(&memory);
    ASSERT_TRUE(formatting::addCharHorizontal(&memory, line, b.wrapped(), options));
    EXPECT_EQ(rowsOf(line), (Rows{"|"}));
}

TEST(HorizontalComposition, BlankGlyphsOverlapCompletely) {
    const Block a(Rows{"  ", "  "});
    const Block b(Rows{"   ", "   "});
    for (const std::uint16_t layout : {h_fitting, h_universal}) {
        const InternalOptions options = optionsFor(layout, 2);
        EXPECT_EQ(formatting::smushAmountHorizontal(a.wrapped(), b.wrapped(), options), 5u);
        test_support::CountingResource memory;
        Char line = a.copied(&memory);
        ASSERT_TRUE(formatting::addCharHorizontal(&memory, line, b.wrapped(), options));
        EXPECT_EQ(rowsOf(line), (Rows{"", ""}));
    }
}

TEST(HorizontalComposition, MaximumWidthIsInclusive) {
    const Block a(Rows{"ab"});
    const Block b(Rows{"cd"});
    test_support::CountingResource memory;
    Char line = a.copied(&memory);
    const std::string_view before = line.lines()[0];
    const auto refused =
        formatting::addCharHorizontal(&memory, line, b.wrapped(), optionsFor(0, 1, {}, 3));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), formatting::AddCharError::reachedMaxWidth);
    EXPECT_EQ(line.lines()[0].data(), before.data());  // untouched, nothing allocated
    EXPECT_EQ(memory.allocations(), 2u);
    ASSERT_TRUE(formatting::addCharHorizontal(&memory, line, b.wrapped(), optionsFor(0, 1, {}, 4)));
    EXPECT_EQ(rowsOf(line), (Rows{"abcd"}));
}

TEST(HorizontalComposition, OutOfMemoryLeavesEveryRowOwnedOnce) {
    const Block a(Rows{"a", "b", "c"});
    const Block b(Rows{"x", "y", "z"});
    const InternalOptions options = optionsFor(0, 3);
    for (std::size_t budget = 0; budget < 3; ++budget) {
        SCOPED_TRACE(budget);
        test_support::FailingResource memory(4 + budget);  // the copy takes 4
        {
            Char line = a.copied(&memory);
            const auto added = formatting::addCharHorizontal(&memory, line, b.wrapped(), options);
            ASSERT_FALSE(added);
            EXPECT_EQ(added.error(), formatting::AddCharError::OutOfMemory);
            Rows expected{"a", "b", "c"};
            for (std::size_t r = 0; r < budget; ++r) expected[r] += b.storage[r];
            EXPECT_EQ(rowsOf(line), expected);
        }
        EXPECT_EQ(memory.outstanding(), 0u);
    }
}

TEST(HorizontalComposition, BuiltInFontPairs) {
    const std::string& text = figlet_test::smallFont();
    auto font = DefaultFont::init(std::pmr::new_delete_resource(), text);
    ASSERT_TRUE(font);
    const InternalOptions options = InternalOptions::init(font->headers, Options{});
    const auto glyph = [&](std::int32_t code) {
        return Char::init(DefaultFont::getChar(&*font, code));
    };
    struct Case {
        std::int32_t first, second;
        std::size_t amount, width;
    };
    // H (7) then i (4): the blank last rows do not limit the overlap; the cedilla (4) then T (8)
    // overlap by more than the cedilla's width.
    for (const Case c : {Case{'H', 'i', 2, 9}, Case{184, 'T', 5, 7}}) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(formatting::smushAmountHorizontal(glyph(c.first), glyph(c.second), options),
                  c.amount);
        auto line = glyph(c.first).copy(std::pmr::new_delete_resource());
        ASSERT_TRUE(line);
        ASSERT_TRUE(formatting::addCharHorizontal(std::pmr::new_delete_resource(), *line,
                                                  glyph(c.second), options));
        for (std::string_view row : line->lines()) EXPECT_EQ(row.size(), c.width);
    }
    auto hi = glyph('H').copy(std::pmr::new_delete_resource());
    ASSERT_TRUE(
        formatting::addCharHorizontal(std::pmr::new_delete_resource(), *hi, glyph('i'), options));
    EXPECT_EQ(hi->lines()[1], " | || (_)");  // '|' and '(' share a column and give '('
}

TEST(CompositionDeathTest, BrokenPreconditionsStop) {
    const Block two(Rows{"a", "b"});
    const Block one(Rows{"x"});
    const InternalOptions options = optionsFor(0, 2);
    test_support::CountingResource memory;
    test_support::CountingResource other;
    EXPECT_DEATH(
        {
            Char line = two.copied(&memory);
            (void)formatting::addCharHorizontal(&memory, line, one.wrapped(), options);
        },
        "invariant violated: blocks of different heights composed side by side");
    EXPECT_DEATH(
        {
            Char line = two.copied(&memory);
            (void)formatting::addCharHorizontal(&other, line, two.wrapped(), options);
        },
        "invariant violated: composing into a block of another allocator");
    EXPECT_DEATH((void)formatting::smushAmountVertical(one.wrapped(), two.wrapped(),
                                                       optionsFor(v_fitting, 2)),
                 "invariant violated: stacked blocks shorter than the font's height");
}

TEST(VerticalComposition, Modes) {
    const Block upper(Rows{"ab ", "a  "});
    const Block lower(Rows{"  c", " cc"});
    struct Case {
        const char* name;
        std::uint16_t layout;
        std::size_t amount;
        Rows expected;
    };
    const Case cases[] = {
        {"full size", 0, 0, {"ab ", "a  ", "  c", " cc"}},
        // Every column's blank runs add up to 2: the lower block slides all the way up.
        {"fitting", v_fitting, 2, {"abc", "acc"}},
        {"smushing", v_equal, 2, {"abc", "acc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InternalOptions options = optionsFor(c.layout, 2);
        EXPECT_EQ(formatting::smushAmountVertical(upper.wrapped(), lower.wrapped(), options),
                  c.amount);
        test_support::CountingResource memory;
        {
            Char text = upper.copied(&memory);
            ASSERT_TRUE(formatting::addCharVertical(&memory, text, lower.wrapped(), options));
            EXPECT_EQ(rowsOf(text), c.expected);
        }
        EXPECT_EQ(memory.outstanding(), 0u);
    }
}

TEST(VerticalComposition, SmushingAndVerticalLines) {
    struct Case {
        const char* name;
        Rows upper, lower;
        std::uint16_t layout;
        std::size_t amount;
        Rows expected;
    };
    const Case cases[] = {
        // Touching 'x' over 'x' merges one row further than fitting would.
        {"one smushed row", {" ", "x", " "}, {" ", "x", " "}, v_equal, 3, {" ", "x", " "}},
        {"fitting stops at touching",
         {" ", "x", " "},
         {" ", "x", " "},
         v_fitting,
         2,
         {" ", "x", "x", " "}},
        // Two bars at the bottom of the upper block over three at the top of the lower one:
        // the runs slide over each other by two rows, and no further.
        {"bar runs",
         {"x", "|", "|"},
         {"|", "|", "|"},
         v_equal_supersmushing,
         2,
         {"x", "|", "|", "|"}},
        // Without supersmushing the bars only smush as equal characters, one row.
        {"bars as equal characters",
         {"x", "|", "|"},
         {"|", "|", "|"},
         v_equal,
         1,
         {"x", "|", "|", "|", "|"}},
        // Rows of unequal length: positions past a row's end are blanks, the merged row is as
        // long as the longer one and ends with its characters.
        {"unequal rows",
         {"abcdef", "ab", "  "},
         {"   ", "  z", "  z"},
         v_fitting,
         3,
         {"abcdef", "abz", "  z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Block upper(c.upper);
        const Block lower(c.lower);
        const InternalOptions options = optionsFor(c.layout, c.lower.size());
        EXPECT_EQ(formatting::smushAmountVertical(upper.wrapped(), lower.wrapped(), options),
                  c.amount);
        test_support::CountingResource memory;
        {
            Char text = upper.copied(&memory);
            ASSERT_TRUE(formatting::addCharVertical(&memory, text, lower.wrapped(), options));
            EXPECT_EQ(rowsOf(text), c.expected);
        }
        EXPECT_EQ(memory.outstanding(), 0u);
    }
}

TEST(VerticalComposition, OnlyTheLastRowsOfTheUpperBlockCount) {
    // Four rows above, height 2: the 'q' three rows up is beyond the window and never meets 'p'.
    const Block upper(Rows{"q", " ", " ", " "});
    const Block lower(Rows{" ", "p"});
    const InternalOptions options = optionsFor(v_fitting, 2);
    EXPECT_EQ(formatting::smushAmountVertical(upper.wrapped(), lower.wrapped(), options), 2u);
}

TEST(VerticalComposition, OutOfMemoryReleasesEverything) {
    const Block upper(Rows{"a ", "  "});
    const Block lower(Rows{"  ", " b"});
    const InternalOptions options = optionsFor(0, 2);  // full size: two copies and a growth
    for (std::size_t budget = 0; budget < 3; ++budget) {
        SCOPED_TRACE(budget);
        test_support::FailingResource memory(3 + budget);  // the copy takes 3
        {
            Char text = upper.copied(&memory);
            const auto stacked =
                formatting::addCharVertical(&memory, text, lower.wrapped(), options);
            ASSERT_FALSE(stacked);
            EXPECT_EQ(stacked.error(), Error::OutOfMemory);
        }
        EXPECT_TRUE(memory.failed());
        EXPECT_EQ(memory.outstanding(), 0u);
    }
}

}  // namespace
}  // namespace figlet
