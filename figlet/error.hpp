#pragma once

#include <string_view>

#include "util/error_names.hpp"

namespace figlet {

// Every failure of the renderer; the names are what users see.
#define FIGLET_ERRORS(X)     \
    X(OutOfMemory)           \
    X(InvalidHeaderValue)    \
    X(MissingRequiredHeader) \
    X(InvalidWidth)          \
    X(InvalidHeight)         \
    X(InvalidEndmark)        \
    X(MissingCharTag)        \
    X(InvalidCharTag)        \
    X(InvalidUtf8)

enum class Error { FIGLET_ERRORS(UTIL_ERROR_ENUMERATOR) };

std::string_view errorName(Error error) noexcept;

}  // namespace figlet
