/*
 * Reports the kernel release; cb copies it because releaseOf returns a view into the stack record
 * that uname filled.
 */
#include "src/modules/kernel.hpp"

#include "src/text.hpp"

#include <cstring>
#include <new>

namespace app::modules::kernel {

const module kernel{"kernel", "Kernel: ", &cb};

std::string_view releaseOf(const struct utsname& names) noexcept {
    // The bound keeps the scan inside the field when it holds no NUL.
    return {names.release, strnlen(names.release, sizeof names.release)};
}

util::expected<std::string_view, Error> cb() {
    struct utsname names;
    if (uname(&names) != 0) return fail(AppError::Unexpected);
    try {
        return text::copy(releaseOf(names));
    } catch (const std::bad_alloc&) {
        return fail(AppError::OutOfMemory);
    }
}

}  // namespace app::modules::kernel
