#pragma once

// The whole text of a file, read into one buffer of the caller's resource.

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <string_view>
#include <utility>

#include "toml/error.hpp"
#include "util/byte_buffer.hpp"
#include "util/expected.hpp"

namespace toml {

// Longest file the reader takes: 1 GiB.
inline constexpr std::size_t max_file_size = std::size_t{1} << 30;

// Owns the buffer; gives it back to its resource when destroyed.
class FileText {
  public:
    explicit FileText(util::ByteBuffer bytes) noexcept : bytes_(std::move(bytes)) {}

    std::string_view text() const noexcept { return bytes_.view(); }

  private:
    util::ByteBuffer bytes_;
};

// Opens `path` read-only (absolute, or relative to the working directory) and reads it whole,
// closing it on every path. Errors: the file errors of errorFromErrno, FileTooBig past
// max_file_size bytes, OutOfMemory.
util::expected<FileText, Error> readFile(const char* path, std::pmr::memory_resource* alloc);

}  // namespace toml
