#pragma once

// The application's error: the name the user sees and the places it passed through.
//
// An error is raised with `fail(...)` where it starts and handed up with `passOn(...)` at each
// caller, so the report can show its way, innermost place first:
//
//     if (!text) return app::passOn(text.error());
//
// Names come from the application's own failures, from the TOML reader and from the FIGlet
// renderer; each overload of `fail` takes one of those kinds.

#include "figlet/error.hpp"
#include "toml/error.hpp"
#include "util/expected.hpp"
#include "util/source_location.hpp"

#include <array>
#include <cstddef>
#include <string_view>

namespace app {

// Failures that belong to the application itself. The file errors are the reader's
// (toml::errorFromErrno), so one errno mapping serves the whole program.
enum class AppError {
    OutOfMemory,
    WriteFailed,
    InvalidFormat,
    InvalidCharacter,
    UnknownModule,
    LoadUnavailable,
    FileTooBig,
    Unexpected,
};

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
