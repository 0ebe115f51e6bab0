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

// The C library's host-name maximum, or 255 when it knows none.
std::size_t hostNameMax() noexcept;

// cb on another file and maximum.
util::expected<std::string_view, Error> readHostname(const char* path, std::size_t max);

}  // namespace app::modules::hostname
