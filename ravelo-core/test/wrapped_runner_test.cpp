// A one-field wrapper's instance built from wrappedWithRunInIO names its runner, so operations
// written against RunnerOf<M> take it; mutable inners are accepted by every instance and start
// afresh on each performance.
#include "Control/Monad/IO/Unlift.hpp"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

// The instance below must sit outside the file's namespace, so this file is compiled on its own.
namespace wrapped_runner_test_cpp {

using Env = std::string;
using RS = qz::Control::Monad::Trans::Reader::ReaderTm<Env, qz::IOm>;
template <class A>
using RA = qz::Control::Monad::Trans::Reader::ReaderT<Env, qz::IOm, A>;

// A user's monad: one field around ReaderT Env IO.
template <class A>
struct App {
    RA<A> un;
};
struct AppM {
    template <class A>
    using apply = App<A>;
};
struct UnApp {
    template <class A>
    RA<A> operator()(const App<A>& m) const {
        return m.un;
    }
};

} // namespace wrapped_runner_test_cpp

template <>
struct qz::Control::Monad::IO_::Unlift::MonadRaveloInstance<wrapped_runner_test_cpp::AppM> {
    using Runner = WrappedRunner<wrapped_runner_test_cpp::RS, wrapped_runner_test_cpp::UnApp>;
    template <class Inner>
    static auto withRunInIO(Inner inner) {
        using B = IOResult<std::invoke_result_t<Inner&, Runner>>;
        return wrappedWithRunInIO<wrapped_runner_test_cpp::RS>(
            [](wrapped_runner_test_cpp::RA<B> r) { return wrapped_runner_test_cpp::App<B>{std::move(r)}; },
            wrapped_runner_test_cpp::UnApp{}, std::move(inner));
    }
};

namespace wrapped_runner_test_cpp {

using namespace qz;
using namespace qz::Control::Monad::IO_::Unlift;
using qz::Control::Monad::Trans::Identity::IdentityT;
using qz::Control::Monad::Trans::Identity::IdentityTm;
using qz::Control::Monad::Trans::Reader::ask;
using qz::Control::Monad::Trans::Reader::ReaderT;
using qz::Control::Monad::Trans::Reader::ReaderTm;
using qz::Control::Monad::Trans::Reader::runReaderT;

App<int> envSize() {
    return {RA<int>{[](const Env& e) { return qz::IO<int>{[n = int(e.size())] { return n; }}; }}};
}
App<Env> envItself() { return {ask<Env, IOm>()}; }

TEST(WrappedRunner, InstanceNamesItsRunner) {
    static_assert(MonadRavelo<AppM>);
    static_assert(std::is_same_v<RunnerOf<AppM>, WrappedRunner<RS, UnApp>>);
    // As the toolkit's operations take it: by const reference to the named type, one runner for
    // every result type.
    App<int> a1 = envSize();
    auto both = withRunInIO<AppM>([a1](const RunnerOf<AppM>& run) {
        qz::IO<int> n = run(a1);
        qz::IO<Env> e = run(envItself());
        return qz::IO<Env>{[n, e] { return e() + std::to_string(n()); }};
    });
    EXPECT_EQ(runReaderT(both.un, Env("abc"))(), "abc3");
    auto viaUnlifted = unlifted<AppM>([a1](const RunnerOf<AppM>& run) { return run(a1)() * 10; });
    EXPECT_EQ(runReaderT(viaUnlifted.un, Env("ab"))(), 20);
    // A stored runner keeps the environment it was handed out under.
    Ravelo<AppM> u = runReaderT(askRavelo<AppM>().un, Env("kept"))();
    EXPECT_EQ(ravelo(u)(envItself())(), "kept");
    // toIO performs nothing of the action until its IO action runs, then each time.
    int runs = 0;
    App<int> counted{RA<int>{[&runs](const Env& e) { return qz::IO<int>{[&runs, n = int(e.size())] { return ++runs * 10 + n; }}; }}};
    qz::IO<int> io = runReaderT(toIO<AppM, int>(counted).un, Env("xyz"))();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(io(), 13);
    EXPECT_EQ(io(), 23);
}

// An inner that moves its capture out gives the same result on every performance and on every
// copy of the action: each performance calls a fresh copy of it.
TEST(WrappedRunner, MutableInnerStartsAfreshEachRun) {
    qz::IO<Env> hello = [] { return Env("hello"); };
    auto io = withRunInIO<IOm>([act = hello](IORunner run) mutable { return run(std::move(act)); });
    auto ioCopy = io;
    EXPECT_EQ(io(), "hello");
    EXPECT_EQ(io(), "hello");
    EXPECT_EQ(ioCopy(), "hello");

    auto rd = withRunInIO<RS>([act = ask<Env, IOm>()](const RunnerOf<RS>& run) mutable { return run(std::move(act)); });
    qz::IO<Env> rdIO = runReaderT(rd, Env("r"));
    EXPECT_EQ(rdIO(), "r");
    EXPECT_EQ(rdIO(), "r");
    EXPECT_EQ(runReaderT(rd, Env("s"))(), "s");

    using IdIO = IdentityTm<IOm>;
    IdentityT<IOm, Env> idAct{hello};
    auto id = withRunInIO<IdIO>([act = idAct](const RunnerOf<IdIO>& run) mutable { return run(std::move(act)); });
    EXPECT_EQ(id.runIdentityT(), "hello");
    EXPECT_EQ(id.runIdentityT(), "hello");

    // A mutable inner's own state: every performance sees it as built.
    auto app = withRunInIO<AppM>([suffix = Env("!")](const RunnerOf<AppM>& run) mutable {
        suffix += "?";
        return qz::IO<Env>{[io = run(envItself()), suffix] { return io() + suffix; }};
    });
    EXPECT_EQ(runReaderT(app.un, Env("a"))(), "a!?");
    EXPECT_EQ(runReaderT(app.un, Env("b"))(), "b!?");
}

} // namespace wrapped_runner_test_cpp
