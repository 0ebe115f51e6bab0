#include "figlet/formatting.hpp"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "figlet/smushing.hpp"
#include "util/invariant.hpp"

namespace figlet::formatting {

namespace {

// Copies and fills of a few bytes, the usual size for a glyph's row, without a library call:
// two fixed-size moves that may overlap cover every length up to 16.
void copySmall(char* to, const char* from, std::size_t n) noexcept {
    // For n = 11 the two moves write bytes 0 to 7 and 3 to 10, overlapping in the middle but
    // staying inside the range. Source and target must be separate memory.
    if (n >= 8 && n <= 16) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n < 4) {
        // Also takes n = 0, where an empty view may carry a null pointer that must not reach
        // memcpy.
        for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    } else {
        std::memcpy(to, from, n);
    }
}

// Splits lengths as copySmall does; n = 6 writes bytes 0 to 3 and 2 to 5. A length of 0 writes
// nothing, which happens when both sides exactly fill the row.
void fillBlanks(char* to, std::size_t n) noexcept {
    static constexpr char blanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    if (n >= 8 && n <= 16) {
        std::memcpy(to, blanks, 8);
        std::memcpy(to + n - 8, blanks, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(to, blanks, 4);
        std::memcpy(to + n - 4, blanks, 4);
    } else if (n < 4) {
        for (std::size_t i = 0; i < n; ++i) to[i] = ' ';
    } else {
        std::memset(to, ' ', n);
    }
}

// A position at or past the end of a row is a blank.
char at(std::string_view row, std::size_t column) noexcept {
    return column < row.size() ? row[column] : ' ';
}

// The two steps of smushVertical that need no rule; most merged positions hold a blank.
char mergeVertical(char upper, char lower, const InternalOptions& options) noexcept {
    if (upper == ' ') return lower;
    if (lower == ' ') return upper;
    const std::optional<char> merged = smushing::smushVertical(upper, lower, options);
    UTIL_CHECK(merged.has_value(),
               "vertical overlap brought together two characters that do not smush");
    return *merged;
}

}  // namespace

namespace {

// The direction strategy as a type, so that the two constant strategies are inlined into the
// loops below; any other strategy goes through its operations as given.
struct AnyStrategy {
    const InternalOptions::Ctx& ctx;
    std::string_view trimA(std::string_view row) const noexcept { return ctx.trimA(row); }
    std::string_view trimB(std::string_view row) const noexcept { return ctx.trimB(row); }
    char aSmushChar(std::string_view row) const noexcept { return ctx.aSmushChar(row); }
    char bSmushChar(std::string_view row) const noexcept { return ctx.bSmushChar(row); }
    std::pair<std::string_view, std::string_view> populateOrder(std::string_view a,
                                                                std::string_view b) const noexcept {
        return ctx.populateOrder(a, b);
    }
};

template <const InternalOptions::Ctx& ctx>
struct ConstantStrategy {
    static constexpr auto trim_a = ctx.trim_a_fn;
    static constexpr auto trim_b = ctx.trim_b_fn;
    static constexpr auto a_smush_char = ctx.a_smush_char_fn;
    static constexpr auto b_smush_char = ctx.b_smush_char_fn;
    static constexpr auto populate_order = ctx.populate_order_fn;
    std::string_view trimA(std::string_view row) const noexcept { return trim_a(row); }
    std::string_view trimB(std::string_view row) const noexcept { return trim_b(row); }
    char aSmushChar(std::string_view row) const noexcept { return a_smush_char(row); }
    char bSmushChar(std::string_view row) const noexcept { return b_smush_char(row); }
    std::pair<std::string_view, std::string_view> populateOrder(std::string_view a,
                                                                std::string_view b) const noexcept {
        return populate_order(a, b);
    }
};

// Calls body once, with the strategy that matches ctx. Body is instantiated for all three strategy
// types and must return the same type from each, or the deduced return type does not compile.
template <class Body>
auto withStrategy(const InternalOptions::Ctx& ctx, Body&& body) {
    if (ctx == InternalOptions::Ctx::left_to_right) {
        return body(ConstantStrategy<InternalOptions::Ctx::left_to_right>{});
    }
    if (ctx == InternalOptions::Ctx::right_to_left) {
        return body(ConstantStrategy<InternalOptions::Ctx::right_to_left>{});
    }
    return body(AnyStrategy{ctx});
}

// The rows of both sides without their touching blanks, kept from the overlap computation for
// the rebuild; taller fonts trim again.
struct TrimmedRows {
    static constexpr std::size_t capacity = 32;
    // Plain arrays, filled before they are read: a per-call clearing would cost more than the
    // trims it saves.
    const char* a_data[capacity];
    std::size_t a_size[capacity];
    const char* b_data[capacity];
    std::size_t b_size[capacity];
    // The touching pair's smushed character where the overlap computation asked for it.
    char shared[capacity];
    // Written for each kept row before it is read; shared[r] holds a value only where this is
    // true.
    bool has_shared[capacity];
    // Set after all rows are stored, so readers test it before using the arrays. It stays false in
    // full_size layout and for more than capacity rows.
    bool kept = false;

    std::string_view a(std::size_t r) const noexcept { return {a_data[r], a_size[r]}; }
    std::string_view b(std::size_t r) const noexcept { return {b_data[r], b_size[r]}; }
};

template <class Strategy>
std::size_t horizontalAmount(const Strategy& strategy, std::span<const std::string_view> rows_a,
                             std::span<const std::string_view> rows_b,
                             const InternalOptions& options, TrimmedRows* trimmed) noexcept {
    UTIL_CHECK(rows_a.size() == rows_b.size(), "blocks of different heights composed side by side");
    const bool keep = trimmed != nullptr && rows_a.size() <= TrimmedRows::capacity;
    const bool fitting = options.horizontal_layout_mode == InternalOptions::LayoutMode::fitting;

    if (rows_a.empty()) return 0;
    std::size_t amt = rows_a.back().size() + rows_b.back().size();
    for (std::size_t r = 0; r < rows_a.size(); ++r) {
        const std::string_view line_a = rows_a[r];
        const std::string_view line_b = rows_b[r];
        const std::string_view trimmed_a = strategy.trimA(line_a);
        const std::string_view trimmed_b = strategy.trimB(line_b);
        if (keep) {
            trimmed->a_data[r] = trimmed_a.data();
            trimmed->a_size[r] = trimmed_a.size();
            trimmed->b_data[r] = trimmed_b.data();
            trimmed->b_size[r] = trimmed_b.size();
            trimmed->has_shared[r] = false;
        }
        const std::size_t blanks =
            (line_a.size() - trimmed_a.size()) + (line_b.size() - trimmed_b.size());
        if (blanks >= amt) continue;
        if (fitting) {
            amt = blanks;
            continue;
        }
        bool smushable = false;
        if (!trimmed_a.empty() && !trimmed_b.empty()) {
            const std::optional<char> shared = smushing::smushHorizontal(
                strategy.aSmushChar(trimmed_a), strategy.bSmushChar(trimmed_b), options);
            smushable = shared.has_value();
            if (keep && smushable) {
                trimmed->shared[r] = *shared;
                trimmed->has_shared[r] = true;
            }
        }
        amt = smushable ? blanks + 1 : blanks;
    }
    if (keep) trimmed->kept = true;
    return amt;
}

// The rows of the block being composed, wherever they are kept. `lines()` is a view of them
// that stays valid for the whole step and shows each row as it stands; `prepare(r, size)` gives
// a buffer of `size` bytes for row r's new form, which may be the one row r is in (moved first if
// it had to grow; lines()[r] shows where to); `commit(r, data, size)` puts the new row in place
// of the old.
//
// A copied block's rows: each new row is an allocation of its own, and the old row is released
// once the new one is in place.
struct BlockRows {
    Char* block;
    std::pmr::memory_resource* alloc;
    std::span<const std::string_view> lines() const noexcept { return block->lines(); }
    char* prepare(std::size_t /*r*/, std::size_t size) const { return Char::allocRow(alloc, size); }
    void commit(std::size_t r, char* data, std::size_t size) const noexcept {
        block->replaceRow(r, std::string_view(data, size));
    }
};

std::size_t widthOf(std::span<const std::string_view> rows) noexcept {
    return rows.empty() ? 0 : rows.back().size();
}

// Adds glyph `rows_b` to the block that `rows` keeps. Throws std::bad_alloc from
// rows.prepare, with the rows before the failing one already rebuilt.
template <class Strategy, class Rows>
util::expected<void, AddCharError> addHorizontal(const Strategy& strategy, const Rows rows,
                                                 std::span<const std::string_view> rows_b,
                                                 const InternalOptions& options) {
    const std::span<const std::string_view> rows_a = rows.lines();
    UTIL_CHECK(rows_a.size() == rows_b.size(), "blocks of different heights composed side by side");
    TrimmedRows trimmed;
    const std::size_t smush_amount =
        options.horizontal_layout_mode == InternalOptions::LayoutMode::full_size
            ? 0
            : horizontalAmount(strategy, rows_a, rows_b, options, &trimmed);
    const std::size_t new_width = widthOf(rows_a) + widthOf(rows_b) - smush_amount;
    if (new_width > options.max_line_width) return util::unexpected(AddCharError::reachedMaxWidth);

    for (std::size_t r = 0; r < rows_a.size(); ++r) {
        const std::string_view line_a = rows_a[r];
        const std::string_view trimmed_a = trimmed.kept ? trimmed.a(r) : strategy.trimA(line_a);
        const std::string_view trimmed_b = trimmed.kept ? trimmed.b(r) : strategy.trimB(rows_b[r]);
        const auto [first, second] = strategy.populateOrder(trimmed_a, trimmed_b);
        UTIL_CHECK(first.size() <= new_width && second.size() <= new_width,
                   "glyph rows wider than the composed line");
        const bool a_first = first.data() == trimmed_a.data() && first.size() == trimmed_a.size();
        const bool overlap = first.size() + second.size() > new_width;
        char shared = ' ';
        if (overlap) {
            // The overlap allows exactly one shared column, and only where the pair smushes.
            const std::optional<char> smushed =
                trimmed.kept && trimmed.has_shared[r]
                    ? std::optional<char>(trimmed.shared[r])
                    : smushing::smushHorizontal(strategy.aSmushChar(trimmed_a),
                                                strategy.bSmushChar(trimmed_b), options);
            UTIL_CHECK(first.size() + second.size() == new_width + 1 && smushed.has_value(),
                       "glyphs overlap further than their characters smush");
            shared = *smushed;
        }
        // The first row in output order goes to the start, the second ends at the last column,
        // and blanks or the shared column go between. The composed row's part is moved first,
        // as it may already sit in the new row's buffer; the glyph's part is copied after it.
        const std::size_t a_offset = static_cast<std::size_t>(trimmed_a.data() - line_a.data());
        const std::size_t a_size = trimmed_a.size();
        char* const row = rows.prepare(r, new_width);
        const char* const a_from = rows_a[r].data() + a_offset;
        char* const a_to = row + (a_first ? 0 : new_width - a_size);
        if (a_size != 0 && a_to != a_from) std::memmove(a_to, a_from, a_size);
        copySmall(row + (a_first ? new_width - trimmed_b.size() : 0), trimmed_b.data(),
                  trimmed_b.size());
        if (overlap) {
            row[first.size() - 1] = shared;
        } else {
            fillBlanks(row + first.size(), new_width - first.size() - second.size());
        }
        rows.commit(r, row, new_width);
    }
    return {};
}

}  // namespace

LineBuilder::~LineBuilder() {
    for (std::size_t r = 0; r < rows_capacity_; ++r) {
        if (buffers_[r].capacity != 0)
            alloc_->deallocate(buffers_[r].data, buffers_[r].capacity, 1);
    }
    if (rows_capacity_ != 0) {
        alloc_->deallocate(buffers_, rows_capacity_ * sizeof(Buffer), alignof(Buffer));
        alloc_->deallocate(views_, rows_capacity_ * sizeof(std::string_view),
                           alignof(std::string_view));
    }
}

// Allocates the new buffer before releasing the old one, so a throw leaves the row intact. The
// view must be repointed, as it would otherwise refer to freed memory.
void LineBuilder::grow(std::size_t r, std::size_t size, std::size_t limit) {
    Buffer& buffer = buffers_[r];
    // Twice as much, but no more than a line may ever hold.
    const std::size_t capacity = std::max(size, std::min(2 * buffer.capacity, limit));
    char* data = static_cast<char*>(alloc_->allocate(capacity, 1));
    if (!views_[r].empty()) std::memcpy(data, views_[r].data(), views_[r].size());
    if (buffer.capacity != 0) alloc_->deallocate(buffer.data, buffer.capacity, 1);
    buffer = Buffer{data, capacity};
    views_[r] = std::string_view(data, views_[r].size());
}

void LineBuilder::start(std::span<const std::string_view> rows) {
    if (rows.size() > rows_capacity_) {
        // Only ever one size: every line has the font's height.
        LineBuilder grown(alloc_);
        grown.buffers_ =
            static_cast<Buffer*>(alloc_->allocate(rows.size() * sizeof(Buffer), alignof(Buffer)));
        try {
            grown.views_ = static_cast<std::string_view*>(alloc_->allocate(
                rows.size() * sizeof(std::string_view), alignof(std::string_view)));
        } catch (...) {
            alloc_->deallocate(grown.buffers_, rows.size() * sizeof(Buffer), alignof(Buffer));
            throw;
        }
        grown.rows_capacity_ = rows.size();
        for (std::size_t r = 0; r < rows.size(); ++r) {
            grown.buffers_[r] = Buffer{nullptr, 0};
            grown.views_[r] = std::string_view();
        }
        std::swap(buffers_, grown.buffers_);
        std::swap(views_, grown.views_);
        std::swap(rows_capacity_, grown.rows_capacity_);
    }
    height_ = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        views_[r] = std::string_view();
        reserve(r, rows[r].size(), rows[r].size());
        if (!rows[r].empty()) std::memcpy(buffers_[r].data, rows[r].data(), rows[r].size());
        views_[r] = std::string_view(buffers_[r].data, rows[r].size());
    }
    height_ = rows.size();
}

void LineBuilder::replaceHardblank(char hardblank) noexcept {
    for (std::size_t r = 0; r < height_; ++r)
        Char::replaceHardblankIn(std::span<char>(buffers_[r].data, views_[r].size()), hardblank);
}

void LineBuilder::align(Options::Alignment alignment, std::size_t max_line_width) {
    if (height_ == 0) return;
    const std::optional<std::size_t> pad =
        Char::alignPad(alignment, views_[height_ - 1].size(), max_line_width);
    // Unlike Char::align, a row that gains no spaces keeps its buffer: it is copied out anyway.
    if (!pad || *pad == 0) return;
    for (std::size_t r = 0; r < height_; ++r) {
        const std::size_t size = views_[r].size();
        reserve(r, *pad + size, max_line_width);
        Char::shiftRight(buffers_[r].data, views_[r], *pad);
        views_[r] = std::string_view(buffers_[r].data, *pad + size);
    }
}

util::expected<void, AddCharError> LineBuilder::add(std::span<const std::string_view> glyph,
                                                    const InternalOptions& options) noexcept {
    // The line's rows, rebuilt in their buffers: a buffer only grows when the row outgrows it.
    // Plain copies of the fields, so that they stay in registers while rows are written.
    struct Rows {
        LineBuilder* builder;
        Buffer* buffers;
        std::string_view* views;
        std::size_t height;
        std::size_t limit;
        std::span<const std::string_view> lines() const noexcept { return {views, height}; }
        char* prepare(std::size_t r, std::size_t size) const {
            if (buffers[r].capacity < size) builder->grow(r, size, limit);
            return buffers[r].data;
        }
        void commit(std::size_t r, char* data, std::size_t size) const noexcept {
            views[r] = std::string_view(data, size);
        }
    };
    const Rows rows{this, buffers_, views_, height_, options.max_line_width};
    try {
        return withStrategy(options.ctx, [&](const auto& strategy) {
            return addHorizontal(strategy, rows, glyph, options);
        });
    } catch (const std::bad_alloc&) {
        return util::unexpected(AddCharError::OutOfMemory);
    }
}

std::size_t smushAmountHorizontal(const Char& a, const Char& b,
                                  const InternalOptions& options) noexcept {
    if (options.horizontal_layout_mode == InternalOptions::LayoutMode::full_size) return 0;
    return withStrategy(options.ctx, [&](const auto& strategy) {
        return horizontalAmount(strategy, a.lines(), b.lines(), options, nullptr);
    });
}

util::expected<void, AddCharError> addCharHorizontal(std::pmr::memory_resource* alloc, Char& a,
                                                     const Char& b,
                                                     const InternalOptions& options) noexcept {
    UTIL_CHECK(a.resource() == alloc, "composing into a block of another allocator");
    const BlockRows rows{&a, alloc};
    try {
        return withStrategy(options.ctx, [&](const auto& strategy) {
            return addHorizontal(strategy, rows, b.lines(), options);
        });
    } catch (const std::bad_alloc&) {
        return util::unexpected(AddCharError::OutOfMemory);
    }
}

namespace {

// The rows that vertical composition looks at, as plain pointers and lengths: the upper block's
// last `height` rows counted upward from its last row, and the lower block's rows from the top.
struct StackedRows {
    static constexpr std::size_t capacity = 32;
    // Filled for the first options.height entries and left unset beyond them, so a reader must
    // stay below that height.
    const char* upper_data[capacity];
    std::size_t upper_size[capacity];
    const char* lower_data[capacity];
    std::size_t lower_size[capacity];

    // A position at or past the end of a row is a blank.
    char upper(std::size_t up, std::size_t column) const noexcept {
        return column < upper_size[up] ? upper_data[up][column] : ' ';
    }
    char lower(std::size_t down, std::size_t column) const noexcept {
        return column < lower_size[down] ? lower_data[down][column] : ' ';
    }
};

struct SpanRows {
    std::span<const std::string_view> rows_a;
    std::span<const std::string_view> rows_b;
    char upper(std::size_t up, std::size_t column) const noexcept {
        return at(rows_a[rows_a.size() - 1 - up], column);
    }
    char lower(std::size_t down, std::size_t column) const noexcept {
        return at(rows_b[down], column);
    }
};

template <class Rows>
std::size_t verticalAmount(const Rows& rows, std::size_t width_b,
                           const InternalOptions& options) noexcept {
    const std::size_t height = options.height;
    const bool fitting = options.vertical_layout_mode == InternalOptions::LayoutMode::fitting;
    const bool supersmushing = options.vertical_layout_rules.vertical_line_supersmushing;
    std::size_t amt = height;
    for (std::size_t c = 0; c < width_b && amt > 0; ++c) {
        // Blank runs are counted only as far as they could still lower the overlap.
        std::size_t amt_a = 0;
        while (amt_a < amt && rows.upper(amt_a, c) == ' ') ++amt_a;
        if (amt_a >= amt) continue;
        std::size_t amt_b = 0;
        while (amt_a + amt_b < amt && rows.lower(amt_b, c) == ' ') ++amt_b;
        if (amt_a + amt_b >= amt) continue;
        if (fitting) {
            amt = amt_a + amt_b;
            continue;
        }
        const char upper = rows.upper(amt_a, c);
        const char lower = rows.lower(amt_b, c);
        std::size_t vline_amt = 0;
        if (supersmushing && upper == '|' && lower == '|') {
            std::size_t up = 1;
            while (amt_a + up < height && rows.upper(amt_a + up, c) == '|') ++up;
            std::size_t down = 1;
            while (amt_b + down < height && rows.lower(amt_b + down, c) == '|') ++down;
            vline_amt = std::min(up, down);
        }
        const bool smushable =
            vline_amt == 0 && smushing::smushVertical(upper, lower, options).has_value();
        amt = std::min(amt, amt_a + amt_b + vline_amt + (smushable ? 1 : 0));
    }
    return amt;
}

}  // namespace

std::size_t smushAmountVertical(const Char& a, const Char& b,
                                const InternalOptions& options) noexcept {
    if (options.vertical_layout_mode == InternalOptions::LayoutMode::full_size) return 0;
    const std::size_t height = options.height;
    const auto rows_a = a.lines();
    const auto rows_b = b.lines();
    UTIL_CHECK(rows_a.size() >= height && rows_b.size() == height,
               "stacked blocks shorter than the font's height");
    if (height > StackedRows::capacity)
        return verticalAmount(SpanRows{rows_a, rows_b}, b.width(), options);
    StackedRows rows;
    for (std::size_t k = 0; k < height; ++k) {
        const std::string_view upper = rows_a[rows_a.size() - 1 - k];
        rows.upper_data[k] = upper.data();
        rows.upper_size[k] = upper.size();
        rows.lower_data[k] = rows_b[k].data();
        rows.lower_size[k] = rows_b[k].size();
    }
    return verticalAmount(rows, b.width(), options);
}

util::expected<void, Error> addCharVertical(std::pmr::memory_resource* alloc, Char& a,
                                            const Char& b,
                                            const InternalOptions& options) noexcept {
    UTIL_CHECK(a.resource() == alloc, "stacking onto a block of another allocator");
    const std::size_t smush_amount = smushAmountVertical(a, b, options);
    const std::size_t height = options.height;
    const auto rows_b = b.lines();
    try {
        const std::size_t first_merged = a.height() - smush_amount;
        for (std::size_t k = 0; k < smush_amount; ++k) {
            const std::string_view upper = a.lines()[first_merged + k];
            const std::string_view lower = rows_b[k];
            const std::size_t shorter = std::min(upper.size(), lower.size());
            const std::string_view longer = upper.size() >= lower.size() ? upper : lower;
            char* row = Char::allocRow(alloc, longer.size());
            // Start from the upper row and lay the lower row's visible characters over it.
            if (!upper.empty()) std::memcpy(row, upper.data(), upper.size());
            if (lower.size() > upper.size()) {
                std::memcpy(row + upper.size(), lower.data() + upper.size(),
                            lower.size() - upper.size());
            }
            for (std::size_t i = 0; i < shorter; ++i) {
                if (lower[i] != ' ') row[i] = mergeVertical(upper[i], lower[i], options);
            }
            a.replaceRow(first_merged + k, std::string_view(row, longer.size()));
        }
        // Room for all appended rows at once. The row array grows at least twofold: growing it
        // to the exact new row count on every call would copy the whole array once per stacked
        // line, quadratic in the length of the text.
        a.reserveRows(height - smush_amount);
        for (std::size_t k = smush_amount; k < height; ++k) {
            const std::string_view lower = rows_b[k];
            char* row = Char::allocRow(alloc, lower.size());
            if (!lower.empty()) std::memcpy(row, lower.data(), lower.size());
            a.appendRow(std::string_view(row, lower.size()));
        }
    } catch (const std::bad_alloc&) {
        return util::unexpected(Error::OutOfMemory);
    }
    return {};
}

}  // namespace figlet::formatting
