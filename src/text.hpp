#pragma once

// Texts that the modules hand to the output loop. They come from gpa and are never released
// by the loop, so each is one block of exactly its length.

#include "src/gpa.hpp"
#include "util/byte_buffer.hpp"

#include <cstddef>
#include <string_view>

namespace app::text {

// A copy of `text` in a new block of exactly its length. Throws std::bad_alloc.
std::string_view copy(std::string_view text);

// A growable byte buffer on gpa (as it is when the builder is made) that starts with room for
// 4 bytes. `finish` hands the bytes over as a text of exactly their length; whatever has not
// been handed over is released with the builder. Throws std::bad_alloc.
class Builder {
  public:
    Builder() noexcept : bytes_(gpa, first_capacity) {}

    void append(std::string_view piece) { bytes_.append(piece); }
    std::string_view finish() { return bytes_.take(); }

  private:
    // The texts built are short: a few numbers or words.
    static constexpr std::size_t first_capacity = 4;

    util::ByteBuffer bytes_;
};

}  // namespace app::text
