#pragma once

// The memory resource of the fuzz targets. Like the program's page allocator, which fails when
// the kernel refuses a mapping, it throws std::bad_alloc for a request it will not serve: here
// any single request above a bound, so that a size taken from the input becomes an
// OutOfMemory path to explore instead of the sanitizer's allocation limit ending the run.

#include <cstddef>
#include <memory_resource>
#include <new>

namespace fuzz_support {

class BoundedResource final : public std::pmr::memory_resource {
public:
    static constexpr std::size_t max_request = std::size_t{16} << 20;

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        if (bytes > max_request) throw std::bad_alloc();
        return std::pmr::new_delete_resource()->allocate(bytes, alignment);
    }
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override {
        std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }
};

}  // namespace fuzz_support
