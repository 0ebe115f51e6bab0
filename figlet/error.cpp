/*
 * Maps each listed error to its name, others to "Unexpected".
 */
#include "figlet/error.hpp"

namespace figlet {

std::string_view errorName(Error error) noexcept {
    using enum Error;
    switch (error) { FIGLET_ERRORS(UTIL_ERROR_NAME_CASE) }
    return "Unexpected";
}

}  // namespace figlet
