#pragma once

// A hash of the input, to pick a choice that the fuzzer can vary by mutating the input.

#include <cstdint>
#include <string_view>

namespace fuzz_support {

inline std::uint64_t inputHash(std::string_view input) noexcept {
    std::uint64_t hash = 14695981039346656037u;  // FNV-1a
    for (const char c : input) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211u;
    }
    return hash;
}

}  // namespace fuzz_support
