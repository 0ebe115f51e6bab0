#include "src/modules/uptime.hpp"

#include "src/file.hpp"
#include "src/utils.hpp"
#include "toml/float.hpp"

#include <cmath>
#include <optional>

namespace app::modules::uptime {

const module uptime{"uptime", "Uptime: ", &cb};

util::expected<std::uint64_t, Error> secondsOf(std::string_view data) noexcept {
    // Blanks alone separate the fields; a line feed belongs to its token.
    std::size_t start = data.find_first_not_of(' ');
    if (start == std::string_view::npos) return fail(AppError::InvalidFormat);
    data.remove_prefix(start);
    std::string_view token = data.substr(0, data.find(' '));

    std::optional<double> value = toml::float_::interpret(token);
    if (!value) return fail(AppError::InvalidCharacter);
    // The kernel writes a non-negative count; anything it cannot have written is refused rather
    // than wrapped into some count of seconds.
    constexpr double limit = 18446744073709551616.0;  // 2^64
    if (std::isnan(*value) || *value <= -1.0 || *value >= limit)
        return fail(AppError::InvalidFormat);
    if (*value < 0.0) return std::uint64_t{0};
    return static_cast<std::uint64_t>(*value);
}

util::expected<std::string_view, Error> readUptime(const char* path) {
    auto fd = file::openReadOnly(path);
    APP_PASS_ON(fd);
    char data[read_size];
    auto size = file::readFull(*fd, data);
    APP_PASS_ON(size);
    auto secs = secondsOf({data, *size});
    APP_PASS_ON(secs);
    auto text = utils::secs_to_time(*secs);
    APP_PASS_ON(text);
    return *text;
}

util::expected<std::string_view, Error> cb() {
    auto text = readUptime("/proc/uptime");
    APP_PASS_ON(text);
    return *text;
}

}  // namespace app::modules::uptime
