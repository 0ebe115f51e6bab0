#pragma once

// A broken internal invariant (an index out of range, an absent value unwrapped, an arithmetic
// overflow) is a bug, not an input error: the program stops at once, saying what broke and
// where, with a stack trace.

#include "util/source_location.hpp"

namespace util {

// Writes "invariant violated: MESSAGE at FILE:LINE in FUNCTION" and a stack trace to standard
// error, then aborts.
[[noreturn]] void invariantViolated(const char* message,
                                    SourceLocation where = SourceLocation::current()) noexcept;

// Stops the program through invariantViolated unless `condition` holds.
constexpr void check(bool condition, const char* message,
                     SourceLocation where = SourceLocation::current()) noexcept {
    if (!condition) [[unlikely]]
        invariantViolated(message, where);
}

}  // namespace util
