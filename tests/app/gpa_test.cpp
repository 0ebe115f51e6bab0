/*
 * Exercises app::gpa directly: alignment and usable size, refusal by exception, and growth under a
 * standard container.
 */
#include "src/gpa.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

TEST(Gpa, GivesUsableAlignedMemoryOfEverySize) {
    struct Case {
        std::size_t bytes;
        std::size_t alignment;
    };
    // The sizes include 0 and both neighbours of 4096; the last two rows ask for alignments far
    // above that.
    const Case cases[] = {{0, 1},    {1, 1},       {4, 8},        {4095, 16},      {4096, 4096},
                          {4097, 8}, {100000, 64}, {10, 1 << 16}, {70000, 1 << 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes) + " bytes aligned to " + std::to_string(c.alignment));
        void* p = app::gpa->allocate(c.bytes, c.alignment);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % c.alignment, 0u);
        std::memset(p, 0xAB, c.bytes);
        app::gpa->deallocate(p, c.bytes, c.alignment);
    }
}

TEST(Gpa, ImpossibleRequestThrowsBadAlloc) {
    // This size is so near SIZE_MAX that rounding it up could wrap to a small one; the next does
    // not wrap but is still far too large.
    EXPECT_THROW((void)app::gpa->allocate(SIZE_MAX - 10, 8), std::bad_alloc);
    EXPECT_THROW((void)app::gpa->allocate(std::size_t{1} << 60, 8), std::bad_alloc);
}

TEST(Gpa, BacksStandardContainers) {
    std::pmr::string text(app::gpa);
    for (int i = 0; i < 10000; ++i) text.push_back(static_cast<char>('a' + i % 26));
    EXPECT_EQ(text.size(), 10000u);
    // 27 % 26 is 1, hence 'b'.
    EXPECT_EQ(text[27], 'b');
}

}  // namespace
