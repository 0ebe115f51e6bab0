/*
 * Builds the default font from the fixture text over and over, letting one more allocation through
 * each time, until a run succeeds.
 */
#include <gtest/gtest.h>

#include "figlet/DefaultFont.hpp"
#include "tests/figlet/support.hpp"
#include "tests/support/failure_injection.hpp"

namespace figlet {
namespace {

bool isOutOfMemory(Error error) { return error == Error::OutOfMemory; }

TEST(AllocationFailure, DefaultFontInit) {
    const std::string& text = figlet_test::smallFont();
    const std::size_t allocations = test_support::failEachAllocation(
        [&](std::pmr::memory_resource* memory) { return DefaultFont::init(memory, text); },
        isOutOfMemory);
    // Zero would mean that the first run succeeded without allocating, so no failure was
    // exercised.
    EXPECT_GT(allocations, 0u);
}

}  // namespace
}  // namespace figlet
