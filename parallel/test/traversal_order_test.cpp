// The parallel traversals spark in the container's traversal order, even where its Functor
// visits the elements in another order.
#include "Control/Parallel/Strategies.hpp"

#include "qz/Spark.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace traversal_order_test_cpp {

// A container whose fmap fills its result from the back and whose traversal goes front to back.
template <class A>
struct Rev {
    std::vector<A> v;
    auto begin() const { return v.begin(); }
    auto end() const { return v.end(); }
};
// The tag that stands for Rev without its element type. The instances below are specialised on it,
// and apply gives back the container for a chosen element type.
struct RevF {
    template <class A>
    using apply = Rev<A>;
};

} // namespace traversal_order_test_cpp

template <class A>
struct qz::TagOfTrait<traversal_order_test_cpp::Rev<A>> {
    using type = traversal_order_test_cpp::RevF;
};
template <>
struct qz::FunctorInstance<traversal_order_test_cpp::RevF> : qz::FunctorDefaults<traversal_order_test_cpp::RevF> {
    // Results wait in optionals, so B needs no default constructor. With three elements f is
    // called at index 2, 1, 0, yet each result lands at its own index.
    template <class Fn, class A>
    static auto fmap(Fn&& f, const traversal_order_test_cpp::Rev<A>& r) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
        std::vector<std::optional<B>> tmp(r.v.size());
        // The test comes before the decrement, so the unsigned index stops at 0 without wrapping,
        // and an empty container calls f not at all.
        for (std::size_t i = r.v.size(); i-- > 0;) tmp[i].emplace(f(r.v[i]));
        traversal_order_test_cpp::Rev<B> out;
        for (auto& o : tmp) out.v.push_back(std::move(*o));
        return out;
    }
};
template <>
struct qz::FoldableInstance<traversal_order_test_cpp::RevF> : qz::FoldableByRange<traversal_order_test_cpp::RevF> {};
template <>
struct qz::TraversableInstance<traversal_order_test_cpp::RevF> : qz::TraversableDefaults<traversal_order_test_cpp::RevF> {
    template <class G, class Fn, class A>
    static auto traverse(Fn&& f, const traversal_order_test_cpp::Rev<A>& r) {
        // The vector's own traverse runs the effects front to back; the outer fmap only puts the
        // finished vector back into a Rev.
        return qz::fmap([](auto ys) { return traversal_order_test_cpp::Rev<typename decltype(ys)::value_type>{std::move(ys)}; },
                        qz::TraversableInstance<qz::ListF>::template traverse<G>(f, r.v));
    }
};

namespace traversal_order_test_cpp {

using namespace qz;
using namespace qz::Control::Parallel::Strategies;

TEST(TraversalOrder, SparksFollowTheTraversalNotTheFunctor) {
    std::vector<int> order;
    auto make = [&] {
        Rev<Lazy<int>> c;
        for (int i = 1; i <= 3; ++i) c.v.push_back(Lazy<int>([i, &order] { order.push_back(i); return i; }));
        return c;
    };
    {
        // The capture is opened before the strategy runs, so the sparks stay unrun until the test
        // picks one by index.
        SparkCapture cap;
        auto r = using_(make(), parTraversable(rseq));
        ASSERT_EQ(cap.size(), 3u);
        // Spark 0 must compute the first element. Sparks made in fmap's order would record 3 here.
        cap.run(0);
        EXPECT_EQ(order, (std::vector<int>{1}));
        EXPECT_EQ(r.v[2].force(), 3);
    }
    // Both halves write to the same log and compare all of it, so it has to be emptied between
    // them.
    order.clear();
    {
        SparkCapture cap;
        Rev<Lazy<int>> r = parFmap(rseq, [](const Lazy<int>& x) { return x; })(make());
        ASSERT_EQ(cap.size(), 3u);
        cap.run(0);
        EXPECT_EQ(order, (std::vector<int>{1}));
        EXPECT_EQ(r.v[1].force(), 2);
    }
}

} // namespace traversal_order_test_cpp
