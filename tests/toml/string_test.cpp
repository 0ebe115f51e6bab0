#include "toml/string.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "tests/toml/support.hpp"

namespace {

using namespace std::string_literals;
using toml::Error;
using toml_test::contextOf;
using toml_test::expectAt;

struct Case {
    std::string text;
    util::expected<std::string, Error> expected;
    std::string rest{};  // input left after the read (success or failure)
};

util::expected<std::string, Error> fails(Error e) {
    return util::unexpected(e);
}

// Reads one string value with a counting allocator; nothing may stay allocated other than the
// returned text.
void check(const Case& c) {
    SCOPED_TRACE(c.text);
    test_support::CountingResource counting;
    auto ctx = contextOf(c.text, &counting);
    const auto r = toml::string::parse(ctx);
    if (c.expected) {
        ASSERT_TRUE(r) << toml::errorName(r.error());
        ASSERT_TRUE(*r);
        EXPECT_EQ(std::string(**r), *c.expected);
        EXPECT_EQ(counting.outstanding(), (**r).empty() ? 0u : 1u);
        EXPECT_EQ(counting.bytesOutstanding(), (**r).size());
        toml::parser::releaseText(&counting, **r);
    } else {
        ASSERT_FALSE(r) << "read " << std::string(r->value_or(""));
        EXPECT_EQ(toml::errorName(r.error()), toml::errorName(c.expected.error()));
    }
    EXPECT_EQ(std::string(ctx.input), c.rest);
    EXPECT_EQ(counting.outstanding(), 0u);
}

TEST(Strings, FourForms) {
    const Case cases[] = {
        {R"("a\nb")", "a\nb"},
        {R"('a\nb')", R"(a\nb)"},
        {R"("" x)", "", " x"},
        {"'' x", "", " x"},
        {"\"\"\"\n\nx\"\"\"", "x"},  // line breaks after """ are dropped
        {"\"\"\"\r\n\r\nx\"\"\"", "x"},
        {"'''\nx'''", "\nx"},        // ... but not after '''
        {R"("""a"""")", "a", "\""},  // the first three quotes close
        {R"("""a""""")", "a", "\"\""},
        {R"("""a""b""")", "a\"\"b"},
        {R"('''a''b''')", "a''b"},
        {R"("it's")", "it's"},
        {R"('say "hi"')", "say \"hi\""},
        {"\"\"\"a\r\nb\rc\"\"\"", "a\r\nb\rc"},  // line breaks in a body stay as they are
        {"\"a\tb\0c\x7F\xFF\"x"s, "a\tb\0c\x7F\xFF"s, "x"},  // no other byte is examined
        {"'a\\'", "a\\"},
        {"\"a\" = 1", "a", " = 1"},
    };
    for (const auto& c : cases) check(c);
}

TEST(Strings, Escapes) {
    const Case cases[] = {
        {R"("\b\f\t\n\r\"\\")", "\b\f\t\n\r\"\\"},
        {R"("\u0041")", "A"},
        {R"("\u00e9")", "\xC3\xA9"},
        {R"("\u20AC")", "\xE2\x82\xAC"},
        {R"("\U0001F600")", "\xF0\x9F\x98\x80"},
        {R"("\U0010FFFF")", "\xF4\x8F\xBF\xBF"},
        {R"("\u+041")", "A"},
        {R"("\u0_41")", "A"},
        {R"("\u-000")", "\0"s},
        {"\"\"\"a\\\r\n  \n\tb\"\"\"", "ab"},  // a line-ending backslash joins lines
        {"\"\"\"a\\\rb\"\"\"", "ab"},
        {"\"\"\"a\\\n# not a comment\"\"\"", "a# not a comment"},
        {"\"\"\"a\\ \nb\"\"\"", fails(Error::InvalidEscape), "\nb\"\"\""},
        {R"("\u_041")", fails(Error::InvalidUnicode), "\""},
        {R"("\u004G")", fails(Error::InvalidUnicode), "\""},
        {R"("\uD800")", fails(Error::Utf8CannotEncodeSurrogateHalf), "\""},
        {R"("\U00110000")", fails(Error::CodepointTooLarge), "\""},
        {R"("\U00200000")", fails(Error::InvalidUnicode), "\""},
        {"\"\\u12", fails(Error::InvalidUnicode)},
        {"\"\\u", fails(Error::UnexpectedEOF)},
        {"\"\\", fails(Error::UnexpectedEOF)},
        {"\"\\n", fails(Error::UnexpectedEOF)},               // nothing after the letter
        {"\"\\u41\"\nx", fails(Error::InvalidUnicode), "x"},  // four bytes, whatever they are
        {R"("\e")", fails(Error::InvalidEscape), "\""},
        {R"("\'")", fails(Error::InvalidEscape), "\""},
        {R"("\/")", fails(Error::InvalidEscape), "\""},
        {"\"a\\\nb\"", fails(Error::InvalidCharacter), "b\""},
    };
    for (const auto& c : cases) check(c);
}

TEST(Strings, Failures) {
    const Case cases[] = {
        {"\"abc", fails(Error::UnexpectedEOF)},
        {"\"", fails(Error::UnexpectedEOF)},
        {"\"\"\"abc\"\"", fails(Error::UnexpectedEOF), "\"\""},  // at the quote
        {"'''abc'", fails(Error::UnexpectedEOF), "'"},
        {"\"a\nb\"", fails(Error::InvalidCharacter), "\nb\""},
        {"'a\rb'", fails(Error::InvalidCharacter), "\rb'"},
    };
    for (const auto& c : cases) check(c);
}

TEST(Strings, NotAString) {
    auto ctx = contextOf("abc");
    const auto r = toml::string::parse(ctx);
    ASSERT_TRUE(r);
    EXPECT_FALSE(*r);
    expectAt(ctx, {"abc", 1, 1});
}

TEST(Strings, ErrorPositions) {
    struct PositionCase {
        std::string_view text;
        std::uint64_t pos, line;
    };
    const PositionCase cases[] = {
        {"\"\\u41\"\nx", 1, 2},    // behind the four taken bytes
        {"\"a\\\nb\"", 1, 2},      // behind the LF after the backslash
        {"\"\"\"a\nb\"\"", 2, 2},  // at the quote
        {"\"\\e\"", 4, 1},         // behind the letter
        {"\"abc\n", 5, 1},         // at the LF
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto ctx = contextOf(c.text);
        ASSERT_FALSE(toml::string::parse(ctx));
        EXPECT_EQ(ctx.position.pos, c.pos);
        EXPECT_EQ(ctx.position.line, c.line);
    }
}

TEST(Strings, SuccessPositionFollowsLines) {
    auto ctx = contextOf("\"\"\"\nab\ncd\"\"\" x");
    const auto r = toml::string::parse(ctx);
    ASSERT_TRUE(r && *r);
    EXPECT_EQ(**r, "ab\ncd");
    expectAt(ctx, {" x", 6, 3});
    toml::parser::releaseText(ctx.alloc, **r);
}

TEST(Strings, SingleLineForKeys) {
    auto ctx = contextOf("\"\"\"k\"\"\"");
    const auto r = toml::string::parseSingleLine(ctx);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), Error::UnexpectedMultilineString);
    expectAt(ctx, {"\"\"\"k\"\"\"", 1, 1});

    auto literal = contextOf("'''k'''");
    ASSERT_FALSE(toml::string::parseSingleLine(literal));
    expectAt(literal, {"'''k'''", 1, 1});

    auto ok = contextOf("'k' = 1");
    const auto k = toml::string::parseSingleLine(ok);
    ASSERT_TRUE(k && *k);
    EXPECT_EQ(**k, "k");
    expectAt(ok, {" = 1", 4, 1});
    toml::parser::releaseText(ok.alloc, **k);
}

TEST(Strings, OutOfMemoryReleasesTheText) {
    // A body long enough to need the buffer to grow, with escapes so that it is built.
    std::string body;
    for (int i = 0; i < 40; ++i) body += "abc\\n";
    const std::string text = "\"" + body + "\"";
    for (std::size_t budget = 0; budget < 8; ++budget) {
        SCOPED_TRACE(budget);
        test_support::FailingResource failing(budget);
        auto ctx = contextOf(text, &failing);
        const auto r = toml::string::parse(ctx);
        if (!failing.failed()) {
            ASSERT_TRUE(r && *r);
            toml::parser::releaseText(&failing, **r);
        } else {
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error(), Error::OutOfMemory);
        }
        EXPECT_EQ(failing.outstanding(), 0u);
    }
}

}  // namespace

namespace {

std::string join(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) text += part;
    return text;
}

// Bodies are scanned several bytes at a time: stop bytes must be found at every offset, next
// to bytes that differ from them by one bit or one unit, and among bytes of 0x80 and above.
TEST(Strings, StopBytesAtEveryOffset) {
    const std::string filler = "a\x01\x21\x23\x5B\x5D\xA2\xDC\xFF\x8A\x0B\x0C\x0E\x09 z";
    for (std::size_t offset = 0; offset < 40; ++offset) {
        std::string plain;
        for (std::size_t i = 0; i < offset; ++i) plain += filler[i % filler.size()];
        SCOPED_TRACE(offset);

        // Closing quote right after the run, for all four forms.
        check({"\"" + plain + "\"x", plain, "x"});
        check({"'" + plain + "\\'x", plain + "\\", "x"});
        check({"\"\"\"" + plain + "\"\"\"x", plain, "x"});
        check({"'''" + plain + "'''x", plain, "x"});
        // An escape, a line break and the other quote after the run.
        check({join({"\"", plain, "\\t", plain, "\""}), join({plain, "\t", plain})});
        check({join({"\"", plain, "'", plain, "\""}), join({plain, "'", plain})});
        check({"\"" + plain + "\n\"", fails(Error::InvalidCharacter), "\n\""});
        check({"'" + plain + "\r'", fails(Error::InvalidCharacter), "\r'"});
        check({"\"" + plain, fails(Error::UnexpectedEOF)});

        // Lines inside a multi-line body move the position.
        const std::string text = join({"'''", plain, "\n", plain, "\n", plain, "'''"});
        auto ctx = contextOf(text);
        auto r = toml::string::parse(ctx);
        ASSERT_TRUE(r && *r);
        EXPECT_EQ(ctx.position.line, 3u);
        EXPECT_EQ(ctx.position.pos, offset + 4);
        toml::parser::releaseText(ctx.alloc, **r);
    }
}

}  // namespace
