#pragma once

// Reading the system files behind the modules, on util's owned descriptor and retried reads.
// A failure becomes the application's file error here, so that the trace shows the open or
// the read that failed.

#include "src/error.hpp"
#include "util/expected.hpp"
#include "util/fd.hpp"

#include <cstddef>
#include <span>

namespace app::file {

// Opens `path` read-only; failures are the file errors.
util::expected<util::Fd, Error> openReadOnly(const char* path) noexcept;

// One read request into `buffer`; the count of bytes delivered (0 at end of file).
util::expected<std::size_t, Error> readOnce(const util::Fd& fd, std::span<char> buffer) noexcept;

// Reads until `buffer` is full or the file ends; the count of bytes read.
util::expected<std::size_t, Error> readFull(const util::Fd& fd, std::span<char> buffer) noexcept;

}  // namespace app::file
