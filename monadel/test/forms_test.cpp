/*
 * Runs class operations such as modify, gets, state, listen and censor on transformer stacks over
 * IdentityM and checks which parts of a result stay deferred. The probe is a function that throws
 * once evaluated: a run that returns normally shows it was not called, and forcing one slot of the
 * result then shows where the pending call sits. The typed tests repeat this for the strict and
 * the lazy form, and the plain test covers the continuation-passing transformers.
 */
#include "Control/Monad/RWS/Class.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace forms_test_cpp {

using namespace qz;
namespace Tr = qz::Control::Monad::Trans;
namespace SC = qz::Control::Monad::State::Class;
namespace RC = qz::Control::Monad::Reader::Class;
namespace WC = qz::Control::Monad::Writer::Class;

// A type of its own, so EXPECT_THROW does not accept some other runtime_error in its place.
struct Boom : std::runtime_error {
    Boom() : std::runtime_error("boom") {}
};
int boomInt(int) { throw Boom(); }

template <class Form>
class ClassForms : public ::testing::Test {};
using FormTypes = ::testing::Types<Tr::StrictForm, Tr::LazyForm>;
TYPED_TEST_SUITE(ClassForms, FormTypes);

// The class's modify and gets defer through every layer; modify' fails when the action runs.
TYPED_TEST(ClassForms, ModifyGetsAndModifyPrimeThroughALiftedStack) {
    using F = TypeParam;
    using S = Tr::State::StateTmF<F, int, IdentityM>;
    using RS = Tr::Reader::ReaderTm<char, S>;
    // Peels the stack from the outside in, with the state starting at 1; the result is a pair of
    // value and final state.
    auto run = [](auto m) { return Tr::State::runStateT(Tr::Reader::runReaderT(m, 'r'), 1).runIdentity; };
    auto m = run(SC::modify<RS>(boomInt));
    // The run above stands outside EXPECT_THROW, so an eager call of boomInt would escape and fail
    // the test.
    EXPECT_THROW(m.second.force(), Boom);
    auto g = run(SC::gets<RS>(boomInt));
    // The slots are independent: the untouched state still reads 1 although the value beside it
    // throws.
    EXPECT_EQ(g.second.force(), 1);
    EXPECT_THROW(g.first.force(), Boom);
    // No force here: the throw has to come from the run itself.
    EXPECT_THROW(run(SC::modify_<RS>(boomInt)), Boom);
    // get after put of s yields s, whatever was deferred before.
    auto gp = run(RS::bind(SC::modify<RS>(boomInt), [](Unit) { return RS::bind(SC::put<RS>(8), [](Unit) { return SC::get<RS>(); }); }));
    // forced evaluates both slots, so it would throw if the pending boomInt were still reachable
    // after the put.
    EXPECT_EQ(Tr::forced(gp), (std::pair<int, int>(8, 8)));
}

// state: the strict forms run the transition when the action runs, the lazy forms on demand.
TYPED_TEST(ClassForms, StateTransitionTiming) {
    using F = TypeParam;
    constexpr bool strict = std::is_same_v<F, Tr::StrictForm>;
    using S = Tr::State::StateTmF<F, int, IdentityM>;
    using RW = Tr::RWS::RWSTmF<F, int, std::string, int, IdentityM>;
    // The return type is spelled out because a body that only throws would deduce void.
    auto failing = [](int) -> std::pair<int, int> { throw Boom(); };
    if constexpr (strict) {
        EXPECT_THROW(Tr::State::runStateT(SC::state<S>(failing), 0), Boom);
        EXPECT_THROW(Tr::RWS::runRWST(SC::state<RW>(failing), 0, 0), Boom);
    } else {
        auto p = Tr::State::runStateT(SC::state<S>(failing), 0).runIdentity;
        EXPECT_THROW(p.first.force(), Boom);
        auto t = Tr::RWS::runRWST(SC::state<RW>(failing), 0, 0).runIdentity;
        EXPECT_THROW(std::get<1>(t).force(), Boom);
        // The output does not depend on the failed transition, so it can be forced without a
        // throw.
        EXPECT_EQ(std::get<2>(t).force(), "");
    }
    // reader defers in RWST; put writes nothing and reads no environment.
    auto r = Tr::RWS::runRWST(RC::reader<RW>(boomInt), 0, 0).runIdentity;
    EXPECT_THROW(std::get<0>(r).force(), Boom);
    auto w = Tr::RWS::runRWST(RW::bind(WC::tell<RW>(std::string("a")), [](Unit) { return SC::put<RW>(3); }), 0, 0).runIdentity;
    EXPECT_EQ(Tr::forced(w), (std::tuple<Unit, int, std::string>(Unit{}, 3, "a")));
}

// The continuation-passing forms: RWST defines state, environment and output; WriterT defines
// the output and passes the state through.
TEST(CPSForms, ClassesThroughContinuationPassingTransformers) {
    using RW = Tr::RWS::CPS::RWSTm<int, std::string, int, IdentityM>;
    // With environment 4 and state 10: tell writes "a", modify makes the state 11, listen hands
    // back "b" while still writing it, and asks gives 4 * 2 = 8. The value is "b8" and the output
    // "ab".
    auto prog = RW::bind(WC::tell<RW>(std::string("a")), [](Unit) {
        return RW::bind(SC::modify<RW>([](int s) { return s + 1; }), [](Unit) {
            return RW::bind(WC::listen<RW>(WC::tell<RW>(std::string("b"))), [](std::pair<Unit, std::string> p) {
                return RW::bind(RC::asks<RW>([](int e) { return e * 2; }), [p](int e) { return RW::pure(p.second + std::to_string(e)); });
            });
        });
    });
    auto r = Tr::RWS::CPS::runRWST(prog, 4, 10).runIdentity;
    EXPECT_EQ(std::get<0>(r).force(), "b8");
    EXPECT_EQ(std::get<1>(r).force(), 11);
    // Compared without force, unlike the value and the state.
    EXPECT_EQ(std::get<2>(r), "ab");
    auto m = Tr::RWS::CPS::runRWST(SC::modify<RW>(boomInt), 0, 0).runIdentity;
    EXPECT_THROW(std::get<1>(m).force(), Boom);

    using S = Tr::State::Strict::StateTm<int, IdentityM>;
    using WS = Tr::Writer::CPS::WriterTm<std::string, S>;
    auto ws = WS::bind(WC::tell<WS>(std::string("x")), [](Unit) {
        return WS::bind(SC::put<WS>(3), [](Unit) { return WC::censor<WS>([](std::string w) { return w + "!"; }, SC::get<WS>()); });
    });
    // Running the writer first leaves a state action whose value is the pair of result and output,
    // hence the nested pair in out.first.
    auto out = Tr::State::runStateT(Tr::Writer::CPS::runWriterT(ws), 0).runIdentity;
    EXPECT_EQ(out.first.force(), (std::pair<int, std::string>(3, "x!"))); // censor sees get's own (empty) output
    EXPECT_EQ(out.second.force(), 3);
}

} // namespace forms_test_cpp
