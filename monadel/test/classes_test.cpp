/*
 * Runs small programs through the state, reader, error, continuation, writer and combined RWS
 * classes, and compares each outcome with one worked out by hand. The programs call the class
 * functions with the stack as a template argument, then are run by peeling transformers from the
 * outside in. Many state and writer outcomes hold their parts in cells, which have to be forced
 * before they can be compared. Carrier types with minimal instances exercise the class defaults;
 * their specialisations stand at global scope between openings of the test namespace, after the
 * types and before their first use.
 */
#include "Control/Monad/Cont/Class.hpp"
#include "Control/Monad/Error/Class.hpp"
#include "Control/Monad/RWS/Class.hpp"

#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace classes_test_cpp {

using namespace qz;
namespace Tr = qz::Control::Monad::Trans;
namespace St = Tr::State::Strict;
namespace Wr = Tr::Writer::Strict;
namespace Ex = Tr::Except;
namespace Rd = Tr::Reader;
namespace Rw = Tr::RWS::Strict;
namespace Ct = Tr::Cont;
namespace SC = qz::Control::Monad::State::Class;
namespace RC = qz::Control::Monad::Reader::Class;
namespace EC = qz::Control::Monad::Error::Class;
namespace CC = qz::Control::Monad::Cont::Class;
namespace WC = qz::Control::Monad::Writer::Class;

TEST(StateClass, GetAfterPutThroughAStack) {
    // ReaderT over ExceptT over StateT.
    using SI = St::StateTm<int, IdentityM>;
    using ES = Ex::ExceptTm<std::string, SI>;
    using RES = Rd::ReaderTm<char, ES>;
    // The state goes from 0 to 41, then 42, and gets yields its double, 84, without storing it.
    // Neither the error layer nor the environment 'x' takes part; they are there to be lifted
    // through.
    auto prog = RES::bind(SC::put<RES>(41), [](Unit) {
        return RES::bind(SC::modify<RES>([](int s) { return s + 1; }), [](Unit) { return SC::gets<RES>([](int s) { return s * 2; }); });
    });
    auto r = St::runStateT(Ex::runExceptT(Rd::runReaderT(prog, 'x')), 0).runIdentity;
    // StateT is the innermost layer, so the Either is the value part of the state's outcome and
    // the state lies outside it.
    EXPECT_EQ(r.first.force().right(), 84);
    EXPECT_EQ(r.second.force(), 42);
    // state through RWST and modify_.
    using RW = Rw::RWSTm<int, std::string, int, IdentityM>;
    // From state 5 the transition yields 105 and stores 15, and modify_ then makes it 16. The
    // value a is captured because the second step yields Unit.
    auto rw = RW::bind(SC::state<RW>([](int s) { return std::pair<int, int>(s + 100, s * 3); }),
                       [](int a) { return RW::bind(SC::modify_<RW>([](int s) { return s + 1; }), [a](Unit) { return RW::pure(a); }); });
    EXPECT_EQ(Tr::forced(Rw::runRWST(rw, 0, 5).runIdentity), (std::tuple<int, int, std::string>(105, 16, "")));
    // ContT gains the state operations from the StateT below it, while a bare Identity has none to
    // offer.
    static_assert(SC::MonadState<Ct::ContTm<int, SI>> && !SC::MonadState<IdentityM>);
}

// Reader monads whose instances give only one of ask and reader: the defaults supply the other.
struct ReadsM : Tr::FunctionM<int> {};
// Both carriers keep the function monad's bind and pure. Being separate types, they can have
// instances of their own beside the one for FunctionM<int>.
struct AsksM : Tr::FunctionM<int> {};
} // namespace classes_test_cpp

template <>
struct qz::Control::Monad::Reader::Class::MonadReaderInstance<classes_test_cpp::ReadsM>
    : MonadReaderDefaults<classes_test_cpp::ReadsM, MonadReaderInstance<classes_test_cpp::ReadsM>, int> {
    template <class G>
    static auto reader(G g) {
        // Scaling the environment by 100 leaves a mark: if the default ask were not routed through
        // this reader, it would give 3 instead of 300. The result type is decayed, so a g
        // returning a reference still yields a function returning a value.
        return std::function<std::decay_t<std::invoke_result_t<G&, int>>(int)>([g](int e) { return g(e * 100); });
    }
    template <class F, class A>
    static std::function<A(int)> local(F f, std::function<A(int)> x) {
        // The environment is changed by f before x sees it. The scaling belongs to reader alone,
        // so local does not repeat it.
        return [f, x](int e) { return x(f(e)); };
    }
};
template <>
struct qz::Control::Monad::Reader::Class::MonadReaderInstance<classes_test_cpp::AsksM>
    : MonadReaderDefaults<classes_test_cpp::AsksM, MonadReaderInstance<classes_test_cpp::AsksM>, int> {
    static std::function<int(int)> ask() {
        // Adding 1 is the mark here: a default reader that bypassed ask would miss it.
        return [](int e) { return e + 1; };
    }
    template <class F, class A>
    static std::function<A(int)> local(F f, std::function<A(int)> x) {
        return [f, x](int e) { return x(f(e)); };
    }
};

namespace classes_test_cpp {

TEST(ReaderClass, DefaultsGiveAskFromReaderAndReaderFromAsk) {
    static_assert(RC::MonadReader<ReadsM> && RC::MonadReader<AsksM>);
    // ask is reader of the identity: the instance's reader sees the environment as it does.
    EXPECT_EQ(RC::ask<ReadsM>()(3), 300);
    // reader g runs ask and applies g.
    EXPECT_EQ(RC::reader<AsksM>([](int e) { return e * 2; })(3), 8);
    // From 9, the marked ask gives 10 and the projection turns that into text. In the reader call
    // above, 3 becomes 4 and then 8.
    EXPECT_EQ(RC::asks<AsksM>([](int e) { return std::to_string(e); })(9), "10");
}

TEST(ReaderClass, FunctionsTransformersAndContinuations) {
    using F = Tr::FunctionM<int>;
    EXPECT_EQ(RC::ask<F>()(7), 7);
    // The change applies first, 2 to 20, and the body then adds 1. The opposite order would give
    // 30.
    EXPECT_EQ(RC::local<F>([](int e) { return e * 10; }, std::function<int(int)>([](int e) { return e + 1; }))(2), 21);
    EXPECT_EQ(RC::asks<F>([](int e) { return e - 1; })(5), 4);

    using R = Rd::ReaderTm<int, IdentityM>;
    using SR = St::StateTm<std::string, R>;
    auto inLocal = RC::local<SR>([](int e) { return e + 1; }, RC::ask<SR>());
    // The second ask stands outside the local block. It must see 10 again, which shows that the
    // change to 11 ended with the block.
    auto prog = SR::bind(inLocal, [](int inner) {
        return SR::bind(RC::ask<SR>(), [inner](int outer) { return SR::pure(std::pair<int, int>(inner, outer)); });
    });
    EXPECT_EQ(Rd::runReaderT(St::evalStateT(prog, std::string()), 10).runIdentity.force(), (std::pair<int, int>(11, 10)));

    // ContT: inside local the changed environment; after it, the outer one again.
    using C = Ct::ContTm<std::pair<int, int>, R>;
    // In ContT the rest of the program runs inside the action's continuation, so local has to put
    // the outer environment back before continuing. Without that, the second ask would give 6 as
    // well.
    auto c = C::bind(RC::local<C>([](int e) { return e * 2; }, RC::ask<C>()), [](int inside) {
        return C::bind(RC::ask<C>(), [inside](int after) { return C::pure(std::pair<int, int>(inside, after)); });
    });
    EXPECT_EQ(Rd::runReaderT(Ct::evalContT(c), 3).runIdentity, (std::pair<int, int>(6, 3)));
}

TEST(ErrorClass, DefiningAndLiftedInstances) {
    using E = Tr::EitherM<std::string>;
    // The handler receives the error value itself and yields its length, 1 for "v".
    EXPECT_EQ((EC::catchError<E>(EC::throwError<E, int>(std::string("v")), [](std::string v) { return E::pure(int(v.size())); })).right(), 1);
    // A missing optional carries no information, so MaybeM's error type is Unit. The next line
    // shows a present value passing by the handler.
    EXPECT_EQ(EC::catchError<MaybeM>(std::optional<int>(), [](Unit) { return std::optional<int>(9); }), 9);
    EXPECT_EQ(EC::catchError<MaybeM>(std::optional<int>(3), [](Unit) { return std::optional<int>(9); }), 3);
    // Building the action raises nothing; the throw and the handler both run when io is called
    // below.
    auto io = EC::catchError<IOm>(EC::throwError<IOm, int>(userError("e")), [](const IOException& e) { return IOm::pure(int(e.description().size())); });
    EXPECT_EQ(io(), 1);
    // The raise records ioError, called in this module, frozen.
    try {
        // The trailing call runs the action. throwError by itself only returns it, so without the
        // call control would reach the failure below.
        EC::throwError<IOm, int>(userError("e"))();
        ADD_FAILURE() << "no raise";
    } catch (const IOException&) {
        // Read inside the handler, before another throw can take the place of the recorded stack.
        const CallStack& cs = lastThrowCallStack();
        EXPECT_TRUE(cs.isFrozen());
        const auto frames = cs.getCallStack();
        // An assertion that ends the test on a mismatch, because the lines after it index the
        // first frame.
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].first, "ioError");
        EXPECT_EQ(frames[0].second.srcLocModule, "Control.Monad.Error.Class");
        EXPECT_EQ(frames[0].second.srcLocPackage, "monadel");
    }
    // error raises an ErrorCall, which is not an IOException, so the handler is passed over and
    // the exception leaves the action.
    auto notIO = EC::catchError<IOm>(IO<int>([]() -> int { error("x"); }), [](const IOException&) { return IOm::pure(0); });
    EXPECT_THROW(notIO(), ErrorCall);

    // StateT over ExceptT: the handler starts from the state catchError began with.
    using X = Ex::ExceptTm<std::string, IdentityM>;
    using SX = St::StateTm<int, X>;
    // With ExceptT underneath, a failure has no state to return, so the 99 is lost. The handler's
    // get sees the 5 that catchError was entered with, and that 5 is both the value and the final
    // state.
    auto failing = SX::bind(SC::put<SX>(99), [](Unit) { return EC::throwError<SX, int>(std::string("bad")); });
    auto handled = EC::catchError<SX>(failing, [](const std::string&) { return SC::get<SX>(); });
    EXPECT_EQ(Tr::forced(Ex::runExceptT(St::runStateT(handled, 5)).runIdentity.right()), (std::pair<int, int>(5, 5)));
    // WriterT: the failed action's output is dropped; the handler's is kept.
    using WX = Wr::WriterTm<std::string, X>;
    // The Left produced here has no place for output, so "lost" disappears, and the final output
    // consists of what the handler writes.
    auto wfail = WX::bind(WC::tell<WX>(std::string("lost")), [](Unit) { return EC::throwError<WX, int>(std::string("e")); });
    auto wh = EC::catchError<WX>(wfail, [](const std::string&) { return WX::bind(WC::tell<WX>(std::string("kept")), [](Unit) { return WX::pure(1); }); });
    EXPECT_EQ(Tr::forced(Ex::runExceptT(Wr::runWriterT(wh)).runIdentity.right()), (std::pair<int, std::string>(1, "kept")));

    // tryError moves the error into the value: the action succeeds, so the outer Either is a Right
    // and the inner one a Left. A success, as in t2, is a Right within a Right.
    auto t1 = EC::tryError<X>(EC::throwError<X, int>(std::string("v")));
    EXPECT_EQ(Ex::runExceptT(t1).runIdentity.right().left(), "v");
    auto t2 = EC::tryError<X>(X::pure(4));
    EXPECT_EQ(Ex::runExceptT(t2).runIdentity.right().right(), 4);
    // The error is rewritten on its way out and the action still fails, unlike with catchError.
    auto we = EC::withError<X>([](const std::string& e) { return e + "!"; }, EC::throwError<X, int>(std::string("w")));
    EXPECT_EQ(Ex::runExceptT(we).runIdentity.left(), "w!");
    EXPECT_EQ(EC::liftEither<E>(Either<std::string, int>(Right<int>{2})).right(), 2);
    // The ExceptT layer with int errors is run away, and its 7 comes back as an error of E after
    // conversion to text.
    auto me = EC::modifyError<E>([](int e) { return std::to_string(e); }, Ex::throwE<int, E>(7));
    EXPECT_EQ(me.left(), "7");
}

TEST(ContClass, EscapesAndLabels) {
    using C = Ct::ContTm<int, IdentityM>;
    // Calling k abandons the rest of the body, so the step yielding 100 is not reached and 5
    // becomes the result of callCC.
    auto esc = CC::callCC<C, int>([](auto k) { return C::bind(k(5), [](int) { return C::pure(100); }); });
    EXPECT_EQ(Ct::evalContT(esc).runIdentity, 5);
    // With k unused, callCC yields what its body yields.
    auto noEsc = CC::callCC<C, int>([](auto) { return C::pure(6); });
    EXPECT_EQ(Ct::evalContT(noEsc).runIdentity, 6);

    // StateT over ContT: the state set before the jump stays.
    using CS = Ct::ContTm<Tr::State::StateOut<int, int>, IdentityM>;
    using S = St::StateTm<int, CS>;
    // The jump carries the state current when k is called, so the result is value 1 with state 2
    // rather than the starting 0.
    auto st = CC::callCC<S, int>([](auto k) { return S::bind(SC::put<S>(2), [k](Unit) { return k(1); }); });
    EXPECT_EQ(Tr::forced(Ct::evalContT(St::runStateT(st, 0)).runIdentity), (std::pair<int, int>(1, 2)));
    // WriterT: the output written in the body before the jump is dropped.
    using CW = Ct::ContTm<Tr::Writer::WriterOut<int, std::string>, IdentityM>;
    using W = Wr::WriterTm<std::string, CW>;
    // The first tell lies outside callCC and is joined by the outer bind, so the jump cannot
    // remove it. The text told inside belongs to the part being abandoned.
    auto wr = W::bind(WC::tell<W>(std::string("before")), [](Unit) {
        return CC::callCC<W, int>([](auto k) { return W::bind(WC::tell<W>(std::string("inside")), [k](Unit) { return k(3); }); });
    });
    EXPECT_EQ(Tr::forced(Ct::evalContT(Wr::runWriterT(wr)).runIdentity), (std::pair<int, std::string>(3, "before")));

    // label as a loop: the code after label runs with 0, 1, 2 and 3.
    using CI = Ct::ContTm<std::vector<int>, IOm>;
    // Declared outside the loop and captured by reference: each jump re-enters the block from its
    // start, and the record must outlive a single pass.
    std::vector<int> seen;
    auto loop = CI::bind(CC::label<CI, int, Unit>(0), [&](std::pair<std::function<App<CI, Unit>(int)>, int> l) {
        seen.push_back(l.second);
        // The jump does not return, so the step bound after it is not run. The bind is there to
        // give this branch the block's vector type, since the jump is declared to yield Unit.
        if (l.second < 3) return CI::bind(l.first(l.second + 1), [&](Unit) { return CI::pure(seen); });
        return CI::pure(seen);
    });
    // The last call runs the IO action; until then the block has not been entered and seen is
    // empty.
    EXPECT_EQ(Ct::evalContT(loop)(), (std::vector<int>{0, 1, 2, 3}));
    // label_: jumping back runs the code after it again.
    int runs = 0;
    auto back = CI::bind(CC::label_<CI>(), [&](Ct::ContT<std::vector<int>, IOm, Unit> again) {
        ++runs;
        // The jump carries no value, so the outside counter is what ends the loop: passes one and
        // two jump, and pass three returns.
        if (runs < 3) return CI::bind(again, [&](Unit) { return CI::pure(std::vector<int>{}); });
        return CI::pure(std::vector<int>{runs});
    });
    EXPECT_EQ(Ct::evalContT(back)(), (std::vector<int>{3}));
}

// label yields the pair (jump, a0); the jump's action and label_'s action yield whatever type
// the caller names, so a jump can stand where the block's own result is expected.
TEST(ContClass, LabelsYieldPairsAndJumpsOfAnyResultType) {
    using C = Ct::ContTm<std::string, IdentityM>;
    // Named with the monad alone, label gives the jump the type of the starting value as its
    // result. The third template argument replaces that type, and label_ falls back to Unit.
    static_assert(std::is_same_v<decltype(CC::label<C>(0)), App<C, std::pair<std::function<App<C, int>(int)>, int>>>);
    static_assert(std::is_same_v<decltype(CC::label<C, int, std::string>(0)),
                                 App<C, std::pair<std::function<App<C, std::string>(int)>, int>>>);
    static_assert(std::is_same_v<decltype(CC::label_<C>()), App<C, App<C, Unit>>>);
    static_assert(std::is_same_v<decltype(CC::label_<C, std::string>()), App<C, App<C, std::string>>>);

    // The jump is the block's result on one branch, a plain value on the other.
    std::string trace;
    // The jump's result type is std::string, the same as the block's, so it can be returned
    // directly with no bind after it. The trace gains one digit per pass, from 0 to 3.
    auto loop = C::bind(CC::label<C, int, std::string>(0), [&](std::pair<std::function<App<C, std::string>(int)>, int> l) {
        trace += std::to_string(l.second);
        if (l.second < 3) return l.first(l.second + 1);
        return C::pure(trace);
    });
    EXPECT_EQ(Ct::evalContT(loop).runIdentity, "0123");
    // label_'s action as the block's result.
    int runs = 0;
    auto back = C::bind(CC::label_<C, std::string>(), [&](App<C, std::string> again) {
        // The counter goes up before the test, so three jumps are made and the fourth pass
        // returns.
        if (++runs < 4) return again;
        return C::pure(std::to_string(runs));
    });
    EXPECT_EQ(Ct::evalContT(back).runIdentity, "4");

    // Through a lifted escape: StateT over ContT keeps the state current at each jump, and the
    // jump's action yields a type other than the label's value.
    using CS = Ct::ContTm<Tr::State::StateOut<int, int>, IdentityM>;
    using S = St::StateTm<int, CS>;
    // Four passes, with label values 0 to 3, add 10 apiece, so the state ends at 40. If a jump
    // fell back to the state at the label, it would end at 10.
    auto counted = S::bind(CC::label<S, int, Unit>(0), [](std::pair<std::function<App<S, Unit>(int)>, int> l) {
        return S::bind(SC::modify<S>([](int s) { return s + 10; }), [l](Unit) {
            // The -1 is a sentinel: it would show up as the result if the code after a jump were
            // run.
            if (l.second < 3) return S::bind(l.first(l.second + 1), [](Unit) { return S::pure(-1); });
            return S::pure(l.second);
        });
    });
    EXPECT_EQ(Tr::forced(Ct::evalContT(St::runStateT(counted, 0)).runIdentity), (std::pair<int, int>(3, 40)));
    int passes = 0;
    // The state doubles from 1 to 2, 4 and 8 over three passes. The last pass returns it through
    // get, so value and state agree.
    auto again = S::bind(CC::label_<S, int>(), [&passes](App<S, int> j) {
        return S::bind(SC::modify<S>([](int s) { return s * 2; }), [&passes, j](Unit) {
            if (++passes < 3) return j;
            return SC::get<S>();
        });
    });
    EXPECT_EQ(Tr::forced(Ct::evalContT(St::runStateT(again, 1)).runIdentity), (std::pair<int, int>(8, 8)));
}

TEST(WriterClass, PairsTransformersAndLifting) {
    using P = Tr::PairWriterM<std::string>;
    // The class function takes (value, output), while this monad stores (output, value), so the
    // parts change places.
    EXPECT_EQ(WC::writer<P>(std::pair<int, std::string>(1, "w")), (std::pair<std::string, int>("w", 1)));
    EXPECT_EQ(WC::listen<P>(std::pair<std::string, int>("w", 1)), (std::pair<std::string, std::pair<int, std::string>>("w", {1, "w"})));
    // censor rewrites the output and leaves the value 2 as it was.
    auto censored = WC::censor<P>([](std::string w) { return w + w; }, std::pair<std::string, int>("ab", 2));
    EXPECT_EQ(censored, (std::pair<std::string, int>("abab", 2)));

    using W = Wr::WriterTm<std::string, IdentityM>;
    using SW = St::StateTm<int, W>;
    // The block's own output is "bc", so listens reports 2 even though "a" was written earlier.
    // Both pieces still reach the final output, and the state change made inside the block
    // survives.
    auto prog = SW::bind(WC::tell<SW>(std::string("a")), [](Unit) {
        return WC::listens<SW>([](const std::string& w) { return w.size(); },
                               SW::bind(WC::tell<SW>(std::string("bc")), [](Unit) { return SC::modify<SW>([](int s) { return s + 1; }); }));
    });
    auto r = Wr::runWriterT(St::runStateT(prog, 0)).runIdentity;
    // The writer's value is a cell holding the state's outcome, whose value is again a cell. Two
    // forces are needed to reach the pair made by listens.
    EXPECT_EQ(r.first.force().first.force().second, 2u);
    EXPECT_EQ(r.first.force().second.force(), 1);
    EXPECT_EQ(r.second.force(), "abc");
    // pass through ExceptT: a Left passes with the output unchanged.
    using XW = Ex::ExceptTm<int, W>;
    auto cen = WC::censor<XW>([](std::string w) { return "<" + w + ">"; }, XW::bind(WC::tell<XW>(std::string("x")), [](Unit) { return XW::pure(1); }));
    EXPECT_EQ(Wr::runWriterT(Ex::runExceptT(cen)).runIdentity.second.force(), "<x>");
    // A Left holds no rewriting function, so there is nothing to apply to the "x" already written.
    auto failed = WC::censor<XW>([](std::string w) { return "<" + w + ">"; }, XW::bind(WC::tell<XW>(std::string("x")), [](Unit) { return Ex::throwE<int, W>(0); }));
    EXPECT_EQ(Wr::runWriterT(Ex::runExceptT(failed)).runIdentity.second.force(), "x");
    static_assert(qz::Control::Monad::RWS::Class::MonadRWS<Rw::RWSTm<int, std::string, int, IdentityM>>);
    static_assert(qz::Control::Monad::RWS::Class::MonadRWS<Ex::ExceptTm<int, Rw::RWSTm<int, std::string, int, IdentityM>>>);
}

// Monads whose writer instances give only one of writer and tell: the defaults supply the other.
struct TellsM : Tr::PairWriterM<std::string> {};
// Both carriers share the pair representation and its bind, which is why their instances can hand
// listen and pass to the instance for PairWriterM.
struct WritesM : Tr::PairWriterM<std::string> {};
} // namespace classes_test_cpp

template <>
struct qz::Control::Monad::Writer::Class::MonadWriterInstance<classes_test_cpp::TellsM>
    : MonadWriterDefaults<classes_test_cpp::TellsM, MonadWriterInstance<classes_test_cpp::TellsM>, std::string> {
    using P = MonadWriterInstance<qz::Control::Monad::Trans::PairWriterM<std::string>>;
    // The angle brackets mark output that went through this tell, so a default writer that stored
    // its output directly would be noticed.
    static std::pair<std::string, qz::Unit> tell(std::string w) { return {"<" + w + ">", qz::Unit{}}; }
    template <class MA>
    static auto listen(MA x) { return P::listen(std::move(x)); }
    template <class MA>
    static auto pass(MA x) { return P::pass(std::move(x)); }
};
template <>
struct qz::Control::Monad::Writer::Class::MonadWriterInstance<classes_test_cpp::WritesM>
    : MonadWriterDefaults<classes_test_cpp::WritesM, MonadWriterInstance<classes_test_cpp::WritesM>, std::string> {
    using P = MonadWriterInstance<qz::Control::Monad::Trans::PairWriterM<std::string>>;
    // Square brackets mark this instance's writer in the same way. The incoming pair is (value,
    // output) and the returned one (output, value).
    template <class A>
    static std::pair<std::string, A> writer(std::pair<A, std::string> p) { return {"[" + p.second + "]", std::move(p.first)}; }
    template <class MA>
    static auto listen(MA x) { return P::listen(std::move(x)); }
    template <class MA>
    static auto pass(MA x) { return P::pass(std::move(x)); }
};

namespace classes_test_cpp {

TEST(WriterClass, DefaultsGiveWriterFromTellAndTellFromWriter) {
    static_assert(WC::MonadWriter<TellsM> && WC::MonadWriter<WritesM>);
    // writer (a, w) is tell w then return a: the instance's own tell marks the output.
    EXPECT_EQ(WC::writer<TellsM>(std::pair<int, std::string>(7, "w")), (std::pair<std::string, int>("<w>", 7)));
    // tell w is writer ((), w).
    EXPECT_EQ(WC::tell<WritesM>(std::string("w")), (std::pair<std::string, Unit>("[w]", Unit{})));
    // Outputs combine in order, the earlier on the left.
    auto two = TellsM::bind(WC::tell<TellsM>(std::string("a")), [](Unit) { return WC::writer<TellsM>(std::pair<int, std::string>(1, "b")); });
    // The first mark comes from tell and the second from the default writer calling that same
    // tell; the inherited bind then joins them.
    EXPECT_EQ(two, (std::pair<std::string, int>("<a><b>", 1)));
    // The default tell goes through the marking writer, so "xy" is recorded as "[xy]" and listens
    // counts four characters. The nesting is (output, (value, count)).
    EXPECT_EQ(WC::listens<WritesM>([](const std::string& w) { return w.size(); }, WC::tell<WritesM>(std::string("xy"))).second.second, 4u);
}

// A jump that grew the stack would overflow it long before the sanitized build's hundred
// thousand jumps.
TEST(ContClass, AMillionLabelJumpsRunInConstantStack) {
    using C = Ct::ContTm<Int, IdentityM>;
    // Static storage lets the lambda below use the constant without a capture.
    static constexpr Int jumps = qz_test::deepSize(1'000'000, 100'000);
    auto loop = C::bind(CC::label<C, Int, Unit>(Int(0)), [](std::pair<std::function<App<C, Unit>(Int)>, Int> l) {
        // As above, -1 would be the result if a step after a jump ran. The label value climbs from
        // 0 to the limit, which is the value finally returned.
        if (l.second < jumps) return C::bind(l.first(l.second + 1), [](Unit) { return C::pure(Int(-1)); });
        return C::pure(l.second);
    });
    EXPECT_EQ(Ct::evalContT(loop).runIdentity, jumps);
    Int runs = 0;
    auto back = C::bind(CC::label_<C, Int>(), [&runs](App<C, Int> again) {
        // runs is raised first, so the block is entered exactly jumps times, with one jump fewer
        // than that.
        if (++runs < jumps) return again;
        return C::pure(runs);
    });
    EXPECT_EQ(Ct::evalContT(back).runIdentity, jumps);
}

}  // namespace classes_test_cpp

namespace classes_test_cpp {

namespace RWC = qz::Control::Monad::RWS::Class;

// ask, tell and get reached through the one MonadRWS constraint.
template <class M>
    requires RWC::MonadRWS<M>
auto askTellGet() {
    // The result packs both inputs as r * 100 + s, so one number shows whether ask and get each
    // reached the right part.
    return M::bind(RC::ask<M>(), [](int r) {
        return M::bind(WC::tell<M>(std::to_string(r)), [r](Unit) { return M::bind(SC::get<M>(), [r](int s) { return M::pure(r * 100 + s); }); });
    });
}
// Some outcome parts are cells and others plain values, as the continuation-passing RWST's output
// is. The test for force happens at compile time, and the branches may return different types.
template <class T>
auto forceAny(const T& c) {
    if constexpr (requires { c.force(); }) return c.force();
    else return c;
}
// Brings the outcomes of differing stacks to one tuple type, so that a single expected value
// serves them all.
template <class Out>
std::tuple<int, int, std::string> flatRWS(const Out& t) {
    auto a = forceAny(std::get<0>(t));
    int v;
    // The value part is a plain int, an Either from ExceptT or an optional from MaybeT. The
    // branches after the first assume success; value() throws on an empty optional.
    if constexpr (std::is_same_v<decltype(a), int>) v = a;
    else if constexpr (requires { a.right(); }) v = a.right();
    else v = a.value();
    return {v, forceAny(std::get<1>(t)), forceAny(std::get<2>(t))};
}

TEST(RWSClass, EverySixInstanceAgreesWithTheStandAloneOnes) {
    using W = std::string;
    using Lz = Tr::RWS::Lazy::RWSTm<int, W, int, IdentityM>;
    using Sc = Rw::RWSTm<int, W, int, IdentityM>;
    using Cp = Tr::RWS::CPS::RWSTm<int, W, int, IdentityM>;
    using XS = Ex::ExceptTm<char, Sc>;
    using IS = Tr::Identity::IdentityTm<Sc>;
    using MS = Tr::Maybe::MaybeTm<Lz>;
    // Environment 7 and state 10 give 7 * 100 + 10 = 710. The state is read but not changed, and
    // the output is the environment as text.
    const std::tuple<int, int, std::string> want(710, 10, "7");
    EXPECT_EQ(flatRWS(Tr::RWS::Lazy::runRWST(askTellGet<Lz>(), 7, 10).runIdentity), want);
    EXPECT_EQ(flatRWS(Rw::runRWST(askTellGet<Sc>(), 7, 10).runIdentity), want);
    EXPECT_EQ(flatRWS(Tr::RWS::CPS::runRWST(askTellGet<Cp>(), 7, 10).runIdentity), want);
    EXPECT_EQ(flatRWS(Rw::runRWST(Ex::runExceptT(askTellGet<XS>()), 7, 10).runIdentity), want);
    EXPECT_EQ(flatRWS(Rw::runRWST(askTellGet<IS>().runIdentityT, 7, 10).runIdentity), want);
    EXPECT_EQ(flatRWS(Tr::RWS::Lazy::runRWST(askTellGet<MS>().runMaybeT, 7, 10).runIdentity), want);
    // The output monoid of ExceptT over lazy RWST is the RWST's own.
    static_assert(std::is_same_v<WC::MonadWriterInstance<Ex::ExceptTm<char, Lz>>::OutputType, W>);
    // Neither the continuation nor the selection transformer carries the writer operations.
    static_assert(!WC::MonadWriter<Ct::ContTm<int, Sc>> && !WC::MonadWriter<Tr::Select::SelectTm<int, Sc>>);
    // The table's slots: the output's monoid, then the reader, writer and state tables.
    using Tab = RWC::MonadRWSInstance<XS>;
    static_assert(std::is_same_v<Tab::MonoidTable, MonoidInstance<W>>);
    static_assert(std::is_same_v<Tab::ReaderTable, RC::MonadReaderInstance<XS>>);
    static_assert(std::is_same_v<Tab::WriterTable, WC::MonadWriterInstance<XS>>);
    static_assert(std::is_same_v<Tab::StateTable, SC::MonadStateInstance<XS>>);
    // The same program as askTellGet, but with each operation taken from the table's slots, so
    // equal results show that the slots lead to the same operations.
    auto viaTable = XS::bind(Tab::ReaderTable::ask(), [](int r) {
        return XS::bind(Tab::WriterTable::tell(std::to_string(r)), [r](Unit) {
            return XS::bind(Tab::StateTable::get(), [r](int s) { return XS::pure(r * 100 + s); });
        });
    });
    EXPECT_EQ(flatRWS(Rw::runRWST(Ex::runExceptT(viaTable), 7, 10).runIdentity), want);
    // Stacks with all three effects but no instance: a reader, state or writer layer over an
    // RWST answers for one of the three itself.
    static_assert(RC::MonadReader<Rd::ReaderTm<char, Sc>> && WC::MonadWriter<Rd::ReaderTm<char, Sc>> &&
                  SC::MonadState<Rd::ReaderTm<char, Sc>>);
    static_assert(!RWC::MonadRWS<Rd::ReaderTm<char, Sc>>);
    static_assert(!RWC::MonadRWS<St::StateTm<char, Sc>>);
    static_assert(!RWC::MonadRWS<Wr::WriterTm<W, Sc>>);
    static_assert(!RWC::MonadRWS<Tr::Accum::AccumTm<W, Sc>>);
    // ExceptT has the combined instance when the monad below it does; here that is a reader layer
    // over RWST, which has none.
    static_assert(!RWC::MonadRWS<Ex::ExceptTm<char, Rd::ReaderTm<char, Sc>>>);
}

TEST(WriterClass, FailuresKeepOutputAndLazyStateIsNotExamined) {
    using W = Wr::WriterTm<std::string, IdentityM>;
    // MaybeT: listen of an action that tells and fails gives Nothing; the output stays.
    using MW = Tr::Maybe::MaybeTm<W>;
    // MaybeT's failure is an ordinary value of the writer beneath it, so the "a" told before it is
    // kept. ExceptT over a writer behaves likewise, unlike a writer over ExceptT.
    auto failing = MW::bind(WC::tell<MW>(std::string("a")), [](Unit) { return Tr::Maybe::nothing<W, int>(); });
    auto heard = Wr::runWriterT(WC::listen<MW>(failing).runMaybeT).runIdentity;
    EXPECT_FALSE(heard.first.force().has_value());
    EXPECT_EQ(heard.second.force(), "a");
    // The function would turn "a" into "aa", so an unchanged "a" proves it was not applied.
    auto passed = Wr::runWriterT(WC::censor<MW>([](std::string w) { return w + w; }, failing).runMaybeT).runIdentity;
    EXPECT_EQ(passed.second.force(), "a"); // not rewritten

    // Lazy StateT: an outcome that throws when examined is left alone by listen; the strict form
    // examines it when the listened action finishes.
    auto poisoned = [](auto tag) {
        using SW = decltype(tag);
        using Out = Tr::State::StateOut<int, int>;
        // The action is built from a raw state function to place a deferred, throwing cell in the
        // value position while the state passes through. The tag's type decides between the lazy
        // and the strict stack.
        return typename SW::template apply<int>{[](Tr::Cell<int> s) {
            return W::bind(WC::tell<W>(std::string("p")), [s](Unit) {
                return W::pure(Out(Tr::Cell<int>::defer([]() -> int { throw std::logic_error("examined"); }), s));
            });
        }};
    };
    using LSW = Tr::State::Lazy::StateTm<int, W>;
    auto lazy = Wr::runWriterT(Tr::State::Lazy::runStateT(WC::listen<LSW>(poisoned(LSW{})), 0)).runIdentity;
    // Output and state can both be read without touching the failing value; the exception appears
    // once the listened value itself is forced.
    EXPECT_EQ(lazy.second.force(), "p");
    EXPECT_EQ(lazy.first.force().second.force(), 0);
    EXPECT_THROW(lazy.first.force().first.force(), std::logic_error);
    using SSW = St::StateTm<int, W>;
    // No cell is forced here, so the exception has to come from running the strict form.
    EXPECT_THROW((void)Wr::runWriterT(St::runStateT(WC::listen<SSW>(poisoned(SSW{})), 0)), std::logic_error);

    // ReaderT: listen pairs the result with the output made under the given environment.
    using RW = Rd::ReaderTm<int, W>;
    // The output's length equals the environment, so "rrr" shows that the listened action ran with
    // 3.
    auto told = RW::bind(RC::ask<RW>(), [](int r) { return WC::tell<RW>(std::string(size_t(r), 'r')); });
    auto rl = Wr::runWriterT(Rd::runReaderT(WC::listen<RW>(told), 3)).runIdentity;
    EXPECT_EQ(rl.first.force().second, "rrr");
}

} // namespace classes_test_cpp
