#pragma once

// The hash behind a table's index. It is keyed with a secret that each process draws for
// itself, so a document cannot be written in advance whose keys all land in one probe chain:
// with a public hash, 65,536 keys made to collide take seconds to read instead of milliseconds.
// Nothing else depends on the secret: a table iterates its dense entries, in an order set by
// puts and removals alone, and no result, error or position of a parse involves a hash.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace toml::key_hash {

struct Seed {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
};

// Drawn from the random bytes the kernel gives every new process; without them from
// getrandom, and failing that from where the process was mapped and the time.
Seed chooseSeed() noexcept;

namespace detail {

inline Seed& seedStorage() noexcept {
    static Seed seed = chooseSeed();
    return seed;
}

inline std::uint64_t load64(const char* p) noexcept {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}

inline std::uint64_t load32(const char* p) noexcept {
    std::uint32_t word;
    std::memcpy(&word, p, 4);
    return word;
}

// The 128-bit product, its halves folded together: the low bits, which pick the slot, then
// depend on the high bits of both factors too.
inline std::uint64_t foldedProduct(std::uint64_t a, std::uint64_t b) noexcept {
    __extension__ using Wide = unsigned __int128;
    const Wide product = static_cast<Wide>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

inline constexpr std::uint64_t spread = 0x9E3779B97F4A7C15ull;

}  // namespace detail

// The process's secret, drawn on first use: a run whose tables all stay small never draws it.
inline const Seed& processSeed() noexcept {
    return detail::seedStorage();
}

namespace testing {
// Puts `seed` in the process's place, for tests that need a known one. Only while no table
// has an index: the hashes such a table keeps would no longer be found.
inline void replaceProcessSeed(const Seed& seed) noexcept {
    detail::seedStorage() = seed;
}
}  // namespace testing

// Sixteen bytes per multiplication, both halves masked by the secret; the last 1 to 16 bytes
// are read with overlapping loads, without a loop. Keys are short: most take two products.
inline std::uint32_t hash(std::string_view key, const Seed& seed) noexcept {
    using detail::foldedProduct;
    using detail::load32;
    using detail::load64;
    const char* p = key.data();
    std::size_t n = key.size();
    std::uint64_t h = seed.first ^ (n * detail::spread);
    while (n > 16) {
        h = foldedProduct(load64(p) ^ seed.second, load64(p + 8) ^ h);
        p += 16;
        n -= 16;
    }
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    if (n >= 8) {
        a = load64(p);
        b = load64(p + n - 8);
    } else if (n >= 4) {
        a = load32(p);
        b = load32(p + n - 4);
    } else if (n != 0) {
        a = std::uint64_t{static_cast<unsigned char>(p[0])} |
            std::uint64_t{static_cast<unsigned char>(p[n / 2])} << 8 |
            std::uint64_t{static_cast<unsigned char>(p[n - 1])} << 16;
    }
    h = foldedProduct(a ^ seed.second, b ^ h);
    return static_cast<std::uint32_t>(foldedProduct(h, detail::spread));
}

inline std::uint32_t hash(std::string_view key) noexcept {
    return hash(key, processSeed());
}

}  // namespace toml::key_hash
