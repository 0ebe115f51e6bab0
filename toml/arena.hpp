#pragma once

// The region that holds everything one parse allocates. It is a monotonic buffer on the caller's
// resource whose own object sits at the front of its first block, so an arena costs a single
// allocation until the document outgrows that block; later blocks grow geometrically. Releasing
// the arena gives every block back at once; single releases inside it are no-ops.

#include <cstddef>
#include <memory_resource>

namespace toml {

class Arena {
public:
    // One page: the built-in configuration fits in it with room to spare.
    static constexpr std::size_t first_block_size = 4096;

    Arena() noexcept = default;
    // Throws std::bad_alloc when the first block cannot be had.
    explicit Arena(std::pmr::memory_resource* upstream);
    Arena(Arena&& other) noexcept;
    Arena& operator=(Arena&& other) noexcept;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena() { release(); }

    // The resource to allocate from; null for an empty (moved-from or released) arena.
    std::pmr::memory_resource* resource() const noexcept { return resource_; }
    std::pmr::memory_resource* upstream() const noexcept { return upstream_; }

    // Gives every block back to the upstream resource; the arena is empty afterwards.
    void release() noexcept;

private:
    std::pmr::memory_resource* upstream_ = nullptr;
    std::pmr::monotonic_buffer_resource* resource_ = nullptr;
};

}  // namespace toml
