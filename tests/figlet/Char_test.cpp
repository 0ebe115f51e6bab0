/*
 * Exercises Char, a block of text rows that either wraps the caller's rows or owns copies of them.
 * The tests follow ownership by counting outstanding allocations: an owning block holds one row
 * array plus one buffer for each row that is not empty. Failing resources cut the work short at
 * chosen allocations to show that what remains can still be released. Each resource is declared
 * before the blocks that use it, so it outlives them.
 */
#include "figlet/Char.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/memory.hpp"

namespace figlet {
namespace {

using Rows = std::vector<std::string>;
using Views = std::vector<std::string_view>;

Rows rowsOf(const Char& c) {
    return Rows(c.lines().begin(), c.lines().end());
}

Char copied(std::pmr::memory_resource* memory, const Views& rows) {
    auto c = Char::new_(memory, rows);
    if (!c) ADD_FAILURE() << errorName(c.error());
    return std::move(*c);
}

TEST(Char, MeasuresByTheLastRow) {
    const Views rows = {"abcd", "ef"};
    const Char c = Char::init(rows);
    EXPECT_EQ(c.height(), 2u);
    // The width comes from "ef", not from the longer "abcd" above it.
    EXPECT_EQ(c.width(), 2u);
    EXPECT_FALSE(c.owned());
    // Wrapping takes the caller's rows themselves.
    EXPECT_EQ(c.lines().data(), rows.data());
}

TEST(Char, CopiesAreIndependentAndReleaseEverything) {
    test_support::CountingResource memory;
    const Views glyph = {"ab$", "c$d"};
    {
        const Char wrapped = Char::init(glyph);
        Char a = copied(&memory, glyph);
        // One row array and one buffer per row.
        EXPECT_EQ(memory.outstanding(), 3u);
        auto b = a.copy(&memory);
        ASSERT_TRUE(b.has_value());
        EXPECT_EQ(memory.outstanding(), 6u);
        // The bytes are changed in place in the buffers of a. The copy b and the wrapped glyph
        // have their own bytes and keep their hardblanks.
        a.replaceHardblank('$');
        EXPECT_EQ(rowsOf(a), (Rows{"ab ", "c d"}));
        EXPECT_EQ(rowsOf(*b), (Rows{"ab$", "c$d"}));
        EXPECT_EQ(rowsOf(wrapped), (Rows{"ab$", "c$d"}));
        EXPECT_NE(b->lines()[0].data(), glyph[0].data());
        a.deinitAndFreeLines();
        // The block is left empty, so its destructor has nothing to release a second time at the
        // end of the scope.
        EXPECT_EQ(a.height(), 0u);
        EXPECT_EQ(memory.outstanding(), 3u);
        EXPECT_EQ(rowsOf(*b), (Rows{"ab$", "c$d"}));
    }
    EXPECT_EQ(memory.outstanding(), 0u);
}

TEST(Char, NewWithoutRows) {
    test_support::CountingResource memory;
    auto c = Char::new_(&memory, {});
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->height(), 0u);
    EXPECT_EQ(memory.outstanding(), 0u);
}

TEST(Char, NewOutOfMemoryLeavesNothing) {
    // The empty row needs no buffer, so a copy takes three allocations: the row array, "ab" and
    // "cd". Budgets 0 to 2 fail at each of them in turn, and 3 is just enough.
    const Views rows = {"ab", "", "cd"};
    for (std::size_t budget = 0; budget < 3; ++budget) {
        SCOPED_TRACE(budget);
        test_support::FailingResource memory(budget);
        const auto c = Char::new_(&memory, rows);
        ASSERT_FALSE(c.has_value());
        EXPECT_EQ(c.error(), Error::OutOfMemory);
        EXPECT_EQ(memory.outstanding(), 0u);
    }
    test_support::FailingResource memory(3);
    EXPECT_TRUE(Char::new_(&memory, rows).has_value());
}

TEST(Char, ReplaceHardblank) {
    test_support::CountingResource memory;
    Char c = copied(&memory, {" $", "$$", "ab", ""});
    c.replaceHardblank('$');
    EXPECT_EQ(rowsOf(c), (Rows{"  ", "  ", "ab", ""}));
    Char d = copied(&memory, {"a b"});
    // Replacing blanks by blanks changes nothing.
    d.replaceHardblank(' ');
    EXPECT_EQ(rowsOf(d), Rows{"a b"});
}

TEST(Char, AlignShiftsEveryRowByOnePad) {
    using A = Options::Alignment;
    // Right alignment pads by max_line minus width, and centering by half of that, rounded down. A
    // block of 21 in 80 has 59 columns to spare, so it gets 59 or 29 blanks. With width 79 the
    // single spare column rounds down to no pad.
    const struct {
        A alignment;
        std::size_t width;     // of the block
        std::size_t max_line;  // max_line_width
        std::size_t pad;
    } cases[] = {
        {A::center, 21, 80, 29}, {A::right, 21, 80, 59}, {A::center, 80, 80, 0},
        {A::center, 79, 80, 0},  {A::center, 78, 80, 1}, {A::right, 80, 80, 0},
        {A::right, 0, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.alignment) << " " << c.width << " " << c.max_line);
        test_support::CountingResource memory;
        const std::string row_a(c.width, 'a'), row_b(c.width, 'b');
        Char block = copied(&memory, {row_a, row_b});
        // These views serve only to compare addresses later. After align their buffers have been
        // released, so their bytes must not be read.
        const Views before(block.lines().begin(), block.lines().end());
        const auto allocations = memory.allocations();
        ASSERT_TRUE(block.align(c.alignment, c.max_line).has_value());
        const std::string spaces(c.pad, ' ');
        EXPECT_EQ(rowsOf(block), (Rows{spaces + row_a, spaces + row_b}));
        // Every row is replaced, even with no pad; the row array stays.
        const std::size_t fresh = c.pad + c.width == 0 ? 0 : 2;
        EXPECT_EQ(memory.allocations() - allocations, fresh);
        if (fresh != 0) {
            EXPECT_NE(block.lines()[0].data(), before[0].data());
        }
        block.deinitAndFreeLines();
        EXPECT_EQ(memory.outstanding(), 0u);
    }
}

TEST(Char, LeftAlignTouchesNothing) {
    test_support::CountingResource memory;
    Char block = copied(&memory, {"ab", "cd"});
    const Views before(block.lines().begin(), block.lines().end());
    const auto allocations = memory.allocations();
    ASSERT_TRUE(block.align(Options::Alignment::left, 80).has_value());
    // Left alignment returns without replacing a row, unlike the other two alignments, which take
    // new buffers even for a pad of 0.
    EXPECT_EQ(memory.allocations(), allocations);
    EXPECT_EQ(block.lines()[0].data(), before[0].data());
    EXPECT_EQ(block.lines()[1].data(), before[1].data());
}

TEST(Char, AlignOutOfMemoryKeepsTheBlockWhole) {
    test_support::FailingResource memory(3 + 1);  // the copy, then one new row
    Char block = copied(&memory, {"ab", "cd"});
    const auto result = block.align(Options::Alignment::right, 4);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), Error::OutOfMemory);
    // The first row was already shifted by 4 - 2 = 2 blanks when the second allocation failed. The
    // block is half aligned, but it owns both rows and can be released as usual.
    EXPECT_EQ(rowsOf(block), (Rows{"  ab", "cd"}));
    block.deinitAndFreeLines();
    EXPECT_EQ(memory.outstanding(), 0u);
}

TEST(Char, FreeLinesAndDeinitSplitTheRelease) {
    test_support::CountingResource memory;
    Char block = copied(&memory, {"ab", "cd"});
    // Only the row buffers go. The height still says 2, but the views now point at released
    // memory, so the rows must not be read before deinit drops the array.
    block.freeLines();
    EXPECT_EQ(memory.outstanding(), 1u);  // the row array
    EXPECT_EQ(block.height(), 2u);
    block.deinit();
    EXPECT_EQ(memory.outstanding(), 0u);

    // deinit alone leaves the rows to whoever holds them.
    Char other = copied(&memory, {"ab", "cd"});
    // The views are copied out first, because deinit releases the array that holds them and the
    // rows could no longer be found to be freed.
    const Views rows(other.lines().begin(), other.lines().end());
    other.deinit();
    EXPECT_EQ(memory.outstanding(), 2u);
    EXPECT_EQ(rows[1], "cd");
    for (const std::string_view row : rows) Char::freeRow(&memory, row);
    EXPECT_EQ(memory.outstanding(), 0u);
}

TEST(Char, CompositionBuildingBlocks) {
    test_support::CountingResource memory;
    {
        Char block = copied(&memory, {"ab"});
        char* row = Char::allocRow(&memory, 3);
        std::copy_n("xyz", 3, row);
        // The block takes over the new buffer and releases the old "ab", as the final count of
        // zero confirms. A row passed in must therefore come from the same resource as the block.
        block.replaceRow(0, std::string_view(row, 3));
        // Nine appends make the array grow past its first size. The digits 0 to 8 land in rows 1
        // to 9, which is why row 9 reads "8".
        for (int i = 0; i < 9; ++i) {
            char* next = Char::allocRow(&memory, 1);
            next[0] = static_cast<char>('0' + i);
            block.appendRow(std::string_view(next, 1));
        }
        const std::size_t no_bytes = 0;
        block.appendRow(std::string_view(Char::allocRow(&memory, no_bytes), no_bytes));
        EXPECT_EQ(block.height(), 11u);
        EXPECT_EQ(block.lines()[0], "xyz");
        EXPECT_EQ(block.lines()[9], "8");
        // The width follows the last row, here the empty one just appended.
        EXPECT_EQ(block.width(), 0u);
        block.mutableRow(0)[1] = 'Y';
        EXPECT_EQ(block.lines()[0], "xYz");
        block.reserveRows(100);
        EXPECT_EQ(block.lines()[9], "8");
    }
    EXPECT_EQ(memory.outstanding(), 0u);

    // A row handed to appendRow is the block's even when the array cannot grow.
    test_support::FailingResource failing(3);
    Char block = copied(&failing, {"ab"});
    char* row = Char::allocRow(&failing, 2);
    EXPECT_THROW(block.appendRow(std::string_view(row, 2)), std::bad_alloc);
    EXPECT_EQ(block.height(), 1u);
    block.deinitAndFreeLines();
    EXPECT_EQ(failing.outstanding(), 0u);
}

}  // namespace
}  // namespace figlet
