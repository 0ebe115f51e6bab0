#pragma once

// Decoding a document tree into a typed record, field by field, by field name.
//
// A record type describes itself by specialising `toml::struct_mapping::Description`:
//
//     template <>
//     struct toml::struct_mapping::Description<app::Entry> {
//         static constexpr std::tuple fields{
//             toml::struct_mapping::field("m", &app::Entry::m),
//             toml::struct_mapping::field("f", &app::Entry::f),
//         };
//     };
//
// Fields are decoded in the order listed, which decides which error is reported first. The
// member type gives the destination kind:
//     std::string_view                  text, required
//     std::optional<std::string_view>   text, optional (absent: std::nullopt)
//     std::span<R>                      sequence of records R, required
//     R                                 record (R has a Description), required
// Records are default-constructible and trivially destructible: they live in the parse's arena,
// which is released without running destructors.

#include <cstddef>
#include <memory_resource>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "toml/error.hpp"
#include "toml/value.hpp"
#include "util/expected.hpp"
#include "util/pass_on.hpp"

namespace toml::struct_mapping {

using value::Value;

template <class R, class M>
struct Field {
    std::string_view name;
    M R::*member;
};

template <class R, class M>
constexpr Field<R, M> field(std::string_view name, M R::*member) noexcept {
    return {name, member};
}

// Specialised by each record type, with `static constexpr std::tuple fields{...}`.
template <class R>
struct Description;

template <class R>
concept Record =
    std::is_default_constructible_v<R> && std::is_trivially_destructible_v<R> && requires {
    Description<R>::fields;
};

// The names of the fields from the root record down to the failing one, root first.
using FieldPath = std::pmr::vector<std::string_view>;

struct Context {
    std::pmr::memory_resource* alloc;
    // Field names are the descriptions' constants, never copies.
    FieldPath field_path;

    explicit Context(std::pmr::memory_resource* a) noexcept : alloc(a), field_path(a) {}
    static Context init(std::pmr::memory_resource* a) noexcept { return Context(a); }
};

template <Record R>
util::expected<void, Error> intoStruct(Context& ctx, R& dest, Table& table);

// The destination kinds; the overload is chosen by the field's member type.
// Text: the string's own bytes, in the arena, not copied.
inline util::expected<void, Error> setValue(Context&, std::string_view& dest, const Value& value) {
    if (value.kind() != Value::Kind::string) {
        return util::unexpected(Error::InvalidValueType);
    }
    dest = value.asString();
    return {};
}

// Optional text: as text; a value of another kind leaves the field as it was.
inline util::expected<void, Error> setValue(Context&, std::optional<std::string_view>& dest,
                                            const Value& value) {
    if (value.kind() != Value::Kind::string) {
        return util::unexpected(Error::InvalidValueType);
    }
    dest = value.asString();
    return {};
}

template <Record R>
util::expected<void, Error> setValue(Context& ctx, R& dest, const Value& value) {
    if (value.kind() != Value::Kind::table) {
        return util::unexpected(Error::InvalidValueType);
    }
    return intoStruct(ctx, dest, value.asTable());
}

// Sequence: one record per element, in document order; no index enters the path.
template <Record R>
util::expected<void, Error> setValue(Context& ctx, std::span<R>& dest, const Value& value) {
    if (value.kind() != Value::Kind::array) {
        return util::unexpected(Error::InvalidValueType);
    }
    const ValueList& list = value.asArray();
    const std::size_t n = list.size();
    R* records = nullptr;
    if (n != 0) {
        records = static_cast<R*>(ctx.alloc->allocate(n * sizeof(R), alignof(R)));
        for (std::size_t i = 0; i < n; ++i) ::new (static_cast<void*>(records + i)) R{};
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Value& element = list[i];
        if (element.kind() != Value::Kind::table) {
            return util::unexpected(Error::InvalidValueType);
        }
        auto decoded = intoStruct(ctx, records[i], element.asTable());
        UTIL_PASS_ON(decoded);
    }
    dest = std::span<R>(records, n);
    return {};
}

namespace detail {

template <class M>
inline constexpr bool is_optional_v = false;
template <class T>
inline constexpr bool is_optional_v<std::optional<T>> = true;

template <class R, class M>
util::expected<void, Error> decodeField(Context& ctx, R& dest, Table& table, const Field<R, M>& f) {
    ctx.field_path.push_back(f.name);
    if (const Value* found = table.find(f.name)) {
        auto decoded = setValue(ctx, dest.*(f.member), *found);
        UTIL_PASS_ON(decoded);
    } else if constexpr (is_optional_v<M>) {
        dest.*(f.member) = std::nullopt;
    } else {
        return util::unexpected(Error::MissingRequiredField);
    }
    ctx.field_path.pop_back();
    return {};
}

}  // namespace detail

// Decodes `table` into `dest`. The tree lives in the arena, so nothing it does not take is
// released one by one: the arena goes as a whole. On failure `ctx.field_path` names the
// failing field and its enclosing fields.
template <Record R>
util::expected<void, Error> intoStruct(Context& ctx, R& dest, Table& table) {
    util::expected<void, Error> result;
    std::apply(
        [&](const auto&... fields) {
            // Stops at the first failing field.
            (void)((result = detail::decodeField(ctx, dest, table, fields), result.has_value()) &&
                   ...);
        },
        Description<R>::fields);
    return result;
}

}  // namespace toml::struct_mapping
