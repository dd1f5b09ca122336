// Every transformer tag is its own Functor, Applicative and Monad instance, with no table
// written for it: the class functions and traversals run through the tags' pure and bind.
// IdentityT, MaybeT and ExceptT fold and traverse what their inner actions hold.
#include "Control/Monad/Trans/Accum.hpp"
#include "Control/Monad/Trans/Cont.hpp"
#include "Control/Monad/Trans/Except.hpp"
#include "Control/Monad/Trans/Identity.hpp"
#include "Control/Monad/Trans/Maybe.hpp"
#include "Control/Monad/Trans/RWS/CPS.hpp"
#include "Control/Monad/Trans/RWS/Lazy.hpp"
#include "Control/Monad/Trans/RWS/Strict.hpp"
#include "Control/Monad/Trans/Reader.hpp"
#include "Control/Monad/Trans/Select.hpp"
#include "Control/Monad/Trans/State/Lazy.hpp"
#include "Control/Monad/Trans/State/Strict.hpp"
#include "Control/Monad/Trans/Writer/CPS.hpp"
#include "Control/Monad/Trans/Writer/Lazy.hpp"
#include "Control/Monad/Trans/Writer/Strict.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Traversable.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace classes_test_cpp {

using namespace qz;
namespace T = qz::Control::Monad::Trans;
using Str = std::string;
using Fn = std::function<int(int)>;

// The class functions on a tag M, its actions observed through run.
template <class M, class Run>
void throughTheClasses(const char* name, Run run) {
    // The same checks run for many tags, so the trace puts the tag's name into each failure
    // message.
    SCOPED_TRACE(name);
    // A tag that does not meet the Monad concept is rejected when the test is compiled, before a
    // check can run.
    static_assert(Monad<M>);
    // M::pure is called inside a lambda so that it can be passed around as a value, as the right
    // unit check below does.
    auto p = [](int x) { return M::pure(x); };
    EXPECT_EQ(run(fmap([](int x) { return x * 2; }, p(3))), 6);
    // Mapping the identity function must leave the result as it was.
    EXPECT_EQ(run(fmap([](int x) { return x; }, p(4))), run(p(4)));
    EXPECT_EQ(run(replace(8, p(1))), 8);
    // Subtraction shows the argument order: 7 - 2 is 5, while swapped arguments would give -5.
    EXPECT_EQ(run(liftA2([](int a, int b) { return a - b; }, p(7), p(2))), 5);
    // The function travels as the result of an action, wrapped in std::function so that it has an
    // ordinary named type.
    EXPECT_EQ(run(ap(M::pure(Fn([](int x) { return x + 1; })), p(1))), 2);
    // then_ keeps the second result and before keeps the first; the differing values 1 and 9 tell
    // them apart.
    EXPECT_EQ(run(then_(p(1), p(9))), 9);
    EXPECT_EQ(run(before(p(1), p(9))), 1);
    EXPECT_EQ(run(pure<M>(5)), 5);
    // Associativity and the unit laws.
    auto f = [p](int x) { return p(x * 3); };
    auto g = [p](int x) { return p(x - 1); };
    // Both groupings compute 2 * 3 = 6 and then 6 - 1 = 5. The functions do not commute, so
    // running g before f would give 3 instead.
    EXPECT_EQ(run(bind(bind(p(2), f), g)), run(bind(p(2), [f, g](int x) { return bind(f(x), g); })));
    EXPECT_EQ(run(bind(p(2), f)), run(f(2)));
    EXPECT_EQ(run(bind(p(2), p)), 2);
}

// traverse and foldlM at a tag M over a list.
template <class M, class Run>
void traversesAt(const char* name, Run run) {
    SCOPED_TRACE(name);
    // The squares must come back in the order of the elements, gathered in one vector inside a
    // single action of M.
    auto r = traverse<M>([](int x) { return M::pure(x * x); }, std::vector<int>{1, 2, 3});
    EXPECT_EQ(run(r), (std::vector<int>{1, 4, 9}));
    // mapM_ yields only Unit, so the action is mapped to an empty vector and run with its result
    // dropped; the check is that it compiles and runs.
    auto s = mapM_<M>([](int x) { return M::pure(x); }, std::vector<int>{1, 2});
    (void)run(fmap([](Unit) { return std::vector<int>{}; }, s));
    // The accumulator goes 0, 1, 12, 123, so the digits record a fold from the left.
    auto l = foldlM<M>([](int acc, int x) { return M::pure(acc * 10 + x); }, 0, std::vector<int>{1, 2, 3});
    EXPECT_EQ(run(fmap([](int x) { return std::vector<int>{x}; }, l)), (std::vector<int>{123}));
}

// Each entry pairs a tag with a function that runs one action down to its plain int. Starting
// states and environments are 0 and have no influence, because the actions under test are built
// from pure alone.
TEST(TransformerClasses, EveryTagThroughTheClassFunctions) {
    using I = IdentityM;
    throughTheClasses<T::Identity::IdentityTm<I>>("IdentityT", [](auto m) { return T::Identity::runIdentityT(m).runIdentity; });
    // The optional is dereferenced unchecked, which holds only because none of the checks produces
    // an empty result.
    throughTheClasses<T::Maybe::MaybeTm<I>>("MaybeT", [](auto m) { return *T::Maybe::runMaybeT(m).runIdentity; });
    // Over IO, runMaybeT gives an action, and the trailing call is what performs it.
    throughTheClasses<T::Maybe::MaybeTm<IOm>>("MaybeT IO", [](auto m) { return *T::Maybe::runMaybeT(m)(); });
    throughTheClasses<T::Except::ExceptTm<Str, I>>("ExceptT", [](auto m) { return T::Except::runExceptT(m).runIdentity.right(); });
    throughTheClasses<T::Reader::ReaderTm<int, I>>("ReaderT", [](auto m) { return T::Reader::runReaderT(m, 0).runIdentity; });
    // The state transformers hand back cells, so T::forced turns them into plain values before the
    // result is picked out.
    throughTheClasses<T::State::Strict::StateTm<int, I>>("strict StateT", [](auto m) { return T::forced(T::State::Strict::runStateT(m, 0).runIdentity).first; });
    throughTheClasses<T::State::Lazy::StateTm<int, I>>("lazy StateT", [](auto m) { return T::forced(T::State::Lazy::runStateT(m, 0).runIdentity).first; });
    throughTheClasses<T::State::Strict::StateTm<int, IOm>>("StateT IO", [](auto m) { return T::forced(T::State::Strict::runStateT(m, 0)()).first; });
    throughTheClasses<T::Writer::Strict::WriterTm<Str, I>>("strict WriterT", [](auto m) { return T::forced(T::Writer::Strict::runWriterT(m).runIdentity).first; });
    throughTheClasses<T::Writer::Lazy::WriterTm<Str, I>>("lazy WriterT", [](auto m) { return T::forced(T::Writer::Lazy::runWriterT(m).runIdentity).first; });
    // The CPS writer's result is a plain pair and needs no forcing, unlike the strict and lazy
    // forms above.
    throughTheClasses<T::Writer::CPS::WriterTm<Str, I>>("CPS WriterT", [](auto m) { return T::Writer::CPS::runWriterT(m).runIdentity.first; });
    throughTheClasses<T::RWS::Strict::RWSTm<int, Str, int, I>>("strict RWST", [](auto m) { return std::get<0>(T::forced(T::RWS::Strict::runRWST(m, 0, 0).runIdentity)); });
    throughTheClasses<T::RWS::Lazy::RWSTm<int, Str, int, I>>("lazy RWST", [](auto m) { return std::get<0>(T::forced(T::RWS::Lazy::runRWST(m, 0, 0).runIdentity)); });
    // Here the result component is still a cell, so the value is taken out of it directly.
    throughTheClasses<T::RWS::CPS::RWSTm<int, Str, int, I>>("CPS RWST", [](auto m) { return std::get<0>(T::RWS::CPS::runRWST(m, 0, 0).runIdentity).take(); });
    throughTheClasses<T::Accum::AccumTm<Str, I>>("AccumT", [](auto m) { return T::Accum::runAccumT(m, Str()).runIdentity.first; });
    // The int in the tag is the final answer type, which fits because each check in
    // throughTheClasses runs an action that yields an int.
    throughTheClasses<T::Cont::ContTm<int, I>>("ContT", [](auto m) { return T::Cont::evalContT(m).runIdentity; });
    // Running a selection needs a function that evaluates a candidate; this one returns the
    // candidate itself.
    throughTheClasses<T::Select::SelectTm<int, I>>("SelectT", [](auto m) {
        return T::Select::runSelectT(m, [](int x) { return IdentityM::pure(x); }).runIdentity;
    });
    throughTheClasses<T::EitherM<Str>>("Either", [](auto m) { return m.right(); });
    // pure makes a list of one element, so the first position holds the whole result.
    throughTheClasses<T::ListM>("list", [](auto m) { return m.at(0); });
    // The result is the second component here, the reverse of the WriterT pairs above.
    throughTheClasses<T::PairWriterM<Str>>("pair writer", [](auto m) { return m.second; });
    // An action is itself a function of the environment, so applying it to 0 runs it.
    throughTheClasses<T::FunctionM<int>>("functions", [](auto m) { return m(0); });
}

// The run functions are generic, so the ones used for single ints above also serve for the vectors
// that a traversal yields.
TEST(TransformerClasses, TraverseAtTransformers) {
    using I = IdentityM;
    traversesAt<T::Maybe::MaybeTm<IOm>>("MaybeT IO", [](auto m) { return *T::Maybe::runMaybeT(m)(); });
    traversesAt<T::Except::ExceptTm<Str, I>>("ExceptT", [](auto m) { return T::Except::runExceptT(m).runIdentity.right(); });
    traversesAt<T::State::Strict::StateTm<int, I>>("StateT", [](auto m) { return T::forced(T::State::Strict::runStateT(m, 0).runIdentity).first; });
    traversesAt<T::Reader::ReaderTm<int, I>>("ReaderT", [](auto m) { return T::Reader::runReaderT(m, 0).runIdentity; });
    traversesAt<T::Writer::CPS::WriterTm<Str, I>>("WriterT", [](auto m) { return T::Writer::CPS::runWriterT(m).runIdentity.first; });
    // Effects run in element order: the state sees the elements one after another.
    using S = T::State::Strict::StateTm<Str, I>;
    // Each step appends its element to the state and yields the negated element, which keeps the
    // trace of effects apart from the results.
    auto step = [](int x) {
        return S::bind(T::State::Strict::modify<Str, I>([x](Str s) { return s + std::to_string(x); }), [x](Unit) { return S::pure(-x); });
    };
    // The state grows from ">" to ">1", ">12" and ">123", while the results are collected as -1,
    // -2, -3.
    auto r = T::forced(T::State::Strict::runStateT(traverse<S>(step, std::vector<int>{1, 2, 3}), Str(">")).runIdentity);
    EXPECT_EQ(r.first, (std::vector<int>{-1, -2, -3}));
    EXPECT_EQ(r.second, ">123");
    // An early end stops the effects that follow.
    using E = T::Except::ExceptTm<Str, IOm>;
    Str log;
    // The log is captured by reference and written inside the IO action, so it must outlive the
    // run. Element 2 is logged before the bind throws, and element 3's action is never reached.
    auto e = traverse<E>([&log](int x) {
        return E::bind(T::lift<E>(IO<int>([&log, x] { log += std::to_string(x); return x; })), [](int v) {
            return v == 2 ? T::Except::throwE<int, IOm>(Str("two")) : E::pure(v);
        });
    }, std::vector<int>{1, 2, 3});
    // The trailing call performs the IO, so the log can be checked only after this line.
    EXPECT_EQ(T::Except::runExceptT(e)().left(), "two");
    EXPECT_EQ(log, "12");
}

// The list as the inner monad gives several inner results, some without a value, so folds must
// skip the gaps and traversals must keep them in place.
TEST(TransformerClasses, FoldableAndTraversableTransformers) {
    T::Maybe::MaybeT<T::ListM, int> m{{std::optional<int>(1), std::nullopt, std::optional<int>(5)}};
    EXPECT_EQ(qz::toList(m), (std::vector<int>{1, 5}));
    EXPECT_EQ(sum(m), 6);
    // Only the values present are counted: two of the three inner results.
    EXPECT_EQ(length(m), 2);
    // The outer optional tells whether the traversal succeeded. The empty entry inside m is data,
    // so it stays in the middle and does not fail the traversal.
    auto tm = traverse([](int x) { return std::optional<int>(x * 2); }, m);
    ASSERT_TRUE(tm);
    EXPECT_EQ(tm->runMaybeT, (std::vector<std::optional<int>>{2, std::nullopt, 10}));
    T::Except::ExceptT<Str, T::ListM, int> e{{Right<int>{4}, Left<Str>{"x"}, Right<int>{6}}};
    EXPECT_EQ(qz::toList(e), (std::vector<int>{4, 6}));
    auto te = traverse([](int x) { return std::optional<int>(x + 1); }, e);
    ASSERT_TRUE(te);
    // The positions are kept: 6 + 1 lands at index 2, and the Left at index 1 passes through with
    // its message unchanged.
    EXPECT_EQ(te->runExceptT[2].right(), 7);
    EXPECT_EQ(te->runExceptT[1].left(), "x");
    T::Identity::IdentityT<T::ListM, int> i{{1, 2, 3}};
    EXPECT_EQ(product(i), 6);
    // The right fold starts at the last element and builds "3", "23", "123"; folding from the
    // other end would give "321".
    EXPECT_EQ(foldr([](int x, Str acc) { return std::to_string(x) + acc; }, Str(), i), "123");
    // All three elements are positive, so each step succeeds; a single empty step would make the
    // whole result empty.
    auto ti = traverse([](int x) { return x > 0 ? std::optional<int>(x) : std::nullopt; }, i);
    ASSERT_TRUE(ti);
    EXPECT_EQ(ti->runIdentityT, (std::vector<int>{1, 2, 3}));
    T::Maybe::MaybeT<MaybeM, int> none{std::optional<std::optional<int>>(std::nullopt)};
    // With no inner value to visit, the container counts as empty.
    EXPECT_TRUE(null(none));
}

// Over a base given as a functor tag with tables and no static members of its own (MaybeF,
// ListF): the transformers reach it only through its class tables.
TEST(TransformerClasses, OverFunctorTagsWithTablesOnly) {
    namespace St = T::State::Strict;
    using SM = St::StateTm<int, MaybeF>;
    // The step reads the state s, stores s + x and yields ten times the old s, so both the order
    // of the steps and the passing of the state show in the numbers.
    auto step = [](int x) {
        return SM::bind(St::get<int, MaybeF>(), [x](int s) { return then<SM>(St::put<int, MaybeF>(s + x), SM::pure(s * 10)); });
    };
    // From state 1, step(2) stores 3 and yields 10; step(10) then reads 3, stores 13 and yields
    // 30.
    std::optional<T::State::StateOut<int, int>> ok = St::runStateT(SM::bind(step(2), step), 1);
    ASSERT_TRUE(ok);
    EXPECT_EQ(T::forced(*ok), (std::pair<int, int>(30, 13)));
    // A failure of the base ends the run.
    auto failed = St::runStateT(SM::bind(step(2), [](int) { return T::lift<SM>(std::optional<int>()); }), 1);
    EXPECT_FALSE(failed);
    // Every result of a list base, each with its own state.
    namespace Rd = T::Reader;
    using RL = Rd::ReaderTm<int, ListF>;
    // The environment 5 reaches the continuation for both list elements, giving 1 * 5 and 2 * 5.
    auto both = RL::bind(T::lift<RL>(std::vector<int>{1, 2}), [](int x) { return Rd::asks<int, ListF>([x](int e) { return x * e; }); });
    EXPECT_EQ(Rd::runReaderT(both, 5), (std::vector<int>{5, 10}));
}

} // namespace classes_test_cpp
