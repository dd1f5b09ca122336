#pragma once
// The two primitive combinators of parallel evaluation.
//
// In C++ only deferred values (qz::Lazy, qz::List) have anything left to evaluate: sparking or
// evaluating an ordinary value does nothing (see Control/Parallel/Strategies.hpp).
#include "Control/Vesk.hpp"
#include "qz/Lazy.hpp"
#include "qz/List.hpp"
#include "qz/Spark.hpp"

namespace qz::Control::Parallel {

namespace detail {
template <class A>
void sparkWhnf(const A&) noexcept {}
template <class U>
void sparkWhnf(const Lazy<U>& x) {
    qz::spark(x);
}
template <class U>
void sparkWhnf(const List<U>& xs) {
    qz::newSpark([xs] { (void)xs.null(); });
}
} // namespace detail

// par a b: sparks the evaluation of a (to weak head normal form) and returns b.
template <class A, class B>
B par(const A& a, B b) {
    detail::sparkWhnf(a);
    return b;
}

// pseq a b: evaluates a to weak head normal form on the calling thread, then returns b.
template <class A, class B>
B pseq(const A& a, B b) {
    Vesk::rwhnf(a);
    return b;
}

} // namespace qz::Control::Parallel
