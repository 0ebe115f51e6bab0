#include "figlet/DefaultFont.hpp"

#include <gtest/gtest.h>

#include "tests/figlet/support.hpp"
#include "tests/support/memory.hpp"

namespace figlet {
namespace {

TEST(DefaultFont, LoadsTheBuiltInFont) {
    test_support::CountingResource memory;
    {
        auto font = DefaultFont::init(&memory, figlet_test::smallFont());
        ASSERT_TRUE(font.has_value()) << errorName(font.error());
        EXPECT_EQ(font->size(), 191u);
        for (std::int32_t code = -1; code <= 300; ++code) {
            SCOPED_TRACE(code);
            const bool defined = (code >= 32 && code <= 126) || (code >= 160 && code <= 255);
            const auto rows = DefaultFont::getChar(&*font, code);
            ASSERT_EQ(!rows.empty(), defined);
            if (!defined) continue;
            ASSERT_EQ(rows.size(), 5u);
            const std::size_t width = rows[0].size();
            EXPECT_GE(width, 2u);
            EXPECT_LE(width, 11u);
            for (const std::string_view row : rows) EXPECT_EQ(row.size(), width);
        }
    }
    EXPECT_EQ(memory.outstanding(), 0u);
}

}  // namespace
}  // namespace figlet
