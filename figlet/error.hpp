#pragma once

#include <string_view>

namespace figlet {

// Every failure of the renderer; the names are what users see.
enum class Error {
    OutOfMemory,
    InvalidHeaderValue,
    MissingRequiredHeader,
    InvalidWidth,
    InvalidHeight,
    InvalidEndmark,
    MissingCharTag,
    InvalidCharTag,
    InvalidUtf8,
};

std::string_view errorName(Error error) noexcept;

}  // namespace figlet
