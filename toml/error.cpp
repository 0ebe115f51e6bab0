/*
 * Turns an Error into its name and an errno value into an Error, each with one stateless switch
 * and a fallback for values outside it.
 */
#include "toml/error.hpp"

#include <cerrno>

namespace toml {

std::string_view errorName(Error error) noexcept {
    using enum Error;
    switch (error) { TOML_ERRORS(UTIL_ERROR_NAME_CASE) }
    return "Unexpected";
}

Error errorFromErrno(int errno_value) noexcept {
    // Several codes share one result, so the errno cannot be recovered from the Error: EMFILE,
    // ENFILE and ENOMEM all give SystemResources.
    switch (errno_value) {
        case ENOENT:
            return Error::FileNotFound;
        case EACCES:
        case EPERM:
            return Error::AccessDenied;
        case EISDIR:
            return Error::IsDir;
        case ENOTDIR:
            return Error::NotDir;
        case ELOOP:
            return Error::SymLinkLoop;
        case ENAMETOOLONG:
            return Error::NameTooLong;
        case EMFILE:
        case ENFILE:
        case ENOMEM:
            return Error::SystemResources;
        case EIO:
            return Error::InputOutput;
        default:
            return Error::Unexpected;
    }
}

}  // namespace toml
