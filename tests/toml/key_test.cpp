/*
 * Parses keys from a cursor over in-memory text and checks the links found, the input left over
 * and the memory still held. A parsed key may own copies of its quoted links, so a successful
 * parse is paired with deinit() on the resource that the context was given. A failed parse has to
 * release its links itself, which the counting and failing resources verify.
 */
#include "toml/key.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toml/support.hpp"

namespace {

using toml::Error;
using toml::key::Key;
using toml_test::contextOf;

// Quoted links are expected as owned and bare ones as borrowed, which tells an empty quoted link
// from an empty bare one. The defaulted comparison lets whole vectors be compared at once.
struct Link {
    std::string text;
    bool owned;
    friend bool operator==(const Link&, const Link&) = default;
};

// Copies the bytes of each link, so the result stays valid after the key is released. The storage
// handed to asChain() is declared outside the loop so that it lasts through the iteration.
std::vector<Link> linksOf(const Key& key) {
    toml::parser::String storage;
    std::vector<Link> links;
    for (const auto& link : key.asChain(storage)) {
        links.push_back({std::string(link.content), link.allocated});
    }
    return links;
}

TEST(Keys, Forms) {
    struct Case {
        std::string_view text;
        Key::Kind kind;
        std::vector<Link> links;
        std::string_view rest;
    };
    // Blanks after the last link are consumed but a line break is not: "key = 1" leaves "= 1",
    // while "a\t.\tb\n" leaves "\n". A byte that is no bare key character ends a link, so the text
    // starting with \xC3 gives an empty link and consumes nothing.
    const Case cases[] = {
        {"key = 1", Key::Kind::bare, {{"key", false}}, "= 1"},
        {"a.b.c=1", Key::Kind::dotted, {{"a", false}, {"b", false}, {"c", false}}, "=1"},
        {"a . \"b c\" . 'd' =", Key::Kind::dotted, {{"a", false}, {"b c", true}, {"d", true}}, "="},
        {"\"\" = 1", Key::Kind::bare, {{"", true}}, "= 1"},
        {"= 1", Key::Kind::bare, {{"", false}}, "= 1"},  // an empty bare link
        {"a. =", Key::Kind::dotted, {{"a", false}, {"", false}}, "="},
        {"a..b =", Key::Kind::dotted, {{"a", false}, {"", false}, {"b", false}}, "="},
        {"a.b", Key::Kind::dotted, {{"a", false}, {"b", false}}, ""},  // the end is no error here
        {"\xC3\xA9t\xC3\xA9 = 1", Key::Kind::bare, {{"", false}}, "\xC3\xA9t\xC3\xA9 = 1"},
        {"a\t.\tb\n", Key::Kind::dotted, {{"a", false}, {"b", false}}, "\n"},
        {"a\n.b", Key::Kind::bare, {{"a", false}}, "\n.b"},  // no line break before a dot
        {"A-_9 x", Key::Kind::bare, {{"A-_9", false}}, "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        test_support::CountingResource counting;
        auto ctx = contextOf(c.text, &counting);
        auto key = toml::key::parse(ctx);
        ASSERT_TRUE(key) << toml::errorName(key.error());
        EXPECT_EQ(key->kind, c.kind);
        EXPECT_EQ(linksOf(*key), c.links);
        EXPECT_EQ(ctx.input, c.rest);
        key->deinit(&counting);
        EXPECT_EQ(counting.outstanding(), 0u);
    }
}

TEST(Keys, Failures) {
    struct Case {
        std::string_view text;
        Error error;
        std::uint64_t pos;
    };
    // Columns start at 1, so end of input after the one byte of "a" is reported at 2. A multiline
    // string is reported at its opening quote, and the bad escape in the last row just past its q,
    // which is column 10.
    const Case cases[] = {
        {"a", Error::UnexpectedEOF, 2},
        {"a  ", Error::UnexpectedEOF, 4},
        {"\"a\"", Error::UnexpectedEOF, 4},
        {"\"\"\"a\"\"\" = 1", Error::UnexpectedMultilineString, 1},
        {"a.'''b''' = 1", Error::UnexpectedMultilineString, 3},
        {"a.\"b", Error::UnexpectedEOF, 5},
        {"\"a\" . \"b\\q\" = 1", Error::InvalidEscape, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        test_support::CountingResource counting;
        auto ctx = contextOf(c.text, &counting);
        const auto key = toml::key::parse(ctx);
        ASSERT_FALSE(key);
        EXPECT_EQ(key.error(), c.error);
        EXPECT_EQ(ctx.position.pos, c.pos);
        EXPECT_EQ(counting.outstanding(), 0u);  // links read before the failure are released
    }
}

TEST(Keys, BareKeyChars) {
    // An int counter can reach 256 and end the loop, which a char could not. Where char is signed,
    // the upper half turns negative, and those values must be refused too.
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const bool expected = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                              (c >= '0' && c <= '9') || c == '-' || c == '_';
        EXPECT_EQ(toml::key::isBareKeyChar(c), expected) << b;
    }
}

TEST(Keys, ManyLinks) {
    std::string text = "k0";
    // Links from k1 on are quoted so that they need copies of their own, giving the failure loop
    // below many allocations to refuse.
    for (int i = 1; i < 40; ++i) text += ".\"k" + std::to_string(i) + "\"";
    text += " = 1";
    test_support::CountingResource counting;
    auto ctx = contextOf(text, &counting);
    auto key = toml::key::parse(ctx);
    ASSERT_TRUE(key);
    const auto links = linksOf(*key);
    ASSERT_EQ(links.size(), 40u);
    EXPECT_EQ(links[39].text, "k39");
    key->deinit(&counting);
    EXPECT_EQ(counting.outstanding(), 0u);

    // Running out of memory at any point leaves nothing allocated.
    for (std::size_t budget = 0; budget < 48; ++budget) {
        SCOPED_TRACE(budget);
        // The budget is the number of allocations granted before the resource starts to fail.
        // Raising it by one moves the failure to the next allocation, and a budget large enough
        // for the whole key takes the success branch, where deinit() is needed.
        test_support::FailingResource failing(budget);
        auto again = contextOf(text, &failing);
        auto r = toml::key::parse(again);
        if (r) {
            r->deinit(&failing);
        } else {
            EXPECT_EQ(r.error(), Error::OutOfMemory);
        }
        EXPECT_EQ(failing.outstanding(), 0u);
    }
}

}  // namespace
