/*
 * Checks the path from the text of an uptime file to the words shown for it. secondsOf takes the
 * first field as whole seconds, secs_to_time words that number, and readUptime joins the two for a
 * file on disk. The wording allocates from the process-wide resource set by setGpa, which one test
 * swaps for a failing one and must put back.
 */
#include "src/modules/uptime.hpp"
#include "src/gpa.hpp"
#include "src/utils.hpp"
#include "tests/app/temp_dir.hpp"
#include "tests/support/memory.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(SecsToTime, Wording) {
    struct Case {
        std::uint64_t secs;
        std::string_view text;
    };
    // Seconds are worded only below one minute and dropped above it. A separator follows weeks,
    // days and hours even when nothing comes after, hence the trailing blank in "1 hour, ". For
    // example, 694861 is 604800 + 86400 + 3600 + 60 + 1, so each unit appears once and the last
    // second is lost. UINT64_MAX leaves 25215 seconds after its weeks, which is 7 hours and 15
    // dropped seconds.
    const Case cases[] = {
        {0, "0 second"},
        {1, "1 second"},
        {2, "2 seconds"},
        {59, "59 seconds"},
        {60, "1 minute"},
        {61, "1 minute"},
        {119, "1 minute"},
        {120, "2 minutes"},
        {3599, "59 minutes"},
        {3600, "1 hour, "},
        {3660, "1 hour, 1 minute"},
        {7200, "2 hours, "},
        {86399, "23 hours, 59 minutes"},
        {86400, "1 day, "},
        {90000, "1 day, 1 hour, "},
        {90061, "1 day, 1 hour, 1 minute"},
        {604800, "1 week, "},
        {608400, "1 week, 1 hour, "},
        {694861, "1 week, 1 day, 1 hour, 1 minute"},
        {1389720, "2 weeks, 2 days, 2 hours, 2 minutes"},
        {UINT64_MAX, "30500568904943 weeks, 7 hours, "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secs);
        auto text = app::utils::secs_to_time(c.secs);
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, c.text);
    }
}

TEST(SecsToTime, OutOfMemoryAtEveryAllocationReleasesAll) {
    // Each pass allows one more allocation than the last, so every allocation gets its turn to
    // fail. The loop ends at the first budget that is large enough.
    for (std::size_t budget = 0;; ++budget) {
        SCOPED_TRACE(budget);
        test_support::FailingResource failing(budget);
        std::pmr::memory_resource* previous = app::setGpa(&failing);
        auto text = app::utils::secs_to_time(1389720);
        // Restored before any check, because a failed ASSERT returns at once and would leave the
        // global pointing at a destroyed resource.
        app::setGpa(previous);
        if (text) {
            EXPECT_EQ(*text, "2 weeks, 2 days, 2 hours, 2 minutes");
            EXPECT_EQ(failing.outstanding(), 1u);  // the text, which now belongs to the caller
            failing.deallocate(const_cast<char*>(text->data()), text->size(), 1);
            break;
        }
        EXPECT_EQ(text.error().name, "OutOfMemory");
        EXPECT_EQ(failing.outstanding(), 0u);
    }
}

TEST(UptimeSeconds, FirstBlankSeparatedField) {
    struct Case {
        std::string_view data;
        std::uint64_t secs;
    };
    // The field is read as a floating-point number and cut towards zero. That is why "-0.5" gives
    // 0, while "-1" is refused in the next test.
    const Case cases[] = {
        {"350735.47 234388.90\n", 350735},
        {"12345.99 1\n", 12345},  // truncated, not rounded
        {"   60 1", 60},
        {"0.00 0.00\n", 0},
        {"-0.5 1", 0},
        {"1e3 1", 1000},
        {"18446744073709549568 1", 18446744073709549568u},  // the largest double below 2^64
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.data));
        auto secs = app::modules::uptime::secondsOf(c.data);
        ASSERT_TRUE(secs) << secs.error().name;
        EXPECT_EQ(*secs, c.secs);
    }
}

TEST(UptimeSeconds, Refusals) {
    struct Case {
        std::string_view data;
        std::string_view error;
    };
    // InvalidCharacter means the field is not a number. InvalidFormat means there is no field, or
    // its number does not fit in 64 unsigned bits, as with 2^64 itself.
    const Case cases[] = {
        {"", "InvalidFormat"},
        {"    ", "InvalidFormat"},
        {"abc 1", "InvalidCharacter"},
        {"3600.5\n", "InvalidCharacter"},  // a single field keeps its line feed
        {"\t5 1", "InvalidCharacter"},     // only blanks separate
        {"-1 1", "InvalidFormat"},
        {"-7.5 1", "InvalidFormat"},
        {"inf 1", "InvalidFormat"},
        {"nan 1", "InvalidFormat"},
        {"18446744073709551616 1", "InvalidFormat"},
        {"1e300 1", "InvalidFormat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.data));
        auto secs = app::modules::uptime::secondsOf(c.data);
        ASSERT_FALSE(secs);
        EXPECT_EQ(secs.error().name, c.error);
    }
}

TEST(Uptime, ReadsTheFileIntoWords) {
    test_support::TempDir dir;
    struct Case {
        std::string_view contents;
        std::string_view text;
    };
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds, and the 5 are dropped.
    const Case cases[] = {
        {"3725.42 7000.10\n", "1 hour, 2 minutes"},
        {"3600.99 1.00\n", "1 hour, "},
        // Only the first 64 bytes are read: blanks beyond them never reach the token.
        {std::string_view("                                                            61 1"),
         "1 minute"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.contents));
        auto text = app::modules::uptime::readUptime(dir.write("uptime", c.contents).c_str());
        ASSERT_TRUE(text) << text.error().name;
        EXPECT_EQ(*text, c.text);
    }
    auto empty = app::modules::uptime::readUptime(dir.write("empty", "").c_str());
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().name, "InvalidFormat");
    auto missing = app::modules::uptime::readUptime((dir.path() / "missing").c_str());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().name, "FileNotFound");

    // The uptime of the running machine cannot be predicted, so only success is checked.
    auto live = app::modules::uptime::cb();
    EXPECT_TRUE(live);
}

}  // namespace
