#pragma once

// Reading the system files behind the modules: an owned descriptor that is closed exactly once,
// and reads that retry only on interruption.

#include "src/error.hpp"
#include "util/expected.hpp"

#include <cstddef>
#include <span>

namespace app::file {

class Fd {
  public:
    explicit Fd(int fd) noexcept : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Fd& operator=(Fd&&) = delete;
    Fd(const Fd&) = delete;
    ~Fd();

    int get() const noexcept { return fd_; }

  private:
    int fd_;
};

// Opens `path` read-only; failures are the file errors.
util::expected<Fd, Error> openReadOnly(const char* path) noexcept;

// One read request into `buffer`; the count of bytes delivered (0 at end of file).
util::expected<std::size_t, Error> readOnce(const Fd& fd, std::span<char> buffer) noexcept;

// Reads until `buffer` is full or the file ends; the count of bytes read.
util::expected<std::size_t, Error> readFull(const Fd& fd, std::span<char> buffer) noexcept;

}  // namespace app::file
