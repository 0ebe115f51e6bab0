/*
 * Checks that values, lists, tables and key-value pairs give back what was stored and release what
 * they own. Many tests build a structure on a counting or failing memory resource, release it from
 * its root, and then expect nothing outstanding. A Value is a small handle that copies without
 * copying what it points to, so a tree is released once, through its root, to the resource it was
 * built from.
 */
#include "toml/value.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tests/support/memory.hpp"
#include "toml/key_value_pair.hpp"
#include "toml/table.hpp"

namespace {

using toml::Error;
using toml::Table;
using toml::ValueList;
using toml::value::Value;

// Built by appending: g++ 12 warns falsely (-Wrestrict) about a literal + std::string.
std::string keyName(std::string_view prefix, std::uint64_t n) {
    std::string key(prefix);
    key += std::to_string(n);
    return key;
}

// Releasing a value hands its string bytes back to the resource, so a string in a tree under test
// must come from that resource; a literal would be given back without ever having been allocated.
std::string_view copy(std::pmr::memory_resource* alloc, std::string_view text) {
    return toml::parser::copyText(alloc, text);
}

// Both checks run at compile time. Being trivially copyable means that a copied Value shares its
// string, list or table with the original, so one of the copies may be released, not both.
TEST(Values, SmallAndPlain) {
    static_assert(sizeof(Value) <= 16);
    static_assert(std::is_trivially_copyable_v<Value>);
}

// The payloads are packed: every field must come back as it went in, extremes included.
TEST(Values, PayloadsRoundTrip) {
    namespace dt = toml::datetime;
    const dt::Date dates[] = {{0, 1, 1}, {9999, 12, 31}, {1979, 5, 27}};
    const dt::Time times[] = {{0, 0, 0, 0}, {23, 59, 59, 999'999'999}, {7, 32, 0, 1}};
    // An absent offset (local time) and 0 (UTC) must stay distinct after packing. The ends -719
    // and 719 and the small negative -1 exercise the sign; 330 is 5 h 30 min.
    const std::optional<std::int16_t> offsets[] = {std::nullopt, 0, -719, 719, -1, 330};
    for (const auto& d : dates) {
        EXPECT_EQ(Value::makeDate(d).asDate(), d);
        for (const auto& t : times) {
            EXPECT_EQ(Value::makeTime(t).asTime(), t);
            for (const auto& o : offsets) {
                const dt::DateTime value{d, t, o};
                EXPECT_EQ(Value::makeDateTime(value).asDateTime(), value);
            }
        }
    }
    // The two ends need all 64 bits, so an integer payload that gave up bits to the kind tag would
    // fail here.
    for (const std::int64_t i : {INT64_MIN, std::int64_t{-1}, std::int64_t{0}, INT64_MAX}) {
        EXPECT_EQ(Value::makeInteger(i).asInteger(), i);
    }
    // -0.0 compares equal to 0.0, so the sign bit is tested instead of the value.
    EXPECT_TRUE(std::signbit(Value::makeFloat(-0.0).asFloat()));
    EXPECT_TRUE(Value::makeBoolean(true).asBoolean());
    EXPECT_FALSE(Value::makeBoolean(false).asBoolean());
    // A default-constructed Value is the boolean false.
    EXPECT_FALSE(Value().asBoolean());
    // 70'000 is above 65'535, so a length cut to 16 bits would show. Comparing data pointers also
    // proves that makeString refers to the caller's bytes and does not copy them.
    const std::string big(70'000, 'x');
    EXPECT_EQ(Value::makeString(big).asString().data(), big.data());
    EXPECT_EQ(Value::makeString(big).asString().size(), big.size());
    EXPECT_EQ(Value::makeString("").asString(), "");
}

TEST(Values, ScalarsReleaseNothing) {
    test_support::CountingResource counting;
    const Value values[] = {
        Value::makeInteger(1),          Value::makeFloat(1.5),
        Value::makeBoolean(true),       Value::makeDate({1979, 5, 27}),
        Value::makeTime({7, 32, 0, 0}), Value::makeDateTime({{1979, 5, 27}, {7, 32, 0, 0}, -420}),
        Value::makeString(""),
    };
    // Nothing was allocated here, so a single deallocation would mean that a payload was taken for
    // a pointer. The empty string belongs in this group: it has no bytes to give back.
    for (const Value& v : values) v.deinit(&counting);
    EXPECT_EQ(counting.deallocations(), 0u);
}

TEST(Values, DeinitReleasesTheWholeTree) {
    test_support::CountingResource counting;
    // { list = [ "s", { inner = [] } ], name = "n" } with an array of tables.
    Table* outer = *Table::create(&counting);
    // The list object itself is allocated, not just its elements, so the release has to return
    // both.
    ValueList* list = *ValueList::create(&counting);
    ASSERT_TRUE(list->append(&counting, Value::makeString(copy(&counting, "s"))));
    Table* element = *Table::create(&counting);
    ValueList* empty = *ValueList::create(&counting);
    ASSERT_TRUE(element->put("inner", Value::makeArray(empty)));
    // From here the list owns the table, and after the next put the outer table owns the list;
    // neither is released on its own.
    ASSERT_TRUE(list->append(&counting, Value::makeTable(element)));
    ASSERT_TRUE(outer->put("list", Value::makeArray(list)));
    ASSERT_TRUE(outer->put("name", Value::makeString(copy(&counting, "n"))));
    // Guards the checks below, which would also pass if nothing had been allocated through this
    // resource.
    ASSERT_GT(counting.outstanding(), 0u);

    // Releases the Table object along with its contents, so outer, list, element and empty all
    // dangle afterwards.
    Value::makeTable(outer).deinit(&counting);
    EXPECT_EQ(counting.outstanding(), 0u);
    EXPECT_EQ(counting.bytesOutstanding(), 0u);
}

// With no elements to visit, the object made by create must still be given back.
TEST(Values, EmptyArrayReleasesItsObject) {
    test_support::CountingResource counting;
    ValueList* list = *ValueList::create(&counting);
    Value::makeArray(list).deinit(&counting);
    EXPECT_EQ(counting.outstanding(), 0u);
}

TEST(Values, BrokenInvariantsStop) {
    // EXPECT_DEATH runs the statement in a child process and matches its stderr, so the stop does
    // not end the test run.
    EXPECT_DEATH((void)Value::makeInteger(1).asString(),
                 "invariant violated: a value read as another kind");
    ValueList list;
    EXPECT_DEATH((void)list[0], "invariant violated: a list index out of range");
}

TEST(Tables, PutReplacesTheValueAndKeepsTheFirstKey) {
    test_support::CountingResource counting;
    Table table(&counting);
    ASSERT_TRUE(table.put("a", Value::makeInteger(1)));
    // The table holds one entry, so begin() is the entry for "a". Keeping the pointer lets the
    // later check tell the first key copy from a second one with equal bytes.
    const char* first_copy = table.begin()->key_data;
    ASSERT_TRUE(table.put("a", Value::makeInteger(2)));
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(table.get("a")->asInteger(), 2);
    EXPECT_EQ(table.begin()->key_data, first_copy);

    // Keys are compared byte for byte: case matters, the empty key is a key like others, and "a "
    // with its blank is not "a".
    ASSERT_TRUE(table.put("A", Value::makeInteger(3)));
    ASSERT_TRUE(table.put("", Value::makeInteger(4)));
    EXPECT_EQ(table.size(), 3u);
    EXPECT_EQ(table.get("A")->asInteger(), 3);
    EXPECT_EQ(table.get("")->asInteger(), 4);
    EXPECT_FALSE(table.get("b"));
    EXPECT_FALSE(table.get("a "));

    // The table lives on the stack, so its contents are released and it remains as an empty table.
    toml::table::deinitTableRecursively(table);
    EXPECT_EQ(counting.outstanding(), 0u);
    EXPECT_TRUE(table.empty());
}

TEST(Tables, FindGivesTheStoredValue) {
    Table table(std::pmr::new_delete_resource());
    // Taken from the table's own allocator, because the recursive release gives the list back
    // there.
    ValueList* list = *ValueList::create(table.allocator());
    ASSERT_TRUE(table.put("xs", Value::makeArray(list)));
    // The value from get still points to the stored list, so the append is visible through the
    // list pointer.
    ASSERT_TRUE(table.get("xs")->asArray().append(table.allocator(), Value::makeInteger(7)));
    EXPECT_EQ(list->size(), 1u);
    table.find("xs")->asArray()[0] = Value::makeInteger(8);
    EXPECT_EQ((*list)[0].asInteger(), 8);
    toml::table::deinitTableRecursively(table);
}

// Keys put, replaced and removed in a scrambled order, against a reference map: few keys (a
// table without index), a dozen (one that gains its index on the way), and many.
TEST(Tables, KeysWithRemoval) {
    for (const std::uint64_t key_count : {6u, 12u, 3000u}) {
        SCOPED_TRACE(key_count);
        test_support::CountingResource counting;
        Table table(&counting);
        std::map<std::string, std::int64_t> reference;
        // A fixed seed makes a failing sequence repeat exactly.
        std::uint64_t state = 12345;
        auto next = [&] {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            // The low bits of such a generator repeat after short periods, and the remainders
            // taken below depend on them, so the upper 31 bits are used.
            return state >> 33;
        };
        for (int step = 0; step < 20000; ++step) {
            const std::string key = keyName("k", next() % key_count);
            // About one step in three removes, often a key that is absent; the others insert or
            // replace.
            if (next() % 3 == 0) {
                auto removed = table.remove(key);
                const auto it = reference.find(key);
                ASSERT_EQ(removed.has_value(), it != reference.end()) << key;
                if (removed) {
                    EXPECT_EQ(removed->key, key);
                    EXPECT_EQ(removed->value.asInteger(), it->second);
                    // remove hands the key's bytes to the caller. Without this release the final
                    // outstanding count would not reach 0.
                    toml::parser::releaseText(&counting, removed->key);
                    reference.erase(it);
                }
            } else {
                ASSERT_TRUE(table.put(key, Value::makeInteger(step)));
                reference[key] = step;
            }
        }
        // Compared before the contents, because a key stored twice would collapse into one entry
        // of the map below and go unnoticed.
        ASSERT_EQ(table.size(), reference.size());
        std::map<std::string, std::int64_t> seen;
        // Going through a sorted map leaves the table's iteration order out of the comparison.
        for (const auto& entry : table) seen[std::string(entry.key())] = entry.value.asInteger();
        EXPECT_EQ(seen, reference);
        // Iteration can be right while lookup is not, so the surviving keys are also looked up one
        // by one.
        for (const auto& [key, value] : reference) EXPECT_EQ(table.get(key)->asInteger(), value);

        toml::table::deinitTableRecursively(table);
        EXPECT_EQ(counting.outstanding(), 0u);
    }
}

TEST(Tables, OutOfMemoryLeavesTheTableUnchanged) {
    // Raising the budget moves the failure to a later allocation, so different stages of growth
    // are interrupted.
    for (std::size_t budget = 0; budget < 12; ++budget) {
        SCOPED_TRACE(budget);
        test_support::FailingResource failing(budget);
        Table table(&failing);
        std::size_t stored = 0;
        for (int i = 0; i < 20; ++i) {
            const std::string key = keyName("key", static_cast<std::uint64_t>(i));
            const auto r = table.put(key, Value::makeInteger(i));
            if (!r) {
                EXPECT_EQ(r.error(), Error::OutOfMemory);
                // A put that fails must not leave a half-made entry that can be found.
                EXPECT_FALSE(table.get(key));
                break;
            }
            ++stored;
        }
        EXPECT_EQ(table.size(), stored);
        // Keys are numbered from 0 and the loop stops at the first failure, so exactly key0 to
        // key(stored - 1) must have survived.
        for (std::size_t i = 0; i < stored; ++i) {
            EXPECT_EQ(table.get(keyName("key", i))->asInteger(), static_cast<std::int64_t>(i));
        }
        toml::table::deinitTableRecursively(table);
        EXPECT_EQ(failing.outstanding(), 0u);
    }
}

TEST(Lists, AppendKeepsOrderAndFailsCleanly) {
    test_support::FailingResource failing(3);
    ValueList list;
    std::size_t appended = 0;
    for (int i = 0; i < 100; ++i) {
        const auto r = list.append(&failing, Value::makeInteger(i));
        if (!r) {
            EXPECT_EQ(r.error(), Error::OutOfMemory);
            break;
        }
        ++appended;
    }
    // Makes sure that the loop ended through a failed append and not by reaching 100.
    ASSERT_TRUE(failing.failed());
    EXPECT_EQ(list.size(), appended);
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].asInteger(), static_cast<std::int64_t>(i));
    }
    // The list object is on the stack and integers own nothing, so giving back the element storage
    // is enough.
    list.releaseStorage(&failing);
    EXPECT_EQ(failing.outstanding(), 0u);
}

TEST(Pairs, DeinitReleasesKeyAndValue) {
    test_support::CountingResource counting;
    // The array of key parts comes from the resource too, because deinit releases it together with
    // the parts.
    auto* links = static_cast<toml::parser::String*>(
        counting.allocate(2 * sizeof(toml::parser::String), alignof(toml::parser::String)));
    links[0] = toml::parser::String::fromSlice("a");
    // One part borrows a literal and the other owns a copy; deinit has to release the second and
    // leave the first alone.
    links[1] = toml::parser::String{copy(&counting, "quoted b"), true};
    toml::key_value_pair::KeyValuePair pair{
        toml::key::Key::makeDotted({links, 2}),
        Value::makeString(copy(&counting, "value")),
    };
    pair.deinit(&counting);
    EXPECT_EQ(counting.outstanding(), 0u);
}

}  // namespace
