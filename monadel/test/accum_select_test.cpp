/*
 * Runs small programs against the accumulation, selection and error classes and compares the value
 * and the accumulated additions with results worked out by hand. Carrier types borrow bind and
 * pure from AccumT over Identity, while their own instances supply a minimal set of operations and
 * inherit the rest from MonadAccumDefaults. Those instances are specialised between two openings
 * of the test namespace, since they must follow the carrier types and precede the first use of the
 * class functions on them. Stacks are run by peeling the outermost transformer first.
 */
#include "Control/Monad/Accum.hpp"
#include "Control/Monad/Error/Class.hpp"
#include "Control/Monad/Select.hpp"
#include "Control/Monad/State/Class.hpp"

#include <gtest/gtest.h>

#include <string>

namespace accum_select_test_cpp {

using namespace qz;
namespace Tr = qz::Control::Monad::Trans;
namespace Ac = qz::Control::Monad::Accum;
namespace Se = qz::Control::Monad::Select;
namespace SC = qz::Control::Monad::State::Class;

// Accumulating monads whose instances give accum alone, or look and add: the defaults supply
// the rest.
using Acc = Tr::Accum::AccumTm<std::string, IdentityM>;
// A distinct empty type rather than an alias: it can have its own instance without colliding with
// the one AccumTm has, yet it keeps the inherited bind and pure.
struct AccumsM : Acc {};
struct LooksAddsM : Acc {};
} // namespace accum_select_test_cpp

template <>
struct qz::Control::Monad::Accum::MonadAccumInstance<accum_select_test_cpp::AccumsM>
    : MonadAccumDefaults<accum_select_test_cpp::AccumsM, MonadAccumInstance<accum_select_test_cpp::AccumsM>, std::string> {
    template <class F>
    static auto accum(F f) {
        // This is the sole operation given here, so add and look on AccumsM can work only by way
        // of the defaults calling back into it.
        return qz::Control::Monad::Trans::Accum::accum<std::string, qz::IdentityM>(std::move(f));
    }
};
template <>
struct qz::Control::Monad::Accum::MonadAccumInstance<accum_select_test_cpp::LooksAddsM>
    : MonadAccumDefaults<accum_select_test_cpp::LooksAddsM, MonadAccumInstance<accum_select_test_cpp::LooksAddsM>, std::string> {
    // With look and add both supplied and accum absent, a call to accum on LooksAddsM has to be
    // assembled from these two.
    static auto look() { return qz::Control::Monad::Trans::Accum::look<std::string, qz::IdentityM>(); }
    static auto add(std::string w) { return qz::Control::Monad::Trans::Accum::add<std::string, qz::IdentityM>(std::move(w)); }
};

namespace accum_select_test_cpp {

TEST(AccumClass, DefaultsDefineEachMethodThroughTheOthers) {
    static_assert(Ac::MonadAccum<AccumsM> && Ac::MonadAccum<LooksAddsM>);
    // From accum: add appends, look sees what came before (and adds nothing).
    auto viaAccum = AccumsM::bind(Ac::add<AccumsM>(std::string("a")), [](Unit) {
        // The look sits between the two adds so that its result shows the first addition and not
        // the second.
        return AccumsM::bind(Ac::look<AccumsM>(), [](std::string seen) {
            return AccumsM::bind(Ac::add<AccumsM>(std::string("b")), [seen](Unit) { return AccumsM::pure(seen); });
        });
    });
    // Starting from "w", look sees "w" followed by "a", hence "wa". The second component holds the
    // additions alone, "ab", without the starting "w".
    EXPECT_EQ(Tr::Accum::runAccumT(viaAccum, std::string("w")).runIdentity, (std::pair<std::string, std::string>("wa", "ab")));
    // From look and add: accum f sees the accumulation, appends f's second part, yields its first.
    auto viaLookAdd = LooksAddsM::bind(Ac::add<LooksAddsM>(std::string("x")), [](Unit) {
        return Ac::accum<LooksAddsM>([](const std::string& w) { return std::pair<std::size_t, std::string>(w.size(), "yz"); });
    });
    // The starting "pq" plus the added "x" gives accum three characters to see, so it yields 3.
    // The additions are "x" then "yz".
    EXPECT_EQ(Tr::Accum::runAccumT(viaLookAdd, std::string("pq")).runIdentity, (std::pair<std::size_t, std::string>(3, "xyz")));
}

TEST(AccumClass, LookAddThroughAStack) {
    using A = Tr::Accum::AccumTm<std::string, IdentityM>;
    auto twice = A::bind(Ac::look<A>(), [](std::string a) {
        return A::bind(Ac::look<A>(), [a](std::string b) { return A::pure(a == b); });
    });
    EXPECT_EQ(Tr::Accum::runAccumT(twice, std::string("w")).runIdentity, (std::pair<bool, std::string>(true, "")));
    // ExceptT over StateT over AccumT: add then look at the top; the state is untouched.
    using SA = Tr::State::Strict::StateTm<int, A>;
    using ESA = Tr::Except::ExceptTm<char, SA>;
    // From the start "x", adding "p" makes accum see "xp" and yield 2 while appending "q". The
    // final looks then sees "xpq", which gives the text "2xpq".
    auto prog = ESA::bind(Ac::add<ESA>(std::string("p")), [](Unit) {
        return ESA::bind(Ac::accum<ESA>([](const std::string& w) { return std::pair<size_t, std::string>(w.size(), "q"); }),
                         [](size_t n) { return ESA::bind(Ac::looks<ESA>([](const std::string& w) { return w; }), [n](std::string w) {
                                            return ESA::pure(std::to_string(n) + w);
                                        }); });
    });
    // Layers come off from the outside in: ExceptT, then StateT with state 7, then AccumT with
    // "x". The result therefore nests as ((Either, state), additions), with the inner two in
    // cells.
    auto r = Tr::Accum::runAccumT(Tr::State::Strict::runStateT(Tr::Except::runExceptT(prog), 7), std::string("x")).runIdentity;
    EXPECT_EQ(r.first.first.force().right(), "2xpq");
    EXPECT_EQ(r.first.second.force(), 7);
    EXPECT_EQ(r.second, "pq");
}

TEST(SelectClass, PicksByTheRestOfTheComputation) {
    using S = Tr::Select::SelectTm<int, IdentityM>;
    // Pick the candidate whose rating (x * 10 - x * x) is largest among 1..9.
    auto best = Se::select<S, int>([](std::function<int(int)> rate) {
        // Starting at 1 and replacing it on a strictly greater rating keeps the earliest candidate
        // when ratings tie.
        int pick = 1;
        for (int x = 2; x <= 9; ++x)
            if (rate(x) > rate(pick)) pick = x;
        return pick;
    });
    auto prog = S::bind(best, [](int x) { return S::pure(x); });
    // The function given to runSelectT is the final rating that reaches rate through the bind. It
    // peaks at 5 with 25, against 24 for both 4 and 6; the run returns the chosen candidate, not
    // its rating.
    auto r = Tr::Select::runSelectT(prog, [](int x) { return IdentityM::pure(x * 10 - x * x); }).runIdentity;
    EXPECT_EQ(r, 5);
    using MS = Tr::Maybe::MaybeTm<S>;
    // MaybeT wraps each candidate as a present value before it is rated, so the rating function
    // below takes an optional. Ratings are -1 for 1 and -2 for 2, so 1 wins.
    auto lifted = Se::select<MS, int>([](std::function<int(int)> rate) { return rate(1) > rate(2) ? 1 : 2; });
    auto lr = Tr::Select::runSelectT(Tr::Maybe::runMaybeT(lifted), [](std::optional<int> x) { return IdentityM::pure(x ? -*x : 0); }).runIdentity;
    EXPECT_EQ(lr, 1);
}

TEST(ErrorClass, MapErrorAndAccumLifting) {
    namespace EC = qz::Control::Monad::Error::Class;
    using E1 = Tr::EitherM<int>;
    using E2 = Tr::EitherM<std::string>;
    // f maps an action of Either Int yielding Either Int Int to one of Either String.
    using In = Either<int, Either<int, int>>;
    using Out = Either<std::string, Either<std::string, int>>;
    // The outer Either tells whether the mapped action itself ran, the inner one what it produced.
    // Both branches return an outer Right, and mapError turns an inner Left into an error of the
    // new type.
    auto toText = [](In r) -> Out {
        const Either<int, int>& inner = r.right(); // tryError never fails
        if (inner.isLeft()) return Right<Either<std::string, int>>{Left<std::string>{std::to_string(inner.left())}};
        return Right<Either<std::string, int>>{Right<int>{inner.right() * 2}};
    };
    EXPECT_EQ((EC::mapError<E1, E2>(toText, EC::throwError<E1, int>(7))).left(), "7");
    EXPECT_EQ((EC::mapError<E1, E2>(toText, E1::pure(4))).right(), 8);
    // Through AccumT over ExceptT: the handler starts from the accumulation the action began with.
    using X = Tr::Except::ExceptTm<int, IdentityM>;
    using AX = Tr::Accum::AccumTm<std::string, X>;
    static_assert(EC::MonadError<AX> && SC::MonadState<Tr::Accum::AccumTm<std::string, Tr::State::Strict::StateTm<int, IdentityM>>>);
    // An error in the ExceptT underneath replaces the whole pair of value and additions, so "lost"
    // goes with it. The handler then yields 3 + 1 and adds nothing.
    auto failing = AX::bind(Tr::Accum::add<std::string, X>("lost"), [](Unit) { return EC::throwError<AX, int>(3); });
    auto handled = EC::catchError<AX>(failing, [](int e) { return AX::pure(e + 1); });
    auto r = Tr::Except::runExceptT(Tr::Accum::runAccumT(handled, std::string())).runIdentity;
    EXPECT_EQ(r.right(), (std::pair<int, std::string>(4, "")));
}

}  // namespace accum_select_test_cpp
