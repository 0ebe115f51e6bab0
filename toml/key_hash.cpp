#include "toml/key_hash.hpp"

#include <sys/auxv.h>
#include <sys/random.h>
#include <time.h>

namespace toml::key_hash {

namespace {

// Two folds of the random bytes, so that the secret is not the bytes themselves: the C library
// takes its stack guard from the same sixteen.
Seed derive(std::uint64_t x, std::uint64_t y) noexcept {
    using detail::foldedProduct;
    return {foldedProduct(x ^ 0x243F6A8885A308D3ull, y ^ 0x13198A2E03707344ull),
            foldedProduct(x ^ 0xA4093822299F31D0ull, y ^ 0x082EFA98EC4E6C89ull)};
}

}  // namespace

Seed chooseSeed() noexcept {
    std::uint64_t random[2] = {};
    // AT_RANDOM: sixteen random bytes the kernel placed for the process; reading them costs no
    // system call.
    if (const unsigned long at = ::getauxval(AT_RANDOM); at != 0) {
        // The auxiliary vector gives the address as an integer.
        // NOLINTNEXTLINE(performance-no-int-to-ptr)
        std::memcpy(random, reinterpret_cast<const void*>(at), sizeof random);
        return derive(random[0], random[1]);
    }
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof random)) {
        return derive(random[0], random[1]);
    }
    // Nothing random to be had: where the stack and the code were placed, and the time.
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const auto stack = reinterpret_cast<std::uintptr_t>(&now);
    const auto code = reinterpret_cast<std::uintptr_t>(&chooseSeed);
    return derive(stack ^ static_cast<std::uint64_t>(now.tv_nsec),
                  code ^ static_cast<std::uint64_t>(now.tv_sec));
}

}  // namespace toml::key_hash
