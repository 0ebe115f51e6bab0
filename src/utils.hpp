#pragma once

#include "src/error.hpp"
#include "util/expected.hpp"

#include <cstdint>
#include <string_view>

namespace app::utils {

// A count of seconds in words, largest unit first: "2 days, 3 hours, 4 minutes". Seconds are
// named only below one minute. The text is new memory from gpa; the error is OutOfMemory.
util::expected<std::string_view, Error> secs_to_time(std::uint64_t secs);

}  // namespace app::utils
