// Parses arbitrary bytes as the program's configuration. A failure must name where it
// happened; a success must own everything it holds: the input is gone before the entries are
// read, so a value that still pointed into it would be a use after free. Then the same parse
// runs again with one of its allocations failing: it must report OutOfMemory and leave
// nothing allocated.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "fuzz/bounded_resource.hpp"
#include "fuzz/input_hash.hpp"
#include "fuzz/require.hpp"
#include "src/main.hpp"
#include "toml/key_hash.hpp"
#include "toml/root.hpp"

namespace {

std::uint64_t lineCount(std::string_view text) {
    std::uint64_t lines = 1;
    for (const char c : text) lines += c == '\n' ? 1 : 0;
    return lines;
}

void parseOnce(std::string_view text, fuzz_support::BoundedResource& memory) {
    toml::root::Parser<app::main::Config> parser(&memory);

    auto copy = std::make_unique<char[]>(text.size());
    std::copy(text.begin(), text.end(), copy.get());
    const std::string_view input(copy.get(), text.size());
    const std::uint64_t lines = lineCount(input);

    auto parsed = parser.parseString(input);
    copy.reset();

    if (!parsed) {
        require(parsed.error() != toml::Error::OutOfMemory || memory.failed());
        require(parser.error_info.has_value() || parsed.error() == toml::Error::OutOfMemory);
        if (parser.error_info) {
            if (const auto* position = parser.error_info->parse()) {
                require(position->line >= 1 && position->line <= lines && position->pos >= 1);
            } else {
                // Only running out of memory can stop the decoding before it names a field:
                // the first name may be what could not be stored.
                require(!parser.error_info->struct_mapping()->empty() ||
                        parsed.error() == toml::Error::OutOfMemory);
            }
        }
        return;
    }
    require(!memory.failed());
    require(!parser.error_info.has_value());
    volatile std::size_t sum = 0;
    for (const app::main::Entry& entry : parsed->value.entries) {
        for (const char c : entry.m) sum = sum + static_cast<unsigned char>(c);
        if (entry.f) {
            for (const char c : *entry.f) sum = sum + static_cast<unsigned char>(c);
        }
    }
}

}  // namespace

// One known secret for the key hash instead of the process's own, so that an input that breaks
// a table's index breaks it again when replayed.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    toml::key_hash::testing::replaceProcessSeed({0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t allocations = 0;
    {
        fuzz_support::BoundedResource memory;
        parseOnce(text, memory);
        allocations = memory.allocations();
    }
    if (allocations != 0) {
        fuzz_support::BoundedResource failing(fuzz_support::inputHash(text) % allocations);
        parseOnce(text, failing);
        require(failing.failed());
    }
    return 0;
}
