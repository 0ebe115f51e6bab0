#include "toml/arena.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "tests/support/memory.hpp"

namespace {

using test_support::CountingResource;

TEST(Arena, ReusesReleasedBlocksOfTheSameSizeOnly) {
    toml::Arena arena(std::pmr::new_delete_resource());
    std::pmr::memory_resource* r = arena.resource();

    void* a = r->allocate(152, 8);
    r->deallocate(a, 152, 8);
    void* b = r->allocate(144, 8);
    EXPECT_NE(b, a);  // another size
    EXPECT_EQ(r->allocate(152, 8), a);
    EXPECT_NE(r->allocate(152, 8), a);  // handed out once

    // Texts of odd length are not kept; 8-aligned blocks serve requests of any smaller alignment.
    void* odd = r->allocate(5, 1);
    r->deallocate(odd, 5, 1);
    void* text = r->allocate(32, 1);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(text) % 8, 0u);
    r->deallocate(text, 32, 1);
    EXPECT_EQ(r->allocate(32, 8), text);

    // Big and over-aligned requests are served too, aligned as asked.
    void* big = r->allocate(1 << 20, 8);
    std::memset(big, 0, 1 << 20);
    void* aligned = r->allocate(64, 64);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned) % 64, 0u);
}

TEST(Arena, ReleasesEverythingInOneStep) {
    CountingResource counting;
    {
        toml::Arena arena(&counting);
        EXPECT_EQ(counting.allocations(), 1u);  // the first block holds the arena itself
        std::vector<void*> blocks;
        blocks.reserve(10'000);
        for (int i = 0; i < 10'000; ++i) {
            blocks.push_back(arena.resource()->allocate(static_cast<std::size_t>(8 + i % 200), 8));
        }
        EXPECT_GT(counting.allocations(), 1u);
        EXPECT_LT(counting.allocations(), 20u);  // stretches grow geometrically

        toml::Arena moved = std::move(arena);
        // NOLINTNEXTLINE(bugprone-use-after-move): the moved-from state is the point
        EXPECT_EQ(arena.resource(), nullptr);
        EXPECT_NE(moved.resource(), nullptr);
        moved.release();
        EXPECT_EQ(counting.outstanding(), 0u);
        moved.release();
    }
    EXPECT_EQ(counting.outstanding(), 0u);

    test_support::FailingResource failing(0);
    EXPECT_THROW(toml::Arena{&failing}, std::bad_alloc);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(Arena, ReleasedBlocksArePoisonedUntilReused) {
    toml::Arena arena(std::pmr::new_delete_resource());
    auto* block = static_cast<char*>(arena.resource()->allocate(64, 8));
    arena.resource()->deallocate(block, 64, 8);
    EXPECT_DEATH(block[40] = 1, "use-after-poison");
    EXPECT_EQ(arena.resource()->allocate(64, 8), block);
    block[40] = 1;
}
#endif

}  // namespace
