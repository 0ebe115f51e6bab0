#pragma once

// Where an error was raised or passed on. std::source_location would do, but clang 14 (fuzzing,
// clang-tidy) cannot compile libstdc++'s; the compiler built-ins behind it work in both.

#include <cstdint>

namespace util {

struct SourceLocation {
    const char* file = "";
    const char* function = "";
    std::uint_least32_t line = 0;

    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            const char* function = __builtin_FUNCTION(),
                                            std::uint_least32_t line = __builtin_LINE()) noexcept {
        return SourceLocation{file, function, line};
    }
};

}  // namespace util
