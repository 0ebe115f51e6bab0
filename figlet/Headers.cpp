/*
 * Turns a font's header line into a Headers value by pulling space-separated tokens from one
 * cursor and converting the numeric ones with a bounded bit width. The signature with its
 * hardblank and five numbers are required; up to three more may follow, and later tokens are not
 * read. A required token that is absent gives MissingRequiredHeader, a malformed or out-of-range
 * one InvalidHeaderValue. The layout is settled last, because it depends on whether the optional
 * full layout was present.
 */
#include "figlet/Headers.hpp"

#include <limits>
#include <type_traits>

#include "toml/integer.hpp"

namespace figlet {

namespace {

// Tokens of the header line: runs of bytes other than a space. Every other byte, a TAB
// included, belongs to a token.
class Tokens {
  public:
    explicit Tokens(std::string_view line) noexcept : rest_(line) {}

    std::optional<std::string_view> next() noexcept {
        std::size_t start = 0;
        while (start < rest_.size() && rest_[start] == ' ') ++start;
        // Reached on an empty or all-space rest, which stays unconsumed, so further calls also
        // return nothing.
        if (start == rest_.size()) return std::nullopt;
        std::size_t end = start;
        while (end < rest_.size() && rest_[end] != ' ') ++end;
        const std::string_view token = rest_.substr(start, end - start);
        rest_.remove_prefix(end);
        return token;
    }

  private:
    std::string_view rest_;
};

// Bits includes the sign bit, so the default is T's full width; a smaller value narrows the
// accepted range.
template <class T, unsigned Bits = std::numeric_limits<T>::digits + std::is_signed_v<T>>
std::optional<T> number(std::string_view token) noexcept {
    return toml::integer::parse<T, Bits>(token, toml::integer::BaseMode::base10);
}

}  // namespace

util::expected<Headers, Error> Headers::parse(std::string_view headerline) noexcept {
    constexpr std::string_view signature = "flf2a";
    const auto missing = util::unexpected(Error::MissingRequiredHeader);
    const auto invalid = util::unexpected(Error::InvalidHeaderValue);

    Headers h;
    Tokens tokens(headerline);

    const auto first = tokens.next();
    if (!first) return missing;
    if (!first->starts_with(signature)) return invalid;
    // A space cannot be the hardblank: "flf2a 6" ends the first token after the signature and
    // counts as missing.
    if (first->size() == signature.size()) return missing;
    if (first->size() > signature.size() + 1) return invalid;
    h.hardblank = (*first)[signature.size()];
    if (h.hardblank == '\0' || h.hardblank == '\r' || h.hardblank == '\n') return invalid;

    auto token = tokens.next();
    if (!token) return missing;
    const auto height = number<std::size_t>(*token);
    if (!height || *height == 0) return invalid;
    h.height = *height;

    token = tokens.next();
    if (!token) return missing;
    const auto baseline = number<std::size_t>(*token);
    // Compares with h.height, so the height must be stored first.
    if (!baseline || *baseline == 0 || *baseline > h.height) return invalid;
    h.baseline = *baseline;

    token = tokens.next();
    if (!token) return missing;
    const auto max_length = number<std::size_t>(*token);
    if (!max_length || *max_length == 0) return invalid;
    h.max_length = *max_length;

    token = tokens.next();
    if (!token) return missing;
    // Seven signed bits hold -64 to 63; the next check cuts that to -1 to 63.
    const auto old_layout = number<std::int8_t, 7>(*token);
    if (!old_layout || *old_layout < -1) return invalid;

    token = tokens.next();
    if (!token) return missing;
    const auto comment_lines = number<std::size_t>(*token);
    if (!comment_lines) return invalid;
    h.comment_lines = *comment_lines;

    std::optional<std::uint16_t> full_layout;
    // The optional fields are nested because position alone identifies them: a later one can only
    // follow the earlier ones.
    if ((token = tokens.next())) {
        const auto print_direction = number<std::uint8_t, 1>(*token);
        if (!print_direction) return invalid;
        h.print_direction = *print_direction;

        if ((token = tokens.next())) {
            full_layout = number<std::uint16_t, 15>(*token);
            if (!full_layout) return invalid;

            if ((token = tokens.next())) {
                h.codetag_count = number<std::size_t>(*token);
                if (!h.codetag_count) return invalid;
            }
        }
    }

    // A full layout replaces the old one, which still had to be valid.
    if (full_layout) {
        h.layout = *full_layout;
    } else if (*old_layout == -1) {
        h.layout = 0;
    } else if (*old_layout == 0) {
        h.layout = 64;
    } else {
        // Only the five horizontal rule bits carry over (bit 32 does not), with smushing.
        h.layout = static_cast<std::uint16_t>((*old_layout & 31) | 128);
    }
    return h;
}

}  // namespace figlet
