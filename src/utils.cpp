/*
 * Splits a count of seconds into units by division and remainder and writes the non-zero ones,
 * largest first, into one text::Builder.
 */
#include "src/utils.hpp"

#include "src/text.hpp"
#include "util/invariant.hpp"

#include <charconv>
#include <new>

namespace app::utils {

namespace {

void appendUnit(text::Builder& out, std::uint64_t count, std::string_view word, bool separator) {
    char digits[20];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, count);
    UTIL_CHECK(ec == std::errc(), "20 digits hold any 64-bit count");
    out.append({digits, static_cast<std::size_t>(end - digits)});
    out.append(" ");
    out.append(word);
    if (count > 1) out.append("s");
    if (separator) out.append(", ");
}

}  // namespace

util::expected<std::string_view, Error> secs_to_time(std::uint64_t secs) {
    // For example, 183840 gives 0 weeks and 2 days with 11040 left, then 3 hours with 240 left,
    // then 4 minutes.
    const std::uint64_t weeks = secs / 604800;
    std::uint64_t rest = secs % 604800;
    const std::uint64_t days = rest / 86400;
    rest %= 86400;
    const std::uint64_t hours = rest / 3600;
    rest %= 3600;
    const std::uint64_t minutes = rest / 60;
    const std::uint64_t seconds = rest % 60;
    try {
        // The builder lives inside the try block, so an exception releases its bytes before the
        // handler returns OutOfMemory.
        text::Builder out;
        if (weeks > 0) appendUnit(out, weeks, "week", true);
        if (days > 0) appendUnit(out, days, "day", true);
        if (hours > 0) appendUnit(out, hours, "hour", true);
        if (minutes > 0) appendUnit(out, minutes, "minute", false);
        // From one minute up the remaining seconds are dropped: 90 gives "1 minute", 59 gives "59
        // seconds".
        if (weeks == 0 && days == 0 && hours == 0 && minutes == 0)
            appendUnit(out, seconds, "second", false);
        return out.finish();
    } catch (const std::bad_alloc&) {
        return fail(AppError::OutOfMemory);
    }
}

}  // namespace app::utils
