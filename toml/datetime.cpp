/*
 * Reads dates, times and offsets from fixed byte positions in a token. A recogniser first tests
 * length and separators and answers nothing if they differ, which leaves the caller free to try
 * another reading; past that point a bad field is an error. interpretDateTime splits the token
 * around byte 10 and gives the tail to interpretTimeAndOffset, which removes the zone suffix
 * before interpretTime reads the rest.
 */
#include "toml/datetime.hpp"

#include "toml/integer.hpp"
#include "util/invariant.hpp"
#include "util/pass_on.hpp"

namespace toml::datetime {

namespace {

// "Not this form". Built in place: copying a disengaged optional into the result makes g++ 12
// warn about its uninitialised payload.
template <class T>
util::expected<std::optional<T>, Error> nothing() noexcept {
    return util::expected<std::optional<T>, Error>(std::in_place);
}

// A field of plain digits, the usual case, is read directly; any other bytes (a sign, "_")
// go through the integer rule, which gives the same value for plain digits.
template <class T, unsigned Bits>
std::optional<T> field(std::string_view text, std::size_t first, std::size_t count) noexcept {
    const std::string_view digits = text.substr(first, count);
    // The callers ask for at most nine digits, and 999'999'999 fits in 32 bits, so the sum cannot
    // overflow.
    std::uint32_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return integer::parse<T, Bits>(digits, integer::BaseMode::base10);
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    // The digits may exceed a narrow field: an hour of "45" does not fit in 5 bits and gives
    // nothing, where the cast alone would let it through.
    if (value > static_cast<std::uint32_t>(integer::Range<T, Bits>::max)) return std::nullopt;
    return static_cast<T>(value);
}

}  // namespace

util::expected<std::optional<Date>, Error> interpretDate(std::string_view text) noexcept {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return nothing<Date>();
    const auto year = field<std::uint16_t, 16>(text, 0, 4);
    if (!year) return util::unexpected(Error::InvalidYear);
    const auto month = field<std::uint8_t, 4>(text, 5, 2);
    // Four bits hold up to 15, so 13 to 15 have to be refused here.
    if (!month || *month == 0 || *month > 12) return util::unexpected(Error::InvalidMonth);
    const auto day = field<std::uint8_t, 5>(text, 8, 2);
    // The upper limit of 31 comes from the 5-bit field; just 0 is left to test.
    if (!day || *day == 0) return util::unexpected(Error::InvalidDay);
    return std::optional<Date>{Date{*year, *month, *day}};
}

util::expected<std::optional<Time>, Error> interpretTime(std::string_view text) noexcept {
    if (text.size() < 8 || text[2] != ':' || text[5] != ':') return nothing<Time>();
    // Runs before the fields are read, so a fraction of unaccepted length is reported even when
    // the hour is bad as well.
    if (text.size() > 8 && (text[8] != '.' || text.size() < 15 || text.size() % 3 != 0)) {
        return util::unexpected(Error::InvalidNanoSecond);
    }
    const auto hour = field<std::uint8_t, 5>(text, 0, 2);
    if (!hour || *hour > 23) return util::unexpected(Error::InvalidHour);
    const auto minute = field<std::uint8_t, 6>(text, 3, 2);
    if (!minute || *minute > 59) return util::unexpected(Error::InvalidMinute);
    const auto second = field<std::uint8_t, 6>(text, 6, 2);
    if (!second || *second > 59) return util::unexpected(Error::InvalidSecond);
    std::uint32_t nanosecond = 0;
    if (text.size() == 15) {
        const auto micro = field<std::uint32_t, 30>(text, 9, 6);
        if (!micro) return util::unexpected(Error::InvalidNanoSecond);
        // Six digits count microseconds: ".000001" gives 1 * 1000 = 1000 nanoseconds.
        nanosecond = *micro * 1000;
    } else if (text.size() > 15) {
        // Digits past the ninth are not looked at.
        const auto nano = field<std::uint32_t, 30>(text, 9, 9);
        if (!nano) return util::unexpected(Error::InvalidNanoSecond);
        nanosecond = *nano;
    }
    return std::optional<Time>{Time{*hour, *minute, *second, nanosecond}};
}

util::expected<std::optional<std::int16_t>, Error> interpretOffset(std::string_view text) noexcept {
    // Callers must cut the suffix to size first; the fixed indexes below rely on it.
    UTIL_CHECK(text.size() == 6, "a time offset is read from six bytes");
    if ((text[0] != '+' && text[0] != '-') || text[3] != ':') return nothing<std::int16_t>();
    // The three bytes include the sign, so this field takes the integer rule, not the plain digit
    // path.
    const auto hours = field<std::int16_t, 16>(text, 0, 3);
    if (!hours) return util::unexpected(Error::InvalidTimeOffset);
    const auto minutes = field<std::int16_t, 16>(text, 4, 2);
    if (!minutes) return util::unexpected(Error::InvalidTimeOffset);
    if (*hours > 11 || *hours < -11 || *minutes > 59)
        return util::unexpected(Error::InvalidTimeOffset);
    // Minutes are added to the absolute hours and the sign is applied last: "-07:30" gives -(7 *
    // 60 + 30) = -450.
    const int magnitude = (*hours < 0 ? -*hours : *hours) * 60 + *minutes;
    // Taken from the text, because the hours in "-00:30" are 0 and have lost their sign; the
    // result is -30.
    const int sign = text[0] == '+' ? 1 : -1;
    return std::optional<std::int16_t>{static_cast<std::int16_t>(sign * magnitude)};
}

util::expected<std::optional<TimeWithOffset>, Error> interpretTimeAndOffset(
    std::string_view text) noexcept {
    using Result = std::optional<TimeWithOffset>;
    if (text.size() < 8) return nothing<Result::value_type>();
    std::optional<std::int16_t> offset;
    std::string_view time_text = text;
    // Exactly eight bytes is a bare hh:mm:ss, which leaves the offset absent, meaning local time.
    if (text.size() > 8) {
        if (text.back() == 'Z') {
            offset = 0;
            time_text = text.substr(0, text.size() - 1);
        } else {
            // At least nine bytes are present, so the last six exist and the length check in
            // interpretOffset holds.
            auto minutes = interpretOffset(text.substr(text.size() - 6));
            UTIL_PASS_ON(minutes);
            if (!*minutes) return nothing<Result::value_type>();
            offset = **minutes;
            time_text = text.substr(0, text.size() - 6);
        }
    }
    auto time = interpretTime(time_text);
    UTIL_PASS_ON(time);
    if (!*time) return nothing<Result::value_type>();
    return Result{TimeWithOffset{**time, offset}};
}

util::expected<std::optional<DateTime>, Error> interpretDateTime(std::string_view text) noexcept {
    using Result = std::optional<DateTime>;
    // 19 is ten bytes of date, the "T" and eight of time, the shortest form. The length test comes
    // first, so reading text[10] stays in bounds.
    if (text.size() < 19 || text[10] != 'T') return nothing<Result::value_type>();
    auto date = interpretDate(text.substr(0, 10));
    UTIL_PASS_ON(date);
    if (!*date) return nothing<Result::value_type>();
    auto time = interpretTimeAndOffset(text.substr(11));
    UTIL_PASS_ON(time);
    if (!*time) return nothing<Result::value_type>();
    return Result{DateTime{**date, (*time)->time, (*time)->offset_minutes}};
}

}  // namespace toml::datetime
