#include "toml/parser.hpp"

namespace toml::parser {

std::string_view copyText(std::pmr::memory_resource* alloc, std::string_view text) {
    if (text.empty()) return {};
    const std::size_t n = text.size();
    char* data = static_cast<char*>(alloc->allocate(n, 1));
    const char* from = text.data();
    // Keys and most values are short: copy them with two overlapping moves instead of a call.
    if (n >= 8 && n <= 16) {
        std::uint64_t a, b;
        std::memcpy(&a, from, 8);
        std::memcpy(&b, from + n - 8, 8);
        std::memcpy(data, &a, 8);
        std::memcpy(data + n - 8, &b, 8);
    } else if (n >= 4 && n < 8) {
        std::uint32_t a, b;
        std::memcpy(&a, from, 4);
        std::memcpy(&b, from + n - 4, 4);
        std::memcpy(data, &a, 4);
        std::memcpy(data + n - 4, &b, 4);
    } else if (n < 4) {
        for (std::size_t i = 0; i < n; ++i) data[i] = from[i];
    } else {
        std::memcpy(data, from, n);
    }
    return {data, text.size()};
}

void releaseText(std::pmr::memory_resource* alloc, std::string_view text) noexcept {
    if (text.empty()) return;
    alloc->deallocate(const_cast<char*>(text.data()), text.size(), 1);
}

void String::deinit(std::pmr::memory_resource* alloc) noexcept {
    if (allocated) releaseText(alloc, content);
    // Empty and unowned afterwards, so that a second release releases nothing.
    content = {};
    allocated = false;
}

}  // namespace toml::parser
