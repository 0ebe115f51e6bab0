#pragma once

// A growable run of bytes on a memory resource. It owns its block until the bytes are handed
// over with take(); whatever it still holds goes back to the resource with it. Growth throws
// std::bad_alloc and leaves the buffer as it was.

#include <cstddef>
#include <cstring>
#include <memory_resource>
#include <string_view>
#include <utility>

namespace util {

class ByteBuffer {
  public:
    // Growth doubles the block, and never makes one smaller than `min_capacity` bytes.
    explicit ByteBuffer(std::pmr::memory_resource* alloc, std::size_t min_capacity = 32) noexcept
        : alloc_(alloc), min_capacity_(min_capacity) {}
    ByteBuffer(ByteBuffer&& other) noexcept
        : alloc_(other.alloc_),
          min_capacity_(other.min_capacity_),
          data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    ByteBuffer& operator=(ByteBuffer&& other) noexcept {
        if (this != &other) {
            release();
            alloc_ = other.alloc_;
            min_capacity_ = other.min_capacity_;
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
            capacity_ = std::exchange(other.capacity_, 0);
        }
        return *this;
    }
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ~ByteBuffer() { release(); }

    char* data() noexcept { return data_; }
    std::size_t size() const noexcept { return size_; }
    std::size_t capacity() const noexcept { return capacity_; }
    std::string_view view() const noexcept { return {data_, size_}; }

    void append(std::string_view bytes) {
        if (bytes.size() > capacity_ - size_) grow(bytes.size());
        if (!bytes.empty()) std::memcpy(data_ + size_, bytes.data(), bytes.size());
        size_ += bytes.size();
    }
    void push(char byte) {
        if (size_ == capacity_) grow(1);
        data_[size_++] = byte;
    }

    // Makes the block exactly `capacity` bytes (at least size()), keeping the bytes.
    void reserveExactly(std::size_t capacity);
    // Counts `n` more bytes, written by the caller past size() (n <= capacity() - size()).
    void commit(std::size_t n) noexcept { size_ += n; }

    // Hands the bytes over in a block of exactly their length, reusing the buffer's own block
    // when it fits exactly; the caller then owns it (alignment 1, on this resource). An empty
    // buffer gives an empty text that owns nothing. The buffer is empty afterwards.
    std::string_view take();

    // Gives the block back; the buffer is empty afterwards.
    void release() noexcept {
        if (data_ != nullptr) alloc_->deallocate(data_, capacity_, 1);
        data_ = nullptr;
        size_ = capacity_ = 0;
    }

  private:
    void grow(std::size_t extra);

    std::pmr::memory_resource* alloc_;
    std::size_t min_capacity_;
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace util
