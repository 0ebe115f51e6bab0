/*
 * Growth and hand-over both go through reserveExactly, which moves the bytes into a block of the
 * requested size and gives the old one back to the resource.
 */
#include "util/byte_buffer.hpp"

#include <algorithm>
#include <cstdint>
#include <new>

namespace util {

void ByteBuffer::grow(std::size_t extra) {
    if (extra > SIZE_MAX / 2 - size_) throw std::bad_alloc();
    // With the default minimum, a first 5-byte append gets 32 bytes; adding 100 to a full 32 gets
    // 132.
    reserveExactly(std::max({capacity_ * 2, size_ + extra, min_capacity_}));
}

void ByteBuffer::reserveExactly(std::size_t capacity) {
    if (capacity < size_) capacity = size_;
    if (capacity == capacity_) return;
    // Allocates before any member changes, so a throw leaves the buffer intact.
    char* block = capacity == 0 ? nullptr : static_cast<char*>(alloc_->allocate(capacity, 1));
    if (size_ != 0) std::memcpy(block, data_, size_);
    if (data_ != nullptr) alloc_->deallocate(data_, capacity_, 1);
    data_ = block;
    capacity_ = capacity;
}

std::string_view ByteBuffer::take() {
    if (size_ != capacity_) reserveExactly(size_);
    const std::string_view bytes{data_, size_};
    data_ = nullptr;
    size_ = capacity_ = 0;
    return bytes;
}

}  // namespace util
