// Values, arrays, inline tables and key/value pairs, read through whole documents.

#include <gtest/gtest.h>

#include <string>

#include "document.hpp"
#include "toml/array.hpp"
#include "toml/nesting.hpp"
#include "toml/table.hpp"

namespace {

using test_document::Case;
using test_document::check;
using test_document::render;

// The second case shows that pairs may share a line and that a newline right after the opening
// triple quotes is dropped. An empty key is accepted, and times are printed with nine fraction
// digits.
TEST(Values, EachFormInDocumentOrder) {
    const Case cases[] = {
        {"a = [1, \"two\", [3], { x = 4 }]", "{a=[1,\"two\",[3],{x=4}]}"},
        {"a = 'lit' b = \"\"\"\nml\"\"\" c = true", "{a=\"lit\",b=\"ml\",c=true}"},
        {"a = 1979-05-27\nb = 07:32:00", "{a=1979-05-27,b=07:32:00.000000000}"},
        {"= 1", "{\"\"=1}"},
        {"a = 1 #c", "{a=1}"},
    };
    check(cases);
}

// Newlines and comments may stand between any two parts of an array, even before a comma, and one
// trailing comma adds no element.
TEST(Values, Arrays) {
    const Case cases[] = {
        {"a = []", "{a=[]}"},
        {"a = [ ]", "{a=[]}"},
        {"a = [ # c\n\n]", "{a=[]}"},
        {"a = [ # after [\n  1, # after 1\n  # alone\n  2 # before comma\n  , 3, # after comma\n]",
         "{a=[1,2,3]}"},
        {"a = [[1, 2], [], [[\"x\"]]]", "{a=[[1,2],[],[[\"x\"]]]}"},
        {"a = [1,2,]", "{a=[1,2]}"},
        {"a = [{x = 1}, {x = 2}]", "{a=[{x=1},{x=2}]}"},
    };
    check(cases);
}

// Dotted keys with a common prefix fill one table, and a repeated key keeps the last value. A
// newline is accepted inside the nested array, though not between the parts of the inline table
// itself.
TEST(Values, InlineTables) {
    const Case cases[] = {
        {"t = { a = 1, b = \"x\" }", "{t={a=1,b=\"x\"}}"},
        {"t = {a=1,b=\"x\"}", "{t={a=1,b=\"x\"}}"},
        {"t = { a.b = 1, a.c = 2 }", "{t={a={b=1,c=2}}}"},
        {"t = { a = 1, a = 2 }", "{t={a=2}}"},
        {"t = { a = [1,\n2] }", "{t={a=[1,2]}}"},
        {"t = { a = { b = { c = 1 } } }", "{t={a={b={c=1}}}}"},
    };
    check(cases);
}

// Columns count from 1, and input that ends too early is reported one past its last character: "a
// = [1" has six, so 1:7. Unlike arrays, inline tables need at least one pair and refuse a trailing
// comma. A '#' directly after a number is read as part of the value, so the error points at the
// number's start. The type clash of a.b is reported at 1:21, just after its value, not at the key.
TEST(Values, Errors) {
    const Case cases[] = {
        {"a = [,]", "CannotParseValue at 1:6"},
        {"a = [1,,2]", "CannotParseValue at 1:8"},
        {"a = [1 2]", "UnexpectedToken at 1:8"},
        {"a = [1", "UnexpectedToken at 1:7"},
        {"a = [", "CannotParseValue at 1:6"},
        {"a = [1#c\n]", "CannotParseValue at 1:6"},
        {"t = {}", "UnexpectedToken at 1:6"},
        {"t = { }", "UnexpectedToken at 1:7"},
        {"t = { a = 1, }", "UnexpectedToken at 1:14"},
        {"t = { a = 1, a.b = 2 }", "FieldTypeRedifinition at 1:21"},
        {"t = { a = 1\n}", "UnexpectedToken at 1:12"},
        {"t = { a = 1 # c\n}", "UnexpectedToken at 1:13"},
        {"t = {\na = 1 }", "UnexpectedToken at 1:6"},
        {"t = { a = 1", "UnexpectedToken at 1:12"},
        {"a =", "CannotParseValue at 1:4"},
        {"a =\n", "CannotParseValue at 1:4"},
        {"a", "UnexpectedEOF at 1:2"},
        {"a 1", "UnexpectedToken at 1:3"},
        {"a = 1#c", "CannotParseValue at 1:5"},
        {"a = yes", "CannotParseValue at 1:5"},
        {"a = \"open", "UnexpectedEOF at 1:10"},
        {"a = [\"x\ny\"]", "InvalidCharacter at 1:8"},
    };
    check(cases);
}

TEST(Values, ReadersStandAlone) {
    // Each reader says "not this form" without consuming, and reads exactly its form.
    toml::Arena arena(std::pmr::new_delete_resource());
    toml::parser::Context ctx{"x", arena.resource(), {1, 1}};
    auto list = toml::array::parse(ctx);
    // The outer layer tells errors, the inner one whether the form was there at all; a different
    // form is not an error.
    ASSERT_TRUE(list.has_value());
    EXPECT_FALSE(list->has_value());
    auto table = toml::table::parseInlineTable(ctx);
    ASSERT_TRUE(table.has_value());
    EXPECT_FALSE(table->has_value());
    EXPECT_EQ(ctx.input, "x");

    ctx = {"[1, [2]] tail", arena.resource(), {1, 1}};
    list = toml::array::parse(ctx);
    ASSERT_TRUE(list.has_value() && list->has_value());
    EXPECT_EQ((**list)->size(), 2u);
    EXPECT_EQ(ctx.input, " tail");
    // The array takes 8 characters, so the position moves from 1 to 9.
    EXPECT_EQ(ctx.position.pos, 9u);

    ctx = {"k = \"v\"\n", arena.resource(), {1, 1}};
    auto pair = toml::key_value_pair::parse(ctx);
    ASSERT_TRUE(pair.has_value());
    EXPECT_EQ(pair->value.asString(), "v");
    // The line end is left for the caller to consume.
    EXPECT_EQ(ctx.input, "\n");
}

// Brackets and braces opened one inside the other, `levels` deep, then closed.
std::string nested(std::size_t levels, std::string_view open, std::string_view close) {
    // The prefix takes 4 columns, so the first opening stands at column 5; the positions expected
    // below rest on this.
    std::string text = "a = ";
    for (std::size_t i = 0; i < levels; ++i) text += open;
    text += "1";
    for (std::size_t i = 0; i < levels; ++i) text += close;
    return text;
}

TEST(Values, NestingIsBounded) {
    // 256 levels are read; the bracket or brace that opens level 257 fails where it stands.
    EXPECT_EQ(render(nested(256, "[", "]")).substr(0, 8), "{a=[[[[[");
    // One column per level: 4 + 257 = 261.
    EXPECT_EQ(render(nested(257, "[", "]")), "NestingTooDeep at 1:261");
    EXPECT_EQ(render(nested(256, "{b=", "}")).substr(0, 10), "{a={b={b={");
    // Three columns per level: 5 + 256 * 3 = 773.
    EXPECT_EQ(render(nested(257, "{b=", "}")), "NestingTooDeep at 1:773");
    // Arrays and inline tables share one count. Each repeat opens two levels in 4 columns, so 128
    // repeats use up 256 levels and the next bracket stands at 5 + 128 * 4 = 517.
    EXPECT_EQ(render(nested(200, "[{b=", "}]")), "NestingTooDeep at 1:517");
    // Far too deep for the stack if each level recursed without bound.
    EXPECT_EQ(render(nested(100'000, "[", "]")), "NestingTooDeep at 1:261");
    EXPECT_EQ(render(nested(100'000, "{b=", "}")), "NestingTooDeep at 1:773");
    // The columns above are worked out from this limit and must change with it.
    EXPECT_EQ(toml::max_nesting_depth, 256u);
}

}  // namespace
