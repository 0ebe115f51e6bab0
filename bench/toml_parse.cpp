// Parse and decode of whole configuration documents with root::Parser::parseString.
//
//   toml_parse [--doc=FILE]... [benchmark options]
//       Times one parse of each FILE; without --doc, of built-in documents of 1 MB and 10 MB
//       (config-like: [[entries]] with m and f among many tables the decoding drops).
//   toml_parse --once=FILE
//       Parses FILE once and prints its size, the entries decoded and the peak resident memory
//       the parse added, per input byte. Under callgrind (--collect-atstart=no) only the parse
//       itself is counted, so the total of instructions divided by the size is the cost per byte.
//
// bench/toml_figures.sh runs both for documents written by a generator script.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory_resource>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "src/main.hpp"
#include "toml/file_text.hpp"
#include "toml/root.hpp"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
// Flips callgrind's collection state. Outside valgrind the request does nothing, so the same
// binary also serves for timing.
#define BENCH_TOGGLE_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define BENCH_TOGGLE_COLLECT() ((void)0)
#endif

namespace {

using app::main::Config;

}  // namespace

namespace {

// A deterministic config-like document of exactly `size` bytes.
class Generator {
  public:
    // Appends whole chunks until the next one would pass `size`, then fills the gap exactly.
    // `size` must be at least the 27 bytes of the opening comment, or the subtraction for `rest`
    // wraps around.
    std::string document(std::size_t size) {
        std::string doc = "# generated configuration\n\n";
        std::string chunk;
        for (unsigned n = 0;; ++n) {
            chunk.clear();
            writeChunk(chunk, n);
            if (doc.size() + chunk.size() > size) break;
            doc += chunk;
        }
        // The gap becomes a comment line, which adds no data: a rest of 5 gives '#', three dots
        // and a newline, and a rest of 2 gives '#' and a newline. A single byte has room for a
        // newline alone.
        const std::size_t rest = size - doc.size();
        if (rest == 1) doc += '\n';
        if (rest >= 2) doc += "#" + std::string(rest - 2, '.') + "\n";
        return doc;
    }

  private:
    // A linear congruential step modulo 2^64. The top 31 bits are returned because the low bits of
    // such a generator repeat with short periods.
    std::uint32_t next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    // Gives 0 to n - 1; n must not be 0.
    unsigned below(unsigned n) { return next() % n; }
    std::string_view word() {
        // One word is not ASCII, so strings and comments also carry a multi-byte UTF-8 sequence.
        static constexpr std::string_view words[] = {
            "alpha",  "bravo",  "charlie", "delta",   "server", "cluster", "node",   "uptime",
            "kernel", "load",   "memory",  "network", "banner", "notice",  "backup", "café",
            "update", "reboot", "status",  "healthy", "ops",    "window",  "shell",  "login"};
        return words[below(std::size(words))];
    }
    void words(std::string& out, unsigned lo, unsigned hi) {
        // Both bounds are included: lo 2 and hi 10 give 2 + below(9), which is 2 to 10 words.
        const unsigned count = lo + below(hi - lo + 1);
        for (unsigned i = 0; i < count; ++i) {
            if (i != 0) out += ' ';
            out += word();
        }
    }
    void number(std::string& out, unsigned n) { out += std::to_string(n); }

    // Writes one group of tables. `n` goes into the table names because TOML forbids defining a
    // table twice, while [[entries]] may repeat, each adding an element. The order of the random
    // draws is part of the output: an added or moved draw changes everything after it.
    void writeChunk(std::string& out, unsigned n) {
        if (below(10) < 7) {
            out += "# ";
            words(out, 2, 10);
            out += '\n';
        }
        for (unsigned i = 0, count = 1 + below(3); i < count; ++i) {
            out += "[[entries]]\nm = \"";
            words(out, 2, 12);
            out += "\"\nf = \"small\"\n\n";
        }
        // Large enough for the longer of the two headers: with a ten-digit n, the .tls form takes
        // 22 characters and the terminator.
        char header[32];
        std::snprintf(header, sizeof header, "[svc_%06u]\n", n);
        out += header;
        out += "name = \"";
        out += word();
        out += "\"\nenabled = true\nport = ";
        number(out, 1 + below(65535));
        out += "\nlimit = 1_000_000\nratio = 0.25\nscale = 3e8\nmask = 0xdead_beef\n";
        out += "started = 1979-05-27T07:32:00Z\nsince = 2024-06-01\n";
        out += "\"quoted key\" = \"";
        words(out, 1, 4);
        out += "\"\nowner.name = \"ops\"\nowner.id = ";
        number(out, below(10000));
        // The doubled backslashes put escape sequences, not the characters they name, into the
        // document, so the parser has to decode them.
        out += "\ngreeting = \"hello\\n\\tworld caf\\u00e9 \\\"quoted\\\"\"\n";
        // Single quotes make a TOML literal string, in which the backslashes stand for themselves;
        // in double quotes \U would begin a Unicode escape.
        out += "path = 'C:\\Users\\ops\\config'\n";
        out += "motd = \"\"\"\n";
        words(out, 3, 8);
        out += "\n\"\"\"\nports = [ 22, 80, 443 ]\ntags = [ \"a\", \"b\" ]\n";
        out += "hosts = [\n  \"web-01\",\n  \"web-02\",\n]\n";
        out += "point = { x = 1, y = -2 }\nnote = \"";
        words(out, 1, 5);
        out += "\" # trailing comment\n";
        // The subtable has to come after the keys of its parent, since any key written below this
        // header would belong to it.
        if (below(10) < 4) {
            std::snprintf(header, sizeof header, "\n[svc_%06u.tls]\n", n);
            out += header;
            out += "level = 3\nverify = false\ntimeout = 2.5\n";
        }
        out += '\n';
    }

    // The fixed seed makes runs comparable. Each document gets a new Generator, so the smaller
    // built-in text matches the start of the larger one up to its padding.
    std::uint64_t state_ = 20240601;
};

// One parser serves all iterations, but each result is destroyed inside its own iteration, so the
// time includes releasing the decoded document.
void parseOnce(benchmark::State& state, const std::string& text) {
    toml::root::Parser<Config> parser(std::pmr::new_delete_resource());
    std::size_t entries = 0;
    for (auto _ : state) {
        auto parsed = parser.parseString(text);
        if (!parsed) {
            state.SkipWithError(std::string(toml::errorName(parsed.error())).c_str());
            return;
        }
        entries = parsed->value.entries.size();
        benchmark::DoNotOptimize(entries);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.counters["entries"] = static_cast<double>(entries);
}

// Peak resident set of the process so far, in bytes.
std::size_t peakResident() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return 0;
    char line[256];
    std::size_t kib = 0;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::strtoull(line + 6, nullptr, 10);
    }
    std::fclose(status);
    return kib * 1024;
}

int once(const char* path) {
    auto file = toml::readFile(path, std::pmr::new_delete_resource());
    if (!file) {
        std::fprintf(stderr, "%s: %s\n", path, std::string(toml::errorName(file.error())).c_str());
        return 1;
    }
    const std::string_view text = file->text();
    toml::root::Parser<Config> parser(std::pmr::new_delete_resource());
    // Taken after the file is loaded, so its text is not charged to the parse. The figure is a
    // high-water mark: a parse that stays below an earlier peak adds 0.
    const std::size_t before = peakResident();
    // The two toggles enclose the parse alone, and errors are checked after the second one. They
    // flip the state rather than set it, so collection has to be off at the start.
    BENCH_TOGGLE_COLLECT();
    auto parsed = parser.parseString(text);
    BENCH_TOGGLE_COLLECT();
    const std::size_t after = peakResident();
    if (!parsed) {
        std::fprintf(stderr, "%s: %s\n", path,
                     std::string(toml::errorName(parsed.error())).c_str());
        return 1;
    }
    const double size = static_cast<double>(text.size());
    std::printf("bytes %zu\nentries %zu\npeak_rss_added %zu\npeak_rss_per_byte %.2f\n", text.size(),
                parsed->value.entries.size(), after - before,
                static_cast<double>(after - before) / size);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> docs;
    std::vector<char*> rest;
    // Starts at 0 so that the program name lands in rest[0], where the benchmark library expects
    // it. --once= takes effect as soon as it is met, whatever follows.
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--once=")) return once(argv[i] + 7);
        if (arg.starts_with("--doc=")) {
            docs.emplace_back(arg.substr(6));
        } else {
            rest.push_back(argv[i]);
        }
    }

    static std::vector<std::pair<std::string, std::string>> texts;
    if (docs.empty()) {
        texts.emplace_back("builtin_1MB", Generator().document(1'000'000));
        texts.emplace_back("builtin_10MB", Generator().document(10'000'000));
    }
    // Every document is read before a benchmark runs, so an unreadable path ends the program
    // without partial results. The text is copied because `file` ends with each pass.
    for (const auto& path : docs) {
        auto file = toml::readFile(path.c_str(), std::pmr::new_delete_resource());
        if (!file) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(),
                         std::string(toml::errorName(file.error())).c_str());
            return 1;
        }
        texts.emplace_back(path, std::string(file->text()));
    }
    for (const auto& [name, text] : texts) {
        benchmark::RegisterBenchmark(("parse/" + name).c_str(), parseOnce, text)
            ->Unit(benchmark::kMillisecond);
    }

    // Initialize removes the flags it knows and lowers `count`; whatever remains beyond the
    // program name is reported as an error.
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    if (benchmark::ReportUnrecognizedArguments(count, rest.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
