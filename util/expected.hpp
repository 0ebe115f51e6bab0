/*
 * Carries either a result or an error, so that failures travel as return values. A function
 * returns a plain value on success or wraps the error in unexpected, whose type selects the error
 * side. The caller tests has_value() before unwrapping, because reaching for the side that is not
 * held ends the program through invariantViolated instead of throwing. The void form keeps a flag
 * beside the error in place of the variant.
 */
#pragma once

// A value or an error. The standard one cannot be used: clang 14, which builds the fuzz targets
// and runs clang-tidy, does not accept libstdc++'s <expected>. This is the subset of its
// interface that the code base uses, with the same meaning, so it builds the same everywhere.

#include <type_traits>
#include <utility>
#include <variant>

#include "util/invariant.hpp"

namespace util {

template <class E>
class unexpected {
  public:
    constexpr explicit unexpected(E e) : error_(std::move(e)) {}
    constexpr const E& error() const& noexcept { return error_; }
    constexpr E& error() & noexcept { return error_; }

  private:
    E error_;
};

template <class E>
unexpected(E) -> unexpected<E>;

template <class T, class E>
class [[nodiscard]] expected {
  public:
    using value_type = T;
    using error_type = E;

    constexpr expected() requires std::is_default_constructible_v<T>
        : state_(std::in_place_index<0>) {}

    // Lets a function return a plain value. The exclusions leave copies, moves, wrapped errors and
    // in-place construction to their own constructors, even where T could itself be built from one
    // of those.
    template <class U = T>
    requires(!std::is_same_v<std::remove_cvref_t<U>, expected> &&
             !std::is_same_v<std::remove_cvref_t<U>, unexpected<E>> &&
             !std::is_same_v<std::remove_cvref_t<U>, std::in_place_t> &&
             std::is_constructible_v<T, U>)
        // The constraint keeps expected itself out; clang-tidy 14 only sees enable_if, not
        // requires. NOLINTNEXTLINE(bugprone-forwarding-reference-overload)
        constexpr expected(U&& value)
        : state_(std::in_place_index<0>, std::forward<U>(value)) {}

    // The error is copied even out of a temporary, so a move-only error type does not convert
    // here.
    template <class G>
    requires std::is_constructible_v<E, const G&>
    constexpr expected(const unexpected<G>& u) : state_(std::in_place_index<1>, u.error()) {}

    template <class... Args>
    constexpr explicit expected(std::in_place_t, Args&&... args)
        : state_(std::in_place_index<0>, std::forward<Args>(args)...) {}

    constexpr bool has_value() const noexcept { return state_.index() == 0; }
    constexpr explicit operator bool() const noexcept { return has_value(); }

    constexpr T& value() & { return *unwrap(std::get_if<0>(&state_)); }
    constexpr const T& value() const& { return *unwrap(std::get_if<0>(&state_)); }
    // Refers into this object: when it is a temporary, use or move out the result before the full
    // expression ends.
    constexpr T&& value() && { return std::move(*unwrap(std::get_if<0>(&state_))); }

    constexpr T& operator*() & { return value(); }
    constexpr const T& operator*() const& { return value(); }
    constexpr T&& operator*() && { return std::move(*this).value(); }
    constexpr T* operator->() { return &value(); }
    constexpr const T* operator->() const { return &value(); }

    constexpr const E& error() const& { return *unwrap(std::get_if<1>(&state_)); }
    constexpr E& error() & { return *unwrap(std::get_if<1>(&state_)); }

    template <class U>
    constexpr T value_or(U&& other) const& {
        return has_value() ? value() : static_cast<T>(std::forward<U>(other));
    }

  private:
    // std::get_if gives null for the alternative not held; this turns that null into a stop, so
    // the accessors can dereference the result.
    template <class P>
    static constexpr P* unwrap(P* p) noexcept {
        if (p == nullptr) [[unlikely]]
            invariantViolated("expected: the alternative it does not hold was unwrapped");
        return p;
    }

    // Index 0 is the value, 1 the error. Access goes by index, so T and E may be the same type, as
    // in expected<int, int>.
    std::variant<T, E> state_;
};

template <class E>
class [[nodiscard]] expected<void, E> {
  public:
    using value_type = void;
    using error_type = E;

    // Success still constructs an error_, so E needs a default constructor. Only the flag tells
    // the two apart: an expected<void, int> that succeeded holds 0 there, yet error() stops the
    // program.
    constexpr expected() noexcept : has_error_(false), error_() {}
    template <class G>
    requires std::is_constructible_v<E, const G&>
    constexpr expected(const unexpected<G>& u) : has_error_(true), error_(u.error()) {}

    constexpr bool has_value() const noexcept { return !has_error_; }
    constexpr explicit operator bool() const noexcept { return has_value(); }
    constexpr void value() const {
        if (has_error_) [[unlikely]]
            invariantViolated("expected: the value of an error was unwrapped");
    }
    constexpr void operator*() const noexcept {}
    constexpr const E& error() const& {
        if (!has_error_) [[unlikely]]
            invariantViolated("expected: the error of a value was unwrapped");
        return error_;
    }

  private:
    bool has_error_;
    E error_;
};

}  // namespace util
