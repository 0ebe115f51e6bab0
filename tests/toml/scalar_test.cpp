/*
 * Feeds short texts to toml::value::parseScalar and checks both sides of the outcome: what was
 * returned, and how far the context moved. The result has three states that the tests keep apart:
 * an error, success with a value, and success with nothing when the text does not form a scalar.
 * Tables of cases cover numbers, booleans and calendar values along with the bytes left unread
 * behind them. Further cases require the context to stay untouched when no value comes out. The
 * last test fixes which bytes may belong to a scalar.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "tests/toml/support.hpp"
#include "toml/value.hpp"

namespace {

using toml::Error;
using toml::value::Value;
using toml_test::contextOf;
namespace dt = toml::datetime;

using Kind = Value::Kind;

// Keeps the context next to the result, because what was consumed can be seen only in its
// remaining input and position.
struct Read {
    util::expected<std::optional<Value>, Error> result;
    toml::parser::Context ctx;
};

Read read(std::string_view text) {
    auto ctx = contextOf(text);
    auto result = toml::value::parseScalar(ctx);
    return {result, ctx};
}

TEST(Scalars, Integers) {
    struct Case {
        std::string_view text;
        std::int64_t expected;
    };
    // Underscores between digits are dropped, even doubled ones, and leading zeros do not mean
    // octal: "007" is 7. A sign may stand before a base prefix, so "-0x10" is -16. The last case
    // has a magnitude of 2^63, which does not fit in int64 as a positive number, so negating after
    // the conversion would lose it.
    const Case cases[] = {
        {"42", 42},
        {"+42", 42},
        {"-0", 0},
        {"007", 7},
        {"1_000", 1000},
        {"1__000", 1000},
        {"0x1F", 31},
        {"0X1f", 31},
        {"0o17", 15},
        {"0B101", 5},
        {"-0x10", -16},
        {"0xfF", 255},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = read(c.text);
        // The first operand rules out an error, the second an empty optional. The dereferences
        // below need both, hence ASSERT and not EXPECT.
        ASSERT_TRUE(r.result && *r.result);
        ASSERT_EQ((*r.result)->kind(), Kind::integer);
        EXPECT_EQ((*r.result)->asInteger(), c.expected);
    }
}

TEST(Scalars, FloatsAndBooleans) {
    struct Case {
        std::string_view text;
        Kind kind;
        double number;  // for floats
        bool flag;      // for booleans
    };
    // Integers beyond the int64 range turn into floats. The first case is 2^63, one more than the
    // maximum; the second is 2^64 - 1, which a double rounds to 2^64. "0x1p4" is a hexadecimal
    // float, 1 * 2^4 = 16.
    const Case cases[] = {
        {"9223372036854775808", Kind::float_, 9223372036854775808.0, false},
        {"0xFFFFFFFFFFFFFFFF", Kind::float_, 18446744073709551616.0, false},
        {"3.14", Kind::float_, 3.14, false},
        {"1e3", Kind::float_, 1000.0, false},
        {"0x1p4", Kind::float_, 16.0, false},
        {"-inf", Kind::float_, -std::numeric_limits<double>::infinity(), false},
        {"true", Kind::boolean, 0, true},
        {"false", Kind::boolean, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = read(c.text);
        ASSERT_TRUE(r.result && *r.result);
        const Value v = **r.result;
        ASSERT_EQ(v.kind(), c.kind);
        if (c.kind == Kind::float_) {
            EXPECT_EQ(v.asFloat(), c.number);
        } else {
            EXPECT_EQ(v.asBoolean(), c.flag);
        }
    }
    // NaN compares unequal to itself, so it cannot go through the EXPECT_EQ of the table above.
    const auto nan = read("nan");
    ASSERT_TRUE(nan.result && *nan.result);
    EXPECT_TRUE(std::isnan((*nan.result)->asFloat()));
}

TEST(Scalars, TokenBoundaries) {
    struct Case {
        std::string_view text;
        std::string_view rest;  // left unread after the value
    };
    // The byte that ends a scalar stays in the input for the caller, line breaks included. A
    // comment needs a blank before it: "1 #c" gives 1, while "1#c" gives nothing, as a later test
    // shows.
    const Case cases[] = {
        {"1,2", ",2"},        {"1]", "]"},       {"1}", "}"},     {"1 #c", " #c"},
        {"true,", ","},       {"1\r\n", "\r\n"}, {"2\tx", "\tx"}, {"1979-05-27\n", "\n"},
        {"07:32:00 x", " x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = read(c.text);
        ASSERT_TRUE(r.result && *r.result);
        EXPECT_EQ(r.ctx.input, c.rest);
        // Positions count from 1, so "true," with one of its five bytes unread stands at 1 + 5 - 1
        // = 5.
        EXPECT_EQ(r.ctx.position.pos, 1 + c.text.size() - c.rest.size());
    }
}

TEST(Scalars, Calendar) {
    struct Case {
        std::string_view text;
        Value expected;
        std::string_view rest;
    };
    const dt::Date d{1979, 5, 27};
    const dt::Time t{7, 32, 0, 0};
    // The third member of a date-time is the offset in minutes: "-07:00" is -7 * 60 = -420. "Z"
    // gives 0, which must stay distinct from no offset at all. Fractions are scaled to
    // nanoseconds, so ".999999" becomes 999'999'000.
    const Case cases[] = {
        {"1979-05-27T07:32:00Z", Value::makeDateTime({d, t, 0}), ""},
        {"1979-05-27", Value::makeDate(d), ""},
        {"1979-05-27\n", Value::makeDate(d), "\n"},
        {"1979-05-27 07:32:00\n", Value::makeDateTime({d, t, std::nullopt}), "\n"},
        {"1979-05-27 07:32:00Z\n", Value::makeDateTime({d, t, 0}), "\n"},
        {"1979-05-27 07:32:00-07:00", Value::makeDateTime({d, t, -420}), ""},
        // Only nine bytes after the date: no join, the time stays unread.
        {"1979-05-27 07:32:00", Value::makeDate(d), " 07:32:00"},
        {"1979-05-27 #c\n", Value::makeDate(d), " #c\n"},
        {"07:32:00", Value::makeTime(t), ""},
        {"07:32:00.999999", Value::makeTime({7, 32, 0, 999'999'000}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = read(c.text);
        ASSERT_TRUE(r.result && *r.result)
            << (r.result ? "nothing" : toml::errorName(r.result.error()));
        const Value v = **r.result;
        ASSERT_EQ(v.kind(), c.expected.kind());
        switch (v.kind()) {
            case Kind::date:
                EXPECT_EQ(v.asDate(), c.expected.asDate());
                break;
            case Kind::time:
                EXPECT_EQ(v.asTime(), c.expected.asTime());
                break;
            // Date-times are the only other kind in the table.
            default:
                EXPECT_EQ(v.asDateTime(), c.expected.asDateTime());
        }
        EXPECT_EQ(r.ctx.input, c.rest);
    }
}

// Nothing and every error leave the context where it was.
TEST(Scalars, NothingAndErrorsLeaveTheContext) {
    struct Case {
        std::string_view text;
        std::optional<Error> error;  // nothing when absent
    };
    // After a date, a blank followed by enough bytes commits the reader to a time. " # a comment"
    // is twelve bytes long and fails with InvalidTime, whereas the four bytes " #c\n" in the test
    // above leave a plain date.
    const Case cases[] = {
        {"1_", std::nullopt},
        {"_1", std::nullopt},
        {"1_.5", std::nullopt},
        {"1e", std::nullopt},
        {".", std::nullopt},
        {"0x", std::nullopt},
        {"0b2", std::nullopt},
        {"infinit", std::nullopt},
        {"True", std::nullopt},
        {"1#c", std::nullopt},
        {"", std::nullopt},
        {",", std::nullopt},
        {"\xFF\xFE", std::nullopt},
        {"1979-05-27T00:32:00.999999", std::nullopt},
        {"1979-05-27 # a comment", Error::InvalidTime},
        {"1979-05-27 \nnext = 1234", Error::InvalidTime},
        {"1979-05-27  07:32:00\n", Error::InvalidTime},
        {"1979-05-27 07:32:00.999999\n", Error::InvalidTime},
        {"1979-05-27 25:00:00\n", Error::InvalidHour},
        {"1979-05-27 07:32:00+12:00", Error::InvalidTimeOffset},
        {"1979-13-27", Error::InvalidMonth},
        {"1979-05-27T25:00:00Z", Error::InvalidHour},
        {"07:32:00.5", Error::InvalidNanoSecond},
        {"07:32:00Z", Error::InvalidNanoSecond},
        {"07:32:00+05:00", Error::InvalidNanoSecond},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto ctx = contextOf(c.text);
        // A start other than the usual 1, 1 shows a position that was reset instead of left alone.
        ctx.position = {5, 3};
        const auto r = toml::value::parseScalar(ctx);
        if (c.error) {
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error(), *c.error);
        } else {
            ASSERT_TRUE(r);
            EXPECT_FALSE(*r);
        }
        EXPECT_EQ(ctx.input, c.text);
        EXPECT_EQ(ctx.position, (toml::parser::Position{5, 3}));
    }
}

TEST(Scalars, IsScalarChar) {
    // The counter is an int because an 8-bit one could not reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        // '#', '[' and '=' are not excluded, so they count as part of the token; this fits "1#c"
        // giving no value.
        const bool excluded =
            c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ']' || c == '}';
        EXPECT_EQ(toml::value::isScalarChar(c), !excluded) << b;
    }
}

}  // namespace
