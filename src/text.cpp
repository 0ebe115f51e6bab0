/*
 * Takes texts and a doubling byte buffer from gpa, and gives blocks back with the size and
 * alignment they were requested with.
 */
#include "src/text.hpp"

#include "src/gpa.hpp"

#include <cstdint>
#include <cstring>
#include <new>

namespace app::text {

std::string_view copy(std::string_view text) {
    if (text.empty()) return {};
    auto* block = static_cast<char*>(gpa->allocate(text.size(), 1));
    std::memcpy(block, text.data(), text.size());
    return {block, text.size()};
}

Builder::~Builder() {
    if (data_ != nullptr) gpa->deallocate(data_, capacity_, 1);
}

void Builder::append(std::string_view piece) {
    if (piece.size() > capacity_ - size_) {
        // Keeps the new length at or below SIZE_MAX / 2, so neither the sum nor the doubling below
        // can wrap. Needing 11 bytes, a capacity of 4 becomes 16.
        if (piece.size() > SIZE_MAX / 2 - size_) throw std::bad_alloc();
        std::size_t capacity = capacity_ == 0 ? 4 : capacity_;
        while (capacity < size_ + piece.size()) capacity *= 2;
        auto* grown = static_cast<char*>(gpa->allocate(capacity, 1));
        if (size_ != 0) std::memcpy(grown, data_, size_);
        if (data_ != nullptr) gpa->deallocate(data_, capacity_, 1);
        data_ = grown;
        capacity_ = capacity;
    }
    if (!piece.empty()) std::memcpy(data_ + size_, piece.data(), piece.size());
    size_ += piece.size();
}

std::string_view Builder::finish() {
    // Copied before the release: if this throws, the builder still owns its block and the
    // destructor frees it.
    std::string_view result = copy(view());
    if (data_ != nullptr) gpa->deallocate(data_, capacity_, 1);
    data_ = nullptr;
    size_ = capacity_ = 0;
    return result;
}

}  // namespace app::text
