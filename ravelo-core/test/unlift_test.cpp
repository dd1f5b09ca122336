// The unlifting class: runners of IO, ReaderT and IdentityT, stored runners and the helpers.
#include "Control/Monad/IO/Unlift.hpp"

#include <gtest/gtest.h>

#include <string>

namespace unlift_test_cpp {

using namespace qz;
using namespace qz::Control::Monad::IO_::Unlift;
using qz::Control::Monad::Trans::Identity::IdentityT;
using qz::Control::Monad::Trans::Identity::IdentityTm;
using qz::Control::Monad::Trans::Reader::ask;
using qz::Control::Monad::Trans::Reader::ReaderT;
using qz::Control::Monad::Trans::Reader::ReaderTm;
using qz::Control::Monad::Trans::Reader::runReaderT;

using RIO = ReaderTm<int, IOm>;

TEST(Unlift, IORunnerIsTheIdentity) {
    int calls = 0;
    qz::IO<int> act = [&] { return ++calls; };
    // Building the action performs nothing; inner and act both wait until w is called.
    qz::IO<int> w = withRunInIO<IOm>([&](IORunner run) { return run(act); });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(w(), 1);
    qz::IO<qz::IO<int>> t = toIO<IOm, int>(act);
    // Running the outer action hands back the inner one without performing it, so calls moves from
    // 1 to 3 only through the two io() lines.
    qz::IO<int> io = t();
    EXPECT_EQ(calls, 1); // toIO performs nothing
    io();
    io();
    EXPECT_EQ(calls, 3);
    // This is the fourth performance of act, so a() gives 4 and the operation 40.
    auto op = liftIOOp<IOm>([](qz::IO<int> a) { return qz::IO<int>{[a] { return a() * 10; }}; }, act);
    EXPECT_EQ(op(), 40);
}

TEST(Unlift, ReaderRunnerKeepsItsEnvironment) {
    // A runner obtained under environment 1, called later under environment 2, still sees 1.
    auto getRunner = askRunInIO<RIO, int>();
    std::function<qz::IO<int>(ReaderT<int, IOm, int>)> run = runReaderT(getRunner, 1)();
    // The action ignores its own environment, 2, and uses the stored runner, whose ask answers
    // with the 1 it was handed out under.
    ReaderT<int, IOm, int> later = {[run](const int&) { return run(ask<int, IOm>()); }};
    EXPECT_EQ(runReaderT(later, 2)(), 1);
    auto plusOne = withRunInIO<RIO>([](ReaderRunner<int, IOm> r) {
        return qz::IO<int>{[r] { return r(ask<int, IOm>())() + 1; }};
    });
    EXPECT_EQ(runReaderT(plusOne, 41)(), 42);
}

TEST(Unlift, IdentityAndStackedTransformers) {
    using IdIO = IdentityTm<IOm>;
    IdentityT<IOm, int> seven{qz::IO<int>{[] { return 7; }}};
    // The runner unwraps seven to its IO action, and the instance wraps the result in IdentityT
    // again.
    auto w = withRunInIO<IdIO>([seven](IdentityRunner<IOm> run) { return run(seven); });
    EXPECT_EQ(w.runIdentityT(), 7);
    // wrappedWithRunInIO with IdentityT's own wrap and unwrap behaves as the instance.
    auto w2 = wrappedWithRunInIO<IOm>([](qz::IO<int> io) { return IdentityT<IOm, int>{io}; },
                                      [](const IdentityT<IOm, int>& m) { return m.runIdentityT; },
                                      [seven](auto run) { return run(seven); });
    EXPECT_EQ(w2.runIdentityT(), 7);
    // ReaderT over IdentityT over IO.
    using Stack = ReaderTm<std::string, IdIO>;
    // The runner supplies "abcd" to the ReaderT layer, then unwraps IdentityT. The trailing call
    // performs the resulting IO action inside body, so body returns the plain length, 4.
    auto len = unlifted<Stack>([](auto run) {
        return run(ReaderT<std::string, IdIO, std::size_t>{[](const std::string& s) {
                   return IdIO::pure(s.size());
               }})();
    });
    EXPECT_EQ(runReaderT(len, std::string("abcd")).runIdentityT(), 4u);
}

TEST(Unlift, WithRaveloGetsTheRecordFirst) {
    std::string order;
    auto act = withRavelo<RIO>([&](Ravelo<RIO> u) {
        order += "f";
        // u is a parameter of the callback and is gone when this action runs, so it is captured by
        // value; order belongs to the test and can be held by reference.
        return qz::IO<int>{[&order, u] {
            order += "io";
            return ravelo(u)(ask<int, IOm>())();
        }};
    });
    EXPECT_EQ(runReaderT(act, 9)(), 9);
    // The callback runs first to make the action, and the action is performed after it: "f", then
    // "io".
    EXPECT_EQ(order, "fio");
    auto l = lifted<RIO>([] { return 3; });
    // A lifted callable takes no runner, so the environment 0 has no effect on its result.
    EXPECT_EQ(runReaderT(l, 0)(), 3);
}

} // namespace unlift_test_cpp
