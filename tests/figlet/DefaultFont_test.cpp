/*
 * Loads font texts with DefaultFont::init and checks the glyphs, the error reported and the memory
 * held. Most texts are assembled by font, which puts a header and the required glyphs in front of
 * the tail under test, so that a case differs only where it matters. The rows a font returns are
 * views into its text, so the text must outlive the font. Memory resources are declared outside
 * the scope of each font, which lets the count of outstanding allocations be checked once the font
 * is gone.
 */
#include "figlet/DefaultFont.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "figlet/Parser.hpp"
#include "tests/figlet/support.hpp"
#include "tests/support/memory.hpp"

namespace figlet {
namespace {

// A hand-made font of height 2 and max_length 4, with one comment line. Every required glyph is
// "ab" over "cd" with endmark '#'.
constexpr std::string_view header = "flf2a$ 2 1 4 0 1\ncomment\n";
// The last row of a glyph carries two endmarks and the rows above it carry one.
constexpr std::string_view plain_glyph = "ab#\ncd##\n";

// Passing fewer glyphs than the parser requires gives a text that breaks off among the required
// ones.
std::string required(std::size_t glyphs = Parser::required_count) {
    std::string text;
    for (std::size_t i = 0; i < glyphs; ++i) text += plain_glyph;
    return text;
}

std::string font(std::string_view tail, std::size_t glyphs = Parser::required_count) {
    return std::string(header) + required(glyphs) + std::string(tail);
}

// Copies the rows so that they can be compared with literals. A code the font does not define
// gives an empty list.
std::vector<std::string> rowsOf(const DefaultFont& f, std::int32_t code) {
    std::vector<std::string> rows;
    for (const std::string_view row : DefaultFont::getChar(&f, code)) rows.emplace_back(row);
    return rows;
}

TEST(DefaultFont, LoadsTheBuiltInFont) {
    test_support::CountingResource memory;
    const std::string& text = figlet_test::smallFont();
    {
        auto font = DefaultFont::init(&memory, text);
        ASSERT_TRUE(font.has_value()) << errorName(font.error());
        // The two ranges checked below hold 95 and 96 codes, 191 together. The font has 198
        // records, so seven of them define a code again and replace its earlier glyph.
        EXPECT_EQ(font->size(), 191u);
        // One row array per record, 198 records, plus the one taken before the end was found.
        EXPECT_EQ(memory.allocations(), 199u);
        // One row array is left for each code. The arrays of the seven replaced glyphs and the one
        // taken at the end of the text have been given back.
        EXPECT_EQ(memory.outstanding(), 191u);
        // The loop starts below 0 and runs past 255, so that codes just outside both ranges are
        // shown to be undefined.
        for (std::int32_t code = -1; code <= 300; ++code) {
            SCOPED_TRACE(code);
            const bool defined = (code >= 32 && code <= 126) || (code >= 160 && code <= 255);
            const auto rows = DefaultFont::getChar(&*font, code);
            ASSERT_EQ(!rows.empty(), defined);
            if (!defined) continue;
            ASSERT_EQ(rows.size(), 5u);
            const std::size_t width = rows[0].size();
            EXPECT_GE(width, 2u);
            EXPECT_LE(width, 11u);
            for (const std::string_view row : rows) {
                EXPECT_EQ(row.size(), width);
                // Views into the font text, never copies.
                EXPECT_GE(row.data(), text.data());
                EXPECT_LE(row.data() + row.size(), text.data() + text.size());
            }
        }
        EXPECT_EQ(rowsOf(*font, 'H'), (std::vector<std::string>{"  _  _ ", " | || |", " | __ |",
                                                                " |_||_|", "       "}));
        // The hardblank stays in the stored rows. Loading does not turn it into a blank.
        EXPECT_EQ(rowsOf(*font, ' '), (std::vector<std::string>{" $", " $", " $", " $", " $"}));
    }
    EXPECT_EQ(memory.outstanding(), 0u);
}

TEST(DefaultFont, LoadsFontsThatEndAtTheRightPlace) {
    // The line feed after the last row is optional, and lines may end in a carriage return and
    // line feed. The required glyphs give 102 codes, and the tagged glyph adds one.
    const struct {
        std::string text;
        std::size_t codes;
    } cases[] = {
        {font(""), 102},
        {font("").substr(0, font("").size() - 1), 102},
        {font("0x20AC EURO\nxy#\nzw##"), 103},
        {font("0x20AC EURO\nxy#\nzw##\n"), 103},
        {font("0x20AC EURO\r\nxy#\r\nzw##\r\n"), 103},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text.substr(c.text.size() - 20)));
        test_support::CountingResource memory;
        {
            const auto f = DefaultFont::init(&memory, c.text);
            ASSERT_TRUE(f.has_value()) << errorName(f.error());
            EXPECT_EQ(f->size(), c.codes);
        }
        EXPECT_EQ(memory.outstanding(), 0u);
    }
}

TEST(DefaultFont, CodeTagsAndRedefinitions) {
    // Tags may be decimal or hexadecimal, with either case of the x and of the digits, and a
    // comment may follow after a blank. A leading zero does not mean octal: "012" is looked up
    // below as 12, not 10.
    constexpr std::string_view first_records =
        "0x41 LATIN CAPITAL LETTER A\nA1#\nA2##\n"
        "012\nt1#\nt2##\n"
        "-2 negative\nn1#\nn2##\n"
        "0X20ac\ne1#\ne2##\n";
    // Both tags name codes defined above in another notation: 8364 is 0x20AC and 65 is 0x41. The
    // later glyph must win.
    constexpr std::string_view redefinitions =
        "8364 again\nE1#\nE2##\n"
        "65\nB1#\nB2##\n";
    const std::string text = font(std::string(first_records) + std::string(redefinitions));
    const std::string text_without = font(first_records);
    test_support::CountingResource memory;
    test_support::CountingResource memory_without;
    {
        const auto f = DefaultFont::init(&memory, text);
        ASSERT_TRUE(f.has_value()) << errorName(f.error());
        // Code 65 is already among the required glyphs, so only 12, -2 and 0x20AC are new.
        EXPECT_EQ(f->size(), 102u + 3u);
        using Rows = std::vector<std::string>;
        EXPECT_EQ(rowsOf(*f, 65), (Rows{"B1", "B2"}));
        EXPECT_EQ(rowsOf(*f, 66), (Rows{"ab", "cd"}));
        EXPECT_EQ(rowsOf(*f, 12), (Rows{"t1", "t2"}));
        EXPECT_EQ(rowsOf(*f, -2), (Rows{"n1", "n2"}));
        EXPECT_EQ(rowsOf(*f, 0x20AC), (Rows{"E1", "E2"}));
        EXPECT_TRUE(rowsOf(*f, 0).empty());
        EXPECT_TRUE(rowsOf(*f, 0x20AD).empty());

        // A replaced row array is released at once: the font holds what it would hold without
        // the redefinitions.
        const auto without = DefaultFont::init(&memory_without, text_without);
        ASSERT_TRUE(without.has_value());
        EXPECT_EQ(memory.bytesOutstanding(), memory_without.bytesOutstanding());
        EXPECT_EQ(memory.outstanding(), memory_without.outstanding());
    }
    EXPECT_EQ(memory.outstanding(), 0u);
}

TEST(DefaultFont, GlyphRows) {
    // The endmark need not be '#'. In the last two cases it is a blank, so "ab " gives "ab" and
    // "cd  " gives "cd", while the '$' before it stays part of the row.
    const struct {
        std::string_view glyph;
        std::vector<std::string> rows;
    } cases[] = {
        {"ab#\ncd##\n", {"ab", "cd"}},         {"#\n##\n", {"", ""}},
        {"abcd#\nefgh##\n", {"abcd", "efgh"}}, {"ab \ncd  \n", {"ab", "cd"}},
        {"a$ \nb$  \n", {"a$", "b$"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.glyph)));
        // The glyph under test stands first, so it becomes code 32, and 101 plain glyphs complete
        // the required 102.
        const std::string text = std::string(header) + std::string(c.glyph) + required(101);
        test_support::CountingResource memory;
        const auto f = DefaultFont::init(&memory, text);
        ASSERT_TRUE(f.has_value()) << errorName(f.error());
        EXPECT_EQ(rowsOf(*f, 32), c.rows);
    }
}

TEST(DefaultFont, ReportsTheFirstDefect) {
    // Tag -1 is refused although -2 is accepted, and 2147483648 is one more than a signed 32-bit
    // code can hold. A width is wrong if it differs from the row above or exceeds the header's 4.
    // How a short text ends decides its error: after a final line feed one more empty row is read,
    // which lacks an endmark, but without the line feed there is no row left and the height is
    // wrong.
    const struct {
        std::string text;
        Error error;
    } cases[] = {
        {"", Error::MissingRequiredHeader},
        {"flf2a$ 2 1 4 x 1\n", Error::InvalidHeaderValue},
        // Two terminators after the last glyph.
        {font("\n"), Error::MissingCharTag},
        {font("0x20AC\nxy#\nzw##\n\n"), Error::MissingCharTag},
        {font("\n\n0x20AC\nxy#\nzw##\n"), Error::MissingCharTag},
        {font("-1\nxy#\nzw##\n"), Error::InvalidCharTag},
        {font(" 65\nxy#\nzw##\n"), Error::InvalidCharTag},
        {font("65\tA\nxy#\nzw##\n"), Error::InvalidCharTag},
        {font("A\nxy#\nzw##\n"), Error::InvalidCharTag},
        {font("2147483648\nxy#\nzw##\n"), Error::InvalidCharTag},
        {font("0x\nxy#\nzw##\n"), Error::InvalidCharTag},
        // Rows of one glyph.
        {font("65\nab##\ncd##\n"), Error::InvalidEndmark},
        {font("65\nab#\ncd#\n"), Error::InvalidEndmark},
        {font("65\nab#\ncd%%\n"), Error::InvalidEndmark},
        {font("65\nab#\ncd#%\n"), Error::InvalidEndmark},
        {font("65\na#b#\ncd##\n"), Error::InvalidEndmark},
        {font("65\n\ncd##\n"), Error::InvalidEndmark},
        {font("65\nab#\n#\n"), Error::InvalidEndmark},
        {font("65\nab#\ncde##\n"), Error::InvalidWidth},
        {font("65\nabcde#\nabcde##\n"), Error::InvalidWidth},
        // The width is checked before the endmark.
        {font("65\nab#\ncde%%\n"), Error::InvalidWidth},
        {font("65\nab#"), Error::InvalidHeight},
        {font("65\nab#\n"), Error::InvalidEndmark},
        {font("65"), Error::InvalidHeight},
        // Texts that end among the required glyphs.
        {font("", 50), Error::InvalidEndmark},
        {font("", 50).substr(0, font("", 50).size() - 1), Error::InvalidHeight},
        {"flf2a$ 2 1 4 0 1\ncomment", Error::InvalidHeight},
        {"flf2a$ 2 1 4 0 1\ncomment\n", Error::InvalidEndmark},
        {std::string(header) + "ab#\n\n" + required(101), Error::InvalidEndmark},
        // A huge height is no reason to take huge memory: the text cannot hold such a glyph.
        {"flf2a$ 1152921504606846977 1 1 0 0\n", Error::InvalidEndmark},
        {"flf2a$ 1099511627776 1 1 0 0\nx@\n", Error::InvalidEndmark},
        {"flf2a$ 18446744073709551615 1 1 0 0\nx@", Error::InvalidHeight},
        {"flf2a$ 18446744073709551615 1 1 0 0", Error::InvalidHeight},
    };
    for (const auto& c : cases) {
        // Only the last 24 bytes are shown, since the cases differ mainly in their tails. Shorter
        // texts start at 0, because the unsigned subtraction would wrap around and substr would
        // throw.
        SCOPED_TRACE(
            testing::PrintToString(c.text.substr(c.text.size() < 24 ? 0 : c.text.size() - 24)));
        test_support::CountingResource memory;
        const auto f = DefaultFont::init(&memory, c.text);
        ASSERT_FALSE(f.has_value());
        EXPECT_EQ(errorName(f.error()), errorName(c.error));
        EXPECT_EQ(memory.outstanding(), 0u);
    }
}

TEST(DefaultFont, HeightOneGlyphsEndWithTwoEndmarks) {
    // With a height of 1 the only row is also the last, so it needs both endmarks. "xy@@" gives
    // "xy", and the single endmark in the final check is refused.
    std::string text = "flf2a$ 1 1 3 0 0\n";
    for (std::size_t i = 0; i < Parser::required_count; ++i) text += "xy@@\n";
    test_support::CountingResource memory;
    const auto f = DefaultFont::init(&memory, text);
    ASSERT_TRUE(f.has_value()) << errorName(f.error());
    EXPECT_EQ(rowsOf(*f, 'x'), std::vector<std::string>{"xy"});
    EXPECT_EQ(DefaultFont::init(&memory, "flf2a$ 1 1 3 0 0\nxy@\n").error(), Error::InvalidEndmark);
}

TEST(DefaultFont, OutOfMemoryReleasesEverything) {
    // Code 300 appears twice, so failures are also tried while a glyph is being replaced. The
    // codes add up to 102 + 2 = 104.
    const std::string text = font("300\nxy#\nzw##\n301\nxy#\nzw##\n300\nxy#\nzw##\n");
    for (std::size_t budget = 0;; ++budget) {
        SCOPED_TRACE(budget);
        test_support::FailingResource memory(budget);
        {
            const auto f = DefaultFont::init(&memory, text);
            if (f.has_value()) {
                // A load that succeeds must not have hidden a refused allocation along the way.
                EXPECT_FALSE(memory.failed());
                EXPECT_EQ(f->size(), 104u);
                break;
            }
            EXPECT_EQ(f.error(), Error::OutOfMemory);
        }
        EXPECT_EQ(memory.outstanding(), 0u);
    }
}

// Whatever bytes a font text holds, loading gives a font or a named error and leaves nothing
// allocated (the sanitizer build watches the reads).
TEST(DefaultFont, DamagedFontsLoadOrFailCleanly) {
    const std::string& base = figlet_test::smallFont();
    // The fixed seed repeats the same damage on every run, so a failing round can be reproduced by
    // its number.
    std::mt19937 random(12345);
    const char bytes[] = {'\n', '\r', ' ', '@', '$', '#', '0', 'x', '-', '\0', '\xff', 'a'};
    for (int round = 0; round < 600; ++round) {
        std::string text = base;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = random() % text.size();
            const char byte = bytes[random() % sizeof bytes];
            // An edit overwrites one byte, inserts one, erases up to eight or cuts the text off.
            // An erase that reaches past the end stops there.
            switch (random() % 4) {
                case 0:
                    text[at] = byte;
                    break;
                case 1:
                    text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), byte);
                    break;
                case 2:
                    text.erase(at, 1 + random() % 8);
                    break;
                default:
                    text.resize(at);
                    break;
            }
            // Cutting or erasing can empty the text, and the next edit would then take a remainder
            // by zero when it picks a position.
            if (text.empty()) text.push_back('x');
        }
        test_support::CountingResource memory;
        {
            const auto f = DefaultFont::init(&memory, text);
            if (f.has_value()) {
                EXPECT_LE(f->size(), 256u + 96u);
            } else {
                EXPECT_NE(f.error(), Error::OutOfMemory);
                EXPECT_NE(f.error(), Error::InvalidUtf8);
            }
        }
        // Checked after the font's scope has closed, so it covers both what a failed load left
        // behind and what a loaded font released.
        ASSERT_EQ(memory.outstanding(), 0u) << "round " << round;
    }
}

}  // namespace
}  // namespace figlet
