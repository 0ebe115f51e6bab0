/*
 * Turns failed open and read calls into errno values, with readFull looping over readSome.
 */
#include "util/fd.hpp"

#include <fcntl.h>
#include <unistd.h>

namespace util {

expected<Fd, int> Fd::openReadOnly(const char* path) noexcept {
    const int fd = retryOnInterrupt([path] { return ::open(path, O_RDONLY | O_CLOEXEC); });
    if (fd < 0) return unexpected(errno);
    return Fd(fd);
}

expected<std::size_t, int> Fd::readSome(std::span<char> into) const noexcept {
    const ssize_t n = retryOnInterrupt([&] { return ::read(fd_, into.data(), into.size()); });
    if (n < 0) return unexpected(errno);
    return static_cast<std::size_t>(n);
}

expected<std::size_t, int> Fd::readFull(std::span<char> into) const noexcept {
    std::size_t done = 0;
    while (done < into.size()) {
        // One read may deliver less than asked: filling 4096 bytes can take reads of 1000 and
        // 3096. At the end of the file the count simply stays short.
        auto n = readSome(into.subspan(done));
        // The count of bytes already read is lost on an error.
        if (!n) return unexpected(n.error());
        if (*n == 0) break;
        done += *n;
    }
    return done;
}

void Fd::close() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace util
