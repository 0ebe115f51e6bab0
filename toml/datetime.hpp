#pragma once

// Calendar values and their recognition in a scalar token. Each recogniser gives a value,
// nothing (the token has another shape), or an error (the shape fits but a field is bad). None
// allocates or keeps state.

#include <cstdint>
#include <optional>
#include <string_view>

#include "toml/error.hpp"
#include "util/expected.hpp"

namespace toml::datetime {

struct Date {
    std::uint16_t year = 0;  // 0..9999
    std::uint8_t month = 1;  // 1..12
    std::uint8_t day = 1;    // 1..31, not checked against the month

    friend constexpr bool operator==(const Date&, const Date&) = default;
};

struct Time {
    std::uint8_t hour = 0;         // 0..23
    std::uint8_t minute = 0;       // 0..59
    std::uint8_t second = 0;       // 0..59
    std::uint32_t nanosecond = 0;  // 0..999'999'999

    friend constexpr bool operator==(const Time&, const Time&) = default;
};

// offset_minutes: absent for a local date-time, 0 for UTC, else minutes east of UTC
// (-719..719).
struct DateTime {
    Date date;
    Time time;
    std::optional<std::int16_t> offset_minutes;

    friend constexpr bool operator==(const DateTime&, const DateTime&) = default;
};

struct TimeWithOffset {
    Time time;
    std::optional<std::int16_t> offset_minutes;

    friend constexpr bool operator==(const TimeWithOffset&, const TimeWithOffset&) = default;
};

util::expected<std::optional<Date>, Error> interpretDate(std::string_view text) noexcept;
util::expected<std::optional<Time>, Error> interpretTime(std::string_view text) noexcept;
// `text` is exactly 6 bytes.
util::expected<std::optional<std::int16_t>, Error> interpretOffset(std::string_view text) noexcept;
util::expected<std::optional<TimeWithOffset>, Error> interpretTimeAndOffset(
    std::string_view text) noexcept;
util::expected<std::optional<DateTime>, Error> interpretDateTime(std::string_view text) noexcept;

}  // namespace toml::datetime
