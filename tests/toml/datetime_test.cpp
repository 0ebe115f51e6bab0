/*
 * Runs the date and time recognisers over tables of texts and compares each outcome with the
 * expected one. A recogniser gives nothing when the text does not have its shape, an error when a
 * part of it is unacceptable, and a value otherwise. outcome() flattens that nested result into
 * one variant, so a single comparison covers all three, and describe() words the outcome for the
 * failure message.
 */
#include "toml/datetime.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace {

using toml::Error;
using namespace toml::datetime;

// A recogniser's outcome in one comparable form: nothing, a value or an error.
template <class T>
using Outcome = std::variant<std::monostate, T, Error>;

template <class T>
Outcome<T> outcome(const util::expected<std::optional<T>, Error>& r) {
    // The order matters: the optional may be looked at only once an error is ruled out, and its
    // value only once it is known to be filled.
    if (!r) return r.error();
    if (!*r) return std::monostate{};
    return **r;
}

template <class T>
std::string describe(const Outcome<T>& o) {
    // Names the error, but for a value says only that there was one; its fields are not printed.
    if (std::holds_alternative<Error>(o)) return std::string(toml::errorName(std::get<Error>(o)));
    return std::holds_alternative<std::monostate>(o) ? "nothing" : "a value";
}

constexpr std::monostate nothing{};

TEST(Dates, InterpretDate) {
    struct Case {
        std::string_view text;
        Outcome<Date> expected;
    };
    // The shape (four, two and two characters between dashes) is checked before the contents, so
    // "1979-5-27" is nothing while "abcd-05-27" is an invalid year. Fields are read as integers
    // that may carry a sign or inner underscores: "1_00" is 100 and "+1" is 1. The day is checked
    // against 1 to 31 whatever the month, so 31 February is accepted.
    const Case cases[] = {
        {"1979-05-27", Date{1979, 5, 27}},
        {"1979/05/27", nothing},
        {"1979-5-27", nothing},
        {"1979-05-27Z", nothing},
        {"abcd-05-27", Error::InvalidYear},
        {"_100-01-01", Error::InvalidYear},
        {"+999-01-01", Date{999, 1, 1}},
        {"1_00-01-01", Date{100, 1, 1}},
        {"-000-01-01", Date{0, 1, 1}},
        {"1979-00-10", Error::InvalidMonth},
        {"1979-13-10", Error::InvalidMonth},
        {"1979-16-10", Error::InvalidMonth},
        {"1979-+1-10", Date{1979, 1, 10}},
        {"1979-01-00", Error::InvalidDay},
        {"1979-01-32", Error::InvalidDay},
        {"1979-01--1", Error::InvalidDay},
        {"1979-02-31", Date{1979, 2, 31}},
        {"2023-13-00", Error::InvalidMonth},  // fields in order
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = outcome(interpretDate(c.text));
        EXPECT_EQ(got, c.expected) << describe(got);
    }
}

TEST(Dates, InterpretTime) {
    struct Case {
        std::string_view text;
        Outcome<Time> expected;
    };
    // A six-digit fraction is scaled to nanoseconds: 999999 becomes 999'999'000. Of a
    // twelve-character fraction the first nine digits count. Whatever follows the seconds is
    // judged as a fraction, so "Z" or an offset gives InvalidNanoSecond here, and it is judged
    // before the hour, as "99:99:99.1" shows.
    const Case cases[] = {
        {"07:32:00", Time{7, 32, 0, 0}},
        {"07:32:00.999999", Time{7, 32, 0, 999'999'000}},
        {"07:32:00.123456789", Time{7, 32, 0, 123'456'789}},
        {"07:32:00.123456789999", Time{7, 32, 0, 123'456'789}},
        {"07:32:00.123456789xyz", Time{7, 32, 0, 123'456'789}},  // past nine digits: unread
        {"07:32:00.123", Error::InvalidNanoSecond},
        {"07:32:00.1234567", Error::InvalidNanoSecond},
        {"07:32:00.12345678901", Error::InvalidNanoSecond},
        {"07:32:00.12345x", Error::InvalidNanoSecond},
        {"07:32:00Z", Error::InvalidNanoSecond},
        {"07:32:00+05:00", Error::InvalidNanoSecond},
        {"99:99:99.1", Error::InvalidNanoSecond},  // shape before fields
        {"07:32", nothing},
        {"07-32-00", nothing},
        {"24:00:00", Error::InvalidHour},
        {"ab:00:00", Error::InvalidHour},
        {"23:60:00", Error::InvalidMinute},
        {"23:59:60", Error::InvalidSecond},
        {"23:59:59", Time{23, 59, 59, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = outcome(interpretTime(c.text));
        EXPECT_EQ(got, c.expected) << describe(got);
    }
}

TEST(Dates, InterpretOffset) {
    struct Case {
        std::string_view text;
        Outcome<std::int16_t> expected;
    };
    // The result is in minutes, and the sign applies to hours and minutes together: "-05:30" is
    // -(5 * 60 + 30) = -330, and "-00:30" is -30 although its hour is zero. The minutes may carry
    // a sign of their own: "+01:-5" is 60 - 5 = 55. Twelve hours or more is refused, so 719 is the
    // largest value.
    const Case cases[] = {
        {"+00:00", std::int16_t{0}},
        {"-00:00", std::int16_t{0}},
        {"+05:30", std::int16_t{330}},
        {"-05:30", std::int16_t{-330}},
        {"+00:30", std::int16_t{30}},
        {"-00:30", std::int16_t{-30}},
        {"+01:-5", std::int16_t{55}},
        {"+11:59", std::int16_t{719}},
        {"-11:59", std::int16_t{-719}},
        {"+12:00", Error::InvalidTimeOffset},
        {"-12:00", Error::InvalidTimeOffset},
        {"+05:60", Error::InvalidTimeOffset},
        {"+5a:00", Error::InvalidTimeOffset},
        {"+05:x0", Error::InvalidTimeOffset},
        {"+05-30", nothing},
        {"05:30Z", nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = outcome(interpretOffset(c.text));
        EXPECT_EQ(got, c.expected) << describe(got);
    }
}

TEST(Dates, InterpretTimeAndOffset) {
    struct Case {
        std::string_view text;
        Outcome<TimeWithOffset> expected;
    };
    const Time t{7, 32, 0, 0};
    // A missing offset and a zero offset are different results: "Z" gives 0, a bare time gives
    // nullopt. "-07:00" gives -7 * 60 = -420.
    const Case cases[] = {
        {"07:32:00", TimeWithOffset{t, std::nullopt}},
        {"07:32:00Z", TimeWithOffset{t, 0}},
        {"07:32:00-07:00", TimeWithOffset{t, -420}},
        {"07:32:00.999999Z", TimeWithOffset{{7, 32, 0, 999'999'000}, 0}},
        {"07:32:00.999999", nothing},  // a local time with a fraction is no time-with-offset
        {"07:32:00z", nothing},
        {"07:32", nothing},
        {"25:00:00+99:00", Error::InvalidTimeOffset},  // the offset is looked at first
        {"25:00:00Z", Error::InvalidHour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = outcome(interpretTimeAndOffset(c.text));
        EXPECT_EQ(got, c.expected) << describe(got);
    }
}

TEST(Dates, InterpretDateTime) {
    struct Case {
        std::string_view text;
        Outcome<DateTime> expected;
    };
    const Date d{1979, 5, 27};
    // The time is kept as written and not shifted by the offset: "T00:32:00-07:00" stays at 0:32
    // with -420 beside it. When several parts are wrong, the date is reported first, then the
    // offset, then the time. Only a capital "T" and "Z" are recognised, and a fraction without an
    // offset gives nothing, as in the table for interpretTimeAndOffset.
    const Case cases[] = {
        {"1979-05-27T07:32:00Z", DateTime{d, {7, 32, 0, 0}, 0}},
        {"1979-05-27T00:32:00-07:00", DateTime{d, {0, 32, 0, 0}, -420}},
        {"1979-05-27T07:32:00", DateTime{d, {7, 32, 0, 0}, std::nullopt}},
        {"1979-05-27T00:32:00.999999-07:00", DateTime{d, {0, 32, 0, 999'999'000}, -420}},
        {"1979-05-27t07:32:00", nothing},
        {"1979-05-27T07:32:00z", nothing},
        {"1979-05-27T00:32:00.999999", nothing},
        {"1979-05-27T07:32", nothing},
        {"1979/05/27T07:32:00", nothing},
        {"1979-05-27T25:00:00Z", Error::InvalidHour},
        {"1979-05-27T07:32:00+99:00", Error::InvalidTimeOffset},
        {"1979-05-27T25:00:00+99:00", Error::InvalidTimeOffset},
        {"1979-13-27T25:00:00", Error::InvalidMonth},  // the date before the time
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = outcome(interpretDateTime(c.text));
        EXPECT_EQ(got, c.expected) << describe(got);
    }
}

}  // namespace
