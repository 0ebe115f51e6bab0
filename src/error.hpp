#pragma once

// The application's error: the name the user sees and the places it passed through.
//
// An error is raised with `fail(...)` where it starts and handed up with `passOn(...)` at each
// caller, so the report can show its way, innermost place first:
//
//     APP_PASS_ON(text);   // if (!text) return app::passOn(text.error());
//
// Names come from the application's own failures, from the TOML reader and from the FIGlet
// renderer; each overload of `fail` takes one of those kinds.

#include "figlet/error.hpp"
#include "toml/error.hpp"
#include "util/error_names.hpp"
#include "util/expected.hpp"
#include "util/source_location.hpp"

#include <array>
#include <cstddef>
#include <string_view>

namespace app {

// Failures that belong to the application itself. The file errors are the reader's
// (toml::errorFromErrno), so one errno mapping serves the whole program.
#define APP_ERRORS(X)   \
    X(OutOfMemory)      \
    X(WriteFailed)      \
    X(InvalidFormat)    \
    X(InvalidCharacter) \
    X(UnknownModule)    \
    X(LoadUnavailable)  \
    X(FileTooBig)       \
    X(Unexpected)

enum class AppError { APP_ERRORS(UTIL_ERROR_ENUMERATOR) };

std::string_view errorName(AppError error) noexcept;

struct Error {
    // Places past this many are dropped; the innermost ones are the telling ones.
    static constexpr std::size_t trace_capacity = 16;

    std::string_view name;
    std::array<util::SourceLocation, trace_capacity> trace{};
    std::size_t trace_len = 0;

    // Appends a place unless the trace is full.
    void addPlace(util::SourceLocation where) noexcept;
};

// A new error with `where` as its first place.
Error makeError(std::string_view name,
                util::SourceLocation where = util::SourceLocation::current()) noexcept;

util::unexpected<Error> fail(AppError error,
                             util::SourceLocation where = util::SourceLocation::current()) noexcept;
util::unexpected<Error> fail(toml::Error error,
                             util::SourceLocation where = util::SourceLocation::current()) noexcept;
util::unexpected<Error> fail(figlet::Error error,
                             util::SourceLocation where = util::SourceLocation::current()) noexcept;
// The file error for an errno value.
util::unexpected<Error> failErrno(
    int errno_value, util::SourceLocation where = util::SourceLocation::current()) noexcept;

// The same error, with `where` added to its trace.
util::unexpected<Error> passOn(
    Error error, util::SourceLocation where = util::SourceLocation::current()) noexcept;

// Writes the report to descriptor `fd`: "error: ", the name, "\n", then one line per place,
// "    at FILE:LINE in FUNCTION". Write failures are ignored: there is nowhere left to report them.
void writeReport(const Error& error, int fd) noexcept;

}  // namespace app

// Returns `result`'s error from the enclosing function, with this place added to its trace.
#define APP_PASS_ON(result)                         \
    do {                                            \
        if (!(result)) [[unlikely]]                 \
            return ::app::passOn((result).error()); \
    } while (false)
