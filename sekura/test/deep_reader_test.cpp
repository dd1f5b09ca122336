// The deep forms in a reader over input/output: the result is reduced inside the handler's
// scope there too, and the handler runs with the caller's environment.
#include "Control/Exception/Safe.hpp"
#include "Control/Monad/Trans/Reader.hpp"
#include "qz/List.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace deep_reader_test_cpp {

using namespace qz;
namespace S = qz::Control::Exception::Safe;
using qz::Control::Monad::Trans::Reader::ReaderT;
using qz::Control::Monad::Trans::Reader::ReaderTm;
using qz::Control::Monad::Trans::Reader::runReaderT;
using RIO = ReaderTm<int, IOm>;
using L = qz::List<int>;
using R = ReaderT<int, IOm, L>;

TEST(DeepReader, HiddenFailuresAreCaughtWithTheCallersEnvironment) {
    R hidden{[](const int& e) {
        // The head is ready but the tail raises only when forced, so running this action by itself
        // succeeds. The failure shows once something walks the list, as evaluateDeep does.
        return qz::IO<L>{[e] { return L::cons(e, L::defer([]() -> L { throw ErrorCall("hidden"); })); }};
    }};
    // Negating the environment shows in the result that the handler was given it: 5 becomes -5.
    auto fallback = [](const ErrorCall&) { return R{[](const int& e) { return IOm::pure(L::cons(-e, {})); }}; };
    EXPECT_EQ((runReaderT(S::catchDeep<RIO, ErrorCall>(hidden, fallback), 5)().toVector()), std::vector<int>{-5});
    // Doubling gives 10, which tells this handler's result apart from the -5 of fallback.
    EXPECT_EQ((runReaderT(S::handleAnyDeep<RIO>([](const SomeExceptionValue&) { return R{[](const int& e) { return IOm::pure(L::cons(e * 2, {})); }}; }, hidden), 5)()
                   .toVector()),
              std::vector<int>{10});
    // The reduction raises before the result can be wrapped as Right, so the handler produces the
    // Left.
    auto t = runReaderT(S::tryDeep<RIO, ErrorCall>(hidden), 5)();
    ASSERT_TRUE(t.isLeft());
    EXPECT_EQ(t.left().message(), "hidden");
    EXPECT_TRUE(runReaderT(S::tryAnyDeep<RIO>(hidden), 5)().isLeft());
    // The plain form hands the list back unreduced.
    EXPECT_TRUE((runReaderT(S::try_<RIO, ErrorCall>(hidden), 5)().isRight()));
    // The list form catches everything synchronous and then picks the first handler whose type
    // matches; with environment 7 the fallback gives -7.
    std::vector<S::Handler<RIO, R>> hs{S::Handler<RIO, R>::of<ErrorCall>(fallback)};
    EXPECT_EQ(runReaderT(S::catchesDeep<RIO>(hidden, hs), 7)().toVector(), std::vector<int>{-7});
    // With no failure hidden in it, the reduction must leave the value alone: environment 1 gives
    // head 1 and deferred tail 2.
    R whole{[](const int& e) { return qz::IO<L>{[e] { return L::cons(e, L::defer([e] { return L::cons(e + 1, {}); })); }}; }};
    EXPECT_EQ(runReaderT(S::evaluateDeep<RIO>(whole), 1)().toVector(), (std::vector<int>{1, 2}));
}

} // namespace deep_reader_test_cpp
