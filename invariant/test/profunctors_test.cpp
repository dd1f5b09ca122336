// The Invariant and Invariant2 rows of the profunctors built from others, over the function
// profunctor: what each mapped value computes, with the functions it must not call failing.
#include "Data/Functor/Invariant.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <type_traits>
#include <string>
#include <utility>
#include <vector>

namespace profunctors_test_cpp {

namespace I = qz::Data::Functor::Invariant;
namespace P = qz::Data::Profunctor;
using namespace invariant_fixtures;
using qz::Closure;
using qz::FunctionF;
using qz::Int;
using S = std::string;

// Each table row builds a profunctor value from small integer functions, maps it, runs the result
// on a sample input and compares the answer with a known one. invmap takes a forward and a
// backward function for the last parameter; invmap2 takes such a pair for the first parameter and
// then one for the second. A direction that must stay unused is given a Never. The structs below
// stand in for polymorphic fields: their templated call operators let one object serve whatever
// type a row or a mapping picks.
struct Row {
    const char* name;
    std::function<void()> check;
};

// For every x, the function from x plus one: the polymorphic field of Ran and Codensity.
struct AddOne {
    template <class X>
    Closure<Int(const X&)> operator()(const Closure<Int(const X&)>& u) const {
        // Captures u by value because the returned closure outlives the call that received the
        // reference.
        return [u](const X& x) { return u(x) + 1; };
    }
};
// For every x, the function from x precomposed with doubling: Rift's field.
struct Doubling {
    template <class X>
    Closure<X(const Int&)> operator()(const Closure<X(const Int&)>& u) const {
        // Doubling happens before u sees the number, so the order of steps shows in the result: 21
        // reaches u as 42.
        return [u](const Int& a) { return u(a * 2); };
    }
};
// For every r, the function applied to 7: Coprep's field.
struct AtSeven {
    template <class R>
    R operator()(const Closure<R(const Int&)>& u) const {
        return u(7);
    }
};

// For every c, inc on the first component: Tambara's field.
struct FirstInc {
    // No argument carries the type C here, so the caller names it with a type_identity tag, as in
    // runTambara(std::type_identity<char>{}).
    template <class C>
    Closure<std::pair<Int, C>(const std::pair<Int, C>&)> operator()(std::type_identity<C>) const {
        return [](const std::pair<Int, C>& p) { return std::pair<Int, C>(p.first + 1, p.second); };
    }
};
// For every c, inc on a Left: TambaraSum's field.
struct LeftInc {
    template <class C>
    Closure<qz::Either<Int, C>(const qz::Either<Int, C>&)> operator()(std::type_identity<C>) const {
        // A Right is returned unchanged, so only the Left side shows the effect of inc.
        return [](const qz::Either<Int, C>& e) { return e.isLeft() ? qz::Either<Int, C>(qz::Left<Int>{e.left() + 1}) : e; };
    }
};
// For every x, inc after a function from x: Closure's field.
struct AfterInc {
    template <class X>
    Closure<Closure<Int(const X&)>(const Closure<Int(const X&)>&)> operator()(std::type_identity<X>) const {
        // Two closures are nested: the outer one takes a function k, the inner one runs k and adds
        // one. The inner closure copies k, so it stays valid after the outer call returns.
        return [](const Closure<Int(const X&)>& k) { return Closure<Int(const X&)>([k](const X& x) { return k(x) + 1; }); };
    }
};
// For every functor f, fmap inc: CofreeMapping's field.
struct MapInc {
    template <class F>
    Closure<qz::App<F, Int>(const qz::App<F, Int>&)> operator()(std::type_identity<F>) const {
        // The functor is known only through its tag F, so the mapping goes through
        // FunctorInstance<F>; the same object then works for optionals and for lists.
        return [](const qz::App<F, Int>& xs) { return qz::App<F, Int>(qz::FunctorInstance<F>::fmap([](const Int& x) { return x + 1; }, xs)); };
    }
};
// For every x and y, r . inc . l: Yoneda's field.
struct YonedaInc {
    template <class X, class Y>
    Closure<Y(const X&)> operator()(const Closure<Int(const X&)>& l, const Closure<Y(const Int&)>& r) const {
        // With l reading the digit '1' and r appending "?" to the shown number, the chain gives 1,
        // then 2, then "2?".
        return [l, r](const X& x) { return r(l(x) + 1); };
    }
};

// Passed as the backward function from string to Int in rows where only the output is mapped.
const auto nv = Never<Int>{};
const auto len = [](const S& s) { return Int(s.size()); };
// Reads from char, which differs from the Int and string types used elsewhere, so a row that mixed
// up its input or hidden type with a mapped one would not compile. It expects a decimal digit: '4'
// gives 4.
const Closure<Int(const char&)> digit = [](const char& c) { return Int(c - '0'); };
const Closure<Int(const Int&)> inc = [](const Int& x) { return x + 1; };

// One-argument mapping changes only the last parameter from Int to string, so inputs keep their
// original type and the result comes out as text.
TEST(InvariantProfunctors, EveryRow) {
    const Row rows[] = {
        {"Procompose",
         [] {
             P::Procompose<FunctionF, FunctionF, Int, char, Int> pc{inc, digit};
             auto m = I::invmap(show, nv, pc);
             // second runs before first: '4' becomes 4, inc makes it 5, and show is applied last.
             EXPECT_EQ(m.first(m.second('4')), "5");
         }},
        {"Prep",
         [] {
             P::Prep<FunctionF, char, Int> p{'8', digit};
             auto m = I::invmap(show, nv, p);
             // The point keeps its char type; only the function's result is mapped, so '8' goes
             // through digit to 8 and then to "8".
             EXPECT_EQ(m.value(m.point), "8");
         }},
        {"Rift",
         [] {
             P::Rift<FunctionF, FunctionF, Int, Int, Doubling> r{{}};
             auto m = I::invmap(show, unshow, r);
             // The input reaches u through the forward function: u receives show (2 * 21).
             EXPECT_EQ(m.runRift(Closure<Int(const S&)>(len))(21), 2);
         }},
        {"Coprep",
         [] {
             P::Coprep<FunctionF, Int, AtSeven> c{{}};
             auto m = I::invmap(show, unshow, c);
             // The field hands 7 to whatever function it is given. The mapping puts show in front
             // of that function, so the string function receives "7" and appends the mark.
             EXPECT_EQ(m.runCoprep(Closure<S(const S&)>([](const S& s) { return s + "!"; })), "7!");
         }},
        {"Ran",
         [] {
             P::Ran<FunctionF, FunctionF, Int, Int, AddOne> r{{}};
             auto m = I::invmap(show, nv, r);
             // digit yields 5, AddOne makes it 6, and show applies to that final result rather
             // than to the function passed in.
             EXPECT_EQ(m.runRan(digit)('5'), "6");
         }},
        {"Codensity",
         [] {
             P::Codensity<FunctionF, Int, Int, AddOne> c{{}};
             auto m = I::invmap(show, nv, c);
             EXPECT_EQ(m.runCodensity(digit)('2'), "3");
         }},
        {"Yoneda",
         [] {
             P::Yoneda<FunctionF, Int, Int, YonedaInc> y{{}};
             auto m = I::invmap(show, unshow, y);
             // The second function now takes a string, as it consumes the mapped output; the first
             // still yields Int because the input side is untouched.
             auto k = m.runYoneda(Closure<Int(const char&)>(digit), Closure<S(const S&)>([](const S& s) { return s + "?"; }));
             EXPECT_EQ(k('1'), "2?");
         }},
        {"Tambara",
         [] {
             P::Tambara<FunctionF, Int, Int, FirstInc> t{{}};
             // The second component rides along unchanged while the first goes from 1 to 2 to "2".
             EXPECT_EQ(I::invmap(show, unshow, t).runTambara(std::type_identity<char>{})(std::pair<Int, char>(1, 'a')), (std::pair<S, char>("2", 'a')));
         }},
        {"Closure",
         [] {
             P::ClosureP<FunctionF, Int, Int, AfterInc> c{{}};
             // The function passed in still returns Int; only the function that comes back returns
             // a string.
             auto k = I::invmap(show, unshow, c).runClosure(std::type_identity<char>{})(digit);
             EXPECT_EQ(k('3'), "4");
         }},
        {"Coyoneda",
         [] {
             P::Coyoneda<FunctionF, Int, Int, char, Int> c{digit, inc, inc};
             auto m = I::invmap(show, nv, c);
             // Three stages run in order: in gives 3, value gives 4, and out gives 5 before show.
             // The hidden types between the stages stay as they were, so only out is affected by
             // the mapping.
             EXPECT_EQ(m.out(m.value(m.in('3'))), "5");
         }},
        {"Environment",
         [] {
             P::Environment<FunctionF, Int, Int, char, Int> e{inc, inc, digit};
             auto m = I::invmap(show, nv, e);
             // Here the reader is the last initializer, unlike in the row above, yet the calls
             // still run in, value, out: 1, 2, 3.
             EXPECT_EQ(m.out(m.value(m.in('1'))), "3");
         }},
        {"Pastro",
         [] {
             P::Pastro<FunctionF, Int, Int, Int, char, Int> p{[](const std::pair<Int, Int>& yz) { return yz.first * yz.second; }, inc,
                                                             [](const char& c) { return std::pair<Int, Int>(c - '0', 10); }};
             auto m = I::invmap(show, nv, p);
             auto xz = m.in('4');
             // Only the first component passes through value; the 10 bypasses it and meets the
             // result again in out: (4, 10) becomes (5, 10), then 50.
             EXPECT_EQ(m.out(std::pair<Int, Int>(m.value(xz.first), xz.second)), "50");
         }},
    };
    // A failed EXPECT in one row does not stop the later ones, and the trace adds the row's name
    // to its message.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        r.check();
    }
}

// Two-argument mapping turns both Int parameters into strings, so most samples enter as text
// through unshow and leave as text through show. Rows that pass Never for the first and last
// functions also check that each side is mapped in one direction only.
TEST(Invariant2Profunctors, EveryRow) {
    const Row rows[] = {
        {"Procompose",
         [] {
             // p carries the output side (mapped with g), q the input side (mapped back with f_).
             P::Procompose<FunctionF, FunctionF, Int, Int, Int> pc{inc, inc};
             auto m = I::invmap2(Never<S>{}, unshow, show, nv, pc);
             // Both layers add one between the conversions: "40" is read as 40, then 41, 42, and
             // shown as "42".
             EXPECT_EQ(m.first(m.second("40")), "42");
         }},
        {"Rift",
         [] {
             P::Rift<FunctionF, FunctionF, Int, Int, Doubling> r{{}};
             // The input side is the second argument (back with g_), the output the first.
             auto m = I::invmap2(show, unshow, show, unshow, r);
             auto k = m.runRift(Closure<Int(const S&)>(len));
             // The outer input is parsed to 21 and doubled, and the 42 is shown before len counts
             // its two characters.
             EXPECT_EQ(k("21"), 2);
         }},
        {"Ran",
         [] {
             P::Ran<FunctionF, FunctionF, Int, Int, AddOne> r{{}};
             auto m = I::invmap2(show, unshow, show, unshow, r);
             // The function passed in now returns text, so unshow must bring its "4" back to 4
             // before AddOne can work; the 5 is then shown.
             EXPECT_EQ(m.runRan(Closure<S(const char&)>([](const char& c) { return S(1, c); }))('4'), "5");
         }},
        {"Codensity",
         [] {
             P::Codensity<FunctionF, Int, Int, AddOne> c{{}};
             auto m = I::invmap2(show, unshow, show, unshow, c);
             EXPECT_EQ(m.runCodensity(Closure<S(const char&)>([](const char& c) { return S(1, c); }))('8'), "9");
         }},
        {"PastroSum",
         [] {
             P::PastroSum<FunctionF, Int, Int, Int, Int, Int> p{[](const qz::Either<Int, Int>& e) { return e.isLeft() ? e.left() : -e.right(); }, inc,
                                                               [](const Int& a) { return qz::Either<Int, Int>(qz::Left<Int>{a}); }};
             auto m = I::invmap2(Never<S>{}, unshow, show, nv, p);
             auto x = m.in("5");
             // The row rebuilds the Left after applying value, as the sum form routes only that
             // side through it. out would negate a Right, so a wrong branch would give a negative
             // number.
             EXPECT_EQ(m.out(qz::Either<Int, Int>(qz::Left<Int>{m.value(x.left())})), "6");
         }},
        {"Yoneda",
         [] {
             P::Yoneda<FunctionF, Int, Int, YonedaInc> y{{}};
             auto m = I::invmap2(Never<S>{}, unshow, show, nv, y);
             auto k = m.runYoneda(Closure<S(const char&)>([](const char& c) { return S(1, c); }), Closure<Int(const S&)>(unshow));
             // Both outer functions meet the inner inc through conversions: "5" is parsed to 5,
             // inc gives 6, show makes "6", and the final unshow returns the number 6.
             EXPECT_EQ(k('5'), 6);
         }},
        {"Tambara",
         [] {
             P::Tambara<FunctionF, Int, Int, FirstInc> t{{}};
             auto m = I::invmap2(show, unshow, show, unshow, t);
             EXPECT_EQ(m.runTambara(std::type_identity<char>{})(std::pair<S, char>("41", 'z')), (std::pair<S, char>("42", 'z')));
         }},
        {"TambaraSum",
         [] {
             P::TambaraSum<FunctionF, Int, Int, LeftInc> t{{}};
             auto m = I::invmap2(show, unshow, show, unshow, t);
             auto k = m.runTambaraSum(std::type_identity<char>{});
             // Both branches are checked: a Left is parsed, incremented and shown, while a Right
             // must come through untouched.
             EXPECT_EQ(k(qz::Either<S, char>(qz::Left<S>{"9"})).left(), "10");
             EXPECT_EQ(k(qz::Either<S, char>(qz::Right<char>{'r'})).right(), 'r');
         }},
        {"Closure",
         [] {
             P::ClosureP<FunctionF, Int, Int, AfterInc> c{{}};
             auto m = I::invmap2(show, unshow, show, unshow, c);
             auto k = m.runClosure(std::type_identity<char>{})(Closure<S(const char&)>([](const char& ch) { return S(1, ch); }));
             // The text "4" returned by the inner function is parsed before inc and the sum is
             // shown after it, so both sides of the mapping are used in one call.
             EXPECT_EQ(k('4'), "5");
         }},
        {"CofreeMapping",
         [] {
             P::CofreeMapping<FunctionF, Int, Int, MapInc> c{{}};
             auto m = I::invmap2(show, unshow, show, unshow, c);
             // The tag picks the functor, and the conversions are applied inside it, so the
             // optional stays filled while "1" becomes "2".
             EXPECT_EQ(m.runCofreeMapping(std::type_identity<qz::MaybeF>{})(std::optional<S>("1")), std::optional<S>("2"));
         }},
        {"CofreeTraversing",
         [] {
             P::CofreeTraversing<FunctionF, Int, Int, MapInc> c{{}};
             auto m = I::invmap2(show, unshow, show, unshow, c);
             EXPECT_EQ(m.runCofreeTraversing(std::type_identity<qz::ListF>{})(std::vector<S>{"1", "5"}), (std::vector<S>{"2", "6"}));
             // Two-argument only: no table for the one-argument form (Tambara has both).
             static_assert(I::Invariant2<qz::Tag2Of<decltype(c)>>);
             static_assert(!I::Invariant<qz::TagOf<decltype(c)>>);
             static_assert(!I::Invariant<qz::TagOf<P::CofreeMapping<FunctionF, Int, Int, MapInc>>>);
             static_assert(I::Invariant<qz::TagOf<P::Tambara<FunctionF, Int, Int, FirstInc>>>);
         }},
        {"FreeMapping and FreeTraversing",
         [] {
             auto in = Closure<std::optional<Int>(const Int&)>([](const Int& a) { return std::optional<Int>(a); });
             auto out = Closure<Int(const std::optional<Int>&)>([](const std::optional<Int>& y) { return y.value_or(0) * 10; });
             P::FreeMapping<FunctionF, qz::MaybeF, Int, Int, Int, Int> fm{out, inc, in};
             auto m = I::invmap2(Never<S>{}, unshow, show, nv, fm);
             // value works on plain elements, so it has to be lifted with fmap over the optional
             // that in produces: "4" gives an optional 4, then 5, and out multiplies by 10.
             EXPECT_EQ(m.out(qz::fmap(m.value, m.in("4"))), "50");
             P::FreeTraversing<FunctionF, qz::MaybeF, Int, Int, Int, Int> ft{out, inc, in};
             auto t = I::invmap(show, nv, ft);
             EXPECT_EQ(t.out(qz::fmap(t.value, t.in(1))), "20");
         }},
        {"Cotambara",
         [] {
             // The transformation is kept; the value is mapped with its own profunctor's dimap.
             auto nat = [](const auto& p) { return p; };
             P::Cotambara<FunctionF, FunctionF, decltype(nat), Int, Int> c{nat, inc};
             auto m = I::invmap2(Never<S>{}, unshow, show, nv, c);
             // The kept transformation is the identity, so the result shows the mapped value
             // alone: "1" to 2 to "2".
             EXPECT_EQ(m.nat(m.value)("1"), "2");
             P::CotambaraSum<FunctionF, FunctionF, decltype(nat), Int, Int> cs{nat, inc};
             EXPECT_EQ(I::invmap(show, nv, cs).value(2), "3");
         }},
        {"Copastro and CopastroSum",
         [] {
             // At r = functions and the identity transformation, the old value is inc.
             auto run = []<class R, class Nat>(std::type_identity<R>, const Nat& n) { return n(inc); };
             P::Copastro<FunctionF, Int, Int, decltype(run)> c{run};
             auto id = [](const auto& p) { return p; };
             auto m = I::invmap2(Never<S>{}, unshow, show, nv, c);
             // With the identity as transformation, inc comes back wrapped in the conversions, so
             // "6" gives "7".
             EXPECT_EQ(m.runCopastro(std::type_identity<FunctionF>{}, id)("6"), "7");
             P::CopastroSum<FunctionF, Int, Int, decltype(run)> cs{run};
             EXPECT_EQ(I::invmap(show, nv, cs).runCopastroSum(std::type_identity<FunctionF>{}, id)(8), "9");
         }},
        {"Cayley",
         [] {
             P::Cayley<qz::ListF, FunctionF, Int, Int> c{{inc}};
             auto m = I::invmap2(Never<S>{}, unshow, show, nv, c);
             // Must be an ASSERT, as the next line indexes the list. A failure leaves this row's
             // lambda only, and the loop goes on.
             ASSERT_EQ(m.runCayley.size(), 1u);
             EXPECT_EQ(m.runCayley[0]("1"), "2");
         }},
        {"Coyoneda",
         [] {
             P::Coyoneda<FunctionF, Int, Int, Int, Int> c{inc, inc, inc};
             auto m = I::invmap2(Never<S>{}, unshow, show, nv, c);
             // Each of the three stages adds one, so a skipped stage would show in the total: 0
             // becomes 3.
             EXPECT_EQ(m.out(m.value(m.in("0"))), "3");
         }},
        {"Environment",
         [] {
             P::Environment<FunctionF, Int, Int, Int, Int> e{inc, inc, inc};
             auto m = I::invmap2(Never<S>{}, unshow, show, nv, e);
             EXPECT_EQ(m.out(m.value(m.in("1"))), "4");
         }},
        {"Pastro",
         [] {
             P::Pastro<FunctionF, Int, Int, Int, Int, Int> p{[](const std::pair<Int, Int>& yz) { return yz.first + yz.second; }, inc,
                                                            [](const Int& a) { return std::pair<Int, Int>(a, 100); }};
             auto m = I::invmap2(Never<S>{}, unshow, show, nv, p);
             auto xz = m.in("5");
             // The 100 travels past value untouched: (5, 100) becomes (6, 100), and out adds the
             // two.
             EXPECT_EQ(m.out(std::pair<Int, Int>(m.value(xz.first), xz.second)), "106");
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        r.check();
    }
}

} // namespace profunctors_test_cpp
