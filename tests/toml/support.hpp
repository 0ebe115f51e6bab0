#pragma once

// Helpers shared by the reader's tests.

#include <gtest/gtest.h>

#include <memory_resource>
#include <string_view>

#include "tests/support/memory.hpp"
#include "toml/parser.hpp"

namespace toml_test {

inline toml::parser::Context contextOf(
    std::string_view text, std::pmr::memory_resource* alloc = std::pmr::new_delete_resource()) {
    return toml::parser::Context{text, alloc, {1, 1}};
}

// Where a context stands: what is left of the input and its position.
struct Where {
    std::string_view rest;
    std::uint64_t pos;
    std::uint64_t line;
};

inline void expectAt(const toml::parser::Context& ctx, Where where) {
    EXPECT_EQ(ctx.input, where.rest);
    EXPECT_EQ(ctx.position.pos, where.pos);
    EXPECT_EQ(ctx.position.line, where.line);
}

}  // namespace toml_test
