#include "src/gpa.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

namespace app {

constinit PageResource page_resource;

namespace {

std::size_t pageSize() noexcept {
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

// Bytes mapped for a request: at least one page, so a zero-byte request has an address too.
// Returns 0 when the size cannot be represented.
std::size_t mappedSize(std::size_t bytes, std::size_t alignment) noexcept {
    const std::size_t page = pageSize();
    std::size_t extra = alignment > page ? alignment - page : 0;  // room to slide to the alignment
    if (bytes == 0) bytes = 1;
    if (bytes > SIZE_MAX - extra - (page - 1)) return 0;
    return (bytes + extra + page - 1) / page * page;
}

}  // namespace

void* PageResource::do_allocate(std::size_t bytes, std::size_t alignment) {
    const std::size_t length = mappedSize(bytes, alignment);
    if (length == 0) throw std::bad_alloc();
    void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    const std::size_t page = pageSize();
    if (alignment <= page) return p;

    // Alignment beyond a page: keep the aligned pages, hand back the rest on both sides.
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::size_t head = (alignment - start % alignment) % alignment;
    const std::size_t keep = mappedSize(bytes, page);
    const std::size_t tail = length - head - keep;
    char* const aligned = static_cast<char*>(p) + head;
    if (head != 0) munmap(p, head);
    if (tail != 0) munmap(aligned + keep, tail);
    return aligned;
}

void PageResource::do_deallocate(void* p, std::size_t bytes, std::size_t alignment) {
    (void)alignment;
    munmap(p, mappedSize(bytes, pageSize()));
}

bool PageResource::do_is_equal(const std::pmr::memory_resource& other) const noexcept {
    return this == &other;
}

}  // namespace app
