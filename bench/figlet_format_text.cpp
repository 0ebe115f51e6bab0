// Formatter::formatText with the built-in font on a text of many short lines.
//
// Usage: figlet_format_text TEXT_FILE [benchmark flags]
//        figlet_format_text --once TEXT_FILE    (renders once; for counting instructions)
// The text file is what bench/gen_text.py writes; bench/figlet_callgrind.sh runs both sizes.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory_resource>
#include <string>

#include "figlet/root.hpp"
#include "src/formatters/fig.hpp"

namespace {

// Filled by readText before either mode renders, then read by both renderOnce and the timed loop.
std::string text;

figlet::Options benchOptions() {
    figlet::Options options;
    options.max_line_width = 200;
    return options;
}

bool renderOnce(const figlet::Formatter& formatter) {
    const auto rendered =
        formatter.formatText(std::pmr::new_delete_resource(), text, benchOptions());
    return rendered.has_value();
}

void BM_FormatText(benchmark::State& state) {
    auto font = figlet::DefaultFont::init(std::pmr::new_delete_resource(),
                                          app::formatters::fig::font_buffer);
    if (!font) {
        state.SkipWithError("the built-in font does not load");
        return;
    }
    // The formatter only points at the font, so `font` has to stay in place until the loop ends.
    // Loading it happens before the timing starts.
    const figlet::Formatter formatter = font->formatter();
    for (auto _ : state) {
        // The result is destroyed inside the loop, so the timing includes releasing the joined
        // string.
        auto rendered = formatter.formatText(std::pmr::new_delete_resource(), text, benchOptions());
        benchmark::DoNotOptimize(rendered);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_FormatText)->Unit(benchmark::kMillisecond);

bool readText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Without a file after it, --once falls through and is taken as the text file's name.
    if (argc >= 3 && std::strcmp(argv[1], "--once") == 0) {
        if (!readText(argv[2])) return 2;
        auto font = figlet::DefaultFont::init(std::pmr::new_delete_resource(),
                                              app::formatters::fig::font_buffer);
        if (!font) return 1;
        return renderOnce(font->formatter()) ? 0 : 1;
    }
    if (argc < 2 || !readText(argv[1])) {
        std::fprintf(stderr, "usage: %s TEXT_FILE [benchmark flags] | --once TEXT_FILE\n", argv[0]);
        return 2;
    }
    // Drops the file name so that the library sees only the flags: `prog text.txt --flag` with
    // argc 3 becomes `prog --flag` with argc 2.
    argv[1] = argv[0];
    --argc;
    ++argv;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
