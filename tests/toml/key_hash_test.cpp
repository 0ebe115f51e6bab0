// The keyed hash of table keys: keys made to collide under one secret do not collide under
// another, and nothing a parse gives depends on which secret the process drew.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "document.hpp"
#include "tests/support/memory.hpp"
#include "toml/key_hash.hpp"
#include "toml/table.hpp"
#include "toml/value.hpp"

namespace {

using toml::Table;
using toml::key_hash::Seed;
using toml::value::Value;

constexpr Seed seed_a{0x0123456789ABCDEFull, 0xFEDCBA9876543210ull};
constexpr Seed seed_b{0x5851F42D4C957F2Dull, 0x14057B7EF767814Full};

// Puts a known secret in the process's place for one scope. Every table made in the scope must
// be gone when it ends.
class SeedInPlace {
  public:
    explicit SeedInPlace(const Seed& seed) : saved_(toml::key_hash::processSeed()) {
        toml::key_hash::testing::replaceProcessSeed(seed);
    }
    SeedInPlace(const SeedInPlace&) = delete;
    SeedInPlace& operator=(const SeedInPlace&) = delete;
    ~SeedInPlace() { toml::key_hash::testing::replaceProcessSeed(saved_); }

  private:
    Seed saved_;
};

// `count` keys of eight bytes whose hashes under `seed` agree in their low `bits` bits: what
// someone who knew the secret would write so that every key lands in one probe chain of an
// index of up to 2^bits slots.
std::vector<std::string> collidingKeys(const Seed& seed, unsigned bits, std::size_t count) {
    const std::uint32_t mask = (std::uint32_t{1} << bits) - 1;
    std::vector<std::string> keys;
    char text[9];
    for (std::uint32_t n = 0; keys.size() < count && n < 100'000'000; ++n) {
        std::snprintf(text, sizeof text, "%08x", n);
        if ((toml::key_hash::hash(text, seed) & mask) == 0) keys.emplace_back(text);
    }
    return keys;
}

TEST(KeyHash, KeysMadeToCollideUnderOneSeedSpreadUnderAnother) {
    // 64 keys in a 1024-slot index: about 62 distinct home slots are to be expected when they
    // spread, one when they collide.
    constexpr unsigned bits = 10;
    const std::vector<std::string> keys = collidingKeys(seed_a, bits, 64);
    ASSERT_EQ(keys.size(), 64u);
    std::map<std::uint32_t, unsigned> per_home;
    for (const std::string& key : keys) {
        ++per_home[toml::key_hash::hash(key, seed_b) & ((1u << bits) - 1)];
    }
    EXPECT_GE(per_home.size(), 56u);
    unsigned crowded = 0;
    for (const auto& [home, keys_there] : per_home) crowded = std::max(crowded, keys_there);
    EXPECT_LE(crowded, 3u);
}

TEST(KeyHash, EveryByteAndTheLengthCount) {
    // Keys that differ in one byte, at every place of keys of 1 to 40 bytes (the loop, the
    // overlapping loads and the three single bytes), or only in their length, hash apart.
    for (std::size_t size = 1; size <= 40; ++size) {
        const std::string base(size, 'k');
        const std::uint32_t h = toml::key_hash::hash(base, seed_a);
        EXPECT_NE(h, toml::key_hash::hash(base + 'k', seed_a)) << size;
        for (std::size_t i = 0; i < size; ++i) {
            std::string other = base;
            other[i] = 'j';
            EXPECT_NE(h, toml::key_hash::hash(other, seed_a)) << size << " " << i;
        }
    }
}

TEST(KeyHash, TablesStayCorrectWhenEveryKeyCollides) {
    // Under the secret they were made for, the keys share one probe chain; the table must still
    // find, replace and remove each of them.
    const SeedInPlace in_place(seed_a);
    const std::vector<std::string> keys = collidingKeys(seed_a, 10, 200);
    ASSERT_EQ(keys.size(), 200u);
    test_support::CountingResource counting;
    {
        Table table(&counting);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            ASSERT_TRUE(table.put(keys[i], Value::makeInteger(static_cast<std::int64_t>(i))));
        }
        ASSERT_TRUE(table.put(keys[7], Value::makeInteger(-7)));
        for (std::size_t i = 0; i < keys.size(); i += 2) {
            auto removed = table.remove(keys[i]);
            ASSERT_TRUE(removed.has_value()) << keys[i];
            toml::parser::releaseText(&counting, removed->key);
        }
        EXPECT_EQ(table.size(), 100u);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const Value* found = table.find(keys[i]);
            if (i % 2 == 0) {
                EXPECT_EQ(found, nullptr) << keys[i];
            } else {
                ASSERT_NE(found, nullptr) << keys[i];
                EXPECT_EQ(found->asInteger(), i == 7 ? -7 : static_cast<std::int64_t>(i));
            }
        }
        toml::table::deinitTableRecursively(table);
    }
    EXPECT_EQ(counting.outstanding(), 0u);
}

// Every entry of a tree in the order iteration gives it, one per line: the order is part of
// what must not change with the secret.
void listInIterationOrder(std::string& out, const Table& table, const std::string& path) {
    for (const Table::Entry& entry : table) {
        std::string here = path;
        here.append("/").append(entry.key());
        if (entry.value.kind() == Value::Kind::table) {
            listInIterationOrder(out, entry.value.asTable(), here);
        } else {
            out.append(here).append(" = ");
            test_document::renderValue(out, entry.value);
            out += '\n';
        }
    }
}

std::string parsedUnder(const Seed& seed, const std::string& text) {
    const SeedInPlace in_place(seed);
    test_document::Document document(text);
    if (!document.root) return document.rendered();
    std::string out;
    listInIterationOrder(out, *document.root, "");
    return out;
}

TEST(KeyHash, NothingAParseGivesDependsOnTheSeed) {
    // Tables large enough for an index, dotted keys and headers that walk them, values
    // replaced; then a document that fails late in such a table.
    std::string text;
    auto line = [&text](std::string_view head, int n, std::string_view middle, int value) {
        text.append(head).append(std::to_string(n)).append(middle);
        text.append(std::to_string(value)).append("\n");
    };
    for (int i = 0; i < 300; ++i) line("k", i * 7919 % 1000, " = ", 1);
    for (int i = 0; i < 50; ++i) line("t.k", i, ".v = ", i);
    text += "[t]\nk3.w = 'w'\n[[list]]\n";
    for (int i = 0; i < 40; ++i) line("e", i, " = ", i);
    text += "k7 = 'replaced'\n";
    const std::string failing = text + "[t.k9.v]\n";

    for (const std::string& document : {text, failing}) {
        const std::string under_a = parsedUnder(seed_a, document);
        EXPECT_EQ(parsedUnder(seed_b, document), under_a);
        EXPECT_EQ(parsedUnder(toml::key_hash::processSeed(), document), under_a);
    }
    EXPECT_EQ(parsedUnder(seed_a, failing).substr(0, 21), "FieldTypeRedifinition");
}

TEST(KeyHash, TableOrderWithRemovalsDependsNotOnTheSeed) {
    auto order = [](const Seed& seed) {
        const SeedInPlace in_place(seed);
        test_support::CountingResource counting;
        Table table(&counting);
        std::uint64_t state = 99;
        for (int step = 0; step < 5000; ++step) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            std::string key = "key";
            key += std::to_string(state >> 33 & 511);
            if ((state >> 20 & 3) == 0) {
                if (auto removed = table.remove(key)) {
                    toml::parser::releaseText(&counting, removed->key);
                }
            } else {
                EXPECT_TRUE(table.put(key, Value::makeInteger(step)));
            }
        }
        std::string out;
        for (const Table::Entry& entry : table) {
            out.append(entry.key()).append("=");
            out.append(std::to_string(entry.value.asInteger())).append(";");
        }
        toml::table::deinitTableRecursively(table);
        return out;
    };
    EXPECT_EQ(order(seed_a), order(seed_b));
}

}  // namespace
