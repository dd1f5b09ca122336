#pragma once
// Values whose type can hold pending work (Lazy<U>, List<U>): a computation of one can be kept
// unmade until the value is demanded, and the outermost step of a value's pending work done on
// request. Values of every other type are computed at once and have no pending work.
#include "qz/Lazy.hpp"
#include "qz/List.hpp"

#include <utility>

namespace qz {

template <class A>
struct Deferral {
    static constexpr bool deferred = false;
    // The value f computes, computed now.
    template <class F>
    static A make(F f) {
        return f();
    }
    static void whnf(const A&) noexcept {}
};
template <class U>
struct Deferral<Lazy<U>> {
    static constexpr bool deferred = true;
    // The value f computes, f called when the value is first demanded.
    template <class F>
    static Lazy<U> make(F f) {
        return Lazy<U>([f = std::move(f)]() mutable -> U { return f().force(); });
    }
    static void whnf(const Lazy<U>& x) { (void)x.force(); }
};
template <class U>
struct Deferral<List<U>> {
    static constexpr bool deferred = true;
    template <class F>
    static List<U> make(F f) {
        return List<U>::defer(std::move(f));
    }
    static void whnf(const List<U>& xs) { (void)xs.null(); }
};

} // namespace qz
