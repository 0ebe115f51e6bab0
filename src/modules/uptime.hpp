#pragma once

#include "src/error.hpp"
#include "src/module.hpp"

#include <cstdint>
#include <string_view>

namespace app::modules::uptime {

// How long the system has been up, in words, from the first field of "/proc/uptime".
util::expected<std::string_view, Error> cb();

extern const module uptime;

// Only this much of the file is looked at; the first field is far shorter.
inline constexpr std::size_t read_size = 64;

// The whole seconds of the first blank-separated field of `data`.
util::expected<std::uint64_t, Error> secondsOf(std::string_view data) noexcept;

// cb on another file.
util::expected<std::string_view, Error> readUptime(const char* path);

}  // namespace app::modules::uptime
