#pragma once

#include "src/error.hpp"
#include "util/expected.hpp"

#include <string_view>

namespace app {

// A text transformer. The callback reads its argument during the call only (it neither keeps
// nor releases it) and returns a new text that belongs to the caller; the output loop never
// releases it, so it may come from gpa.
struct formatter {
    std::string_view name;  // matched against Entry.f
    util::expected<std::string_view, Error> (*callback)(std::string_view text);
};

}  // namespace app
