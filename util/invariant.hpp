#pragma once

// A broken internal invariant (an index out of range, an absent value unwrapped, an arithmetic
// overflow) is a bug, not an input error: the program stops at once, saying what broke and
// where, with a stack trace.

#include "util/source_location.hpp"

namespace util {

// Writes "invariant violated: MESSAGE at FILE:LINE in FUNCTION" and a stack trace to standard
// error, then aborts.
[[noreturn, gnu::cold]] void invariantViolated(
    const char* message, SourceLocation where = SourceLocation::current()) noexcept;

}  // namespace util

// Stops the program through util::invariantViolated unless `condition` holds. A macro, so that
// the place is only put together on the failing path: hot loops pay for the test alone.
#define UTIL_CHECK(condition, message)          \
    do {                                        \
        if (!(condition)) [[unlikely]]          \
            ::util::invariantViolated(message); \
    } while (false)
