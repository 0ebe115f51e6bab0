#pragma once

// The memory resource of the fuzz targets. Like the program's page allocator, which fails when
// the kernel refuses a mapping, it throws std::bad_alloc for a request it will not serve: any
// single request above a bound, so that a size taken from the input becomes an OutOfMemory
// path to explore instead of the sanitizer's allocation limit ending the run; and, when asked,
// the n-th request and every later one, so that each input also walks one failure path.

#include <cstddef>

#include <limits>
#include <memory_resource>
#include <new>
#include "util/invariant.hpp"

namespace fuzz_support {

class BoundedResource final : public std::pmr::memory_resource {
  public:
    static constexpr std::size_t max_request = std::size_t{16} << 20;

    BoundedResource() = default;
    // Serves `budget` requests, then refuses every later one.
    explicit BoundedResource(std::size_t budget) : budget_(budget) {}
    BoundedResource(const BoundedResource&) = delete;
    BoundedResource& operator=(const BoundedResource&) = delete;
    // Whatever is still held when the resource goes is a leak.
    ~BoundedResource() override {
        UTIL_CHECK(outstanding_ == 0, "memory left allocated after a fuzz run");
    }

    // Requests served.
    std::size_t allocations() const noexcept { return allocations_; }
    // True once a request has been refused.
    bool failed() const noexcept { return failed_; }

  private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        if (allocations_ >= budget_ || bytes > max_request) {
            failed_ = true;
            throw std::bad_alloc();
        }
        void* p = std::pmr::new_delete_resource()->allocate(bytes, alignment);
        ++allocations_;
        ++outstanding_;
        return p;
    }
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override {
        --outstanding_;
        std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }

    std::size_t budget_ = std::numeric_limits<std::size_t>::max();
    std::size_t allocations_ = 0;
    std::size_t outstanding_ = 0;
    bool failed_ = false;
};

}  // namespace fuzz_support
