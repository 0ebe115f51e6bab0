/*
 * Checks how integer text becomes a value of a chosen type and bit width, in a base that the
 * caller fixes or a prefix selects. A table of texts drives the 64-bit signed checks; single
 * expectations then cover narrower targets, unsigned targets given a minus sign, and targets of
 * one bit. The checks compare optionals, so a refusal is tested as strictly as a value.
 */
#include "toml/integer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

using toml::integer::BaseMode;
using toml::integer::parse;

// `std::nullopt` in `expected` means the text must be refused, which keeps a refusal apart from a
// parsed zero such as `-0`.
struct Case {
    std::string_view text;
    BaseMode mode;
    std::optional<std::int64_t> expected;
};

TEST(IntegerRule, Signed64) {
    // Underscores between digits are skipped, even in a row, but one at either end or right behind
    // a sign or prefix refuses the text. A leading zero does not select octal: `012` is 12. Fixed
    // base 16 takes no prefix: `00e9` is 14 * 16 + 9 = 233, while `0x41` is refused.
    const Case cases[] = {
        {"42", BaseMode::base10, 42},
        {"+42", BaseMode::base10, 42},
        {"007", BaseMode::base10, 7},
        {"-0", BaseMode::base10, 0},
        {"1_000", BaseMode::base10, 1000},
        {"1__000", BaseMode::base10, 1000},
        {"_1", BaseMode::base10, std::nullopt},
        {"1_", BaseMode::base10, std::nullopt},
        {"_", BaseMode::base10, std::nullopt},
        {"+_1", BaseMode::base10, std::nullopt},
        {"", BaseMode::base10, std::nullopt},
        {"+", BaseMode::base10, std::nullopt},
        {"-", BaseMode::from_prefix, std::nullopt},
        {"1 2", BaseMode::base10, std::nullopt},
        {"0x1F", BaseMode::from_prefix, 31},
        {"0X1f", BaseMode::from_prefix, 31},
        {"0o17", BaseMode::from_prefix, 15},
        {"0B101", BaseMode::from_prefix, 5},
        {"-0x10", BaseMode::from_prefix, -16},
        {"0x", BaseMode::from_prefix, std::nullopt},
        {"0b", BaseMode::from_prefix, std::nullopt},
        {"0x_1", BaseMode::from_prefix, std::nullopt},
        {"0b102", BaseMode::from_prefix, std::nullopt},
        {"012", BaseMode::from_prefix, 12},
        {"00e9", BaseMode::base16, 233},
        {"0_41", BaseMode::base16, 65},
        {"0x41", BaseMode::base16, std::nullopt},
        {"0x41", BaseMode::base10, std::nullopt},
        {"-9223372036854775808", BaseMode::base10, INT64_MIN},
        {"9223372036854775807", BaseMode::base10, INT64_MAX},
        {"9223372036854775808", BaseMode::base10, std::nullopt},
        {"-9223372036854775809", BaseMode::base10, std::nullopt},
        {"0x7fffffffffffffff", BaseMode::from_prefix, INT64_MAX},
        {"-0x8000000000000000", BaseMode::from_prefix, INT64_MIN},
        {"0x8000000000000000", BaseMode::from_prefix, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse<std::int64_t>(c.text, c.mode), c.expected);
    }
}

TEST(IntegerRule, NarrowTargets) {
    // The second template argument is the width in bits: 7 signed bits hold -64 to 63, so 64 and
    // -65 are refused although `int8_t` could hold both. The extra parentheses keep the macro from
    // splitting its arguments at the template's comma.
    EXPECT_EQ((parse<std::int8_t, 7>("-64", BaseMode::base10)), std::optional<std::int8_t>(-64));
    EXPECT_EQ((parse<std::int8_t, 7>("64", BaseMode::base10)), std::nullopt);
    EXPECT_EQ((parse<std::int8_t, 7>("-65", BaseMode::base10)), std::nullopt);
    EXPECT_EQ((parse<std::uint16_t, 15>("32767", BaseMode::base10)),
              std::optional<std::uint16_t>(32767));
    EXPECT_EQ((parse<std::uint16_t, 15>("32768", BaseMode::base10)), std::nullopt);
    EXPECT_EQ((parse<std::uint8_t, 1>("1", BaseMode::base10)), std::optional<std::uint8_t>(1));
    EXPECT_EQ((parse<std::uint8_t, 1>("2", BaseMode::base10)), std::nullopt);
    EXPECT_EQ((parse<std::uint32_t, 21>("10FFFF", BaseMode::base16)),
              std::optional<std::uint32_t>(0x10FFFF));
    EXPECT_EQ((parse<std::uint32_t, 21>("200000", BaseMode::base16)), std::nullopt);
    EXPECT_EQ((parse<std::uint64_t>("18446744073709551615", BaseMode::base10)),
              std::optional<std::uint64_t>(UINT64_MAX));
    EXPECT_EQ((parse<std::uint64_t>("18446744073709551616", BaseMode::base10)), std::nullopt);
}

TEST(IntegerRule, NegativeIntoUnsignedOnlyWhenZero) {
    EXPECT_EQ((parse<std::uint16_t>("-0", BaseMode::base10)), std::optional<std::uint16_t>(0));
    EXPECT_EQ((parse<std::uint16_t>("-00", BaseMode::base10)), std::optional<std::uint16_t>(0));
    // The minus sign alone is no reason to refuse; this fails because the magnitude is 1.
    EXPECT_EQ((parse<std::uint16_t>("-01", BaseMode::base10)), std::nullopt);
    EXPECT_EQ((parse<std::uint32_t, 21>("-000", BaseMode::base16)),
              std::optional<std::uint32_t>(0));
}

}  // namespace

namespace {
TEST(IntegerRule, OneBitTargets) {
    using toml::integer::BaseMode;
    using toml::integer::parse;
    EXPECT_EQ((parse<std::int8_t, 1>("-1", BaseMode::base10)), std::optional<std::int8_t>(-1));
    // One signed bit holds only -1 and 0. Cutting 5 down to its low bit would give -1 here, so the
    // range must be checked on the whole magnitude.
    EXPECT_EQ((parse<std::int8_t, 1>("-5", BaseMode::base10)), std::nullopt);
    EXPECT_EQ((parse<std::int8_t, 1>("1", BaseMode::base10)), std::nullopt);
    EXPECT_EQ((parse<std::uint8_t, 1>("0", BaseMode::base10)), std::optional<std::uint8_t>(0));
}
}  // namespace
