/*
 * Maps each renderer error to its fixed text name, as a view of a string literal, so the result
 * needs no freeing and stays valid throughout the program.
 */
#include "figlet/error.hpp"

namespace figlet {

std::string_view errorName(Error error) noexcept {
    switch (error) {
        case Error::OutOfMemory:
            return "OutOfMemory";
        case Error::InvalidHeaderValue:
            return "InvalidHeaderValue";
        case Error::MissingRequiredHeader:
            return "MissingRequiredHeader";
        case Error::InvalidWidth:
            return "InvalidWidth";
        case Error::InvalidHeight:
            return "InvalidHeight";
        case Error::InvalidEndmark:
            return "InvalidEndmark";
        case Error::MissingCharTag:
            return "MissingCharTag";
        case Error::InvalidCharTag:
            return "InvalidCharTag";
        case Error::InvalidUtf8:
            return "InvalidUtf8";
    }
    // Reached by values outside the enumerators, such as a cast integer.
    return "Unexpected";
}

}  // namespace figlet
