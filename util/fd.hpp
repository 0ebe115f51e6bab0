#pragma once

// An owned file descriptor, closed exactly once, and system calls retried when a signal
// interrupts them. Failures are errno values; each caller names them in its own error type.

#include <cerrno>
#include <cstddef>
#include <span>
#include <utility>

#include "util/expected.hpp"

namespace util {

// Calls `call` again for as long as it fails with EINTR; returns its last result.
template <class Call>
auto retryOnInterrupt(Call&& call) noexcept(noexcept(call())) {
    for (;;) {
        auto result = call();
        if (!(result < 0 && errno == EINTR)) return result;
    }
}

class Fd {
  public:
    Fd() noexcept = default;
    explicit Fd(int fd) noexcept : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { close(); }

    int get() const noexcept { return fd_; }

    // Opens `path` read-only (absolute, or relative to the working directory).
    static expected<Fd, int> openReadOnly(const char* path) noexcept;

    // One read of up to into.size() bytes; the count delivered, 0 at the end of the file.
    expected<std::size_t, int> readSome(std::span<char> into) const noexcept;
    // Reads until `into` is full or the file ends; the count read.
    expected<std::size_t, int> readFull(std::span<char> into) const noexcept;

  private:
    // Not retried: Linux releases the descriptor even when close is interrupted.
    void close() noexcept;

    int fd_ = -1;
};

}  // namespace util
