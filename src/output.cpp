/*
 * Collects small pieces in a fixed buffer and calls the system when a piece does not fit or on
 * flush. write and flush both loop over writeOut, since one call may accept only part of the
 * bytes. The destructor writes nothing, so flush has to come last.
 */
#include "src/output.hpp"

#include "util/fd.hpp"

#include <cstring>

namespace app::output {

util::expected<void, Error> Writer::writeOut(std::string_view& piece) noexcept {
    struct iovec parts[2];
    int count = 0;
    if (size_ != 0) parts[count++] = {buffer_, size_};
    if (!piece.empty()) parts[count++] = {const_cast<char*>(piece.data()), piece.size()};
    const ssize_t written = util::retryOnInterrupt([&] { return writev_(fd_, parts, count); });
    // No progress on a non-empty request would loop for ever; it counts as a failure.
    if (written <= 0) return fail(AppError::WriteFailed);
    auto accepted = static_cast<std::size_t>(written);
    // Buffered bytes stand first in parts and so are accepted first. With 1000 buffered, 600
    // accepted leaves 400 to move forward and piece whole; 1010 accepted empties the buffer and
    // takes 10 from piece.
    if (accepted < size_) {
        std::memmove(buffer_, buffer_ + accepted, size_ - accepted);
        size_ -= accepted;
    } else {
        piece.remove_prefix(accepted - size_);
        size_ = 0;
    }
    return {};
}

util::expected<void, Error> Writer::write(std::string_view piece) noexcept {
    while (!piece.empty()) {
        if (piece.size() <= capacity - size_) {
            std::memcpy(buffer_ + size_, piece.data(), piece.size());
            size_ += piece.size();
            return {};
        }
        auto written = writeOut(piece);
        APP_PASS_ON(written);
    }
    return {};
}

util::expected<void, Error> Writer::flush() noexcept {
    std::string_view nothing;
    while (size_ != 0) {
        auto written = writeOut(nothing);
        APP_PASS_ON(written);
    }
    return {};
}

}  // namespace app::output
