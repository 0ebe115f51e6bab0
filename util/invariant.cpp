/*
 * Prints the message, its place and a stack trace to standard error, then aborts.
 */
#include "util/invariant.hpp"

#include <execinfo.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace util {

namespace {

// Only plain writes: the heap or stdio may be what broke.
void put(const char* text) noexcept {
    std::size_t left = std::strlen(text);
    while (left != 0) {
        const ssize_t n = ::write(STDERR_FILENO, text, left);
        // A failed write drops the rest of this text, so the report still goes on to the abort.
        if (n <= 0) return;
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

void putNumber(unsigned long value) noexcept {
    char digits[24];
    char* first = digits + sizeof digits;
    *--first = '\0';
    // Fills the array backwards, since the last digit comes first: 407 yields 7, 0, 4. Testing
    // after the step makes 0 print as one digit.
    do {
        *--first = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    put(first);
}

}  // namespace

void invariantViolated(const char* message, SourceLocation where) noexcept {
    put("invariant violated: ");
    put(message);
    put(" at ");
    put(where.file);
    put(":");
    putNumber(where.line);
    put(" in ");
    put(where.function);
    put("\n");
    void* frames[64];
    // Writes straight to the descriptor, whereas backtrace_symbols would allocate its result with
    // malloc.
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    std::abort();
}

}  // namespace util
