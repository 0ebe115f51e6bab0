/*
 * Copies a text into a gpa block of its own; an empty text needs no allocation.
 */
#include "src/text.hpp"

#include <cstring>

namespace app::text {

std::string_view copy(std::string_view text) {
    if (text.empty()) return {};
    auto* block = static_cast<char*>(gpa->allocate(text.size(), 1));
    std::memcpy(block, text.data(), text.size());
    return {block, text.size()};
}

}  // namespace app::text
