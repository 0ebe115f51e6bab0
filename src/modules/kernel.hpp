#pragma once

#include "src/error.hpp"
#include "src/module.hpp"

#include <sys/utsname.h>

#include <string_view>

namespace app::modules::kernel {

// The kernel release from uname.
util::expected<std::string_view, Error> cb();

extern const module kernel;

// The release field up to its first NUL, or the whole field when it holds none.
std::string_view releaseOf(const struct utsname& names) noexcept;

}  // namespace app::modules::kernel
