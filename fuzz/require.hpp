#pragma once

// A broken expectation about the code under test: say which and where, then crash so that the
// fuzzer keeps the input.

#include "util/invariant.hpp"

inline void require(bool condition, util::SourceLocation where = util::SourceLocation::current()) {
    if (!condition) [[unlikely]]
        util::invariantViolated("fuzz expectation failed", where);
}
