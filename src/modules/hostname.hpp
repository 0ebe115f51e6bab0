#pragma once

#include "src/error.hpp"
#include "src/module.hpp"

#include <cstddef>
#include <string_view>

namespace app::modules::hostname {

// The bytes of one read of "/etc/hostname", trailing line break included, at most the
// host-name maximum.
util::expected<std::string_view, Error> cb();

extern const module hostname;

// The size of the host-name read for `answer`, what sysconf gives for _SC_HOST_NAME_MAX: that
// count, or 255 when it knows none (-1).
std::size_t hostNameMax(long answer) noexcept;

// cb on another file and maximum.
util::expected<std::string_view, Error> readHostname(const char* path, std::size_t max);

}  // namespace app::modules::hostname
