// Renders arbitrary bytes with the built-in font and random layout options. The text must be
// refused exactly when it is not UTF-8 (checked here independently of the renderer), and no
// rendered row may be wider than the width asked for. Then the rendering runs again with one of
// its allocations failing: it must report OutOfMemory and leave nothing allocated.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "figlet/DefaultFont.hpp"
#include "figlet/Formatter.hpp"
#include "fuzz/bounded_resource.hpp"
#include "fuzz/input_hash.hpp"
#include "fuzz/require.hpp"
#include "src/formatters/fig.hpp"

namespace {

// Well-formed UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
bool isUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
        const unsigned lead = byte(i);
        std::size_t length = 0;
        std::uint32_t value = 0;
        std::uint32_t min = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            // `min` is the smallest value that needs this length: C0 80 decodes to 0, below 0x80,
            // and is refused below as overlong.
            length = 2, value = lead & 0x1F, min = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, value = lead & 0x0F, min = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, value = lead & 0x07, min = 0x10000;
        } else {
            return false;
        }
        // Checked before any continuation byte is read, so a sequence cut off at the end never
        // indexes past the text. `i` is below the size here, so the subtraction cannot wrap.
        if (text.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80) return false;
            // Each continuation byte adds six low bits: C3 A9 starts at 0x03 and becomes 0x03 << 6
            // | 0x29 = 0xE9.
            value = (value << 6) | (byte(i + k) & 0x3F);
        }
        // The lead masks alone let too much through: F5 to F7 pass as four-byte leads, and ED A0
        // 80 decodes to the surrogate 0xD800.
        if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

// Loaded on the first call and kept for later inputs. It draws on the plain new/delete resource
// because it outlives each run's BoundedResource, whose destructor insists that nothing is still
// held.
const figlet::DefaultFont& builtInFont() {
    static const figlet::DefaultFont font = [] {
        auto loaded = figlet::DefaultFont::init(std::pmr::new_delete_resource(),
                                                app::formatters::fig::font_buffer);
        require(loaded.has_value());
        return std::move(*loaded);
    }();
    return font;
}

// A false draw leaves that field at its default. `min_width` must not exceed 200, or the range for
// the width is invalid and the provider aborts.
figlet::Options randomOptions(FuzzedDataProvider& input, std::size_t min_width) {
    figlet::Options options;
    if (input.ConsumeBool()) {
        const auto bits = input.ConsumeIntegral<std::uint8_t>();
        const auto bit = [&](int n) { return ((bits >> n) & 1) != 0; };
        options.horizontal_layout = figlet::Options::HorizontalLayout{
            bit(0), bit(1), bit(2), bit(3), bit(4), bit(5), bit(6), bit(7)};
    }
    if (input.ConsumeBool()) {
        const auto bits = input.ConsumeIntegral<std::uint8_t>();
        const auto bit = [&](int n) { return ((bits >> n) & 1) != 0; };
        options.vertical_layout =
            figlet::Options::VerticalLayout{bit(0), bit(1), bit(2), bit(3), bit(4), bit(5), bit(6)};
    }
    if (input.ConsumeBool()) {
        options.print_direction = input.ConsumeBool()
                                      ? figlet::Options::PrintDirection::right_to_left
                                      : figlet::Options::PrintDirection::left_to_right;
    }
    if (input.ConsumeBool()) {
        options.alignment = static_cast<figlet::Options::Alignment>(
            input.ConsumeIntegralInRange<std::uint8_t>(0, 2));
    }
    options.max_line_width = input.ConsumeIntegralInRange<std::size_t>(min_width, 200);
    options.word_wrapping = input.ConsumeBool();
    return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const figlet::DefaultFont& font = builtInFont();
    FuzzedDataProvider input(data, size);
    // The options are drawn before the text, which takes all the bytes that remain.
    const figlet::Options options = randomOptions(input, font.headers.max_length);
    const std::string text = input.ConsumeRemainingBytesAsString();

    std::size_t allocations = 0;
    {
        fuzz_support::BoundedResource memory;
        const auto rendered = font.formatter().formatText(&memory, text, options);
        if (!isUtf8(text)) {
            require(!rendered && rendered.error() == figlet::Error::InvalidUtf8);
            // The refusal must come before the renderer's first served request.
            require(memory.allocations() == 0);
            return 0;
        }
        require(rendered.has_value());
        std::string_view rest = *rendered;
        while (!rest.empty()) {
            // Without a newline `find` gives npos and the row runs to the end. For "ab\ncd", `end`
            // is 2 and three characters go, then `end` is 2 again and the last two go.
            const std::size_t end = std::min(rest.find('\n'), rest.size());
            require(end <= options.max_line_width);
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
        allocations = memory.allocations();
    }
    if (allocations != 0) {
        // The budget lies between 0 and allocations - 1, so a repeat making the same requests must
        // meet the refusal: with 5 requests and a hash of 13, three are served and the fourth is
        // refused.
        fuzz_support::BoundedResource failing(fuzz_support::inputHash(text) % allocations);
        const auto rendered = font.formatter().formatText(&failing, text, options);
        require(!rendered && rendered.error() == figlet::Error::OutOfMemory && failing.failed());
    }
    return 0;
}
