/*
 * Turns error codes into their printable names, and system errno values into error codes, with one
 * switch for each. Neither function allocates or keeps state, and the returned names are string
 * literals, so they stay valid for the whole run.
 */
#include "toml/error.hpp"

#include <cerrno>

namespace toml {

std::string_view errorName(Error error) noexcept {
    switch (error) {
// The # operator makes the text from the enumerator itself, so SYSBANNER_NAME(IsDir) returns
// "IsDir" and the two cannot drift apart. Leaving out a default lets a compiler warn when a new
// enumerator has no entry.
#define SYSBANNER_NAME(e) \
    case Error::e:        \
        return #e;
        SYSBANNER_NAME(OutOfMemory)
        SYSBANNER_NAME(UnexpectedToken)
        SYSBANNER_NAME(UnexpectedEOF)
        SYSBANNER_NAME(InvalidCharacter)
        SYSBANNER_NAME(InvalidEscape)
        SYSBANNER_NAME(InvalidUnicode)
        SYSBANNER_NAME(Utf8CannotEncodeSurrogateHalf)
        SYSBANNER_NAME(CodepointTooLarge)
        SYSBANNER_NAME(UnexpectedMultilineString)
        SYSBANNER_NAME(InvalidYear)
        SYSBANNER_NAME(InvalidMonth)
        SYSBANNER_NAME(InvalidDay)
        SYSBANNER_NAME(InvalidHour)
        SYSBANNER_NAME(InvalidMinute)
        SYSBANNER_NAME(InvalidSecond)
        SYSBANNER_NAME(InvalidNanoSecond)
        SYSBANNER_NAME(InvalidTime)
        SYSBANNER_NAME(InvalidTimeOffset)
        SYSBANNER_NAME(CannotParseValue)
        SYSBANNER_NAME(FieldTypeRedifinition)
        SYSBANNER_NAME(NestingTooDeep)
        SYSBANNER_NAME(InvalidValueType)
        SYSBANNER_NAME(MissingRequiredField)
        SYSBANNER_NAME(FileTooBig)
        SYSBANNER_NAME(FileNotFound)
        SYSBANNER_NAME(AccessDenied)
        SYSBANNER_NAME(IsDir)
        SYSBANNER_NAME(NotDir)
        SYSBANNER_NAME(SymLinkLoop)
        SYSBANNER_NAME(NameTooLong)
        SYSBANNER_NAME(SystemResources)
        SYSBANNER_NAME(InputOutput)
        SYSBANNER_NAME(Unexpected)
#undef SYSBANNER_NAME
    }
    // Reached only by a value cast from outside the enumerators, since each of those returns
    // above.
    return "Unexpected";
}

Error errorFromErrno(int errno_value) noexcept {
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
        // Running out of descriptors, in the process or the whole system, and the kernel's lack of
        // memory share one error, distinct from OutOfMemory.
        case EMFILE:
        case ENFILE:
        case ENOMEM:
            return Error::SystemResources;
        case EIO:
            return Error::InputOutput;
        // Zero lands here too, so call this only after a failure, with errno read before another
        // call can change it.
        default:
            return Error::Unexpected;
    }
}

}  // namespace toml
