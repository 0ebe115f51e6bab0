#pragma once

// Each library lists its error names once, as `LIST(X)` calling X(Name) for each; the list
// makes both the enumeration and the function that gives a value's name:
//
//     enum class Error { TOML_ERRORS(UTIL_ERROR_ENUMERATOR) };
//     std::string_view errorName(Error error) noexcept {
//         using enum Error;
//         switch (error) { TOML_ERRORS(UTIL_ERROR_NAME_CASE) }
//         return "Unexpected";
//     }

#define UTIL_ERROR_ENUMERATOR(name) name,
#define UTIL_ERROR_NAME_CASE(name) \
    case name:                     \
        return #name;
