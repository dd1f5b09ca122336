// Root's class tables, reached with the module header alone, through the generic operations.
#include "Numeric/RootFinding.hpp"
#include "Data/Monoid.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace root_classes_test_cpp {

using qz::Numeric::RootFinding::Root;
using qz::Numeric::RootFinding::RootF;
using qz::Numeric::RootFinding::NotBracketed;
using qz::Numeric::RootFinding::SearchFailed;
using R = Root<double>;

// The tables are checked at compile time, so one that the module header alone does not bring in
// stops the build here.
static_assert(qz::Functor<RootF> && qz::Applicative<RootF> && qz::Monad<RootF> && qz::Alternative<RootF> &&
              qz::MonadPlus<RootF> && qz::Foldable<RootF> && qz::Traversable<RootF>);

// Which failure comes out matters below, not merely that one does, so the two are kept as separate
// expected values.
const R nb = R(NotBracketed{}), sf = R(SearchFailed{});

// The second operand of a short-circuiting operation, as a callable that must not run.
const auto never = []() -> R { throw std::logic_error("second operand evaluated"); };

TEST(RootClasses, FunctorApplicativeMonad) {
    auto inc = [](double x) { return x + 1; };
    EXPECT_EQ(qz::fmap(inc, R(1)), R(2));
    EXPECT_EQ(qz::fmap(inc, nb), nb);
    // The result has another element type than the operand, so the failure is carried over to
    // Root<std::string> and the replacement text is dropped.
    EXPECT_EQ(qz::replace(std::string("x"), sf), Root<std::string>(SearchFailed{}));
    EXPECT_EQ(qz::replace(7, R(1)), Root<int>(7));
    EXPECT_EQ(qz::pure<RootF>(2.5), R(2.5));

    // One row serves four operations: liftA2 holds the sum, then_ the right value and before the
    // left one. Operands count from left to right, so {sf, nb} gives sf, while a root on the left
    // lets the right failure through.
    struct Case {
        R a, b, liftA2, then_, before;
    } cases[] = {
        {R(1), R(2), R(3), R(2), R(1)},
        {R(1), sf, sf, sf, sf},
        {R(1), nb, nb, nb, nb},
        {nb, R(2), nb, nb, nb},
        {sf, nb, sf, sf, sf},
    };
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const auto& c = cases[k];
        SCOPED_TRACE(k);
        EXPECT_EQ(qz::liftA2([](double x, double y) { return x + y; }, c.a, c.b), c.liftA2);
        EXPECT_EQ(qz::then_(c.a, c.b), c.then_);
        EXPECT_EQ(qz::before(c.a, c.b), c.before);
        // Applying a curried addition has to agree with liftA2, so this line reuses that column:
        // R(1) becomes a function adding 1, which applied to R(2) gives R(3).
        EXPECT_EQ(qz::ap(qz::fmap([](double x) { return [x](double y) { return x + y; }; }, c.a), c.b), c.liftA2);
    }
    // A failure on the left decides without the right operand.
    EXPECT_EQ(qz::then_(nb, never), nb);
    // The callable stands where a Root operand would. If it ran, its logic_error would leave the
    // test body and fail the test.
    EXPECT_EQ(qz::before(sf, never), sf);
    EXPECT_EQ(qz::liftA2([](double x, double y) { return x + y; }, sf, never), sf);
    EXPECT_EQ(qz::bind(sf, [](double) -> R { throw std::logic_error("k called"); }), sf);
    EXPECT_EQ(qz::bind(R(3), [](double x) { return R(x * 2); }), R(6));
}

// The expected column follows one rule: a root wins over a failure, and of two different failures
// SearchFailed wins in both orders. NotBracketed therefore changes nothing on either side, which
// is what empty and mzero need to be.
TEST(RootClasses, Choice) {
    struct Case {
        R a, b, out;
    } cases[] = {
        {nb, R(2), R(2)}, {nb, nb, nb}, {nb, sf, sf}, {sf, R(2), R(2)}, {sf, nb, sf}, {sf, sf, sf},
    };
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const auto& c = cases[k];
        SCOPED_TRACE(k);
        EXPECT_EQ(qz::alt(c.a, c.b), c.out);
        EXPECT_EQ(qz::mplus(c.a, c.b), c.out);
    }
    EXPECT_EQ(qz::alt(R(1), never), R(1));
    EXPECT_EQ((qz::empty<RootF, double>()), nb);
    EXPECT_EQ((qz::mzero<RootF, double>()), nb);
    // many turns a failing operand into a success with no elements, whereas some needs at least
    // one success and so passes the failure on, retyped to a vector.
    EXPECT_EQ(qz::many(sf), Root<std::vector<double>>(std::vector<double>{}));
    EXPECT_EQ(qz::some(sf), Root<std::vector<double>>(SearchFailed{}));
}

// A root folds like a container of one element and a failure like an empty one, so a failure
// yields the starting value or the monoid's unit, and the folds without a starting value raise an
// error.
TEST(RootClasses, Foldable) {
    EXPECT_EQ(qz::length(R(4)), 1);
    EXPECT_EQ(qz::length(sf), 0);
    EXPECT_TRUE(qz::null(nb));
    EXPECT_EQ(qz::toList(Root<int>(3)), std::vector<int>{3});
    EXPECT_EQ(qz::foldMap([](double x) { return std::to_string(int(x)); }, R(5)), "5");
    EXPECT_EQ(qz::foldMap([](double x) { return std::to_string(int(x)); }, nb), "");
    // Subtraction shows up swapped arguments: foldr takes the element first, 4 - 10 = -6, and
    // foldl takes the accumulator first, 10 - 4 = 6.
    EXPECT_EQ(qz::foldr([](double x, double z) { return x - z; }, 10.0, R(4)), -6);
    EXPECT_EQ(qz::foldl([](double z, double x) { return z - x; }, 10.0, R(4)), 6);
    // Zero added on the left, one multiplied on the left.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(qz::sum(R(-0.0))), std::bit_cast<std::uint64_t>(0.0));
    // Bits are compared because -0.0 == 0.0 holds. Here 1 * -0.0 keeps the sign, while in the sum
    // above 0.0 + -0.0 loses it.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(qz::product(R(-0.0))), std::bit_cast<std::uint64_t>(-0.0));
    EXPECT_EQ(qz::sum(nb), 0);
    EXPECT_EQ(qz::product(nb), 1);
    EXPECT_FALSE(qz::elem(std::nan(""), R(std::nan(""))));
    struct Case {
        const char* message;
        std::function<void()> call;
    } errors[] = {
        {"maximum: empty structure", [] { qz::maximum(sf); }},
        {"minimum: empty structure", [] { qz::minimum(nb); }},
        {"foldr1: empty structure", [] { qz::foldr1([](double a, double) { return a; }, sf); }},
        {"foldl1: empty structure", [] { qz::foldl1([](double a, double) { return a; }, nb); }},
    };
    for (const auto& c : errors) {
        SCOPED_TRACE(c.message);
        try {
            c.call();
            // Reached when the call returns normally. An exception of another type is not caught
            // here and fails the test through GoogleTest.
            ADD_FAILURE() << "no error";
        } catch (const qz::ErrorCall& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    EXPECT_EQ(qz::maximum(R(2)), 2);
    // One element leaves nothing to combine, so the function must not be called and the element
    // comes back as it is.
    EXPECT_EQ(qz::foldr1([](double, double) -> double { throw std::logic_error("f called"); }, R(2)), 2);
}

TEST(RootClasses, FoldMapAndFoldGiveTheElementItself) {
    using qz::Data::Monoid::Sum;
    const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
    const auto sum = [](double x) { return Sum<double>{x}; };
    // foldMap f (Root x) is f x and fold (Root x) is x: no mempty joins in, so -0.0 stays.
    EXPECT_EQ(bits(qz::foldMap(sum, R(-0.0)).getSum), bits(-0.0));
    EXPECT_EQ(bits(qz::fold(Root<Sum<double>>(Sum<double>{-0.0})).getSum), bits(-0.0));
    // foldMap' is mempty <> f x: +0.0 + -0.0 is +0.0.
    EXPECT_EQ(bits(qz::foldMap_(sum, R(-0.0)).getSum), bits(0.0));
    EXPECT_EQ(bits(qz::foldMap(sum, sf).getSum), bits(0.0));
    EXPECT_EQ(qz::fold(Root<std::string>(SearchFailed{})), "");
    EXPECT_EQ(qz::fold(Root<std::string>(std::string("ab"))), "ab");
}

TEST(RootClasses, EffectLoopsStopAtTheFirstFailure) {
    std::vector<double> xs(1000);
    for (std::size_t i = 0; i < xs.size(); ++i) xs[i] = double(i);
    int calls = 0;
    // The tenth call fails: the failure is the result and f sees no later element.
    auto f = [&calls](double x) -> R {
        ++calls;
        // The elements equal their indexes, so the tenth call receives 9.0 and 990 elements are
        // left that must stay unvisited.
        if (calls == 10) return SearchFailed{};
        return R(x);
    };
    EXPECT_EQ(qz::traverse<RootF>(f, xs), Root<std::vector<double>>(SearchFailed{}));
    EXPECT_EQ(calls, 10);
    // The counter is shared by the three loops through the capture in f, so it goes back to zero
    // before each one.
    calls = 0;
    EXPECT_EQ(qz::mapM_<RootF>(f, xs), Root<qz::Unit>(SearchFailed{}));
    EXPECT_EQ(calls, 10);
    calls = 0;
    // The step adds the value of f(x) to the accumulator inside Root. The sum of the first nine
    // elements is lost when the tenth call fails, and the bare failure is the result.
    EXPECT_EQ(qz::foldlM<RootF>([&f](double z, double x) { return qz::fmap([z](double y) { return z + y; }, f(x)); }, 0.0, xs),
              sf);
    EXPECT_EQ(calls, 10);
    // Without a failure every element is visited, in order.
    std::vector<double> seen;
    auto g = [&seen](double x) {
        seen.push_back(x);
        return R(x * 2);
    };
    const auto all = qz::traverse<RootF>(g, std::vector<double>{1, 2, 3});
    // An ASSERT ends the test here on a failure, so value() below is asked of a root alone.
    ASSERT_TRUE(all.isRoot());
    EXPECT_EQ(all.value(), (std::vector<double>{2, 4, 6}));
    EXPECT_EQ(seen, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(qz::mapM_<RootF>(g, std::vector<double>{}), Root<qz::Unit>(qz::Unit{}));
    // NotBracketed stays NotBracketed.
    EXPECT_EQ(qz::traverse<RootF>([](double x) { return x > 1 ? R(NotBracketed{}) : R(x); }, std::vector<double>{0, 1, 2, 3}),
              Root<std::vector<double>>(NotBracketed{}));
}

TEST(RootClasses, ConstructorsByName) {
    using namespace qz::Numeric::RootFinding;
    // The failures convert to a Root of any element type.
    const Root<int> a = NotBracketed{};
    const Root<std::string> b = SearchFailed{};
    EXPECT_EQ(a.tag(), Root<int>::Tag::NotBracketed);
    EXPECT_EQ(b.tag(), Root<std::string>::Tag::SearchFailed);
    // The element type is deduced from the argument, giving Root<double>.
    EXPECT_EQ(Root(2.5), R(2.5));
    EXPECT_EQ(R(NotBracketed{}), NotBracketed{});
    EXPECT_NE(R(SearchFailed{}), NotBracketed{});
    EXPECT_EQ(qz::show(R(SearchFailed{})), U"SearchFailed");
    // Numbers are shown in floating form, 1 as 1.0, and an argument with a minus sign gets
    // parentheses. That includes -0.0, which compares equal to zero but still carries the sign.
    struct Case {
        std::u32string shown;
        std::u32string text;
    } cases[] = {
        {qz::show(RiddersStep(1, 2)), U"RiddersStep 1.0 2.0"},
        {qz::show(RiddersBisect(1, -2)), U"RiddersBisect 1.0 (-2.0)"},
        {qz::show(RiddersRoot(0.5)), U"RiddersRoot 0.5"},
        {qz::show(RiddersNoBracket()), U"RiddersNoBracket"},
        {qz::show(NewtonStep(1, 1.5)), U"NewtonStep 1.0 1.5"},
        {qz::show(NewtonBisection(0, 5)), U"NewtonBisection 0.0 5.0"},
        {qz::show(NewtonRoot(-0.0)), U"NewtonRoot (-0.0)"},
        {qz::show(NewtonNoBracket()), U"NewtonNoBracket"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shown, c.text);
    EXPECT_EQ(RiddersStep(1, 2).kind, RiddersStep::Kind::RiddersStep);
    EXPECT_EQ(NewtonStep(1, 2).kind, NewtonStep::Kind::NewtonStep);
    // Steps with the same two numbers but different kinds must compare unequal.
    EXPECT_NE(RiddersStep(1, 2), RiddersBisect(1, 2));
    EXPECT_NE(NewtonStep(1, 2), NewtonBisection(1, 2));
}

TEST(RootClasses, Traversable) {
    auto half = [](double x) { return x > 0 ? std::optional<double>(x / 2) : std::nullopt; };
    EXPECT_EQ(qz::traverse(half, R(4)), std::optional<R>(R(2)));
    // An empty optional from the function empties the whole result. A failed Root, on the next
    // line, has no element to call it with and comes back inside a filled optional.
    EXPECT_EQ(qz::traverse(half, R(-4)), std::nullopt);
    EXPECT_EQ(qz::traverse(half, sf), std::optional<R>(sf));
    // In a list context a failure is the one-element list of it.
    auto both = [](double x) { return std::vector<double>{x, -x}; };
    EXPECT_EQ(qz::traverse<qz::ListF>(both, R(1)), (std::vector<R>{R(1), R(-1)}));
    EXPECT_EQ(qz::traverse<qz::ListF>(both, nb), std::vector<R>{nb});
    // In IO the action runs when the result is run, once.
    int runs = 0;
    // Building the IO value must not run the action, so runs stays 0 until io() is called; then 1
    // + 1 gives R(2).
    auto io = qz::traverse<qz::IOm>([&runs](double x) { return qz::IO<double>([&runs, x] { ++runs; return x + 1; }); }, R(1));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(io(), R(2));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(qz::sequenceA<qz::MaybeF>(Root<std::optional<double>>(std::optional<double>(3))), std::optional<R>(R(3)));
}

// A step type of the caller's own: findRoot asks its IterationStep table.
struct Countdown {
    // Steps remaining before the root; zero marks the step that settles the search.
    int left;
};
} // namespace root_classes_test_cpp

// A specialization has to stand in a namespace that encloses the primary template, so the test
// namespace is closed before it and opened again after it.
template <>
struct qz::Numeric::RootFinding::IterationStepInstance<root_classes_test_cpp::Countdown> {
    // An empty optional tells findRoot to go on to the next step, and a filled one ends the search
    // with its content. The tolerance plays no part here.
    static std::optional<Root<double>> matchRoot(const Tolerance&, const root_classes_test_cpp::Countdown& c) {
        if (c.left == 0) return Root<double>(42);
        return std::nullopt;
    }
};

namespace root_classes_test_cpp {

// The last condition shows that the concept really depends on a table: double has none and is
// refused.
static_assert(qz::Numeric::RootFinding::IterationStep<qz::Numeric::RootFinding::RiddersStep> &&
              qz::Numeric::RootFinding::IterationStep<qz::Numeric::RootFinding::NewtonStep> &&
              !qz::Numeric::RootFinding::IterationStep<double>);

TEST(RootClasses, FindRootTakesAnyIterationStep) {
    using qz::Numeric::RootFinding::findRoot;
    using qz::Numeric::RootFinding::RelTol;
    auto steps = qz::List<Countdown>::fromVector(std::vector<Countdown>{{2}, {1}, {0}, {0}});
    // The third step has left == 0, so a limit of 5 reaches it and gives 42. The limit of 2 on the
    // next line examines the steps 2 and 1 and ends as SearchFailed.
    EXPECT_EQ(findRoot(5, RelTol{1e-3}, steps), R(42));
    EXPECT_EQ(findRoot(2, RelTol{1e-3}, steps), sf);
    // The table of a library step: a no-bracket step settles the search as NotBracketed.
    auto nob = qz::List<qz::Numeric::RootFinding::NewtonStep>::fromVector({qz::Numeric::RootFinding::NewtonNoBracket()});
    EXPECT_EQ(findRoot(5, RelTol{1e-3}, nob), nb);
}

} // namespace root_classes_test_cpp
