/*
 * Checks the load module's number format, the joined text and its behaviour when memory runs out.
 * The numbers are fixed inputs except for one call of cb on the running system.
 */
#include "src/modules/load.hpp"
#include "src/gpa.hpp"
#include "tests/support/memory.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <string>

namespace {

// The function writes no terminating NUL, so the string's length has to come from the returned
// count.
std::string twoDecimals(double value) {
    char out[app::modules::load::max_decimal_size];
    return std::string(out, app::modules::load::twoDecimals(value, out));
}

// Rounding goes by the shortest digits that give the value back, not by its exact binary value:
// 0.125, 0.015 and 9.995 all round up although printf would not.
TEST(LoadTwoDecimals, RoundsTheShortestDigits) {
    struct Case {
        double value;
        std::string_view text;
    };
    // 9.995 has the digits 9995, of which three are kept; the cut-off 5 carries through all three
    // nines to 1000, read as 10.00. For 0.0049 none is kept and the first cut-off digit is 4, so
    // nothing rounds up.
    const Case cases[] = {
        {0.52, "0.52"},
        {12, "12.00"},
        {0.005, "0.01"},
        {0.0000001, "0.00"},
        {0.004, "0.00"},
        {0.0049, "0.00"},
        {0.125, "0.13"},
        {0.015, "0.02"},
        {9.995, "10.00"},
        {99.995, "100.00"},
        {0.995, "1.00"},
        {0.994999, "0.99"},
        {1.5, "1.50"},
        {0, "0.00"},
        {-0.0, "0.00"},
        {123456.789, "123456.79"},
        {1e23, "100000000000000000000000.00"},
        {-0.001, "-0.00"},
        {-2.345, "-2.35"},
        {5e-324, "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(twoDecimals(c.value), c.text);
    }
}

TEST(LoadTwoDecimals, LargestValueFits) {
    std::string text = twoDecimals(DBL_MAX);
    EXPECT_EQ(text.size(), 309u + 3u);
    EXPECT_EQ(text.substr(0, 17), "17976931348623157");
    // The shortest form has 17 digits, so zeros fill the other 292 places before the point.
    EXPECT_EQ(text.substr(17), std::string(309 - 17, '0') + ".00");
    EXPECT_EQ(twoDecimals(-DBL_MAX).size(), 313u);
}

TEST(LoadText, ThreeValuesSeparatedByCommaAndBlank) {
    const double loads[3] = {0.125, 1.5, 12};
    EXPECT_EQ(app::modules::load::formatLoads(loads), "0.13, 1.50, 12.00");

    // The live values are unknown, so only the separators are counted.
    auto live = app::modules::load::cb();
    ASSERT_TRUE(live);
    EXPECT_EQ(std::count(live->begin(), live->end(), ','), 2);
}

TEST(LoadText, OutOfMemoryAtEveryAllocationReleasesAll) {
    const double loads[3] = {123.456, 7.5, 1e20};
    // The budget grows until formatLoads gets through, which moves the point of failure on from
    // the first allocation.
    for (std::size_t budget = 0;; ++budget) {
        SCOPED_TRACE(budget);
        test_support::FailingResource failing(budget);
        std::pmr::memory_resource* previous = app::setGpa(&failing);
        bool threw = false;
        std::string_view text;
        try {
            text = app::modules::load::formatLoads(loads);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        // The former resource goes back before the checks, as gpa would otherwise point to a local
        // that ends with this round.
        app::setGpa(previous);
        if (!threw) {
            EXPECT_EQ(text, "123.46, 7.50, 100000000000000000000.00");
            EXPECT_EQ(failing.outstanding(), 1u);  // the text itself, handed to the caller
            // The size matches the block because finish returns a text of exactly its block's
            // length.
            failing.deallocate(const_cast<char*>(text.data()), text.size(), 1);
            break;
        }
        EXPECT_EQ(failing.outstanding(), 0u);
    }
}

}  // namespace
