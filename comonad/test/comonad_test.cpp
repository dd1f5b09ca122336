// Comonads: the instances' extract/duplicate/extend and their laws over small tables, the
// derived operators, the fixed points (a knot that demands itself raises "<<loop>>"), the
// pointwise combinations and co-Kleisli arrows.
#include "Control/Comonad.hpp"
#include "Control/Comonad/Cokleisli.hpp"
#include "Control/Comonad/Identity.hpp"
#include "Data/Functor/Composition.hpp"
#include "qz/Utf8.hpp"

#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace comonad_test_cpp {

using qz::Closure;
using qz::Int;
using qz::Lazy;
using qz::NonEmpty;
namespace C = qz::Control::Comonad;
using qz::Data::Functor::Identity::Identity;
using qz::Data::Functor::Identity::IdentityF;
using qz::Data::Tree::Tree;

Int sumNE(const NonEmpty<Int>& xs) {
    Int s = xs.head;
    for (Int x : xs.tail) s += x;
    return s;
}

TEST(Comonad, NonEmptySuffixes) {
    NonEmpty<Int> xs{1, {2, 3}};
    auto d = C::duplicate(xs);
    EXPECT_EQ(d, (NonEmpty<NonEmpty<Int>>{{1, {2, 3}}, {{2, {3}}, {3, {}}}}));
    EXPECT_EQ(C::duplicate(NonEmpty<Int>{7, {}}), (NonEmpty<NonEmpty<Int>>{{7, {}}, {}}));
    EXPECT_EQ(C::extend(sumNE, xs), (NonEmpty<Int>{6, {5, 3}}));
    EXPECT_EQ(C::cobind(xs, sumNE), C::extend(sumNE, xs));
    EXPECT_EQ(C::coextend(sumNE, xs), C::extend(sumNE, xs));
    EXPECT_EQ(C::extract(xs), 1);
}

// extend extract = id; extract . extend f = f; extend f . extend g = extend (f . extend g).
TEST(Comonad, LawsOverSmallStructures) {
    std::vector<NonEmpty<Int>> cases{{1, {}}, {1, {2}}, {4, {-1, 0, 9}}};
    auto first2 = [](const NonEmpty<Int>& w) { return w.head * 10 + Int(w.tail.size()); };
    for (const auto& w : cases) {
        SCOPED_TRACE(w.size());
        EXPECT_EQ(C::extend([](const NonEmpty<Int>& s) { return C::extract(s); }, w), w);
        EXPECT_EQ(C::extract(C::extend(sumNE, w)), sumNE(w));
        EXPECT_EQ(C::extend(first2, C::extend(sumNE, w)), C::extend([&](const NonEmpty<Int>& s) { return first2(C::extend(sumNE, s)); }, w));
        EXPECT_EQ(C::extend([](const NonEmpty<NonEmpty<Int>>& s) { return C::extract(s); }, C::duplicate(w)), C::duplicate(w));
    }
    Tree<Int> t(1, {Tree<Int>(2, {Tree<Int>(4)}), Tree<Int>(3)});
    auto size = [](const Tree<Int>& s) { return Int(qz::Data::Tree::flatten(s).size()); };
    auto sizes = C::extend(size, t);
    EXPECT_EQ(qz::Data::Tree::flatten(sizes), (std::vector<Int>{4, 2, 1, 1}));
    EXPECT_EQ(C::extract(C::duplicate(t)).rootLabel(), 1);
    EXPECT_TRUE(C::duplicate(t).subForest()[0].rootLabel().sameNode(t.subForest()[0])); // subtrees shared
    // A chain 100,000 deep extends without deepening the stack. Under a sanitizer a walk
    // recursing once per level overflows the main thread's stack before 40,000 levels.
    constexpr Int depth = qz_test::deepSize(100'000, 50'000);
    Tree<Int> chain(0);
    for (Int i = 1; i < depth; ++i) chain = Tree<Int>(i, {chain});
    auto depths = C::extend([](const Tree<Int>& s) { return s.rootLabel() + 1; }, chain);
    EXPECT_EQ(depths.rootLabel(), depth);
}

TEST(Comonad, PairsArgFunctionsTagged) {
    std::pair<std::string, Int> p{"env", 5};
    EXPECT_EQ(C::extract(p), 5);
    EXPECT_EQ(C::duplicate(p), (std::pair<std::string, std::pair<std::string, Int>>{"env", p}));
    EXPECT_EQ(C::extend([](const std::pair<std::string, Int>& q) { return q.first.size() + q.second; }, p).second, 8u);
    qz::Data::Semigroup::Arg<char, Int> a{'k', 3};
    EXPECT_EQ(C::extract(a), 3);
    EXPECT_EQ(C::duplicate(a).first, 'k');
    // Functions over lists: duplicate f [1] [2] = f [1, 2]; extract f = f [].
    using L = std::vector<Int>;
    Closure<std::string(const L&)> f = [](const L& xs) {
        std::string s;
        for (Int x : xs) s += std::to_string(x);
        return "<" + s + ">";
    };
    EXPECT_EQ(C::extract(f), "<>");
    EXPECT_EQ(C::duplicate(f)(L{1})(L{2}), "<12>");
    using T = qz::Data::Tagged::Tagged<char, Int>;
    EXPECT_EQ(C::extract(T{9}), 9);
    EXPECT_EQ(C::extend([](const T& t) { return t.unTagged * 2; }, T{9}).unTagged, 18);
    EXPECT_EQ(C::liftW([](Int v) { return v + 1; }, NonEmpty<Int>{1, {2}}), (NonEmpty<Int>{2, {3}}));
}

TEST(Comonad, IdentityTAndSum) {
    using IT = qz::Control::Monad::Trans::Identity::IdentityT<qz::NonEmptyF, Int>;
    IT x{NonEmpty<Int>{1, {2, 3}}};
    EXPECT_EQ(C::extract(x), 1);
    auto e = C::extend([](const IT& y) { return sumNE(y.runIdentityT); }, x);
    EXPECT_EQ(e.runIdentityT, (NonEmpty<Int>{6, {5, 3}}));
    EXPECT_EQ(qz::Control::Comonad::Trans::Class::lower(x), x.runIdentityT);
    auto same = qz::Control::Comonad::Hoist::Class::cohoist([](const auto& w) { return w; }, x);
    EXPECT_EQ(same.runIdentityT, x.runIdentityT);
    using S = qz::Data::Functor::Sum::Sum<IdentityF, qz::NonEmptyF, Int>;
    S r = S::InR(NonEmpty<Int>{4, {5}});
    EXPECT_EQ(C::extract(r), 4);
    auto er = C::extend([](const S& s) { return C::extract(s) * 10; }, r);
    ASSERT_TRUE(er.isInR());
    EXPECT_EQ(er.inR(), (NonEmpty<Int>{40, {50}}));
    S l = S::InL(Identity<Int>{8});
    EXPECT_EQ(C::coproduct([](const Identity<Int>& i) { return i.runIdentity; }, [](const NonEmpty<Int>& n) { return n.head; }, l), 8);
}

// IdentityT over a comonad that is no monad is a functor through the inner one, so the arrows
// over it (***, first, app, loop) take it as they take the bare comonad.
TEST(Comonad, IdentityTOverComonadsIsAFunctor) {
    namespace I = qz::Control::Monad::Trans::Identity;
    using qz::Data::Tree::TreeF;
    static_assert(qz::Functor<I::IdentityTm<TreeF>>);
    static_assert(qz::Functor<I::IdentityTm<qz::NonEmptyF>>);
    static_assert(qz::Functor<I::IdentityTm<qz::Partial<qz::PairF, std::string>>>);
    const Tree<Int> t(1, {Tree<Int>(2), Tree<Int>(3)});
    auto tt = qz::fmap([](Int v) { return v * 10; }, I::IdentityT<TreeF, Int>{t});
    EXPECT_EQ(qz::Data::Tree::flatten(tt.runIdentityT), (std::vector<Int>{10, 20, 30}));
    auto tn = qz::fmap([](Int v) { return std::to_string(v); }, I::IdentityT<qz::NonEmptyF, Int>{NonEmpty<Int>{1, {2}}});
    EXPECT_EQ(tn.runIdentityT, (NonEmpty<std::string>{"1", {"2"}}));
    auto tp = qz::fmap([](Int v) { return v + 1; }, I::IdentityT<qz::Partial<qz::PairF, std::string>, Int>{{"e", 4}});
    EXPECT_EQ(tp.runIdentityT, (std::pair<std::string, Int>("e", 5)));
    // The monad tags keep their monad.
    static_assert(qz::Monad<I::IdentityTm<qz::MaybeM>>);

    using W = I::IdentityTm<TreeF>;
    using IT = I::IdentityT<TreeF, std::pair<Int, Int>>;
    C::Cokleisli<W, Int, Int> total{[](const I::IdentityT<TreeF, Int>& w) {
        Int s = 0;
        for (Int v : qz::Data::Tree::flatten(w.runIdentityT)) s += v;
        return s;
    }};
    C::Cokleisli<W, Int, Int> root{[](const I::IdentityT<TreeF, Int>& w) { return w.runIdentityT.rootLabel(); }};
    const IT ps{Tree<std::pair<Int, Int>>({1, 10}, {Tree<std::pair<Int, Int>>({2, 20})})};
    EXPECT_EQ(qz::split(total, root).runCokleisli(ps), (std::pair<Int, Int>(3, 10)));
    EXPECT_EQ(qz::first<Int>(total).runCokleisli(ps), (std::pair<Int, Int>(3, 10)));
    EXPECT_EQ(qz::second<Int>(total).runCokleisli(ps), (std::pair<Int, Int>(1, 30)));
    using K = C::Cokleisli<W, Int, Int>;
    using PK = std::pair<K, Int>;
    const I::IdentityT<TreeF, PK> arrows{Tree<PK>({total, 4}, {Tree<PK>({root, 5})})};
    EXPECT_EQ((qz::app<C::CokleisliF<W>, Int, Int>().runCokleisli(arrows)), 9);
    // loop over IdentityT of a tree is loop over the tree.
    using P = std::pair<Int, Lazy<Int>>;
    C::Cokleisli<W, P, std::pair<Lazy<Int>, Lazy<Int>>> later{[](const I::IdentityT<TreeF, P>& w) {
        const Tree<P> u = w.runIdentityT;
        return std::pair<Lazy<Int>, Lazy<Int>>(Lazy<Int>([u] {
                                                    Int s = 0;
                                                    for (const P& p : qz::Data::Tree::flatten(u)) s += p.first * *p.second;
                                                    return s;
                                                }),
                                                Lazy<Int>::ready(u.rootLabel().first * 10));
    }};
    EXPECT_EQ(*qz::loop(later).runCokleisli(I::IdentityT<TreeF, Int>{t}), 1 * 60 + 2 * 60 + 3 * 60);
}

// Arg e is a functor in its value; the arrows over it split and map the value, the key kept.
TEST(Comonad, ArgIsAFunctor) {
    using qz::Data::Semigroup::Arg;
    using AF = qz::Partial<qz::Data::Semigroup::ArgF, std::string>;
    static_assert(qz::Functor<AF>);
    auto a = qz::fmap([](Int v) { return v * 2; }, Arg<std::string, Int>{"k", 21});
    EXPECT_EQ(a.first, "k");
    EXPECT_EQ(a.second, 42);
    C::Cokleisli<AF, Int, std::string> keyed{[](const Arg<std::string, Int>& w) { return w.first + std::to_string(w.second); }};
    C::Cokleisli<AF, Int, Int> value{[](const Arg<std::string, Int>& w) { return w.second; }};
    const Arg<std::string, std::pair<Int, Int>> w{"k", {1, 2}};
    EXPECT_EQ(qz::split(keyed, value).runCokleisli(w), (std::pair<std::string, Int>("k1", 2)));
    EXPECT_EQ(qz::fmap([](const std::string& s) { return s + "!"; }, keyed).runCokleisli(Arg<std::string, Int>{"j", 3}), "j3!");
}

TEST(Cokleisli, TypeRepresentation) {
    namespace Ty = qz::Data::Typeable;
    const auto shown = [](const Ty::SomeTypeRep& r) { return qz::toUtf8(Ty::showTypeRep(r)); };
    const Ty::SomeTypeRep r = Ty::someTypeRep<C::Cokleisli<qz::MaybeF, Int, bool>>();
    EXPECT_EQ(shown(r), "Cokleisli Maybe Int Bool");
    const Ty::TyCon k = C::cokleisliTyCon();
    EXPECT_EQ(qz::toUtf8(Ty::tyConPackage(k)), "comonad");
    EXPECT_EQ(qz::toUtf8(Ty::tyConModule(k)), "Control.Comonad");
    EXPECT_EQ(qz::toUtf8(Ty::tyConName(k)), "Cokleisli");
    EXPECT_EQ(shown(Ty::typeRepKind(Ty::mkTrCon(k, {}))), "(Type -> Type) -> Type -> Type -> Type");
    const Ty::TyCon kc = C::cokleisliConTyCon();
    EXPECT_EQ(qz::toUtf8(Ty::tyConModule(kc)), "Control.Comonad");
    EXPECT_EQ(qz::toUtf8(Ty::tyConName(kc)), "'Cokleisli");
    EXPECT_EQ(shown(Ty::typeRepKind(Ty::mkTrCon(kc, {Ty::someTypeRep<qz::MaybeF>(), Ty::someTypeRep<Int>(), Ty::someTypeRep<bool>()}))),
              "(Maybe Int -> Bool) -> Cokleisli Maybe Int Bool");
}

// Over a comonad of functions the extension runs when a position is read, long after the
// call that built it returned: nothing it needs may live in that call's frame.
TEST(Comonad, ExtensionsOverFunctionsOutliveTheirCall) {
    using L = std::vector<Int>;
    using FL = qz::Partial<qz::FunctionF, L>;
    using IT = qz::Control::Monad::Trans::Identity::IdentityT<FL, Int>;
    auto build = [] {
        IT x{Closure<Int(const L&)>([](const L& m) { return Int(m.size()); })};
        auto plusOne = [](const IT& y) { return y.runIdentityT(L{7}) + 1; };
        return C::extend(plusOne, x);
    };
    IT e = build();
    EXPECT_EQ(e.runIdentityT(L{1, 2}), 4); // reads at [1, 2] then [7]
    auto lifted = C::liftW([](Int v) { return v * 10; });
    auto l = lifted(Closure<Int(const L&)>([](const L& m) { return Int(m.size()); }));
    EXPECT_EQ(l(L{1}), 10);
}

TEST(ComonadApply, PointwiseCombinations) {
    using F = Closure<std::string(const std::string&)>;
    NonEmpty<F> fs{[](const std::string& x) { return "f1" + x; }, {[](const std::string& x) { return "f2" + x; }}};
    NonEmpty<std::string> xs{"a", {"b"}};
    EXPECT_EQ(C::apW(fs, xs), (NonEmpty<std::string>{"f1a", {"f1b", "f2a", "f2b"}}));
    NonEmpty<Int> ys{1, {2}};
    EXPECT_EQ(C::beforeW(xs, ys), (NonEmpty<std::string>{"a", {"a", "b", "b"}}));
    EXPECT_EQ(C::thenW(xs, ys), (NonEmpty<Int>{1, {2, 1, 2}}));
    // Pairs combine their environments, the first on the left.
    std::pair<std::string, Closure<Int(const Int&)>> pf{"m", [](const Int& v) { return v + 1; }};
    auto pr = C::apW(pf, std::pair<std::string, Int>{"n", 4});
    EXPECT_EQ(pr, (std::pair<std::string, Int>{"mn", 5}));
    // Trees: each function with the value tree below it, then the subtrees of functions.
    // (Tree compares its labels, so the functions here are comparable objects.)
    struct Affine {
        Int mul, add;
        Int operator()(const Int& v) const { return v * mul + add; }
        auto operator<=>(const Affine&) const = default;
    };
    Tree<Affine> tf(Affine{1, 1}, {Tree<Affine>(Affine{10, 0})});
    Tree<Int> tx(1, {Tree<Int>(2)});
    auto ta = C::apW(tf, tx);
    EXPECT_EQ(qz::Data::Tree::flatten(ta), (std::vector<Int>{2, 3, 10, 20}));
    EXPECT_EQ(ta.subForest().size(), 2u);
    EXPECT_EQ(ta.subForest()[1].subForest().size(), 1u);
    auto l2 = C::liftW2([](Int a, Int b) { return a * b; }, Identity<Int>{3}, Identity<Int>{4});
    EXPECT_EQ(l2.runIdentity, 12);
    auto flipped = C::apFlipped(Identity<Int>{3}, Identity<Closure<Int(const Int&)>>{[](const Int& v) { return -v; }});
    EXPECT_EQ(flipped.runIdentity, -3);
    auto l3 = C::liftW3([](Int a, Int b, Int c) { return a - b - c; }, Identity<Int>{10}, Identity<Int>{3}, Identity<Int>{2});
    EXPECT_EQ(l3.runIdentity, 5);
}

TEST(Comonad, FixedPoints) {
    // cfix over Identity with a function that ignores its argument gives its value, wrapped.
    auto c = C::cfix<IdentityF, Int>([](const Lazy<Identity<Int>>&) { return Int{42}; });
    EXPECT_EQ(c.runIdentity, 42);
    // A knot that demands itself.
    EXPECT_THROW((C::cfix<IdentityF, Int>([](const Lazy<Identity<Int>>& self) { return self->runIdentity + 1; })), qz::NonTermination);
    // Over functions from a monoid each position reads the others: here every position is 1
    // followed, lazily, by what is read one step further on, an endless list of ones.
    using L = std::vector<Int>;
    using FL = qz::Partial<qz::FunctionF, L>;
    using Ones = qz::List<Int>;
    auto ones = C::cfix<FL, Ones>([](const Lazy<Closure<Ones(const L&)>>& here) {
        return Ones::cons(1, Ones::defer([here] { return (*here)(L{1}); }));
    });
    EXPECT_EQ(ones(L{}).take(4), (std::vector<Int>{1, 1, 1, 1}));
    auto steps = C::cfix<FL, Int>([](const Lazy<Closure<Int(const L&)>>&) -> Int { return 3; });
    EXPECT_EQ(steps(L{1, 2}), 3);
    // wfix: the extracted function ignoring its argument never forces the rest.
    using WF = Closure<Int(const Lazy<Identity<Int>>&)>;
    EXPECT_EQ((C::wfix<Int>(Identity<WF>{WF([](const Lazy<Identity<Int>>&) { return Int{5}; })})), 5);
    // kfix over Identity.
    auto k = C::kfix<Int>(Identity<WF>{WF([](const Lazy<Identity<Int>>&) { return Int{11}; })});
    EXPECT_EQ(k.runIdentity, 11);
    EXPECT_THROW((C::kfix<Int>(Identity<WF>{WF([](const Lazy<Identity<Int>>& u) { return u->runIdentity; })})), qz::NonTermination);
}

TEST(Cokleisli, Arrows) {
    using K = C::Cokleisli<qz::NonEmptyF, Int, Int>;
    using KF = C::CokleisliF<qz::NonEmptyF>;
    K total{[](const NonEmpty<Int>& w) { return sumNE(w); }};
    K headOf{[](const NonEmpty<Int>& w) { return w.head; }};
    NonEmpty<Int> xs{1, {2, 3}};
    EXPECT_EQ(qz::CategoryInstance<KF>::id<Int>().runCokleisli(xs), 1);
    // total . total: sums of the suffix sums.
    EXPECT_EQ(qz::compose(total, total).runCokleisli(xs), 6 + 5 + 3);
    EXPECT_EQ(qz::compose(headOf, total).runCokleisli(xs), 6);
    auto doubled = qz::ArrowInstance<KF>::arr<Int>([](Int v) { return v * 2; });
    EXPECT_EQ(doubled.runCokleisli(xs), 2);
    auto both = qz::ArrowInstance<KF>::split(total, headOf);
    NonEmpty<std::pair<Int, Int>> ps{{1, 10}, {{2, 20}}};
    EXPECT_EQ(both.runCokleisli(ps), (std::pair<Int, Int>(3, 10)));
    EXPECT_EQ(qz::fmap([](Int v) { return v + 100; }, total).runCokleisli(xs), 106);
    // k >>= f hands the same structure to k and to the arrow f returns.
    auto bound = qz::bind(total, [](Int s) { return C::Cokleisli<qz::NonEmptyF, Int, Int>{[s](const NonEmpty<Int>& w) { return s * 100 + w.head; }}; });
    EXPECT_EQ(bound.runCokleisli(xs), 601);
    auto app = qz::ArrowApplyInstance<KF>::app<Int, Int>();
    NonEmpty<std::pair<K, Int>> arrows{{total, 4}, {{headOf, 5}}};
    EXPECT_EQ(app.runCokleisli(arrows), 9);
}

// A chain composed to the right, built in a loop: each stage runs once per position of the
// structure it reads (the outermost once), not once per position of every suffix of every
// suffix, and a chain ten thousand deep runs.
TEST(Cokleisli, RightNestedChainRunsEachStageOncePerPosition) {
    using K = C::Cokleisli<qz::NonEmptyF, Int, Int>;
    NonEmpty<Int> xs{1, {2, 3, 4}};
    for (int depth : {2, 10, 10000}) {
        auto calls = std::make_shared<long>(0);
        K step{[calls](const NonEmpty<Int>& w) {
            ++*calls;
            return w.head + (w.tail.empty() ? 0 : w.tail.front());
        }};
        K chain = step;
        for (int i = 1; i < depth; ++i) chain = qz::compose(step, chain);
        *calls = 0;
        Int got = chain.runCokleisli(xs);
        EXPECT_EQ(*calls, 1 + static_cast<long>(depth - 1) * 4) << depth;
        if (depth == 2) {
            EXPECT_EQ(got, 3 + 5);
        }
    }
    // The same chain over a tree, and against the one-stage-at-a-time definition.
    using T = Tree<Int>;
    using KT = C::Cokleisli<qz::Data::Tree::TreeF, Int, Int>;
    KT sizeOf{[](const T& s) { return Int(qz::Data::Tree::flatten(s).size()); }};
    KT rootPlus{[](const T& s) { return s.rootLabel() * 10 + Int(s.subForest().size()); }};
    T t(1, {T(2), T(3, {T(4)})});
    auto composed = qz::compose(rootPlus, qz::compose(sizeOf, sizeOf));
    auto byHand = [&](const T& w) {
        return rootPlus.runCokleisli(C::extend(sizeOf.runCokleisli, C::extend(sizeOf.runCokleisli, w)));
    };
    EXPECT_EQ(composed.runCokleisli(t), byHand(t));
}

// left goes through app: at a Left focus, the arrow reads a structure of the same shape
// holding the focus's value everywhere; a Right focus passes through.
TEST(Cokleisli, ChoiceThroughApp) {
    using E = qz::Either<Int, Int>;
    C::Cokleisli<qz::NonEmptyF, Int, Int> total{[](const NonEmpty<Int>& w) { return sumNE(w); }};
    C::Cokleisli<qz::NonEmptyF, Int, Int> size{[](const NonEmpty<Int>& w) { return Int(w.size()) * 100; }};
    const NonEmpty<E> atLeft{qz::Left<Int>{4}, {qz::Right<Int>{50}, qz::Left<Int>{7}}};
    const NonEmpty<E> atRight{qz::Right<Int>{5}, {qz::Left<Int>{1}}};
    auto l = qz::left<Int>(total);
    EXPECT_EQ(l.runCokleisli(atLeft), E(qz::Left<Int>{12}));
    EXPECT_EQ(l.runCokleisli(atRight), E(qz::Right<Int>{5}));
    auto r = qz::right<Int>(total);
    EXPECT_EQ(r.runCokleisli(atRight), E(qz::Right<Int>{10}));
    EXPECT_EQ(r.runCokleisli(atLeft), E(qz::Left<Int>{4}));
    auto both = qz::splitEither(total, size);
    EXPECT_EQ(both.runCokleisli(atLeft), E(qz::Left<Int>{12}));
    EXPECT_EQ(both.runCokleisli(atRight), E(qz::Right<Int>{200}));
    EXPECT_EQ(qz::fanin(total, size).runCokleisli(atRight), 200);
    EXPECT_EQ(qz::fanout(total, size).runCokleisli(NonEmpty<Int>{1, {2}}), (std::pair<Int, Int>(3, 200)));
}

TEST(Cokleisli, LoopFeedsBackTheSecondOutput) {
    using P = std::pair<Int, Lazy<Int>>;
    using KF = C::CokleisliF<IdentityF>;
    // c = d + b, deferred, with d = 10: the fed-back d is the one the arrow returns.
    C::Cokleisli<IdentityF, P, std::pair<Lazy<Int>, Lazy<Int>>> f{[](const Identity<P>& w) {
        const P& p = w.runIdentity;
        Lazy<Int> fed = p.second;
        Int b = p.first;
        return std::pair<Lazy<Int>, Lazy<Int>>(Lazy<Int>([fed, b] { return *fed + b; }), Lazy<Int>::ready(10));
    }};
    auto looped = qz::ArrowLoopInstance<KF>::loop<Int, Lazy<Int>, Int>(f);
    EXPECT_EQ(*looped.runCokleisli(Identity<Int>{5}), 15);
    C::Cokleisli<IdentityF, P, std::pair<Int, Lazy<Int>>> demands{[](const Identity<P>& w) {
        return std::pair<Int, Lazy<Int>>(*w.runIdentity.second, Lazy<Int>::ready(0));
    }};
    EXPECT_THROW((qz::ArrowLoopInstance<KF>::loop<Int, Int, Int>(demands).runCokleisli(Identity<Int>{3})), qz::NonTermination);
}

TEST(Cokleisli, LoopOverEveryComonadApply) {
    using P = std::pair<Int, Lazy<Int>>;
    using KF = C::CokleisliF<qz::NonEmptyF>;
    NonEmpty<Int> xs{1, {2, 3}};
    // Every position returns ten times its input as the value fed back. Over non-empty lists
    // `<@>` pairs each input with every fed-back value, so the first row holds the focus's input
    // with the values of all the positions it sees, its own first.
    auto row = [](const NonEmpty<P>& ps) {
        const std::size_t k = static_cast<std::size_t>(std::sqrt(double(ps.size())) + 0.5);
        std::vector<Lazy<Int>> fed{ps.head.second};
        for (std::size_t j = 1; j < k; ++j) fed.push_back(ps.tail[j - 1].second);
        return fed;
    };
    C::Cokleisli<qz::NonEmptyF, P, std::pair<Lazy<Int>, Lazy<Int>>> later{[row](const NonEmpty<P>& ps) {
        auto fed = row(ps);
        return std::pair<Lazy<Int>, Lazy<Int>>(Lazy<Int>([fed] {
                                                    Int s = 0;
                                                    for (const auto& d : fed) s += *d;
                                                    return s;
                                                }),
                                                Lazy<Int>::ready(ps.head.first * 10));
    }};
    EXPECT_EQ((*qz::ArrowLoopInstance<KF>::loop<Int, Lazy<Int>, Int>(later).runCokleisli(xs)), 10 + 20 + 30);
    // The other positions' values may be demanded at once; each is computed from its own view.
    C::Cokleisli<qz::NonEmptyF, P, P> others{[row](const NonEmpty<P>& ps) {
        auto fed = row(ps);
        Int s = 0;
        for (std::size_t j = 1; j < fed.size(); ++j) s += *fed[j];
        return P(s, Lazy<Int>::ready(ps.head.first * 10));
    }};
    EXPECT_EQ((qz::ArrowLoopInstance<KF>::loop<Int, Int, Int>(others).runCokleisli(xs)), 20 + 30);
    // Its own value, demanded while it is being defined, is a loop.
    C::Cokleisli<qz::NonEmptyF, P, P> own{[](const NonEmpty<P>& ps) { return P(*ps.head.second, Lazy<Int>::ready(0)); }};
    EXPECT_THROW((qz::ArrowLoopInstance<KF>::loop<Int, Int, Int>(own).runCokleisli(xs)), qz::NonTermination);
    // Pairs over a semigroup: the environment combined by `<@>`, then read with the fed value.
    using E = std::pair<std::string, P>;
    using PF = C::CokleisliF<qz::Partial<qz::PairF, std::string>>;
    C::Cokleisli<qz::Partial<qz::PairF, std::string>, P, std::pair<Lazy<Int>, Lazy<Int>>> env{[](const E& e) {
        Lazy<Int> d = e.second.second;
        const Int n = Int(e.first.size());
        return std::pair<Lazy<Int>, Lazy<Int>>(Lazy<Int>([d, n] { return n + *d; }), Lazy<Int>::ready(e.second.first * 100));
    }};
    EXPECT_EQ((*qz::ArrowLoopInstance<PF>::loop<Int, Lazy<Int>, Int>(env).runCokleisli(std::pair<std::string, Int>("ab", 4))), 404);
}

TEST(Cokleisli, LoopOverTrees) {
    using P = std::pair<Int, Lazy<Int>>;
    using T = Tree<P>;
    // Every position feeds back ten times its label. Over trees `<@>` is the applicative of
    // trees: the focus's input paired with its own subtree of fed-back values, then each child's
    // input paired with that whole subtree again, so over Node 1 [Node 2 [], Node 3 []] the root
    // sees (1,10) [(1,20), (1,30), (2,10) [(2,20), (2,30)], (3,10) [(3,20), (3,30)]].
    auto weighted = [](const T& t) {
        Int s = 0;
        for (const P& p : qz::Data::Tree::flatten(t)) s += p.first * *p.second;
        return s;
    };
    C::Cokleisli<qz::Data::Tree::TreeF, P, std::pair<Lazy<Int>, Lazy<Int>>> later{[weighted](const T& t) {
        return std::pair<Lazy<Int>, Lazy<Int>>(Lazy<Int>([t, weighted] { return weighted(t); }), Lazy<Int>::ready(t.rootLabel().first * 10));
    }};
    const Tree<Int> w(1, {Tree<Int>(2), Tree<Int>(3)});
    auto looped = qz::loop(later);
    EXPECT_EQ(*looped.runCokleisli(w), 1 * 60 + 2 * 60 + 3 * 60);
    // At every position: a leaf sees only its own input and value.
    auto all = C::extend([&looped](const Tree<Int>& s) { return *looped.runCokleisli(s); }, w);
    EXPECT_EQ(qz::Data::Tree::flatten(all), (std::vector<Int>{360, 40, 90}));
    // The children's values (the first half of the forest) may be demanded at once; the focus's
    // own, which the second half holds at its roots, is a loop.
    C::Cokleisli<qz::Data::Tree::TreeF, P, P> children{[](const T& t) {
        Int s = 0;
        for (std::size_t i = 0; i < t.subForest().size() / 2; ++i) s += *t.subForest()[i].rootLabel().second;
        return P(s, Lazy<Int>::ready(t.rootLabel().first * 10));
    }};
    EXPECT_EQ(qz::loop(children).runCokleisli(w), 20 + 30);
    C::Cokleisli<qz::Data::Tree::TreeF, P, P> nephew{[](const T& t) {
        return P(t.subForest().empty() ? 0 : *t.subForest().back().rootLabel().second, Lazy<Int>::ready(1));
    }};
    EXPECT_THROW(qz::loop(nephew).runCokleisli(w), qz::NonTermination);
    C::Cokleisli<qz::Data::Tree::TreeF, P, P> own{[](const T& t) { return P(*t.rootLabel().second, Lazy<Int>::ready(0)); }};
    EXPECT_THROW(qz::loop(own).runCokleisli(w), qz::NonTermination);
}

TEST(Composition, RoundTrips) {
    using CC = qz::Data::Functor::Compose::Compose<qz::ListF, qz::MaybeF, Int>;
    std::vector<std::optional<Int>> nested{1, std::nullopt};
    CC c = qz::Data::Functor::Composition::compose<qz::Data::Functor::Compose::Compose, qz::ListF, qz::MaybeF, Int>(nested);
    EXPECT_EQ(qz::Data::Functor::Composition::decompose(c), nested);
}

} // namespace comonad_test_cpp
