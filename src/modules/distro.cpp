/*
 * Reads an os-release style file into a stack buffer, finds the first NAME= line and returns a
 * copy of its value in gpa memory. nameValue only slices the bytes it is given, so readName has to
 * copy the result before its buffer goes out of scope.
 */
#include "src/modules/distro.hpp"

#include "src/file.hpp"
#include "src/text.hpp"

#include <new>

namespace app::modules::distro {

const module distro{"distro", "Distro: ", &cb};

std::optional<std::string_view> nameValue(std::string_view contents) noexcept {
    constexpr std::string_view key = "NAME=";
    while (true) {
        std::size_t end = contents.find('\n');
        std::string_view line = contents.substr(0, end);
        if (line.starts_with(key)) {
            std::string_view value = line.substr(key.size());
            // The size is tested first because a lone quote is both front and back, and size() - 2
            // would wrap.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            return value;
        }
        // The line just checked was the last one; going on would remove npos + 1 = 0 bytes and
        // loop for ever.
        if (end == std::string_view::npos) return std::nullopt;
        contents.remove_prefix(end + 1);
    }
}

util::expected<std::string_view, Error> readName(const char* path) {
    auto fd = file::openReadOnly(path);
    APP_PASS_ON(fd);
    // One byte more than allowed tells a file of exactly the limit from a longer one.
    char contents[max_file_size + 1];
    auto size = file::readFull(*fd, contents);
    APP_PASS_ON(size);
    if (*size > max_file_size) return fail(AppError::FileTooBig);
    std::optional<std::string_view> value = nameValue({contents, *size});
    if (!value) return std::string_view("Unknown OS");
    try {
        return text::copy(*value);
    } catch (const std::bad_alloc&) {
        return fail(AppError::OutOfMemory);
    }
}

util::expected<std::string_view, Error> cb() {
    auto name = readName("/etc/os-release");
    APP_PASS_ON(name);
    return *name;
}

}  // namespace app::modules::distro
