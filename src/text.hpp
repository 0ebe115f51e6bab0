#pragma once

// Texts that the modules hand to the output loop. They come from gpa and are never released
// by the loop, so each is one block of exactly its length.

#include <cstddef>
#include <string_view>

namespace app::text {

// A copy of `text` in a new block of exactly its length. Throws std::bad_alloc.
std::string_view copy(std::string_view text);

// A growable byte buffer on gpa that starts with room for 4 bytes and doubles as needed.
// `finish` hands the bytes over as a text of exactly their length; whatever has not been handed
// over is released with the builder. Throws std::bad_alloc.
class Builder {
  public:
    Builder() = default;
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;
    ~Builder();

    void append(std::string_view piece);
    std::string_view finish();
    std::string_view view() const noexcept { return {data_, size_}; }

  private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace app::text
