// The monadic folds and spans of strict and lazy text over a million characters (fifty thousand
// under a sanitizer) in monads whose binds nest one inside the other: lists, Either,
// and an eager counting monad written here; Maybe, which the loops step through, alongside.
// Lazy texts come as one chunk and as one chunk per character.
#include "Control/Monad/Trans/Class.hpp"
#include "Data/Text.hpp"
#include "Data/Text/Internal/Fusion.hpp"
#include "Data/Text/Internal/Fusion/Common.hpp"
#include "Data/Text/Lazy.hpp"
#include "qz/Functor.hpp"
#include "qz/Monad.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace monadic_deep_test_cpp {

namespace T = qz::Data::Text;
namespace L = qz::Data::Text::Lazy;
namespace Tr = qz::Control::Monad::Trans;
using qz::Char;
using qz::Int;
using Strict = T::Internal::Text;
using EitherS = Tr::EitherM<std::string>;

// An eager monad that counts its binds: each bind adds one to the count of the action it
// continues. Its binds nest: the continuation runs inside bind. Outside the unnamed namespace:
// the class tables' check of a monad tag declares a function of it.
template <class A>
struct Counted {
    A value;
    long binds = 0;
};
struct CountedM {
    template <class A>
    using apply = Counted<A>;
    template <class A>
    static Counted<std::decay_t<A>> pure(A&& x) {
        return {std::forward<A>(x), 0};
    }
    template <class A, class K>
    static auto bind(Counted<A> m, K&& k) -> std::invoke_result_t<K&, A> {
        auto r = k(std::move(m.value));
        r.binds += m.binds + 1;
        return r;
    }
};

namespace {

const Int n = qz_test::deepSize(1000000, 50000);

// n characters: 'a' everywhere, one 'z' as the last (or, reversed, as the first).
Strict longText(bool reversed = false) {
    std::string s(std::size_t(n - 1), 'a');
    if (reversed) s.insert(s.begin(), 'z');
    else s += 'z';
    return Strict(s);
}
L::Text oneChunk() { return L::fromStrict(longText()); }
L::Text chunkPerChar(bool reversed = false) {
    std::vector<Strict> cs(std::size_t(n), Strict("a"));
    (reversed ? cs.front() : cs.back()) = Strict("z");
    return L::fromChunks(cs);
}

// The step: counts characters; an 'z' in Either fails with the count so far.
auto countList = [](Int acc, Char) { return std::vector<Int>{acc + 1}; };
auto countMaybe = [](Int acc, Char) { return std::optional<Int>(acc + 1); };
auto countCounted = [](Int acc, Char) { return CountedM::pure(acc + 1); };
auto countEither = [](Int acc, Char c) -> qz::Either<std::string, Int> {
    if (c == U'z') return qz::Left<std::string>{"z after " + std::to_string(acc)};
    return qz::Right<Int>{acc + 1};
};
auto countEitherRight = [](Int acc, Char) -> qz::Either<std::string, Int> { return qz::Right<Int>{acc + 1}; };

// The fold in every monad; binds is the number of binds the counting monad makes (one per
// character, and for lazy text one more per chunk).
template <class Fold>
void foldsInEveryMonad(Fold fold, Int binds = n) {
    EXPECT_EQ(fold.template operator()<qz::ListF>(countList), std::vector<Int>{n});
    EXPECT_EQ(fold.template operator()<qz::MaybeM>(countMaybe), std::optional<Int>(n));
    Counted<Int> c = fold.template operator()<CountedM>(countCounted);
    EXPECT_EQ(c.value, n);
    EXPECT_EQ(c.binds, binds);
    auto right = fold.template operator()<EitherS>(countEitherRight);
    ASSERT_TRUE(right.isRight());
    EXPECT_EQ(right.right(), n);
    auto left = fold.template operator()<EitherS>(countEither);
    ASSERT_TRUE(left.isLeft());
    EXPECT_EQ(left.left(), "z after " + std::to_string(n - 1));
}

} // namespace

TEST(TextMonadicDeep, StrictFoldlM) {
    const Strict t = longText();
    foldsInEveryMonad([&]<class M>(auto f) { return T::foldlM_<M>(f, Int(0), t); });
}

TEST(TextMonadicDeep, LazyFoldlMOneChunk) {
    const L::Text t = oneChunk();
    foldsInEveryMonad([&]<class M>(auto f) { return L::foldlM_<M>(f, Int(0), t); }, n + 1);
}

TEST(TextMonadicDeep, LazyFoldlMChunkPerCharacter) {
    const L::Text t = chunkPerChar();
    foldsInEveryMonad([&]<class M>(auto f) { return L::foldlM_<M>(f, Int(0), t); }, 2 * n);
}

TEST(TextMonadicDeep, StreamFoldlM) {
    const Strict t = longText();
    foldsInEveryMonad([&]<class M>(auto f) {
        return T::Internal::Fusion::Common::foldlM_<M>(f, Int(0), T::Internal::Fusion::stream(t));
    });
}

// The spans walk to the 'z' at the end.
template <class Span>
void spansInEveryMonad(Span span, Int splitAt) {
    auto notZ = [](Char c) { return c != U'z'; };
    auto lens = [](const auto& p) { return std::pair<Int, Int>(T::length(p.first), T::length(p.second)); };
    const std::pair<Int, Int> want(splitAt, n - splitAt);
    auto list = span.template operator()<qz::ListF>([&](Char c) { return std::vector<bool>{notZ(c)}; });
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(lens(list[0]), want);
    EXPECT_EQ(lens(*span.template operator()<qz::MaybeM>([&](Char c) { return std::optional<bool>(notZ(c)); })), want);
    EXPECT_EQ(lens(span.template operator()<CountedM>([&](Char c) { return CountedM::pure(notZ(c)); }).value), want);
    auto e = span.template operator()<EitherS>(
        [&](Char c) -> qz::Either<std::string, bool> { return qz::Right<bool>{notZ(c)}; });
    ASSERT_TRUE(e.isRight());
    EXPECT_EQ(lens(e.right()), want);
}

TEST(TextMonadicDeep, StrictSpans) {
    const Strict t = longText();
    spansInEveryMonad([&]<class M>(auto p) { return T::spanM<M>(p, t); }, n - 1);
    // From the end the 'z' fails at once; every 'a' is examined going the other way.
    const Strict r = longText(true);
    spansInEveryMonad([&]<class M>(auto p) { return T::spanEndM<M>(p, r); }, 1);
}

// One chunk per character: the walk over the chunks (the one-chunk walk is the strict span's).
TEST(TextMonadicDeep, LazySpans) {
    auto strictPair = [](const std::pair<L::Text, L::Text>& q) { return std::pair<Strict, Strict>(L::toStrict(q.first), L::toStrict(q.second)); };
    const L::Text t = chunkPerChar();
    spansInEveryMonad([&]<class M>(auto p) { return qz::FunctorInstance<M>::fmap(strictPair, L::spanM<M>(p, t)); }, n - 1);
    const L::Text rev = chunkPerChar(true);
    spansInEveryMonad([&]<class M>(auto p) { return qz::FunctorInstance<M>::fmap(strictPair, L::spanEndM<M>(p, rev)); }, 1);
}

} // namespace monadic_deep_test_cpp
