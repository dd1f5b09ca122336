// The zepto parser over grammars and chains as deep as their input: a recursive grammar over
// input nested a million levels deep, and choices, maps and binds chained a million long, run
// and are destroyed in bounded stack over every monad it runs in. Also the parser made from
// its own run function, over the state's input.
#include "Data/Zephran/Zepto.hpp"

#include "Control/Monad/Trans/Class.hpp"
#include "qz/Monad.hpp"
#include "qz/Utf8.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// A monad that binds by nesting and says nothing more of itself: a box around a value.
// (Outside the unnamed namespace: the class tables probe its members, which a tag of internal
// linkage would leave undefined.)
template <class A>
struct ZeptoDeepBox {
    A v;
};
struct ZeptoDeepBoxM {
    template <class A>
    using apply = ZeptoDeepBox<A>;
    template <class A>
    static ZeptoDeepBox<std::decay_t<A>> pure(A&& x) {
        return {std::forward<A>(x)};
    }
    template <class A, class K>
    static auto bind(ZeptoDeepBox<A> m, K&& k) {
        return k(std::move(m.v));
    }
};

namespace zepto_deep_test_cpp {

using namespace qz;
namespace Zp = qz::Data::Zephran::Zepto;
namespace Tr = qz::Control::Monad::Trans;
using BS = qz::Data::ByteString::ByteString;

namespace {

// Nesting over identity; over the other monads, whose binds go through their own stack guard,
// the same paths at a fifth of the depth; chains (three hundred thousand, or twenty thousand
// under the address sanitizer, overflowed the stack before the guard, over every monad, and in
// their release).
constexpr Int depth = qz_test::deepSize(1'000'000, 50'000);
constexpr Int otherDepth = qz_test::deepSize(200'000, 20'000);
constexpr Int chainLength = qz_test::deepSize(300'000, 30'000);

// The outcome of parseT's action, whatever the monad.
template <class A> Either<String, A> outcome(const Data::Functor::Identity::Identity<Either<String, A>>& x) { return x.runIdentity; }
template <class A> Either<String, A> outcome(const std::optional<Either<String, A>>& x) { return x.value(); }
template <class A> Either<String, A> outcome(const Either<std::string, Either<String, A>>& x) { return x.right(); }
template <class A> Either<String, A> outcome(const std::vector<Either<String, A>>& x) {
    EXPECT_EQ(x.size(), 1u);
    return x.at(0);
}
template <class A> Either<String, A> outcome(const ZeptoDeepBox<Either<String, A>>& x) { return x.v; }
template <class A> Either<String, A> outcome(const IO<Either<String, A>>& x) { return x(); }

template <class A>
std::string res(const Either<String, A>& e) {
    if (e.isLeft()) return "L:" + toUtf8(e.left());
    return "R:" + toUtf8(qz::show(e.right()));
}
template <class M, class A>
std::string run(const Zp::ZeptoT<M, A>& p, const BS& in) {
    return res(outcome(Zp::parseT(p, in)));
}

// Nested brackets: "(((...)))" gives its depth. Each level runs the grammar again from inside
// its own run.
template <class M>
Int nestedDepth(const BS& in) {
    using P = Zp::ZeptoT<M, Int>;
    std::function<P()> nested = [&nested]() -> P {
        auto inner = qz::bind(Zp::string<M>(BS("(")), [&nested](Unit) {
            return qz::before(qz::fmap([](Int n) { return n + 1; }, nested()), Zp::string<M>(BS(")")));
        });
        return qz::alt(P(inner), qz::pure<Zp::ZeptoF<M>>(Int(0)));
    };
    auto r = outcome(Zp::parseT(nested(), in));
    EXPECT_TRUE(r.isRight());
    return r.isRight() ? r.right() : -1;
}

template <class M>
void deepGrammar(Int d) {
    std::string in = std::string(static_cast<std::size_t>(d), '(') + std::string(static_cast<std::size_t>(d), ')');
    EXPECT_EQ(nestedDepth<M>(BS(in)), d);
    // Unclosed at the bottom: every level falls back to no brackets, the outermost included.
    if constexpr (std::is_same_v<M, IdentityM>) {
        EXPECT_EQ(nestedDepth<M>(BS(std::string(static_cast<std::size_t>(d), '('))), 0);
    }
}

// Chains built one combinator at a time, run and then destroyed here.
template <class M>
void longChains() {
    using P = Zp::ZeptoT<M, BS>;
    const std::size_t n = static_cast<std::size_t>(chainLength);
    const BS in("ab");
    {
        std::vector<P> failing(n, Zp::take<M>(5));
        EXPECT_EQ(run(qz::mconcat(failing), in), "L:mempty");
        failing.back() = Zp::take<M>(1);
        EXPECT_EQ(run(Zp::mconcatZ(failing), in), R"(R:"a")");
    }
    {
        P right = Zp::take<M>(5), left = Zp::take<M>(5);
        for (std::size_t i = 0; i < n; ++i) {
            right = qz::alt(Zp::take<M>(5), std::move(right));
            left = qz::alt(std::move(left), qz::fail<Zp::ZeptoF<M>, BS>(U"left"));
        }
        EXPECT_EQ(run(right, in), "L:insufficient input");
        EXPECT_EQ(run(left, in), "L:left");
    }
    {
        P mapped = Zp::take<M>(1);
        for (std::size_t i = 0; i < n; ++i) mapped = qz::fmap([](const BS& b) { return b; }, std::move(mapped));
        EXPECT_EQ(run(mapped, in), R"(R:"a")");
    }
    {
        // >>= nested to the left and to the right, and *>: each step takes nothing.
        P left = Zp::take<M>(1), right = Zp::take<M>(1), then = Zp::take<M>(1);
        for (std::size_t i = 0; i < n; ++i) {
            left = qz::bind(std::move(left), [](const BS& b) { return qz::pure<Zp::ZeptoF<M>>(b); });
            right = qz::bind(Zp::take<M>(0), [r = std::move(right)](const BS&) { return r; });
            then = qz::then_(Zp::take<M>(0), std::move(then));
        }
        EXPECT_EQ(run(left, in), R"(R:"a")");
        EXPECT_EQ(run(right, in), R"(R:"a")");
        EXPECT_EQ(run(then, in), R"(R:"a")");
    }
}

} // namespace

TEST(ZeptoDeep, RecursiveGrammarOverIdentity) { deepGrammar<IdentityM>(depth); }
TEST(ZeptoDeep, RecursiveGrammarOverMaybe) { deepGrammar<MaybeM>(otherDepth); }
TEST(ZeptoDeep, RecursiveGrammarOverEither) { deepGrammar<Tr::EitherM<std::string>>(otherDepth); }
TEST(ZeptoDeep, RecursiveGrammarOverList) { deepGrammar<Tr::ListM>(otherDepth); }
TEST(ZeptoDeep, RecursiveGrammarOverOwnMonad) { deepGrammar<ZeptoDeepBoxM>(otherDepth); }
TEST(ZeptoDeep, RecursiveGrammarOverIO) { deepGrammar<IOm>(otherDepth); }

TEST(ZeptoDeep, LongChainsOverIdentity) { longChains<IdentityM>(); }
TEST(ZeptoDeep, LongChainsOverMaybe) { longChains<MaybeM>(); }
TEST(ZeptoDeep, LongChainsOverEither) { longChains<Tr::EitherM<std::string>>(); }
TEST(ZeptoDeep, LongChainsOverList) { longChains<Tr::ListM>(); }
TEST(ZeptoDeep, LongChainsOverOwnMonad) { longChains<ZeptoDeepBoxM>(); }
TEST(ZeptoDeep, LongChainsOverIO) { longChains<IOm>(); }

// A chain built and dropped without a run.
TEST(ZeptoDeep, UnrunChainsAreReleased) {
    auto live = std::make_shared<int>(0);
    struct Witness {
        std::shared_ptr<int> live;
        explicit Witness(std::shared_ptr<int> l) : live(std::move(l)) { ++*live; }
        Witness(const Witness& o) : live(o.live) { ++*live; }
        ~Witness() { --*live; }
    };
    {
        const Witness w(live);
        Zp::ZeptoT<IdentityM, BS> p = Zp::take(1);
        for (Int i = 0; i < chainLength; ++i) p = qz::fmap([w](const BS& b) { return b; }, std::move(p));
        EXPECT_EQ(*live, chainLength + 1);
    }
    EXPECT_EQ(*live, 0);
}

// Parsers made from their run functions: the run gets the state with the input not consumed
// yet, and the state it hands back is where the next parser starts, whether a suffix of the
// input or a new input altogether.
namespace {
template <class M>
Zp::ZeptoT<M, BS> firstTwo() {
    return Zp::Parser<M>([](const Zp::S& s) {
        if (s.input.size() < 2) return qz::pure<M>(Zp::Result<BS>(Zp::Fail<BS>{U"short"}));
        BS taken = s.input.unsafeSlice(0, 2);
        return qz::pure<M>(Zp::Result<BS>(Zp::OK<BS>{taken, Zp::S{s.input.unsafeSlice(2, s.input.size() - 2)}}));
    });
}
// Replaces what is left by the given input.
template <class M>
Zp::ZeptoT<M, Unit> replaceInput(std::string with) {
    return Zp::Parser<M>([with](const Zp::S&) { return qz::pure<M>(Zp::Result<Unit>(Zp::OK<Unit>{Unit{}, Zp::S{BS(with)}})); });
}
template <class M>
void ownRunFunctions() {
    auto rest = Zp::takeWhile<M>([](Word8) { return true; });
    auto pair = [](const BS& a, const BS& b) { return std::pair<BS, BS>(a, b); };
    EXPECT_EQ(run(firstTwo<M>(), BS("abc")), R"(R:"ab")");
    EXPECT_EQ(run(firstTwo<M>(), BS("a")), "L:short");
    EXPECT_EQ(run(qz::liftA2(pair, firstTwo<M>(), rest), BS("abcde")), R"(R:("ab","cde"))");
    EXPECT_EQ(run(qz::then_(Zp::take<M>(1), qz::liftA2(pair, firstTwo<M>(), rest)), BS("abcde")), R"(R:("bc","de"))");
    // The run starts over from the choice's state after its first alternative consumed input.
    EXPECT_EQ(run(qz::alt(qz::then_(Zp::take<M>(2), Zp::take<M>(9)), firstTwo<M>()), BS("abcd")), R"(R:"ab")");
    // A new input: the parsers after it read it, and slices of it outlive the run.
    auto swapped = qz::then_(Zp::take<M>(1), qz::then_(replaceInput<M>("xyz"), qz::liftA2(pair, Zp::take<M>(1), rest)));
    EXPECT_EQ(run(swapped, BS("abc")), R"(R:("x","yz"))");
    auto many = qz::then_(replaceInput<M>("pqr"), qz::many(Zp::take<M>(1)));
    EXPECT_EQ(run(many, BS("abc")), R"(R:["p","q","r"])");
    EXPECT_EQ(run(qz::then_(replaceInput<M>(""), Zp::atEnd<M>()), BS("abc")), "R:True");
    // An attempt that took a new input and then failed gives the old one back.
    auto swapThenFail = qz::then_(replaceInput<M>("xyz"), Zp::take<M>(9));
    EXPECT_EQ(run(qz::alt(swapThenFail, Zp::take<M>(2)), BS("abcd")), R"(R:"ab")");
    EXPECT_EQ(run(qz::liftA2(pair, qz::fmap([](const std::vector<BS>&) { return BS(); }, qz::many(swapThenFail)), rest), BS("abcd")),
              R"(R:("","abcd"))");
    auto swapThenTake = qz::then_(replaceInput<M>("xyz"), Zp::take<M>(1));
    EXPECT_EQ(run(qz::then_(qz::alt(qz::then_(swapThenTake, Zp::take<M>(3)), Zp::take<M>(1)), rest), BS("abcd")), R"(R:"bcd")");
    // The field runParser is the run function.
    auto direct = Zp::take<M>(2).runParser(Zp::S{BS("abc")});
    static_assert(std::is_same_v<decltype(direct), App<M, Zp::Result<BS>>>);
}
} // namespace

TEST(ZeptoOwnRun, OverIdentity) { ownRunFunctions<IdentityM>(); }
TEST(ZeptoOwnRun, OverMaybe) { ownRunFunctions<MaybeM>(); }
TEST(ZeptoOwnRun, OverIO) { ownRunFunctions<IOm>(); }

TEST(ZeptoOwnRun, RunParserGivesTheOutcomeAndState) {
    Zp::Result<BS> r = Zp::take(2).runParser(Zp::S{BS("abc")}).runIdentity;
    ASSERT_TRUE(r.isOK());
    auto& ok = std::get<Zp::OK<BS>>(r);
    EXPECT_EQ(ok.value, BS("ab"));
    EXPECT_EQ(ok.state.input, BS("c"));
    Zp::Result<BS> f = Zp::take(4).runParser(Zp::S{BS("abc")}).runIdentity;
    ASSERT_FALSE(f.isOK());
    EXPECT_EQ(toUtf8(std::get<Zp::Fail<BS>>(f).message), "insufficient input");
    // The state's input shares the storage of the input it was cut from.
    BS in("abcdef");
    Zp::Result<Unit> s = Zp::string(BS("ab")).runParser(Zp::S{in}).runIdentity;
    ASSERT_TRUE(s.isOK());
    EXPECT_EQ(std::get<Zp::OK<Unit>>(s).state.input.data(), in.data() + 2);
}

// stimes n tries its parser n times on the same state; all failing, the last failure stands.
TEST(ZeptoOwnRun, StimesTriesEachCopy) {
    for (Int n : {1, 2, 3, 5, 8, 13}) {
        int tries = 0;
        auto p = qz::then_(Zp::liftIO<IOm, Unit>(IO<Unit>([&tries] { ++tries; return Unit{}; })),
                           qz::bind(Zp::take<IOm>(1), [&tries](const BS&) {
                               return qz::fail<Zp::ZeptoF<IOm>, BS>(fromUtf8("try " + std::to_string(tries)));
                           }));
        SCOPED_TRACE(n);
        EXPECT_EQ(run(qz::stimes(n, p), BS("ab")), "L:try " + std::to_string(n));
        EXPECT_EQ(tries, n);
        tries = 0;
        EXPECT_EQ(run(Zp::stimesZ(n, p), BS("ab")), "L:try " + std::to_string(n));
        EXPECT_EQ(tries, n);
    }
    EXPECT_EQ(qz_test::errorOf([] { (void)Zp::stimesZ(0, Zp::take(1)); }), "stimes: positive multiplier expected");
}

} // namespace zepto_deep_test_cpp
