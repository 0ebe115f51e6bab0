#pragma once

#include "src/error.hpp"
#include "util/expected.hpp"

#include <string_view>

namespace app {

// An information module. Its callback returns a text that belongs to the caller; the output
// loop never releases it, so a module may return memory from gpa or a constant text.
struct module {
    std::string_view name;    // matched against Entry.m
    std::string_view prefix;  // the label written before the text
    util::expected<std::string_view, Error> (*callback)();
};

}  // namespace app
