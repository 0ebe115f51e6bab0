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
inline std::pmr::memory_resource* const gpa = &page_resource;

}  // namespace app
