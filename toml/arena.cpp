#include "toml/arena.hpp"

#include <new>
#include <utility>

namespace toml {

namespace {

constexpr std::size_t block_alignment = alignof(std::max_align_t);
// The arena's own object is placed first; the rest of the block is its initial buffer.
constexpr std::size_t header_size =
    (sizeof(ArenaResource) + block_alignment - 1) / block_alignment * block_alignment;
static_assert(header_size < Arena::first_block_size);

}  // namespace

void* ArenaResource::refill(std::size_t bytes, std::size_t alignment) {
    // A request too big for a stretch, or oddly aligned, gets a block of its own and leaves
    // the current stretch in use.
    if (bytes == 0) bytes = 1;
    if (alignment > alignof(std::max_align_t) || bytes > next_stretch_ / 4) {
        return blocks_.allocate(bytes, alignment);
    }
    char* stretch = static_cast<char*>(blocks_.allocate(next_stretch_, block_alignment));
    current_ = stretch + bytes;
    end_ = stretch + next_stretch_;
    next_stretch_ *= 2;
    return stretch;
}

Arena::Arena(std::pmr::memory_resource* upstream) : upstream_(upstream) {
    void* block = upstream->allocate(first_block_size, block_alignment);
    auto* base = static_cast<std::byte*>(block);
    resource_ =
        ::new (block) ArenaResource(base + header_size, first_block_size - header_size, upstream);
}

Arena::Arena(Arena&& other) noexcept
    : upstream_(std::exchange(other.upstream_, nullptr)),
      resource_(std::exchange(other.resource_, nullptr)) {}

Arena& Arena::operator=(Arena&& other) noexcept {
    if (this != &other) {
        release();
        upstream_ = std::exchange(other.upstream_, nullptr);
        resource_ = std::exchange(other.resource_, nullptr);
    }
    return *this;
}

void Arena::release() noexcept {
    if (resource_ == nullptr) return;
    // The destructor hands back the later blocks; the first one holds the object itself.
    resource_->~ArenaResource();
    upstream_->deallocate(resource_, first_block_size, block_alignment);
    resource_ = nullptr;
    upstream_ = nullptr;
}

}  // namespace toml
