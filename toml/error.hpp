#pragma once

#include <string_view>

namespace toml {

// Every failure of the reader. The names are what users see, so they are kept as they are
// spelt, FieldTypeRedifinition included.
enum class Error {
    OutOfMemory,
    UnexpectedToken,
    UnexpectedEOF,
    InvalidCharacter,
    InvalidEscape,
    InvalidUnicode,
    Utf8CannotEncodeSurrogateHalf,
    CodepointTooLarge,
    UnexpectedMultilineString,
    InvalidYear,
    InvalidMonth,
    InvalidDay,
    InvalidHour,
    InvalidMinute,
    InvalidSecond,
    InvalidNanoSecond,
    InvalidTime,
    InvalidTimeOffset,
    CannotParseValue,
    FieldTypeRedifinition,
    NestingTooDeep,
    InvalidValueType,
    MissingRequiredField,
    FileTooBig,
    FileNotFound,
    AccessDenied,
    IsDir,
    NotDir,
    SymLinkLoop,
    NameTooLong,
    SystemResources,
    InputOutput,
    Unexpected,
};

std::string_view errorName(Error error) noexcept;

// The one errno-to-error mapping for file operations.
Error errorFromErrno(int errno_value) noexcept;

}  // namespace toml
