/*
 * Turns a quoted string at the cursor into an owned text with its escapes decoded. An entry point
 * reads the opening quotes into a Delimiter, and parseString then takes the longest plain run of
 * the body. When the closing quotes follow directly, that run is copied once; otherwise
 * buildString collects runs, inner quotes and decoded escapes in a buffer until the closing quotes
 * come. The steps share one parser::Context and rely on the cursor being where the step before
 * left it, so their order matters.
 */
#include "toml/string.hpp"

#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>

#include "toml/integer.hpp"
#include "toml/spaces.hpp"
#include "util/invariant.hpp"
#include "util/pass_on.hpp"

namespace toml::string {

// Readers

util::expected<std::optional<std::string_view>, Error> parse(parser::Context& ctx) {
    const std::optional<Delimiter> delimiter = parseOpeningDelimiter(ctx);
    if (!delimiter) return std::optional<std::string_view>{};
    auto body = parseString(ctx, *delimiter);
    UTIL_PASS_ON(body);
    return std::optional<std::string_view>{*body};
}

util::expected<std::optional<std::string_view>, Error> parseSingleLine(parser::Context& ctx) {
    // The opening quotes are consumed before it is known whether there are one or three, so a copy
    // takes that step and the caller's context stays put on a refusal.
    parser::Context copy = ctx;
    const std::optional<Delimiter> delimiter = parseOpeningDelimiter(copy);
    if (!delimiter) return std::optional<std::string_view>{};
    if (delimiter->multiline) return util::unexpected(Error::UnexpectedMultilineString);
    // Taken over before the body is read, so a failure inside the body leaves the caller's
    // position where reading stopped.
    ctx = copy;
    auto body = parseString(ctx, *delimiter);
    UTIL_PASS_ON(body);
    return std::optional<std::string_view>{*body};
}

std::optional<Delimiter> parseOpeningDelimiter(parser::Context& ctx) noexcept {
    if (ctx.input.empty()) return std::nullopt;
    const char quote = ctx.input.front();
    if (quote != '"' && quote != '\'') return std::nullopt;
    ctx.advanceInLine(1);
    Delimiter delimiter{quote, false};
    // Two more quotes are needed: in `""` only one follows the first, so it stays a single-line
    // string whose body is empty.
    if (ctx.input.size() >= 2 && ctx.input[0] == quote && ctx.input[1] == quote) {
        ctx.advanceInLine(2);
        delimiter.multiline = true;
        if (quote == '"') skipNewLine(ctx);
    }
    return delimiter;
}

void skipNewLine(parser::Context& ctx) noexcept {
    std::size_t n = 0;
    while (n < ctx.input.size() && (ctx.input[n] == '\r' || ctx.input[n] == '\n')) ++n;
    ctx.advance(n);
}

util::expected<bool, Error> parseClosingDelimiter(parser::Context& ctx,
                                                  Delimiter delimiter) noexcept {
    if (ctx.input.empty() || ctx.input.front() != delimiter.char_) return false;
    if (!delimiter.multiline) {
        ctx.advanceInLine(1);
        return true;
    }
    // With fewer than three bytes left the closing quotes cannot come any more, so the body is
    // unterminated even if this quote were content.
    if (ctx.input.size() < 3) return util::unexpected(Error::UnexpectedEOF);
    if (ctx.input[1] == delimiter.char_ && ctx.input[2] == delimiter.char_) {
        ctx.advanceInLine(3);
        return true;
    }
    // One or two quotes inside a multi-line body are content; nothing is consumed here, and
    // buildString appends them one at a time.
    return false;
}

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// Marks (high bit) the bytes of `word` equal to `byte`; the lowest mark is always exact.
constexpr std::uint64_t matches(std::uint64_t word, char byte) noexcept {
    // Equal bytes become zero in `x`, and the subtraction sets their high bit. A borrow can
    // wrongly mark a byte above a match: if the two low bytes of `x` are 00 and then 01, both are
    // marked, though only the first matched.
    const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(byte));
    return (x - kOnes) & ~x & kHighs;
}

// Length of the leading run of `text` that holds none of the (up to four) stop bytes; eight
// bytes per step. Repeating a stop byte fills unused places.
inline std::size_t runWithout(const char* data, std::size_t size, char a, char b, char c,
                              char d) noexcept {
    std::size_t n = 0;
    while (size - n >= 8) {
        std::uint64_t word;
        std::memcpy(&word, data + n, 8);
        // Byte order as in memory, so that the lowest mark is the first match.
        if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
        const std::uint64_t found =
            matches(word, a) | matches(word, b) | matches(word, c) | matches(word, d);
        // A mark is bit 7 of its byte, so dividing by 8 gives the byte's index: a first match in
        // the third byte sets bit 23, and 23 / 8 = 2 bytes precede it.
        if (found != 0) {
            // The lowest mark of each term is exact, so the lowest of their union is too.
            return n + static_cast<std::size_t>(std::countr_zero(found)) / 8;
        }
        n += 8;
    }
    while (n < size) {
        const char x = data[n];
        if (x == a || x == b || x == c || x == d) break;
        ++n;
    }
    return n;
}

// Consumes the longest run of ordinary body bytes and returns it (a view into the document).
// In a multi-line body line breaks are ordinary and the position follows them.
inline std::string_view takePlainRun(parser::Context& ctx, Delimiter delimiter) noexcept {
    const char* data = ctx.input.data();
    const std::size_t size = ctx.input.size();
    const char quote = delimiter.char_;
    // A literal string has no escapes: its quote stands in for the backslash.
    const char backslash = quote == '"' ? '\\' : quote;
    if (!delimiter.multiline) {
        const std::size_t n = runWithout(data, size, quote, backslash, '\n', '\r');
        ctx.advanceInLine(n);
        return {data, n};
    }
    std::size_t n = 0;
    std::uint64_t lines = 0;
    std::size_t line_start = 0;
    for (;;) {
        // CR is not a stop here and stays in the text. LF stops the scan only so that lines can be
        // counted.
        n += runWithout(data + n, size - n, quote, backslash, '\n', '\n');
        if (n == size || data[n] != '\n') break;
        ++lines;
        line_start = ++n;
    }
    if (lines == 0) {
        ctx.position.pos += n;
    } else {
        // For `ab`, LF, `cd` the run has n = 5 and line_start = 3, so the column becomes 1 + (5 -
        // 3) = 3, just behind `cd`.
        ctx.position.line += lines;
        ctx.position.pos = 1 + (n - line_start);
    }
    ctx.input.remove_prefix(n);
    return {data, n};
}

// The rest of a body that is more than one plain run, `run` being the plain bytes just
// consumed. Only such bodies pay for a buffer. May throw std::bad_alloc.
util::expected<std::string_view, Error> buildString(parser::Context& ctx, Delimiter delimiter,
                                                    std::string_view run) {
    util::ByteBuffer text(ctx.alloc, min_text_capacity);
    // At the top of each round `text` holds the decoded body up to `run`, and `run` the plain
    // bytes right before the cursor, not yet appended. Every path that goes on appends `run`
    // before it is replaced.
    for (;;) {
        if (ctx.input.empty()) return util::unexpected(Error::UnexpectedEOF);
        const char c = ctx.input.front();
        if (c == delimiter.char_) {
            auto closed = parseClosingDelimiter(ctx, delimiter);
            UTIL_PASS_ON(closed);
            if (*closed) {
                // Escapes that left nothing (a line-ending backslash) need no buffer either.
                if (text.size() == 0) return parser::copyText(ctx.alloc, run);
                text.append(run);
                return text.take();
            }
            text.append(run);
            text.push(c);
            ctx.advanceInLine(1);
        } else if (c == '\\') {
            text.append(run);
            auto escaped = parseEscaped(ctx, delimiter, text);
            UTIL_PASS_ON(escaped);
        } else {
            // A CR or LF in a single-line body.
            return util::unexpected(Error::InvalidCharacter);
        }
        run = takePlainRun(ctx, delimiter);
    }
}

}  // namespace

util::expected<std::string_view, Error> parseString(parser::Context& ctx, Delimiter delimiter) {
    try {
        const std::string_view run = takePlainRun(ctx, delimiter);
        // The common case, a body without escapes, is copied once at its length.
        if (!ctx.input.empty() && ctx.input.front() == delimiter.char_) {
            auto closed = parseClosingDelimiter(ctx, delimiter);
            UTIL_PASS_ON(closed);
            if (*closed) return parser::copyText(ctx.alloc, run);
        }
        // `run` is handed over because its bytes are already consumed and could not be read again
        // from the context.
        return buildString(ctx, delimiter, run);
    } catch (const std::bad_alloc&) {
        return util::unexpected(Error::OutOfMemory);
    }
}

util::expected<void, Error> parseEscaped(parser::Context& ctx, Delimiter delimiter,
                                         util::ByteBuffer& text) {
    ctx.advanceInLine(1);  // the backslash
    if (ctx.input.empty()) return util::unexpected(Error::UnexpectedEOF);
    const char letter = ctx.input.front();
    // The letter can be an LF, so next() is used to keep the line count right.
    ctx.next();
    // The closing quotes still have to follow, so an escape at the very end fails here, before its
    // letter is judged.
    if (ctx.input.empty()) return util::unexpected(Error::UnexpectedEOF);
    try {
        switch (letter) {
            case 'b':
                text.push('\b');
                return {};
            case 'f':
                text.push('\f');
                return {};
            case 't':
                text.push('\t');
                return {};
            case 'n':
                text.push('\n');
                return {};
            case 'r':
                text.push('\r');
                return {};
            case '"':
                text.push('"');
                return {};
            case '\\':
                text.push('\\');
                return {};
            case 'u':
                return parseUnicode(ctx, 4, text);
            case 'U':
                return parseUnicode(ctx, 8, text);
            case '\r':
            case '\n':
                if (!delimiter.multiline) return util::unexpected(Error::InvalidCharacter);
                // Joins the lines: the break and the blanks and breaks behind it add nothing to
                // the text. Only one byte was taken as the letter, so for CR LF this also consumes
                // the LF.
                spaces::skipSpacesAndLineBreaks(ctx);
                return {};
            default:
                return util::unexpected(Error::InvalidEscape);
        }
    } catch (const std::bad_alloc&) {
        return util::unexpected(Error::OutOfMemory);
    }
}

util::expected<void, Error> parseUnicode(parser::Context& ctx, std::size_t digits,
                                         util::ByteBuffer& text) {
    char buffer[8];
    UTIL_CHECK(digits <= sizeof buffer, "a code point has at most eight hexadecimal digits");
    if (!parser::takeBuffer(ctx, std::span<char>(buffer, digits))) {
        return util::unexpected(Error::InvalidUnicode);
    }
    const std::optional<std::uint32_t> code = integer::parse<std::uint32_t, 21>(
        std::string_view(buffer, digits), integer::BaseMode::base16);
    if (!code) return util::unexpected(Error::InvalidUnicode);
    const std::uint32_t cp = *code;
    // Surrogate halves have a meaning only as pairs in UTF-16, and UTF-8 has no valid form for
    // them.
    if (cp >= 0xD800 && cp <= 0xDFFF) return util::unexpected(Error::Utf8CannotEncodeSurrogateHalf);
    if (cp > 0x10FFFF) return util::unexpected(Error::CodepointTooLarge);

    char utf8[4];
    std::size_t n;
    if (cp < 0x80) {
        utf8[0] = static_cast<char>(cp);
        n = 1;
    } else if (cp < 0x800) {
        // The lead byte's high bits tell the length, and the byte after it carries six bits under
        // the prefix 10. For U+00E9, 0xE9 >> 6 is 3, giving C3, and 0xE9 & 0x3F is 0x29, giving
        // A9.
        utf8[0] = static_cast<char>(0xC0 | (cp >> 6));
        utf8[1] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 2;
    } else if (cp < 0x10000) {
        utf8[0] = static_cast<char>(0xE0 | (cp >> 12));
        utf8[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        utf8[2] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 3;
    } else {
        utf8[0] = static_cast<char>(0xF0 | (cp >> 18));
        utf8[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        utf8[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        utf8[3] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 4;
    }
    try {
        text.append(std::string_view(utf8, n));
    } catch (const std::bad_alloc&) {
        return util::unexpected(Error::OutOfMemory);
    }
    return {};
}

}  // namespace toml::string
