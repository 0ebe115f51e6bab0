#pragma once

// Hands a failed result's error up to the caller unchanged, so the happy path reads straight:
//
//     auto text = readText(ctx);
//     UTIL_PASS_ON(text);
//     use(*text);
//
// The enclosing function returns util::expected with the same error type. The application's
// APP_PASS_ON (src/error.hpp) does the same and adds the place to the error's trace.

#include "util/expected.hpp"

#define UTIL_PASS_ON(result)                             \
    do {                                                 \
        if (!(result)) [[unlikely]]                      \
            return ::util::unexpected((result).error()); \
    } while (false)
