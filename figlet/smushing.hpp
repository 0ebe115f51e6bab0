#pragma once

// Whether two characters that meet may share one place, and what they become. Pure functions of
// two bytes and the resolved options; `std::nullopt` means the pair may not share the place.

#include <optional>

#include "figlet/InternalOptions.hpp"

namespace figlet::smushing {

// a: the composed block's character, b: the new glyph's, in text order for both directions.
// The horizontal mode must not be full_size.
inline std::optional<char> smushHorizontal(char a, char b, const InternalOptions& options) noexcept;
// a: the upper character, b: the lower one. The vertical mode must not be full_size.
inline std::optional<char> smushVertical(char a, char b, const InternalOptions& options) noexcept;

inline std::optional<char> equalCharacterSmushing(char a, char b) noexcept;
// '_' with one of the border characters | / \ [ ] { } ( ) < > gives the border character.
inline std::optional<char> underscoreSmushing(char a, char b) noexcept;
// Of two characters of different classes the higher class wins; classes, lowest first:
// |, then / and backslash, then [ ], then { }, then ( ), then < >.
inline std::optional<char> hierarchySmushing(char a, char b) noexcept;
// [ ] { } ( ) against their opposite give '|'.
inline std::optional<char> oppositePairSmushing(char a, char b) noexcept;
// "/\" gives '|', "\/" gives 'Y', "><" gives 'X'; not symmetric.
inline std::optional<char> bigXSmushing(char a, char b) noexcept;
// '_' over '-' or '-' over '_' gives '='.
inline std::optional<char> horizontalLineSmushing(char a, char b) noexcept;
// '|' over '|' gives '|'.
inline std::optional<char> verticalLineSupersmushing(char a, char b) noexcept;

// Called for every pair of touching characters, so they are here to be inlined.

namespace detail {

// Class of a character in the hierarchy rule; -1 for characters outside it.
constexpr int hierarchyClass(char c) noexcept {
    switch (c) {
        case '|':
            return 0;
        case '/':
        case '\\':
            return 1;
        case '[':
        case ']':
            return 2;
        case '{':
        case '}':
            return 3;
        case '(':
        case ')':
            return 4;
        case '<':
        case '>':
            return 5;
        default:
            return -1;
    }
}

// The underscore rule's border characters are exactly the hierarchy's characters.
constexpr bool isBorder(char c) noexcept {
    return hierarchyClass(c) >= 0;
}

}  // namespace detail

inline std::optional<char> equalCharacterSmushing(char a, char b) noexcept {
    if (a == b) return a;
    return std::nullopt;
}

inline std::optional<char> underscoreSmushing(char a, char b) noexcept {
    if (a == '_' && detail::isBorder(b)) return b;
    if (b == '_' && detail::isBorder(a)) return a;
    return std::nullopt;
}

inline std::optional<char> hierarchySmushing(char a, char b) noexcept {
    const int ca = detail::hierarchyClass(a);
    const int cb = detail::hierarchyClass(b);
    if (ca < 0 || cb < 0 || ca == cb) return std::nullopt;
    return ca > cb ? a : b;
}

inline std::optional<char> oppositePairSmushing(char a, char b) noexcept {
    switch (a) {
        case '[':
            if (b == ']') return '|';
            break;
        case ']':
            if (b == '[') return '|';
            break;
        case '{':
            if (b == '}') return '|';
            break;
        case '}':
            if (b == '{') return '|';
            break;
        case '(':
            if (b == ')') return '|';
            break;
        case ')':
            if (b == '(') return '|';
            break;
        default:
            break;
    }
    return std::nullopt;
}

inline std::optional<char> bigXSmushing(char a, char b) noexcept {
    if (a == '/' && b == '\\') return '|';
    if (a == '\\' && b == '/') return 'Y';
    if (a == '>' && b == '<') return 'X';
    return std::nullopt;
}

inline std::optional<char> horizontalLineSmushing(char a, char b) noexcept {
    if ((a == '_' && b == '-') || (a == '-' && b == '_')) return '=';
    return std::nullopt;
}

inline std::optional<char> verticalLineSupersmushing(char a, char b) noexcept {
    if (a == '|' && b == '|') return '|';
    return std::nullopt;
}

inline std::optional<char> smushHorizontal(char a, char b,
                                           const InternalOptions& options) noexcept {
    if (a == ' ') return b;
    if (b == ' ') return a;
    if (options.horizontal_layout_mode == InternalOptions::LayoutMode::fitting) return std::nullopt;

    const Options::HorizontalLayout& rules = options.horizontal_layout_rules;
    const char hardblank = options.hardblank;
    if (!rules.equal_character_smushing && !rules.underscore_smushing &&
        !rules.hierarchy_smushing && !rules.opposite_pair_smushing && !rules.big_x_smushing &&
        !rules.hardblank_smushing) {
        // Universal: the new character covers the old one, but never with a hardblank.
        if (a == hardblank) return b;
        if (b == hardblank) return a;
        return b;
    }

    if (rules.hardblank_smushing && a == hardblank && b == hardblank) return hardblank;
    if (rules.equal_character_smushing && a != hardblank) {
        if (const auto c = equalCharacterSmushing(a, b)) return c;
    }
    if (rules.underscore_smushing) {
        if (const auto c = underscoreSmushing(a, b)) return c;
    }
    if (rules.hierarchy_smushing) {
        if (const auto c = hierarchySmushing(a, b)) return c;
    }
    if (rules.opposite_pair_smushing) {
        if (const auto c = oppositePairSmushing(a, b)) return c;
    }
    if (rules.big_x_smushing) {
        if (const auto c = bigXSmushing(a, b)) return c;
    }
    return std::nullopt;
}

inline std::optional<char> smushVertical(char a, char b, const InternalOptions& options) noexcept {
    if (a == ' ') return b;
    if (b == ' ') return a;
    if (options.vertical_layout_mode == InternalOptions::LayoutMode::fitting) return std::nullopt;

    const Options::VerticalLayout& rules = options.vertical_layout_rules;
    if (!rules.equal_character_smushing && !rules.underscore_smushing &&
        !rules.hierarchy_smushing && !rules.horizontal_line_smushing &&
        !rules.vertical_line_supersmushing) {
        return b;
    }

    if (rules.vertical_line_supersmushing) {
        if (const auto c = verticalLineSupersmushing(a, b)) return c;
    }
    if (rules.equal_character_smushing) {
        if (const auto c = equalCharacterSmushing(a, b)) return c;
    }
    if (rules.underscore_smushing) {
        if (const auto c = underscoreSmushing(a, b)) return c;
    }
    if (rules.hierarchy_smushing) {
        if (const auto c = hierarchySmushing(a, b)) return c;
    }
    if (rules.horizontal_line_smushing) {
        if (const auto c = horizontalLineSmushing(a, b)) return c;
    }
    return std::nullopt;
}

}  // namespace figlet::smushing
