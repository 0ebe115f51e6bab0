#include "figlet/Parser.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "toml/integer.hpp"
#include "util/invariant.hpp"
#include "util/pass_on.hpp"

namespace figlet {

// ---- RowArray

namespace {

std::string_view* allocateRows(std::pmr::memory_resource* resource, std::size_t size) {
    if (size > std::numeric_limits<std::size_t>::max() / sizeof(std::string_view))
        throw std::bad_alloc();
    return static_cast<std::string_view*>(
        resource->allocate(size * sizeof(std::string_view), alignof(std::string_view)));
}

}  // namespace

RowArray::RowArray(std::pmr::memory_resource* resource, std::size_t size)
    : resource_(resource), data_(allocateRows(resource, size)), size_(size) {
    for (std::size_t i = 0; i < size; ++i) new (data_ + i) std::string_view();
}

RowArray::RowArray(RowArray&& other) noexcept
    : resource_(other.resource_), data_(other.data_), size_(other.size_) {
    other.data_ = nullptr;
    other.size_ = 0;
}

RowArray& RowArray::operator=(RowArray&& other) noexcept {
    if (this != &other) {
        free(resource_, data_, size_);
        resource_ = other.resource_;
        data_ = other.data_;
        size_ = other.size_;
        other.data_ = nullptr;
        other.size_ = 0;
    }
    return *this;
}

RowArray::~RowArray() {
    free(resource_, data_, size_);
}

std::string_view* RowArray::release() noexcept {
    std::string_view* data = data_;
    data_ = nullptr;
    size_ = 0;
    return data;
}

void RowArray::free(std::pmr::memory_resource* resource, std::string_view* data,
                    std::size_t size) noexcept {
    if (data != nullptr)
        resource->deallocate(data, size * sizeof(std::string_view), alignof(std::string_view));
}

// ---- Parser

util::expected<Parser, Error> Parser::init(std::string_view buffer) noexcept {
    Parser parser{LineIterator::init(buffer), Headers{}, 0};
    const auto headers = Headers::parse(parser.it.first());
    UTIL_PASS_ON(headers);
    parser.headers = *headers;
    for (std::size_t i = 0; i < parser.headers.comment_lines; ++i) {
        if (!parser.it.next()) break;
    }
    return parser;
}

util::expected<std::optional<Parser::Glyph>, Error> Parser::parseCharAlloc(
    std::pmr::memory_resource* alloc) noexcept {
    // A glyph can only be complete when the text still has `height` lines, and it has at most one
    // line more than bytes. Below that the array is cut to what the reading can fill before it runs
    // out of lines, so that a header announcing a huge height costs no more than the text itself;
    // the record then fails with the same error either way.
    const std::size_t lines_left = it.index ? it.buffer.size() - *it.index + 1 : 0;
    try {
        Glyph glyph{0, RowArray(alloc, std::min(headers.height, lines_left))};
        const auto code = parseCharBuf(glyph.rows.rows());
        UTIL_PASS_ON(code);
        if (!*code) return std::optional<Glyph>();
        glyph.code = **code;
        return std::optional<Glyph>(std::move(glyph));
    } catch (const std::bad_alloc&) {
        return util::unexpected(Error::OutOfMemory);
    }
}

util::expected<std::optional<std::int32_t>, Error> Parser::parseCharBuf(
    std::span<std::string_view> buf) noexcept {
    return parseOrCheckChar(buf);
}

util::expected<std::optional<std::int32_t>, Error> Parser::parseOrCheckChar(
    std::span<std::string_view> buf) noexcept {
    const auto code = parseCharTag();
    if (!code || !*code) return code;
    const auto rows = parseOrCheckCharImpl(buf);
    UTIL_PASS_ON(rows);
    ++count;
    return code;
}

util::expected<std::optional<std::int32_t>, Error> Parser::parseCharTag() noexcept {
    // The end of the font, built in place: copying a disengaged optional trips g++'s
    // maybe-uninitialized warning.
    using Result = util::expected<std::optional<std::int32_t>, Error>;
    if (count < required_chars.size()) return std::optional<std::int32_t>(required_chars[count]);

    const auto line = it.next();
    if (!line) return Result(std::in_place);
    if (line->empty()) {
        if (it.peek()) return util::unexpected(Error::MissingCharTag);
        return Result(std::in_place);
    }
    const std::string_view field = line->substr(0, line->find(' '));
    const auto code =
        toml::integer::parse<std::int32_t>(field, toml::integer::BaseMode::from_prefix);
    if (!code || *code == -1) return util::unexpected(Error::InvalidCharTag);
    return std::optional<std::int32_t>(*code);
}

util::expected<void, Error> Parser::parseOrCheckCharImpl(std::span<std::string_view> buf) noexcept {
    const std::size_t height = headers.height;
    auto line = it.next();
    if (!line) return util::unexpected(Error::InvalidHeight);
    // `buf` may be shorter than `height` only when the text has fewer lines left (see
    // parseCharAlloc); a row is stored only after its line was read, so it always fits.
    const auto store = [&buf](std::size_t i, std::string_view row) noexcept {
        UTIL_CHECK(i < buf.size(), "glyph row stored past its row array");
        buf[i] = row;
    };
    const auto first = parseLine(*line, height == 1);
    UTIL_PASS_ON(first);
    if (first->row.size() > headers.max_length) return util::unexpected(Error::InvalidWidth);
    store(0, first->row);

    for (std::size_t i = 1; i < height; ++i) {
        line = it.next();
        if (!line) return util::unexpected(Error::InvalidHeight);
        const auto row = parseLine(*line, i + 1 == height);
        UTIL_PASS_ON(row);
        if (row->row.size() != first->row.size()) return util::unexpected(Error::InvalidWidth);
        if (row->endmark != first->endmark) return util::unexpected(Error::InvalidEndmark);
        store(i, row->row);
    }
    return {};
}

}  // namespace figlet
