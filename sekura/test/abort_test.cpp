// The bracket forms when use ends a MaybeT or ExceptT computation early (Nothing, Left): which
// clean-ups run, told what, in which masking state, and what the whole gives.
#include "Control/Exception/Safe.hpp"
#include "Control/Monad/Trans/Except.hpp"
#include "Control/Monad/Trans/Maybe.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace abort_test_cpp {

using namespace qz;
namespace S = qz::Control::Exception::Safe;
namespace Tr = qz::Control::Monad::Trans;
namespace Ex = Tr::Except;
namespace Mb = Tr::Maybe;
using MIO = Mb::MaybeTm<IOm>;
using XIO = Ex::ExceptTm<std::string, IOm>;

// How each transformer stops early, and how the stop shows in the run result.
template <class TM>
struct Stop;
template <>
struct Stop<MIO> {
    static auto stop() { return Mb::nothing<IOm, int>(); }
    template <class MA>
    static bool stopped(const MA& m) {
        // The trailing call runs the whole computation, so clean-ups happen here and an exception
        // raised by one leaves through here. An empty optional is the early stop.
        return !Mb::runMaybeT(m)().has_value();
    }
};
template <>
struct Stop<XIO> {
    static auto stop() { return Ex::throwE<int, IOm>(std::string("stop")); }
    template <class MA>
    static bool stopped(const MA& m) {
        auto r = Ex::runExceptT(m)();
        // The payload is compared too, so a Left carrying any other string does not pass for this
        // stop.
        return r.isLeft() && r.left() == "stop";
    }
};

template <class TM>
class AbortTest : public ::testing::Test {};
using Stacks = ::testing::Types<MIO, XIO>;
TYPED_TEST_SUITE(AbortTest, Stacks);

// Runs once for each entry of Stacks, so both transformers must give the same table of results.
TYPED_TEST(AbortTest, CleanUpsAfterAnEarlyStop) {
    using TM = TypeParam;
    using St = Stop<TM>;
    int runs = 0;
    MaskingState state = MaskingState::Unmasked;
    std::optional<bool> sawException;
    // Calling record() only builds an action; the count and the masking state change when that
    // action runs. That is why rows can pass record() as an argument without counting anything.
    auto record = [&] {
        return Tr::liftIO<TM>([&] {
            ++runs;
            state = getMaskingState();
            return Unit{};
        });
    };
    auto release = [&](const int&) { return record(); };
    auto use = [](const int&) { return St::stop(); };
    struct Row {
        const char* name;
        std::function<bool()> run; // whether the whole stopped early
        int runs;                  // clean-ups run
    };
    // A stop reaches the release as an exit case without an exception. Forms that clean up on
    // every exit therefore run it once, while the OnError and exception forms find ec.exception()
    // empty and return Unit, giving 0.
    const Row rows[] = {
        {"bracket", [&] { return St::stopped(S::bracket<TM>(TM::pure(1), release, use)); }, 1},
        {"bracket_", [&] { return St::stopped(S::bracket_<TM>(TM::pure(1), record(), St::stop())); }, 1},
        {"bracketWithError", [&] {
             return St::stopped(S::bracketWithError<TM>(
                 TM::pure(1),
                 [&](std::optional<SomeExceptionValue> e, const int&) {
                     // Written only when the release runs, so the optional staying empty after the
                     // loop would mean it never did.
                     sawException = e.has_value();
                     return record();
                 },
                 use));
         }, 1},
        {"bracketOnError", [&] { return St::stopped(S::bracketOnError<TM>(TM::pure(1), release, use)); }, 0},
        {"bracketOnError_", [&] { return St::stopped(S::bracketOnError_<TM>(TM::pure(1), record(), St::stop())); }, 0},
        {"finally", [&] { return St::stopped(S::finally<TM>(St::stop(), record())); }, 1},
        {"onException", [&] { return St::stopped(S::onException<TM>(St::stop(), record())); }, 0},
        {"withException", [&] {
             return St::stopped(S::withException<TM, SomeExceptionValue>(St::stop(), [&](const SomeExceptionValue&) { return record(); }));
         }, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share these variables through the captured references, so each starts from zero
        // and Unmasked.
        runs = 0;
        state = MaskingState::Unmasked;
        EXPECT_TRUE(row.run());
        EXPECT_EQ(runs, row.runs);
        // Where no clean-up ran, state still holds the Unmasked set above, so there is nothing to
        // compare. The bracket forms mask the release itself; finally runs its clean-up inside the
        // mask it opens, outside restore.
        if (row.runs) {
            EXPECT_EQ(state, MaskingState::MaskedUninterruptible);
        }
    }
    // bracketWithError's release hears of no exception after a stop.
    EXPECT_EQ(sawException, std::optional<bool>(false));
}

// Clean-up failures are dropped only when an exception is already propagating. After a stop there
// is none, so the release is bound without ignoreExceptions and its own exception comes out.
TYPED_TEST(AbortTest, AReleaseThatRaisesAfterAStopIsRaised) {
    using TM = TypeParam;
    using St = Stop<TM>;
    // The return type is spelled out because a body that only throws would otherwise be deduced as
    // void, and liftIO is to carry a Unit.
    auto raise = [] { return Tr::liftIO<TM>([]() -> Unit { throw std::runtime_error("release"); }); };
    EXPECT_THROW(St::stopped(S::bracket<TM>(TM::pure(1), [&](const int&) { return raise(); }, [](const int&) { return St::stop(); })),
                 std::runtime_error);
    EXPECT_THROW(St::stopped(S::finally<TM>(St::stop(), raise())), std::runtime_error);
    // bracketOnError runs nothing after a stop, so nothing is raised.
    EXPECT_TRUE(St::stopped(S::bracketOnError<TM>(TM::pure(1), [&](const int&) { return raise(); }, [](const int&) { return St::stop(); })));
}

} // namespace abort_test_cpp
