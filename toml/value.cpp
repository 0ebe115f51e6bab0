#include "toml/value.hpp"

#include <cstring>
#include <new>

#include "toml/float.hpp"
#include "toml/integer.hpp"
#include "toml/table.hpp"

namespace toml {

namespace value {

void Value::deinit(std::pmr::memory_resource* alloc) const noexcept {
    switch (kind_) {
        case Kind::string:
            parser::releaseText(alloc, asString());
            break;
        case Kind::array: {
            ValueList* list = array_;
            for (const Value& element : *list) element.deinit(alloc);
            list->releaseStorage(alloc);
            ValueList::destroy(alloc, list);
            break;
        }
        case Kind::table: {
            Table* table = table_;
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

}  // namespace value

// ValueList

util::expected<void, Error> ValueList::append(std::pmr::memory_resource* alloc,
                                              value::Value value) noexcept {
    if (size_ == capacity_) {
        const std::size_t capacity = capacity_ == 0 ? 4 : capacity_ * 2;
        value::Value* data;
        try {
            data = static_cast<value::Value*>(
                alloc->allocate(capacity * sizeof(value::Value), alignof(value::Value)));
        } catch (const std::bad_alloc&) {
            return util::unexpected(Error::OutOfMemory);
        }
        if (size_ != 0) std::memcpy(static_cast<void*>(data), data_, size_ * sizeof(value::Value));
        if (data_ != nullptr) {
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

void ValueList::destroy(std::pmr::memory_resource* alloc, ValueList* list) noexcept {
    list->~ValueList();
    alloc->deallocate(list, sizeof(ValueList), alignof(ValueList));
}

// Table

namespace {

// Word-at-a-time multiplicative hash: keys are short, so a few multiplications per key.
std::uint32_t hashKey(std::string_view key) noexcept {
    constexpr std::uint64_t k = 0x9E3779B97F4A7C15ull;
    std::uint64_t h = key.size() * k;
    const char* p = key.data();
    std::size_t n = key.size();
    while (n >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * k;
        h ^= h >> 29;
        p += 8;
        n -= 8;
    }
    if (n != 0) {
        std::uint64_t w = 0;
        std::memcpy(&w, p, n);
        h = (h ^ w) * k;
        h ^= h >> 29;
    }
    h *= k;
    return static_cast<std::uint32_t>(h >> 32);
}

}  // namespace

Table::Table(Table&& other) noexcept
    : alloc_(other.alloc_),
      entries_(std::exchange(other.entries_, nullptr)),
      slots_(std::exchange(other.slots_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      entry_capacity_(std::exchange(other.entry_capacity_, 0)),
      slot_count_(std::exchange(other.slot_count_, 0)) {}

Table& Table::operator=(Table&& other) noexcept {
    if (this != &other) {
        alloc_ = other.alloc_;
        entries_ = std::exchange(other.entries_, nullptr);
        slots_ = std::exchange(other.slots_, nullptr);
        size_ = std::exchange(other.size_, 0);
        entry_capacity_ = std::exchange(other.entry_capacity_, 0);
        slot_count_ = std::exchange(other.slot_count_, 0);
    }
    return *this;
}

std::size_t Table::findSlot(std::string_view key, std::uint32_t hash) const noexcept {
    const std::size_t mask = slot_count_ - 1;
    std::size_t i = hash & mask;
    for (;;) {
        const Slot& slot = slots_[i];
        if (slot.entry == 0) return i;
        if (slot.hash == hash) {
            const Entry& e = entries_[slot.entry - 1];
            if (e.key_size == key.size() &&
                (key.empty() || std::memcmp(e.key_data, key.data(), key.size()) == 0)) {
                return i;
            }
        }
        i = (i + 1) & mask;
    }
}

value::Value* Table::find(std::string_view key) noexcept {
    if (size_ == 0) return nullptr;
    const Slot& slot = slots_[findSlot(key, hashKey(key))];
    return slot.entry == 0 ? nullptr : &entries_[slot.entry - 1].value;
}

const value::Value* Table::find(std::string_view key) const noexcept {
    return const_cast<Table*>(this)->find(key);
}

void Table::grow() {
    // Entries fill at most 80 % of the slots.
    const std::size_t slot_count = slot_count_ == 0 ? 4 : slot_count_ * 2;
    const std::size_t entry_capacity = slot_count * 4 / 5;
    const std::size_t entry_bytes = entry_capacity * sizeof(Entry);
    const std::size_t bytes = entry_bytes + slot_count * sizeof(Slot);
    char* block = static_cast<char*>(alloc_->allocate(bytes, alignof(Entry)));
    Entry* entries = reinterpret_cast<Entry*>(block);
    Slot* slots = reinterpret_cast<Slot*>(block + entry_bytes);
    std::memset(static_cast<void*>(slots), 0, slot_count * sizeof(Slot));
    if (size_ != 0) std::memcpy(static_cast<void*>(entries), entries_, size_ * sizeof(Entry));
    const std::size_t mask = slot_count - 1;
    for (std::size_t s = 0; s < slot_count_; ++s) {
        const Slot slot = slots_[s];
        if (slot.entry == 0) continue;
        std::size_t i = slot.hash & mask;
        while (slots[i].entry != 0) i = (i + 1) & mask;
        slots[i] = slot;
    }
    releaseStorage();  // the old block; keeps alloc_
    entries_ = entries;
    slots_ = slots;
    entry_capacity_ = entry_capacity;
    slot_count_ = slot_count;
    // releaseStorage emptied the counts
}

util::expected<void, Error> Table::put(std::string_view key, value::Value value) noexcept {
    const std::uint32_t hash = hashKey(key);
    if (size_ != 0) {
        Slot& slot = slots_[findSlot(key, hash)];
        if (slot.entry != 0) {
            entries_[slot.entry - 1].value = value;
            return {};
        }
    }
    try {
        if (size_ == entry_capacity_) {
            const std::size_t size = size_;
            grow();
            size_ = size;
        }
        const std::string_view copy = parser::copyText(alloc_, key);
        entries_[size_] = Entry{copy.data(), copy.size(), value};
    } catch (const std::bad_alloc&) {
        return util::unexpected(Error::OutOfMemory);
    }
    slots_[findSlot(key, hash)] = Slot{static_cast<std::uint32_t>(size_ + 1), hash};
    ++size_;
    return {};
}

std::optional<Table::Removed> Table::remove(std::string_view key) noexcept {
    if (size_ == 0) return std::nullopt;
    const std::size_t mask = slot_count_ - 1;
    std::size_t hole = findSlot(key, hashKey(key));
    if (slots_[hole].entry == 0) return std::nullopt;
    const std::size_t index = slots_[hole].entry - 1;
    const Removed removed{entries_[index].key(), entries_[index].value};

    // Backward-shift deletion keeps every probe chain unbroken without tombstones.
    std::size_t i = hole;
    for (;;) {
        i = (i + 1) & mask;
        const Slot slot = slots_[i];
        if (slot.entry == 0) break;
        const std::size_t home = slot.hash & mask;
        // Move the slot into the hole unless its home lies cyclically in (hole, i].
        const bool home_after_hole =
            hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
        if (!home_after_hole) {
            slots_[hole] = slot;
            hole = i;
        }
    }
    slots_[hole] = Slot{0, 0};

    // Keep the entries dense: the last one takes the removed one's place.
    const std::size_t last = size_ - 1;
    if (index != last) {
        entries_[index] = entries_[last];
        const Entry& moved = entries_[index];
        Slot& slot = slots_[findSlot(moved.key(), hashKey(moved.key()))];
        slot.entry = static_cast<std::uint32_t>(index + 1);
    }
    --size_;
    return removed;
}

void Table::releaseStorage() noexcept {
    if (entries_ != nullptr) {
        alloc_->deallocate(entries_, entry_capacity_ * sizeof(Entry) + slot_count_ * sizeof(Slot),
                           alignof(Entry));
    }
    entries_ = nullptr;
    slots_ = nullptr;
    size_ = 0;
    entry_capacity_ = 0;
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

util::expected<std::optional<Value>, Error> parseScalar(parser::Context& ctx) noexcept {
    using Result = std::optional<Value>;
    parser::Context work = ctx;
    const std::string_view token = parser::takeWhile(work, isScalarChar);

    auto commit = [&](Value value) {
        ctx.input = work.input;
        ctx.position = work.position;
        return Result{value};
    };

    if (const auto i = integer::interpret(token)) return commit(Value::makeInteger(*i));
    if (const auto f = float_::interpret(token)) return commit(Value::makeFloat(*f));
    if (const auto b = interpretBool(token)) return commit(Value::makeBoolean(*b));

    const auto date_time = datetime::interpretDateTime(token);
    if (!date_time) return util::unexpected(date_time.error());
    if (*date_time) return commit(Value::makeDateTime(**date_time));

    const auto date = datetime::interpretDate(token);
    if (!date) return util::unexpected(date.error());
    if (*date) {
        // A date, one space and at least nine more bytes: the space joins a time to it.
        if (work.input.size() >= 10 && work.input.front() == ' ') {
            parser::Context second = work;
            second.next();
            const std::string_view time_token = parser::takeWhile(second, isScalarChar);
            const auto time = datetime::interpretTimeAndOffset(time_token);
            if (!time) return util::unexpected(time.error());
            if (!*time) return util::unexpected(Error::InvalidTime);
            work = second;
            return commit(Value::makeDateTime(
                datetime::DateTime{**date, (*time)->time, (*time)->offset_minutes}));
        }
        return commit(Value::makeDate(**date));
    }

    const auto time = datetime::interpretTime(token);
    if (!time) return util::unexpected(time.error());
    if (*time) return commit(Value::makeTime(**time));
    return Result{};
}

}  // namespace toml::value
