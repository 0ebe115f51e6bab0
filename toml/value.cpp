/*
 * Stores the document tree and reads single values into it. A value is parsed by its first byte:
 * quotes and brackets go to their own readers, anything else is taken as one scalar token and
 * offered to the scalar readers in turn. Lists and tables keep values in blocks from the parse's
 * allocator; a table is scanned while small and gains a hash index in the same block once it
 * outgrows that form. Growing or removing moves entries, so pointers to them do not last. Release
 * runs from the leaves up: contents, then storage, then the container object.
 */
#include "toml/value.hpp"

#include <cstring>
#include <new>

#include "toml/array.hpp"
#include "toml/float.hpp"
#include "toml/integer.hpp"
#include "toml/key_hash.hpp"
#include "toml/string.hpp"
#include "toml/table.hpp"
#include "util/pass_on.hpp"

namespace toml {

// ValueList

util::expected<void, Error> ValueList::append(std::pmr::memory_resource* alloc,
                                              value::Value value) noexcept {
    // Capacity runs 4, 8, 16 and so on. The new block is obtained before the old one is touched,
    // so a failed allocation leaves the list as it was. The value came in by copy, so appending an
    // element of this same list works even when its block moves.
    if (size_ == capacity_) {
        // Doubling must fit in 32 bits: a capacity of 2^30 still doubles to 2^31, but 2^31 would
        // wrap to 0 and is refused.
        if (capacity_ > UINT32_MAX / 2) return util::unexpected(Error::OutOfMemory);
        const std::uint32_t capacity = capacity_ == 0 ? 4 : capacity_ * 2;
        value::Value* data;
        try {
            data = static_cast<value::Value*>(
                alloc->allocate(capacity * sizeof(value::Value), alignof(value::Value)));
        } catch (const std::bad_alloc&) {
            return util::unexpected(Error::OutOfMemory);
        }
        // An empty list may have a null data_, which memcpy must not be given even for zero bytes.
        if (size_ != 0) std::memcpy(static_cast<void*>(data), data_, size_ * sizeof(value::Value));
        if (data_ != nullptr) {
            // A memory resource must get back the same size and alignment that were asked for, so
            // this uses the old capacity_ and comes before it is updated.
            alloc->deallocate(data_, capacity_ * sizeof(value::Value), alignof(value::Value));
        }
        data_ = data;
        capacity_ = capacity;
    }
    data_[size_++] = value;
    return {};
}

void ValueList::releaseStorage(std::pmr::memory_resource* alloc) noexcept {
    if (data_ != nullptr) {
        alloc->deallocate(data_, capacity_ * sizeof(value::Value), alignof(value::Value));
    }
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

util::expected<ValueList*, Error> ValueList::create(std::pmr::memory_resource* alloc) noexcept {
    try {
        void* p = alloc->allocate(sizeof(ValueList), alignof(ValueList));
        return new (p) ValueList();
    } catch (const std::bad_alloc&) {
        return util::unexpected(Error::OutOfMemory);
    }
}

// Gives back only the object. Call releaseStorage first, since the pointer to the element block is
// lost with the list.
void ValueList::destroy(std::pmr::memory_resource* alloc, ValueList* list) noexcept {
    list->~ValueList();
    alloc->deallocate(list, sizeof(ValueList), alignof(ValueList));
}

// Table

namespace {

// Lengths are compared first, so memcmp reads only bytes both keys have. An empty key may carry a
// null pointer, which memcmp must not receive.
bool sameKey(const Table::Entry& entry, std::string_view key) noexcept {
    return std::size_t{entry.key_size} == key.size() &&
           (key.empty() || std::memcmp(entry.key_data, key.data(), key.size()) == 0);
}

}  // namespace

// The source ends up empty but keeps its allocator. If it kept the block pointer, both tables
// could release the same block.
Table::Table(Table&& other) noexcept
    : alloc_(other.alloc_),
      entries_(std::exchange(other.entries_, nullptr)),
      slots_(std::exchange(other.slots_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      slot_count_(std::exchange(other.slot_count_, 0)) {}

// The storage this table held before is not released here; it stays with the allocator.
Table& Table::operator=(Table&& other) noexcept {
    if (this != &other) {
        alloc_ = other.alloc_;
        entries_ = std::exchange(other.entries_, nullptr);
        slots_ = std::exchange(other.slots_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        slot_count_ = std::exchange(other.slot_count_, 0);
    }
    return *this;
}

// Used only while there is no index, when the table has at most kSmall entries.
Table::Entry* Table::scan(std::string_view key) const noexcept {
    for (std::uint32_t i = 0; i < size_; ++i) {
        if (sameKey(entries_[i], key)) return &entries_[i];
    }
    return nullptr;
}

// Needs an index with at least one empty slot, or a search for an absent key would not end; the
// load limit in grow ensures that. With 16 slots the mask is 15, so a hash of 0x2F starts at slot
// 15 and, if another key is there, goes on at slot 0. Stored hashes are compared first to avoid
// most byte comparisons.
std::size_t Table::findSlot(std::string_view key, std::uint32_t hash) const noexcept {
    const std::size_t mask = slot_count_ - 1;
    std::size_t i = hash & mask;
    for (;;) {
        const Slot slot = slots_[i];
        if (slot == 0) return i;
        const Entry& entry = entries_[slot - 1];
        if (entry.hash == hash && sameKey(entry, key)) return i;
        i = (i + 1) & mask;
    }
}

value::Value* Table::find(std::string_view key) noexcept {
    if (slots_ == nullptr) {
        Entry* entry = scan(key);
        return entry == nullptr ? nullptr : &entry->value;
    }
    const Slot slot = slots_[findSlot(key, key_hash::hash(key))];
    return slot == 0 ? nullptr : &entries_[slot - 1].value;
}

const value::Value* Table::find(std::string_view key) const noexcept {
    return const_cast<Table*>(this)->find(key);
}

// The size of the one block that holds the entries and, after them, the slots. It is computed from
// the current counts, so it must be called before they change.
std::size_t Table::blockBytes() const noexcept {
    return capacity_ * sizeof(Entry) + slot_count_ * sizeof(Slot);
}

// Capacities run 2, 4, 8 without an index, then 12 entries with 16 slots, 24 with 32, 48 with 64.
// The members are set only after the allocation has succeeded, so a throw leaves the table
// unchanged.
void Table::grow() {
    // Small tables double up to kSmall entries; then the index doubles, and the entries fill at
    // most 80 % of its slots.
    std::uint32_t capacity;
    std::uint32_t slot_count = 0;
    if (capacity_ < kSmall) {
        capacity = capacity_ == 0 ? 2 : capacity_ * 2;
    } else {
        // Keeps the doubled slot count within 2^30, so that an entry index + 1 fits in a slot.
        if (slot_count_ > UINT32_MAX / 4) throw std::bad_alloc();
        slot_count = slot_count_ == 0 ? 16 : slot_count_ * 2;
        capacity = slot_count / 5 * 4;
    }
    const std::size_t entry_bytes = capacity * sizeof(Entry);
    const std::size_t bytes = entry_bytes + slot_count * sizeof(Slot);
    char* block = static_cast<char*>(alloc_->allocate(bytes, alignof(Entry)));

    auto* entries = reinterpret_cast<Entry*>(block);
    if (size_ != 0) std::memcpy(static_cast<void*>(entries), entries_, size_ * sizeof(Entry));
    Slot* slots = nullptr;
    if (slot_count != 0) {
        // The slots need no padding: the entries end at a multiple of their own alignment, which
        // is at least that of a slot.
        slots = reinterpret_cast<Slot*>(block + entry_bytes);
        std::memset(static_cast<void*>(slots), 0, slot_count * sizeof(Slot));
        const std::size_t mask = slot_count - 1;
        // Small tables store no hashes, so they are computed once, when the first index is built.
        // Later growth reuses them. They must equal what key_hash::hash(key) gives in find and
        // put, or the entries could not be found again.
        if (slots_ == nullptr) {
            const key_hash::Seed& seed = key_hash::processSeed();
            for (std::uint32_t e = 0; e < size_; ++e) {
                entries[e].hash = key_hash::hash(entries[e].key(), seed);
            }
        }
        // Slot positions depend on the mask, so the index is rebuilt rather than copied. The keys
        // are known to differ, so the first empty slot is taken without comparing.
        for (std::uint32_t e = 0; e < size_; ++e) {
            std::size_t i = entries[e].hash & mask;
            while (slots[i] != 0) i = (i + 1) & mask;
            slots[i] = e + 1;
        }
    }
    if (entries_ != nullptr) alloc_->deallocate(entries_, blockBytes(), alignof(Entry));
    entries_ = entries;
    slots_ = slots;
    capacity_ = capacity;
    slot_count_ = slot_count;
}

// Looks for the key first, so replacing a value neither allocates nor moves entries. The value
// replaced is not released.
util::expected<void, Error> Table::put(std::string_view key, value::Value value) noexcept {
    if (key.size() > UINT32_MAX) return util::unexpected(Error::OutOfMemory);
    std::uint32_t hash = 0;
    if (slots_ == nullptr) {
        if (Entry* entry = scan(key)) {
            entry->value = value;
            return {};
        }
    } else {
        hash = key_hash::hash(key);
        const Slot slot = slots_[findSlot(key, hash)];
        if (slot != 0) {
            entries_[slot - 1].value = value;
            return {};
        }
    }
    // grow may build the index during this call, for instance on the ninth key. The hash is then
    // still 0 and has to be computed below.
    const bool had_index = slots_ != nullptr;
    try {
        if (size_ == capacity_) grow();
        // The new entry lies beyond size_ until the end of the function, so if the copy fails the
        // table shows the same entries as before, though it may have grown.
        const std::string_view copy = parser::copyText(alloc_, key);
        entries_[size_] = Entry{copy.data(), static_cast<std::uint32_t>(copy.size()), 0, value};
    } catch (const std::bad_alloc&) {
        return util::unexpected(Error::OutOfMemory);
    }
    if (slots_ != nullptr) {
        if (!had_index) hash = key_hash::hash(key);  // the table has just left the small form
        entries_[size_].hash = hash;
        // The slot is searched for again, because growing changes the mask and so the positions
        // found earlier.
        slots_[findSlot(key, hash)] = size_ + 1;
    }
    ++size_;
    return {};
}

// Works in two steps: first the index is repaired, while the entries still stand where the slots
// say, then the gap in the entry array is filled.
std::optional<Table::Removed> Table::remove(std::string_view key) noexcept {
    std::uint32_t index;
    if (slots_ == nullptr) {
        const Entry* entry = scan(key);
        if (entry == nullptr) return std::nullopt;
        index = static_cast<std::uint32_t>(entry - entries_);
    } else {
        const std::size_t mask = slot_count_ - 1;
        std::size_t hole = findSlot(key, key_hash::hash(key));
        if (slots_[hole] == 0) return std::nullopt;
        // Saved now, because the loop below may overwrite this slot.
        index = slots_[hole] - 1;

        // Backward-shift deletion keeps every probe chain unbroken without tombstones.
        std::size_t i = hole;
        // With 16 slots and the hole at 5, an entry in slot 6 with home 5 moves to 5 and the hole
        // becomes 6. One in slot 7 with home 7 stays, since a search for it never passes 6. An
        // empty slot ends the chain, and the last hole is cleared.
        for (;;) {
            i = (i + 1) & mask;
            const Slot slot = slots_[i];
            if (slot == 0) break;
            const std::size_t home = entries_[slot - 1].hash & mask;
            // The slot may move into the hole unless its home lies cyclically in (hole, i].
            const bool stays = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
            if (!stays) {
                slots_[hole] = slot;
                hole = i;
            }
        }
        slots_[hole] = 0;
    }
    // Copied out before the last entry overwrites this place.
    const Removed removed{entries_[index].key(), entries_[index].value};

    // Keep the entries dense: the last one takes the removed one's place.
    const std::uint32_t last = size_ - 1;
    if (index != last) {
        entries_[index] = entries_[last];
        if (slots_ != nullptr) {
            const Entry& moved = entries_[index];
            // The slot of the moved entry still points to its old place, where the bytes are
            // intact, so the search finds it by key and is then redirected.
            slots_[findSlot(moved.key(), moved.hash)] = index + 1;
        }
    }
    --size_;
    return removed;
}

// Keys and values must be released before this if they are released at all, since the entries that
// point to them go with the block. The allocator is kept, so the table can be filled again.
void Table::releaseStorage() noexcept {
    if (entries_ != nullptr) alloc_->deallocate(entries_, blockBytes(), alignof(Entry));
    entries_ = nullptr;
    slots_ = nullptr;
    size_ = 0;
    capacity_ = 0;
    slot_count_ = 0;
}

util::expected<Table*, Error> Table::create(std::pmr::memory_resource* alloc) noexcept {
    try {
        void* p = alloc->allocate(sizeof(Table), alignof(Table));
        return new (p) Table(alloc);
    } catch (const std::bad_alloc&) {
        return util::unexpected(Error::OutOfMemory);
    }
}

void Table::destroy(std::pmr::memory_resource* alloc, Table* table) noexcept {
    table->~Table();
    alloc->deallocate(table, sizeof(Table), alignof(Table));
}

}  // namespace toml

namespace toml::value {

// Other copies of this value share what it owns and must not be used afterwards. For a table, the
// keys and storage go back to the allocator it recorded and the object to `alloc`, so the two must
// be the same.
void Value::deinit(std::pmr::memory_resource* alloc) const noexcept {
    switch (kind_) {
        case Kind::string:
            parser::releaseText(alloc, asString());
            break;
        case Kind::array: {
            ValueList* list = word_.array;
            // Elements go before the storage, because they are read from it.
            for (const Value& element : *list) element.deinit(alloc);
            list->releaseStorage(alloc);
            ValueList::destroy(alloc, list);
            break;
        }
        case Kind::table: {
            Table* table = word_.table;
            table::deinitTableRecursively(*table);
            Table::destroy(alloc, table);
            break;
        }
        case Kind::integer:
        case Kind::float_:
        case Kind::boolean:
        case Kind::date:
        case Kind::time:
        case Kind::datetime:
            break;
    }
}

util::expected<std::optional<Value>, Error> parseScalar(parser::Context& ctx) noexcept {
    using Result = std::optional<Value>;
    // Reading happens on a copy of the context, so returning nothing or an error leaves the
    // caller's cursor alone. Only commit moves it.
    parser::Context work = ctx;
    const std::string_view token = parser::takeWhile(work, isScalarChar);

    auto commit = [&](Value value) {
        ctx.input = work.input;
        ctx.position = work.position;
        return Result{value};
    };

    // Order decides: a token that the integer reader takes is never offered as a float.
    if (const auto i = integer::interpret(token)) return commit(Value::makeInteger(*i));
    if (const auto f = float_::interpret(token)) return commit(Value::makeFloat(*f));
    if (const auto b = interpretBool(token)) return commit(Value::makeBoolean(*b));

    // The date and time readers have three outcomes: an error stops here, nothing lets the next
    // reader try, and a value is committed.
    const auto date_time = datetime::interpretDateTime(token);
    UTIL_PASS_ON(date_time);
    if (*date_time) return commit(Value::makeDateTime(**date_time));

    const auto date = datetime::interpretDate(token);
    UTIL_PASS_ON(date);
    if (*date) {
        // A date, one space and at least nine more bytes: the space joins a time to it.
        if (work.input.size() >= 10 && work.input.front() == ' ') {
            parser::Context second = work;
            second.next();
            const std::string_view time_token = parser::takeWhile(second, isScalarChar);
            const auto time = datetime::interpretTimeAndOffset(time_token);
            UTIL_PASS_ON(time);
            if (!*time) return util::unexpected(Error::InvalidTime);
            // commit takes the cursor from `work`, so this assignment makes it end after the time
            // and not after the date.
            work = second;
            return commit(Value::makeDateTime(
                datetime::DateTime{**date, (*time)->time, (*time)->offset_minutes}));
        }
        return commit(Value::makeDate(**date));
    }

    const auto time = datetime::interpretTime(token);
    UTIL_PASS_ON(time);
    if (*time) return commit(Value::makeTime(**time));
    return Result{};
}

util::expected<Value, Error> parse(parser::Context& ctx) {
    return parse(ctx, 0);
}

// The first byte decides the reader, and the containers get the depth unchanged, because they add
// one for what they enclose themselves.
util::expected<Value, Error> parse(parser::Context& ctx, unsigned depth) {
    if (!ctx.input.empty()) {
        switch (ctx.input.front()) {
            case '"':
            case '\'': {
                auto text = string::parse(ctx);
                UTIL_PASS_ON(text);
                return Value::makeString(**text);
            }
            case '{': {
                // The brace has been seen, so the inner optional is set whenever there is no error
                // and **table can be read.
                auto table = table::parseInlineTable(ctx, depth);
                UTIL_PASS_ON(table);
                return Value::makeTable(**table);
            }
            case '[': {
                auto list = array::parse(ctx, depth);
                UTIL_PASS_ON(list);
                return Value::makeArray(**list);
            }
            default:
                break;
        }
    }
    auto scalar = parseScalar(ctx);
    UTIL_PASS_ON(scalar);
    // parseScalar has not moved the context in this case, so the error points at the first byte of
    // the value.
    if (!*scalar) return util::unexpected(Error::CannotParseValue);
    return **scalar;
}

}  // namespace toml::value
