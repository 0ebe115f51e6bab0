/*
 * Forwards each call to util::Fd and turns a failure's errno value into an Error. failErrno takes
 * its default location at the call, so the trace starts in the wrapper that failed.
 */
#include "src/file.hpp"

#include <utility>

namespace app::file {

util::expected<util::Fd, Error> openReadOnly(const char* path) noexcept {
    auto fd = util::Fd::openReadOnly(path);
    if (!fd) return failErrno(fd.error());
    return std::move(*fd);
}

util::expected<std::size_t, Error> readOnce(const util::Fd& fd, std::span<char> buffer) noexcept {
    auto n = fd.readSome(buffer);
    if (!n) return failErrno(n.error());
    return *n;
}

util::expected<std::size_t, Error> readFull(const util::Fd& fd, std::span<char> buffer) noexcept {
    auto n = fd.readFull(buffer);
    if (!n) return failErrno(n.error());
    return *n;
}

}  // namespace app::file
