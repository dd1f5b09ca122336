// fromListN over on-demand lists, and how many additions enumFromStepN makes: neither looks
// past what its count asks for.
#include "fixtures.hpp"
#include "qz/List.hpp"
#include "qz/Num.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace lazy_sources_test_cpp {

using namespace strevik_fixtures;
using IntList = qz::List<Int>;

// 0, 1, 2, ... without end.
IntList nat(Int i) {
    return IntList::defer([i] { return IntList::cons(i, nat(i + 1)); });
}
// A list cell that fails when examined.
IntList failing() {
    return IntList::defer([]() -> IntList { throw std::runtime_error("cell examined"); });
}
// 1, 2, 3, then a cell that fails when examined.
IntList threeThenFailing() {
    return IntList::cons(1, IntList::cons(2, IntList::cons(3, failing())));
}

TEST(LazySources, FromListNTakesOnlyItsCountOfAnOnDemandList) {
    struct Case {
        const char* name;
        Int n;
        IntList xs;
        std::vector<Int> want;
    };
    const Case cases[] = {
        {"unending", 3, nat(0), {0, 1, 2}},
        {"stops before the failing cell", 3, threeThenFailing(), {1, 2, 3}},
        {"zero over a failing list", 0, failing(), {}},
        {"negative over a failing list", -3, failing(), {}},
        {"count above the length", 10, IntList::fromVector({7, 8, 9}), {7, 8, 9}},
        {"empty list", 2, IntList(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = SM::fromListN(c.n, c.xs);
        EXPECT_EQ(elems(s), c.want);
        EXPECT_EQ(elems(s), c.want); // a stream runs again from its first state
    }
    EXPECT_EQ(steps(SM::fromListN(2, nat(5))), "Y5 Y6 D");
    // One element more than the list holds reaches the failing cell.
    EXPECT_THROW(elems(SM::fromListN(4, threeThenFailing())), std::runtime_error);
}

TEST(LazySources, FromListNOverAnEffectfulMonad) {
    auto s = SM::fromListN<qz::IOm>(3, nat(10));
    EXPECT_EQ(SM::toList(s)(), (std::vector<Int>{10, 11, 12}));
    EXPECT_EQ(SM::length(SM::fromListN<qz::IOm>(3, threeThenFailing()))(), 3);
}

// A number whose additions are counted, and one whose sums above 3 fail.
struct Counted {
    Int v;
    friend bool operator==(const Counted&, const Counted&) = default;
};
inline int additions = 0;
struct UpTo3 {
    Int v;
    friend bool operator==(const UpTo3&, const UpTo3&) = default;
};

} // namespace lazy_sources_test_cpp

namespace qz {
template <>
struct NumInstance<lazy_sources_test_cpp::Counted> {
    using C = lazy_sources_test_cpp::Counted;
    static C plus(const C& a, const C& b) {
        ++lazy_sources_test_cpp::additions;
        return {a.v + b.v};
    }
};
template <>
struct NumInstance<lazy_sources_test_cpp::UpTo3> {
    using B = lazy_sources_test_cpp::UpTo3;
    static B plus(const B& a, const B& b) {
        if (a.v + b.v > 3) throw std::overflow_error("above 3");
        return {a.v + b.v};
    }
};
} // namespace qz

namespace lazy_sources_test_cpp {

TEST(LazySources, EnumFromStepNAddsOnlyBetweenElements) {
    struct Case {
        Int n;
        std::vector<Int> want;
        int adds;
    };
    const Case cases[] = {{3, {1, 3, 5}, 2}, {1, {1}, 0}, {0, {}, 0}, {-2, {}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        additions = 0;
        std::vector<Int> got;
        for (const Counted& x : elems(SM::enumFromStepN(Counted{1}, Counted{2}, c.n))) got.push_back(x.v);
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(additions, c.adds);
    }
    // Every element is valid, so no sum past the last one may be formed.
    EXPECT_EQ(SM::length(SM::enumFromStepN(UpTo3{1}, UpTo3{1}, 3)).unBox, 3);
    EXPECT_EQ(SM::toList(SM::trans<qz::IOm>([](auto b) { return SM::liftBox<qz::IOm>(b); }, SM::enumFromStepN(UpTo3{1}, UpTo3{1}, 3)))().size(), 3u);
    EXPECT_THROW(SM::length(SM::enumFromStepN(UpTo3{1}, UpTo3{1}, 4)), std::overflow_error);
}

} // namespace lazy_sources_test_cpp
