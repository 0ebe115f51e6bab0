// Loads arbitrary bytes as a FIGfont. A font that loads must hold only well-formed glyphs and
// must render a short fixed text into rows no wider than the width asked for. Then loading and
// rendering run again with one of their allocations failing: they must report OutOfMemory and
// leave nothing allocated.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "figlet/DefaultFont.hpp"
#include "figlet/Formatter.hpp"
#include "fuzz/bounded_resource.hpp"
#include "fuzz/input_hash.hpp"
#include "fuzz/require.hpp"

namespace {

void checkGlyphs(const figlet::DefaultFont& font) {
    for (std::int32_t code = -1; code <= 0x3000; ++code) {
        const auto rows = figlet::DefaultFont::getChar(&font, code);
        if (rows.empty()) continue;
        require(rows.size() == font.headers.height);
        const std::size_t width = rows.front().size();
        require(width <= font.headers.max_length);
        for (const std::string_view row : rows) require(row.size() == width);
    }
}

// Lines of several kinds, a letter outside ASCII, and the line breaks the driver knows.
constexpr std::string_view text = "Hi, W\xc3\xa9!\r\n0_/|\\[]{}()<>\rab\n";

figlet::Options optionsFor(const figlet::DefaultFont& font) {
    figlet::Options options;
    options.max_line_width = std::max<std::size_t>(80, font.headers.max_length);
    return options;
}

void checkRendering(const figlet::DefaultFont& font, fuzz_support::BoundedResource& memory) {
    const figlet::Options options = optionsFor(font);
    const auto rendered = font.formatter().formatText(&memory, text, options);
    if (!rendered) {
        require(rendered.error() == figlet::Error::OutOfMemory && memory.failed());
        return;
    }
    std::string_view rest = *rendered;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        require(end <= options.max_line_width);
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
}

// Loading and rendering with one allocation failing must give OutOfMemory at one of them.
void checkFailure(std::string_view buffer, std::size_t budget) {
    fuzz_support::BoundedResource failing(budget);
    auto font = figlet::DefaultFont::init(&failing, buffer);
    if (!font) {
        require(font.error() == figlet::Error::OutOfMemory);
    } else {
        const auto rendered = font->formatter().formatText(&failing, text, optionsFor(*font));
        require(!rendered && rendered.error() == figlet::Error::OutOfMemory);
    }
    require(failing.failed());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view buffer(reinterpret_cast<const char*>(data), size);
    std::size_t allocations = 0;
    {
        fuzz_support::BoundedResource memory;
        auto font = figlet::DefaultFont::init(&memory, buffer);
        if (!font) {
            require(font.error() != figlet::Error::InvalidUtf8);
            require(font.error() != figlet::Error::OutOfMemory || memory.failed());
            return 0;
        }
        checkGlyphs(*font);
        checkRendering(*font, memory);
        if (memory.failed()) return 0;
        allocations = memory.allocations();
    }
    if (allocations != 0) checkFailure(buffer, fuzz_support::inputHash(buffer) % allocations);
    return 0;
}
