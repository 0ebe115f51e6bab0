/*
 * Wraps open and read so that a failure comes back as a value made from errno; readFull builds on
 * readOnce, which holds the retry after EINTR.
 */
#include "src/file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace app::file {

Fd::~Fd() {
    // A moved-from Fd holds -1, and this test keeps it from closing the new owner's descriptor.
    if (fd_ >= 0) ::close(fd_);
}

util::expected<Fd, Error> openReadOnly(const char* path) noexcept {
    int fd;
    do {
        fd = ::open(path, O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return failErrno(errno);
    return Fd(fd);
}

util::expected<std::size_t, Error> readOnce(const Fd& fd, std::span<char> buffer) noexcept {
    ssize_t n;
    do {
        n = ::read(fd.get(), buffer.data(), buffer.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0) return failErrno(errno);
    return static_cast<std::size_t>(n);
}

util::expected<std::size_t, Error> readFull(const Fd& fd, std::span<char> buffer) noexcept {
    std::size_t done = 0;
    while (done < buffer.size()) {
        // A short read goes on behind the bytes already delivered: after 300 of 1025, the next
        // request is for 725.
        auto n = readOnce(fd, buffer.subspan(done));
        if (!n) return passOn(n.error());
        if (*n == 0) break;
        done += *n;
    }
    return done;
}

}  // namespace app::file
