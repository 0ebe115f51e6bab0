// Parses arbitrary bytes as the program's configuration. A failure must name where it
// happened; a success must own everything it holds: the input is gone before the entries are
// read, so a value that still pointed into it would be a use after free.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "fuzz/bounded_resource.hpp"
#include "src/main.hpp"
#include "toml/root.hpp"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

std::uint64_t lineCount(std::string_view text) {
    std::uint64_t lines = 1;
    for (const char c : text) lines += c == '\n' ? 1 : 0;
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::BoundedResource memory;
    toml::root::Parser<app::main::Config> parser(&memory);

    auto copy = std::make_unique<char[]>(size);
    std::copy(data, data + size, copy.get());
    const std::string_view input(copy.get(), size);
    const std::uint64_t lines = lineCount(input);

    auto parsed = parser.parseString(input);
    copy.reset();

    if (!parsed) {
        require(parser.error_info.has_value() || parsed.error() == toml::Error::OutOfMemory);
        if (parser.error_info) {
            if (const auto* position = parser.error_info->parse()) {
                require(position->line >= 1 && position->line <= lines && position->pos >= 1);
            } else {
                require(!parser.error_info->struct_mapping()->empty());
            }
        }
        return 0;
    }
    require(!parser.error_info.has_value());
    volatile std::size_t sum = 0;
    for (const app::main::Entry& entry : parsed->value.entries) {
        for (const char c : entry.m) sum = sum + static_cast<unsigned char>(c);
        if (entry.f) {
            for (const char c : *entry.f) sum = sum + static_cast<unsigned char>(c);
        }
    }
    return 0;
}
