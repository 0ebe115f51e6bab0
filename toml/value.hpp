#pragma once

// The document tree: `value::Value` (a small tagged value, copied freely) and its two
// containers, `Table` (a hash map from key text to value) and `ValueList` (a list in document
// order). Ownership: a stored value belongs to its container; a string value owns its text, an
// array value its list, a table value its table; everything comes from the parse's allocator.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "toml/datetime.hpp"
#include "toml/error.hpp"
#include "toml/parser.hpp"
#include "util/expected.hpp"
#include "util/invariant.hpp"

namespace toml {

class Table;
class ValueList;

namespace value {

class Value {
  public:
    enum class Kind : std::uint8_t {
        string = 0,
        integer = 1,
        float_ = 2,
        boolean = 3,
        date = 4,
        time = 5,
        datetime = 6,
        array = 7,
        table = 8,
    };

    constexpr Value() noexcept : kind_(Kind::boolean) { word_.boolean = false; }

    // `text` is owned: allocated through the parse's allocator (parser::copyText), or empty.
    static constexpr Value makeString(std::string_view text) noexcept {
        Value v(Kind::string);
        v.word_.text = text.data();
        v.setExtra(text.size());
        return v;
    }
    static constexpr Value makeInteger(std::int64_t i) noexcept {
        Value v(Kind::integer);
        v.word_.integer = i;
        return v;
    }
    static constexpr Value makeFloat(double f) noexcept {
        Value v(Kind::float_);
        v.word_.number = f;
        return v;
    }
    static constexpr Value makeBoolean(bool b) noexcept {
        Value v(Kind::boolean);
        v.word_.boolean = b;
        return v;
    }
    static constexpr Value makeDate(datetime::Date d) noexcept {
        Value v(Kind::date);
        v.word_.bits = packDate(d);
        return v;
    }
    static constexpr Value makeTime(datetime::Time t) noexcept {
        Value v(Kind::time);
        v.word_.bits = packClock(t);
        v.setExtra(t.nanosecond);
        return v;
    }
    static constexpr Value makeDateTime(datetime::DateTime dt) noexcept {
        Value v(Kind::datetime);
        v.word_.bits = packDate(dt.date) | packClock(dt.time) << 32;
        const std::uint64_t offset =
            dt.offset_minutes
                ? (std::uint64_t{1} << 16 | static_cast<std::uint16_t>(*dt.offset_minutes))
                : 0;
        v.setExtra(dt.time.nanosecond | offset << 32);
        return v;
    }
    static constexpr Value makeArray(ValueList* list) noexcept {
        Value v(Kind::array);
        v.word_.array = list;
        return v;
    }
    static constexpr Value makeTable(Table* table) noexcept {
        Value v(Kind::table);
        v.word_.table = table;
        return v;
    }

    constexpr Kind kind() const noexcept { return kind_; }

    // Reading a payload of another kind is a broken invariant and stops the program.
    constexpr std::string_view asString() const noexcept {
        expect(Kind::string);
        return {word_.text, static_cast<std::size_t>(extra())};
    }
    constexpr std::int64_t asInteger() const noexcept {
        expect(Kind::integer);
        return word_.integer;
    }
    constexpr double asFloat() const noexcept {
        expect(Kind::float_);
        return word_.number;
    }
    constexpr bool asBoolean() const noexcept {
        expect(Kind::boolean);
        return word_.boolean;
    }
    constexpr datetime::Date asDate() const noexcept {
        expect(Kind::date);
        return unpackDate(word_.bits);
    }
    constexpr datetime::Time asTime() const noexcept {
        expect(Kind::time);
        return unpackClock(word_.bits, static_cast<std::uint32_t>(extra()));
    }
    constexpr datetime::DateTime asDateTime() const noexcept {
        expect(Kind::datetime);
        const std::uint64_t extra_bits = extra();
        datetime::DateTime dt{unpackDate(word_.bits),
                              unpackClock(word_.bits >> 32, static_cast<std::uint32_t>(extra_bits)),
                              std::nullopt};
        if ((extra_bits >> 48 & 1) != 0) {
            dt.offset_minutes =
                static_cast<std::int16_t>(static_cast<std::uint16_t>(extra_bits >> 32));
        }
        return dt;
    }
    constexpr ValueList& asArray() const noexcept {
        expect(Kind::array);
        return *word_.array;
    }
    constexpr Table& asTable() const noexcept {
        expect(Kind::table);
        return *word_.table;
    }

    // Releases everything the value owns, recursively (string text; list elements, storage and
    // object; table keys, values, storage and object). The caller must own the value.
    void deinit(std::pmr::memory_resource* alloc) const noexcept;

  private:
    // Packed in 16 bytes: the kind, 7 bytes of `extra_` and one 8-byte word. Strings keep their
    // length in `extra_`; calendar values keep their fields in the word and the nanoseconds
    // (and a date-time's offset) in `extra_`.
    union Word {
        const char* text;
        std::int64_t integer;
        double number;
        bool boolean;
        std::uint64_t bits;
        ValueList* array;
        Table* table;
    };

    constexpr explicit Value(Kind kind) noexcept : kind_(kind) { word_.bits = 0; }

    constexpr void expect(Kind kind) const noexcept {
        UTIL_CHECK(kind_ == kind, "a value read as another kind");
    }

    constexpr void setExtra(std::uint64_t bits) noexcept {
        // No text of a document is that long.
        UTIL_CHECK(bits >> 56 == 0, "a value payload wider than 56 bits");
        for (std::size_t i = 0; i < 7; ++i) extra_[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    constexpr std::uint64_t extra() const noexcept {
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < 7; ++i) bits |= std::uint64_t{extra_[i]} << (8 * i);
        return bits;
    }

    static constexpr std::uint64_t packDate(datetime::Date d) noexcept {
        return std::uint64_t{d.year} | std::uint64_t{d.month} << 16 | std::uint64_t{d.day} << 24;
    }
    static constexpr datetime::Date unpackDate(std::uint64_t bits) noexcept {
        return {static_cast<std::uint16_t>(bits), static_cast<std::uint8_t>(bits >> 16),
                static_cast<std::uint8_t>(bits >> 24)};
    }
    // Hour, minute and second in the low 24 bits.
    static constexpr std::uint64_t packClock(datetime::Time t) noexcept {
        return std::uint64_t{t.hour} | std::uint64_t{t.minute} << 8 | std::uint64_t{t.second} << 16;
    }
    static constexpr datetime::Time unpackClock(std::uint64_t bits,
                                                std::uint32_t nanosecond) noexcept {
        return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                static_cast<std::uint8_t>(bits >> 16), nanosecond};
    }

    Kind kind_;
    std::uint8_t extra_[7] = {};
    Word word_;
};

// Every byte but seven may belong to a scalar token. One lookup per byte of every token.
inline constexpr std::array<bool, 256> scalar_chars = [] {
    std::array<bool, 256> table{};
    for (std::size_t c = 0; c < 256; ++c) table[c] = true;
    for (const char c : {' ', '\t', '\r', '\n', ',', ']', '}'}) {
        table[static_cast<unsigned char>(c)] = false;
    }
    return table;
}();

constexpr bool isScalarChar(char c) noexcept {
    return scalar_chars[static_cast<unsigned char>(c)];
}

// Exactly "true" or "false".
constexpr std::optional<bool> interpretBool(std::string_view text) noexcept {
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

// An integer, float, boolean, date, time or date-time at the cursor. Nothing, or an error,
// leaves the context unchanged; a value moves it past what was read.
util::expected<std::optional<Value>, Error> parseScalar(parser::Context& ctx) noexcept;

// One value of any kind at the cursor; the caller has skipped the blanks before it. Errors:
// CannotParseValue (the context at the would-be value's first byte), OutOfMemory,
// NestingTooDeep, and those of the string, scalar, array and inline-table readers.
util::expected<Value, Error> parse(parser::Context& ctx);
// `depth`: arrays and inline tables that enclose the value.
util::expected<Value, Error> parse(parser::Context& ctx, unsigned depth);

}  // namespace value

// A growable list of values in document order. It records no allocator: appending and
// releasing are each given the parse's allocator.
class ValueList {
  public:
    ValueList() noexcept = default;

    // OutOfMemory leaves the list unchanged.
    util::expected<void, Error> append(std::pmr::memory_resource* alloc,
                                       value::Value value) noexcept;

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    value::Value& operator[](std::size_t i) noexcept {
        check(i);
        return data_[i];
    }
    const value::Value& operator[](std::size_t i) const noexcept {
        check(i);
        return data_[i];
    }
    std::span<value::Value> items() noexcept { return {data_, size_}; }
    std::span<const value::Value> items() const noexcept { return {data_, size_}; }
    value::Value* begin() noexcept { return data_; }
    value::Value* end() noexcept { return data_ + size_; }
    const value::Value* begin() const noexcept { return data_; }
    const value::Value* end() const noexcept { return data_ + size_; }

    // Releases the element storage (not the elements); the list is empty afterwards.
    void releaseStorage(std::pmr::memory_resource* alloc) noexcept;

    // One allocation for the list object itself; its release.
    static util::expected<ValueList*, Error> create(std::pmr::memory_resource* alloc) noexcept;
    static void destroy(std::pmr::memory_resource* alloc, ValueList* list) noexcept;

  private:
    void check(std::size_t i) const noexcept { UTIL_CHECK(i < size_, "a list index out of range"); }

    value::Value* data_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;
};

// A hash map from key text to value, with owned key copies compared byte for byte. The entries
// stand in one dense array; past a few entries an open-addressing index of slots (linear
// probing, load at most 80 %, hashed with the process's secret: toml/key_hash.hpp) points into
// it. Most tables of a document hold a handful of keys, and for those a scan of the entries is
// both quicker than hashing and smaller than an index. Iteration follows the entries, so its
// order does not depend on the hash.
class Table {
  public:
    struct Entry {
        const char* key_data;
        std::uint32_t key_size;
        std::uint32_t hash;  // of the key, once the table has an index
        value::Value value;

        std::string_view key() const noexcept { return {key_data, key_size}; }
    };

    explicit Table(std::pmr::memory_resource* alloc) noexcept : alloc_(alloc) {}
    // The table is a handle on arena memory: copying would share its storage.
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;
    Table(Table&& other) noexcept;
    Table& operator=(Table&& other) noexcept;
    ~Table() = default;  // storage is released explicitly (releaseStorage) or with the arena

    std::pmr::memory_resource* allocator() const noexcept { return alloc_; }
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }

    // The stored value, or nullptr. Changes through the pointer reach the table; the pointer
    // stays valid until the next put or remove.
    value::Value* find(std::string_view key) noexcept;
    const value::Value* find(std::string_view key) const noexcept;
    std::optional<value::Value> get(std::string_view key) const noexcept {
        const value::Value* v = find(key);
        if (v == nullptr) return std::nullopt;
        return *v;
    }

    // Absent key: stores a copy of the key text (made through the table's allocator) with the
    // value. Present key: replaces only the value; the stored key copy stays. OutOfMemory
    // (also for a key of 4 GiB or more) leaves the table unchanged.
    util::expected<void, Error> put(std::string_view key, value::Value value) noexcept;

    struct Removed {
        std::string_view key;  // the stored key copy, now the caller's
        value::Value value;
    };
    std::optional<Removed> remove(std::string_view key) noexcept;

    // Every entry once, in an order of the map's choosing: insertion order, except that a
    // removal moves the last entry into the removed one's place.
    std::span<Entry> entries() noexcept { return {entries_, size_}; }
    std::span<const Entry> entries() const noexcept { return {entries_, size_}; }
    Entry* begin() noexcept { return entries_; }
    Entry* end() noexcept { return entries_ + size_; }
    const Entry* begin() const noexcept { return entries_; }
    const Entry* end() const noexcept { return entries_ + size_; }

    // Releases the map's storage (not the keys or values); the table is empty afterwards.
    void releaseStorage() noexcept;

    // One allocation for a table object bound to `alloc`; its release (storage not included).
    static util::expected<Table*, Error> create(std::pmr::memory_resource* alloc) noexcept;
    static void destroy(std::pmr::memory_resource* alloc, Table* table) noexcept;

  private:
    // 0: empty; else the index of an entry + 1.
    using Slot = std::uint32_t;

    // Tables of up to this many entries have no index.
    static constexpr std::uint32_t kSmall = 8;

    Entry* scan(std::string_view key) const noexcept;
    // The slot holding `key`, or the empty slot where it would go.
    std::size_t findSlot(std::string_view key, std::uint32_t hash) const noexcept;
    void grow();  // may throw std::bad_alloc, the table then unchanged
    std::size_t blockBytes() const noexcept;

    std::pmr::memory_resource* alloc_;
    Entry* entries_ = nullptr;  // dense: size_ used of capacity_
    Slot* slots_ = nullptr;     // slot_count_ of them, a power of two; none for small tables
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;
    std::uint32_t slot_count_ = 0;
};

}  // namespace toml
