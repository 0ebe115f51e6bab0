#include "toml/file_text.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <new>
#include <span>

#include "util/fd.hpp"

namespace toml {

util::expected<FileText, Error> readFile(const char* path, std::pmr::memory_resource* alloc) {
    auto opened = util::Fd::openReadOnly(path);
    if (!opened) return util::unexpected(errorFromErrno(opened.error()));
    const util::Fd fd = std::move(*opened);

    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return util::unexpected(errorFromErrno(errno));
    // A regular file's size sizes the buffer and refuses a file too big before reading it;
    // anything else (pipes, proc files) is read until its end in growing steps.
    std::size_t first_capacity = 4096;
    if (S_ISREG(info.st_mode)) {
        if (static_cast<std::uint64_t>(info.st_size) > max_file_size) {
            return util::unexpected(Error::FileTooBig);
        }
        first_capacity = static_cast<std::size_t>(info.st_size);
    }

    try {
        util::ByteBuffer text(alloc);
        text.reserveExactly(first_capacity);
        for (;;) {
            if (text.size() < text.capacity()) {
                auto n = fd.readSome(
                    std::span<char>(text.data() + text.size(), text.capacity() - text.size()));
                if (!n) return util::unexpected(errorFromErrno(n.error()));
                if (*n == 0) return FileText(std::move(text));
                text.commit(*n);
                continue;
            }
            // Full: one byte more tells the end of the file from a file that goes on.
            char probe = 0;
            auto n = fd.readSome(std::span<char>(&probe, 1));
            if (!n) return util::unexpected(errorFromErrno(n.error()));
            if (*n == 0) return FileText(std::move(text));
            if (text.size() == max_file_size) return util::unexpected(Error::FileTooBig);
            std::size_t grown = text.capacity() < 2048 ? 4096 : text.capacity() * 2;
            if (grown > max_file_size) grown = max_file_size;
            text.reserveExactly(grown);
            text.push(probe);
        }
    } catch (const std::bad_alloc&) {
        return util::unexpected(Error::OutOfMemory);
    }
}

}  // namespace toml
