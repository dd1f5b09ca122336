// The exception classes on the runtime's own tags for optional values, lists and Either
// SomeException, the ones qz::TagOf finds: throwing, catching and bracketing through them.
#include "Control/Monad/Catch.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace runtime_tags_test_cpp {

using namespace qz;
namespace C = qz::Control::Monad::Catch;
using X = SomeExceptionValue;
using EitherX = Partial<EitherF, X>;

static_assert(C::MonadThrow<MaybeF> && C::MonadThrow<ListF> && C::MonadThrow<TagOf<std::vector<int>>>);
static_assert(C::MonadMask<EitherX> && C::MonadMask<TagOf<Either<X, int>>>);
// Maybe and lists throw only.
static_assert(!C::MonadCatch<MaybeF> && !C::MonadCatch<ListF>);

TEST(RuntimeTags, MaybeAndListsDropTheException) {
    EXPECT_EQ((C::throwM<MaybeF, int>(std::runtime_error("lost"))), std::nullopt);
    EXPECT_EQ((C::throwM<ListF, int>(std::runtime_error("lost"))), std::vector<int>{});
    EXPECT_EQ((C::throwM<TagOf<std::optional<std::string>>, std::string>(std::runtime_error("lost"))), std::nullopt);
}

TEST(RuntimeTags, EitherCarriesCatchesAndBrackets) {
    using R = Either<X, int>;
    R thrown = C::throwM<EitherX, int>(std::runtime_error("boom"));
    ASSERT_TRUE(thrown.isLeft());
    ASSERT_NE(thrown.left().fromException<std::runtime_error>(), nullptr);
    EXPECT_STREQ(thrown.left().fromException<std::runtime_error>()->what(), "boom");

    // A handler of the exception's type takes it; one of another type passes the very Left on.
    auto caught = C::catch_<TagOf<R>, std::runtime_error>(thrown, [](const std::runtime_error& e) { return R(Right<int>{int(std::string(e.what()).size())}); });
    EXPECT_EQ(caught.right(), 4);
    auto passed = C::catch_<EitherX, std::logic_error>(thrown, [](const std::logic_error&) { return R(Right<int>{0}); });
    ASSERT_TRUE(passed.isLeft());
    EXPECT_TRUE(passed.left() == thrown.left());
    int calls = 0;
    EXPECT_EQ((C::catch_<EitherX, std::runtime_error>(R(Right<int>{3}), [&calls](const std::runtime_error&) { ++calls; return R(Right<int>{0}); })).right(), 3);
    EXPECT_EQ(calls, 0);

    // generalBracket hands release how use ended.
    std::vector<std::string> ends;
    auto release = [&ends](const int&, const C::ExitCase<int>& ec) {
        ends.push_back(ec.success() ? "success" : ec.exception() ? "exception" : "abort");
        return Either<X, Unit>(Right<Unit>{Unit{}});
    };
    auto ok = C::generalBracket<EitherX>(R(Right<int>{1}), release, [](const int& a) { return R(Right<int>{a + 1}); });
    EXPECT_EQ(ok.right().first, 2);
    auto failed = C::generalBracket<EitherX>(R(Right<int>{1}), release, [](const int&) { return C::throwM<EitherX, int>(std::runtime_error("use")); });
    ASSERT_TRUE(failed.isLeft());
    EXPECT_STREQ(failed.left().fromException<std::runtime_error>()->what(), "use");
    EXPECT_EQ(ends, (std::vector<std::string>{"success", "exception"}));
}

} // namespace runtime_tags_test_cpp
