/*
 * Turns failures of the application, the TOML reader and the FIGlet renderer into one Error value
 * and prints it. Each `fail` overload looks up the name and has makeError record the first place;
 * passOn appends one more place per caller, and writeReport prints them in that order. The error
 * holds its name as a view, so the characters must outlive it. Nothing here allocates.
 */
#include "src/error.hpp"

#include "util/fd.hpp"

#include <unistd.h>

#include <cstring>

namespace app {

std::string_view errorName(AppError error) noexcept {
    using enum AppError;
    switch (error) { APP_ERRORS(UTIL_ERROR_NAME_CASE) }
    // Reached only by a value outside the enumerators, since the switch is built from the same
    // list as the enum.
    return "Unexpected";
}

void Error::addPlace(util::SourceLocation where) noexcept {
    if (trace_len < trace_capacity) trace[trace_len++] = where;
}

Error makeError(std::string_view name, util::SourceLocation where) noexcept {
    Error error;
    error.name = name;
    error.addPlace(where);
    return error;
}

util::unexpected<Error> fail(AppError error, util::SourceLocation where) noexcept {
    return util::unexpected(makeError(errorName(error), where));
}

util::unexpected<Error> fail(toml::Error error, util::SourceLocation where) noexcept {
    return util::unexpected(makeError(toml::errorName(error), where));
}

util::unexpected<Error> fail(figlet::Error error, util::SourceLocation where) noexcept {
    return util::unexpected(makeError(figlet::errorName(error), where));
}

util::unexpected<Error> failErrno(int errno_value, util::SourceLocation where) noexcept {
    return fail(toml::errorFromErrno(errno_value), where);
}

util::unexpected<Error> passOn(Error error, util::SourceLocation where) noexcept {
    error.addPlace(where);
    return util::unexpected(error);
}

namespace {

// The report is put together in a fixed buffer: it must not need memory, since running out
// of it is one of the things it reports. A report longer than the buffer goes out in pieces.
class ReportWriter {
  public:
    explicit ReportWriter(int fd) noexcept : fd_(fd) {}

    void add(std::string_view text) noexcept {
        while (!text.empty()) {
            // A full buffer is written out only when more text arrives. flush empties it even when
            // the write fails, so `room` is at least 1 and the loop always advances.
            if (size_ == sizeof(buffer_)) flush();
            std::size_t room = sizeof(buffer_) - size_;
            std::size_t n = text.size() < room ? text.size() : room;
            std::memcpy(buffer_ + size_, text.data(), n);
            size_ += n;
            text.remove_prefix(n);
        }
    }
    void addNumber(unsigned long value) noexcept {
        char digits[24];
        std::size_t n = 0;
        do {
            // Digits are stored from the end backwards, lowest first: 305 puts '5', '0', '3' at
            // indexes 23, 22 and 21, and the view then starts at 21 with length 3.
            digits[sizeof(digits) - 1 - n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        add({digits + sizeof(digits) - n, n});
    }
    void flush() noexcept {
        std::size_t done = 0;
        while (done < size_) {
            const ssize_t n =
                util::retryOnInterrupt([&] { return ::write(fd_, buffer_ + done, size_ - done); });
            // A short write continues from `done`; an error or a zero count ends the loop, and the
            // unwritten rest is dropped.
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        size_ = 0;
    }

  private:
    int fd_;
    char buffer_[1024];
    std::size_t size_ = 0;
};

}  // namespace

void writeReport(const Error& error, int fd) noexcept {
    ReportWriter out(fd);
    out.add("error: ");
    out.add(error.name);
    out.add("\n");
    for (std::size_t i = 0; i < error.trace_len; ++i) {
        const util::SourceLocation& place = error.trace[i];
        out.add("    at ");
        // Files of this tree are named by their path in it: the build maps the tree's root
        // away (-fmacro-prefix-map).
        out.add(place.file);
        out.add(":");
        out.addNumber(place.line);
        out.add(" in ");
        out.add(place.function);
        out.add("\n");
    }
    // ReportWriter has no destructor that flushes, so without this call the last piece would be
    // lost.
    out.flush();
}

}  // namespace app
