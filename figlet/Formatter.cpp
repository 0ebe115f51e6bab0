#include "figlet/Formatter.hpp"

#include <new>
#include <utility>

#include "figlet/DefaultFont.hpp"
#include "figlet/formatting.hpp"
#include "util/pass_on.hpp"

namespace figlet {

namespace {

// Memory for one rendering that formatText throws away after the join: every row of every
// composition step, each replaced as soon as the next glyph is added. Small blocks are kept on
// free lists by size and handed out again, carved from chunks of the caller's allocator; larger
// ones go to the caller's allocator directly. Everything is given back when the pool goes.
class ScratchPool final : public std::pmr::memory_resource {
  public:
    explicit ScratchPool(std::pmr::memory_resource* upstream) noexcept : upstream_(upstream) {}
    ScratchPool(const ScratchPool&) = delete;
    ScratchPool& operator=(const ScratchPool&) = delete;
    ~ScratchPool() override {
        while (chunks_ != nullptr) {
            Chunk* next = chunks_->next;
            upstream_->deallocate(chunks_, chunks_->size, granule);
            chunks_ = next;
        }
    }

  private:
    static constexpr std::size_t granule = 16;
    static constexpr std::size_t classes = 32;  // blocks up to 512 bytes
    static constexpr std::size_t first_chunk = std::size_t{16} * 1024;
    static constexpr std::size_t last_chunk = std::size_t{1024} * 1024;

    struct Chunk {
        Chunk* next;
        std::size_t size;
    };
    static constexpr std::size_t header = (sizeof(Chunk) + granule - 1) / granule * granule;
    struct Block {
        Block* next;
    };

    static std::size_t classOf(std::size_t bytes) noexcept {
        return bytes == 0 ? 1 : (bytes + granule - 1) / granule;
    }

    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        if (bytes > classes * granule || alignment > granule)
            return upstream_->allocate(bytes, alignment);
        const std::size_t cls = classOf(bytes);
        if (Block* block = free_[cls - 1]) {
            free_[cls - 1] = block->next;
            return block;
        }
        const std::size_t size = cls * granule;
        if (remaining_ < size) grow();
        void* block = cursor_;
        cursor_ += size;
        remaining_ -= size;
        return block;
    }

    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override {
        if (bytes > classes * granule || alignment > granule) {
            upstream_->deallocate(p, bytes, alignment);
            return;
        }
        const std::size_t cls = classOf(bytes);
        free_[cls - 1] = new (p) Block{free_[cls - 1]};
    }

    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }

    void grow() {
        const std::size_t size = next_chunk_;
        auto* chunk = static_cast<Chunk*>(upstream_->allocate(size, granule));
        chunks_ = new (chunk) Chunk{chunks_, size};
        cursor_ = reinterpret_cast<char*>(chunk) + header;
        remaining_ = size - header;
        if (next_chunk_ < last_chunk) next_chunk_ *= 2;
    }

    std::pmr::memory_resource* upstream_;
    Chunk* chunks_ = nullptr;
    char* cursor_ = nullptr;
    std::size_t remaining_ = 0;
    std::size_t next_chunk_ = first_chunk;
    Block* free_[classes] = {};
};

}  // namespace

Formatter DefaultFont::formatter() const noexcept {
    return Formatter::init(this, headers, &DefaultFont::getChar);
}

Formatter Formatter::init(const void* ptr, const Headers& headers, GetCharFn getCharFn) noexcept {
    return Formatter{ptr, headers, getCharFn};
}

bool Formatter::isValidUtf8(std::string_view text) noexcept {
    const std::size_t size = text.size();
    const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Narrowing the second byte's range rules out overlong forms (E0, F0), surrogates (ED)
        // and values above U+10FFFF (F4).
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        std::size_t length = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;  // a continuation byte, an overlong lead (C0, C1), or F5 and above
        }
        if (size - i < length) return false;
        if (byte(i + 1) < low || byte(i + 1) > high) return false;
        for (std::size_t k = 2; k < length; ++k) {
            if ((byte(i + k) & 0xC0u) != 0x80u) return false;
        }
        i += length;
    }
    return true;
}

std::optional<Char> Formatter::getChar(std::int32_t code) const noexcept {
    const std::span<const std::string_view> rows = glyphRows(code);
    if (rows.empty()) return std::nullopt;
    return Char::init(rows);
}

util::expected<std::optional<Char>, Error> Formatter::formatLine(
    formatting::LineBuilder& builder, CodepointCursor& cursor,
    const InternalOptions& options) const noexcept {
    // Line breaks are ordinary codes until the line has its first glyph.
    std::span<const std::string_view> first;
    while (first.empty()) {
        const std::optional<std::int32_t> code = cursor.next();
        if (!code) return std::optional<Char>();
        first = glyphRows(*code);
    }
    try {
        builder.start(first);
        while (const std::optional<std::int32_t> code = cursor.next()) {
            if (*code == '\r') {
                const CodepointCursor before = cursor;
                if (cursor.next() != '\n') cursor = before;
                break;
            }
            if (*code == '\n') break;
            const std::span<const std::string_view> glyph = glyphRows(*code);
            if (glyph.empty()) continue;
            const auto added = builder.add(glyph, options);
            if (added) continue;
            if (added.error() == formatting::AddCharError::OutOfMemory)
                return util::unexpected(Error::OutOfMemory);
            // The glyph does not fit and is dropped with the spaces after it; a narrower glyph
            // further on may still fit, and a line break still ends the line.
            CodepointCursor before = cursor;
            while (cursor.next() == ' ') before = cursor;
            cursor = before;
        }
        builder.replaceHardblank(options.hardblank);
        builder.align(options.alignment, options.max_line_width);
    } catch (const std::bad_alloc&) {
        return util::unexpected(Error::OutOfMemory);
    }
    return std::optional<Char>(builder.view());
}

util::expected<std::optional<Char>, Error> Formatter::formatLine(
    std::pmr::memory_resource* alloc, CodepointCursor& cursor,
    const InternalOptions& options) const noexcept {
    formatting::LineBuilder builder(alloc);
    const auto line = formatLine(builder, cursor, options);
    UTIL_PASS_ON(line);
    if (!*line) return std::optional<Char>();
    auto copied = (*line)->copy(alloc);
    UTIL_PASS_ON(copied);
    return std::optional<Char>(std::move(*copied));
}

util::expected<Char, Error> Formatter::format(std::pmr::memory_resource* alloc,
                                              CodepointCursor& cursor,
                                              const Options& options) const noexcept {
    const InternalOptions resolved = InternalOptions::init(headers, options);
    // One builder for every line: its row buffers serve the whole text, and each line is
    // stacked straight from them.
    formatting::LineBuilder builder(alloc);
    const auto line = formatLine(builder, cursor, resolved);
    UTIL_PASS_ON(line);
    if (!*line) return Char();
    auto first = (*line)->copy(alloc);
    UTIL_PASS_ON(first);
    Char text = std::move(*first);
    while (true) {
        const auto next = formatLine(builder, cursor, resolved);
        UTIL_PASS_ON(next);
        if (!*next) break;
        const auto stacked = formatting::addCharVertical(alloc, text, **next, resolved);
        UTIL_PASS_ON(stacked);
    }
    return text;
}

util::expected<Char, Error> Formatter::formatTextAsLines(std::pmr::memory_resource* alloc,
                                                         std::string_view text,
                                                         const Options& options) const noexcept {
    if (!isValidUtf8(text)) return util::unexpected(Error::InvalidUtf8);
    CodepointCursor cursor(text);
    return format(alloc, cursor, options);
}

util::expected<std::pmr::string, Error> Formatter::formatText(
    std::pmr::memory_resource* alloc, std::string_view text,
    const Options& options) const noexcept {
    // Only the joined text outlives this call, so the rows are built in a scratch pool.
    ScratchPool scratch(alloc);
    const auto rendered = formatTextAsLines(&scratch, text, options);
    UTIL_PASS_ON(rendered);
    const auto rows = rendered->lines();
    try {
        std::size_t size = rows.empty() ? 0 : rows.size() - 1;
        for (const std::string_view row : rows) size += row.size();
        std::pmr::string joined(alloc);
        joined.reserve(size);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i > 0) joined.push_back('\n');
            joined.append(rows[i]);
        }
        return joined;
    } catch (const std::bad_alloc&) {
        return util::unexpected(Error::OutOfMemory);
    }
}

}  // namespace figlet
