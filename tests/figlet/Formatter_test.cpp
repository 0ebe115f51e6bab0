#include "figlet/Formatter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figlet/DefaultFont.hpp"
#include "figlet/Parser.hpp"
#include "figlet/formatting.hpp"
#include "support.hpp"
#include "tests/support/memory.hpp"

namespace figlet {
namespace {

using Rows = std::vector<std::string>;

// A font text with the given header line: every required glyph is empty (width 0) unless
// `glyphs` gives its rows; codes outside the required set are added with code tags.
std::string buildFont(std::string_view header, std::size_t height,
                      const std::map<std::int32_t, Rows>& glyphs) {
    std::string text(header);
    text += "\n";
    const auto rows = [&](std::int32_t code) {
        const auto found = glyphs.find(code);
        for (std::size_t r = 0; r < height; ++r) {
            text += found == glyphs.end() ? std::string() : found->second[r];
            text += r + 1 == height ? "@@\n" : "@\n";
        }
    };
    for (const std::int32_t code : Parser::required_chars) rows(code);
    for (const auto& [code, glyph] : glyphs) {
        if (std::find(Parser::required_chars.begin(), Parser::required_chars.end(), code) !=
            Parser::required_chars.end()) {
            continue;
        }
        text += std::to_string(code) + "  TAGGED\n";
        rows(code);
    }
    return text;
}

Rows split(std::string_view joined) {
    Rows rows;
    if (joined.empty()) return rows;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = joined.find('\n', start);
        rows.emplace_back(joined.substr(start, end - start));
        if (end == std::string_view::npos) return rows;
        start = end + 1;
    }
}

class BuiltInFont : public ::testing::Test {
  protected:
    void SetUp() override {
        auto loaded = DefaultFont::init(std::pmr::new_delete_resource(), figlet_test::smallFont());
        ASSERT_TRUE(loaded);
        font_.emplace(std::move(*loaded));
    }

    std::string render(std::string_view text, const Options& options = {}) {
        auto rendered =
            font_->formatter().formatText(std::pmr::new_delete_resource(), text, options);
        EXPECT_TRUE(rendered) << errorName(rendered.error());
        return rendered ? std::string(*rendered) : std::string("<error>");
    }

    std::optional<DefaultFont> font_;
};

TEST_F(BuiltInFont, WorkedExamples) {
    struct Case {
        const char* fixture;
        std::string_view text;
        std::size_t rows;
    };
    const Case cases[] = {
        {"hi", "Hi", 5},
        {"cedilla_t", "\u00b8T", 5},
        {"hello", "Hello", 5},
        // The trailing line feed only ends the line.
        {"localhost", "localhost\n", 5},
        // W does not fit and is dropped; the apostrophe after it still joins.
        {"max_width_drop", "MMMMMMMMMMaW'", 5},
        // Exactly 80 columns, a to r; s to z are dropped.
        {"alphabet", "abcdefghijklmnopqrstuvwxyz", 5},
        {"latin1", "\u00e9t\u00e9", 5},
        // No glyph for the euro sign and none for code 0: skipped.
        {"euro_5", "\u20ac5", 5},
        {"bang_j", "!\nj", 8},
        // A line of one space is blank in every column: it overlaps completely and adds nothing.
        {"blank_line", "ab\n \ncd", 9},
        // The third line meets the first line's characters beyond the narrow second line.
        {"three_lines", "k}G\n,\nA", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string expected =
            figlet_test::readFixture(std::string("renderings/") + c.fixture + ".txt");
        ASSERT_FALSE(expected.empty());
        const std::string rendered = render(c.text);
        EXPECT_EQ(rendered, expected);
        EXPECT_EQ(split(rendered).size(), c.rows);
    }
    EXPECT_EQ(render("ab\n \ncd"), render("ab\ncd"));
}

TEST_F(BuiltInFont, Dimensions) {
    const std::string hello = render("Hello");
    EXPECT_EQ(hello.size(), 99u);
    EXPECT_EQ(std::count(hello.begin(), hello.end(), '\n'), 4);
    EXPECT_EQ(split(hello).back(), std::string(19, ' '));
    for (const std::string& row : split(render("MMMMMMMMMMaW'"))) EXPECT_EQ(row.size(), 79u);
    for (const std::string& row : split(render("abcdefghijklmnopqrstuvwxyz")))
        EXPECT_EQ(row.size(), 80u);
    for (const std::string& row : split(render("\u00e9t\u00e9"))) EXPECT_EQ(row.size(), 14u);
    EXPECT_EQ(render("\u20ac5"), render("5"));
}

TEST_F(BuiltInFont, LineBreaks) {
    // A trailing break ends the last line and adds nothing; empty lines are lost (no code-0
    // glyph); CR, CR LF and LF all end a line, and a CR right after an LF is skipped.
    const std::string ab = render("ab");
    EXPECT_EQ(render("ab\n"), ab);
    EXPECT_EQ(render("ab\r\n"), ab);
    EXPECT_EQ(render("\nab"), ab);
    const std::string two_lines = render("ab\ncd");
    for (const std::string_view text :
         {"ab\rcd", "ab\r\ncd", "ab\n\rcd", "ab\n\ncd", "ab\r\r\ncd\r\n"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(render(text), two_lines);
    }
    EXPECT_EQ(render(""), "");
    EXPECT_EQ(render("\n\r\n\r"), "");
    EXPECT_EQ(render("\u20ac"), "");
}

TEST_F(BuiltInFont, HardblanksBecomeBlanks) {
    // The space glyph is a blank and a hardblank in every row; the run of spaces widens the line.
    const std::string spaced = render("a  b");
    EXPECT_EQ(spaced.find('$'), std::string::npos);
    EXPECT_GT(split(spaced)[0].size(), split(render("ab"))[0].size());
}

TEST_F(BuiltInFont, NoRowWiderThanTheMaximum) {
    const std::string text =
        "The quick brown fox jumps over the lazy dog 0123456789 W W W W\nMMMMMMMMMMMMMMMMMMMM";
    for (const std::size_t width : {13u, 14u, 20u, 37u, 80u}) {
        SCOPED_TRACE(width);
        Options options;
        options.max_line_width = width;
        for (const Options::Alignment alignment :
             {Options::Alignment::left, Options::Alignment::center, Options::Alignment::right}) {
            options.alignment = alignment;
            const Rows rows = split(render(text, options));
            ASSERT_FALSE(rows.empty());
            for (const std::string& row : rows) EXPECT_LE(row.size(), width);
        }
    }
}

TEST_F(BuiltInFont, CentreAlignment) {
    Options options;
    options.alignment = Options::Alignment::center;
    const Rows plain = split(render("Hello"));
    const Rows centred = split(render("Hello", options));
    ASSERT_EQ(centred.size(), plain.size());
    for (std::size_t r = 0; r < plain.size(); ++r)
        EXPECT_EQ(centred[r], std::string(30, ' ') + plain[r]);
}

TEST_F(BuiltInFont, InvalidUtf8RendersNothing) {
    struct Case {
        const char* name;
        std::string_view text;
        bool valid;
    };
    const Case cases[] = {
        {"ascii", "abc", true},
        {"two, three and four bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", true},
        {"lowest and highest",
         std::string_view("\x00\xc2\x80\xe0\xa0\x80\xf0\x90\x80\x80\xf4\x8f\xbf\xbf", 14), true},
        {"around the surrogates", "\xed\x9f\xbf\xee\x80\x80", true},
        {"truncated two", "ab\xc3", false},
        {"truncated three", "\xe2\x82", false},
        {"truncated four", "\xf0\x9f\x98x", false},
        {"stray continuation", "a\x80", false},
        {"overlong two", "\xc0\xaf", false},
        {"overlong C1", "\xc1\xbf", false},
        {"overlong three", "\xe0\x9f\xbf", false},
        {"overlong four", "\xf0\x8f\xbf\xbf", false},
        {"surrogate low", "\xed\xa0\x80", false},
        {"surrogate high", "\xed\xbf\xbf", false},
        {"above U+10FFFF", "\xf4\x90\x80\x80", false},
        {"F5 lead", "\xf5\x80\x80\x80", false},
        {"FF", "\xff", false},
        {"continuation missing mid-sequence", "\xe2x\x82", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Formatter::isValidUtf8(c.text), c.valid);
    }
    // Even after many good lines, nothing is allocated before the text is rejected.
    std::string text;
    for (int i = 0; i < 100; ++i) text += "good line\n";
    text += "\xed\xa0\x80";
    test_support::CountingResource memory;
    const auto rendered = font_->formatter().formatText(&memory, text, Options{});
    ASSERT_FALSE(rendered);
    EXPECT_EQ(rendered.error(), Error::InvalidUtf8);
    EXPECT_EQ(memory.allocations(), 0u);
}

TEST(CodepointCursor, DecodesAndPutsBack) {
    Formatter::CodepointCursor cursor("a\u00e9\u20ac\U0001F600");
    EXPECT_EQ(cursor.next(), 'a');
    const Formatter::CodepointCursor saved = cursor;
    EXPECT_EQ(cursor.next(), 0xE9);
    EXPECT_EQ(cursor.next(), 0x20AC);
    cursor = saved;
    EXPECT_EQ(cursor.next(), 0xE9);
    EXPECT_EQ(cursor.next(), 0x20AC);
    EXPECT_EQ(cursor.next(), 0x1F600);
    EXPECT_EQ(cursor.next(), std::nullopt);
    EXPECT_EQ(cursor.next(), std::nullopt);
}

TEST_F(BuiltInFont, AnyTextAndLayoutRendersWithinTheWidth) {
    // Random texts, valid or not, under random layouts, directions, alignments and widths: each
    // gives rows no wider than the maximum, or InvalidUtf8.
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    const auto next = [&state](std::uint64_t bound) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state % bound;
    };
    const std::string_view pieces[] = {
        "a",    "W",      "|",      "_",      "/", "\\", "(",    "}",    " ",    "  ", "\n", "\r",
        "\r\n", "\u00e9", "\u00b8", "\u20ac", "$", "@",  "\xff", "\xc3", "\x80", "M",  "j",  "'"};
    for (int round = 0; round < 1500; ++round) {
        std::string text;
        const std::uint64_t length = next(24);
        for (std::uint64_t i = 0; i < length; ++i) text += pieces[next(std::size(pieces))];
        Options options;
        options.max_line_width = 13 + next(60);
        const auto layout = static_cast<std::uint16_t>(next(32768));
        if (next(2) == 0) options.horizontal_layout = Options::HorizontalLayout::init(layout);
        if (next(2) == 0) options.vertical_layout = Options::VerticalLayout::init(layout);
        if (next(2) == 0) options.print_direction = static_cast<Options::PrintDirection>(next(2));
        if (next(2) == 0) options.alignment = static_cast<Options::Alignment>(next(3));
        SCOPED_TRACE(testing::Message() << "round " << round << " layout " << layout);
        const auto rendered =
            font_->formatter().formatText(std::pmr::new_delete_resource(), text, options);
        if (!rendered) {
            EXPECT_EQ(rendered.error(), Error::InvalidUtf8);
            EXPECT_FALSE(Formatter::isValidUtf8(text));
            continue;
        }
        for (const std::string& row : split(*rendered))
            ASSERT_LE(row.size(), options.max_line_width);
    }
}

TEST_F(BuiltInFont, LinesMatchComposingWithAddCharHorizontal) {
    // The driver composes lines in reusable buffers; glyph by glyph with addCharHorizontal on a
    // copied block, as the plain rules read, must give the very same rows.
    const Formatter formatter = font_->formatter();
    const auto reference = [&](std::string_view text, const InternalOptions& options) {
        std::pmr::memory_resource* memory = std::pmr::new_delete_resource();
        std::optional<Char> line;
        for (const char byte : text) {
            const std::optional<Char> glyph = formatter.getChar(static_cast<unsigned char>(byte));
            if (!glyph) continue;
            if (!line) {
                line.emplace(std::move(*glyph->copy(memory)));
                continue;
            }
            const auto added = formatting::addCharHorizontal(memory, *line, *glyph, options);
            EXPECT_TRUE(added || added.error() == formatting::AddCharError::reachedMaxWidth);
        }
        Rows rows;
        if (!line) return rows;
        line->replaceHardblank(options.hardblank);
        EXPECT_TRUE(line->align(options.alignment, options.max_line_width));
        for (const std::string_view row : line->lines()) rows.emplace_back(row);
        return rows;
    };
    std::uint64_t state = 0x2545F4914F6CDD1Du;
    const auto next = [&state](std::uint64_t bound) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state % bound;
    };
    for (int round = 0; round < 400; ++round) {
        // Printable ASCII without spaces, so that dropping a glyph drops nothing else.
        std::string text;
        const std::uint64_t length = 1 + next(20);
        for (std::uint64_t i = 0; i < length; ++i) text += static_cast<char>('!' + next(94));
        Options options;
        options.max_line_width = 13 + next(50);
        options.horizontal_layout =
            Options::HorizontalLayout::init(static_cast<std::uint16_t>(next(256)));
        options.print_direction = static_cast<Options::PrintDirection>(next(2));
        options.alignment = static_cast<Options::Alignment>(next(3));
        SCOPED_TRACE(testing::Message() << "round " << round << " text " << text);
        const auto rendered = formatter.formatText(std::pmr::new_delete_resource(), text, options);
        ASSERT_TRUE(rendered);
        EXPECT_EQ(split(*rendered),
                  reference(text, InternalOptions::init(font_->headers, options)));
    }
}

TEST_F(BuiltInFont, OutOfMemoryAtEveryAllocation) {
    // Two lines, so copying, composing, stacking and joining all get their turn to fail.
    const std::string expected = render("ab\ncd");
    for (std::size_t budget = 0;; ++budget) {
        SCOPED_TRACE(budget);
        test_support::FailingResource memory(budget);
        const auto rendered = font_->formatter().formatText(&memory, "ab\ncd", Options{});
        if (rendered) {
            EXPECT_EQ(std::string_view(*rendered), expected);
            break;
        }
        EXPECT_EQ(rendered.error(), Error::OutOfMemory);
        EXPECT_EQ(memory.outstanding(), 0u);
        ASSERT_LT(budget, 1000u);
    }
    for (std::size_t budget = 0;; ++budget) {
        SCOPED_TRACE(budget);
        test_support::FailingResource memory(budget);
        {
            const auto rows = font_->formatter().formatTextAsLines(&memory, "ab\ncd", Options{});
            if (rows) {
                EXPECT_EQ(rows->height(), split(expected).size());
                break;
            }
            EXPECT_EQ(rows.error(), Error::OutOfMemory);
        }
        EXPECT_EQ(memory.outstanding(), 0u);
        ASSERT_LT(budget, 1000u);
    }
}

// A font of three rows with glyphs two columns wide; layout and direction from the header line.
class HandMadeFont : public ::testing::Test {
  protected:
    void load(std::string_view header, std::map<std::int32_t, Rows> extra = {}) {
        std::map<std::int32_t, Rows> glyphs{
            {'a', {"a ", "aa", "  "}},
            {'b', {" b", "bb", "  "}},
            {'c', {" c", " c", "  "}},
            {' ', {"$", "$", "$"}},
        };
        glyphs.merge(extra);
        text_ = buildFont(header, 3, glyphs);
        auto loaded = DefaultFont::init(std::pmr::new_delete_resource(), text_);
        ASSERT_TRUE(loaded) << errorName(loaded.error());
        font_.emplace(std::move(*loaded));
    }

    Rows render(std::string_view text, const Options& options = {}) {
        auto rendered =
            font_->formatter().formatText(std::pmr::new_delete_resource(), text, options);
        EXPECT_TRUE(rendered);
        return rendered ? split(*rendered) : Rows{"<error>"};
    }

    std::string text_;
    std::optional<DefaultFont> font_;
};

TEST_F(HandMadeFont, DirectionsAndAlignments) {
    // Full size both ways (layout 0), so every column shows where each glyph went.
    load("flf2a$ 3 3 2 -1 0 0 0");
    EXPECT_EQ(render("ab"), (Rows{"a  b", "aabb", "    "}));
    Options options;
    options.max_line_width = 6;
    options.print_direction = Options::PrintDirection::right_to_left;
    // Right to left the later glyph stands at the left, and alignment defaults to the right.
    EXPECT_EQ(render("ab", options), (Rows{"   ba ", "  bbaa", "      "}));
    options.alignment = Options::Alignment::center;
    EXPECT_EQ(render("ab", options), (Rows{"  ba ", " bbaa", "     "}));
    options.print_direction = Options::PrintDirection::left_to_right;
    options.alignment = Options::Alignment::right;
    EXPECT_EQ(render("ab", options), (Rows{"  a  b", "  aabb", "      "}));
    // The header's direction decides when the options leave it open.
    load("flf2a$ 3 3 2 -1 0 1 0");
    Options narrow;
    narrow.max_line_width = 5;
    EXPECT_EQ(render("ab", narrow), (Rows{"  ba ", " bbaa", "     "}));
}

TEST_F(HandMadeFont, FittingAndSmushingBothWays) {
    // Horizontal fitting (64) and vertical smushing with equal characters (16384 + 256).
    load("flf2a$ 3 3 2 -1 0 0 16704");
    // The touching blanks add up to 2, 1 and 4 in the three rows.
    const Rows ac{"a c", "aac", "   "};
    EXPECT_EQ(render("ac"), ac);
    // The second line slides up two rows: one row of blanks against the blank last row, one
    // where 'a' meets 'a' and 'c' meets 'c' and they smush as equal characters.
    EXPECT_EQ(render("ac\nac"), (Rows{"a c", "aac", "aac", "   "}));
    // Right to left the new glyph goes to the left: "ca" meets as "ac" does left to right.
    Options options;
    options.print_direction = Options::PrintDirection::right_to_left;
    options.max_line_width = 3;
    EXPECT_EQ(render("ca", options), ac);
}

TEST_F(HandMadeFont, CodeZeroGlyphStandsInForMissingCodes) {
    load("flf2a$ 3 3 2 -1 0 0 0", {{0, {"?", "?", "?"}}});
    // A line break at the start of a line is drawn; one after a glyph ends the line.
    EXPECT_EQ(render("\na"), (Rows{"?a ", "?aa", "?  "}));
    EXPECT_EQ(render("a\u20ac"), (Rows{"a ?", "aa?", "  ?"}));
    EXPECT_EQ(render("a\n\nb"), (Rows{"a ", "aa", "  ", "? b", "?bb", "?  "}));
    // CR LF is one line break: the LF is taken with the CR and not drawn at the start of the
    // next line. A CR after an LF is not paired and is drawn.
    EXPECT_EQ(render("a\r\nb"), (Rows{"a ", "aa", "  ", " b", "bb", "  "}));
    EXPECT_EQ(render("a\n\rb"), (Rows{"a ", "aa", "  ", "? b", "?bb", "?  "}));
}

TEST_F(HandMadeFont, FormatLineGivesOneLineAtATime) {
    load("flf2a$ 3 3 2 -1 0 0 0", {{0, {"?", "?", "?"}}});
    Options options;
    options.max_line_width = 6;
    options.alignment = Options::Alignment::right;
    const InternalOptions resolved = InternalOptions::init(font_->headers, options);
    const Formatter formatter = font_->formatter();
    test_support::CountingResource memory;
    {
        Formatter::CodepointCursor cursor("a b\r\nc");
        std::vector<Rows> lines;
        while (true) {
            auto line = formatter.formatLine(&memory, cursor, resolved);
            ASSERT_TRUE(line);
            if (!*line) break;
            EXPECT_TRUE((*line)->owned());
            lines.emplace_back((*line)->lines().begin(), (*line)->lines().end());
        }
        // Each line is composed, cleared of hardblanks and aligned; the line break is consumed
        // whole, so the second line does not start with a drawn LF.
        EXPECT_EQ(lines, (std::vector<Rows>{{" a   b", " aa bb", "      "},
                                            {"     c", "     c", "      "}}));
    }
    EXPECT_EQ(memory.outstanding(), 0u);
}

TEST_F(HandMadeFont, DroppedGlyphTakesItsSpacesAlong) {
    load("flf2a$ 3 3 2 -1 0 0 0");
    Options options;
    options.max_line_width = 4;
    // After "ab" fills the line, the next 'a' is dropped with the spaces after it; the line
    // break still ends the line.
    EXPECT_EQ(render("aba  \nb", options), (Rows{"a  b", "aabb", "    ", " b", "bb", "  "}));
    // Each space is a hardblank column: "a a" is 5 wide, so the second 'a' is dropped; a space
    // that does fit still joins.
    EXPECT_EQ(render("a a", options), (Rows{"a  ", "aa ", "   "}));
}

}  // namespace
}  // namespace figlet
