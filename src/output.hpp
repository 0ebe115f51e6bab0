#pragma once

// Standard output through one fixed buffer. A piece that fits is only copied; one that does
// not goes to the system at once, in one gathered write behind the buffered bytes, so nothing
// is copied twice and small outputs reach the system in a single write at the end.

#include "src/error.hpp"
#include "util/expected.hpp"

#include <sys/types.h>
#include <sys/uio.h>

#include <cstddef>
#include <string_view>

namespace app::output {

class Writer {
  public:
    static constexpr std::size_t capacity = 1024;
    using WritevFn = ssize_t (*)(int fd, const struct iovec* iov, int count);

    // `writev` is the system call unless a test stands in for it.
    explicit Writer(int fd, WritevFn writev = &::writev) noexcept : fd_(fd), writev_(writev) {}
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Queues `piece`; WriteFailed when the system refuses bytes that had to go out.
    util::expected<void, Error> write(std::string_view piece) noexcept;
    // Hands every buffered byte to the system.
    util::expected<void, Error> flush() noexcept;

    std::size_t buffered() const noexcept { return size_; }

  private:
    // One gathered write of the buffer and `piece`; drops what was accepted from both.
    util::expected<void, Error> writeOut(std::string_view& piece) noexcept;

    int fd_;
    WritevFn writev_;
    std::size_t size_ = 0;
    char buffer_[capacity];
};

}  // namespace app::output
