// The wrapper types: record rendering and reading byte for byte, and every forwarded class.
#include "Data/Functor/Invariant.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wrapped_test_cpp {

namespace I = qz::Data::Functor::Invariant;
namespace C = qz::Data::Functor::Contravariant;
namespace D = qz::Data::Functor::Contravariant::Divisible;
using namespace invariant_fixtures;
using qz::Closure;
using qz::Int;
using qz::String;
using S = std::string;

using WF = I::WrappedFunctor<qz::ListF, Int>;
using WC = I::WrappedContravariant<qz::ListF, Int>;
using WP = I::WrappedProfunctor<qz::PairF, Int, bool>;

// The expected strings are exact, spaces included. Precedence 10 still gives the bare record and
// 11 is the first value to add the outer parentheses, so the cases sit on both sides of that step.
TEST(WrappedShow, RecordFormByteForByte) {
    struct Case {
        Int prec;
        const char* expected;
    } cases[] = {{0, "WrapFunctor {unwrapFunctor = [1,2]}"}, {10, "WrapFunctor {unwrapFunctor = [1,2]}"}, {11, "(WrapFunctor {unwrapFunctor = [1,2]})"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prec);
        String out;
        qz::showsPrec(c.prec, WF{{1, 2}}, out);
        EXPECT_EQ(narrow(out), c.expected);
    }
    // Inside a list the records stay bare and are joined by a comma without a space. WF{{}} wraps
    // an empty vector: the inner braces build the container, the outer ones the wrapper.
    EXPECT_EQ(narrow(qz::show(std::vector<WF>{WF{{1}}, WF{{}}})), "[WrapFunctor {unwrapFunctor = [1]},WrapFunctor {unwrapFunctor = []}]");
    // A negative list element keeps its bare minus sign, whereas the argument of Just further down
    // gets parentheses of its own.
    EXPECT_EQ(narrow(qz::show(WC{{-3}})), "WrapContravariant {unwrapContravariant = [-3]}");
    String out;
    // The outer parentheses come from precedence 11. The inner ones belong to the pair and would
    // be there at any precedence.
    qz::showsPrec(11, WP{{5, true}}, out);
    EXPECT_EQ(narrow(out), "(WrapProfunctor {unwrapProfunctor = (5,True)})");
    // The field is rendered at precedence 0: a negative number needs no parentheses.
    EXPECT_EQ(narrow(qz::show(I::WrappedFunctor<qz::MaybeF, Int>{std::optional<Int>(-1)})), "WrapFunctor {unwrapFunctor = Just (-1)}");
}

TEST(WrappedRead, RecordFormOnly) {
    struct Case {
        const char32_t* text;
        // An absent value means the text must be refused. An empty vector means it must be read
        // and yield no elements, so the two must not be confused.
        std::optional<std::vector<Int>> expected;
    } cases[] = {
        {U"WrapContravariant {unwrapContravariant = [4,5]}", std::vector<Int>{4, 5}},
        {U"  ( (WrapContravariant{unwrapContravariant=[]} ))  ", std::vector<Int>{}},
        {U"WrapContravariant { unwrapContravariant = [ 1 ] }", std::vector<Int>{1}},
        {U"WrapContravariant [4,5]", std::nullopt},                        // positional form
        {U"WrapContravariant {unwrapFunctor = [1]}", std::nullopt},        // another field
        {U"WrapFunctor {unwrapFunctor = [1]}", std::nullopt},              // another constructor
        {U"WrapContravariant {unwrapContravariant = [1]", std::nullopt},   // unclosed
        {U"WrapContravariant {unwrapContravariant = [1]} x", std::nullopt}, // trailing input
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(String(c.text)));
        auto got = qz::readMaybe<WC>(c.text);
        // Once presence agrees, expected can be dereferenced whenever got holds a value. On a
        // mismatch ASSERT_EQ leaves the whole test, so the remaining texts are not tried.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(got->unwrapContravariant, *c.expected);
        }
    }
    // Only at precedence 11 or less; above that, parentheses are needed.
    EXPECT_EQ((qz::ReadInstance<WF>::readsPrec(11, U"WrapFunctor {unwrapFunctor = [1]}").size()), 1u);
    // Reading is one step looser than showing: at 11 showsPrec already writes parentheses, yet
    // readsPrec still takes the bare record. The first precedence to refuse it is 12.
    EXPECT_TRUE((qz::ReadInstance<WF>::readsPrec(12, U"WrapFunctor {unwrapFunctor = [1]}").empty()));
    // Parentheses in the text make the surrounding precedence irrelevant to what is inside them. A
    // size of 1 also checks that the text has a single parse, not several equal ones.
    EXPECT_EQ((qz::ReadInstance<WF>::readsPrec(12, U"(WrapFunctor {unwrapFunctor = [1]})").size()), 1u);
    // A list of records, and a round trip of the profunctor wrapper.
    auto list = qz::readMaybe<std::vector<WF>>(U"[WrapFunctor {unwrapFunctor = [1]},WrapFunctor {unwrapFunctor = [2,3]}]");
    // This has to stop the test on failure, since the next lines dereference the optional.
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[1].unwrapFunctor, (std::vector<Int>{2, 3}));
    // The pair holds a negative number and a False, so the round trip covers the sign and the
    // constructor name as well as the record syntax.
    WP p{{-7, false}};
    EXPECT_EQ(qz::readMaybe<WP>(qz::show(p)), std::optional<WP>(p));
}

TEST(WrappedFunctor, ForwardsTheWrappedMethods) {
    WF x{{1, 2, 3}};
    EXPECT_EQ(qz::fmap(show, x).unwrapFunctor, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(qz::replace(std::string("z"), x).unwrapFunctor, (std::vector<std::string>{"z", "z", "z"}));
    // The tag is spelled out because the argument, a plain Int, does not say which applicative to
    // build.
    auto pure = qz::pure<I::WrappedFunctorF<qz::ListF>>(Int(4));
    EXPECT_EQ(pure.unwrapFunctor, (std::vector<Int>{4}));
    WF y{{10, 20}};
    // The first list varies slowest: 1+10, 1+20, then 2+10, 2+20, then 3+10, 3+20. Swapping the
    // two loops would give 11, 12, 13 first and fail here.
    auto sums = qz::liftA2([](const Int& a, const Int& b) { return a + b; }, x, y);
    EXPECT_EQ(sums.unwrapFunctor, (std::vector<Int>{11, 21, 12, 22, 13, 23}));
    // The values of x are dropped but its length still counts: three elements in x repeat the two
    // of y three times.
    EXPECT_EQ(qz::then_(x, y).unwrapFunctor, (std::vector<Int>{10, 20, 10, 20, 10, 20}));
    auto bound = qz::bind(y, [](const Int& v) { return WF{{v, -v}}; });
    EXPECT_EQ(bound.unwrapFunctor, (std::vector<Int>{10, -10, 20, -20}));
    EXPECT_EQ(qz::alt(x, y).unwrapFunctor, (std::vector<Int>{1, 2, 3, 10, 20}));
    // Both the tag and the element type are explicit, as there is no argument to deduce them from.
    // The extra parentheses keep the comma between them from splitting the macro's argument.
    EXPECT_TRUE((qz::empty<I::WrappedFunctorF<qz::ListF>, Int>().unwrapFunctor.empty()));
    // The folds are the wrapped container's own.
    EXPECT_EQ(qz::length(x), 3);
    EXPECT_FALSE(qz::null(x));
    EXPECT_TRUE(qz::elem(Int(2), x));
    EXPECT_EQ(qz::sum(x), 6);
    EXPECT_EQ(qz::maximum(y), 20);
    EXPECT_EQ(qz::toList(y), (std::vector<Int>{10, 20}));
    // The accumulator grows from the right: "3", "23", "123". Folding from the left with the same
    // function would give "321".
    EXPECT_EQ(qz::foldr([](const Int& a, std::string acc) { return std::to_string(a) + acc; }, std::string(), x), "123");
    // Traversals rewrap inside the applicative.
    auto t = qz::traverse<qz::MaybeF>([](const Int& v) { return v > 0 ? std::optional<Int>(v * 2) : std::nullopt; }, x);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->unwrapFunctor, (std::vector<Int>{2, 4, 6}));
    // The first element, 1, fails the test, and that alone makes the whole result empty although 2
    // and 3 would pass.
    EXPECT_FALSE(qz::traverse<qz::MaybeF>([](const Int& v) { return v > 1 ? std::optional<Int>(v) : std::nullopt; }, x));
    EXPECT_EQ(x, (WF{{1, 2, 3}}));
    // The first elements, 1 and 10, decide the order, so the longer list is still the smaller.
    EXPECT_LT(x, y);
}

// The list runs 0, 1, 2 and so on without end. null needs only its first cell, and elem may stop
// once it meets 1000. A fold that first walked the whole list would hang here instead of failing
// an expectation.
TEST(WrappedFunctor, FoldsStopEarlyOnUnendingStructures) {
    qz::List<Int> nat = qz::iterate<Int>([](const Int& n) { return n + 1; }, Int(0));
    I::WrappedFunctor<qz::LazyListF, Int> w{nat};
    EXPECT_FALSE(qz::null(w));
    EXPECT_TRUE(qz::elem(Int(1000), w));
}

// An applicative whose own liftA2 differs from fmap then <*>: the wrapper's liftA2 must take
// the second path.
template <class A>
struct Traced {
    A value;
    std::string log;
};
// The tag stands for the template Traced itself, so that instances can be keyed on it. apply leads
// from the tag to a concrete type, and the TagOfTrait specialization below leads back.
struct TracedF {
    template <class A>
    using apply = Traced<A>;
};

} // namespace wrapped_test_cpp

// A specialization has to stand in a namespace that encloses the primary template, which is why
// the test namespace closes above and opens again after the instances.
template <class A>
struct qz::TagOfTrait<wrapped_test_cpp::Traced<A>> {
    using type = wrapped_test_cpp::TracedF;
};
template <>
struct qz::FunctorInstance<wrapped_test_cpp::TracedF> : qz::FunctorDefaults<wrapped_test_cpp::TracedF> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const wrapped_test_cpp::Traced<A>& x) {
        return wrapped_test_cpp::Traced<std::decay_t<std::invoke_result_t<Fn&, const A&>>>{f(x.value), x.log + "fmap;"};
    }
};
// These instances must come before the test that uses them: specializing a template after it has
// been implicitly instantiated is ill-formed.
template <>
struct qz::ApplicativeInstance<wrapped_test_cpp::TracedF> : qz::ApplicativeDefaults<wrapped_test_cpp::TracedF> {
    template <class A>
    static auto pure(A a) {
        return wrapped_test_cpp::Traced<A>{std::move(a), "pure;"};
    }
    template <class Fn, class A>
    static auto ap(const wrapped_test_cpp::Traced<Fn>& ff, const wrapped_test_cpp::Traced<A>& x) {
        // The function's log comes first, then the argument's, then the mark, so the finished log
        // shows the order in which the steps were combined.
        return wrapped_test_cpp::Traced<std::decay_t<std::invoke_result_t<const Fn&, const A&>>>{ff.value(x.value), ff.log + x.log + "ap;"};
    }
    template <class Fn, class A, class B>
    static auto liftA2(Fn f, const wrapped_test_cpp::Traced<A>& x, const wrapped_test_cpp::Traced<B>& y) {
        // The logs of x and y are dropped on purpose of contrast with ap: a result made here reads
        // "own liftA2;" and nothing else, whatever went in.
        return wrapped_test_cpp::Traced<std::decay_t<std::invoke_result_t<Fn&, const A&, const B&>>>{f(x.value, y.value), "own liftA2;"};
    }
};

namespace wrapped_test_cpp {

TEST(WrappedFunctor, LiftA2IsFmapThenAp) {
    Traced<Int> a{1, "a;"}, b{2, "b;"};
    auto plus = [](const Int& x, const Int& y) { return x + y; };
    // The control case: called on the bare type, liftA2 does use the instance's own version.
    EXPECT_EQ(qz::liftA2(plus, a, b).log, "own liftA2;");
    auto w = qz::liftA2(plus, I::WrappedFunctor<TracedF, Int>{a}, I::WrappedFunctor<TracedF, Int>{b});
    EXPECT_EQ(w.unwrapFunctor.value, 3);
    // fmap turns a's log into "a;fmap;" and leaves a function waiting for the second number. ap
    // then adds "b;" and "ap;". No "pure;" appears, so the function was not lifted separately.
    EXPECT_EQ(w.unwrapFunctor.log, "a;fmap;b;ap;");
}

TEST(WrappedContravariant, ForwardsContramapDivideAndChoose) {
    using W = I::WrappedContravariant<C::PredicateF, Int>;
    W pos{{[](const Int& x) { return x > 0; }}};
    auto byText = qz::contramap<std::string>(unshow, pos);
    EXPECT_TRUE(byText.unwrapContravariant("3"));
    EXPECT_FALSE(byText.unwrapContravariant("-3"));
    auto both = D::divided(pos, pos);
    EXPECT_TRUE(both.unwrapContravariant(std::pair<Int, Int>(1, 2)));
    EXPECT_FALSE(both.unwrapContravariant(std::pair<Int, Int>(1, -2)));
    // A Left goes to the first predicate and a Right to the second. Right -1 passes only because
    // it reaches the second, as pos would reject -1.
    auto alts = D::chosen(pos, W{{[](const Int& x) { return x < 0; }}});
    EXPECT_TRUE(alts.unwrapContravariant(qz::Either<Int, Int>(qz::Right<Int>{-1})));
    // conquer accepts any input. Zero is a telling value, since both predicates above refuse it.
    EXPECT_TRUE((D::conquer<I::WrappedContravariantF<C::PredicateF>, Int>().unwrapContravariant(0)));
    // invmap goes through contramap: the forward function is never called.
    auto m = I::invmap(Never<std::string>{}, unshow, pos);
    EXPECT_TRUE(m.unwrapContravariant("8"));
}

TEST(WrappedProfunctor, ArrowsAndMappingsForward) {
    using W = I::WrappedProfunctor<qz::FunctionF, Int, Int>;
    W inc{[](const Int& x) { return x + 1; }};
    // inc and dbl do not commute, so the order of composition is visible: at 3, dbl after inc
    // gives (3+1)*2 = 8, the reverse 3*2+1 = 7.
    W dbl{[](const Int& x) { return x * 2; }};
    // Composition in the order of the wrapped category: dbl after inc.
    EXPECT_EQ(qz::CategoryInstance<I::WrappedProfunctorF<qz::FunctionF>>::compose(dbl, inc).unwrapProfunctor(3), 8);
    auto f = qz::ArrowInstance<I::WrappedProfunctorF<qz::FunctionF>>::first<std::string>(inc);
    auto r = f.unwrapProfunctor(std::pair<Int, std::string>(1, "s"));
    EXPECT_EQ(r, (std::pair<Int, std::string>(2, "s")));
    auto d = qz::Data::Profunctor::dimap<I::WrappedProfunctorF<qz::FunctionF>, std::string>(unshow, show, inc);
    EXPECT_EQ(d.unwrapProfunctor("41"), "42");
    // invmap maps the output only; invmap2 maps the input back and the output forward.
    EXPECT_EQ(I::invmap(show, Never<Int>{}, inc).unwrapProfunctor(1), "2");
    // The Never arguments fill the two places a profunctor has no use for: the forward map of the
    // input and the backward map of the output. The rest runs "21" to 21, to 42, to "42".
    EXPECT_EQ(I::invmap2(Never<std::string>{}, unshow, show, Never<Int>{}, dbl).unwrapProfunctor("21"), "42");
}

TEST(WrappedProfunctor, ProfunctorClassesForward) {
    namespace Pf = qz::Data::Profunctor;
    using WF2 = I::WrappedProfunctorF<qz::FunctionF>;
    using W = I::WrappedProfunctor<qz::FunctionF, Int, Int>;
    W inc{[](const Int& x) { return x + 1; }};
    EXPECT_EQ((Pf::StrongInstance<WF2>::first_<char>(inc).unwrapProfunctor(std::pair<Int, char>(1, 'c'))), (std::pair<Int, char>(2, 'c')));
    EXPECT_EQ((Pf::StrongInstance<WF2>::second_<char>(inc).unwrapProfunctor(std::pair<char, Int>('c', 1))), (std::pair<char, Int>('c', 2)));
    auto l = Pf::ChoiceInstance<WF2>::left_<char>(inc).unwrapProfunctor;
    EXPECT_EQ(l(qz::Either<Int, char>(qz::Left<Int>{4})).left(), 5);
    EXPECT_EQ(l(qz::Either<Int, char>(qz::Right<char>{'r'})).right(), 'r');
    auto c = Pf::ClosedInstance<WF2>::closed<char>(inc).unwrapProfunctor;
    // closed lifts inc to work on functions from char: the result applies the given function first
    // and inc after, so 'A' gives 65 and then 66.
    EXPECT_EQ(c(Closure<Int(const char&)>([](const char& ch) { return Int(ch); }))('A'), 66);
    // unleft feeds each Right back in until a Left comes out: count down to zero.
    I::WrappedProfunctor<qz::FunctionF, qz::Either<Int, Int>, qz::Either<S, Int>> step{[](const qz::Either<Int, Int>& e) {
        // The number arrives as a Left on the first call and as a Right on the later ones, so both
        // sides have to be read.
        Int n = e.isLeft() ? e.left() : e.right();
        return n == 0 ? qz::Either<S, Int>(qz::Left<S>{"done"}) : qz::Either<S, Int>(qz::Right<Int>{n - 1});
    }};
    // The long countdown matters: an unleft that nested one call per round could exhaust the stack
    // at this depth, while a loop does not grow.
    EXPECT_EQ(Pf::CochoiceInstance<WF2>::unleft(step).unwrapProfunctor(100000), "done");
    auto t = Pf::TraversingInstance<WF2>::traverse_<qz::ListF>(inc).unwrapProfunctor;
    EXPECT_EQ(t({1, 2}), (std::vector<Int>{2, 3}));
    auto m = Pf::MappingInstance<WF2>::map_<qz::MaybeF>(inc).unwrapProfunctor;
    EXPECT_EQ(m(std::optional<Int>(9)), std::optional<Int>(10));
    // roam f p: the default over map_, equal to f p for functions.
    auto overPair = [](const Closure<Int(const Int&)>& k, const std::pair<Int, Int>& s) { return std::pair<Int, Int>(k(s.first), k(s.second)); };
    auto r = Pf::MappingInstance<WF2>::roam<std::pair<Int, Int>, Int, Int>(overPair, inc);
    EXPECT_EQ(r.unwrapProfunctor(std::pair<Int, Int>(1, 5)), (std::pair<Int, Int>(2, 6)));
}

// A profunctor whose own maps leave a mark, to see the wrapper hand each call to the table it
// wraps rather than to the defaults over dimap.
template <class A, class B>
struct Marked {
    Closure<B(const A&)> run;
    std::string marks;
};
struct MarkedF {
    template <class A, class B>
    using apply2 = Marked<A, B>;
};

} // namespace wrapped_test_cpp

// The table inherits no defaults, and its four maps leave different marks: "d", "r", "#." and
// ".#". The marks of a result therefore name the map that was called.
template <>
struct qz::Data::Profunctor::ProfunctorInstance<wrapped_test_cpp::MarkedF> {
    template <class A, class F, class G, class B, class C>
    static auto dimap(F f, G g, const wrapped_test_cpp::Marked<B, C>& x) {
        using D = std::decay_t<std::invoke_result_t<G&, const C&>>;
        // The closure keeps its own copy of x.run, so the result does not depend on x staying
        // alive. The value passes through f, then the wrapped function, then g.
        return wrapped_test_cpp::Marked<A, D>{[f, g, h = x.run](const A& a) { return g(h(f(a))); }, x.marks + "d"};
    }
    template <class G, class B, class C>
    static auto rmap(G g, const wrapped_test_cpp::Marked<B, C>& x) {
        using D = std::decay_t<std::invoke_result_t<G&, const C&>>;
        return wrapped_test_cpp::Marked<B, D>{[g, h = x.run](const B& b) { return g(h(b)); }, x.marks + "r"};
    }
    template <class W, class B, class C>
    static auto rmapCoerce(W w, const wrapped_test_cpp::Marked<B, C>& x) {
        using D = std::decay_t<std::invoke_result_t<W&, const C&>>;
        return wrapped_test_cpp::Marked<B, D>{[w, h = x.run](const B& b) { return w(h(b)); }, x.marks + "#."};
    }
    template <class A, class W, class B, class C>
    static auto lmapCoerce(const wrapped_test_cpp::Marked<B, C>& x, W w) {
        return wrapped_test_cpp::Marked<A, C>{[w, h = x.run](const A& a) { return h(w(a)); }, x.marks + ".#"};
    }
};

namespace wrapped_test_cpp {

TEST(WrappedProfunctor, CoercingMapsAndWanderForward) {
    namespace Pf = qz::Data::Profunctor;
    using WM = I::WrappedProfunctorF<MarkedF>;
    using W = I::WrappedProfunctor<MarkedF, Int, Int>;
    W inc{Marked<Int, Int>{[](const Int& x) { return x + 1; }, ""}};
    struct Box {
        Int n;
    };
    auto boxed = Pf::rmapCoerce<WM>([](const Int& n) { return Box{n}; }, inc);
    EXPECT_EQ(boxed.unwrapProfunctor.run(1).n, 2);
    // A fallback to rmap would leave "r" here, and one to dimap "d".
    EXPECT_EQ(boxed.unwrapProfunctor.marks, "#.");
    auto unboxed = Pf::lmapCoerce<WM, Box>(inc, [](const Box& b) { return b.n; });
    EXPECT_EQ(unboxed.unwrapProfunctor.run(Box{4}), 5);
    EXPECT_EQ(unboxed.unwrapProfunctor.marks, ".#");
    EXPECT_EQ(Pf::rmap<WM>(show, inc).unwrapProfunctor.marks, "r");
    // A profunctor without coercing maps of its own: rmap and lmap stand in.
    using WF2 = I::WrappedProfunctorF<qz::FunctionF>;
    I::WrappedProfunctor<qz::FunctionF, Int, Int> dbl{[](const Int& x) { return x * 2; }};
    EXPECT_EQ(Pf::rmapCoerce<WF2>([](const Int& n) { return Box{n}; }, dbl).unwrapProfunctor(4).n, 8);
    EXPECT_EQ((Pf::lmapCoerce<WF2, Box>(dbl, [](const Box& b) { return b.n; }).unwrapProfunctor(Box{5})), 10);
    // wander: the function lifted through a traversal of both halves of a pair.
    using P2 = std::pair<Int, Int>;
    // The applicative G is a template parameter because wander chooses it. The lambda may
    // therefore combine the two results only through G's own instance.
    auto both = []<class G>(auto k, const P2& s) {
        return qz::ApplicativeInstance<G>::liftA2([](const Int& a, const Int& b) { return P2(a, b); }, k(s.first), k(s.second));
    };
    auto w = Pf::wander<WF2, P2, P2>(both, dbl);
    EXPECT_EQ(w.unwrapProfunctor(P2(3, 7)), P2(6, 14));
    EXPECT_EQ((Pf::wander<qz::FunctionF, P2, P2>(both, dbl.unwrapProfunctor)(P2(1, 2))), P2(2, 4));
}

TEST(WrappedProfunctor, CostrongForwardsTheKnotOfFunctions) {
    namespace Pf = qz::Data::Profunctor;
    using WF2 = I::WrappedProfunctorF<qz::FunctionF>;
    using L = qz::Lazy<Int>;
    // The output reads the fed-back value only when demanded: (a + 1) * 2.
    I::WrappedProfunctor<qz::FunctionF, std::pair<Int, L>, std::pair<L, L>> later{[](const std::pair<Int, L>& p) {
        // The lazy value is copied out of p and captured by value, because the deferred
        // computation runs after this function has returned and p may be gone.
        L fed = p.second;
        return std::pair<L, L>(L([fed] { return fed.force() * 2; }), L::ready(p.first + 1));
    }};
    // With input 20 the fed-back half is 21, and forcing the output doubles it to 42.
    EXPECT_EQ(Pf::CostrongInstance<WF2>::unfirst(later).unwrapProfunctor(20).force(), 42);
    I::WrappedProfunctor<qz::FunctionF, std::pair<L, Int>, std::pair<L, L>> mirrored{[](const std::pair<L, Int>& p) {
        L fed = p.first;
        return std::pair<L, L>(L::ready(p.second - 1), L([fed] { return fed.force() * 3; }));
    }};
    // Here the fed-back half comes first in both pairs: 5-1 = 4 goes round, and the output is 4*3
    // = 12.
    EXPECT_EQ(Pf::CostrongInstance<WF2>::unsecond(mirrored).unwrapProfunctor(5).force(), 12);
    // Demanding the fed-back value before the function has returned is a loop.
    I::WrappedProfunctor<qz::FunctionF, std::pair<Int, L>, std::pair<Int, L>> strict{[](const std::pair<Int, L>& p) {
        // The first half is a plain Int, so it has to be computed at once, while the value it asks
        // for is part of the pair still being built.
        return std::pair<Int, L>(p.second.force(), L::ready(p.first));
    }};
    EXPECT_THROW(Pf::CostrongInstance<WF2>::unfirst(strict).unwrapProfunctor(1), qz::NonTermination);
}

TEST(WrappedProfunctor, TransformerLayersRoundTrip) {
    namespace Pf = qz::Data::Profunctor;
    using T = I::WrappedProfunctorT;
    Closure<Int(const Int&)> dbl = [](const Int& x) { return 2 * x; };
    auto once = Pf::ProfunctorMonadInstance<T>::proreturn<qz::FunctionF>(dbl);
    // produplicate adds a second wrapper layer and projoin takes one off again, so the function
    // underneath still maps 4 to 8.
    auto twice = Pf::ProfunctorComonadInstance<T>::produplicate(once);
    EXPECT_EQ(Pf::ProfunctorMonadInstance<T>::projoin(twice).unwrapProfunctor(4), 8);
    EXPECT_EQ(Pf::ProfunctorComonadInstance<T>::proextract(once)(5), 10);
    // promap applies a transformation under the wrapper.
    auto toStar = [](const Closure<Int(const Int&)>& f) { return Pf::Star<qz::MaybeF, Int, Int>{[f](const Int& x) { return std::optional<Int>(f(x)); }}; };
    auto star = Pf::ProfunctorFunctorInstance<T>::promap(toStar, once);
    // The transformation has changed what the wrapper holds from a plain function to a Star, hence
    // the extra runStar step: 3 doubles to 6 and comes back inside the optional.
    EXPECT_EQ(star.unwrapProfunctor.runStar(3), std::optional<Int>(6));
}

} // namespace wrapped_test_cpp
