/*
 * Loads a whole file into one growing buffer and returns it as a movable owner. The file's status
 * sizes the first buffer; a loop then fills free space and, once the buffer is full, probes for
 * one more byte. A buffer goes back to the resource it came from with the capacity it was
 * allocated with, so pointer, capacity and resource have to change together.
 */
#include "toml/file_text.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

namespace toml {

namespace {

// Closes the descriptor on every way out of a scope. Copying is deleted because two owners would
// close the same number twice.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const noexcept { return fd_; }

  private:
    int fd_;
};

// Reads what is there, up to `length` bytes; 0 at the end of the file.
util::expected<std::size_t, Error> readSome(int fd, char* into, std::size_t length) {
    for (;;) {
        const ssize_t n = ::read(fd, into, length);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) return util::unexpected(errorFromErrno(errno));
    }
}

}  // namespace

FileText::FileText(FileText&& other) noexcept
    : alloc_(other.alloc_),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

FileText& FileText::operator=(FileText&& other) noexcept {
    if (this != &other) {
        // Has to come before alloc_ is replaced: the old buffer belongs to the old resource.
        release();
        alloc_ = other.alloc_;
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

void FileText::release() noexcept {
    if (data_ != nullptr) alloc_->deallocate(data_, capacity_, 1);
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

void FileText::reserve(std::size_t capacity) {
    // Allocating first means a throw leaves the old buffer and its size untouched. The capacity
    // must be at least size_, or the copy would overrun.
    char* bigger = static_cast<char*>(alloc_->allocate(capacity, 1));
    if (size_ != 0) std::memcpy(bigger, data_, size_);
    if (data_ != nullptr) alloc_->deallocate(data_, capacity_, 1);
    data_ = bigger;
    capacity_ = capacity;
}

util::expected<FileText, Error> readFile(const char* path, std::pmr::memory_resource* alloc) {
    int raw = -1;
    do {
        raw = ::open(path, O_RDONLY | O_CLOEXEC);
    } while (raw < 0 && errno == EINTR);
    if (raw < 0) return util::unexpected(errorFromErrno(errno));
    const FileDescriptor fd(raw);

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
        FileText text(alloc);
        // An empty regular file, or a proc file that reports size 0, starts without a buffer and
        // goes straight to the probe.
        if (first_capacity != 0) text.reserve(first_capacity);
        for (;;) {
            if (text.size_ < text.capacity_) {
                auto n = readSome(fd.get(), text.data_ + text.size_, text.capacity_ - text.size_);
                if (!n) return util::unexpected(n.error());
                if (*n == 0) return text;
                text.size_ += *n;
                continue;
            }
            // Full: one byte more tells the end of the file from a file that goes on.
            char probe = 0;
            auto n = readSome(fd.get(), &probe, 1);
            if (!n) return util::unexpected(n.error());
            if (*n == 0) return text;
            if (text.size_ == max_file_size) return util::unexpected(Error::FileTooBig);
            // size_ equals capacity_ here and is below the limit, so the new capacity always has
            // room for the probed byte: 0 becomes 4096, 5000 becomes 10000, and 600 MiB is held to
            // 1 GiB.
            std::size_t grown = text.capacity_ < 2048 ? 4096 : text.capacity_ * 2;
            if (grown > max_file_size) grown = max_file_size;
            text.reserve(grown);
            text.data_[text.size_++] = probe;
        }
    } catch (const std::bad_alloc&) {
        return util::unexpected(Error::OutOfMemory);
    }
}

}  // namespace toml
