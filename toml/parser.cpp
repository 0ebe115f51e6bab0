#include "toml/parser.hpp"

namespace toml::parser {

std::string_view copyText(std::pmr::memory_resource* alloc, std::string_view text) {
    if (text.empty()) return {};
    char* data = static_cast<char*>(alloc->allocate(text.size(), 1));
    std::memcpy(data, text.data(), text.size());
    return {data, text.size()};
}

void releaseText(std::pmr::memory_resource* alloc, std::string_view text) noexcept {
    if (text.empty()) return;
    alloc->deallocate(const_cast<char*>(text.data()), text.size(), 1);
}

void String::deinit(std::pmr::memory_resource* alloc) noexcept {
    if (allocated) releaseText(alloc, content);
}

}  // namespace toml::parser
