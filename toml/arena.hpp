#pragma once

// The region that holds everything one parse allocates: a monotonic buffer on the caller's
// resource, whose blocks grow geometrically and are all given back in one step when the arena
// is released. Its bookkeeping sits at the front of its first block, so a small document costs
// a single allocation.
//
// Growing containers (tables, lists, texts under construction) give their old storage back as
// they move to bigger storage. A monotonic buffer never reuses such blocks, which would leave
// about a third of a document's tree as dead space; so released blocks of the common small sizes
// are kept on free lists, by exact size, and handed out again for the next request of that size.

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define SYSBANNER_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SYSBANNER_ARENA_ASAN 1
#endif
#endif
#if defined(SYSBANNER_ARENA_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace toml {

class ArenaResource final : public std::pmr::memory_resource {
  public:
    // Blocks of up to this many bytes, in steps of 8, are reused once released.
    static constexpr std::size_t max_recycled = 4096;

    // `buffer` is the first stretch to hand out; later stretches come from `upstream` through
    // the monotonic buffer, each twice the size of the one before.
    ArenaResource(void* buffer, std::size_t size, std::pmr::memory_resource* upstream) noexcept
        : blocks_(upstream),
          current_(static_cast<char*>(buffer)),
          end_(current_ + size),
          next_stretch_(2 * size) {}

    // Before the blocks go back: memory that is unmapped keeps its poisoning, and the next
    // mapping at the same address would inherit it.
    ~ArenaResource() override {
#if defined(SYSBANNER_ARENA_ASAN)
        for (std::size_t size = 8; size <= max_recycled; size += 8) {
            for (FreeBlock* block = free_[size / 8]; block != nullptr;) {
                unpoison(block, size);
                block = block->next;
            }
        }
#endif
    }

  private:
    struct FreeBlock {
        FreeBlock* next;
    };

    // Under AddressSanitizer a block on a free list is poisoned, so that a pointer kept into
    // storage that was given back is caught when used, not when the block is handed out anew.
    static void poison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t bytes) noexcept {
#if defined(SYSBANNER_ARENA_ASAN)
        ASAN_POISON_MEMORY_REGION(p, bytes);
#endif
    }
    static void unpoison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t bytes) noexcept {
#if defined(SYSBANNER_ARENA_ASAN)
        ASAN_UNPOISON_MEMORY_REGION(p, bytes);
#endif
    }

    // Multiples of 8 from 8 to max_recycled.
    static constexpr bool recyclable(std::size_t bytes) noexcept {
        return (bytes & 7) == 0 && bytes - 1 < max_recycled;
    }

    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        if (alignment <= 8 && recyclable(bytes)) {
            FreeBlock*& head = free_[bytes >> 3];
            if (head != nullptr) {
                FreeBlock* block = head;
                unpoison(block, bytes);
                head = block->next;
                return block;
            }
            // Fresh recyclable blocks are 8-aligned, so any of them can serve a later request.
            alignment = 8;
        }
        // Alignments are powers of two.
        const std::size_t pad =
            (std::uintptr_t{0} - reinterpret_cast<std::uintptr_t>(current_)) & (alignment - 1);
        if (bytes + pad <= static_cast<std::size_t>(end_ - current_) && bytes != 0 &&
            alignment <= alignof(std::max_align_t)) {
            char* p = current_ + pad;
            current_ = p + bytes;
            return p;
        }
        return refill(bytes, alignment);
    }

    // Starts the next stretch; kept out of line so that the common path stays short.
    [[gnu::noinline]] void* refill(std::size_t bytes, std::size_t alignment);

    void do_deallocate(void* p, std::size_t bytes, std::size_t) override {
        if (recyclable(bytes) && (reinterpret_cast<std::uintptr_t>(p) & 7) == 0) {
            FreeBlock*& head = free_[bytes >> 3];
            head = ::new (p) FreeBlock{head};
            poison(p, bytes);
        }
    }

    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }

    std::pmr::monotonic_buffer_resource blocks_;
    char* current_;  // the current stretch: next free byte and end
    char* end_;
    std::size_t next_stretch_;
    FreeBlock* free_[max_recycled / 8 + 1] = {};
};

class Arena {
  public:
    // The first block: two pages, the bookkeeping and room for a small document.
    static constexpr std::size_t first_block_size = 8192;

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
    ArenaResource* resource_ = nullptr;
};

}  // namespace toml
