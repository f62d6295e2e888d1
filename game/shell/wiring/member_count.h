#pragma once
// How many members a hooks struct has, so that the seam check notices a member nobody listed: the
// most initializers the struct's brace initialization takes. Holds for the aggregates the hooks
// are (function pointers, std::function, flags and pointers); an array member counts once per element.
#include <cstddef>
#include <utility>

namespace ambrel::shell {

namespace detail {

// Converts to any member type; only named in unevaluated initializations.
struct AnyMember {
    template <typename T>
    operator T() const;  // NOLINT(google-explicit-constructor): stands in for any member's value
};

template <typename T, std::size_t... I>
constexpr bool takesInitializers(std::index_sequence<I...>) {
    return requires { T{(static_cast<void>(I), AnyMember{})...}; };
}

template <typename T, std::size_t N>
constexpr std::size_t countMembers() {
    if constexpr (takesInitializers<T>(std::make_index_sequence<N + 1>{})) {
        return countMembers<T, N + 1>();
    } else {
        return N;
    }
}

}  // namespace detail

template <typename T>
constexpr std::size_t memberCount() {
    return detail::countMembers<T, 0>();
}

}  // namespace ambrel::shell
