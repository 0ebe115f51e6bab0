/*
 * Checks the names an app::Error carries, the places in its trace and the report written from
 * both. reportOf captures a report through a pipe, while inner and outer produce a real trace of
 * two places.
 */
#include "src/error.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace {

// The report is written before anything reads the pipe, so it has to fit into the pipe's own
// buffer or writeReport would block. The write end is closed before the loop because read gives 0
// only once no writer is left.
std::string reportOf(const app::Error& error) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    app::writeReport(error, fds[1]);
    close(fds[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    return text;
}

// The line of the fail call below. A line added between the two changes the distance and breaks
// the expected report.
constexpr int inner_line = __LINE__ + 2;
util::expected<int, app::Error> inner() {
    return app::fail(toml::Error::FileNotFound);
}

// Likewise the line of the passOn call, which adds the second place.
constexpr int outer_line = __LINE__ + 3;
util::expected<int, app::Error> outer() {
    auto value = inner();
    if (!value) return app::passOn(value.error());
    return *value;
}

TEST(ErrorReport, NameThenPlacesInnermostFirst) {
    auto result = outer();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().name, "FileNotFound");
    std::string report = reportOf(result.error());
    // Places are named by their path in the source tree, whatever directory was built.
    std::string expected =
        "error: FileNotFound\n"
        "    at tests/app/error_test.cpp:" +
        std::to_string(inner_line) +
        " in inner\n"
        "    at tests/app/error_test.cpp:" +
        std::to_string(outer_line) + " in outer\n";
    EXPECT_EQ(report, expected);
}

TEST(ErrorReport, NamesFromEveryKind) {
    EXPECT_EQ(app::fail(app::AppError::WriteFailed).error().name, "WriteFailed");
    EXPECT_EQ(app::fail(figlet::Error::InvalidUtf8).error().name, "InvalidUtf8");
    EXPECT_EQ(app::failErrno(EISDIR).error().name, "IsDir");
}

TEST(ErrorReport, TraceKeepsTheInnermostPlacesWhenFull) {
    app::Error error = app::makeError("OutOfMemory", util::SourceLocation{"first.cpp", "f", 1});
    // makeError has filled the first slot, so twice the capacity overruns the trace; the later
    // places are the ones dropped.
    for (std::size_t i = 0; i < 2 * app::Error::trace_capacity; ++i)
        error = app::passOn(error, util::SourceLocation{"later.cpp", "g", 2}).error();
    EXPECT_EQ(error.trace_len, app::Error::trace_capacity);
    EXPECT_EQ(std::string(error.trace[0].file), "first.cpp");
    std::string report = reportOf(error);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(report.rfind("error: OutOfMemory\n    at first.cpp:1 in f\n", 0), 0u);
}

TEST(ErrorReport, LongReportIsWrittenWhole) {
    std::string long_name(3000, 'x');
    app::Error error = app::makeError(long_name, util::SourceLocation{"a.cpp", "h", 7});
    EXPECT_EQ(reportOf(error), "error: " + long_name + "\n    at a.cpp:7 in h\n");
}

}  // namespace
