/*
 * Wraps an upstream memory resource so that a test can see how many allocations and bytes are
 * still live, and can make a chosen allocation fail. The failing resource checks its budget first
 * and then goes through the counting one, so a refused request reaches neither the counters nor
 * the upstream.
 */
#pragma once

// Memory resources for tests: one that counts what is outstanding, one that fails after a
// given number of allocations.

#include <cstddef>
#include <memory_resource>
#include <new>

namespace test_support {

class CountingResource : public std::pmr::memory_resource {
  public:
    explicit CountingResource(std::pmr::memory_resource* upstream = std::pmr::new_delete_resource())
        : upstream_(upstream) {}

    std::size_t allocations() const { return allocations_; }
    std::size_t deallocations() const { return deallocations_; }
    std::size_t outstanding() const { return allocations_ - deallocations_; }
    std::size_t bytesOutstanding() const { return bytes_; }

  protected:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        // Runs before the counters change, so they stay correct if the upstream throws.
        void* p = upstream_->allocate(bytes, alignment);
        ++allocations_;
        bytes_ += bytes;
        return p;
    }
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override {
        ++deallocations_;
        bytes_ -= bytes;
        upstream_->deallocate(p, bytes, alignment);
    }
    // Only the same object is equal: a block returned through another resource would upset the
    // counts of both.
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }

    std::pmr::memory_resource* upstream_;
    std::size_t allocations_ = 0;
    std::size_t deallocations_ = 0;
    std::size_t bytes_ = 0;
};

// Lets `budget` allocations through, then throws std::bad_alloc for every later one.
class FailingResource : public CountingResource {
  public:
    explicit FailingResource(std::size_t budget) : budget_(budget) {}
    bool failed() const { return failed_; }

  private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        if (budget_ == 0) {
            // Recorded before the throw, so a test can see the refusal even if the code under test
            // catches the exception.
            failed_ = true;
            throw std::bad_alloc();
        }
        --budget_;
        return CountingResource::do_allocate(bytes, alignment);
    }
    std::size_t budget_;
    bool failed_ = false;
};

}  // namespace test_support
