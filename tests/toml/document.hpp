/*
 * Gives the parser tests a single string to compare for each text. check() passes every case to
 * render(), which builds a temporary Document; its constructor parses the whole text through a
 * context that allocates from the document's own arena. rendered() then formats the error or walks
 * the tree, where renderTable() and renderValue() call each other and append to one output string.
 */
#pragma once

// Parses a document into a tree inside an arena and renders the outcome as one line, so that
// tests compare whole trees (or an error and its position) against a short expected text:
//     {a=1,t={b="x"},arr=[{c=3},{c=4}]}     keys sorted, strings quoted
//     UnexpectedToken at 2:5                line:column

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "toml/arena.hpp"
#include "toml/error.hpp"
#include "toml/key.hpp"
#include "toml/parser.hpp"
#include "toml/table.hpp"
#include "toml/value.hpp"

namespace test_document {

inline void renderText(std::string& out, std::string_view text) {
    out += '"';
    // Quotes and backslashes get a backslash, and control characters become hexadecimal, so a line
    // break shows as \x0a and the result stays on one line. The unsigned cast keeps bytes from
    // 0x80 up out of that branch where char is signed; they pass unchanged.
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
            out += hex;
        } else {
            out += c;
        }
    }
    out += '"';
}

inline void renderKey(std::string& out, std::string_view key) {
    // all_of is true for an empty range, so the empty key needs its own test to come out as "" in
    // quotes.
    const bool bare = !key.empty() && std::all_of(key.begin(), key.end(), toml::key::isBareKeyChar);
    if (bare) {
        out += key;
    } else {
        renderText(out, key);
    }
}

void renderValue(std::string& out, const toml::value::Value& value);

inline void renderTable(std::string& out, const toml::Table& table) {
    // Pointers are sorted instead of entries, which leaves the table untouched and makes the
    // output independent of its iteration order.
    std::vector<const toml::Table::Entry*> entries;
    for (const auto& entry : table) entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(),
              [](const auto* a, const auto* b) { return a->key() < b->key(); });
    out += '{';
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i != 0) out += ',';
        renderKey(out, entries[i]->key());
        out += '=';
        renderValue(out, entries[i]->value);
    }
    out += '}';
}

inline void renderValue(std::string& out, const toml::value::Value& value) {
    using Kind = toml::value::Value::Kind;
    char buffer[64];
    switch (value.kind()) {
        case Kind::string:
            renderText(out, value.asString());
            return;
        case Kind::integer:
            out += std::to_string(value.asInteger());
            return;
        case Kind::float_:
            // Seventeen significant digits tell any two different finite doubles apart, so 0.1
            // shows as 0.10000000000000001. A float 1.0 shows as 1, just like the integer.
            std::snprintf(buffer, sizeof buffer, "%.17g", value.asFloat());
            out += buffer;
            return;
        case Kind::boolean:
            out += value.asBoolean() ? "true" : "false";
            return;
        case Kind::date: {
            const auto d = value.asDate();
            // The fields are widened to unsigned because "%u" expects exactly that type in a
            // variable argument list.
            std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02u", unsigned{d.year},
                          unsigned{d.month}, unsigned{d.day});
            out += buffer;
            return;
        }
        case Kind::time: {
            const auto t = value.asTime();
            // The nanoseconds are printed even when zero, padded to nine digits: 07:32:00 gives
            // 07:32:00.000000000.
            std::snprintf(buffer, sizeof buffer, "%02u:%02u:%02u.%09u", unsigned{t.hour},
                          unsigned{t.minute}, unsigned{t.second}, unsigned{t.nanosecond});
            out += buffer;
            return;
        }
        case Kind::datetime: {
            const auto dt = value.asDateTime();
            std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02uT%02u:%02u:%02u.%09u",
                          unsigned{dt.date.year}, unsigned{dt.date.month}, unsigned{dt.date.day},
                          unsigned{dt.time.hour}, unsigned{dt.time.minute},
                          unsigned{dt.time.second}, unsigned{dt.time.nanosecond});
            out += buffer;
            // The offset follows in minutes, so -07:00 shows as @-420 and UTC as @0; without an
            // offset there is no suffix.
            if (dt.offset_minutes) {
                out += '@';
                out += std::to_string(*dt.offset_minutes);
            }
            return;
        }
        case Kind::array: {
            out += '[';
            bool first = true;
            for (const auto& element : value.asArray()) {
                if (!first) out += ',';
                first = false;
                renderValue(out, element);
            }
            out += ']';
            return;
        }
        case Kind::table:
            renderTable(out, value.asTable());
            return;
    }
}

inline std::string renderError(toml::Error error, toml::parser::Position position) {
    return std::string(toml::errorName(error)) + " at " + std::to_string(position.line) + ":" +
           std::to_string(position.pos);
}

// A parse with its own arena on `upstream`.
struct Document {
    explicit Document(std::string_view text,
                      std::pmr::memory_resource* upstream = std::pmr::new_delete_resource())
        : arena(upstream),
          ctx{text, arena.resource(), {1, 1}},
          root(toml::table::parseRootTable(ctx)) {}

    // The tree, or the error and where the context stood.
    std::string rendered() const {
        // The position is read after parsing has stopped, so it is the place of the error.
        if (!root) return renderError(root.error(), ctx.position);
        std::string out;
        renderTable(out, *root);
        return out;
    }

    // The order of these members matters: ctx takes its resource from arena, and root is parsed
    // through ctx. Destruction runs in reverse, so the tree goes before the arena that holds its
    // memory.
    toml::Arena arena;
    toml::parser::Context ctx;
    util::expected<toml::Table, toml::Error> root;
};

inline std::string render(std::string_view text) {
    // The temporary lives until the string is returned, and that string owns its text, so nothing
    // refers to the destroyed arena.
    return Document(text).rendered();
}

// A document and the rendering it must give.
struct Case {
    std::string_view text;
    std::string_view expected;
};

inline void check(std::span<const Case> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(render(c.text), c.expected);
    }
}

}  // namespace test_document
