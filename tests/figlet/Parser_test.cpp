#include "figlet/Parser.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figlet/Headers.hpp"
#include "tests/figlet/support.hpp"

namespace figlet {
namespace {

// Even an empty text gives one line, because first is read before the loop. An empty line does not
// end the loop, since an optional holding "" still tests as true; only nullopt does.
std::vector<std::string> allLines(std::string_view text) {
    auto it = Parser::LineIterator::init(text);
    std::vector<std::string> lines{std::string(it.first())};
    while (const auto line = it.next()) lines.emplace_back(*line);
    return lines;
}

TEST(LineIterator, CutsAtEveryKindOfTerminator) {
    using Lines = std::vector<std::string>;
    // "\r\n" is one terminator but "\n\r" is two, so "ab\n\rcd" has an empty line in the middle.
    // In "ab\r\r\ncd" the first "\r" stands alone and the second pairs with "\n". A terminator at
    // the very end adds an empty last line. The final case passes its length, 6, because the
    // literal would otherwise be cut at its NUL byte.
    const struct {
        std::string_view text;
        Lines lines;
    } cases[] = {
        {"", {""}},
        {"ab", {"ab"}},
        {"ab\ncd", {"ab", "cd"}},
        {"ab\r\ncd", {"ab", "cd"}},
        {"ab\rcd", {"ab", "cd"}},
        {"ab\n\rcd", {"ab", "", "cd"}},
        {"ab\r\r\ncd", {"ab", "", "cd"}},
        {"ab\n", {"ab", ""}},
        {"ab\r", {"ab", ""}},
        {"\n\n", {"", "", ""}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"a\nb\nc\rd\ne\r\r", {"a", "b", "c", "d", "e", "", ""}},
        {std::string_view("a\tb\0c\xff", 6), {std::string("a\tb\0c\xff", 6)}},
    };
    for (const auto& c : cases) {
        // PrintToString writes terminators as escapes, which keeps the trace on one line.
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(allLines(c.text), c.lines);
    }
}

TEST(LineIterator, PeekShowsTheEmptyFinalLineWithoutMoving) {
    auto crlf = Parser::LineIterator::init("ab\r\ncd\r");
    EXPECT_EQ(crlf.first(), "ab");
    // Peek has to pass both bytes of "\r\n"; stopping after "\r" would show an empty line instead
    // of "cd".
    EXPECT_EQ(crlf.peek(), "cd");
    EXPECT_EQ(crlf.next(), "cd");
    EXPECT_EQ(crlf.peek(), "");
    EXPECT_EQ(crlf.next(), "");
    EXPECT_EQ(crlf.peek(), std::nullopt);

    auto it = Parser::LineIterator::init("ab\ncd\n");
    EXPECT_EQ(it.first(), "ab");
    EXPECT_EQ(it.peek(), "cd");
    EXPECT_EQ(it.next(), "cd");
    EXPECT_EQ(it.peek(), "");
    EXPECT_EQ(it.peek(), "");
    EXPECT_EQ(it.next(), "");
    EXPECT_EQ(it.peek(), std::nullopt);
    // Calling next after the end is allowed and keeps giving nullopt.
    EXPECT_EQ(it.next(), std::nullopt);
    EXPECT_EQ(it.next(), std::nullopt);
}

struct HeaderCase {
    std::string_view line;
    // Checked only when parsing succeeds.
    Headers expected;
};

Headers headers(char hardblank, std::size_t height, std::size_t baseline, std::size_t max_length,
                std::size_t comment_lines, std::uint8_t direction, std::uint16_t layout,
                std::optional<std::size_t> codetags = std::nullopt) {
    return Headers{hardblank,     height,    baseline, max_length,
                   comment_lines, direction, layout,   codetags};
}

TEST(Headers, ParsesValidLines) {
    // When the full layout is absent it is derived from the old one: -1 gives 0, 0 gives 64, and a
    // positive value keeps its low five bits and gains 128, so 15 becomes 143, 63 becomes 31 + 128
    // = 159 and 32 becomes 128. A full layout that is present is taken as it stands, even 0.
    // Numbers are decimal and may have a sign or inner underscores: "013" is 13 and "1_0" is 10.
    const HeaderCase cases[] = {
        {"flf2a$ 5 4 13 15 10 0 22415", headers('$', 5, 4, 13, 10, 0, 22415)},
        {"flf2a$ 5 4 13 15 10", headers('$', 5, 4, 13, 10, 0, 143)},
        {"   flf2a#   2  2 1 -1 0   ", headers('#', 2, 2, 1, 0, 0, 0)},
        {"flf2a$ 1 1 1 0 0", headers('$', 1, 1, 1, 0, 0, 64)},
        {"flf2a$ 1 1 1 32 0", headers('$', 1, 1, 1, 0, 0, 128)},
        {"flf2a$ 1 1 1 63 0", headers('$', 1, 1, 1, 0, 0, 159)},
        // The old layout is still checked when a full layout is given, and then unused.
        {"flf2a$ 1 1 1 63 0 1 32767 7", headers('$', 1, 1, 1, 0, 1, 32767, 7)},
        {"flf2a$ 1_0 +5 013 -0 -00 1 0", headers('$', 10, 5, 13, 0, 1, 0)},
        // Nothing after the ninth token is looked at.
        {"flf2a$ 2 1 3 0 0 0 0 0 junk -1", headers('$', 2, 1, 3, 0, 0, 0, 0)},
        {"flf2a\xa0 2 1 3 0 0", headers('\xa0', 2, 1, 3, 0, 0, 64)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto h = Headers::parse(c.line);
        // A failed ASSERT leaves the test here, before the result is dereferenced without a value.
        ASSERT_TRUE(h.has_value()) << errorName(h.error());
        EXPECT_EQ(*h, c.expected);
    }
}

TEST(Headers, FirstDefectDecidesTheError) {
    // Fields are checked from left to right, each before the next is sought: "flf2a$ 0" is invalid
    // although later fields are absent, while "flf2a$ 5" is missing its baseline. The baseline
    // must lie between 1 and the height, the old layout between -1 and 63, and the direction must
    // be 0 or 1. A tab does not separate tokens, so "15\t10" is one bad number. The explicit
    // length 19 keeps the text after the NUL hardblank.
    const struct {
        std::string_view line;
        Error error;
    } cases[] = {
        {"", Error::MissingRequiredHeader},
        {"    ", Error::MissingRequiredHeader},
        {"flf2a", Error::MissingRequiredHeader},
        {"flf2a $ 5 4 13 15 10", Error::MissingRequiredHeader},
        {"flf2a$$ 5 4 13 15 10", Error::InvalidHeaderValue},
        {"flf2 5 4 13 15 10", Error::InvalidHeaderValue},
        {"xlf2a$ 5 4 13 15 10", Error::InvalidHeaderValue},
        {std::string_view("flf2a\0 5 4 13 15 10", 19), Error::InvalidHeaderValue},
        {"flf2a\r 5 4 13 15 10", Error::InvalidHeaderValue},
        {"flf2a$", Error::MissingRequiredHeader},
        {"flf2a$ 5", Error::MissingRequiredHeader},
        {"flf2a$ 0", Error::InvalidHeaderValue},
        {"flf2a$ 5 6", Error::InvalidHeaderValue},
        {"flf2a$ 5 0 13 15 10", Error::InvalidHeaderValue},
        {"flf2a$ 5 4", Error::MissingRequiredHeader},
        {"flf2a$ 5 4 0 15 10", Error::InvalidHeaderValue},
        {"flf2a$ 5 4 13", Error::MissingRequiredHeader},
        {"flf2a$ 5 4 13 -2 10", Error::InvalidHeaderValue},
        {"flf2a$ 5 4 13 64 10", Error::InvalidHeaderValue},
        {"flf2a$ 5 4 13 15", Error::MissingRequiredHeader},
        {"flf2a$ 5 4 13 15 -1", Error::InvalidHeaderValue},
        {"flf2a$ 5 4 13 15\t10", Error::InvalidHeaderValue},
        {"flf2a$ 5 4 13 15 10 2", Error::InvalidHeaderValue},
        {"flf2a$ 5 4 13 15 10 0 32768", Error::InvalidHeaderValue},
        {"flf2a$ 5 4 13 15 10 0 1 x", Error::InvalidHeaderValue},
        {"flf2a$ _10 4 13 15 10", Error::InvalidHeaderValue},
        {"flf2a$ 10_ 4 13 15 10", Error::InvalidHeaderValue},
        {"flf2a$ 0x10 4 13 15 10", Error::InvalidHeaderValue},
        {"flf2a$ 99999999999999999999 4 13 15 10", Error::InvalidHeaderValue},
        // A bad value is reported before a later missing field.
        {"flf2a$ 5 4 x", Error::InvalidHeaderValue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.line)));
        const auto h = Headers::parse(c.line);
        ASSERT_FALSE(h.has_value());
        // Comparing names rather than enum values makes a mismatch readable in the output.
        EXPECT_EQ(errorName(h.error()), errorName(c.error));
    }
}

TEST(ParserInit, SkipsTheCommentBlock) {
    // In the last case the final newline leaves an empty line, which is skipped as the second
    // comment, so nothing remains.
    const struct {
        std::string_view text;
        std::optional<std::string_view> next;
    } cases[] = {
        {"flf2a$ 1 1 1 0 2\nc1\nc2\nglyph@@\n", "glyph@@"},
        {"flf2a$ 1 1 1 0 0\r\nglyph@@", "glyph@@"},
        // More comment lines than the text has: no error, and nothing left.
        {"flf2a$ 1 1 1 0 5\nc1\nc2", std::nullopt},
        {"flf2a$ 1 1 1 0 2\nc1\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        auto parser = Parser::init(c.text);
        ASSERT_TRUE(parser.has_value());
        EXPECT_EQ(parser->count, 0u);
        // Init leaves the iterator on the last line it consumed, which is the header itself when
        // there are no comments, so next gives the first glyph row.
        EXPECT_EQ(parser->it.next(), c.next);
    }
}

TEST(ParserInit, PassesHeaderErrorsOn) {
    // An empty text still has one empty line, which is parsed as a header and fails for lack of
    // its first token.
    EXPECT_EQ(Parser::init("").error(), Error::MissingRequiredHeader);
    EXPECT_EQ(Parser::init("flf2a$ 0 1 1 0 0\n").error(), Error::InvalidHeaderValue);
}

TEST(ParserInit, BuiltInFontHeader) {
    const auto parser = Parser::init(figlet_test::smallFont());
    ASSERT_TRUE(parser.has_value());
    EXPECT_EQ(parser->headers, headers('$', 5, 4, 13, 10, 0, 22415));
    // The parser is const and next moves the iterator, so a copy is advanced.
    auto it = parser->it;
    // The header announces 10 comment lines, so this is the twelfth line of the text.
    EXPECT_EQ(it.next(), " $@");
}

}  // namespace
}  // namespace figlet
