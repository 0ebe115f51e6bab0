#include "figlet/formatting.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "figlet/smushing.hpp"

namespace figlet::formatting {

namespace {

[[noreturn]] void invariantViolated(const char* what) noexcept {
    std::fprintf(stderr, "figlet: %s\n", what);
    std::abort();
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
    if (!merged) invariantViolated("vertical overlap brought together two characters that do not smush");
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
    std::pair<std::string_view, std::string_view> populateOrder(std::string_view a, std::string_view b) const noexcept {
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
    std::pair<std::string_view, std::string_view> populateOrder(std::string_view a, std::string_view b) const noexcept {
        return populate_order(a, b);
    }
};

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
    std::string_view a[capacity];
    std::string_view b[capacity];
    bool kept = false;
};

template <class Strategy>
std::size_t horizontalAmount(const Strategy& strategy, const Char& a, const Char& b, const InternalOptions& options,
                             TrimmedRows* trimmed) noexcept {
    const auto rows_a = a.lines();
    const auto rows_b = b.lines();
    if (rows_a.size() != rows_b.size()) invariantViolated("blocks of different heights composed side by side");
    const bool keep = trimmed != nullptr && rows_a.size() <= TrimmedRows::capacity;
    const bool fitting = options.horizontal_layout_mode == InternalOptions::LayoutMode::fitting;

    std::size_t amt = a.width() + b.width();
    for (std::size_t r = 0; r < rows_a.size(); ++r) {
        const std::string_view line_a = rows_a[r];
        const std::string_view line_b = rows_b[r];
        const std::string_view trimmed_a = strategy.trimA(line_a);
        const std::string_view trimmed_b = strategy.trimB(line_b);
        if (keep) {
            trimmed->a[r] = trimmed_a;
            trimmed->b[r] = trimmed_b;
        }
        const std::size_t blanks = (line_a.size() - trimmed_a.size()) + (line_b.size() - trimmed_b.size());
        if (blanks >= amt) continue;
        if (fitting) {
            amt = blanks;
            continue;
        }
        const bool smushable = !trimmed_a.empty() && !trimmed_b.empty() &&
                               smushing::smushHorizontal(strategy.aSmushChar(trimmed_a),
                                                         strategy.bSmushChar(trimmed_b), options)
                                   .has_value();
        amt = smushable ? blanks + 1 : blanks;
    }
    if (keep) trimmed->kept = true;
    return amt;
}

template <class Strategy>
util::expected<void, AddCharError> addHorizontal(const Strategy& strategy, std::pmr::memory_resource* alloc, Char& a,
                                                 const Char& b, const InternalOptions& options) noexcept {
    TrimmedRows trimmed;
    const std::size_t smush_amount = options.horizontal_layout_mode == InternalOptions::LayoutMode::full_size
                                         ? 0
                                         : horizontalAmount(strategy, a, b, options, &trimmed);
    const std::size_t new_width = a.width() + b.width() - smush_amount;
    if (new_width > options.max_line_width) return util::unexpected(AddCharError::reachedMaxWidth);

    const auto rows_b = b.lines();
    if (a.height() != rows_b.size()) invariantViolated("blocks of different heights composed side by side");
    try {
        for (std::size_t r = 0; r < rows_b.size(); ++r) {
            const std::string_view trimmed_a = trimmed.kept ? trimmed.a[r] : strategy.trimA(a.lines()[r]);
            const std::string_view trimmed_b = trimmed.kept ? trimmed.b[r] : strategy.trimB(rows_b[r]);
            const auto [first, second] = strategy.populateOrder(trimmed_a, trimmed_b);
            if (first.size() > new_width || second.size() > new_width) {
                invariantViolated("glyph rows wider than the composed line");
            }
            char* row = Char::allocRow(alloc, new_width);
            if (!first.empty()) std::memcpy(row, first.data(), first.size());
            if (!second.empty()) std::memcpy(row + (new_width - second.size()), second.data(), second.size());
            if (first.size() + second.size() > new_width) {
                // The overlap allows exactly one shared column, and only where the pair smushes.
                const std::optional<char> shared = smushing::smushHorizontal(
                    strategy.aSmushChar(trimmed_a), strategy.bSmushChar(trimmed_b), options);
                if (first.size() + second.size() != new_width + 1 || !shared) {
                    invariantViolated("glyphs overlap further than their characters smush");
                }
                row[first.size() - 1] = *shared;
            } else {
                std::memset(row + first.size(), ' ', new_width - first.size() - second.size());
            }
            a.replaceRow(r, std::string_view(row, new_width));
        }
    } catch (const std::bad_alloc&) {
        return util::unexpected(AddCharError::OutOfMemory);
    }
    return {};
}

}  // namespace

std::size_t smushAmountHorizontal(const Char& a, const Char& b, const InternalOptions& options) noexcept {
    if (options.horizontal_layout_mode == InternalOptions::LayoutMode::full_size) return 0;
    return withStrategy(options.ctx, [&](const auto& strategy) {
        return horizontalAmount(strategy, a, b, options, nullptr);
    });
}

util::expected<void, AddCharError> addCharHorizontal(std::pmr::memory_resource* alloc, Char& a, const Char& b,
                                                     const InternalOptions& options) noexcept {
    if (a.resource() != alloc) invariantViolated("composing into a block of another allocator");
    return withStrategy(options.ctx, [&](const auto& strategy) { return addHorizontal(strategy, alloc, a, b, options); });
}

std::size_t smushAmountVertical(const Char& a, const Char& b, const InternalOptions& options) noexcept {
    const auto mode = options.vertical_layout_mode;
    if (mode == InternalOptions::LayoutMode::full_size) return 0;
    const std::size_t height = options.height;
    const auto rows_a = a.lines();
    const auto rows_b = b.lines();
    if (rows_a.size() < height || rows_b.size() != height) {
        invariantViolated("stacked blocks shorter than the font's height");
    }
    const std::size_t last = rows_a.size() - 1;
    const bool supersmushing = options.vertical_layout_rules.vertical_line_supersmushing;

    std::size_t amt = height;
    const std::size_t width_b = b.width();
    for (std::size_t c = 0; c < width_b && amt > 0; ++c) {
        // Blank runs are counted only as far as they could still lower the overlap.
        std::size_t amt_a = 0;
        while (amt_a < amt && at(rows_a[last - amt_a], c) == ' ') ++amt_a;
        if (amt_a >= amt) continue;
        std::size_t amt_b = 0;
        while (amt_a + amt_b < amt && at(rows_b[amt_b], c) == ' ') ++amt_b;
        if (amt_a + amt_b >= amt) continue;
        if (mode == InternalOptions::LayoutMode::fitting) {
            amt = amt_a + amt_b;
            continue;
        }
        std::size_t vline_amt = 0;
        if (supersmushing) {
            std::size_t upper = 0;
            while (amt_a + upper < height && at(rows_a[last - amt_a - upper], c) == '|') ++upper;
            std::size_t lower = 0;
            while (amt_b + lower < height && at(rows_b[amt_b + lower], c) == '|') ++lower;
            vline_amt = std::min(upper, lower);
        }
        const bool smushable =
            vline_amt == 0 &&
            smushing::smushVertical(at(rows_a[last - amt_a], c), at(rows_b[amt_b], c), options).has_value();
        amt = std::min(amt, amt_a + amt_b + vline_amt + (smushable ? 1 : 0));
    }
    return amt;
}

util::expected<void, Error> addCharVertical(std::pmr::memory_resource* alloc, Char& a, const Char& b,
                                            const InternalOptions& options) noexcept {
    if (a.resource() != alloc) invariantViolated("stacking onto a block of another allocator");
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
            for (std::size_t i = 0; i < shorter; ++i) row[i] = mergeVertical(upper[i], lower[i], options);
            if (longer.size() > shorter) std::memcpy(row + shorter, longer.data() + shorter, longer.size() - shorter);
            a.replaceRow(first_merged + k, std::string_view(row, longer.size()));
        }
        // The row array doubles when it is full. Reserving exactly the new row count on every
        // call would copy the whole array once per stacked line, quadratic in the text's length;
        // doubling keeps it linear, and as the array always holds at least `height` rows, one
        // growth per call is still enough.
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
