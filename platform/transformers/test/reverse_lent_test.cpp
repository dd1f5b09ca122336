// Reverse over a structure whose walk lends its elements only for the callback: every fold and
// traversal reads each element while it is still there.
#include "Data/Functor/Reverse.hpp"
#include "qz/Foldable.hpp"
#include "qz/IO.hpp"
#include "qz/Lazy.hpp"
#include "qz/Traversable.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace reverse_lent_test_cpp {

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

} // namespace reverse_lent_test_cpp

template <class A>
struct qz::TagOfTrait<reverse_lent_test_cpp::Fresh<A>> {
    using type = reverse_lent_test_cpp::FreshF;
};
template <>
struct qz::FunctorInstance<reverse_lent_test_cpp::FreshF> : qz::FunctorDefaults<reverse_lent_test_cpp::FreshF> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const reverse_lent_test_cpp::Fresh<A>& x) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
        return reverse_lent_test_cpp::Fresh<B>{[g = std::decay_t<Fn>(std::forward<Fn>(f)), make = x.make] {
            std::vector<B> out;
            for (const A& a : make()) out.push_back(g(a));
            return out;
        }};
    }
};
template <>
struct qz::FoldableInstance<reverse_lent_test_cpp::FreshF> : qz::FoldableDefaults<reverse_lent_test_cpp::FreshF> {
    static constexpr bool eachLendsTemporaries = true;
    template <class A, class Fn>
    static bool each(const reverse_lent_test_cpp::Fresh<A>& x, Fn&& f) {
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
struct qz::TraversableInstance<reverse_lent_test_cpp::FreshF> : qz::TraversableDefaults<reverse_lent_test_cpp::FreshF> {
    template <class G, class Fn, class A>
    static auto traverse(Fn&& f, const reverse_lent_test_cpp::Fresh<A>& x) {
        return qz::traverseWith<G, reverse_lent_test_cpp::FreshF>(f, x, [](auto ys) {
            return reverse_lent_test_cpp::Fresh<typename decltype(ys)::value_type>{[ys] { return ys; }};
        });
    }
};

namespace reverse_lent_test_cpp {

using qz::Data::Functor::Reverse::Reverse;
using qz::Data::Functor::Reverse::ReverseF;
using S = std::string;
using Strs = std::vector<S>;

static_assert(qz::eachLendsTemporaries<ReverseF<FreshF>>);
static_assert(!qz::eachLendsTemporaries<ReverseF<qz::ListF>>);

Reverse<FreshF, S> abc() { return {Fresh<S>{[] { return Strs{"a", "b", "c"}; }}}; }

TEST(ReverseLent, FoldsReadEachElementWhileItIsLent) {
    const auto r = abc();
    auto bar = [](const S& x, S acc) { return x + "|" + acc; };
    EXPECT_EQ(qz::toList(r), (Strs{"c", "b", "a"}));
    EXPECT_EQ(qz::foldr(bar, S("z"), r), "c|b|a|z");
    EXPECT_EQ(qz::foldr1(bar, r), "c|b|a");
    EXPECT_EQ(qz::foldl([](S acc, const S& x) { return acc + x; }, S(">"), r), ">cba");
    EXPECT_EQ(qz::foldr([](const S& x, qz::Lazy<S> rest) { return x + *rest; }, qz::Lazy<S>::ready("."), r), "cba.");
    // A rest forced after the fold returned reads elements the walk is long done with.
    std::vector<qz::Lazy<S>> kept;
    kept.reserve(4);
    EXPECT_EQ(qz::foldr(
                  [&kept](const S& x, qz::Lazy<S> rest) {
                      kept.push_back(rest);
                      return x;
                  },
                  qz::Lazy<S>::ready("."), r),
              "c");
    EXPECT_EQ(*kept[0], "b");
    EXPECT_EQ(*kept[1], "a");
    EXPECT_EQ(qz::length(r), 3);
    EXPECT_EQ(qz::maximum(r), "c");
    // Reversed twice is the walk's own order.
    const Reverse<ReverseF<FreshF>, S> rr{abc()};
    EXPECT_EQ(qz::toList(rr), (Strs{"a", "b", "c"}));
    EXPECT_EQ(qz::foldr(bar, S("z"), rr), "a|b|c|z");
    EXPECT_EQ(qz::toList(Reverse<FreshF, S>{Fresh<S>{[] { return Strs{}; }}}), Strs{});
}

TEST(ReverseLent, TraversalsReadEachElementWhileItIsLent) {
    const auto r = abc();
    std::vector<S> ran;
    auto act = qz::traverse<qz::IOm>([&ran](const S& x) { return qz::IO<S>([&ran, x] { ran.push_back(x); return x + x; }); }, r);
    EXPECT_EQ(items(act().getReverse), (Strs{"aa", "bb", "cc"}));
    EXPECT_EQ(ran, (Strs{"c", "b", "a"}));
    auto just = qz::traverse<qz::MaybeF>([](const S& x) { return std::optional<S>(x + "!"); }, r);
    ASSERT_TRUE(just);
    // The rebuilt structure is walked after the traversal returned, and more than once.
    EXPECT_EQ(items(just->getReverse), (Strs{"a!", "b!", "c!"}));
    EXPECT_EQ(qz::toList(*just), (Strs{"c!", "b!", "a!"}));
    EXPECT_EQ(qz::toList(*just), (Strs{"c!", "b!", "a!"}));
    auto all = qz::traverse<qz::ListF>([](const S& x) { return std::vector<S>{x, x + "'"}; }, r);
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(items(all[1].getReverse), (Strs{"a'", "b", "c"}));
    EXPECT_EQ(items(all[7].getReverse), (Strs{"a'", "b'", "c'"}));
}

} // namespace reverse_lent_test_cpp
