/*
 * Runs small programs in the transformers over Identity or IO and compares the unwrapped result
 * with a value worked out by hand. Programs are built by nesting bind, so a later step sees
 * earlier values through lambda captures; a run function then peels off the transformer and leaves
 * a value of the base monad. Over Identity that value is read from runIdentity, while over IO it
 * is an action that still has to be called. The last test calls bind on the base tags directly,
 * with no transformer around them.
 */
#include "Control/Monad/Trans/Cont.hpp"
#include "Control/Monad/Trans/Except.hpp"
#include "Control/Monad/Trans/Identity.hpp"
#include "Control/Monad/Trans/Maybe.hpp"
#include "Control/Monad/Trans/RWS/Strict.hpp"
#include "Control/Monad/Trans/Reader.hpp"
#include "Control/Monad/Trans/State/Strict.hpp"
#include "Control/Monad/Trans/Writer/Strict.hpp"

#include <gtest/gtest.h>

#include <string>

namespace transformers_test_cpp {

using namespace qz;
using namespace qz::Control::Monad::Trans;
using Data::Functor::Identity::Identity;

namespace St = State::Strict;
namespace Wr = Writer::Strict;

TEST(Transformers, StateThreadsTheStateOverIdentityAndIO) {
    using T = St::StateTm<int, IdentityM>;
    // get yields 4 and put stores 40, but the captured s is still the old 4, so the value is 5.
    // The pair holds the value first, then the final state.
    auto prog = T::bind(St::get<int, IdentityM>(), [](int s) {
        return T::bind(St::put<int, IdentityM>(s * 10), [s](Unit) { return T::pure(s + 1); });
    });
    auto r = forced(St::runStateT(prog, 4).runIdentity);
    EXPECT_EQ(r, (std::pair<int, int>(5, 40)));

    using TI = St::StateTm<std::string, IOm>;
    int effects = 0;
    // The lifted effect returns 1, modify turns "x" into "x1", and gets reports its length, 2.
    auto io = TI::bind(lift<TI>(IO<int>([&] { return ++effects; })), [](int n) {
        return TI::bind(St::modify<std::string, IOm>([n](std::string s) { return s + std::to_string(n); }),
                        [](Unit) { return St::gets<std::string, IOm>([](const std::string& s) { return s.size(); }); });
    });
    auto action = St::runStateT(io, std::string("x"));
    EXPECT_EQ(effects, 0); // nothing runs until the action does
    EXPECT_EQ(forced(action()), (std::pair<size_t, std::string>(2, "x1")));
    EXPECT_EQ(effects, 1);
}

TEST(Transformers, ReaderWriterRWS) {
    using R = Reader::ReaderTm<int, IdentityM>;
    // e is 5 from the outer environment, while the reader inside local sees 10, which gives 15.
    auto rd = R::bind(Reader::ask<int, IdentityM>(),
                      [](int e) { return Reader::local([](int x) { return x * 2; }, Reader::asks<int, IdentityM>([e](int x) { return x + e; })); });
    EXPECT_EQ(Reader::runReaderT(rd, 5).runIdentity, 15);

    using W = Wr::WriterTm<std::string, IdentityM>;
    // listen returns the inner log "b" beside the value and still records it, so the size is 1.
    // censor rewrites the log of its own argument alone: "c" becomes "c!" and the earlier "ab"
    // stays.
    auto wr = W::bind(Wr::tell<IdentityM>(std::string("a")), [](Unit) {
        return W::bind(Wr::listen(Wr::tell<IdentityM>(std::string("b"))), [](std::pair<Unit, std::string> p) {
            return Wr::censor([](std::string w) { return w + "!"; }, Wr::writer<IdentityM>(std::pair<int, std::string>(int(p.second.size()), "c")));
        });
    });
    EXPECT_EQ(forced(Wr::runWriterT(wr).runIdentity), (std::pair<int, std::string>(1, "abc!")));

    namespace Rw = RWS::Strict;
    using RW = Rw::RWSTm<int, std::string, int, IdentityM>;
    // Environment 3 is logged as "w3" and added to state 10. The tuple order is value, state, log.
    auto rws = RW::bind(Rw::ask<int, std::string, int, IdentityM>(), [](int e) {
        return RW::bind(Rw::tell<int, std::string, int, IdentityM>("w" + std::to_string(e)),
                        [e](Unit) { return Rw::modify<int, std::string, int, IdentityM>([e](int s) { return s + e; }); });
    });
    EXPECT_EQ(forced(Rw::runRWST(rws, 3, 10).runIdentity), (std::tuple<Unit, int, std::string>(Unit{}, 13, "w3")));
}

TEST(Transformers, ExceptAndMaybeEndEarly) {
    namespace Ex = Except;
    using E = Ex::ExceptTm<std::string, IdentityM>;
    int reached = 0;
    // The counter sits in the continuation, so it stays 0 as long as the throw skips what follows.
    auto ex = E::bind(Ex::throwE<int, IdentityM>(std::string("bad")), [&](int) {
        ++reached;
        return E::pure(1);
    });
    auto r = Ex::runExceptT(ex).runIdentity;
    ASSERT_TRUE(r.isLeft());
    EXPECT_EQ(r.left(), "bad");
    EXPECT_EQ(reached, 0);
    auto caught = Ex::catchE<std::string>(ex, [](std::string e) { return E::pure(int(e.size())); });
    EXPECT_EQ(Ex::runExceptT(caught).runIdentity.right(), 3);

    using Mb = Maybe::MaybeTm<IOm>;
    auto mb = Mb::bind(Maybe::nothing<IOm, int>(), [&](int) {
        ++reached;
        return Mb::pure(2);
    });
    EXPECT_EQ(Maybe::runMaybeT(mb)(), std::nullopt);
    EXPECT_EQ(reached, 0);
}

TEST(Transformers, ContCallCCEscapes) {
    using C = Cont::ContTm<int, IdentityM>;
    // Calling escape(7) drops the pending step that would give 100. 7 becomes the result of
    // callCC, and the bind outside it still runs, giving 8.
    auto c = Cont::callCC<int, IdentityM, int>([](auto escape) {
        return C::bind(escape(7), [](int) { return C::pure(100); });
    });
    EXPECT_EQ(Cont::evalContT(C::bind(c, [](int x) { return C::pure(x + 1); })).runIdentity, 8);
}

TEST(Transformers, BaseTags) {
    EXPECT_EQ(ListM::bind(std::vector<int>{1, 2}, [](int x) { return std::vector<int>{x, x * 10}; }), (std::vector<int>{1, 10, 2, 20}));
    auto e = EitherM<std::string>::bind(Either<std::string, int>(Left<std::string>{"no"}), [](int x) { return EitherM<std::string>::pure(x); });
    EXPECT_TRUE(e.isLeft());
    // Both functions read the same argument: for 3, a is 3 + 1 = 4, then 4 * 3 = 12.
    auto f = FunctionM<int>::bind(std::function<int(int)>([](int r) { return r + 1; }), [](int a) { return std::function<int(int)>([a](int r) { return a * r; }); });
    EXPECT_EQ(f(3), 12);
    auto w = PairWriterM<std::string>::bind(std::pair<std::string, int>("a", 1), [](int x) { return std::pair<std::string, int>("b", x + 1); });
    EXPECT_EQ(w, (std::pair<std::string, int>("ab", 2)));
}

} // namespace transformers_test_cpp
