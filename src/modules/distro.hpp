#pragma once

#include "src/error.hpp"
#include "src/module.hpp"

#include <optional>
#include <string_view>

namespace app::modules::distro {

// The distribution's name: the NAME value of "/etc/os-release", or "Unknown OS".
util::expected<std::string_view, Error> cb();

extern const module distro;

// The file is read whole into a buffer of this many bytes; a longer one is refused.
inline constexpr std::size_t max_file_size = 1024;

// The value of the first line that starts with "NAME=", without one pair of enclosing double
// quotes; nothing when no line does.
std::optional<std::string_view> nameValue(std::string_view contents) noexcept;

// cb on another file.
util::expected<std::string_view, Error> readName(const char* path);

}  // namespace app::modules::distro
