#pragma once
// Monad tags for optional values and for the identity functor, in the form of IOm: the tag
// names the constructor (`apply`) and carries static `pure` and `bind`.
//
// Both bind at once, as Either l does: bind either ends the computation with its own result
// and never calls the continuation (an absent optional value), or calls the continuation once,
// before it returns, and returns the continuation's result unchanged. Loops written for any
// monad use that (concept BindsAtOnce) to step from one bind to the next instead of nesting
// them, and `valueOf` to take the value back out of an action made by `pure`.
#include "Data/Functor/Identity.hpp"
#include "qz/IO.hpp"
#include "qz/Tag.hpp"

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace qz {

struct MaybeM : MaybeF {
    static constexpr bool bindsAtOnce = true;
    template <class A>
    static std::optional<std::decay_t<A>> pure(A&& x) {
        return std::optional<std::decay_t<A>>(std::forward<A>(x));
    }
    // Nothing >>= k = Nothing; Just x >>= k = k x
    template <class A, class K>
    static auto bind(std::optional<A> m, K&& k) -> std::invoke_result_t<K&, A> {
        if (!m) return {};
        return k(std::move(*m));
    }
    template <class F, class A>
    static auto fmap(F&& f, std::optional<A> m) -> std::optional<std::decay_t<std::invoke_result_t<F&, A>>> {
        if (!m) return std::nullopt;
        return f(std::move(*m));
    }
    template <class A>
    static A* valueOf(std::optional<A>& m) noexcept {
        return m ? &*m : nullptr;
    }
};

struct IdentityM : Data::Functor::Identity::IdentityF {
    static constexpr bool bindsAtOnce = true;
    template <class A>
    static Data::Functor::Identity::Identity<std::decay_t<A>> pure(A&& x) {
        return {std::forward<A>(x)};
    }
    template <class A, class K>
    static auto bind(Data::Functor::Identity::Identity<A> m, K&& k) -> std::invoke_result_t<K&, A> {
        return k(std::move(m.runIdentity));
    }
    template <class F, class A>
    static auto fmap(F&& f, Data::Functor::Identity::Identity<A> m)
        -> Data::Functor::Identity::Identity<std::decay_t<std::invoke_result_t<F&, A>>> {
        return {f(std::move(m.runIdentity))};
    }
    template <class A>
    static A* valueOf(Data::Functor::Identity::Identity<A>& m) noexcept {
        return &m.runIdentity;
    }
};

// The tags of the action types, so that fmap, bind and traverse deduce them.
template <class A>
struct TagOfTrait<std::function<A()>> {
    using type = IOm;
};
template <class A>
struct TagOfTrait<ST<A>> {
    using type = STm;
};
template <class A>
struct TagOfTrait<LazyST<A>> {
    using type = LazySTm;
};

// Whether tag M binds at once, and how to read the value of one of its actions (null for an
// action that ended without one). A tag says so with members (bindsAtOnce, valueOf); Either l,
// whose tag is a Partial of EitherF, says so here.
template <class M>
struct AtOnceTag {
    static constexpr bool value = requires { requires M::bindsAtOnce; };
    template <class MA, class N = M>
    static auto valueOf(MA& m) noexcept -> decltype(N::valueOf(m)) {
        return N::valueOf(m);
    }
};
// The tags that name the types of optional and identity values (as TagOf deduces them) bind
// as MaybeM and IdentityM do.
template <>
struct AtOnceTag<MaybeF> : AtOnceTag<MaybeM> {};
template <>
struct AtOnceTag<Data::Functor::Identity::IdentityF> : AtOnceTag<IdentityM> {};
template <class L>
struct AtOnceTag<Partial<EitherF, L>> {
    static constexpr bool value = true;
    template <class B>
    static B* valueOf(Either<L, B>& m) noexcept {
        return m.isRight() ? &m.right() : nullptr;
    }
};

template <class M>
concept BindsAtOnce = AtOnceTag<M>::value;

// The value of action m of a tag that binds at once, or null where m ended without one.
template <class M, class MA>
auto valueOf(MA& m) noexcept -> decltype(AtOnceTag<M>::valueOf(m)) {
    return AtOnceTag<M>::valueOf(m);
}

// Monads whose actions are callables run by calling them (IO, ST, lazy ST): m >>= k run is
// k(m())(). A loop over such a monad may be one action that runs the steps in turn.
template <class M>
inline constexpr bool runsByCall = false;
template <>
inline constexpr bool runsByCall<IOm> = true;
template <>
inline constexpr bool runsByCall<STm> = true;
template <>
inline constexpr bool runsByCall<LazySTm> = true;

} // namespace qz
