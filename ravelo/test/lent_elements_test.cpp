// Runs over a structure whose walk lends its elements only for the callback: the threads read
// copies taken while each element was lent.
#include "Ravelo/Internals/Async.hpp"
#include "qz/Foldable.hpp"
#include "qz/Traversable.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace lent_elements_test_cpp {

// A structure computed as it is walked: each walk makes the elements anew, each in one slot,
// handed to f and spent (reset) once f returns, so an element read after that reads as empty;
// fmap defers its function to the walks.
template <class A>
struct Fresh {
    using value_type = A;
    std::function<std::vector<A>()> make;
    std::shared_ptr<A> slot = std::make_shared<A>();
};
template <class A>
std::vector<A> items(const Fresh<A>& x) {
    return x.make();
}
struct FreshF {
    template <class A>
    using apply = Fresh<A>;
};

} // namespace lent_elements_test_cpp

template <class A>
struct qz::TagOfTrait<lent_elements_test_cpp::Fresh<A>> {
    using type = lent_elements_test_cpp::FreshF;
};
template <>
struct qz::FunctorInstance<lent_elements_test_cpp::FreshF> : qz::FunctorDefaults<lent_elements_test_cpp::FreshF> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const lent_elements_test_cpp::Fresh<A>& x) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
        return lent_elements_test_cpp::Fresh<B>{[g = std::decay_t<Fn>(std::forward<Fn>(f)), make = x.make] {
            std::vector<B> out;
            for (const A& a : make()) out.push_back(g(a));
            return out;
        }};
    }
};
template <>
struct qz::FoldableInstance<lent_elements_test_cpp::FreshF> : qz::FoldableDefaults<lent_elements_test_cpp::FreshF> {
    static constexpr bool eachLendsTemporaries = true;
    template <class A, class Fn>
    static bool each(const lent_elements_test_cpp::Fresh<A>& x, Fn&& f) {
        for (const A& a : x.make()) {
            *x.slot = a;
            const bool more = f(std::as_const(*x.slot));
            *x.slot = A();
            if (!more) return false;
        }
        return true;
    }
};
template <>
struct qz::TraversableInstance<lent_elements_test_cpp::FreshF> : qz::TraversableDefaults<lent_elements_test_cpp::FreshF> {
    template <class G, class Fn, class A>
    static auto traverse(Fn&& f, const lent_elements_test_cpp::Fresh<A>& x) {
        return qz::traverseWith<G, lent_elements_test_cpp::FreshF>(f, x, [](auto ys) {
            return lent_elements_test_cpp::Fresh<typename decltype(ys)::value_type>{[ys] { return ys; }};
        });
    }
};

namespace lent_elements_test_cpp {

namespace RA = qz::Ravelo::Internals::Async;
using S = std::string;
using Strs = std::vector<S>;

const Fresh<S> abcd{[] { return Strs{"alpha", "beta", "gamma", "delta"}; }};
S loud(const S& x) { return x + "!"; }

TEST(LentElements, ConcurrentMapsReadCopiesOfLentElements) {
    EXPECT_EQ(items(RA::mapConcurrently(loud, abcd)), (Strs{"alpha!", "beta!", "gamma!", "delta!"}));
    EXPECT_EQ(items(RA::pooledMapConcurrentlyIO_(2, loud, abcd)), (Strs{"alpha!", "beta!", "gamma!", "delta!"}));
    EXPECT_EQ(items(RA::pooledMapConcurrentlyIO(1, loud, abcd)), (Strs{"alpha!", "beta!", "gamma!", "delta!"}));
    for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(form);
        std::mutex m;
        Strs seen;
        auto record = [&](const S& x) {
            std::lock_guard<std::mutex> lock(m);
            seen.push_back(x);
        };
        if (form == 0)
            RA::mapConcurrently_(record, abcd);
        else
            RA::pooledMapConcurrentlyIO__(2, record, abcd);
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, (Strs{"alpha", "beta", "delta", "gamma"}));
    }
}

} // namespace lent_elements_test_cpp
