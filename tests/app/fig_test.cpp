/*
 * Pins the built-in font by size, first line, ending and line count, and compares what the fig
 * formatter draws with stored renderings.
 */
#include "src/formatters/fig.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace app::formatters::fig {
namespace {

// A file that cannot be opened gives an empty string, so a wrong fixture directory shows up as a
// mismatch in the comparison and not as an error here.
std::string readFixture(const std::string& name) {
    std::ifstream in(std::string(SYSBANNER_FIXTURES) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(FigFormatter, BuiltInFontIsTheSmallFont) {
    EXPECT_EQ(font_buffer.size(), 12232u);
    EXPECT_TRUE(font_buffer.starts_with("flf2a$ 5 4 13 15 10 0 22415\n"));
    EXPECT_TRUE(font_buffer.ends_with("@@\n"));
    EXPECT_EQ(std::count(font_buffer.begin(), font_buffer.end(), '\n'), 1097);
    EXPECT_EQ(font_buffer.find('\r'), std::string_view::npos);
    EXPECT_EQ(font_buffer.find('\0'), std::string_view::npos);
}

TEST(FigFormatter, Descriptor) {
    EXPECT_EQ(fig.name, "fig");
    EXPECT_EQ(fig.callback, &cb);
}

TEST(FigFormatter, DrawsTheText) {
    // A host name as read from its file: the line break ends the line and adds no rows.
    const auto host = cb("localhost\n");
    ASSERT_TRUE(host);
    EXPECT_EQ(*host, readFixture("renderings/localhost.txt"));
    const auto alphabet = cb("abcdefghijklmnopqrstuvwxyz");
    ASSERT_TRUE(alphabet);
    EXPECT_EQ(*alphabet, readFixture("renderings/alphabet.txt"));
    // Each call loads its own font; nothing carries over.
    const auto again = cb("localhost\n");
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *host);
    // Without any text there are no rows at all, not a set of blank ones.
    const auto empty = cb("");
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, "");
}

TEST(FigFormatter, InvalidUtf8IsAnError) {
    // The byte 0xE9 opens a three-byte sequence in UTF-8, and the line feed after it is no
    // continuation byte.
    const auto rendered = cb("caf\xe9\n");  // Latin-1, not UTF-8
    ASSERT_FALSE(rendered);
    EXPECT_EQ(rendered.error().name, "InvalidUtf8");
    // The error has to name at least one place, or its report would not show where it arose.
    EXPECT_GE(rendered.error().trace_len, 1u);
}

}  // namespace
}  // namespace app::formatters::fig
