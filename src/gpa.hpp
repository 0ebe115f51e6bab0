#pragma once

// The process-wide allocator. Each request gets whole pages of its own straight from the
// kernel, and a release gives them back at once; nothing is pooled and nothing checks for
// leaks at exit. Failure throws std::bad_alloc.

#include <cstddef>
#include <memory_resource>

namespace app {

class PageResource final : public std::pmr::memory_resource {
  public:
    constexpr PageResource() noexcept = default;

  private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override;
};

extern PageResource page_resource;

// Constant-initialised: usable from any start-up code, no initialisation order to mind.
// Only tests replace it (setGpa), to run the application's code on a counting or failing
// resource; code reads it at each use and never keeps a copy.
inline constinit std::pmr::memory_resource* gpa = &page_resource;

// Puts `resource` in place of the process-wide allocator; returns the one it replaces.
inline std::pmr::memory_resource* setGpa(std::pmr::memory_resource* resource) noexcept {
    std::pmr::memory_resource* previous = gpa;
    gpa = resource;
    return previous;
}

}  // namespace app
