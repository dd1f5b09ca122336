// parseWith over a monad the caller picks, fed a million one-unit pieces (thirty thousand under
// a sanitizer), and the zepto parser's repetitions over as many rounds: lists, Either,
// Maybe and an eager counting monad written here, whose binds nest one inside the other; and
// parseWith's IO action, which refills afresh every time it runs.
#include "util.hpp"

#include "Control/Monad/Trans/Class.hpp"
#include "Data/Zephran/ByteString.hpp"
#include "Data/Zephran/Combinator.hpp"
#include "Data/Zephran/Text.hpp"
#include "Data/Zephran/Zepto.hpp"
#include "qz/Functor.hpp"
#include "qz/IO.hpp"
#include "qz/Monad.hpp"
#include "qz_test/Support.hpp"

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace feed_deep_test_cpp {

using namespace ztest;
namespace ZB = qz::Data::Zephran::ByteString;
namespace ZT = qz::Data::Zephran::Text;
namespace Tr = qz::Control::Monad::Trans;
namespace Zp = qz::Data::Zephran::Zepto;
namespace C = qz::Data::Zephran::Combinator;
using EitherS = Tr::EitherM<std::string>;

// An eager monad that counts its binds; the continuation runs inside bind. Outside the unnamed
// namespace: the class tables' check of a monad tag declares a function of it.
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

const Int n = qz_test::deepSize(1000000, 30000);

// A parser that needs n units, started on an empty first piece: one refill per unit.
template <class I>
auto needN() {
    if constexpr (std::is_same_v<I, BS>) return ZB::Parser<BS>(ZB::Internal::take(n));
    else return T::Parser<Txt, Txt>(ZT::Internal::take(n));
}
template <class I>
Int lengthOf(const I& x) {
    if constexpr (std::is_same_v<I, BS>) return Int(x.size());
    else return x.length;
}

// The outcome: Done with all n units taken.
template <class I, class A>
void expectAllTaken(const T::IResult<I, A>& r) {
    ASSERT_TRUE(r.isDone()) << render(r);
    EXPECT_EQ(lengthOf(std::get<T::Done<I, A>>(r).value), n);
}

// The refill is an action of the monad, performed (bound) once for every Partial: a value of
// one piece feeds the run to its end in each monad, the counting monad shows one bind per
// refill, and an Either whose action fails ends the run with that failure.
template <class I, class Feed>
void feedsInEveryMonad(Feed feed) {
    const I one = chunk<I>("a");
    auto list = feed.template operator()<qz::ListF>(std::vector<I>{one});
    ASSERT_EQ(list.size(), 1u);
    expectAllTaken(list[0]);

    auto just = feed.template operator()<qz::MaybeM>(std::optional<I>(one));
    ASSERT_TRUE(just.has_value());
    expectAllTaken(*just);
    EXPECT_FALSE(feed.template operator()<qz::MaybeM>(std::optional<I>()).has_value());

    Counted<T::IResult<I, I>> counted = feed.template operator()<CountedM>(CountedM::pure(one));
    expectAllTaken(counted.value);
    EXPECT_EQ(counted.binds, n);

    auto right = feed.template operator()<EitherS>(qz::Either<std::string, I>(qz::Right<I>{one}));
    ASSERT_TRUE(right.isRight());
    expectAllTaken(right.right());
    auto left = feed.template operator()<EitherS>(qz::Either<std::string, I>(qz::Left<std::string>{"refill"}));
    ASSERT_TRUE(left.isLeft());
    EXPECT_EQ(left.left(), "refill");
}

} // namespace

TEST(FeedDeep, ByteStringParseWith) {
    const auto p = needN<BS>();
    feedsInEveryMonad<BS>([&]<class M>(auto refill) { return ZB::parseWith<M>(refill, p, bs("")); });
}

TEST(FeedDeep, TextParseWith) {
    const auto p = needN<Txt>();
    feedsInEveryMonad<Txt>([&]<class M>(auto refill) { return ZT::parseWith<M>(refill, p, tx("")); });
}

// The IO action is an IO value that feeds afresh every time it runs: the second run refills as
// the first did, and a change in what refill gives shows.
TEST(FeedDeep, IOActionRefillsEveryRun) {
    auto check = [](auto parseWith, auto piece) {
        int refills = 0;
        char letter = 'x';
        qz::IO<decltype(piece(""))> refill = [&] {
            ++refills;
            return piece(std::string(1, letter));
        };
        auto act = parseWith(refill);
        static_assert(std::is_same_v<decltype(act), qz::IO<std::invoke_result_t<decltype(act)>>>);
        EXPECT_EQ(refills, 0);
        EXPECT_EQ(render(act()), R"(Done "" "xx")");
        EXPECT_EQ(refills, 2);
        letter = 'y';
        EXPECT_EQ(render(act()), R"(Done "" "yy")");
        EXPECT_EQ(refills, 4);
        // An IO value as any other: fmap takes it, and the mapped action refills when run.
        qz::IO<bool> done = qz::fmap([](const auto& r) { return r.isDone(); }, act);
        EXPECT_TRUE(done());
        EXPECT_EQ(refills, 6);
    };
    check([](auto refill) { return ZB::parseWith<qz::IOm>(refill, ZB::Parser<BS>(ZB::Internal::take(2)), bs("")); },
          [](const std::string& s) { return bs(s); });
    check([](auto refill) { return ZT::parseWith<qz::IOm>(refill, T::Parser<Txt, Txt>(ZT::Internal::take(2)), tx("")); },
          [](const std::string& s) { return tx(s); });

    // A long feed runs in one action, as often as asked.
    long refills = 0;
    auto act = ZB::parseWith<qz::IOm>(qz::IO<BS>([&] { ++refills; return bs("a"); }), needN<BS>(), bs(""));
    for (int run = 1; run <= 2; ++run) {
        expectAllTaken(act());
        EXPECT_EQ(refills, run * n);
    }
}

// The zepto parser's repetitions over the same monads: one bind of the caller's monad per round.
namespace {
template <class M>
Zp::ZeptoT<M, BS> letterZ() {
    return Zp::bindZ(Zp::take<M>(1), [](const BS& b) {
        if (b.data()[0] >= 'a' && b.data()[0] <= 'z') return Zp::pureZ<M, BS>(b);
        return Zp::failZ<M, BS>(U"letter");
    });
}
template <class A>
A rightOf(const qz::Either<String, A>& e) {
    EXPECT_TRUE(e.isRight());
    return e.right();
}
// The value of an action of each monad (a missing one throws).
template <class A> A theValue(const std::vector<A>& xs) { EXPECT_EQ(xs.size(), 1u); return xs.at(0); }
template <class A> A theValue(const std::optional<A>& x) { return x.value(); }
template <class A> A theValue(const Counted<A>& x) { return x.value; }
template <class A> A theValue(const qz::Either<std::string, A>& x) { EXPECT_TRUE(x.isRight()); return x.right(); }

template <class M>
void repetitionsIn() {
    std::string big(std::size_t(n), 'q');
    big += ",x";
    auto counted = [](const std::vector<BS>& v) { return Int(v.size()); };
    EXPECT_EQ(rightOf(theValue(Zp::parseT(qz::fmap(counted, qz::many(letterZ<M>())), BS(big)))), n);
    auto rest = rightOf(theValue(Zp::parseT(qz::then_(C::skipMany(letterZ<M>()), Zp::take<M>(2)), BS(big))));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rest.data()), rest.size()), ",x");
}
} // namespace

TEST(FeedDeep, ZeptoRepetitions) {
    repetitionsIn<qz::ListF>();
    repetitionsIn<EitherS>();
    repetitionsIn<qz::MaybeM>();
    repetitionsIn<CountedM>();
}

} // namespace feed_deep_test_cpp
