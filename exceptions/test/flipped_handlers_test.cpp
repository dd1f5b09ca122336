// The handler-first forms handleIOError and handleIf, and mapCatchT.
#include "Control/Monad/Catch.hpp"
#include "Control/Monad/Catch/Pure.hpp"

#include <gtest/gtest.h>

#include <string>

namespace flipped_handlers_test_cpp {

using namespace qz;
using namespace qz::Control::Monad::Catch;
using CI = Pure::CatchTm<IdentityM>;

// Builds an action that throws a user error when run; building it throws nothing.
IO<int> failing(std::string what) { return throwM<IOm, int>(userError(std::move(what))); }
IO<int> value(int x) { return IOm::pure(x); }

TEST(FlippedHandlers, HandleIOErrorCatchesOnlyIOErrors) {
    // Returns the length of the description, so the 3 for "abc" shows that the handler received
    // the original exception.
    auto h = [](const IOException& e) { return value(int(e.description().size())); };
    EXPECT_EQ((handleIOError<IOm>(h, failing("abc"))()), 3);
    EXPECT_EQ((handleIOError<IOm>(h, value(7))()), 7);
    // An ArithException is outside the handler's type and comes out of the run.
    EXPECT_THROW((handleIOError<IOm>(h, throwM<IOm, int>(ArithException(ArithException::Kind::Overflow)))()), ArithException);
}

TEST(FlippedHandlers, HandleIfRethrowsWhatThePredicateRefuses) {
    auto isK = [](const IOException& e) { return e.description() == "k"; };
    auto h = [](const IOException&) { return value(1); };
    EXPECT_EQ((handleIf<IOm, IOException>(isK, h, failing("k"))()), 1);
    // Written as a try block rather than EXPECT_THROW because the description is checked as well
    // as the type.
    try {
        handleIf<IOm, IOException>(isK, h, failing("z"))();
        FAIL() << "expected the refused exception";
    } catch (const IOException& e) {
        EXPECT_EQ(e.description(), "z"); // the original, unchanged
    }
    // A success consults neither predicate nor handler.
    EXPECT_EQ((handleIf<IOm, IOException>(isK, h, value(4))()), 4);
}

TEST(FlippedHandlers, MapCatchTMapsTheInnerOutcome) {
    using R = Either<SomeExceptionValue, int>;
    using S = Either<SomeExceptionValue, std::string>;
    // The function receives the whole inner outcome, not just a value, so it must deal with both
    // sides. A Left is rebuilt because its Either type changes with the result type; a Right of 21
    // becomes "42".
    auto toText = [](const App<IdentityM, R>& m) {
        const R& r = m.runIdentity;
        if (r.isLeft()) return IdentityM::pure(S(Left<SomeExceptionValue>{r.left()}));
        return IdentityM::pure(S(Right<std::string>{std::to_string(r.right() * 2)}));
    };
    auto ok = Pure::mapCatchT<IdentityM, std::string>(toText, CI::pure(21));
    EXPECT_EQ(Pure::runCatch(ok).right(), "42");
    auto thrown = throwM<CI, int>(userError("no"));
    auto bad = Pure::runCatch(Pure::mapCatchT<IdentityM, std::string>(toText, thrown));
    ASSERT_TRUE(bad.isLeft());
    // The exception is carried over equal to the one thrown.
    EXPECT_EQ(bad.left(), Pure::runCatch(thrown).left());
}

} // namespace flipped_handlers_test_cpp
