// The whole-array operations of boxed, small and primitive arrays that run in a primitive
// monad named by its tag (IO, state threads, a state transformer over IO): the result is
// allocated when the action runs, each element's action is made only after the one before
// it has run, and its result is stored at once.
#include "Control/Monad/Primitive.hpp"
#include "Control/Monad/Trans/State/Strict.hpp"
#include "Data/Primitive/Array.hpp"
#include "Data/Primitive/PrimArray.hpp"
#include "Data/Primitive/SmallArray.hpp"
#include "qz/IO.hpp"
#include "qz/IsList.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace p_forms_in_monads_test_cpp {

using namespace qz;
namespace PA = qz::Data::Primitive::Array;
namespace PS = qz::Data::Primitive::SmallArray;
namespace P = qz::Data::Primitive::PrimArray;
namespace St = qz::Control::Monad::Trans::State::Strict;
namespace T = qz::Control::Monad::Trans;

// A log of "make i" (the element's action is made) and "run i" (it runs).
struct Log {
    std::vector<std::string> lines;
    void add(const char* what, Int i) { lines.push_back(std::string(what) + " " + std::to_string(i)); }
};

template <class T>
auto elems(const T& t) {
    return IsListInstance<T>::toList(t);
}

TEST(PFormsInMonads, BoxedTraversalsInIOMakeEachActionAfterTheOneBefore) {
    const auto xs = PA::arrayFromList<Int>({1, 2, 3});
    Log log;
    auto step = [&log](Int x) {
        log.add("make", x);
        return IO<std::string>([&log, x] {
            log.add("run", x);
            return std::string(static_cast<std::size_t>(x), '*');
        });
    };
    IO<PA::Array<std::string>> act = PA::traverseArrayP<IOm>(step, xs);
    EXPECT_TRUE(log.lines.empty()); // nothing is made before the action runs
    const auto got = act();
    EXPECT_EQ(elems(got), (std::vector<std::string>{"*", "**", "***"}));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"make 1", "run 1", "make 2", "run 2", "make 3", "run 3"}));
    // Each run allocates its own result.
    EXPECT_NE(act().rep().get(), got.rep().get());

    const auto small = PS::smallArrayFromList<Int>({4, 5});
    ST<PS::SmallArray<Int>> st = PS::traverseSmallArrayP<STm>([](Int x) { return ST<Int>{[x] { return -x; }}; }, small);
    EXPECT_EQ(elems(runST(st)), (std::vector<Int>{-4, -5}));
    // The empty array: no action, a fresh empty array (not the shared one).
    const auto none = PA::traverseArrayP<IOm>(step, PA::emptyArray<Int>())();
    EXPECT_EQ(none.size(), 0);
    EXPECT_NE(none.rep().get(), PA::emptyArray<std::string>().rep().get());
}

TEST(PFormsInMonads, TraversalsThreadAStateTransformersState) {
    using M = St::StateTm<Int, IOm>;
    // Element plus the state; the state counts the elements.
    auto counted = [](Int x) { return St::state<Int, IOm>([x](Int s) { return std::pair<Int, Int>(x + s, s + 1); }); };
    const auto boxed = T::forced(St::runStateT(PA::traverseArrayP<M>(counted, PA::arrayFromList<Int>({10, 20, 30})), 100)());
    EXPECT_EQ(elems(boxed.first), (std::vector<Int>{110, 121, 132}));
    EXPECT_EQ(boxed.second, 103);
    const auto small = T::forced(St::runStateT(PS::traverseSmallArrayP<M>(counted, PS::smallArrayFromList<Int>({7})), 0)());
    EXPECT_EQ(elems(small.first), (std::vector<Int>{7}));
    EXPECT_EQ(small.second, 1);

    const auto a = P::primArrayFromList<Int>({1, 2, 3, 4});
    const auto prim = T::forced(St::runStateT(P::traversePrimArrayP<M>(counted, a), 0)());
    EXPECT_EQ(P::primArrayToList(prim.first), (std::vector<Int>{1, 3, 5, 7}));
    EXPECT_EQ(prim.second, 4);
    // Keep an element when the state so far is even; the state adds the elements.
    auto evenSoFar = [](Int x) { return St::state<Int, IOm>([x](Int s) { return std::pair<bool, Int>(s % 2 == 0, s + x); }); };
    const auto kept = T::forced(St::runStateT(P::filterPrimArrayP<M>(evenSoFar, a), 0)());
    EXPECT_EQ(P::primArrayToList(kept.first), (std::vector<Int>{1, 4})); // states 0, 1, 3, 6
    EXPECT_EQ(kept.second, 10);
    auto halves = [](Int x) {
        return St::state<Int, IOm>([x](Int s) { return std::pair(x % 2 == 0 ? std::optional<Double>(x / 2.0 + s) : std::nullopt, s + 1); });
    };
    const auto mapped = T::forced(St::runStateT(P::mapMaybePrimArrayP<M>(halves, a), 0)());
    EXPECT_EQ(P::primArrayToList(mapped.first), (std::vector<Double>{2.0, 5.0})); // 2/2 + 1, 4/2 + 3
    const auto gen = T::forced(St::runStateT(P::generatePrimArrayP<M>(3, [](Int i) {
        return St::state<Int, IOm>([i](Int s) { return std::pair<Word8, Int>(static_cast<Word8>(i * 10 + s), s * 2); });
    }), 1)());
    EXPECT_EQ(P::primArrayToList(gen.first), (std::vector<Word8>{1, 12, 24}));
    EXPECT_EQ(gen.second, 8);
}

TEST(PFormsInMonads, PrimArrayFormsInIOAndStateThreads) {
    const auto a = P::primArrayFromList<Int>({5, 6, 7});
    Log log;
    auto step = [&log](Int i, Int x) {
        log.add("make", i);
        return IO<Int>([&log, i, x] {
            log.add("run", i);
            return x * 100 + i;
        });
    };
    IO<P::PrimArray<Int>> act = P::itraversePrimArrayP<IOm>(step, a);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(P::primArrayToList(act()), (std::vector<Int>{500, 601, 702}));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"make 0", "run 0", "make 1", "run 1", "make 2", "run 2"}));

    Int runs = 0;
    IO<Int> tick([&runs] { return ++runs; });
    auto three = P::replicatePrimArrayP<IOm>(3, tick);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(P::primArrayToList(three()), (std::vector<Int>{1, 2, 3}));
    // A count of 0 runs nothing and gives a freshly allocated empty array.
    const auto zero = P::generatePrimArrayP<IOm>(0, [&](Int) { return tick; })();
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(P::sizeofPrimArray(zero), 0);
    EXPECT_NE(zero.byteArray().object(), P::emptyPrimArray<Int>().byteArray().object());

    std::vector<Int> asked;
    auto odd = [&asked](Int x) { return ST<bool>{[&asked, x] { asked.push_back(x); return x % 2 == 1; }}; };
    const auto kept = runST(P::filterPrimArrayP<STm>(odd, a));
    EXPECT_EQ(P::primArrayToList(kept), (std::vector<Int>{5, 7}));
    EXPECT_EQ(asked, (std::vector<Int>{5, 6, 7}));
    const auto none = runST(P::filterPrimArrayP<STm>([](Int) { return ST<bool>{[] { return false; }}; }, a));
    EXPECT_EQ(P::sizeofPrimArray(none), 0);
    const auto doubled = P::traversePrimArrayP<IOm>([](Int x) { return IO<Double>([x] { return x * 2.0; }); }, a)();
    EXPECT_EQ(P::primArrayToList(doubled), (std::vector<Double>{10.0, 12.0, 14.0}));
}

// A long array through a transformer stack: its steps are bound one after another, as deep as
// the array is long, and must not exhaust the stack.
TEST(PFormsInMonads, ALongArrayThroughAStateTransformer) {
    constexpr Int n = qz_test::deepSize(200000, 20000);
    const auto a = P::generatePrimArray(n, [](Int i) { return i; });
    auto counted = [](Int x) { return St::state<Int, IOm>([x](Int s) { return std::pair<Int, Int>(x - s, s + 1); }); };
    const auto got = T::forced(St::runStateT(P::traversePrimArrayP<St::StateTm<Int, IOm>>(counted, a), 0)());
    EXPECT_EQ(got.second, n);
    EXPECT_EQ(P::sizeofPrimArray(got.first), n);
    EXPECT_EQ(P::indexPrimArray(got.first, n - 1), 0);
}

// An action that fails ends the whole action with its failure; nothing after it is made.
TEST(PFormsInMonads, AFailingActionEndsTheTraversal) {
    Log log;
    auto step = [&log](Int x) {
        log.add("make", x);
        return IO<Int>([&log, x] {
            log.add("run", x);
            if (x == 2) throw std::runtime_error("element 2");
            return x;
        });
    };
    auto boxed = PA::traverseArrayP<IOm>(step, PA::arrayFromList<Int>({1, 2, 3}));
    EXPECT_THROW(boxed(), std::runtime_error);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"make 1", "run 1", "make 2", "run 2"}));
    log.lines.clear();
    auto prim = P::traversePrimArrayP<IOm>(step, P::primArrayFromList<Int>({1, 2, 3}));
    EXPECT_THROW(prim(), std::runtime_error);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"make 1", "run 1", "make 2", "run 2"}));
}

} // namespace p_forms_in_monads_test_cpp
