#pragma once

// The whole text of a file, read into one buffer of the caller's resource.

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <string_view>

#include "toml/error.hpp"
#include "util/expected.hpp"

namespace toml {

// Longest file the reader takes: 1 GiB.
inline constexpr std::size_t max_file_size = std::size_t{1} << 30;

// Owns the buffer; gives it back to its resource when destroyed.
class FileText {
  public:
    explicit FileText(std::pmr::memory_resource* alloc) noexcept : alloc_(alloc) {}
    FileText(FileText&& other) noexcept;
    FileText& operator=(FileText&& other) noexcept;
    FileText(const FileText&) = delete;
    FileText& operator=(const FileText&) = delete;
    ~FileText() { release(); }

    std::string_view text() const noexcept { return {data_, size_}; }

  private:
    friend util::expected<FileText, Error> readFile(const char*, std::pmr::memory_resource*);
    void reserve(std::size_t capacity);
    void release() noexcept;

    std::pmr::memory_resource* alloc_;
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// Opens `path` read-only (absolute, or relative to the working directory) and reads it whole,
// closing it on every path. Errors: the file errors of errorFromErrno, FileTooBig past
// max_file_size bytes, OutOfMemory.
util::expected<FileText, Error> readFile(const char* path, std::pmr::memory_resource* alloc);

}  // namespace toml
