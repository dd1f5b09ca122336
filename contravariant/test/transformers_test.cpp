// Divisible and Decidable of the transformers: the environment, state, output or failure
// reaches both inner consumers; the lazy and strict forms differ in what the split demands.
#include "Data/Functor/Contravariant/Divisible.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace transformers_test_cpp {

namespace D = qz::Data::Functor::Contravariant::Divisible;
namespace C = qz::Data::Functor::Contravariant;
namespace T = qz::Control::Monad::Trans;
using qz::Either;
using qz::Left;
using qz::Right;
using C::Op;
using T::Cell;
using Void = qz::Data::Void::Void;

using Log = std::vector<std::string>;
using O = C::OpF<Log>;
using P = std::pair<int, int>;

// An inner consumer that logs what it reads, under a name.
template <class A, class Show>
Op<Log, A> logger(std::string name, Show show) {
    // name and show are copied into the consumer because it outlives this call. Each application
    // returns a log of one entry, so the entries in a test's result show which consumers ran and
    // in what order.
    return {[name, show](const A& x) { return Log{name + "=" + show(x)}; }};
}
std::string showInt(int x) { return std::to_string(x); }
// A (value, extra) record: the value and the extra as the consumers show them.
template <class A>
std::string showRecord(const std::pair<Cell<A>, Cell<std::string>>& p) {
    // Forcing both cells means that a consumer using this demands the value as well as the extra.
    // Tests about laziness need consumers that read less.
    return std::to_string(p.first.force()) + "," + p.second.force();
}
template <class A>
Cell<A> failing() {
    // The cell can be built, copied into a record and passed on without trouble; the exception
    // appears when something forces it.
    return Cell<A>::defer([]() -> A { throw std::runtime_error("demanded"); });
}
// An odd input gives two different parts that add up to it (5 gives 2 and 3, 9 gives 4 and 5), so
// swapped or repeated parts would show in the logs.
auto half = [](const int& x) { return P{x / 2, x - x / 2}; };

TEST(TransformerReader, BothConsumersGetTheEnvironment) {
    using R = T::Reader::ReaderT<std::string, O, int>;
    // The environment becomes part of the consumer's name, so "l@" in the log proves which
    // environment this side was given.
    R l{[](const std::string& e) { return logger<int>("l" + e, showInt); }};
    R r{[](const std::string& e) { return logger<int>("r" + e, showInt); }};
    auto d = D::divide<int>(half, l, r);
    EXPECT_EQ(d.runReaderT("@")(5), (Log{"l@=2", "r@=3"}));
    auto c = D::choose<int>([](const int& x) { return x < 0 ? Either<int, int>(Left<int>{x}) : Either<int, int>(Right<int>{x}); }, l, r);
    // -1 is a Left, so just the l consumer reports. It still carries the environment "#" in its
    // name.
    EXPECT_EQ(c.runReaderT("#")(-1), (Log{"l#=-1"}));
    EXPECT_EQ((D::conquer<T::Reader::ReaderTm<std::string, O>, int>().runReaderT("e")(1)), Log{});
}

template <class Form>
using St = T::State::StateTF<Form, std::string, O, int>;
template <class Form>
St<Form> stateLogger(std::string name) {
    // The incoming state is ignored, so "s0" does not appear in the expected logs. The "s" seen
    // there comes from the record being consumed.
    return {[name](Cell<std::string>) { return logger<std::pair<Cell<int>, Cell<std::string>>>(name, showRecord<int>); }};
}

TEST(TransformerState, TheSplitAndTheStateReachBothConsumers) {
    // A generic lambda lets the lazy and strict forms, which are different types, share one
    // record. The value 9 and the extra "s" explain the logs of this test.
    auto run = [](auto d) {
        std::pair<Cell<int>, Cell<std::string>> rec(Cell<int>(9), Cell<std::string>("s"));
        return d.runStateT(Cell<std::string>("s0"))(rec);
    };
    EXPECT_EQ(run(D::divide<int>(half, stateLogger<T::LazyForm>("l"), stateLogger<T::LazyForm>("r"))), (Log{"l=4,s", "r=5,s"}));
    EXPECT_EQ(run(D::divide<int>(half, stateLogger<T::StrictForm>("l"), stateLogger<T::StrictForm>("r"))), (Log{"l=4,s", "r=5,s"}));
    auto sign = [](const int& x) { return x < 5 ? Either<int, int>(Left<int>{x}) : Either<int, int>(Right<int>{x}); };
    // 9 is not below 5, so the value becomes a Right and r alone logs it, with the record's extra
    // still attached.
    EXPECT_EQ(run(D::choose<int>(sign, stateLogger<T::LazyForm>("l"), stateLogger<T::LazyForm>("r"))), (Log{"r=9,s"}));
    EXPECT_EQ(run(D::choose<int>(sign, stateLogger<T::StrictForm>("l"), stateLogger<T::StrictForm>("r"))), (Log{"r=9,s"}));
}

TEST(TransformerState, LazyDivideDemandsTheValueOnlyWhenAConsumerDoes) {
    // Inner consumers that read the state only.
    auto stateOnly = [](std::string name) {
        // The state stage and the consumer stage each copy name, since each may be called after
        // the enclosing function has returned. The consumer forces p.second and leaves p.first
        // alone.
        return [name](Cell<std::string>) {
            return Op<Log, std::pair<Cell<int>, Cell<std::string>>>{
                [name](const std::pair<Cell<int>, Cell<std::string>>& p) { return Log{name + "=" + p.second.force()}; }};
        };
    };
    std::pair<Cell<int>, Cell<std::string>> undefinedValue(failing<int>(), Cell<std::string>("s"));
    St<T::LazyForm> ll{stateOnly("l")}, lr{stateOnly("r")};
    auto lazy = D::divide<int>(half, ll, lr);
    // Neither consumer forces its value part, so the split is not run and the failing cell stays
    // untouched. Both still read the extra "s".
    EXPECT_EQ(lazy.runStateT(Cell<std::string>("s0"))(undefinedValue), (Log{"l=s", "r=s"}));
    St<T::StrictForm> sl{stateOnly("l")}, sr{stateOnly("r")};
    auto strict = D::divide<int>(half, sl, sr);
    // The consumers are the same as in the lazy case and do not read the value, so the exception
    // can come from nothing but the strict split demanding it.
    EXPECT_THROW(strict.runStateT(Cell<std::string>("s0"))(undefinedValue), std::runtime_error);
}

TEST(TransformerState, LoseHandsTheValueToTheInnerLose) {
    int seen = 0;
    auto f = [&](const int& x) -> Void {
        seen = x;
        throw std::runtime_error("lost");
    };
    std::pair<Cell<int>, Cell<std::string>> rec(Cell<int>(6), Cell<std::string>("s"));
    auto lazy = D::lose<T::State::StateTmF<T::LazyForm, std::string, O>, int>(f);
    EXPECT_THROW(lazy.runStateT(Cell<std::string>("s0"))(rec), std::runtime_error);
    // The exception alone would not show that the value arrived. seen is set before the throw, so
    // 6 proves that the record's value reached f.
    EXPECT_EQ(seen, 6);
    // Without this reset the second check on seen would pass on the 6 left by the lazy case.
    seen = 0;
    auto strict = D::lose<T::Writer::WriterTmF<T::StrictForm, std::string, O>, int>(f);
    EXPECT_THROW(strict.runWriterT(rec), std::runtime_error);
    EXPECT_EQ(seen, 6);
}

TEST(TransformerFanout, LazyFanoutSplitsOnceOnDemand) {
    int calls = 0;
    // The calls are counted so that the checks below can tell both when the split runs and how
    // often.
    auto g = [&](const int& x) { return ++calls, P{x, -x}; };
    std::pair<Cell<int>, Cell<std::string>> rec(Cell<int>(3), Cell<std::string>("s"));
    auto out = D::lazyFanout(g, rec);
    EXPECT_EQ(calls, 0);
    // Reading the extra must not trigger the split, which the next check on calls confirms.
    EXPECT_EQ(out.first.second.force(), "s");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(out.first.first.force(), 3);
    EXPECT_EQ(out.second.first.force(), -3);
    // Both value parts have now been forced and the count is 1, so they share one split result and
    // do not each run g.
    EXPECT_EQ(calls, 1);
    // Over an undefined value the result still exists; only the value parts fail.
    auto undefinedOut = D::lazyFanout(g, std::pair<Cell<int>, Cell<std::string>>(failing<int>(), Cell<std::string>("t")));
    EXPECT_EQ(undefinedOut.second.second.force(), "t");
    EXPECT_THROW(undefinedOut.second.first.force(), std::runtime_error);
    // The strict form demands the value while building its result, so the same record that worked
    // above fails here at once.
    EXPECT_THROW(D::strictFanout(g, std::pair<Cell<int>, Cell<std::string>>(failing<int>(), Cell<std::string>("t"))), std::runtime_error);
    auto strictOut = D::strictFanout(g, rec);
    // One call came from the lazy fanout and one from the strict one just above. The attempts on
    // the undefined value add nothing, because the value fails before g can be given it.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(strictOut.second.first.force(), -3);
    EXPECT_EQ(D::lazyFst(rec), 3);
}

TEST(TransformerWriter, OutputGoesWithEachPart) {
    using W = T::Writer::WriterTF<T::LazyForm, std::string, O, int>;
    W l{logger<std::pair<Cell<int>, Cell<std::string>>>("l", showRecord<int>)};
    W r{logger<std::pair<Cell<int>, Cell<std::string>>>("r", showRecord<int>)};
    std::pair<Cell<int>, Cell<std::string>> rec(Cell<int>(7), Cell<std::string>("w"));
    // 7 splits into 3 and 4, and the output "w" is handed to both consumers as it is, neither
    // split nor appended.
    EXPECT_EQ(D::divide<int>(half, l, r).runWriterT(rec), (Log{"l=3,w", "r=4,w"}));
    auto sign = [](const int& x) { return x < 5 ? Either<int, int>(Left<int>{x}) : Either<int, int>(Right<int>{x}); };
    EXPECT_EQ(D::choose<int>(sign, l, r).runWriterT(rec), (Log{"r=7,w"}));
}

TEST(TransformerRWS, SameEnvironmentAndStateAndOneSplit) {
    using Out = T::RWS::RWSOut<int, std::string, std::string>;
    using Rw = T::RWS::RWSTF<T::LazyForm, char, std::string, std::string, O, int>;
    auto named = [](std::string name) {
        return Rw{[name](const char& e, Cell<std::string> s) {
            return Op<Log, Out>{[name, e, s](const Out& t) {
                // The entry reads name, environment, incoming state, then after the equals sign
                // the value, the outgoing state and the output. "les=2SW" is consumer l with 'e',
                // "s", 2, "S" and "W". The state cases differ in letter case so that they cannot
                // be confused.
                return Log{name + e + s.force() + "=" + std::to_string(std::get<0>(t).force()) + std::get<1>(t).force() + std::get<2>(t).force()};
            }};
        }};
    };
    int calls = 0;
    auto counted = [&](const int& x) { return ++calls, P{x / 2, x - x / 2}; };
    auto d = D::divide<int>(counted, named("l"), named("r"));
    Out t(Cell<int>(5), Cell<std::string>("S"), Cell<std::string>("W"));
    EXPECT_EQ(d.runRWST('e', Cell<std::string>("s"))(t), (Log{"les=2SW", "res=3SW"}));
    // Both consumers forced their value parts, yet the split ran once, so the two parts come from
    // one shared result.
    EXPECT_EQ(calls, 1);
    using RwS = T::RWS::RWSTF<T::StrictForm, char, std::string, std::string, O, int>;
    // The strict versions take over the functions of the lazy ones, so both forms run the same
    // inner consumers and any difference would come from divide itself.
    RwS sl{named("l").runRWST}, sr{named("r").runRWST};
    EXPECT_EQ(D::divide<int>(counted, sl, sr).runRWST('e', Cell<std::string>("s"))(t), (Log{"les=2SW", "res=3SW"}));
    auto sign = [](const int& x) { return x < 0 ? Either<int, int>(Left<int>{x}) : Either<int, int>(Right<int>{x}); };
    EXPECT_EQ(D::choose<int>(sign, named("l"), named("r")).runRWST('e', Cell<std::string>("s"))(t), (Log{"res=5SW"}));
}

TEST(TransformerMaybe, NothingReachesBothAndLoseIgnoresItsFunction) {
    using Mt = T::Maybe::MaybeT<O, int>;
    // The "-" makes a missing value visible in the log. Both branches are std::string so that the
    // conditional has one type.
    auto showOpt = [](const std::optional<int>& u) { return u ? std::to_string(*u) : std::string("-"); };
    Mt l{logger<std::optional<int>>("l", showOpt)}, r{logger<std::optional<int>>("r", showOpt)};
    auto d = D::divide<int>(half, l, r);
    // With a value present it is split, 5 into 2 and 3. With nothing there is no value to split,
    // and both consumers are told so.
    EXPECT_EQ(d.runMaybeT(std::optional<int>(5)), (Log{"l=2", "r=3"}));
    EXPECT_EQ(d.runMaybeT(std::nullopt), (Log{"l=-", "r=-"}));
    auto sign = [](const int& x) { return x < 0 ? Either<int, int>(Left<int>{x}) : Either<int, int>(Right<int>{x}); };
    // Unlike the other transformers here, choose reaches both consumers: the side not chosen is
    // given nothing. So -2 logs "l=-2" and "r=-", and an absent value logs "-" on both sides.
    auto c = D::choose<int>(sign, l, r);
    struct Case {
        std::optional<int> u;
        Log expected;
    } cases[] = {{std::nullopt, {"l=-", "r=-"}}, {-2, {"l=-2", "r=-"}}, {4, {"l=-", "r=4"}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(showOpt(k.u));
        EXPECT_EQ(c.runMaybeT(k.u), k.expected);
    }
    auto lost = D::lose<T::Maybe::MaybeTm<O>, int>([](const int&) -> Void { throw std::runtime_error("called"); });
    // A value was present and the function still was not called, since that would have thrown. The
    // result is the empty log, the same as consuming nothing.
    EXPECT_EQ(lost.runMaybeT(std::optional<int>(1)), Log{});
    // Decidable needs only a Divisible inner functor.
    static_assert(D::Decidable<T::Maybe::MaybeTm<qz::Partial<qz::Data::Functor::Const::ConstF, std::string>>>);
}

TEST(TransformerExcept, ALeftReachesBothUnchanged) {
    using Et = T::Except::ExceptT<std::string, O, int>;
    // isLeft is tested first so that just the side that exists is read. The "!" marks a failure in
    // the log and keeps it apart from a number.
    auto showE = [](const Either<std::string, int>& u) { return u.isLeft() ? "!" + u.left() : std::to_string(u.right()); };
    Et l{logger<Either<std::string, int>>("l", showE)}, r{logger<Either<std::string, int>>("r", showE)};
    auto d = D::divide<int>(half, l, r);
    // There is no int to split in a Left, so both consumers receive the same "bad". A Right
    // holding 3 is split into 1 and 2.
    EXPECT_EQ(d.runExceptT(Either<std::string, int>(Left<std::string>{"bad"})), (Log{"l=!bad", "r=!bad"}));
    EXPECT_EQ(d.runExceptT(Either<std::string, int>(Right<int>{3})), (Log{"l=1", "r=2"}));
    // A compile-time check that choose and lose are not offered for this transformer, although
    // divide works as shown above.
    static_assert(!D::Decidable<T::Except::ExceptTm<std::string, O>>);
}

} // namespace transformers_test_cpp
