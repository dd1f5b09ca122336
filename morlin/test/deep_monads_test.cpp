// A parse of 250,000 characters (10,000 under a sanitizer, where a parse step costs far more)
// that runs an action of the caller's monad at every character, in monads whose binds nest
// one inside the other: lists, Either, and an eager counting monad written here; Maybe, which
// the parser steps through, alongside.
#include "fixtures.hpp"

#include "Control/Monad/Trans/Class.hpp"
#include "Text/Morlin/Instances.hpp"
#include "qz/Functor.hpp"
#include "qz/Monad.hpp"
#include "qz_test/Support.hpp"

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace deep_monads_test_cpp {

using namespace morlin_fixtures;
namespace Tr = qz::Control::Monad::Trans;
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

const std::size_t n = std::size_t(qz_test::deepSize(250000, 10000));

template <class A>
A theValue(const std::vector<A>& xs) {
    EXPECT_EQ(xs.size(), 1u);
    return xs.at(0);
}
template <class A>
A theValue(const std::optional<A>& x) {
    return x.value();
}
template <class A>
A theValue(const Counted<A>& x) {
    return x.value;
}
template <class A>
A theValue(const qz::Either<std::string, A>& x) {
    EXPECT_TRUE(x.isRight());
    return x.right();
}

// Every character is read, then an action of M counts it; at the end, the position.
template <class M>
void liftedActionPerCharacter() {
    const String text(n, U'a');
    Int hits = 0;
    auto counting = Prim::lift<S, Unit, M, Int>(qz::pure<M>(Int(1)));
    auto step = Prim::parserBind(Prim::then_(MChar::anyChar<S, Unit, M>(), counting), [&hits](Int k) {
        hits += k;
        return Prim::parserReturn<S, Unit, M>(Unit{});
    });
    auto p = Prim::then_(Prim::skipMany(step), Prim::getPosition<S, Unit, M>());
    auto r = theValue(Prim::runPT(p, Unit{}, U"", S(text)));
    ASSERT_TRUE(r.isRight());
    EXPECT_EQ(r.right().column(), Int(n) + 1);
    EXPECT_EQ(hits, Int(n));
}

} // namespace

TEST(DeepMonads, LiftedActionPerCharacter) {
    {
        SCOPED_TRACE("list");
        liftedActionPerCharacter<qz::ListF>();
    }
    {
        SCOPED_TRACE("Either");
        liftedActionPerCharacter<EitherS>();
    }
    {
        SCOPED_TRACE("Maybe");
        liftedActionPerCharacter<qz::MaybeM>();
    }
    {
        SCOPED_TRACE("counting");
        liftedActionPerCharacter<CountedM>();
    }
}

// An Either action that fails at the last character ends the run with that failure.
TEST(DeepMonads, EitherFailsAtTheLastCharacter) {
    const String text(n, U'a');
    std::size_t seen = 0;
    auto step = Prim::parserBind(MChar::anyChar<S, Unit, EitherS>(), [&seen](Char) {
        ++seen;
        qz::Either<std::string, Unit> act = Tr::EitherM<std::string>::pure(Unit{});
        if (seen == n) act = qz::Left<std::string>{"stopped at " + std::to_string(seen)};
        return Prim::lift<S, Unit, EitherS, Unit>(act);
    });
    auto r = Prim::runPT(Prim::skipMany(step), Unit{}, U"", S(text));
    ASSERT_TRUE(r.isLeft());
    EXPECT_EQ(r.left(), "stopped at " + std::to_string(n));
}

} // namespace deep_monads_test_cpp
