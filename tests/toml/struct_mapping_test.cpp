// Record decoding: field kinds, required fields, ignored keys and the field path of a failure.

#include "toml/struct_mapping.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

#include "document.hpp"
#include "toml/root.hpp"

namespace {

// `m` must be present in the document, while the optional `f` may be missing and then stays empty.
struct Item {
    std::string_view m;
    std::optional<std::string_view> f;
};
struct List {
    std::span<Item> entries;
};

// Used both as a direct member and as an array element of Outer, so the same description serves
// two kinds of nesting.
struct Inner {
    std::string_view name;
};
struct Outer {
    std::optional<std::string_view> title;
    Inner inner;
    std::span<Inner> more;
};

}  // namespace

// A specialization has to stand in a namespace enclosing the template, so the unnamed namespace is
// closed before these and reopened after them. They must also come before the first decode that
// uses them.
template <>
struct toml::struct_mapping::Description<Item> {
    // Pairs the key looked up in the document with the member it fills. Keys are matched with
    // their case: `M` does not satisfy `m`.
    static constexpr std::tuple fields{field("m", &Item::m), field("f", &Item::f)};
};
template <>
struct toml::struct_mapping::Description<List> {
    static constexpr std::tuple fields{field("entries", &List::entries)};
};
template <>
struct toml::struct_mapping::Description<Inner> {
    static constexpr std::tuple fields{field("name", &Inner::name)};
};
template <>
struct toml::struct_mapping::Description<Outer> {
    // The order here decides which failure is reported first. The case `inner = 1` lacks `more` as
    // well, yet it fails on `inner`, the earlier entry.
    static constexpr std::tuple fields{field("title", &Outer::title), field("inner", &Outer::inner),
                                       field("more", &Outer::more)};
};

namespace {

// Joins the names from the outside in, so `inner` and `name` give "inner.name"; an empty path
// gives an empty text.
std::string renderPath(const toml::struct_mapping::FieldPath& path) {
    std::string out;
    for (const auto name : path) {
        if (!out.empty()) out += '.';
        out += name;
    }
    return out;
}

// Decodes the document straight from its tree, so the path can be read from the context.
// `describe` looks at the record while its arena lives.
template <class R, class Describe>
std::string decode(std::string_view text, Describe describe) {
    test_document::Document doc(text);
    R record;
    // A text that does not parse returns the document's own rendering, which then shows up in the
    // failed comparison.
    if (!doc.root) return doc.rendered();
    toml::struct_mapping::Context ctx(doc.arena.resource());
    auto decoded = toml::struct_mapping::intoStruct(ctx, record, *doc.root);
    // On failure the names leading to the bad field are still in the context, which is what makes
    // the path readable here.
    if (!decoded) {
        return std::string(toml::errorName(decoded.error())) + " path " +
               renderPath(ctx.field_path);
    }
    // A successful decode must take back each name it added. A leftover would otherwise show up in
    // front of the path of a later failure.
    if (!ctx.field_path.empty()) return "path left: " + renderPath(ctx.field_path);
    std::string out = "ok";
    out += describe(record);
    return out;
}

// The bar is written when `f` is present, even if empty, so `f = ""` gives [a|] and a missing `f`
// gives [a]. The leading blank is there for an empty list too, hence the expected "ok ".
std::string renderList(const List& list) {
    std::string out = " ";
    for (const auto& item : list.entries) {
        out += '[';
        out += item.m;
        if (item.f) {
            out += '|';
            out += *item.f;
        }
        out += ']';
    }
    return out;
}

struct Case {
    std::string_view text;
    std::string_view expected;  // "ok" and the entries, or the error and the path
};

TEST(StructMapping, Sequences) {
    // Paths carry no array index. An element that is not a table fails at `entries`, a bad member
    // inside an element at `entries.m`. Elements are decoded in order: with a 1 before a record
    // lacking `m`, the wrong type is what gets reported.
    const Case cases[] = {
        {"entries = []", "ok "},
        {"entries = [{ m = \"load\" }, { m = \"x\", f = \"fig\" }]", "ok [load][x|fig]"},
        {"[[entries]]\nm = \"load\"\n[[entries]]\nm = \"x\"\nf = \"fig\"\n", "ok [load][x|fig]"},
        {"entries = [{ m = \"a\", f = \"\" }]", "ok [a|]"},
        {"title = \"t\"\nentries = [{ m = \"a\", x = [1, 2], t = { u = 1 } }]\n[other]\nk = 1\n",
         "ok [a]"},
        {"", "MissingRequiredField path entries"},
        {"# nothing but a comment\n", "MissingRequiredField path entries"},
        {"entries = \"x\"", "InvalidValueType path entries"},
        {"[entries]\nm = \"a\"\n", "InvalidValueType path entries"},
        {"entries = [1]", "InvalidValueType path entries"},
        {"entries = [{ m = \"a\" }, 1, { f = \"x\" }]", "InvalidValueType path entries"},
        {"entries = [{ m = \"load\" }, { f = \"fig\" }]", "MissingRequiredField path entries.m"},
        {"entries = [{ m = 5, f = 1 }]", "InvalidValueType path entries.m"},
        {"entries = [{ m = \"load\", f = true }]", "InvalidValueType path entries.f"},
        {"entries = [{ M = \"load\" }]", "MissingRequiredField path entries.m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decode<List>(c.text, renderList), c.expected);
    }
}

TEST(StructMapping, NestedRecords) {
    const Case cases[] = {
        {"more = []\n[inner]\nname = \"n\"\n", "ok"},
        {"title = \"t\"\ninner = { name = \"n\" }\nmore = [{ name = \"a\" }]", "ok"},
        {"inner = 1", "InvalidValueType path inner"},
        {"[inner]\nx = 1\n", "MissingRequiredField path inner.name"},
        {"[inner]\nname = \"n\"\n", "MissingRequiredField path more"},
        {"inner = { name = [] }", "InvalidValueType path inner.name"},
        {"title = 1\ninner = { name = \"n\" }", "InvalidValueType path title"},
        {"inner = { name = \"n\" }\nmore = [{ name = 2 }]", "InvalidValueType path more.name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The empty description leaves just "ok" on success, so these cases compare the outcome
        // and not the decoded contents.
        EXPECT_EQ(decode<Outer>(c.text, [](const Outer&) { return ""; }), c.expected);
    }

    const auto describe = [](const Outer& outer) {
        std::string out = outer.title ? " title" : " no title";
        out += " inner=";
        out += outer.inner.name;
        for (const auto& more : outer.more) {
            out += ' ';
            out += more.name;
        }
        return out;
    };
    // The dotted key creates the table for `inner` without a header, and the decoder must treat it
    // like any other table.
    EXPECT_EQ(
        decode<Outer>("inner.name = \"n\"\nmore = [{name = \"a\"}, {name = \"b\"}]", describe),
        "ok no title inner=n a b");
}

TEST(StructMapping, OptionalTextLeftAsItWasOnFailure) {
    Item item{"m", "before"};
    test_document::Document doc("f = 1");
    ASSERT_TRUE(doc.root.has_value());
    toml::struct_mapping::Context ctx(doc.arena.resource());
    const auto* value = doc.root->find("f");
    ASSERT_NE(value, nullptr);
    // The integer cannot become text, and the earlier content has to survive: the optional may be
    // assigned only after the conversion has succeeded.
    EXPECT_FALSE(toml::struct_mapping::setValue(ctx, item.f, *value).has_value());
    EXPECT_EQ(item.f, "before");
}

}  // namespace
