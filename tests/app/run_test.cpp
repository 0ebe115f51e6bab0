/*
 * Runs lists of module entries through app::main::printEntries and compares the exact bytes
 * written and the result returned. The helper print gives the writer one end of a pipe, flushes
 * it, then collects the text from the other end. Expected records are built by calling the same
 * module callbacks, so the tests hold on whatever machine runs them.
 */
#include "src/main.hpp"
#include "src/modules/distro.hpp"
#include "src/modules/kernel.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using app::main::Entry;

struct Printed {
    std::string out;
    util::expected<void, app::Error> result;
};

// The pipe is read only after the writer has finished, so the output must fit in the pipe's
// buffer. A longer output would block the flush forever.
Printed print(const std::vector<Entry>& entries) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    Printed printed;
    {
        app::output::Writer writer(fds[1]);
        printed.result = app::main::printEntries(entries, writer);
        EXPECT_TRUE(writer.flush());
    }
    // With the write end still open, read would wait for more data instead of returning 0, and the
    // loop below would never end.
    close(fds[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        printed.out.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    return printed;
}

std::string kernel() {
    return std::string(*app::modules::kernel::cb());
}
std::string distro() {
    return std::string(*app::modules::distro::cb());
}

TEST(PrintEntries, RecordsInOrderWithLabels) {
    struct Case {
        std::string_view what;
        std::vector<Entry> entries;
        std::string out;
    };
    const Case cases[] = {
        {"empty", {}, ""},
        {"two modules",
         {{"kernel", {}}, {"distro", {}}},
         "Kernel: " + kernel() + "\nDistro: " + distro() + "\n"},
        {"same module twice",
         {{"kernel", {}}, {"kernel", {}}},
         "Kernel: " + kernel() + "\nKernel: " + kernel() + "\n"},
        // A formatter name matching no row, whatever its likeness to one, leaves the label on.
        {"unknown formatters",
         {{"kernel", "FIG"}, {"kernel", ""}, {"kernel", "nonesuch"}},
         "Kernel: " + kernel() + "\nKernel: " + kernel() + "\nKernel: " + kernel() + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what));
        Printed printed = print(c.entries);
        EXPECT_TRUE(printed.result);
        EXPECT_EQ(printed.out, c.out);
    }
}

TEST(PrintEntries, UnknownModuleEndsTheRunAfterEarlierRecords) {
    // Module names match exactly: a capital letter or a trailing blank is enough to make one
    // unknown.
    for (std::string_view name : {"Kernel", "kernel ", "", "nosuch"}) {
        SCOPED_TRACE(std::string(name));
        Printed printed = print({{"kernel", {}}, {name, {}}, {"distro", {}}});
        ASSERT_FALSE(printed.result);
        EXPECT_EQ(printed.result.error().name, "UnknownModule");
        // The distro entry after the bad name leaves no output, while the kernel record before it
        // is kept.
        EXPECT_EQ(printed.out, "Kernel: " + kernel() + "\n");
    }
}

TEST(DefaultConfig, SevenLinesOf125Bytes) {
    EXPECT_EQ(app::main::default_config.size(), 125u);
    EXPECT_EQ(std::count(app::main::default_config.begin(), app::main::default_config.end(), '\n'),
              7);
    EXPECT_TRUE(app::main::default_config.ends_with("]\n"));
}

}  // namespace
