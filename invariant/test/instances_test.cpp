// Every Invariant and Invariant2 instance from one table of cases each: the mapped value, and
// the functions the instance must not call given as ones that fail the test.
#include "Data/Functor/Invariant.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

#include "Data/IntMap.hpp"
#include "Data/Map.hpp"
#include "Data/Sequence.hpp"

#include <complex>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace instances_test_cpp {

namespace I = qz::Data::Functor::Invariant;
namespace C = qz::Data::Functor::Contravariant;
namespace T = qz::Control::Monad::Trans;
namespace B = qz::Data::Bifunctor;
namespace P = qz::Data::Profunctor;
using namespace invariant_fixtures;
using qz::Closure;
using qz::Either;
using qz::Int;
using qz::Left;
using qz::Right;
using S = std::string;

// One named case of a table. The check returns void, which the ASSERT_ macros need: when one fails
// inside a check it returns from that check alone, and the loop goes on to the next row.
struct Row {
    // Not owned: the tables give string literals, which outlive every row.
    const char* name;
    std::function<void()> check;
};

// Forward show, backward unshow, or a backward function that must not run.
const auto nv = Never<Int>{};
// Takes the forward place in rows whose structure only consumes its value. Its result type S still
// tells invmap what to map to, though running it throws. Both constants stand at namespace scope,
// so the rows' lambdas can use them without a capture.
const auto ns = Never<S>{};

// Each row maps a structure of Int to one of std::string, so the value's type changes and a result
// left unmapped would not compare. A row passes nv or ns for the direction that must stay unused;
// where it passes working functions for both, it makes no claim that either goes unused. An
// exception that a row does not catch, NeverCalled included, ends the whole test, so the rows
// after it do not run.
TEST(InvariantInstances, EveryRow) {
    const Row rows[] = {
        {"pair", [] { EXPECT_EQ(I::invmap(show, nv, std::pair<char, Int>('a', 1)), (std::pair<char, S>('a', "1"))); }},
        {"triple", [] { EXPECT_EQ(I::invmap(show, nv, std::tuple<char, bool, Int>('a', true, 2)), (std::tuple<char, bool, S>('a', true, "2"))); }},
        {"5-tuple",
         [] {
             // Only the last component is the mapped one: the four ints before it keep both type
             // and value.
             EXPECT_EQ(I::invmap(show, nv, std::tuple<int, int, int, int, Int>(1, 2, 3, 4, 5)), (std::tuple<int, int, int, int, S>(1, 2, 3, 4, "5")));
         }},
        {"function", [] { EXPECT_EQ(I::invmap(show, nv, Closure<Int(const char&)>([](const char& c) { return Int(c - '0'); }))('7'), "7"); }},
        {"Either",
         [] {
             EXPECT_EQ(I::invmap(show, nv, Either<char, Int>(Right<Int>{3})).right(), "3");
             // A Left has no Int to map, yet the result's type still changes from Either<char,
             // Int> to Either<char, S>, so the 'x' has to be carried over into the new type.
             EXPECT_EQ(I::invmap(show, nv, Either<char, Int>(Left<char>{'x'})).left(), 'x');
         }},
        {"Maybe", [] { EXPECT_EQ(I::invmap(show, nv, std::optional<Int>(4)), std::optional<S>("4")); }},
        {"list", [] { EXPECT_EQ(I::invmap(show, nv, std::vector<Int>{1, 2}), (std::vector<S>{"1", "2"})); }},
        {"lazy list",
         [] {
             // The lazy list is turned into a vector for the comparison, which walks it to its
             // end; the source must therefore be finite.
             auto xs = I::invmap(show, nv, qz::List<Int>::fromVector({5, 6}));
             EXPECT_EQ(xs.toVector(), (std::vector<S>{"5", "6"}));
         }},
        {"NonEmpty", [] { EXPECT_EQ(I::invmap(show, nv, qz::NonEmpty<Int>{1, {2}}).head, "1"); }},
        {"Identity", [] { EXPECT_EQ(I::invmap(show, nv, qz::Data::Functor::Identity::Identity<Int>{8}).runIdentity, "8"); }},
        {"Const", [] { EXPECT_EQ((I::invmap(show, nv, qz::Data::Functor::Const::Const<char, Int>{'k'}).getConst), 'k'); }},
        {"Proxy", [] { EXPECT_EQ(I::invmap(show, nv, qz::Data::Proxy::Proxy<Int>{}), qz::Data::Proxy::Proxy<S>{}); }},
        {"IO",
         [] {
             // Counts the runs of the action, to tell building the mapped action from running it:
             // still 0 after invmap, then 1 after the single call of m.
             int runs = 0;
             // The comma operator counts first and then yields 9. The action holds a reference to
             // runs, so it must not outlive this row.
             qz::IO<Int> act = [&] { return ++runs, Int(9); };
             auto m = I::invmap(show, nv, act);
             EXPECT_EQ(runs, 0);
             EXPECT_EQ(m(), "9");
             EXPECT_EQ(runs, 1);
         }},
        {"STM", [] { EXPECT_EQ(qz::atomically(I::invmap(show, nv, qz::STM<Int>([] { return Int(3); }))), "3"); }},
        {"ZipList",
         [] {
             auto z = I::invmap(show, nv, qz::Control::Applicative::ZipList<Int>{qz::List<Int>::fromVector({1, 2})});
             EXPECT_EQ(z.getZipList.toVector(), (std::vector<S>{"1", "2"}));
         }},
        {"WrappedMonad",
         [] {
             auto w = I::invmap(show, nv, qz::Control::Applicative::WrappedMonad<qz::MaybeF, Int>{std::optional<Int>(4)});
             EXPECT_EQ(w.unwrapMonad, std::optional<S>("4"));
         }},
        {"ReadP",
         [] {
             namespace RP = qz::Text::ParserCombinators::ReadP;
             // The parser takes one or more '7' characters and yields how many it took, so the Int
             // to map comes from the input itself.
             auto p = I::invmap(show, nv, RP::fmap([](const qz::String& d) { return Int(d.size()); }, RP::munch1([](qz::Char c) { return c == U'7'; })));
             // On "777x" the run stops before the 'x' with a length of 3, which show turns into
             // "3".
             auto rs = RP::readP_to_S(p, U"777x");
             // An ASSERT, since back() on an empty result would be undefined.
             ASSERT_FALSE(rs.empty());
             EXPECT_EQ(rs.back().first, "3");
         }},
        {"Dual", [] { EXPECT_EQ(I::invmap(show, nv, qz::Data::Monoid::Dual<Int>{1}).getDual, "1"); }},
        {"Sum", [] { EXPECT_EQ(I::invmap(show, nv, qz::Data::Monoid::Sum<Int>{2}).getSum, "2"); }},
        {"Product", [] { EXPECT_EQ(I::invmap(show, nv, qz::Data::Monoid::Product<Int>{3}).getProduct, "3"); }},
        {"monoid First", [] { EXPECT_EQ(I::invmap(show, nv, qz::Data::Monoid::First<Int>{std::optional<Int>(4)}).getFirst, std::optional<S>("4")); }},
        {"monoid Last", [] { EXPECT_FALSE(I::invmap(show, nv, qz::Data::Monoid::Last<Int>{std::nullopt}).getLast); }},
        {"Min", [] { EXPECT_EQ(I::invmap(show, nv, qz::Data::Semigroup::Min<Int>{5}).getMin, "5"); }},
        {"Max", [] { EXPECT_EQ(I::invmap(show, nv, qz::Data::Semigroup::Max<Int>{6}).getMax, "6"); }},
        {"semigroup First", [] { EXPECT_EQ(I::invmap(show, nv, qz::Data::Semigroup::First<Int>{7}).getFirst, "7"); }},
        {"semigroup Last", [] { EXPECT_EQ(I::invmap(show, nv, qz::Data::Semigroup::Last<Int>{8}).getLast, "8"); }},
        {"Alt", [] { EXPECT_EQ((I::invmap(show, nv, qz::Data::Monoid::Alt<qz::MaybeF, Int>{std::optional<Int>(1)}).getAlt), std::optional<S>("1")); }},
        {"Endo",
         [] {
             qz::Data::Monoid::Endo<Int> twice{[](Int x) { return 2 * x; }};
             // An Int goes in and comes out, so both directions are needed: "21" is read as 21,
             // doubled to 42 and shown as "42".
             EXPECT_EQ(I::invmap(show, unshow, twice).appEndo("21"), "42");
         }},
        {"Complex",
         [] {
             // 1.5 becomes 3 and -2 becomes -4. Both are exact in float, so plain equality is
             // enough. The element type changes from double to float, which proves that invmap
             // does not need the two types to be equal.
             auto z = I::invmap([](const double& x) { return float(x * 2); }, Never<double>{}, std::complex<double>(1.5, -2));
             EXPECT_EQ(z, std::complex<float>(3, -4));
         }},
        {"Complex of any part type",
         [] {
             using qz::Data::Complex::Complex;
             EXPECT_EQ(I::invmap(show, nv, Complex<Int>{3, -4}), (Complex<S>{"3", "-4"}));
             // The real part is mapped first: its failure is the one raised.
             auto fails = [](const Int& x) -> S { throw std::runtime_error(x > 0 ? "re" : "im"); };
             // With parts 1 and -1 the message tells which part was mapped first: a positive x
             // throws "re", the other one "im".
             try {
                 (void)I::invmap(fails, nv, Complex<Int>{1, -1});
                 // Without this line a mapping that threw nothing would pass unnoticed.
                 ADD_FAILURE() << "no failure";
             } catch (const std::runtime_error& e) {
                 EXPECT_STREQ(e.what(), "re");
             }
         }},
        {"Array",
         [] {
             namespace A = qz::Data::Array::Base;
             // Indices and elements are both Int here, so a mapping that touched the indices as
             // well would show up in the checks below.
             auto a = A::listArray<A::Array<Int, Int>>({1, 3}, {7, 8, 9});
             auto b = I::invmap(show, nv, a);
             // The bounds stay the Int pair 1 and 3; only the elements become text.
             EXPECT_EQ(A::bounds(b), (std::pair<Int, Int>(1, 3)));
             EXPECT_EQ(A::elems(b), (std::vector<S>{"7", "8", "9"}));
         }},
        {"Kleisli",
         [] {
             qz::Control::Arrow::Kleisli<qz::MaybeF, char, Int> k{[](const char& c) { return std::optional<Int>(c - '0'); }};
             // The function's result is mapped inside its optional: '3' gives an optional 3, then
             // an optional "3". The char input is left alone.
             EXPECT_EQ(I::invmap(show, nv, k).runKleisli('3'), std::optional<S>("3"));
         }},
        {"Compose",
         [] {
             qz::Data::Functor::Compose::Compose<qz::ListF, qz::MaybeF, Int> c{{std::optional<Int>(1), std::nullopt}};
             // The mapping reaches through both layers: the 1 inside the first optional becomes
             // "1", while the empty optional stays empty and keeps its place in the list.
             EXPECT_EQ(I::invmap(show, unshow, c).getCompose, (std::vector<std::optional<S>>{"1", std::nullopt}));
         }},
        {"functor Product",
         [] {
             // Both halves hold Ints, one in an optional and one in a list, so a single invmap has
             // to map them both.
             qz::Data::Functor::Product::Product<qz::MaybeF, qz::ListF, Int> p{std::optional<Int>(1), {2, 3}};
             auto m = I::invmap(show, nv, p);
             EXPECT_EQ(m.first, std::optional<S>("1"));
             EXPECT_EQ(m.second, (std::vector<S>{"2", "3"}));
         }},
        {"functor Sum",
         [] {
             using Sm = qz::Data::Functor::Sum::Sum<qz::MaybeF, qz::ListF, Int>;
             // The side must be kept as well as mapped: InR stays InR with its list, and InL below
             // stays InL with its optional.
             EXPECT_EQ(I::invmap(show, nv, Sm::InR({4})).inR(), (std::vector<S>{"4"}));
             EXPECT_EQ(I::invmap(show, nv, Sm::InL(std::optional<Int>(5))).inL(), std::optional<S>("5"));
         }},
        {"Predicate",
         [] {
             C::Predicate<Int> even{[](const Int& x) { return x % 2 == 0; }};
             // A predicate consumes its value, so only the backward function runs: "4" is read as
             // 4, and 4 is even.
             EXPECT_TRUE(I::invmap(ns, unshow, even)("4"));
         }},
        {"Comparison",
         [] { EXPECT_EQ(I::invmap(ns, [](const S& s) { return Int(s.size()); }, C::defaultComparison<Int>())("ab", "c"), qz::GT); }},
        {"Equivalence", [] { EXPECT_TRUE(I::invmap(ns, unshow, C::defaultEquivalence<Int>())("07", "7")); }},
        {"Op", [] { EXPECT_EQ(I::invmap(ns, unshow, C::Op<bool, Int>{[](const Int& x) { return x > 1; }})("2"), true); }},
        {"IdentityT",
         [] { EXPECT_EQ((I::invmap(show, nv, T::Identity::IdentityT<qz::MaybeF, Int>{std::optional<Int>(1)}).runIdentityT), std::optional<S>("1")); }},
        {"ReaderT",
         [] {
             T::Reader::ReaderT<char, qz::MaybeF, Int> r{[](const char& c) { return std::optional<Int>(c - 'a'); }};
             // 'c' - 'a' is 2, which the optional carries and show makes "2". The environment
             // stays a char.
             EXPECT_EQ(I::invmap(show, nv, r).runReaderT('c'), std::optional<S>("2"));
         }},
        {"ExceptT",
         [] {
             // The list holds one success and one failure, so that one call checks both: the Right
             // is mapped, the Left passes through in its place.
             T::Except::ExceptT<char, qz::ListF, Int> e{{Either<char, Int>(Right<Int>{1}), Either<char, Int>(Left<char>{'e'})}};
             auto m = I::invmap(show, nv, e).runExceptT;
             EXPECT_EQ(m[0].right(), "1");
             EXPECT_EQ(m[1].left(), 'e');
         }},
        {"MaybeT",
         [] {
             T::Maybe::MaybeT<qz::ListF, Int> m{{std::optional<Int>(2), std::nullopt}};
             EXPECT_EQ(I::invmap(show, nv, m).runMaybeT, (std::vector<std::optional<S>>{"2", std::nullopt}));
         }},
        {"Backwards",
         [] {
             EXPECT_EQ((I::invmap(show, nv, qz::Control::Applicative::Backwards::Backwards<qz::ListF, Int>{{1}}).forwards), (std::vector<S>{"1"}));
         }},
        {"Reverse", [] { EXPECT_EQ((I::invmap(show, nv, qz::Data::Functor::Reverse::Reverse<qz::ListF, Int>{{2}}).getReverse), (std::vector<S>{"2"})); }},
        {"Constant",
         [] { EXPECT_EQ((I::invmap(show, nv, qz::Data::Functor::Constant::Constant<char, Int>{'c'}).getConstant), 'c'); }},
        {"Star",
         [] {
             P::Star<qz::MaybeF, char, Int> s{[](const char& c) { return std::optional<Int>(c - '0'); }};
             EXPECT_EQ(I::invmap(show, nv, s).runStar('5'), std::optional<S>("5"));
         }},
        {"Costar",
         [] {
             P::Costar<qz::ListF, char, Int> c{[](const std::vector<char>& cs) { return Int(cs.size()); }};
             // Only the result is mapped. The list of two chars goes to the function as it is, is
             // counted as 2 and comes back as "2".
             EXPECT_EQ(I::invmap(show, nv, c).runCostar({'a', 'b'}), "2");
         }},
        {"Forget",
         [] {
             // The stored function returns bool, and no Int is held or produced. Mapping changes
             // the type alone, and the answer for 'y' stays true.
             P::Forget<bool, char, Int> f{[](const char& c) { return c == 'y'; }};
             EXPECT_TRUE(I::invmap(show, nv, f).runForget('y'));
         }},
        {"Clown", [] { EXPECT_EQ((I::invmap(show, nv, B::Clown<qz::MaybeF, char, Int>{std::optional<char>('q')}).runClown), std::optional<char>('q')); }},
        {"Joker", [] { EXPECT_EQ((I::invmap(show, nv, B::Joker<qz::ListF, char, Int>{{3}}).runJoker), (std::vector<S>{"3"})); }},
        {"Flip",
         [] {
             // The wrapped Either has its arguments swapped, so Int, the last parameter of Flip,
             // sits on the Left. Mapping the last parameter must therefore change the Left value.
             B::Flip<qz::EitherF, char, Int> f{Either<Int, char>(Left<Int>{4})};
             EXPECT_EQ(I::invmap(show, nv, f).runFlip.left(), "4");
         }},
        {"Join",
         [] {
             B::Join<qz::PairF, Int> j{{1, 2}};
             // Both places of the pair share the one type parameter, so both have to be mapped for
             // the result to be a pair of strings.
             EXPECT_EQ(I::invmap(show, nv, j).runJoin, (std::pair<S, S>("1", "2")));
         }},
        {"Biff",
         [] {
             // Each argument has its own layer: the char is in an optional, the Int in a list.
             // Mapping the last parameter reaches the list's elements and leaves the optional as
             // it was.
             B::Biff<qz::PairF, qz::MaybeF, qz::ListF, char, Int> b{{std::optional<char>('a'), {1, 2}}};
             auto m = I::invmap(show, unshow, b).runBiff;
             EXPECT_EQ(m.first, std::optional<char>('a'));
             EXPECT_EQ(m.second, (std::vector<S>{"1", "2"}));
         }},
        {"Tannen",
         [] {
             B::Tannen<qz::ListF, qz::PairF, char, Int> t{{{'a', 1}, {'b', 2}}};
             // The mapping goes through the outer list and then into the second place of each
             // pair; the chars are kept.
             EXPECT_EQ(I::invmap(show, unshow, t).runTannen, (std::vector<std::pair<char, S>>{{'a', "1"}, {'b', "2"}}));
         }},
        {"WrappedBifunctor",
         [] {
             EXPECT_EQ((I::invmap(show, nv, B::WrappedBifunctor<qz::PairF, char, Int>{{'w', 5}}).unwrapBifunctor), (std::pair<char, S>('w', "5")));
         }},
        {"Tagged", [] { EXPECT_EQ((I::invmap(show, nv, qz::Data::Tagged::Tagged<char, Int>{6}).unTagged), "6"); }},
        {"Cokleisli",
         [] {
             qz::Control::Comonad::Cokleisli<qz::Data::Functor::Identity::IdentityF, char, Int> k{[](const auto& w) { return Int(w.runIdentity - '0'); }};
             // The lambda reads the char out of the Identity it gets: '7' - '0' is 7, shown as
             // "7".
             EXPECT_EQ(I::invmap(show, nv, k).runCokleisli({'7'}), "7");
         }},
        {"contravariant Compose",
         [] {
             // Predicates over predicates: the inner layer is mapped both ways.
             C::Predicate<C::Predicate<Int>> outer{[](const C::Predicate<Int>& q) { return q(10); }};
             qz::Data::Functor::Contravariant::Compose::Compose<C::PredicateF, C::PredicateF, Int> c{outer};
             auto m = I::invmap(show, unshow, c);
             // The argument tests strings, while outer needs a test of Ints. So outer's 10 is
             // shown as "10" and handed to this predicate, which accepts it. That is why show has
             // to be a working function here, though a single predicate uses only the backward
             // one.
             EXPECT_TRUE(m.getCompose(C::Predicate<S>{[](const S& s) { return s == "10"; }}));
         }},
        {"ComposeFC",
         [] {
             qz::Data::Functor::Contravariant::Compose::ComposeFC<qz::ListF, C::PredicateF, Int> c{{{[](const Int& x) { return x > 0; }}}};
             // Each predicate in the list is mapped backward on its own: "3" is read as 3, which
             // is above 0.
             EXPECT_TRUE(I::invmap(ns, unshow, c).getComposeFC[0]("3"));
         }},
        {"ComposeCF",
         [] {
             qz::Data::Functor::Contravariant::Compose::ComposeCF<C::PredicateF, qz::MaybeF, Int> c{
                 {[](const std::optional<Int>& u) { return u && *u > 0; }}};
             // Here the optional is the predicate's input. The string inside it is read back to 4
             // before the stored test sees it; that test checks for an empty optional before it
             // dereferences.
             EXPECT_TRUE(I::invmap(show, unshow, c).getComposeCF(std::optional<S>("4")));
         }},
        {"WrappedFunctor", [] { EXPECT_EQ((I::invmap(show, nv, I::WrappedFunctor<qz::ListF, Int>{{1}}).unwrapFunctor), (std::vector<S>{"1"})); }},
        {"WrappedContravariant",
         [] {
             I::WrappedContravariant<C::PredicateF, Int> w{{[](const Int& x) { return x == 3; }}};
             EXPECT_TRUE(I::invmap(ns, unshow, w).unwrapContravariant("3"));
         }},
        {"WrappedProfunctor",
         [] {
             I::WrappedProfunctor<qz::FunctionF, char, Int> w{[](const char& c) { return Int(c); }};
             // The char is converted to its code, not to a digit: 'A' is 65 in ASCII, so the text
             // is "65".
             EXPECT_EQ(I::invmap(show, nv, w).unwrapProfunctor('A'), "65");
         }},
        {"SettableKeldra",
         [] {
             S last;
             // The setter only builds an IO action; last is written when that action runs. x is
             // captured by copy because the action runs after the setter's own parameter is gone.
             auto sink = qz::Data::Keldra::makeSettableKeldra<Int>([&](Int x) { return qz::IO<qz::Unit>([&, x] { return last = std::to_string(x), qz::Unit{}; }); });
             // The text "12" is read as 12 and given to the Int setter. The trailing call runs the
             // resulting action; without it last would stay empty.
             I::invmap(ns, unshow, sink).setter("12")();
             EXPECT_EQ(last, "12");
         }},
        {"Keldra",
         [] {
             Int cell = 5;
             int reads = 0;
             // The getter produces the value and the setter consumes it, so mapping uses show for
             // one and unshow for the other. Both work on the same cell, and reads counts the
             // calls of the getter.
             qz::Data::Keldra::Keldra<Int> k{[&] { return ++reads, cell; }, [&](Int x) { return qz::IO<qz::Unit>([&, x] { return cell = x, qz::Unit{}; }); }};
             auto m = I::invmap(show, unshow, k);
             // Mapping must not read the cell: the getter runs only when the mapped getter is
             // called, and then just once.
             EXPECT_EQ(reads, 0);
             EXPECT_EQ(m.getter(), "5");
             EXPECT_EQ(reads, 1);
             // "9" is read as 9, and the trailing call performs the write, so the original cell
             // changes through the mapped setter.
             m.setter("9")();
             EXPECT_EQ(cell, 9);
         }},
        {"Lift",
         [] {
             using L = qz::Control::Applicative::Lift::Lift<qz::ListF, Int>;
             // The two alternatives are mapped differently: Pure holds one bare value, Other holds
             // a whole list. Each must come back as the same alternative.
             EXPECT_EQ(I::invmap(show, nv, L::Pure(1)).pure(), "1");
             EXPECT_EQ(I::invmap(show, nv, L::Other({2, 3})).other(), (std::vector<S>{"2", "3"}));
         }},
        {"WrappedArrow",
         [] {
             qz::Control::Applicative::WrappedArrow<qz::FunctionF, char, Int> w{[](const char& c) { return Int(c - '0'); }};
             EXPECT_EQ(I::invmap(show, nv, w).unwrapArrow('4'), "4");
             // The profunctor library's wrapper of an arrow, as the standard library's.
             auto p = qz::Data::Profunctor::WrapArrow<qz::FunctionF, char, Int>([](const char& c) { return Int(c - '0'); });
             EXPECT_EQ(I::invmap(show, nv, p).unwrapArrow('7'), "7");
             using WA = qz::Data::Profunctor::WrappedArrowF<qz::FunctionF>;
             // dimap changes both ends of the arrow: the new input 3 becomes the char '3', the
             // arrow makes it 3 again, and show gives "3".
             auto d = qz::Data::Profunctor::dimap<WA, Int>([](const Int& k) { return char('0' + k); }, show, p);
             EXPECT_EQ(d.unwrapArrow(3), "3");
         }},
        {"ArgDescr and OptDescr",
         [] {
             namespace G = qz::System::Console::GetOpt;
             G::ArgDescr<Int> req{typename G::ArgDescr<Int>::ReqArg{[](const qz::String& s) { return Int(s.size()); }, U"N"}};
             auto m = I::invmap(show, nv, req);
             // std::get throws if the variant holds another alternative, so this also checks that
             // ReqArg stays ReqArg. The reference points into m, which must stay alive for the
             // checks below.
             const auto& r = std::get<typename G::ArgDescr<S>::ReqArg>(m.v);
             // The parser still takes the raw text; only its result is mapped: "abc" has length 3,
             // which becomes "3".
             EXPECT_EQ(r.parse(U"abc"), "3");
             EXPECT_EQ(r.name, U"N");
             // The Int is nested one level down, inside the argument description. The option
             // letters, the long names and the help text hold no Int and are not to be touched.
             G::OptDescr<Int> o{{U'v'}, {U"verbose"}, {typename G::ArgDescr<Int>::NoArg{1}}, U"more output"};
             auto om = I::invmap(show, nv, o);
             EXPECT_EQ(std::get<typename G::ArgDescr<S>::NoArg>(om.argDescr.v).value, "1");
             EXPECT_EQ(om.longNames, std::vector<qz::String>{U"verbose"});
             // This alternative holds a function from text to Int, so its result is mapped: "xy"
             // has length 2, giving "2".
             G::ArgOrder<Int> order{typename G::ArgOrder<Int>::ReturnInOrder{[](const qz::String& s) { return Int(s.size()); }}};
             EXPECT_EQ(std::get<typename G::ArgOrder<S>::ReturnInOrder>(I::invmap(show, nv, order).v).wrap(U"xy"), "2");
             G::ArgOrder<Int> permute{typename G::ArgOrder<Int>::Permute{}};
             // Permute has no value to map, so only the type parameter changes and the alternative
             // has to stay the same.
             EXPECT_TRUE(std::holds_alternative<typename G::ArgOrder<S>::Permute>(I::invmap(show, nv, permute).v));
         }},
        {"Map",
         [] {
             auto m = I::invmap(show, nv, qz::Data::Map::fromList<char, Int>({{'a', 1}, {'b', 2}}));
             // Keys are not mapped: 'a' and 'b' stay, and only the values turn into text.
             EXPECT_EQ(qz::Data::Map::toList(m), (std::vector<std::pair<char, S>>{{'a', "1"}, {'b', "2"}}));
         }},
        {"IntMap", [] { EXPECT_EQ(qz::Data::IntMap::toList(I::invmap(show, nv, qz::Data::IntMap::fromList<Int>({{3, 4}}))), (std::vector<std::pair<Int, S>>{{3, "4"}})); }},
        {"Seq", [] { EXPECT_EQ(qz::Data::Sequence::toList(I::invmap(show, nv, qz::Data::Sequence::fromList<Int>({5, 6}))), (std::vector<S>{"5", "6"})); }},
        {"ViewL and ViewR",
         [] {
             auto s = qz::Data::Sequence::fromList<Int>({1, 2, 3});
             auto l = I::invmap(show, nv, qz::Data::Sequence::viewl(s));
             // An ASSERT, because the checks below dereference cons.
             ASSERT_TRUE(l.cons);
             EXPECT_EQ(l.cons->first, "1");
             // The rest of the sequence has the same element type as the head, so both must be
             // mapped, not just the 1 that was split off.
             EXPECT_EQ(qz::Data::Sequence::toList(l.cons->second), (std::vector<S>{"2", "3"}));
             auto r = I::invmap(show, nv, qz::Data::Sequence::viewr(s));
             ASSERT_TRUE(r.snoc);
             // From the right the pair is the other way round: the rest comes first and the last
             // element second, so 3 is found in second.
             EXPECT_EQ(r.snoc->second, "3");
             // An empty sequence has no head to split off, and its mapped view must stay empty
             // too.
             EXPECT_FALSE(I::invmap(show, nv, qz::Data::Sequence::viewl(qz::Data::Sequence::empty<Int>())).cons);
         }},
        {"lazy StateT",
         [] {
             using St = T::State::StateTF<T::LazyForm, Int, qz::MaybeF, Int>;
             // The value is ten times the state, and the state is passed on unchanged. Both are
             // Ints, so the row can tell whether the value alone was mapped.
             St s{[](T::Cell<Int> st) { return std::optional<T::State::StateOut<Int, Int>>({T::Cell<Int>(st.force() * 10), st}); }};
             auto out = I::invmap(show, unshow, s).runStateT(T::Cell<Int>(4));
             ASSERT_TRUE(out);
             // From state 4 the value is 40, shown as "40", while the state stays the Int 4.
             EXPECT_EQ(out->first.force(), "40");
             EXPECT_EQ(out->second.force(), 4);
         }},
        {"StateT over the runtime's identity and optional monad tags",
         [] {
             // Checked at compile time: both tags must satisfy the Invariant concept themselves,
             // apart from the functor tags used in the other rows.
             static_assert(I::Invariant<qz::IdentityM> && I::Invariant<qz::MaybeM>);
             using StI = T::State::StateTF<T::StrictForm, Int, qz::IdentityM, Int>;
             StI si{[](T::Cell<Int> st) {
                 return qz::App<qz::IdentityM, T::State::StateOut<Int, Int>>{T::State::StateOut<Int, Int>({T::Cell<Int>(st.force() + 1), st})};
             }};
             // State 6 gives the value 7, which becomes "7".
             EXPECT_EQ(I::invmap(show, unshow, si).runStateT(T::Cell<Int>(6)).runIdentity.first.force(), "7");
             EXPECT_EQ(I::invmap(show, unshow, std::optional<Int>(5)), std::optional<S>("5"));
         }},
        {"strict WriterT",
         [] {
             using Wr = T::Writer::WriterTF<T::StrictForm, S, qz::ListF, Int>;
             Wr w{{T::Writer::WriterOut<Int, S>(T::Cell<Int>(1), T::Cell<S>("log"))}};
             auto out = I::invmap(show, unshow, w).runWriterT;
             // An ASSERT, since out[0] would be undefined on an empty list.
             ASSERT_EQ(out.size(), 1u);
             EXPECT_EQ(out[0].first.force(), "1");
             // The log has the same type as the mapped value, so this shows that the text was
             // carried over and not put through a mapping.
             EXPECT_EQ(out[0].second.force(), "log");
         }},
        {"lazy RWST",
         [] {
             using Rw = T::RWS::RWSTF<T::LazyForm, char, S, Int, qz::MaybeF, Int>;
             Rw r{[](const char& e, T::Cell<Int> st) {
                 return std::optional<T::RWS::RWSOut<Int, Int, S>>({T::Cell<Int>(Int(e)), st, T::Cell<S>("w")});
             }};
             // The environment 'A' becomes the value 65, and 3 is the starting state. In the
             // output tuple the value comes first, then the state, then the written text; only the
             // value is mapped.
             auto out = I::invmap(show, unshow, r).runRWST('A', T::Cell<Int>(3));
             ASSERT_TRUE(out);
             EXPECT_EQ(std::get<0>(*out).force(), "65");
             EXPECT_EQ(std::get<1>(*out).force(), 3);
             EXPECT_EQ(std::get<2>(*out).force(), "w");
         }},
    };
    for (const Row& r : rows) {
        // Adds the row's name to each failure recorded while this iteration runs; the trace goes
        // away at the end of the loop body.
        SCOPED_TRACE(r.name);
        r.check();
    }
}

// Checks that mapping over the lazy form composes with the deferred value and does not demand it.
// The Identity layer adds no effect of its own, so the only thing that can throw is the value
// cell.
TEST(InvariantInstances, LazyTransformersLeaveTheValueDeferred) {
    // The state action's value fails; the mapped result still has its state, and the value
    // fails only when demanded.
    using St = T::State::StateTF<T::LazyForm, Int, qz::Data::Functor::Identity::IdentityF, Int>;
    St s{[](T::Cell<Int> st) {
        // defer stores the lambda without running it, so the pair can be built around a value that
        // would fail.
        return qz::Data::Functor::Identity::Identity<T::State::StateOut<Int, Int>>{
            {T::Cell<Int>::defer([]() -> Int { throw std::runtime_error("value"); }), st}};
    }};
    // If mapping forced the value in order to show it, the exception would be raised here, outside
    // EXPECT_THROW, and end the test.
    auto out = I::invmap(show, unshow, s).runStateT(T::Cell<Int>(1)).runIdentity;
    EXPECT_EQ(out.second.force(), 1);
    // Demanding the mapped value demands the original one, whose exception comes through show's
    // cell unchanged.
    EXPECT_THROW(out.first.force(), std::runtime_error);
}

// Fix (,) a: an unending chain of pairs whose second components count up; mapping it maps
// only the levels that are demanded.
using Chain = B::Fix<qz::PairF, Int>;
// Builds the chain that starts at n. The recursion is endless on paper but stops at once in
// practice, because the inner call stands inside the Lazy function and runs only when that level
// is forced. n is copied into each level, while built is held by reference and must outlive every
// chain made from it.
Chain chainFrom(Int n, int& built) {
    return Chain{qz::Lazy<std::pair<Chain, Int>>([n, &built] {
        // Counts a level when it is forced, not when chainFrom returns.
        ++built;
        return std::pair<Chain, Int>(chainFrom(n + 1, built), n);
    })};
}

// The chain has no end, so a mapping that walked it eagerly would never return. The counter shows
// how many source levels were really built.
TEST(InvariantInstances, FixMapsLevelByLevelOnDemand) {
    int built = 0;
    Chain c = chainFrom(0, built);
    auto m = I::invmap(show, unshow, c);
    EXPECT_EQ(built, 0);
    // Forces the mapped level 0, which builds source level 0 with the number 0.
    const auto& level0 = m.out.force();
    EXPECT_EQ(level0.second, "0");
    // The rest of the chain is in first, so this steps through level 1 to level 2 and forces one
    // source level at each step.
    const auto& level2 = level0.first.out.force().first.out.force();
    EXPECT_EQ(level2.second, "2");
    // Levels 0, 1 and 2 were built and level 3 was not: demanding a mapped level must not reach
    // into the one after it.
    EXPECT_EQ(built, 3);
}

// invmap2 takes a forward and a backward function for the first argument, then such a pair for the
// second, and last the structure. Most rows map Int to text and text to Int at once, so the types
// cross over and a result with the two mixed up would not match.
TEST(Invariant2Instances, EveryRow) {
    // The forward function for the second argument: the length of the text. It is a local, so the
    // rows that use it capture by reference and must run before this test returns.
    const auto len = [](const S& s) { return Int(s.size()); };
    const Row rows[] = {
        {"pair", [&] { EXPECT_EQ(I::invmap2(show, nv, len, nv, std::pair<Int, S>(1, "ab")), (std::pair<S, Int>("1", 2))); }},
        {"triple",
         [&] { EXPECT_EQ(I::invmap2(show, nv, len, nv, std::tuple<char, Int, S>('c', 1, "abc")), (std::tuple<char, S, Int>('c', "1", 3))); }},
        {"5-tuple",
         [&] {
             // The last two components are the mapped ones: 4 becomes "4", and "x" becomes its
             // length 1.
             EXPECT_EQ(I::invmap2(show, nv, len, nv, std::tuple<int, int, int, Int, S>(1, 2, 3, 4, "x")),
                       (std::tuple<int, int, int, S, Int>(1, 2, 3, "4", 1)));
         }},
        {"Either", [&] { EXPECT_EQ(I::invmap2(show, nv, len, nv, Either<Int, S>(Left<Int>{7})).left(), "7"); }},
        {"Arg",
         [&] {
             // Here the key is mapped along with the value, while the one-argument invmap leaves
             // the key as it is.
             auto a = I::invmap2(show, nv, len, nv, qz::Data::Semigroup::Arg<Int, S>{1, "abcd"});
             EXPECT_EQ(a.first, "1");
             EXPECT_EQ(a.second, 4);
         }},
        {"Const", [&] { EXPECT_EQ((I::invmap2(show, nv, Never<S>{}, nv, qz::Data::Functor::Const::Const<Int, char>{5}).getConst), "5"); }},
        {"Constant",
         [&] { EXPECT_EQ((I::invmap2(show, nv, Never<S>{}, nv, qz::Data::Functor::Constant::Constant<Int, char>{6}).getConstant), "6"); }},
        {"K1", [&] { EXPECT_EQ((I::invmap2(show, nv, Never<S>{}, nv, qz::Generics::K1<qz::Generics::R, Int, char>{8}).unK1), "8"); }},
        {"function",
         [&] {
             // Makes x stars. The cast to size_t needs an x that is not negative, since -1 would
             // ask for a huge string; the other rows that repeat a character depend on this too.
             Closure<S(const Int&)> f = [](const Int& x) { return S(std::size_t(x), '*'); };
             // The input is mapped backward and the result forward: "3" is read as 3, gives "***",
             // and its length is 3. The two other functions must not run.
             EXPECT_EQ(I::invmap2(ns, unshow, len, Never<Int>{}, f)("3"), 3);
         }},
        {"Op",
         [&] {
             // Op r a holds a -> r: the first argument (r) is the output, mapped with f.
             C::Op<Int, S> o{[](const S& s) { return Int(s.size()); }};
             auto m = I::invmap2(show, nv, [](const S& s) { return s + "!"; }, [](const S& s) { return s + s; }, o);
             // The input goes through the backward function first: "ab" is doubled to "abab",
             // whose length 4 is shown as "4". Had the function that adds "!" been used instead,
             // the answer would be "3".
             EXPECT_EQ(m("ab"), "4");
         }},
        {"Kleisli",
         [&] {
             qz::Control::Arrow::Kleisli<qz::MaybeF, Int, S> k{[](const Int& x) { return std::optional<S>(S(std::size_t(x), 'k')); }};
             EXPECT_EQ(I::invmap2(ns, unshow, len, Never<Int>{}, k).runKleisli("2"), std::optional<Int>(2));
         }},
        {"Star",
         [&] {
             P::Star<qz::ListF, Int, S> s{[](const Int& x) { return std::vector<S>(std::size_t(x), "s"); }};
             // "2" is read as 2, the function returns two strings "s", and each is mapped to its
             // length 1.
             EXPECT_EQ(I::invmap2(ns, unshow, len, Never<Int>{}, s).runStar("2"), (std::vector<Int>{1, 1}));
         }},
        {"Costar",
         [&] {
             P::Costar<qz::ListF, Int, Int> c{[](const std::vector<Int>& xs) { return Int(xs.size()); }};
             EXPECT_EQ(I::invmap2(show, unshow, show, nv, c).runCostar({"1", "2", "3"}), "3");
         }},
        {"Cokleisli",
         [&] {
             // The structure is mapped back with its own invmap (unshow), the result forward.
             qz::Control::Comonad::Cokleisli<qz::ListF, Int, Int> k{[](const std::vector<Int>& xs) { return xs.empty() ? 0 : xs[0] * 10; }};
             // The strings are read back to 4 and 5, the function takes the first times ten, and
             // 40 is shown as "40".
             EXPECT_EQ(I::invmap2(show, unshow, show, nv, k).runCokleisli({"4", "5"}), "40");
         }},
        {"Tagged", [&] { EXPECT_EQ((I::invmap2(Never<S>{}, nv, show, nv, qz::Data::Tagged::Tagged<char, Int>{8}).unTagged), "8"); }},
        {"Forget",
         [&] {
             P::Forget<bool, Int, S> f{[](const Int& x) { return x > 0; }};
             // Only the input is mapped: "5" is read as 5, and the bool answer is returned as it
             // is.
             EXPECT_TRUE(I::invmap2(ns, unshow, len, nv, f).runForget("5"));
         }},
        {"Clown",
         [&] { EXPECT_EQ((I::invmap2(show, unshow, Never<S>{}, nv, B::Clown<qz::MaybeF, Int, char>{std::optional<Int>(1)}).runClown), std::optional<S>("1")); }},
        {"Joker", [&] { EXPECT_EQ((I::invmap2(ns, nv, len, Never<Int>{}, B::Joker<qz::ListF, char, S>{{"ab"}}).runJoker), (std::vector<Int>{2})); }},
        {"Flip",
         [&] {
             B::Flip<qz::EitherF, Int, S> f{Either<S, Int>(Right<Int>{3})};
             // The first argument is on the Right of the wrapped Either, so 3 is mapped by show
             // and not by len.
             EXPECT_EQ(I::invmap2(show, nv, len, nv, f).runFlip.right(), "3");
         }},
        {"Biff",
         [&] {
             B::Biff<qz::PairF, qz::MaybeF, qz::ListF, Int, S> b{{std::optional<Int>(1), {"abc"}}};
             // The backward function for the second argument returns n dashes, so that len of its
             // result is n again. The text itself is not restored, only its length.
             auto m = I::invmap2(show, unshow, len, [](const Int& n) { return S(std::size_t(n), '-'); }, b).runBiff;
             EXPECT_EQ(m.first, std::optional<S>("1"));
             EXPECT_EQ(m.second, (std::vector<Int>{3}));
         }},
        {"Tannen",
         [&] {
             B::Tannen<qz::MaybeF, qz::PairF, Int, S> t{std::pair<Int, S>(2, "xy")};
             auto m = I::invmap2(show, unshow, len, [](const Int& n) { return S(std::size_t(n), '-'); }, t).runTannen;
             // Both places of the pair inside the optional are mapped: 2 becomes "2", and "xy"
             // becomes its length 2.
             EXPECT_EQ(m, (std::optional<std::pair<S, Int>>({"2", 2})));
         }},
        {"bifunctor Product",
         [&] {
             auto p = B::Product<qz::PairF, qz::EitherF, Int, S>::Pair({1, "a"}, Either<Int, S>(Right<S>{"bc"}));
             // One call maps both halves: the pair (1, "a") becomes ("1", 1), and the Right "bc"
             // becomes 2.
             auto m = I::invmap2(show, nv, len, nv, p);
             EXPECT_EQ(m.first, (std::pair<S, Int>("1", 1)));
             EXPECT_EQ(m.second.right(), 2);
         }},
        {"bifunctor Sum",
         [&] {
             using Sm = B::Sum<qz::PairF, qz::EitherF, Int, S>;
             // The pair side has both of its places mapped; the Either side below has just a Left,
             // so only show applies to it.
             EXPECT_EQ(I::invmap2(show, nv, len, nv, Sm::L2({4, "abcd"})).l2(), (std::pair<S, Int>("4", 4)));
             EXPECT_EQ(I::invmap2(show, nv, len, nv, Sm::R2(Either<Int, S>(Left<Int>{5}))).r2().left(), "5");
         }},
        {"WrappedBifunctor",
         [&] { EXPECT_EQ((I::invmap2(show, nv, len, nv, B::WrappedBifunctor<qz::PairF, Int, S>{{9, "z"}}).unwrapBifunctor), (std::pair<S, Int>("9", 1))); }},
        {"WrappedArrow",
         [&] {
             qz::Control::Applicative::WrappedArrow<qz::FunctionF, Int, S> w{[](const Int& x) { return S(std::size_t(x), 'a'); }};
             // "3" is read as 3, the arrow makes "aaa", and len gives 3.
             EXPECT_EQ(I::invmap2(ns, unshow, len, Never<Int>{}, w).unwrapArrow("3"), 3);
             qz::Data::Profunctor::WrappedArrow<qz::FunctionF, Int, S> p{[](const Int& x) { return S(std::size_t(x), 'p'); }};
             EXPECT_EQ(I::invmap2(ns, unshow, len, Never<Int>{}, p).unwrapArrow("2"), 2);
         }},
        {"WrappedProfunctor",
         [&] {
             I::WrappedProfunctor<qz::FunctionF, Int, S> w{[](const Int& x) { return S(std::size_t(x), 'w'); }};
             // Same path as for a plain function: "4" to 4, to "wwww", to 4.
             EXPECT_EQ(I::invmap2(ns, unshow, len, Never<Int>{}, w).unwrapProfunctor("4"), 4);
         }},
    };
    for (const Row& r : rows) {
        // As in the first table, failures carry the name of the row that was running.
        SCOPED_TRACE(r.name);
        r.check();
    }
}

} // namespace instances_test_cpp
