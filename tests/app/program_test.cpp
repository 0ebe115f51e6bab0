// The built program, run as a whole process: its standard output, standard error and status.

#include "tests/app/temp_dir.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
    std::string out;
    std::string err;
    int status = -1;  // the exit status, or 128 and the signal that ended the process
    int signal = 0;   // the signal that ended the process, if one did
};

// Standard output: a pipe read by the test, a pipe nobody reads, a device that is always full,
// the pipe of standard error, or a file of its own under a file-size limit.
enum class Stdout { captured, closed_pipe, full_device, shared_with_stderr, limited_file };

// For Stdout::limited_file: the file, and the limit (RLIMIT_FSIZE) set in the child.
struct LimitedFile {
    std::string path;
    rlim_t size_limit = RLIM_INFINITY;
};

std::string drain(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

// Runs `argv` (argv[0] is the program) with the given standard output; stderr is captured.
Outcome runProcess(const std::vector<std::string>& argv, Stdout mode = Stdout::captured,
                   const LimitedFile& file = {}) {
    int out_pipe[2], err_pipe[2];
    EXPECT_EQ(pipe(out_pipe), 0);
    EXPECT_EQ(pipe(err_pipe), 0);
    if (mode == Stdout::closed_pipe) close(out_pipe[0]);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int out_fd = out_pipe[1];
        if (mode == Stdout::full_device) out_fd = open("/dev/full", O_WRONLY);
        if (mode == Stdout::limited_file) {
            out_fd = open(file.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const struct rlimit limit = {file.size_limit, file.size_limit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        }
        dup2(mode == Stdout::shared_with_stderr ? err_pipe[1] : out_fd, 1);
        dup2(err_pipe[1], 2);
        // The child starts with the signals at their defaults, as from a login shell: a broken
        // pipe or a write past the file-size limit would end it unless the program sees to it.
        signal(SIGPIPE, SIG_DFL);
        signal(SIGXFSZ, SIG_DFL);
        execv(args[0], args.data());
        _exit(127);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    Outcome run;
    // The streams are small: standard output fits in the pipe while stderr is read.
    run.err = drain(err_pipe[0]);
    if (mode != Stdout::closed_pipe) run.out = drain(out_pipe[0]);
    if (mode != Stdout::closed_pipe) close(out_pipe[0]);
    close(err_pipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + run.signal;
    return run;
}

Outcome runProgram(const std::vector<std::string>& args, Stdout mode = Stdout::captured,
                   const LimitedFile& file = {}) {
    std::vector<std::string> argv{SYSBANNER_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProcess(argv, mode, file);
}

// Returns an empty string when the file cannot be opened, so a missing file and an empty one look
// alike here.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string kernelRelease() {
    struct utsname names;
    uname(&names);
    return names.release;
}

std::string distroName() {
    std::istringstream lines(readFile("/etc/os-release"));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("NAME=", 0) != 0) continue;
        std::string value = line.substr(5);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return "Unknown OS";
}

// "Load: " and three numbers with two decimals, separated by ", ".
bool isLoadRecord(std::string_view line) {
    if (!line.starts_with("Load: ")) return false;
    line.remove_prefix(6);
    for (int i = 0; i < 3; ++i) {
        if (i != 0) {
            if (!line.starts_with(", ")) return false;
            line.remove_prefix(2);
        }
        std::size_t point = line.find('.');
        // Needs a digit before the point and two characters after it. In "0.52, 0.58" the point is
        // at 1, so four characters are checked and removed, leaving ", 0.58".
        if (point == 0 || point == std::string_view::npos || line.size() < point + 3) return false;
        for (std::size_t j = 0; j < point + 3; ++j)
            if (j != point && (line[j] < '0' || line[j] > '9')) return false;
        line.remove_prefix(point + 3);
    }
    // Anything left over fails, and so does a third decimal: "0.591" as the last number leaves
    // "1".
    return line.empty();
}

// "Uptime: " and the wording: digits, lower-case letters, commas and blanks.
bool isUptimeRecord(std::string_view line) {
    if (!line.starts_with("Uptime: ") || line.size() == 8) return false;
    for (char c : line.substr(8))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == ',' || c == ' '))
            return false;
    return true;
}

// What follows the fixed records: a load record, then `uptime`, or any uptime record when empty.
void expectLoadAndUptime(std::string_view rest, std::string_view uptime = {}) {
    std::size_t end = rest.find('\n');
    ASSERT_NE(end, std::string_view::npos) << rest;
    EXPECT_TRUE(isLoadRecord(rest.substr(0, end))) << rest;
    rest.remove_prefix(end + 1);
    ASSERT_TRUE(rest.ends_with("\n")) << rest;
    rest.remove_suffix(1);
    // An empty `uptime` stands for "not known", so only the form of the record is checked.
    if (uptime.empty()) {
        EXPECT_TRUE(isUptimeRecord(rest)) << rest;
    } else {
        EXPECT_EQ(rest, uptime);
    }
}

// A host name drawn in large letters, as the fixtures hold it (checked by hand, not made by
// the program): its rows joined by line breaks, without a final one.
std::string rendering(const std::string& name) {
    return readFile(std::string(SYSBANNER_FIXTURES) + "/renderings/" + name);
}

// Large letters for a host name that no fixture knows: five rows per line of the name, the rows
// of one line equally wide, none wider than 80 columns. Where the host name is chosen, the
// drawing itself is compared (ChosenSystemFiles).
void expectBannerShape(std::string_view banner) {
    std::vector<std::string_view> rows;
    for (std::size_t end; (end = banner.find('\n')) != std::string_view::npos;) {
        rows.push_back(banner.substr(0, end));
        banner.remove_prefix(end + 1);
    }
    rows.push_back(banner);
    ASSERT_EQ(rows.size() % 5, 0u) << rows.size() << " rows";
    for (std::size_t line = 0; line < rows.size(); line += 5) {
        SCOPED_TRACE("text line " + std::to_string(line / 5));
        const std::size_t width = rows[line].size();
        EXPECT_GT(width, 0u);
        EXPECT_LE(width, 80u);
        for (std::size_t row = line; row < line + 5; ++row) EXPECT_EQ(rows[row].size(), width);
    }
}

// The default run on this machine's own files: the host name in large letters without a label,
// then the labelled records; load and uptime change from run to run.
void expectDefaultRun(const Outcome& run) {
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::string fixed =
        "\nDistro: " + distroName() + "\n" + "Kernel: " + kernelRelease() + "\n";
    const std::size_t banner_size = run.out.find(fixed);
    ASSERT_NE(banner_size, std::string::npos) << run.out;
    expectBannerShape(std::string_view(run.out).substr(0, banner_size));
    expectLoadAndUptime(std::string_view(run.out).substr(banner_size + fixed.size()));
}

// "error: NAME" and at least one place in the source tree.
void expectReport(std::string_view report, std::string_view name) {
    std::string first = "error: " + std::string(name) + "\n";
    ASSERT_TRUE(report.starts_with(first)) << report;
    report.remove_prefix(first.size());
    ASSERT_FALSE(report.empty());
    while (!report.empty()) {
        std::size_t end = report.find('\n');
        ASSERT_NE(end, std::string_view::npos) << report;
        std::string_view place = report.substr(0, end);
        EXPECT_TRUE(place.starts_with("    at src/") &&
                    place.find(".cpp:") != std::string_view::npos &&
                    place.find(" in ") != std::string_view::npos)
            << place;
        report.remove_prefix(end + 1);
    }
}

TEST(Program, DefaultRun) {
    expectDefaultRun(runProgram({}));
    // Arguments after the first are never looked at; an empty path names no file.
    expectDefaultRun(runProgram({"", "more", "--help"}));
}

// A configuration that cannot be read, parsed or matched to the expected types must not be
// noticeable: `expectDefaultRun` asks for status 0, an empty stderr and the built-in entries.
TEST(Program, UnusableConfigurationFallsBackSilently) {
    test_support::TempDir dir;
    struct Case {
        std::string what;
        std::string path;
    };
    const Case cases[] = {
        {"missing", (dir.path() / "missing.toml").string()},
        {"directory", dir.path().string()},
        {"syntax error", dir.write("syntax.toml", "entries = [ { m = \"kernel\" \n")},
        {"no entries", dir.write("none.toml", "title = \"x\"\n")},
        {"m not a text", dir.write("m.toml", "entries = [ { m = 1 } ]\n")},
        {"f not a text", dir.write("f.toml", "entries = [ { m = \"kernel\", f = true } ]\n")},
        {"entries not an array", dir.write("kind.toml", "entries = \"kernel\"\n")},
        {"entry without m", dir.write("nom.toml", "entries = [ { f = \"fig\" } ]\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectDefaultRun(runProgram({c.path}));
    }
}

TEST(Program, ConfiguredEntries) {
    test_support::TempDir dir;
    std::string kernel = "Kernel: " + kernelRelease() + "\n";
    struct Case {
        std::string what;
        std::string document;
        std::string out;
    };
    const Case cases[] = {
        {"empty entries", "entries = []\n", ""},
        {"order and repeats",
         "entries = [ { m = \"kernel\" }, { m = \"distro\" }, { m = \"kernel\" } ]\n",
         kernel + "Distro: " + distroName() + "\n" + kernel},
        {"formatter matching no row keeps the label",
         "[[entries]]\nm = \"kernel\"\nf = \"FIG\"\n[[entries]]\nm = \"kernel\"\nf = \"\"\n",
         kernel + kernel},
        {"unknown keys are ignored", "other = 1\nentries = [ { m = \"kernel\", x = 2 } ]\n",
         kernel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome run = runProgram({dir.write("config.toml", c.document)});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, c.out);
    }
}

TEST(Program, ErrorEndsTheRunAfterEarlierRecords) {
    test_support::TempDir dir;
    std::string config = dir.write("config.toml",
                                   "entries = [ { m = \"kernel\" }, { m = \"kernel\" }, { m = "
                                   "\"colonel\" }, { m = \"distro\" } ]\n");
    // One stream for both shows that the records come before the report.
    Outcome run = runProgram({config}, Stdout::shared_with_stderr);
    EXPECT_EQ(run.status, 1);
    std::string kernel = "Kernel: " + kernelRelease() + "\n";
    ASSERT_EQ(run.err.substr(0, 2 * kernel.size()), kernel + kernel);
    expectReport(std::string_view(run.err).substr(2 * kernel.size()), "UnknownModule");
}

// A configuration whose output is far beyond the output buffer.
std::string bigConfig(const test_support::TempDir& dir) {
    std::string many = "entries = [";
    for (int i = 0; i < 100; ++i) many += " { m = \"kernel\" },";
    many += " ]\n";
    return dir.write("big.toml", many);
}

TEST(Program, OutputThatCannotBeWrittenIsAnError) {
    test_support::TempDir dir;
    std::string big = bigConfig(dir);
    struct Case {
        std::string what;
        std::vector<std::string> args;
        Stdout mode;
    };
    const Case cases[] = {
        {"closed pipe, small output", {}, Stdout::closed_pipe},
        {"closed pipe, large output", {big}, Stdout::closed_pipe},
        {"full device, small output", {}, Stdout::full_device},
        {"full device, large output", {big}, Stdout::full_device},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome run = runProgram(c.args, c.mode);
        EXPECT_EQ(run.status, 1);
        expectReport(run.err, "WriteFailed");
    }
}

// A file-size limit is a full disk by another name: the write past it fails instead of ending
// the process, the run reports WriteFailed, and the file keeps what fitted under the limit.
TEST(Program, FileSizeLimitIsAWriteFailure) {
    test_support::TempDir dir;
    constexpr rlim_t limit = 64;  // less than the default run prints before its load record
    struct Case {
        std::string what;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"output within the buffer, failing when written out at the end", {}},
        {"output beyond the buffer, failing in the loop", {bigConfig(dir)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = (dir.path() / "out").string();
        Outcome run = runProgram(c.args, Stdout::limited_file, {path, limit});
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.status, 1);
        expectReport(run.err, "WriteFailed");
        const Outcome unlimited = runProgram(c.args);
        ASSERT_EQ(unlimited.status, 0);
        ASSERT_GT(unlimited.out.size(), limit);
        EXPECT_EQ(readFile(path), unlimited.out.substr(0, limit));
    }
}

// Chosen system files, bound over the real ones in a private mount namespace. Needs the right
// to make one (root, or a user namespace); otherwise these tests are skipped.
class ChosenSystemFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // Tries the same `unshare -m` that the tests rely on; a refusal makes the shell return a
        // nonzero status. Skipping in `SetUp` keeps the test body from running.
        if (runProcess({"/bin/sh", "-c", "unshare -m true 2>/dev/null"}).status != 0)
            GTEST_SKIP() << "no private mount namespace here";
    }

    // Runs the program with each (fixture contents, system path) bound in place.
    Outcome runWith(const std::vector<std::pair<std::string, std::string>>& files,
                    std::vector<std::string> args = {}, Stdout mode = Stdout::captured) {
        std::string script;
        int i = 0;
        for (const auto& [contents, target] : files) {
            std::string fixture = dir_.write("file" + std::to_string(i++), contents);
            script.append("mount --bind '")
                .append(fixture)
                .append("' '")
                .append(target)
                .append("' || exit 99; ");
        }
        return runScript(script, std::move(args), mode);
    }

    // Runs the program after `script` has prepared the namespace's mounts.
    Outcome runScript(std::string script, std::vector<std::string> args = {},
                      Stdout mode = Stdout::captured) {
        script += "exec \"$0\" \"$@\"";
        std::vector<std::string> argv{"/usr/bin/unshare", "-m", "/bin/sh", "-c", script,
                                      SYSBANNER_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        Outcome run = runProcess(argv, mode);
        if (run.status == 99) ADD_FAILURE() << "mount failed: " << run.err;
        return run;
    }

    test_support::TempDir dir_;
};

TEST_F(ChosenSystemFiles, HostNameInLargeLetters) {
    Outcome run = runWith({{"localhost\n", "/etc/hostname"}});
    EXPECT_EQ(run.status, 0);
    const std::string banner = rendering("localhost.txt") + "\n";
    ASSERT_EQ(run.out.substr(0, banner.size()), banner);
    EXPECT_TRUE(std::string_view(run.out).substr(banner.size()).starts_with("Distro: "));

    // A host name in another encoding cannot be drawn: the run ends with nothing printed.
    run = runWith({{"caf\xe9\n", "/etc/hostname"}});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    expectReport(run.err, "InvalidUtf8");
}

TEST_F(ChosenSystemFiles, DefaultRunOnKnownFiles) {
    Outcome run =
        runWith({{"box\n", "/etc/hostname"},
                 {"PRETTY_NAME=\"Pretty\"\nNAME=\"Chosen Linux\"\nID=chosen\n", "/etc/os-release"},
                 {"3725.42 7000.10\n", "/proc/uptime"}});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    std::string head =
        rendering("box.txt") + "\nDistro: Chosen Linux\nKernel: " + kernelRelease() + "\n";
    ASSERT_EQ(run.out.substr(0, head.size()), head);
    expectLoadAndUptime(std::string_view(run.out).substr(head.size()), "Uptime: 1 hour, 2 minutes");
}

TEST_F(ChosenSystemFiles, ModuleRecords) {
    std::string hostname_only = dir_.write("hostname.toml", "entries = [ { m = \"hostname\" } ]\n");
    std::string distro_only = dir_.write("distro.toml", "entries = [ { m = \"distro\" } ]\n");
    std::string uptime_only = dir_.write("uptime.toml", "entries = [ { m = \"uptime\" } ]\n");
    struct Case {
        std::string what;
        std::string contents;
        std::string target;
        std::string config;
        std::string out;
    };
    const Case cases[] = {
        {"host name keeps its line break", "box\n", "/etc/hostname", hostname_only,
         "Hostname: box\n\n"},
        {"host name without one", "box", "/etc/hostname", hostname_only, "Hostname: box\n"},
        {"no NAME line", "PRETTY_NAME=\"P\"\n", "/etc/os-release", distro_only,
         "Distro: Unknown OS\n"},
        {"uptime ending in a separator", "3600.99 1.00\n", "/proc/uptime", uptime_only,
         "Uptime: 1 hour, \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome run = runWith({{c.contents, c.target}}, {c.config});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, c.out);
    }
}

TEST_F(ChosenSystemFiles, FailingModuleEndsTheRun) {
    std::string config = dir_.write("config.toml",
                                    "entries = [ { m = \"kernel\" }, { m = \"kernel\" }, { m = "
                                    "\"uptime\" }, { m = \"distro\" } ]\n");
    std::string kernel = "Kernel: " + kernelRelease() + "\n";
    struct Case {
        std::string contents;
        std::string target;
        std::string error;
    };
    const Case cases[] = {
        {"abc 1\n", "/proc/uptime", "InvalidCharacter"},
        {"", "/proc/uptime", "InvalidFormat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        Outcome run = runWith({{c.contents, c.target}}, {config});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, kernel + kernel);
        expectReport(run.err, c.error);
    }

    std::string too_big = "NAME=x\n" + std::string(1100, '#');
    Outcome run = runWith({{too_big, "/etc/os-release"}},
                          {dir_.write("d.toml", "entries = [{m=\"kernel\"},{m=\"distro\"}]\n")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, kernel);
    expectReport(run.err, "FileTooBig");
}

// Without "/etc/hostname" the default run ends at its first entry, before anything is written.
TEST_F(ChosenSystemFiles, MissingHostnameEndsTheDefaultRunAtOnce) {
    // An empty file system over "/etc" hides the host name file for this child only; the machine's
    // own directory is untouched.
    Outcome run = runScript("mount -t tmpfs none /etc || exit 99; ");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    expectReport(run.err, "FileNotFound");
}

}  // namespace
