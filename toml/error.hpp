/*
 * Defines the reader's error codes, the lookup of their names and the conversion from errno. The
 * single list TOML_ERRORS is expanded once for the enumerators here and once for the switch in
 * errorName, so an entry added or removed there changes both together. File operations pass a
 * failed call's errno through errorFromErrno and from then on carry only the Error.
 */
#pragma once

#include <string_view>

#include "util/error_names.hpp"

namespace toml {

// Every failure of the reader. The names are what users see, so they are kept as they are
// spelt, FieldTypeRedifinition included.
#define TOML_ERRORS(X)               \
    X(OutOfMemory)                   \
    X(UnexpectedToken)               \
    X(UnexpectedEOF)                 \
    X(InvalidCharacter)              \
    X(InvalidEscape)                 \
    X(InvalidUnicode)                \
    X(Utf8CannotEncodeSurrogateHalf) \
    X(CodepointTooLarge)             \
    X(UnexpectedMultilineString)     \
    X(InvalidYear)                   \
    X(InvalidMonth)                  \
    X(InvalidDay)                    \
    X(InvalidHour)                   \
    X(InvalidMinute)                 \
    X(InvalidSecond)                 \
    X(InvalidNanoSecond)             \
    X(InvalidTime)                   \
    X(InvalidTimeOffset)             \
    X(CannotParseValue)              \
    X(FieldTypeRedifinition)         \
    X(NestingTooDeep)                \
    X(InvalidValueType)              \
    X(MissingRequiredField)          \
    X(FileTooBig)                    \
    X(FileNotFound)                  \
    X(AccessDenied)                  \
    X(IsDir)                         \
    X(NotDir)                        \
    X(SymLinkLoop)                   \
    X(NameTooLong)                   \
    X(SystemResources)               \
    X(InputOutput)                   \
    X(Unexpected)

enum class Error { TOML_ERRORS(UTIL_ERROR_ENUMERATOR) };

// A value that matches no entry of the list, such as one cast from an integer, gives "Unexpected".
std::string_view errorName(Error error) noexcept;

// The one errno-to-error mapping for file operations.
Error errorFromErrno(int errno_value) noexcept;

}  // namespace toml
