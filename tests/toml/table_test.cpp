// The document loop, table headers, key paths and the dialect's rules for redefinitions.

#include <gtest/gtest.h>

#include <string>

#include "document.hpp"
#include "toml/table.hpp"

namespace {

using test_document::Case;
using test_document::check;
using test_document::Document;
using test_document::render;

TEST(Tables, DocumentLoop) {
    // Expected texts list keys in sorted order, not document order, so `arr` stands before `t`. A
    // header path starts at the root and may return to an existing table, as the last case does.
    const Case cases[] = {
        {"", "{}"},
        {"\n\n# only a comment\r\n  \t\n# and another", "{}"},
        {"a = 1\n[t]\nb = 2\n[[arr]]\nc = 3\n[[arr]]\nc = 4\n", "{a=1,arr=[{c=3},{c=4}],t={b=2}}"},
        {"[a.b.c]\nx = 1\n[a]\ny = 2\n", "{a={b={c={x=1}},y=2}}"},
        {"[[a.b]]\n[[a.b]]\n", "{a={b=[{},{}]}}"},
        {"[ a . b ]\n[\"a.b\"]\n['a']\nz = 0\n", "{a={b={},z=0},\"a.b\"={}}"},
        {"[a] \t\r\nx = 1", "{a={x=1}}"},
        {"x = 1 y = 2", "{x=1,y=2}"},
        {"a = 1 [t]\nb = 2", "{a=1,t={b=2}}"},
        {"a.b = 1\na.c = 2", "{a={b=1,c=2}}"},
        {"[t]\nx.y.z = 1\n", "{t={x={y={z=1}}}}"},
        {"[t]\n[u]\n[t]\nk = 1\n", "{t={k=1},u={}}"},
    };
    check(cases);
}

TEST(Tables, DialectDifferences) {
    // A path that meets an array of tables goes on in its last element: after two `[[a]]`, `[a.b]`
    // puts `b` in the second. `[[a]]` appends to an existing array but merely reopens an existing
    // table. Dotted keys start at the current table, so `a.b` under `[t]` leaves the root's `a`
    // alone.
    const Case cases[] = {
        // A later definition replaces an earlier one, tables and arrays of tables included.
        {"a = 1\na = 2", "{a=2}"},
        {"a.b = 1\na = 2", "{a=2}"},
        {"[[a]]\nx = 1\n[t]\n", "{a=[{x=1}],t={}}"},
        {"[t]\na = 1\n[t]\nb = 2\n", "{t={a=1,b=2}}"},
        {"[a]\nx = 1\n[[a]]\ny = 2\n", "{a={x=1,y=2}}"},
        {"[[a]]\nx = 1\n[[a]]\nx = 2\n[a]\ny = 3\n", "{a=[{x=1},{x=2,y=3}]}"},
        {"a = [1]\n[[a]]\n", "{a=[1,{}]}"},
        {"a = []\n[[a]]\nk = 1\n", "{a=[{k=1}]}"},
        {"t = { x = 1 }\n[t]\ny = 2\n", "{t={x=1,y=2}}"},
        {"t = { x = 1 }\nt.y = 2\n", "{t={x=1,y=2}}"},
        {"t = { x = 1 }\n[t.u]\n", "{t={u={},x=1}}"},
        {"[[a]]\n[[a]]\n[a.b]\nk = 1\n", "{a=[{},{b={k=1}}]}"},
        {"a = [{w = 0}, {x = 1}]\na.y = 2\n", "{a=[{w=0},{x=1,y=2}]}"},
        {"[[a]]\nx = 1\n[t]\na.b = 2\n", "{a=[{x=1}],t={a={b=2}}}"},
        {"[]\nk = 2\n[a.]\n", "{\"\"={k=2},a={\"\"={}}}"},
        {"a = 1\n[t]\na = 2\n", "{a=1,t={a=2}}"},
    };
    check(cases);
}

TEST(Tables, Errors) {
    // Positions are line:column, counted from 1. A redefinition clash is reported behind the whole
    // header or pair: `[a]` fails at column 4, `a.b = 2` at column 8. The byte order mark is a
    // separate literal because the `a` after it would otherwise extend the `\xBF` escape.
    const Case cases[] = {
        {"a = 1\n[a]\n", "FieldTypeRedifinition at 2:4"},
        {"a = 1\n[a.b]\n", "FieldTypeRedifinition at 2:6"},
        {"a = 1\n[[a]]\n", "FieldTypeRedifinition at 2:6"},
        {"a = 1\na.b = 2", "FieldTypeRedifinition at 2:8"},
        {"a = []\n[a]\n", "FieldTypeRedifinition at 2:4"},
        {"a = []\n[a.b]\n", "FieldTypeRedifinition at 2:6"},
        {"a = []\na.b = 1", "FieldTypeRedifinition at 2:8"},
        {"a = [1]\n[a]\n", "FieldTypeRedifinition at 2:4"},
        {"a = [{w = 0}, 1]\na.b = 1", "FieldTypeRedifinition at 2:8"},
        {"[a] # c\n", "UnexpectedToken at 1:5"},
        {"[a]", "UnexpectedToken at 1:4"},
        {"[a]\r\r\n", "UnexpectedToken at 1:5"},
        {"[a] x\n", "UnexpectedToken at 1:5"},
        {"[[a] ]\n", "UnexpectedToken at 1:4"},
        {"[[a]\n", "UnexpectedToken at 1:4"},
        {"[a]]\n", "UnexpectedToken at 1:4"},
        {"[a", "UnexpectedEOF at 1:3"},
        {"[a b]\n", "UnexpectedToken at 1:4"},
        {"\xEF\xBB\xBF"
         "a = 1",
         "UnexpectedToken at 1:1"},
        {"a = 1\nb = 2\nc = ?\n", "CannotParseValue at 3:5"},
    };
    check(cases);
}

// `links` links of the bare key `k` joined by dots.
std::string longKey(std::size_t links) {
    // The first link stands outside the loop, so `links` must be at least 1; 3 gives `k.k.k`, 5
    // bytes, within the 6 reserved.
    std::string key = "k";
    key.reserve(links * 2);
    for (std::size_t i = 1; i < links; ++i) key += ".k";
    return key;
}

// How deep the chain of tables under `k` goes, walked without recursion.
std::size_t chainDepth(const toml::Table& root) {
    std::size_t depth = 0;
    const toml::Table* table = &root;
    for (;;) {
        const toml::value::Value* next = table->find("k");
        // The chain ends at a missing `k` or at a value that is not a table. For `k.k = 1` the
        // result is 1, since the last link holds the integer.
        if (next == nullptr || next->kind() != toml::value::Value::Kind::table) return depth;
        table = &next->asTable();
        ++depth;
    }
}

TEST(Tables, LongPathsNeedNoRecursion) {
    constexpr std::size_t links = 100'000;
    {
        Document doc(longKey(links) + " = 1\n");
        ASSERT_TRUE(doc.root.has_value()) << doc.rendered();
        EXPECT_EQ(chainDepth(*doc.root), links - 1);
    }
    {
        std::string text = "[";
        text += longKey(links);
        text += "]\nx = 1\n[[";
        text += longKey(links);
        text += "]]\n";
        Document doc(text);
        ASSERT_TRUE(doc.root.has_value()) << doc.rendered();
        // The header makes the last link a table too, hence `links`. The `[[...]]` header must
        // then keep that table: an array in its place would make the count one less.
        EXPECT_EQ(chainDepth(*doc.root), links);
    }
    {
        // A failure deep down releases the whole tree with the arena.
        Document doc(longKey(links) + " = 1\n" + longKey(links) + ".x = 2\n");
        // The last `k` holds 1, so the path cannot go on to `x`. The long key takes 2 * links - 1
        // columns and `.x = 2` six more, which puts the position behind the value at 2 * links +
        // 6.
        EXPECT_EQ(doc.rendered(), "FieldTypeRedifinition at 2:" + std::to_string(2 * links + 6));
    }
}

}  // namespace
