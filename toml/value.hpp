#pragma once

// The document tree: `value::Value` (a small tagged value, copied freely) and its two
// containers, `Table` (a hash map from key text to value) and `ValueList` (a list in document
// order). Ownership: a stored value belongs to its container; a string value owns its text, an
// array value its list, a table value its table; everything comes from the parse's allocator.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory_resource>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "toml/datetime.hpp"
#include "toml/error.hpp"
#include "toml/parser.hpp"
#include "util/expected.hpp"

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

    constexpr Value() noexcept : kind_(Kind::boolean), boolean_(false) {}

    // `text` is owned: allocated through the parse's allocator (parser::copyText), or empty.
    static constexpr Value makeString(std::string_view text) noexcept {
        Value v(Kind::string);
        v.string_ = {text.data(), text.size()};
        return v;
    }
    static constexpr Value makeInteger(std::int64_t i) noexcept {
        Value v(Kind::integer);
        v.integer_ = i;
        return v;
    }
    static constexpr Value makeFloat(double f) noexcept {
        Value v(Kind::float_);
        v.float__ = f;
        return v;
    }
    static constexpr Value makeBoolean(bool b) noexcept {
        Value v(Kind::boolean);
        v.boolean_ = b;
        return v;
    }
    static constexpr Value makeDate(datetime::Date d) noexcept {
        Value v(Kind::date);
        v.date_ = d;
        return v;
    }
    static constexpr Value makeTime(datetime::Time t) noexcept {
        Value v(Kind::time);
        v.time_ = t;
        return v;
    }
    static constexpr Value makeDateTime(datetime::DateTime dt) noexcept {
        Value v(Kind::datetime);
        v.datetime_ = dt;
        return v;
    }
    static constexpr Value makeArray(ValueList* list) noexcept {
        Value v(Kind::array);
        v.array_ = list;
        return v;
    }
    static constexpr Value makeTable(Table* table) noexcept {
        Value v(Kind::table);
        v.table_ = table;
        return v;
    }

    constexpr Kind kind() const noexcept { return kind_; }

    // Reading a payload of another kind is a broken invariant and aborts.
    constexpr std::string_view asString() const noexcept {
        expect(Kind::string);
        return {string_.data, string_.size};
    }
    constexpr std::int64_t asInteger() const noexcept {
        expect(Kind::integer);
        return integer_;
    }
    constexpr double asFloat() const noexcept {
        expect(Kind::float_);
        return float__;
    }
    constexpr bool asBoolean() const noexcept {
        expect(Kind::boolean);
        return boolean_;
    }
    constexpr datetime::Date asDate() const noexcept {
        expect(Kind::date);
        return date_;
    }
    constexpr datetime::Time asTime() const noexcept {
        expect(Kind::time);
        return time_;
    }
    constexpr datetime::DateTime asDateTime() const noexcept {
        expect(Kind::datetime);
        return datetime_;
    }
    constexpr ValueList& asArray() const noexcept {
        expect(Kind::array);
        return *array_;
    }
    constexpr Table& asTable() const noexcept {
        expect(Kind::table);
        return *table_;
    }

    // Releases everything the value owns, recursively (string text; list elements, storage and
    // object; table keys, values, storage and object). The caller must own the value.
    void deinit(std::pmr::memory_resource* alloc) const noexcept;

  private:
    struct Text {
        const char* data;
        std::size_t size;
    };

    constexpr explicit Value(Kind kind) noexcept : kind_(kind), integer_(0) {}
    constexpr void expect(Kind kind) const noexcept {
        if (kind_ != kind) std::abort();
    }

    Kind kind_;
    union {
        Text string_;
        std::int64_t integer_;
        double float__;
        bool boolean_;
        datetime::Date date_;
        datetime::Time time_;
        datetime::DateTime datetime_;
        ValueList* array_;
        Table* table_;
    };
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
    void check(std::size_t i) const noexcept {
        if (i >= size_) std::abort();
    }

    value::Value* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// A hash map from key text to value, with owned key copies compared byte for byte. Open
// addressing over an index of slots (load at most 80 %) that point into a dense entry array.
class Table {
  public:
    struct Entry {
        const char* key_data;
        std::size_t key_size;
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
    // leaves the table unchanged.
    util::expected<void, Error> put(std::string_view key, value::Value value) noexcept;

    struct Removed {
        std::string_view key;  // the stored key copy, now the caller's
        value::Value value;
    };
    std::optional<Removed> remove(std::string_view key) noexcept;

    // Every entry once, in an order of the map's choosing.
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
    struct Slot {
        std::uint32_t entry;  // 0: empty; else the entry's index + 1
        std::uint32_t hash;
    };

    // The slot holding `key`, or the empty slot where it would go.
    std::size_t findSlot(std::string_view key, std::uint32_t hash) const noexcept;
    void grow();  // may throw std::bad_alloc, the table then unchanged

    std::pmr::memory_resource* alloc_;
    Entry* entries_ = nullptr;  // dense: size_ used of entry_capacity_
    Slot* slots_ = nullptr;     // slot_count_ of them, a power of two
    std::size_t size_ = 0;
    std::size_t entry_capacity_ = 0;
    std::size_t slot_count_ = 0;
};

}  // namespace toml
