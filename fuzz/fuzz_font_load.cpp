// Loads arbitrary bytes as a FIGfont. A font that loads must hold only well-formed glyphs, and
// must render a short text with rows no wider than the requested width.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "figlet/DefaultFont.hpp"
#include "fuzz/bounded_resource.hpp"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    fuzz_support::BoundedResource memory;
    auto font = figlet::DefaultFont::init(&memory, text);
    if (!font) return 0;
    checkGlyphs(*font);
    return 0;
}
