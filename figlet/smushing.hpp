#pragma once

// Whether two characters that meet may share one place, and what they become. Pure functions of
// two bytes and the resolved options; `std::nullopt` means the pair may not share the place.

#include <optional>

#include "figlet/InternalOptions.hpp"

namespace figlet::smushing {

// a: the composed block's character, b: the new glyph's, in text order for both directions.
// The horizontal mode must not be full_size.
std::optional<char> smushHorizontal(char a, char b, const InternalOptions& options) noexcept;
// a: the upper character, b: the lower one. The vertical mode must not be full_size.
std::optional<char> smushVertical(char a, char b, const InternalOptions& options) noexcept;

std::optional<char> equalCharacterSmushing(char a, char b) noexcept;
// '_' with one of the border characters | / \ [ ] { } ( ) < > gives the border character.
std::optional<char> underscoreSmushing(char a, char b) noexcept;
// Of two characters of different classes the higher class wins: | < / \ < [ ] < { } < ( ) < < >.
std::optional<char> hierarchySmushing(char a, char b) noexcept;
// [ ] { } ( ) against their opposite give '|'.
std::optional<char> oppositePairSmushing(char a, char b) noexcept;
// "/\" gives '|', "\/" gives 'Y', "><" gives 'X'; not symmetric.
std::optional<char> bigXSmushing(char a, char b) noexcept;
// '_' over '-' or '-' over '_' gives '='.
std::optional<char> horizontalLineSmushing(char a, char b) noexcept;
// '|' over '|' gives '|'.
std::optional<char> verticalLineSupersmushing(char a, char b) noexcept;

}  // namespace figlet::smushing
