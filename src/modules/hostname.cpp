/*
 * Reads a host-name file once, straight into a gpa block, and returns a view of the bytes that
 * arrived.
 */
#include "src/modules/hostname.hpp"

#include "src/file.hpp"
#include "src/gpa.hpp"

#include <unistd.h>

#include <new>

namespace app::modules::hostname {

const module hostname{"hostname", "Hostname: ", &cb};

std::size_t hostNameMax(long answer) noexcept {
    return answer < 0 ? std::size_t{255} : static_cast<std::size_t>(answer);
}

util::expected<std::string_view, Error> readHostname(const char* path, std::size_t max) {
    auto fd = file::openReadOnly(path);
    APP_PASS_ON(fd);
    char* buffer;
    try {
        // The block keeps its max bytes even when the name is shorter, so the size of the returned
        // view is not the size to deallocate with.
        buffer = static_cast<char*>(gpa->allocate(max, 1));
    } catch (const std::bad_alloc&) {
        return fail(AppError::OutOfMemory);
    }
    // A single read: the name is what the file holds up to the maximum, nothing is parsed.
    auto size = file::readOnce(*fd, {buffer, max});
    if (!size) {
        // On this path no caller receives the block, so it goes back here.
        gpa->deallocate(buffer, max, 1);
        return passOn(size.error());
    }
    return std::string_view(buffer, *size);
}

util::expected<std::string_view, Error> cb() {
    auto name = readHostname("/etc/hostname", hostNameMax(sysconf(_SC_HOST_NAME_MAX)));
    APP_PASS_ON(name);
    return *name;
}

}  // namespace app::modules::hostname
