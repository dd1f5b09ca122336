// The strict and the effectful folds of immutable arrays: the accumulator evaluated at every
// step (a deferred one included), the right folds from the last element, and the effectful
// folds in a monad whose bind keeps its continuation const.
#include "Data/Array/Base.hpp"
#include "qz/IO.hpp"
#include "qz/Lazy.hpp"
#include "qz/Stack.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace strict_folds_test_cpp {

using namespace qz;
using namespace qz::Data::Array::Base;

namespace {

using IntArr = UArray<Int, Int>;

// State passing over an Int state; an action runs when given the state. Its bind keeps the
// continuation as a const member and calls it that way, as a transformer over another monad
// does, and runs and releases a chain as long as the input under the stack guard, as the
// transformers do.
template <class A>
struct St {
    std::function<std::pair<A, Int>(Int)> run;
};
struct StM {
    template <class A>
    using apply = St<A>;
    template <class A>
    static St<std::decay_t<A>> pure(A&& x) {
        using B = std::decay_t<A>;
        return {[x = B(std::forward<A>(x))](Int s) { return std::pair<B, Int>(x, s); }};
    }
    template <class A, class K>
    static auto bind(St<A> m, K k) -> std::invoke_result_t<const K&, A> {
        return {[m = qz::detail::deepOwned(std::move(m)), k = std::move(k)](Int s) {
            return Stack::deep([&] {
                auto [x, t] = m->run(s);
                return k(std::move(x)).run(t);
            });
        }};
    }
};
template <class F>
St<Unit> modify(F f) {
    return {[f](Int s) { return std::pair<Unit, Int>(unit, f(s)); }};
}

// A step that appends the element to both the state and the accumulator in decimal.
auto digits(Int z, Int e) {
    return StM::bind(modify([e](Int s) { return s * 10 + e; }), [z, e](Unit) { return StM::pure(z * 10 + e); });
}

Lazy<int> failing(const char* what) {
    return Lazy<int>([what]() -> int { throw std::runtime_error(what); });
}
// What f raises, or "no error".
template <class F>
std::string raised(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(StrictFolds, EffectfulFoldsInAMonadWhoseBindCallsItsContinuationConst) {
    IntArr a = listArray<IntArr>({0, 2}, {1, 2, 3});
    auto l = foldlArrayM_<StM>(digits, Int{0}, a).run(0);
    EXPECT_EQ(l, (std::pair<Int, Int>(123, 123)));
    auto r = foldrArrayM_<StM>([](Int e, Int z) { return digits(z, e); }, Int{0}, a).run(0);
    EXPECT_EQ(r, (std::pair<Int, Int>(321, 321)));
    IntArr none = listArray<IntArr>({1, 0}, std::vector<Int>{});
    EXPECT_EQ(foldlArrayM_<StM>(digits, Int{7}, none).run(5), (std::pair<Int, Int>(7, 5)));
    EXPECT_EQ(foldrArrayM_<StM>([](Int e, Int z) { return digits(z, e); }, Int{7}, none).run(5), (std::pair<Int, Int>(7, 5)));

    // A chain as long as the input (both folds make it the same way): each step counts itself
    // in the state.
    IntArr big = genArray<IntArr>({0, 99999}, [](Int i) { return i % 7; });
    auto count = [](Int z, Int e) {
        return StM::bind(modify([](Int s) { return s + 1; }), [z, e](Unit) { return StM::pure(z + e); });
    };
    EXPECT_EQ(foldlArrayM_<StM>(count, Int{0}, big).run(0), (std::pair<Int, Int>(299995, 100000)));
}

// Every strict fold forces the initial accumulator, also when there is no element, and each
// step's result before the next step: a step that ignores its accumulator still fails on a
// failing one.
TEST(StrictFolds, DeferredAccumulatorForcedAtEveryStep) {
    using L = Lazy<int>;
    IntArr none = listArray<IntArr>({1, 0}, std::vector<Int>{});
    IntArr a = listArray<IntArr>({0, 2}, {1, 2, 3});
    // Element 2 gives a failing accumulator, which the next step drops.
    auto left = [](L, Int e) { return e == 2 ? failing("step 2") : L::ready(int(e)); };
    auto right = [](Int e, L) { return e == 2 ? failing("step 2") : L::ready(int(e)); };
    auto runIO = [](IO<L> m) { return m(); };
    auto runSt = [](St<L> m) { return m.run(0).first; };
    auto runMaybe = [](std::optional<L> m) { return *m; };
    struct Case {
        const char* name;
        std::function<L(const IntArr&, L)> fold;
    };
    const std::vector<Case> cases = {
        {"foldlArray_", [&](const IntArr& x, L z) { return foldlArray_(left, z, x); }},
        {"foldrArray_", [&](const IntArr& x, L z) { return foldrArray_(right, z, x); }},
        {"foldlArrayM_ direct", [&](const IntArr& x, L z) { return foldlArrayM_(left, z, x); }},
        {"foldrArrayM_ direct", [&](const IntArr& x, L z) { return foldrArrayM_(right, z, x); }},
        {"foldlArrayM_ Maybe",
         [&](const IntArr& x, L z) { return runMaybe(foldlArrayM_([&](L y, Int e) { return std::optional<L>(left(y, e)); }, z, x)); }},
        {"foldrArrayM_ Maybe",
         [&](const IntArr& x, L z) { return runMaybe(foldrArrayM_([&](Int e, L y) { return std::optional<L>(right(e, y)); }, z, x)); }},
        {"foldlArrayM_ IO", [&](const IntArr& x, L z) { return runIO(foldlArrayM_<IOm>([&](L y, Int e) { return IO<L>([=] { return left(y, e); }); }, z, x)); }},
        {"foldrArrayM_ IO", [&](const IntArr& x, L z) { return runIO(foldrArrayM_<IOm>([&](Int e, L y) { return IO<L>([=] { return right(e, y); }); }, z, x)); }},
        {"foldlArrayM_ state", [&](const IntArr& x, L z) { return runSt(foldlArrayM_<StM>([&](L y, Int e) { return StM::pure(left(y, e)); }, z, x)); }},
        {"foldrArrayM_ state", [&](const IntArr& x, L z) { return runSt(foldrArrayM_<StM>([&](Int e, L y) { return StM::pure(right(e, y)); }, z, x)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(raised([&] { (void)c.fold(none, failing("z")); }), "z");
        EXPECT_EQ(raised([&] { (void)c.fold(a, failing("z")); }), "z");
        EXPECT_EQ(raised([&] { (void)c.fold(a, L::ready(0)); }), "step 2");
    }

    // The last step's result is forced before the fold answers it.
    std::string forced;
    auto logged = [&](int v) { return L([&forced, v] { forced += std::to_string(v); return v; }); };
    L l = foldlArray_([&](L, Int e) { return logged(int(e)); }, logged(0), a);
    EXPECT_EQ(forced, "0123");
    EXPECT_EQ(l.force(), 3);
    forced.clear();
    L r = foldrArray_([&](Int e, L) { return logged(int(e)); }, logged(0), a);
    EXPECT_EQ(forced, "0321");
    EXPECT_EQ(r.force(), 1);
    forced.clear();
    L s = foldlArrayM_<StM>([&](L, Int e) { return StM::pure(logged(int(e))); }, logged(0), a).run(0).first;
    EXPECT_EQ(forced, "0123");
    EXPECT_EQ(s.force(), 3);
}

// foldrArray_ is the strict fold from the last element whatever the accumulator's type: f is
// called for the last element first, and a deferred accumulator comes back deferred.
TEST(StrictFolds, StrictRightFoldRunsFromTheLastElement) {
    IntArr a = listArray<IntArr>({0, 2}, {1, 2, 3});
    std::string calls;
    auto f = [&](Int e, Lazy<int> acc) {
        calls += std::to_string(e);
        return Lazy<int>([e, acc] { return acc.force() * 10 + int(e); });
    };
    Lazy<int> r = foldrArray_(f, Lazy<int>::ready(0), a);
    EXPECT_EQ(calls, "321");
    EXPECT_EQ(r.force(), 321);
    calls.clear();
    Lazy<int> m = foldrArrayM_(f, Lazy<int>::ready(0), a);
    EXPECT_EQ(calls, "321");
    EXPECT_EQ(m.force(), 321);
    // A plain accumulator given to an f that takes the rest deferred.
    calls.clear();
    EXPECT_EQ(foldrArray_([&](Int e, Lazy<Int> acc) { calls += std::to_string(e); return acc.force() * 10 + e; }, Int{0}, a), 321);
    EXPECT_EQ(calls, "321");
    // The boxed array too, and no step for an empty one.
    auto boxed = listArray<Array<Int, std::string>>({0, 2}, {"a", "b", "c"});
    EXPECT_EQ(foldrArray_([](const std::string& e, Lazy<std::string> acc) { return Lazy<std::string>::ready(acc.force() + e); },
                          Lazy<std::string>::ready(">"), boxed)
                  .force(),
              ">cba");
    EXPECT_EQ(foldrArray_([](Int, Lazy<int>) -> Lazy<int> { throw std::runtime_error("called"); }, Lazy<int>::ready(4),
                          listArray<IntArr>({1, 0}, std::vector<Int>{}))
                  .force(),
              4);
}

} // namespace strict_folds_test_cpp
