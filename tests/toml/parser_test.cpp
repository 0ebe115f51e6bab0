/*
 * Moves the parser's cursor over in-memory text, first through its own operations and then through
 * the helpers that skip blanks, line breaks and comments. After a step, expectAt compares the
 * remaining input, the column and the line. Both counts start at 1, and consuming an LF raises the
 * line and sets the column back to 1. One further test covers who releases the text of a String.
 */
#include "toml/parser.hpp"

#include <gtest/gtest.h>

#include <array>

#include "tests/toml/support.hpp"
#include "toml/comment.hpp"
#include "toml/key.hpp"
#include "toml/spaces.hpp"

namespace {

using toml::Error;
using toml_test::contextOf;
using toml_test::expectAt;

TEST(Cursor, PositionCountsBytesAndLines) {
    struct Case {
        std::string_view text;
        std::size_t consume;
        std::uint64_t pos, line;
    };
    const Case cases[] = {
        {"a\r\nb", 3, 1, 2},  // CR LF: the CR is a column of the line it ends
        {"a\r\nb", 2, 3, 1},    {"\t\tx", 2, 3, 1},  // a tab is one column
        {"\xC3\xA9x", 2, 3, 1},                      // a two-byte character is two columns
        {"\n\n\nab", 5, 3, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Byte by byte through next(), and in one step through advance(): the same place.
        auto one = contextOf(c.text);
        for (std::size_t i = 0; i < c.consume; ++i) one.next();
        expectAt(one, {c.text.substr(c.consume), c.pos, c.line});
        // A fresh context is needed because the first one has already been used up.
        auto bulk = contextOf(c.text);
        bulk.advance(c.consume);
        expectAt(bulk, {c.text.substr(c.consume), c.pos, c.line});
    }
}

TEST(Cursor, CurrentAndNextAtTheEnd) {
    auto ctx = contextOf("ab");
    EXPECT_EQ(ctx.current(), 'a');
    // next() consumes the current byte and returns the one after it, so the call that consumes 'a'
    // yields 'b'. The nullopt below therefore does not mean that nothing was consumed.
    EXPECT_EQ(ctx.next(), 'b');
    EXPECT_EQ(ctx.next(), std::nullopt);  // consumed the last byte
    expectAt(ctx, {"", 3, 1});
    EXPECT_EQ(ctx.next(), std::nullopt);  // nothing left: no change
    EXPECT_EQ(ctx.current(), std::nullopt);
    expectAt(ctx, {"", 3, 1});
}

TEST(Cursor, ConsumeString) {
    struct Case {
        std::string_view text, token;
        bool ok;
        std::string_view rest;
    };
    // A token matches whole or not at all: "[a" against "[[" keeps its first bracket although that
    // byte agreed.
    const Case cases[] = {
        {"[[a]]", "[[", true, "a]]"}, {"[a", "[[", false, "[a"}, {"[[x", "[", true, "[x"},
        {"", "]", false, ""},         {"=", "=", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::string(c.token));
        auto ctx = contextOf(c.text);
        const auto r = toml::parser::consumeString(ctx, c.token);
        EXPECT_EQ(r.has_value(), c.ok);
        if (!c.ok) {
            EXPECT_EQ(r.error(), Error::UnexpectedToken);
        }
        // The column follows from the bytes consumed, as no row has a line break: "[[a]]" has 5
        // bytes and leaves 3, so the cursor is at 1 + 5 - 3 = 3.
        expectAt(ctx, {c.rest, 1 + c.text.size() - c.rest.size(), 1});
    }
}

TEST(Cursor, TakeBuffer) {
    std::array<char, 4> buffer{};
    auto ok = contextOf("a\nbcd");
    ASSERT_TRUE(toml::parser::takeBuffer(ok, buffer));
    EXPECT_EQ(std::string_view(buffer.data(), 4), "a\nbc");
    expectAt(ok, {"d", 3, 2});

    auto short_input = contextOf("ab");
    const auto r = toml::parser::takeBuffer(short_input, buffer);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), Error::UnexpectedEOF);
    expectAt(short_input, {"", 3, 1});  // what was there stays consumed
}

TEST(Cursor, TakeWhile) {
    auto ctx = contextOf("key = 1");
    EXPECT_EQ(toml::parser::takeWhile(ctx, toml::key::isBareKeyChar), "key");
    expectAt(ctx, {" = 1", 4, 1});
    // No match is an ordinary empty result, not an error, and the cursor stays put.
    EXPECT_EQ(toml::parser::takeWhile(ctx, toml::key::isBareKeyChar), "");
    expectAt(ctx, {" = 1", 4, 1});

    // A test that lets LF through moves the line.
    auto lines = contextOf("a\nb\ncX");
    EXPECT_EQ(toml::parser::takeWhile(lines, [](char c) { return c != 'X'; }), "a\nb\nc");
    expectAt(lines, {"X", 2, 3});

    auto empty = contextOf("");
    EXPECT_EQ(toml::parser::takeWhile(empty, toml::key::isBareKeyChar), "");
}

TEST(Cursor, BorrowedLinkReleasesNothing) {
    test_support::CountingResource counting;
    toml::parser::String link = toml::parser::String::fromSlice("abc");
    EXPECT_FALSE(link.allocated);
    link.deinit(&counting);
    EXPECT_EQ(counting.deallocations(), 0u);

    // The allocated flag decides whether deinit() gives memory back, so it is true only with
    // content that came from the same resource.
    toml::parser::String owned{toml::parser::copyText(&counting, "abc"), true};
    EXPECT_EQ(counting.outstanding(), 1u);
    owned.deinit(&counting);
    EXPECT_EQ(counting.outstanding(), 0u);
    // Released once: a second deinit finds nothing owned.
    owned.deinit(&counting);
    EXPECT_EQ(counting.deallocations(), 1u);
    EXPECT_TRUE(owned.content.empty());
}

TEST(Spaces, Skipping) {
    EXPECT_TRUE(toml::spaces::contains('\t', toml::spaces::blanks));
    EXPECT_FALSE(toml::spaces::contains('\r', toml::spaces::blanks));
    EXPECT_TRUE(toml::spaces::contains('\r', toml::spaces::blanks_and_line_breaks));

    auto a = contextOf(" \t\r\n# x");
    toml::spaces::skipSpaces(a);
    expectAt(a, {"\r\n# x", 3, 1});
    toml::spaces::skipSpacesAndLineBreaks(a);
    expectAt(a, {"# x", 1, 2});

    auto b = contextOf("\t \n\r\n z");
    toml::spaces::skipAny(b, toml::spaces::blanks_and_line_breaks);
    expectAt(b, {"z", 2, 3});
}

TEST(Spaces, ConsumeNewLine) {
    struct Case {
        std::string_view text;
        bool ok;
        std::string_view rest;  // where the cursor is left
    };
    // One CR may be consumed before the check for LF, and it is not put back when that check
    // fails: "\rx" is refused with "x" left. A caller cannot assume an unmoved cursor after an
    // error.
    const Case cases[] = {
        {"\nx", true, "\nx"},                                // the LF is left for the next skip
        {"\r\nx", true, "\nx"},  {"\r\r\n", false, "\r\n"},  // at the second CR
        {" \n", false, " \n"},                               // blanks are the caller's
        {"#c\n", false, "#c\n"},                             // no comment after a header
        {"\rx", false, "x"},     {"", false, ""},           {"\r", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto ctx = contextOf(c.text);
        const auto r = toml::spaces::consumeNewLine(ctx);
        EXPECT_EQ(r.has_value(), c.ok);
        if (!c.ok) {
            EXPECT_EQ(r.error(), Error::UnexpectedToken);
        }
        // The line stays 1 even on success, because the LF is only looked at.
        expectAt(ctx, {c.rest, 1 + c.text.size() - c.rest.size(), 1});
    }
}

TEST(Comments, SkipSpacesAndComments) {
    struct Case {
        std::string_view text;
        toml_test::Where where;
    };
    const Case cases[] = {
        {"  # one\r\n\t# two", {"", 7, 2}},
        {"  # c\nx", {"x", 1, 2}},
        {"# a\r still comment\n\n  y", {"y", 3, 3}},  // a lone CR does not end a comment
        {"#\xFF\x80#\nz", {"z", 1, 2}},
        {"x # c", {"x # c", 1, 1}},
        {"", {"", 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto ctx = contextOf(c.text);
        toml::comment::skipSpacesAndComments(ctx);
        expectAt(ctx, c.where);
    }
}

TEST(Comments, GotoNextLine) {
    auto ctx = contextOf("abc\r\ndef");
    toml::comment::gotoNextLine(ctx);
    expectAt(ctx, {"def", 1, 2});
    toml::comment::gotoNextLine(ctx);
    expectAt(ctx, {"", 4, 2});
}

}  // namespace
