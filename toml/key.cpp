/*
 * Reads a TOML key at the cursor of a parser context into one link or an array of links. parse
 * reads the first link and the blanks behind it, and hands over to parseDotted if a dot follows;
 * both get their links from parseBareKey. A link may own its text, so ownership moves from the
 * local result to LinkList and then to the Key, whose deinit must be given the same memory
 * resource.
 */
#include "toml/key.hpp"

#include <new>
#include <vector>

#include "toml/spaces.hpp"
#include "toml/string.hpp"
#include "util/pass_on.hpp"

namespace toml::key {

void Key::deinit(std::pmr::memory_resource* alloc) noexcept {
    if (kind == Kind::bare) {
        bare.deinit(alloc);
        return;
    }
    for (parser::String& link : dotted) link.deinit(alloc);
    // An empty span has no array to give back. The size must match the allocation, which holds
    // because LinkList::take allocates exactly as many links as the span shows.
    if (!dotted.empty()) {
        alloc->deallocate(dotted.data(), dotted.size() * sizeof(parser::String),
                          alignof(parser::String));
    }
}

util::expected<parser::String, Error> parseBareKey(parser::Context& ctx) {
    if (ctx.input.empty() || (ctx.input.front() != '"' && ctx.input.front() != '\'')) {
        return parser::String::fromSlice(parser::takeWhile(ctx, isBareKeyChar));
    }
    auto quoted = string::parseSingleLine(ctx);
    UTIL_PASS_ON(quoted);
    if (*quoted) return parser::String{**quoted, true};
    return parser::String::fromSlice(parser::takeWhile(ctx, isBareKeyChar));
}

namespace {

// The links of a dotted key while it is read: a few on the stack, more on the allocator. Owns
// them until the key is made.
class LinkList {
  public:
    explicit LinkList(std::pmr::memory_resource* alloc) noexcept : alloc_(alloc), spill_(alloc) {}
    LinkList(const LinkList&) = delete;
    LinkList& operator=(const LinkList&) = delete;
    ~LinkList() {
        for (parser::String& link : links()) link.deinit(alloc_);
    }

    void add(parser::String link) {
        if (spill_.empty() && count_ < kLocal) {
            local_[count_++] = link;
            return;
        }
        try {
            // The 17th link moves all 16 local ones to the vector; from then on links() sees only
            // the vector, so the stale local copies are not released twice.
            if (spill_.empty()) spill_.assign(local_, local_ + count_);
            spill_.push_back(link);
        } catch (...) {
            // The link is not in the list yet, so the destructor would miss it.
            link.deinit(alloc_);
            throw;
        }
    }

    // The links in an owned array of their exact count; the list gives them up.
    std::span<parser::String> take() {
        const std::span<parser::String> from = links();
        // Allocate before giving anything up: if this throws, the list still holds the links and
        // its destructor releases them.
        auto* array = static_cast<parser::String*>(
            alloc_->allocate(from.size() * sizeof(parser::String), alignof(parser::String)));
        std::copy(from.begin(), from.end(), array);
        const std::span<parser::String> result(array, from.size());
        count_ = 0;
        spill_.clear();
        return result;
    }

  private:
    std::span<parser::String> links() noexcept {
        if (!spill_.empty()) return spill_;
        return {local_, count_};
    }

    static constexpr std::size_t kLocal = 16;
    std::pmr::memory_resource* alloc_;
    parser::String local_[kLocal];
    std::size_t count_ = 0;
    std::pmr::vector<parser::String> spill_;
};

}  // namespace

util::expected<Key, Error> parseDotted(parser::Context& ctx, parser::String first) {
    try {
        LinkList links(ctx.alloc);
        links.add(first);
        while (!ctx.input.empty() && ctx.input.front() == '.') {
            ctx.advanceInLine(1);
            spaces::skipSpaces(ctx);
            auto link = parseBareKey(ctx);
            UTIL_PASS_ON(link);
            links.add(*link);
            spaces::skipSpaces(ctx);
        }
        return Key::makeDotted(links.take());
    } catch (const std::bad_alloc&) {
        return util::unexpected(Error::OutOfMemory);
    }
}

util::expected<Key, Error> parse(parser::Context& ctx) {
    auto first = parseBareKey(ctx);
    UTIL_PASS_ON(first);
    spaces::skipSpaces(ctx);
    if (ctx.input.empty()) {
        // No LinkList holds this link yet, so it is released by hand.
        first->deinit(ctx.alloc);
        return util::unexpected(Error::UnexpectedEOF);
    }
    if (ctx.input.front() == '.') return parseDotted(ctx, *first);
    return Key::makeBare(*first);
}

}  // namespace toml::key
