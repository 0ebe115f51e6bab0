/*
 * Tests the module table and the distro, hostname, kernel and uptime modules. Most cases write a
 * file into a TempDir and pass its path to readName, readHostname or readUptime, the functions
 * behind each cb that take a path. Others feed a named pipe in two steps, swap gpa for a failing
 * resource, or count open descriptors. A test that swaps gpa has to put the former one back before
 * it can return.
 */
#include "src/gpa.hpp"
#include "src/modules/distro.hpp"
#include "src/modules/hostname.hpp"
#include "src/modules/init.hpp"
#include "src/modules/kernel.hpp"
#include "src/modules/uptime.hpp"
#include "tests/app/temp_dir.hpp"
#include "tests/support/memory.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace std::string_view_literals;

TEST(ModuleTable, FiveRowsInOrderWithTheirLabels) {
    // Each label ends in a blank because the output loop writes the text directly behind it.
    const std::pair<std::string_view, std::string_view> expected[] = {{"distro", "Distro: "},
                                                                      {"hostname", "Hostname: "},
                                                                      {"kernel", "Kernel: "},
                                                                      {"load", "Load: "},
                                                                      {"uptime", "Uptime: "}};
    // This has to stop the test on a mismatch, since the loop below indexes the table by the
    // expected count.
    ASSERT_EQ(app::modules::init::modules.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(app::modules::init::modules[i]->name, expected[i].first);
        EXPECT_EQ(app::modules::init::modules[i]->prefix, expected[i].second);
        EXPECT_NE(app::modules::init::modules[i]->callback, nullptr);
    }
}

TEST(Distro, NameValue) {
    struct Case {
        std::string_view contents;
        std::optional<std::string_view> value;
    };
    // The key counts only at the very start of a line and in capitals, so PRETTY_NAME=, a leading
    // blank and name= all miss. An empty value is still a value and differs from nullopt.
    const Case cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nID=debian\n", "Debian GNU/Linux"},
        {"ID=arch\nNAME=Arch", "Arch"},   // last line without a line feed
        {"NAME='Alpine'\n", "'Alpine'"},  // single quotes stay
        {"NAME=\n", ""},
        {"NAME=\"\"\n", ""},
        {"NAME=\"\n", "\""},  // one byte is no pair of quotes
        {"NAME=\"Open\n", "\"Open"},
        {"NAME=\"Fedora\"\r\nID=fedora\n", "\"Fedora\"\r"},  // CR is the last byte: quotes stay
        {"NAME=a\"b\"\n", "a\"b\""},
        {"PRETTY_NAME=\"Debian\"\n", std::nullopt},
        {" NAME=spaced\nname=lower\n", std::nullopt},
        {"NAME=first\nNAME=second\n", "first"},
        {"PRETTY_NAME=x\nNAME=y\n", "y"},
        {"", std::nullopt},
        {"\n\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.contents));
        EXPECT_EQ(app::modules::distro::nameValue(c.contents), c.value);
    }
}

TEST(Distro, ReadsTheFileWholeUpToItsLimit) {
    test_support::TempDir dir;
    std::string line = "NAME=\"Limit\"\n";
    // The line takes 13 bytes, so 1011 fill bytes bring the file to exactly 1024.
    std::string exact = line + std::string(app::modules::distro::max_file_size - line.size(), '#');
    auto name = app::modules::distro::readName(dir.write("exact", exact).c_str());
    ASSERT_TRUE(name);
    EXPECT_EQ(*name, "Limit");

    // The NAME line is within the first 1024 bytes here too, but the size is checked before the
    // search, so the file is refused.
    auto too_big = app::modules::distro::readName(dir.write("big", exact + "#").c_str());
    ASSERT_FALSE(too_big);
    EXPECT_EQ(too_big.error().name, "FileTooBig");

    auto unknown = app::modules::distro::readName(dir.write("none", "ID=x\n").c_str());
    ASSERT_TRUE(unknown);
    EXPECT_EQ(*unknown, "Unknown OS");
}

TEST(SystemFiles, OpenAndReadErrorsKeepTheirNames) {
    test_support::TempDir dir;
    std::string missing = (dir.path() / "missing").string();
    std::string directory = dir.path().string();
    // A path that goes on below a plain file makes the system answer ENOTDIR.
    std::string not_dir = dir.write("plain", "x") + "/below";
    struct Case {
        const std::string* path;
        std::string_view name;
    };
    // On Linux a directory can be opened for reading and it is the read that fails with EISDIR, so
    // that row covers the error path after a successful open.
    const Case cases[] = {{&missing, "FileNotFound"}, {&directory, "IsDir"}, {&not_dir, "NotDir"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.path);
        auto distro = app::modules::distro::readName(c.path->c_str());
        ASSERT_FALSE(distro);
        EXPECT_EQ(distro.error().name, c.name);
        auto hostname = app::modules::hostname::readHostname(c.path->c_str(), 64);
        ASSERT_FALSE(hostname);
        EXPECT_EQ(hostname.error().name, c.name);
    }
}

TEST(Hostname, OneReadOfAtMostTheMaximum) {
    test_support::TempDir dir;
    struct Case {
        std::string_view contents;
        std::size_t max;
        std::string_view text;
    };
    // A maximum below the file's length cuts the name without an error, and a maximum of 0 gives
    // an empty text that still counts as success.
    const Case cases[] = {
        {"vm\n", 64, "vm\n"},  // the line break stays
        {"", 64, ""},         {"abcdefgh\n", 4, "abcd"}, {"exact", 5, "exact"}, {"anything", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.contents) + " max " + std::to_string(c.max));
        auto text =
            app::modules::hostname::readHostname(dir.write("hostname", c.contents).c_str(), c.max);
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, c.text);
    }
}

// A source whose bytes come in two pieces, as from a pipe: the host name is what one read gives,
// while os-release and uptime are read on to their end.
TEST(Modules, SourceArrivingInPieces) {
    using namespace std::chrono_literals;
    struct Case {
        std::string_view what;
        std::string_view first, rest;
        // The rest comes once the module has returned, or after this long.
        std::chrono::milliseconds rest_after;
        util::expected<std::string_view, app::Error> (*read)(const char* path);
        std::string_view text;
    };
    // A second read for the host name would wait up to 5 seconds and then return "box\n", so the
    // result "box" proves a single read. The other two cannot return before the end of the data,
    // so their rest is sent after 100 ms. For uptime the pieces join to 3600.5, which is cut to
    // 3600 seconds.
    const Case cases[] = {
        {"hostname", "box", "\n", 5000ms,
         [](const char* path) { return app::modules::hostname::readHostname(path, 64); }, "box"},
        {"distro", "ID=x\n", "NAME=Late\n", 100ms, &app::modules::distro::readName, "Late"},
        {"uptime", "36", "00.5 1\n", 100ms, &app::modules::uptime::readUptime, "1 hour, "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what));
        test_support::TempDir dir;
        const std::string fifo = (dir.path() / "source").string();
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // Held open for writing: opening to read does not wait, and no end is seen before close.
        const int writer = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        ASSERT_EQ(write(writer, c.first.data(), c.first.size()),
                  static_cast<ssize_t>(c.first.size()));
        std::promise<void> returned;
        // The thread owns the write end from here on: closing it is what lets the reader see the
        // end of the data. As the descriptor was opened for both directions, a reader still exists
        // when the module has already closed its own, and the late write raises no SIGPIPE.
        std::thread rest([&c, writer, done = returned.get_future()] {
            (void)done.wait_for(c.rest_after);
            (void)!write(writer, c.rest.data(), c.rest.size());
            close(writer);
        });
        auto text = c.read(fifo.c_str());
        // This wakes the thread early in the host-name case, which would otherwise last the full 5
        // seconds.
        returned.set_value();
        // The join comes before the assertion: a failed ASSERT returns from the test, and
        // destroying a thread that is still joinable ends the process.
        rest.join();
        ASSERT_TRUE(text) << text.error().name;
        EXPECT_EQ(*text, c.text);
    }
}

// The read is as large as the C library's maximum; when it knows none, 255 bytes.
TEST(Hostname, ReadSizeForEachAnswerOfTheCLibrary) {
    struct Case {
        long answer;
        std::size_t size;
    };
    // Only a negative answer is replaced; 0 is passed on as a size of 0.
    const Case cases[] = {{-1, 255}, {0, 0}, {64, 64}, {255, 255}, {4096, 4096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(app::modules::hostname::hostNameMax(c.answer), c.size);
    }
}

TEST(Kernel, ReleaseUpToItsNul) {
    struct utsname names;
    // With every byte set to 'x', the result can end only at the NUL copied next: 14 characters
    // and the terminator make the 15 bytes.
    std::memset(&names, 'x', sizeof names);
    std::memcpy(names.release, "6.1.0-13-amd64", 15);
    EXPECT_EQ(app::modules::kernel::releaseOf(names), "6.1.0-13-amd64");

    // On Linux the field has 65 bytes, so 64 characters and a NUL are the longest terminated
    // release it can hold.
    std::memset(names.release, 'r', 64);
    names.release[64] = '\0';
    EXPECT_EQ(app::modules::kernel::releaseOf(names), std::string(64, 'r'));

    // The running kernel's release is not known in advance, so the same system call supplies the
    // expected value.
    ASSERT_EQ(uname(&names), 0);
    auto release = app::modules::kernel::cb();
    ASSERT_TRUE(release);
    EXPECT_EQ(*release, std::string_view(names.release));
}

// Every module gives OutOfMemory when gpa refuses, and leaves nothing allocated behind.
TEST(Modules, OutOfMemoryReleasesWorkingStorage) {
    test_support::TempDir dir;
    std::string os_release = dir.write("os-release", "NAME=\"Debian\"\n");
    std::string hostname_file = dir.write("hostname", "vm\n");
    struct Case {
        std::string_view what;
        util::expected<std::string_view, app::Error> (*run)(const std::string& os,
                                                            const std::string& host);
    };
    const Case cases[] = {
        {"distro", [](const std::string& os,
                      const std::string&) { return app::modules::distro::readName(os.c_str()); }},
        {"hostname",
         [](const std::string&, const std::string& host) {
             return app::modules::hostname::readHostname(host.c_str(), 64);
         }},
        {"kernel",
         [](const std::string&, const std::string&) { return app::modules::kernel::cb(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what));
        // With a budget of 0 the very first allocation fails. For distro that is the copy of a
        // value already found, for hostname the buffer, before anything is read.
        test_support::FailingResource failing(0);
        std::pmr::memory_resource* previous = app::setGpa(&failing);
        auto text = c.run(os_release, hostname_file);
        // The swap is undone before the assertions, because a failed ASSERT would leave the test
        // with gpa pointing to a destroyed resource.
        app::setGpa(previous);
        ASSERT_FALSE(text);
        EXPECT_EQ(text.error().name, "OutOfMemory");
        EXPECT_EQ(failing.outstanding(), 0u);
    }
}

// Listing the directory needs a descriptor of its own, which is counted as well. It is there in
// both counts, so comparing them still works.
std::size_t openDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// Success or failure, a module leaves no file open behind it.
TEST(Modules, CloseTheirFilesOnEveryPath) {
    test_support::TempDir dir;
    // Every file goes to all three readers, so one file can succeed in one and fail in another:
    // the 2000 bytes are too big for distro, while hostname takes the first 64. The last two
    // entries fail at the read and at the open.
    const std::string files[] = {
        dir.write("good-os", "NAME=x\n"),
        dir.write("big", std::string(2000, 'x')),
        dir.write("uptime", "5 1\n"),
        dir.write("bad-uptime", "x 1\n"),
        dir.write("empty", ""),
        dir.path().string(),
        (dir.path() / "missing").string(),
    };
    // The count is taken after the files are written, so that only the calls in the loop can
    // change it.
    const std::size_t before = openDescriptors();
    for (const std::string& file : files) {
        (void)app::modules::distro::readName(file.c_str());
        (void)app::modules::hostname::readHostname(file.c_str(), 64);
        (void)app::modules::uptime::readUptime(file.c_str());
    }
    EXPECT_EQ(openDescriptors(), before);
}

}  // namespace
