// The error class on the runtime's own tags for optional values and Either, the ones qz::TagOf
// finds: generic code that deduces its monad from a value reaches the same tables.
#include "Control/Monad/Error/Class.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace runtime_tags_test_cpp {

using namespace qz;
namespace EC = qz::Control::Monad::Error::Class;
using Str = std::string;
using EitherStr = Partial<EitherF, Str>;

static_assert(EC::MonadError<MaybeF> && EC::MonadError<TagOf<std::optional<int>>>);
static_assert(EC::MonadError<TagOf<Either<int, int>>> && EC::MonadError<EitherStr>);
static_assert(std::is_same_v<EC::MonadErrorInstance<MaybeF>::ErrorType, Unit>);
static_assert(std::is_same_v<EC::MonadErrorInstance<EitherStr>::ErrorType, Str>);

// A computation written once against the class, its monad deduced from the value it is given.
template <class MA>
MA recoverWith(MA x, MA fallback) {
    using M = TagOf<MA>;
    return EC::catchError<M>(std::move(x), [fallback](const auto&) { return fallback; });
}

TEST(RuntimeTags, MaybeThrowsAndCatchesTheUnitError) {
    EXPECT_EQ((EC::throwError<MaybeF, int>(Unit{})), std::nullopt);
    EXPECT_EQ(recoverWith(std::optional<int>(), std::optional<int>(9)), 9);
    EXPECT_EQ(recoverWith(std::optional<int>(3), std::optional<int>(9)), 3);
    EXPECT_EQ((EC::tryError<MaybeF>(std::optional<int>())), (std::optional<Either<Unit, int>>(Left<Unit>{Unit{}})));
    EXPECT_EQ((EC::liftEither<MaybeF>(Either<Unit, int>(Right<int>{4}))), 4);
}

TEST(RuntimeTags, EitherThrowsAndCatchesItsLeft) {
    using R = Either<Str, int>;
    EXPECT_EQ((EC::throwError<EitherStr, int>(Str("no"))), R(Left<Str>{"no"}));
    // The handler sees the very error; a Right never reaches it.
    int calls = 0;
    auto handled = EC::catchError<TagOf<R>>(R(Left<Str>{"ab"}), [&calls](const Str& e) { ++calls; return R(Right<int>{int(e.size())}); });
    EXPECT_EQ(handled, R(Right<int>{2}));
    EXPECT_EQ(EC::catchError<EitherStr>(R(Right<int>{7}), [&calls](const Str&) { ++calls; return R(Right<int>{0}); }), R(Right<int>{7}));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(recoverWith(R(Left<Str>{"x"}), R(Right<int>{1})), R(Right<int>{1}));
    EXPECT_EQ((EC::withError<EitherStr>([](const Str& e) { return e + "!"; }, R(Left<Str>{"x"}))), R(Left<Str>{"x!"}));
    EXPECT_EQ((EC::tryError<EitherStr>(R(Left<Str>{"y"}))), (Either<Str, Either<Str, int>>(Right<Either<Str, int>>{Left<Str>{"y"}})));
}

} // namespace runtime_tags_test_cpp
