// Bifunctor, Bifoldable and Bitraversable: the laws on every instance, the defaults, the
// derived folds and their empty-structure errors.
#include "qz/Bifoldable.hpp"
#include "qz/Bifoldable1.hpp"
#include "qz/Bifunctor.hpp"
#include "qz/Bitraversable.hpp"
#include "qz/IO.hpp"
#include "Data/Functor/Compose.hpp"

#include "fixtures.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace bifunctor_test_cpp {

using namespace qz;
using Data::Functor::Const::Const;
using Data::Semigroup::Arg;

// One sample of every instance, each with an Int first parameter and a string second one.
auto samples() {
    // Order matters here: sampleNames and the expected and logs tables further down are matched to
    // these samples by position. The tuple7 sample carries an extra Int 7 and string "x" ahead of
    // its last two fields, so a fold or map that touched a field other than the last two would
    // show up in the results.
    return std::tuple(std::pair<Int, std::string>(4, "ab"), Either<Int, std::string>(Left<Int>{4}),
                      Either<Int, std::string>(Right<std::string>{"ab"}), std::tuple<char, Int, std::string>('c', 4, "ab"),
                      std::tuple<char, bool, Int, double, std::string, Int, std::string>('c', true, 7, 0.5, "x", 4, "ab"),
                      Const<Int, std::string>{4}, Arg<Int, std::string>{4, "ab"});
}
// Must have an entry for each element of samples(), in the same order, since forEachSample indexes
// it with a running counter and no bounds check.
const char* const sampleNames[] = {"pair", "Left", "Right", "tuple3", "tuple7", "Const", "Arg"};

// The samples have different types, so body has to be a generic callable. It runs once per sample,
// in order and before this function returns, which lets callers capture locals by reference and
// keep a counter of their own to walk a parallel table.
template <class Body>
void forEachSample(Body body) {
    std::apply(
        [&](const auto&... xs) {
            // The fold over the comma operator evaluates left to right, so i++ pairs the first
            // name with the first sample and so on.
            int i = 0;
            (
                [&] {
                    // The trace object lives until the end of the enclosing lambda. Wrapping the
                    // two statements in an immediately called lambda therefore ends one sample's
                    // trace before the next begins, and also allows a declaration inside a fold
                    // expression.
                    SCOPED_TRACE(sampleNames[i++]);
                    body(xs);
                }(),
                ...);
        },
        samples());
}

TEST(Bifunctor, LawsOnEveryInstance) {
    // The pairs are chosen not to commute, so composing in the wrong order fails the test. For 4,
    // f1(f2(4)) is 41 while f2(f1(4)) is 50; for "ab", g1 after g2 gives "ba!" while g2 after g1
    // gives "!ba".
    auto f1 = [](Int n) { return n + 1; };
    auto f2 = [](Int n) { return n * 10; };
    auto g1 = [](std::string s) { return s + "!"; };
    auto g2 = [](std::string s) { return std::string(s.rbegin(), s.rend()); };
    // Generic because the same function is passed for both the Int and the string parameter.
    auto id = [](auto x) { return x; };
    forEachSample([&](const auto& x) {
        EXPECT_EQ(bimap(id, id, x), x);
        EXPECT_EQ(first(id, x), x);
        EXPECT_EQ(second(id, x), x);
        auto composed = bimap([&](Int n) { return f1(f2(n)); }, [&](std::string s) { return g1(g2(s)); }, x);
        // Composition law: mapping once with the composed functions equals mapping twice, with f2
        // and g2 applied first.
        EXPECT_EQ(composed, bimap(f1, g1, bimap(f2, g2, x)));
        // With the next check, bimap has to equal first and second applied in either order, so the
        // two sides may not influence each other.
        EXPECT_EQ(bimap(f1, g1, x), first(f1, second(g1, x)));
        EXPECT_EQ(bimap(f1, g1, x), second(g1, first(f1, x)));
    });
}

TEST(Bifunctor, MapsChangeTheParameterTypes) {
    auto show = [](Int n) { return std::to_string(n); };
    auto size = [](const std::string& s) { return Int(s.size()); };
    EXPECT_EQ(bimap(show, size, std::pair<Int, std::string>(4, "abc")), (std::pair<std::string, Int>("4", 3)));
    // Right stays Right although both type parameters swap their types: only size runs, and "abc"
    // becomes 3.
    EXPECT_EQ(bimap(show, size, Either<Int, std::string>(Right<std::string>{"abc"})), (Either<std::string, Int>(Right<Int>{3})));
    EXPECT_EQ(first(show, Either<Int, std::string>(Left<Int>{4})), (Either<std::string, std::string>(Left<std::string>{"4"})));
    EXPECT_EQ(bimap(show, size, std::tuple<char, Int, std::string>('c', 4, "abc")), (std::tuple<char, std::string, Int>('c', "4", 3)));
    // The field is read directly, so the check does not depend on how Arg compares.
    EXPECT_EQ(second(size, Arg<Int, std::string>{4, "abc"}).second, 3);
    // Const holds no second-parameter value: the second function is never called.
    int calls = 0;
    auto counted = [&](const std::string& s) {
        ++calls;
        return Int(s.size());
    };
    // The held value goes through the first function and changes type, from Int 4 to the string
    // "4".
    EXPECT_EQ(bimap(show, counted, Const<Int, std::string>{4}).getConst, "4");
    EXPECT_EQ(second(counted, Const<Int, std::string>{4}).getConst, 4);
    EXPECT_EQ(calls, 0);
}

TEST(Bifunctor, RvalueComponentsMoveIntoTheResult) {
    std::vector<Int> big(1000, 1);
    // Taken before the move below. A moved vector hands over its buffer, so an unchanged address
    // at the end shows that no step on the way copied the elements.
    const Int* data = big.data();
    auto p = second([](std::vector<Int> v) { return v; }, std::pair<Int, std::vector<Int>>(1, std::move(big)));
    EXPECT_EQ(p.second.data(), data);
}

// A structure of any number of values of both parameters, in order; instances below define
// only some methods, so that the defaults are what is tested.
template <class A, class B>
struct Mixed {
    // Keeping both parameters in one vector lets Left and Right values interleave, which a pair
    // cannot do; folds must follow this order and not visit one side first.
    std::vector<Either<A, B>> items;
    friend bool operator==(const Mixed&, const Mixed&) = default;
};
// Callers name A and B explicitly, since they cannot be deduced from a braced list.
template <class A, class B>
Mixed<A, B> mixed(std::vector<Either<A, B>> items) {
    return {std::move(items)};
}
// Stands for the template without its arguments, so instances can be specialised on it. apply2
// goes from the tag to the full type, and the Tag2OfTrait specialisation goes back from the full
// type to the tag.
struct MixedF {
    template <class A, class B>
    using apply2 = Mixed<A, B>;
};
// The same structure, whose Bifoldable instance defines bifoldr only.
template <class A, class B>
struct MixedR {
    std::vector<Either<A, B>> items;
};
struct MixedRF {
    template <class A, class B>
    using apply2 = MixedR<A, B>;
};
// A value with a phantom first parameter: nothing of type S is ever held or passed.
template <class S, class B>
struct Phantom {
    B value;
};
struct PhantomF {
    template <class S, class B>
    using apply2 = Phantom<S, B>;
};
// Being incomplete, it cannot be created or passed by value, so code that tried to do so for a
// Phantom's first parameter would not compile.
struct NoValues; // never defined

} // namespace bifunctor_test_cpp

// The test namespace is closed above because specialisations of qz templates cannot be declared
// inside an unrelated namespace. They also have to come before the first use that would
// instantiate the primary template.
template <class A, class B>
struct qz::Tag2OfTrait<bifunctor_test_cpp::Mixed<A, B>> {
    using type = bifunctor_test_cpp::MixedF;
};
template <class A, class B>
struct qz::Tag2OfTrait<bifunctor_test_cpp::MixedR<A, B>> {
    using type = bifunctor_test_cpp::MixedRF;
};
template <class S, class B>
struct qz::Tag2OfTrait<bifunctor_test_cpp::Phantom<S, B>> {
    using type = bifunctor_test_cpp::PhantomF;
};
template <>
struct qz::BifoldableInstance<bifunctor_test_cpp::PhantomF> : qz::BifoldableDefaults<bifunctor_test_cpp::PhantomF> {
    // M appears in no parameter, so the caller must name it as the first template argument. The
    // first function is left unnamed and is never invoked, as there is no S to give it.
    template <class M, class F, class G, class S, class B>
    static M bifoldMap(F, G g, const bifunctor_test_cpp::Phantom<S, B>& x) {
        return g(x.value);
    }
};
// bimap only: first and second come from the defaults.
template <>
struct qz::BifunctorInstance<bifunctor_test_cpp::MixedF> : qz::BifunctorDefaults<bifunctor_test_cpp::MixedF> {
    template <class F, class G, class A, class B>
    static auto bimap(F f, G g, bifunctor_test_cpp::Mixed<A, B> m) {
        using C = detail::BiResult<F, A>;
        using D = detail::BiResult<G, B>;
        bifunctor_test_cpp::Mixed<C, D> out;
        // f and g are passed as lvalues because they are reused for the next element. Moving from
        // e is fine since m is this function's own by-value copy.
        for (auto& e : m.items) out.items.push_back(qz::bimap(f, g, std::move(e)));
        return out;
    }
};
// bifoldMap only: bifold, bifoldr and bifoldl come from the defaults.
template <>
struct qz::BifoldableInstance<bifunctor_test_cpp::MixedF> : qz::BifoldableDefaults<bifunctor_test_cpp::MixedF> {
    template <class M, class F, class G, class A, class B>
    static M bifoldMap(F f, G g, const bifunctor_test_cpp::Mixed<A, B>& m) {
        // Starting from the neutral element makes an empty structure fold to mempty.
        M acc = qz::mempty<M>();
        // The accumulator stays on the left, which preserves element order for monoids that do not
        // commute: Left 1, Right "a", Left 2 builds "1", "1a", "1a2" under plain conversions.
        // Converting both branches to M gives the conditional a single type even when f and g
        // return different ones.
        for (const auto& e : m.items) acc = qz::mappend<M>(acc, e.isLeft() ? M(f(e.left())) : M(g(e.right())));
        return acc;
    }
};
// bifoldr only: bifoldMap comes from the default.
template <>
struct qz::BifoldableInstance<bifunctor_test_cpp::MixedRF> : qz::BifoldableDefaults<bifunctor_test_cpp::MixedRF> {
    template <class F, class G, class C, class A, class B>
    static C bifoldr(F f, G g, C z, const bifunctor_test_cpp::MixedR<A, B>& m) {
        // Walks backwards because a right fold combines the last value with z first and leaves the
        // first value outermost. For 1, "a" and start z it computes g("a", z), then f(1, that
        // result). An empty structure returns z untouched.
        for (auto it = m.items.rbegin(); it != m.items.rend(); ++it) z = it->isLeft() ? f(it->left(), std::move(z)) : g(it->right(), std::move(z));
        return z;
    }
};
template <>
struct qz::BitraversableInstance<bifunctor_test_cpp::MixedF> : qz::BitraversableDefaults<bifunctor_test_cpp::MixedF> {
    // G is the applicative and is named by the caller; C and D are the element types found inside
    // the actions that f and g return.
    template <class G, class F, class H, class A, class B>
    static auto bitraverse(F f, H g, const bifunctor_test_cpp::Mixed<A, B>& m) {
        using C = ElemIn<G, std::invoke_result_t<F&, const A&>>;
        using D = ElemIn<G, std::invoke_result_t<H&, const B&>>;
        // An effect-free action holding an empty structure: it is the result for no items, and the
        // left operand for the first item otherwise.
        auto acc = ApplicativeInstance<G>::pure(bifunctor_test_cpp::Mixed<C, D>{});
        // Each round appends one rebuilt element. The accumulated action is the left argument of
        // liftA2, so effects combine in item order; swapping the operands would reverse them. The
        // Either instance's own bitraverse picks f or g and keeps the side.
        for (const auto& e : m.items)
            acc = ApplicativeInstance<G>::liftA2(
                [](bifunctor_test_cpp::Mixed<C, D> xs, Either<C, D> x) {
                    xs.items.push_back(std::move(x));
                    return xs;
                },
                std::move(acc), qz::bitraverse<G>(f, g, e));
        return acc;
    }
};

namespace bifunctor_test_cpp {

using runtime_fixtures::errorCallMessage;

// L and R return the full Either type, so a braced list of them can mix both sides without
// spelling the template arguments out.
Either<Int, std::string> L(Int n) {
    return Left<Int>{n};
}
Either<Int, std::string> R(std::string s) {
    return Right<std::string>{std::move(s)};
}

TEST(Bifunctor, DefaultsOfAnInstanceWithBimapOnly) {
    auto m = mixed<Int, std::string>({L(1), R("a"), L(2)});
    auto show = [](Int n) { return std::to_string(n); };
    auto size = [](const std::string& s) { return Int(s.size()); };
    EXPECT_EQ(first(show, m).items, (std::vector<Either<std::string, std::string>>{Left<std::string>{"1"}, Right<std::string>{"a"},
                                                                                   Left<std::string>{"2"}}));
    // The string "a" becomes Right 1 next to Left 1, so the comparison also checks that the sides
    // are kept apart, not just the numbers.
    EXPECT_EQ(second(size, m).items, (std::vector<Either<Int, Int>>{Left<Int>{1}, Right<Int>{1}, Left<Int>{2}}));
}

// Folds over every instance, against their values listed in order.
TEST(Bifoldable, FoldsAgreeOnEveryInstance) {
    auto show = [](Int n) { return std::to_string(n); };
    auto quote = [](const std::string& s) { return "'" + s + "'"; };
    // In the order of samples(). The quotes come only from the second function, so the text shows
    // which function handled which value. The tuple7 entry has no trace of its earlier 7 and "x".
    const std::string expected[] = {"4'ab'", "4", "'ab'", "4'ab'", "4'ab'", "4", "4'ab'"};
    int i = 0;
    forEachSample([&](const auto& x) {
        const std::string& want = expected[i++];
        EXPECT_EQ(bifoldMap(show, quote, x), want);
        // The functions run in the order of the values they fold.
        std::string calls;
        (void)bifoldMap([&](Int a) { calls += show(a); return std::string(); },
                        [&](const std::string& b) { calls += quote(b); return std::string(); }, x);
        EXPECT_EQ(calls, want);
        // The right fold prepends and the left fold below appends, so both must give the same text
        // when started from an empty string.
        EXPECT_EQ(bifoldr([&](Int a, std::string acc) { return show(a) + acc; },
                          [&](const std::string& b, std::string acc) { return quote(b) + acc; }, std::string(), x),
                  want);
        EXPECT_EQ(bifoldl([&](std::string acc, Int a) { return acc + show(a); },
                          [&](std::string acc, const std::string& b) { return acc + quote(b); }, std::string(), x),
                  want);
        // bifoldr = bifoldMap into function composition, applied to the start value.
        using Endo = Data::Monoid::Endo<std::string>;
        // The inner lambdas capture by copy because they run at appEndo, after bifoldMap has
        // returned and its arguments may be gone. For the pair sample the composed function turns
        // "z" into "(4[abz])": the first value ends up outermost, as in bifoldr.
        auto endo = bifoldMap([&](Int a) { return Endo{[=](std::string s) { return "(" + show(a) + s + ")"; }}; },
                              [&](const std::string& b) { return Endo{[=](std::string s) { return "[" + b + s + "]"; }}; }, x);
        EXPECT_EQ(endo.appEndo("z"), bifoldr([&](Int a, std::string s) { return "(" + show(a) + s + ")"; },
                                     [&](const std::string& b, std::string s) { return "[" + b + s + "]"; }, std::string("z"), x));
    });
}

TEST(Bifoldable1, FoldsIntoASemigroupOnEveryInstance) {
    using Data::Semigroup::Min;
    using Data::Semigroup::Max;
    auto show = [](Int n) { return std::to_string(n); };
    auto quote = [](const std::string& s) { return "'" + s + "'"; };
    forEachSample([&](const auto& x) {
        // Over a monoid the same as bifoldMap; Min and Max have no neutral element.
        EXPECT_EQ(bifoldMap1(show, quote, x), bifoldMap(show, quote, x));
        auto size = [](const std::string& s) { return Int(s.size()); };
        // Min is named explicitly as the result type, and the string side is turned into its
        // length so both sides yield comparable Ints. For the pair sample that compares 4 with 2
        // and gives 2.
        auto minOf = bifoldMap1<Min<Int>>([](Int n) { return Min<Int>{n}; }, [&](const std::string& s) { return Min<Int>{size(s)}; }, x);
        // The same values as a plain list, used as an independent reference. No sample is empty,
        // so dereferencing min_element and max_element is valid.
        auto values = biList(bimap([](Int n) { return n; }, size, x));
        EXPECT_EQ(minOf.getMin, *std::min_element(values.begin(), values.end()));
        // bifold1 takes no functions, so the structure is first mapped until both sides hold the
        // same semigroup type.
        EXPECT_EQ(bifold1(bimap([](Int n) { return Max<Int>{n}; }, [&](const std::string& s) { return Max<Int>{size(s)}; }, x)).getMax,
                  *std::max_element(values.begin(), values.end()));
    });
    // The earlier value is on the left.
    using Data::Semigroup::First;
    // First keeps its left operand, so combining in the wrong order would give 2.
    EXPECT_EQ(bifoldMap1([](Int n) { return First<Int>{n}; }, [](Int n) { return First<Int>{n}; }, std::pair<Int, Int>(1, 2)).getFirst, 1);
}

TEST(Bifoldable, DefaultFoldsKeepTheOrderAndNesting) {
    auto m = mixed<Int, std::string>({L(1), R("a"), L(2), R("b")});
    // The brackets record how the calls nest. Plain concatenation would give the same text for
    // either grouping and hide a wrong one.
    auto r = [](Int a, std::string acc) { return "(" + std::to_string(a) + " " + acc + ")"; };
    auto rs = [](const std::string& b, std::string acc) { return "(" + b + " " + acc + ")"; };
    auto l = [](std::string acc, Int a) { return "(" + acc + " " + std::to_string(a) + ")"; };
    auto ls = [](std::string acc, const std::string& b) { return "(" + acc + " " + b + ")"; };
    struct Case {
        const char* name;
        // std::function gives the differently typed lambdas one type for the table. They run in
        // the loop below and not while the table is built, so a failure is reported under the name
        // of its case.
        std::function<std::string()> run;
        std::string want;
    } cases[] = {
        {"bifoldr from bifoldMap", [&] { return bifoldr(r, rs, std::string("z"), m); }, "(1 (a (2 (b z))))"},
        {"bifoldl from bifoldMap", [&] { return bifoldl(l, ls, std::string("z"), m); }, "((((z 1) a) 2) b)"},
        {"bifoldMap from bifoldr",
         [&] {
             // Rewraps the same items in the type whose instance has bifoldr alone, so this call
             // goes through the default bifoldMap.
             return bifoldMap([](Int a) { return std::to_string(a); }, [](const std::string& b) { return b; },
                              MixedR<Int, std::string>{m.items});
         },
         "1a2b"},
        {"bifold from bifoldMap", [&] { return bifold(mixed<std::string, std::string>({Left<std::string>{"x"}, Right<std::string>{"y"}})); }, "xy"},
        {"bifoldr on nothing", [&] { return bifoldr(r, rs, std::string("z"), mixed<Int, std::string>({})); }, "z"},
        {"bifoldMap on nothing",
         [&] { return bifoldMap<std::string>([](Int a) { return std::to_string(a); }, [](const std::string& b) { return b; }, MixedR<Int, std::string>{}); },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.run(), c.want);
    }
}

TEST(Bifoldable, TheMonoidComesFromTheSecondFunctionWhenTheFirstCannotTakeItsParameter) {
    Phantom<NoValues, std::string> x{"ab"};
    auto onInts = [](Int n) { return std::to_string(n); };
    auto quote = [](const std::string& s) { return "'" + s + "'"; };
    // onInts cannot be called with a NoValues, so its result type is of no use here; the string
    // monoid has to be worked out from quote.
    EXPECT_EQ(bifoldMap(onInts, quote, x), "'ab'");
    // The instance defines bifoldMap alone, so bifoldr and bilength reach the value through the
    // defaults, and they too must accept a first function that does not fit its parameter.
    EXPECT_EQ(bifoldr(onInts, [](const std::string& s, std::string acc) { return s + acc; }, std::string("!"), x), "ab!");
    EXPECT_EQ(bilength(x), 1);
}

TEST(Bifoldable, DerivedFolds) {
    // Mixes sides and signs: the sum is 3 + 5 - 2 + 4 = 10 and the product 3 * 5 * -2 * 4 = -120.
    auto m = mixed<Int, Int>({Left<Int>{3}, Right<Int>{5}, Left<Int>{-2}, Right<Int>{4}});
    auto none = mixed<Int, Int>({});
    EXPECT_EQ(biList(m), (std::vector<Int>{3, 5, -2, 4}));
    EXPECT_EQ(biList(std::pair<Int, Int>(1, 2)), (std::vector<Int>{1, 2}));
    EXPECT_EQ(bilength(m), 4);
    EXPECT_EQ(bilength(Const<Int, Int>{1}), 1);
    EXPECT_EQ(bilength(none), 0);
    EXPECT_FALSE(binull(m));
    EXPECT_TRUE(binull(none));
    EXPECT_EQ(bisum(m), 10);
    // An empty structure yields the neutral element of the operation: 0 here, 1 for the product,
    // false for bior and true for biand.
    EXPECT_EQ(bisum(none), 0);
    EXPECT_EQ(biproduct(m), -120);
    EXPECT_EQ(biproduct(none), 1);
    EXPECT_TRUE(bielem(Int(-2), m));
    EXPECT_FALSE(bielem(Int(6), m));
    EXPECT_TRUE(binotElem(Int(6), m));
    // Both 5 and 4 satisfy the predicate; the earlier one in structure order is returned.
    EXPECT_EQ(bifind([](Int n) { return n > 3; }, m), std::optional<Int>(5));
    EXPECT_EQ(bifind([](Int n) { return n > 9; }, m), std::nullopt);
    EXPECT_EQ(bimaximum(m), 5);
    EXPECT_EQ(biminimum(m), -2);
    // Subtraction is not associative, so the two folds must differ: the right fold gives 3 - (5 -
    // (-6)) = -8, the left fold below ((3 - 5) + 2) - 4 = -4.
    EXPECT_EQ(bifoldr1([](Int a, Int acc) { return a - acc; }, m), 3 - (5 - (-2 - 4)));
    EXPECT_EQ(bifoldl1([](Int acc, Int a) { return acc - a; }, m), ((3 - 5) - -2) - 4);
    // With a single value there is nothing to combine, so the function must not be called; it
    // would throw if it were.
    EXPECT_EQ(bifoldr1([](Int, Int) -> Int { throw 1; }, Either<Int, Int>(Right<Int>{7})), 7);
    EXPECT_TRUE(biand(std::pair<bool, bool>(true, true)));
    EXPECT_FALSE(biand(std::pair<bool, bool>(true, false)));
    EXPECT_TRUE(bior(std::pair<bool, bool>(false, true)));
    EXPECT_FALSE(bior(mixed<bool, bool>({})));
    EXPECT_TRUE(biand(mixed<bool, bool>({})));
    auto lists = std::pair<std::vector<Int>, std::vector<Int>>({1, 2}, {3});
    EXPECT_EQ(biconcat(lists), (std::vector<Int>{1, 2, 3}));
    EXPECT_EQ(biconcatMap([](Int n) { return std::vector<Int>{n, n}; }, [](const std::string& s) { return std::vector<Int>{Int(s.size())}; },
                          std::pair<Int, std::string>(4, "abc")),
              (std::vector<Int>{4, 4, 3}));
    // The right fold gives 3 - (5 - (-2 - (4 - 0))) = -8 in both variants. The left fold below
    // starts at 0 and subtracts in order: -3, -8, -6, -10.
    EXPECT_EQ(bifoldr_([](Int a, Int acc) { return a - acc; }, [](Int b, Int acc) { return b - acc; }, Int(0), m),
              bifoldr([](Int a, Int acc) { return a - acc; }, [](Int b, Int acc) { return b - acc; }, Int(0), m));
    EXPECT_EQ(bifoldl_([](Int acc, Int a) { return acc - a; }, [](Int acc, Int b) { return acc - b; }, Int(0), m), -10);
}

TEST(Bifoldable, PredicatesStopCallingAtTheAnswer) {
    auto m = mixed<Int, Int>({Left<Int>{1}, Right<Int>{2}, Left<Int>{3}, Right<Int>{4}});
    int calls = 0;
    // One counter serves both sides, so it measures how far the walk got, whichever function was
    // called. It is reset before each new measurement.
    auto over1 = [&](Int n) {
        ++calls;
        return n > 1;
    };
    EXPECT_TRUE(biany(over1, over1, m));
    // The value 1 fails and 2 succeeds, so 3 and 4 are not examined. biall below already has its
    // answer at 1, after one call.
    EXPECT_EQ(calls, 2);
    calls = 0;
    EXPECT_FALSE(biall(over1, over1, m));
    EXPECT_EQ(calls, 1);
    calls = 0;
    EXPECT_EQ(bifind(over1, m), std::optional<Int>(2));
    EXPECT_EQ(calls, 2);
    // Left values are odd and Right values even, so biall holds only if each function goes to its
    // own side; with the functions exchanged, no value matches. The remainder test for odd relies
    // on the values being positive.
    auto even = [](Int n) { return n % 2 == 0; };
    auto odd = [](Int n) { return n % 2 == 1; };
    EXPECT_TRUE(biall(odd, even, m));
    EXPECT_FALSE(biany(even, odd, m));
}

TEST(Bifoldable, ExtremaKeepTheEarlierOfEqualValues) {
    // Arg orders by its first field only, so the payload tells which of two equal values won.
    using A = Arg<Int, char>;
    // The maximum 3 is shared by 'b' and 'd', the minimum 1 by 'a' and 'c', with one of each tie
    // on either side. A comparison that let the later equal value win would return 'd' or 'c'.
    auto m = mixed<A, A>({Left<A>{{1, 'a'}}, Right<A>{{3, 'b'}}, Left<A>{{1, 'c'}}, Right<A>{{3, 'd'}}});
    EXPECT_EQ(bimaximum(m).second, 'b');
    EXPECT_EQ(biminimum(m).second, 'a');
    EXPECT_EQ(bimaximum(std::pair<A, A>({2, 'x'}, {2, 'y'})).second, 'x');
}

TEST(Bifoldable, EmptyStructureErrors) {
    auto none = mixed<Int, Int>({});
    auto plus = [](Int a, Int b) { return a + b; };
    // Each message starts with the name of the function that was called, so bimaximum and
    // biminimum must report their own names even if they share code with another fold.
    struct Case {
        const char* name;
        std::function<void()> run;
        std::string message;
    } cases[] = {
        {"bifoldr1", [&] { bifoldr1(plus, none); }, "bifoldr1: empty structure"},
        {"bifoldl1", [&] { bifoldl1(plus, none); }, "bifoldl1: empty structure"},
        {"bimaximum", [&] { bimaximum(none); }, "bimaximum: empty structure"},
        {"biminimum", [&] { biminimum(none); }, "biminimum: empty structure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorCallMessage(c.run), c.message);
    }
}

// An applicative that records its effects: an action is its log and its value.
struct LogA {
    template <class A>
    using apply = std::pair<std::string, A>;
};

} // namespace bifunctor_test_cpp

template <>
struct qz::FunctorInstance<bifunctor_test_cpp::LogA> : qz::FunctorDefaults<bifunctor_test_cpp::LogA> {
    template <class F, class A>
    static auto fmap(F&& f, std::pair<std::string, A> x) {
        // Mapping leaves the log as it is. The result type is decayed so that the pair stores a
        // value even when f returns a reference.
        return std::pair<std::string, std::decay_t<std::invoke_result_t<F&, A>>>(std::move(x.first), f(std::move(x.second)));
    }
};
template <>
struct qz::ApplicativeInstance<bifunctor_test_cpp::LogA> : qz::ApplicativeDefaults<bifunctor_test_cpp::LogA> {
    template <class A>
    static std::pair<std::string, std::decay_t<A>> pure(A&& a) {
        // The empty log is neutral for concatenation, so pure adds no visible effect.
        return {std::string(), std::forward<A>(a)};
    }
    template <class F, class A, class B>
    static auto liftA2(F&& f, std::pair<std::string, A> x, std::pair<std::string, B> y) {
        // The left action's log comes first, and this makes the order of a traversal visible in
        // the text. Moving the second fields does not disturb the logs, as these are separate
        // members.
        return std::pair<std::string, std::decay_t<std::invoke_result_t<F&, A, B>>>(x.first + y.first,
                                                                                     f(std::move(x.second), std::move(y.second)));
    }
};

namespace bifunctor_test_cpp {

TEST(Bitraversable, EffectsRunInOrderOnEveryInstance) {
    // Both functions log the original value and return a changed one, so the log and the rebuilt
    // structure can be checked independently. The angle brackets keep neighbouring log entries
    // apart.
    auto logInt = [](Int n) { return std::pair<std::string, Int>("<" + std::to_string(n) + ">", n * 2); };
    auto logStr = [](const std::string& s) { return std::pair<std::string, Int>("<" + s + ">", Int(s.size())); };
    const std::string logs[] = {"<4><ab>", "<4>", "<ab>", "<4><ab>", "<4><ab>", "<4>", "<4><ab>"};
    int i = 0;
    forEachSample([&](const auto& x) {
        auto [log, y] = bitraverse<LogA>(logInt, logStr, x);
        EXPECT_EQ(log, logs[i++]);
        // The rebuilt structure is the one the pure functions give.
        EXPECT_EQ(y, bimap([](Int n) { return n * 2; }, [](const std::string& s) { return Int(s.size()); }, x));
        // The variant with the underscore discards the rebuilt structure, but its log must be the
        // same.
        auto [log_, unitResult] = bitraverse_<LogA>(logInt, logStr, x);
        EXPECT_EQ(log_, log);
        EXPECT_EQ(unitResult, unit);
    });
}

TEST(Bitraversable, DefaultsThroughBitraverse) {
    auto show = [](Int n) { return std::to_string(n); };
    auto quote = [](const std::string& s) { return "'" + s + "'"; };
    forEachSample([&](const auto& x) {
        // Compares the version derived from bitraverse with the instance's own bimap; the next
        // line does the same for folding.
        EXPECT_EQ(bimapDefault(show, quote, x), bimap(show, quote, x));
        EXPECT_EQ(bifoldMapDefault(show, quote, x), bifoldMap(show, quote, x));
    });
    auto m = mixed<Int, std::string>({L(1), R("a"), L(2)});
    EXPECT_EQ(bimapDefault(show, quote, m), bimap(show, quote, m));
    EXPECT_EQ(bifoldMapDefault(show, quote, m), "1'a'2");
    // The components are already actions, so sequencing needs no functions: the logs "x" and "y"
    // join to "xy" and the values 1 and 2 form the resulting pair.
    auto actions = std::pair<std::pair<std::string, Int>, std::pair<std::string, Int>>({"x", 1}, {"y", 2});
    EXPECT_EQ(bisequenceA<LogA>(actions), (std::pair<std::string, std::pair<Int, Int>>("xy", {1, 2})));
    EXPECT_EQ(bisequenceA_<LogA>(actions), (std::pair<std::string, Unit>("xy", unit)));
    // Takes the structure before the functions. Only the log is compared, and it shows the three
    // items visited in order.
    EXPECT_EQ(bifor<LogA>(m, [](Int n) { return std::pair<std::string, Int>(std::to_string(n), n); },
                          [](const std::string& s) { return std::pair<std::string, std::string>(s, s); })
                  .first,
              "1a2");
}

// Actions at optional values, lists and their composition, for the traversal laws.
std::optional<Int> halfOf(Int n) {
    // Fails on odd input: 4 gives 2, 3 gives nothing. Together with sizeOf, which fails on the
    // empty string, it lets an input choose which side fails.
    return n % 2 == 0 ? std::optional<Int>(n / 2) : std::nullopt;
}
std::optional<Int> sizeOf(const std::string& s) {
    return s.empty() ? std::nullopt : std::optional<Int>(Int(s.size()));
}
template <class A>
std::vector<A> toVector(const std::optional<A>& m) {
    // Nothing becomes the empty list and a value becomes a list of one, so failure on one side
    // corresponds to failure on the other.
    return m ? std::vector<A>{*m} : std::vector<A>{};
}

TEST(Bitraversable, LawsAtOptionalListsAndTheirComposition) {
    using Data::Functor::Compose::Compose;
    using Data::Functor::Compose::ComposeF;
    // Both functions return two results and differ from each other, so for an intermediate 2 the
    // lists are {2, -2} and {2, 102}, and mixing up the sides changes the outcome.
    auto around = [](Int n) { return std::vector<Int>{n, -n}; };
    auto both = [](Int n) { return std::vector<Int>{n, n + 100}; };
    struct Input {
        Int n;
        // In turn: both functions succeed, the Int side fails, the string side fails. An Either or
        // Const sample holds one of the two values, so it can still succeed when the other side's
        // input is a failing one.
        std::string s;
    } inputs[] = {{4, "ab"}, {3, "ab"}, {4, ""}};
    for (const Input& in : inputs) {
        SCOPED_TRACE(in.n);
        SCOPED_TRACE(in.s);
        auto samplesOf = std::tuple(std::pair<Int, std::string>(in.n, in.s), Either<Int, std::string>(Left<Int>{in.n}),
                                    Either<Int, std::string>(Right<std::string>{in.s}), std::tuple<char, Int, std::string>('c', in.n, in.s),
                                    Const<Int, std::string>{in.n}, Arg<Int, std::string>{in.n, in.s});
        std::apply(
            [&](const auto&... xs) {
                (
                    [&](const auto& x) {
                        // At Maybe: the structure of the results, or nothing at the first failure.
                        auto r = bitraverse<MaybeF>(halfOf, sizeOf, x);
                        // Works out the expected outcome without bitraverse: map both sides to
                        // optionals, then list those present. For Right "ab" with n = 3 the list
                        // holds just the result for "ab", so success is expected although 3 would
                        // fail.
                        auto hs = biList(bimap([](Int n) { return halfOf(n); }, sizeOf, x));
                        bool ok = std::all_of(hs.begin(), hs.end(), [](const auto& h) { return h.has_value(); });
                        EXPECT_EQ(r.has_value(), ok);
                        if (ok) {
                            // The dereferences are valid only under this condition, because ok
                            // means that no value held in x maps to nothing.
                            EXPECT_EQ(*r, bimap([](Int n) { return *halfOf(n); }, [](const std::string& t) { return *sizeOf(t); }, x));
                        }
                        // Naturality: t . bitraverse f g = bitraverse (t . f) (t . g), t from Maybe to lists.
                        EXPECT_EQ(toVector(r), bitraverse<ListF>([](Int n) { return toVector(halfOf(n)); },
                                                                 [](const std::string& t) { return toVector(sizeOf(t)); }, x));
                        // Composition: bitraverse (Compose . fmap g1 . f1) (Compose . fmap g2 . f2)
                        //            = Compose . fmap (bitraverse g1 g2) . bitraverse f1 f2
                        using C = ComposeF<MaybeF, ListF>;
                        auto composed = bitraverse<C>(
                            [&](Int n) { return Compose<MaybeF, ListF, Int>{fmap(around, halfOf(n))}; },
                            [&](const std::string& t) { return Compose<MaybeF, ListF, Int>{fmap(both, sizeOf(t))}; }, x);
                        // Runs the two traversals one after the other, the second inside the
                        // optional result of the first. When r is empty this stays empty, and the
                        // composed traversal has to agree.
                        auto stepwise = fmap([&](const auto& y) { return bitraverse<ListF>(around, both, y); }, r);
                        EXPECT_EQ(composed.getCompose, stepwise);
                    }(xs),
                    ...);
            },
            samplesOf);
    }
}

TEST(Bitraversable, AtIoTheEffectsRunInOrderWhenTheActionRuns) {
    std::vector<std::string> log;
    // The returned functions copy tag and the value, since the action runs after those calls have
    // ended, but refer to log by reference; log must therefore outlive the actions.
    auto say = [&log](std::string tag) {
        return [&log, tag](const auto& v) {
            return IO<std::string>([&log, tag, v] {
                log.push_back(tag);
                return tag + std::to_string(v);
            });
        };
    };
    auto act = bitraverse<IOm>(say("f"), say("g"), std::pair<Int, Int>(1, 2));
    // Building the action must not run it. The entries may appear only once act is called.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(act(), (std::pair<std::string, std::string>("f1", "g2")));
    EXPECT_EQ(log, (std::vector<std::string>{"f", "g"}));
    log.clear();
    // A Right value involves the second function alone, so "f" must not be logged.
    auto side = bitraverse<IOm>(say("f"), say("g"), Either<Int, Int>(Right<Int>{5}));
    EXPECT_EQ(side(), (Either<std::string, std::string>(Right<std::string>{"g5"})));
    EXPECT_EQ(log, (std::vector<std::string>{"g"}));
    log.clear();
    // The results "f3" and "g4" are thrown away and the action yields unit, yet both effects still
    // have to happen, and not before it is run.
    auto dropped = bimapM_<IOm>(say("f"), say("g"), Arg<Int, Int>{3, 4});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(dropped(), unit);
    EXPECT_EQ(log, (std::vector<std::string>{"f", "g"}));
    log.clear();
    auto pairOfActions = std::pair<IO<Int>, IO<Int>>(IO<Int>([&] {
                                                         log.push_back("a");
                                                         return 1;
                                                     }),
                                                     IO<Int>([&] {
                                                         log.push_back("b");
                                                         return 2;
                                                     }));
    // The pair is passed as an lvalue and used again on the next line. The log is not cleared in
    // between, so the two runs leave "a", "b" twice: running an action again repeats its effects.
    EXPECT_EQ(bisequence<IOm>(pairOfActions)(), (std::pair<Int, Int>(1, 2)));
    bisequence_<IOm>(pairOfActions)();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a", "b"}));
}

} // namespace bifunctor_test_cpp
