/*
 * Checks the root finding module through its own functions: the operations on Root, the parameter
 * records and their text, and the Ridders and Newton searches. A search is tested at two levels,
 * as the lazy list of steps from the iteration functions and as the final Root that comes from
 * examining such steps under a tolerance and an iteration limit. Call counters and throwing
 * callables show what is evaluated and what is left alone. Many expected numbers are exact
 * doubles, so a change in the order of arithmetic can break them.
 */
#include "Numeric/RootFinding.hpp"
#include "qz/Utf8.hpp"
#include "test_util.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace rootfinding_test_cpp {

using namespace qz::Numeric::RootFinding;
using qz::Data::Default::def;

namespace {
const double nan_ = std::numeric_limits<double>::quiet_NaN();
using R = Root<double>;
const R nb = R(NotBracketed{}), sf = R(SearchFailed{});
// Makes a right operand that throws when evaluated, so a check using it passes only if the
// operation decides from its left operand.
auto boom() {
    return []() -> R { throw std::runtime_error("evaluated"); };
}
} // namespace

TEST(Root, FromRootAndChoice) {
    EXPECT_EQ(fromRoot(0.0, sf), 0);
    EXPECT_EQ(fromRoot(0.0, R(2.5)), 2.5);
    // The default may also be a callable, and it is not run when there is a root to return.
    EXPECT_EQ(fromRoot([]() -> double { throw std::runtime_error("evaluated"); }, R(2.5)), 2.5);
    EXPECT_EQ(alt(R(1), boom()), R(1));
    const std::tuple<R, R, R> table[] = {{nb, R(2), R(2)}, {nb, nb, nb}, {nb, sf, sf},
                                         {sf, R(2), R(2)}, {sf, nb, sf}, {sf, sf, sf}};
    for (const auto& [a, b, r] : table) {
        EXPECT_EQ(alt(a, b), r);
        // The right operand goes in as a callable here and as a value above, so one table covers
        // both forms. The init-capture gives the lambda its own copy of the structured binding.
        EXPECT_EQ(mplus(a, [b = b] { return b; }), r);
    }
    EXPECT_EQ(empty<double>(), nb);
}

TEST(Root, ApplicativeAndMonad) {
    EXPECT_EQ(bind(sf, [](double) -> R { throw std::runtime_error("called"); }), sf);
    EXPECT_EQ(then_(nb, boom()), nb);
    EXPECT_EQ(then_(R(1), R(3)), R(3));
    EXPECT_EQ(before(R(1), sf), sf);
    EXPECT_EQ(before(R(1), R(2)), R(1));
    EXPECT_EQ(before(sf, boom()), sf);
    EXPECT_EQ(fmap([](double x) { return x + 1; }, nb), nb);
    EXPECT_EQ(fmap([](double x) { return x + 1; }, R(1)), R(2));
    EXPECT_EQ(constAs(7, R(1)), Root<int>(7));
    EXPECT_EQ(constAs(7, sf), Root<int>(SearchFailed{}));
    EXPECT_EQ(liftA2([](double a, double b) { return a * b; }, R(2), R(3)), R(6));
    EXPECT_EQ(liftA2([](double a, double b) { return a * b; }, nb, boom()), nb);
    EXPECT_EQ(liftA2([](double a, double b) { return a * b; }, R(2), sf), sf);
    const Root<std::function<double(double)>> g(std::function<double(double)>([](double x) { return -x; }));
    EXPECT_EQ(ap(g, R(4)), R(-4));
    // The failure comes from a Root of functions but the result is a Root<double>, so it is
    // carried across element types without evaluating the argument.
    EXPECT_EQ(ap(Root<std::function<double(double)>>(SearchFailed{}), boom()), sf);
    EXPECT_EQ(pure(1.5), R(1.5));
}

TEST(Root, ManyAndSome) {
    EXPECT_TRUE(many(sf).isRoot());
    EXPECT_TRUE(many(sf).value().empty());
    EXPECT_EQ(some(sf).tag(), Root<std::vector<double>>::Tag::SearchFailed);
    EXPECT_EQ(some(nb).tag(), Root<std::vector<double>>::Tag::NotBracketed);
    // Repetition ends at a failure, and a constant success has none to offer, so both functions
    // must raise an ErrorCall instead of running on.
    EXPECT_THROW(many(R(1)), qz::ErrorCall);
    EXPECT_THROW(some(R(1)), qz::ErrorCall);
}

TEST(Root, Foldable) {
    EXPECT_EQ(length(R(1)), 1);
    EXPECT_EQ(length(sf), 0);
    EXPECT_TRUE(null(nb));
    EXPECT_EQ(toList(R(3)), std::vector<double>{3});
    EXPECT_BITS(sum(R(-0.0)), 0.0);
    EXPECT_BITS(product(R(-0.0)), -0.0);
    EXPECT_EQ(sum(nb), 0);
    EXPECT_EQ(product(nb), 1);
    // The element comes first in foldr, 3 - 10 = -7, and the accumulator first in foldl, 10 - 3 =
    // 7.
    EXPECT_EQ(foldr([](double x, double z) { return x - z; }, 10.0, R(3)), -7);
    EXPECT_EQ(foldl([](double z, double x) { return z - x; }, 10.0, R(3)), 7);
    EXPECT_EQ(foldr1([](double, double) -> double { throw std::runtime_error("called"); }, R(3)), 3);
    expectError([] { maximum(sf); }, "maximum: empty structure");
    expectError([] { minimum(nb); }, "minimum: empty structure");
    expectError([] { foldr1([](double a, double) { return a; }, sf); }, "foldr1: empty structure");
    expectError([] { foldl1([](double a, double) { return a; }, nb); }, "foldl1: empty structure");
    EXPECT_FALSE(elem(nan_, R(nan_)));
    // Equality of roots is equality of their elements, so a NaN root differs even from itself, and
    // != has to agree with that.
    EXPECT_FALSE(R(nan_) == R(nan_));
    EXPECT_TRUE(R(nan_) != R(nan_));
}

TEST(Root, Show) {
    EXPECT_EQ(render(R(1.5)), "Root 1.5");
    EXPECT_EQ(render(R(-1.0)), "Root (-1.0)");
    // The second argument is the surrounding precedence. At 11 a constructor with an argument is
    // wrapped in parentheses, while one without, as on the next line, stays bare.
    EXPECT_EQ(render(R(1.0), 11), "(Root 1.0)");
    EXPECT_EQ(render(nb, 11), "NotBracketed");
    EXPECT_EQ(render(sf), "SearchFailed");
    qz::String out;
    const std::vector<R> xs{R(1), nb};
    qz::showList(std::span<const R>(xs), out);
    EXPECT_EQ(qz::toUtf8(out), "[Root 1.0,NotBracketed]");
}

TEST(Params, DefaultsEqualityAndShow) {
    const auto r = def<RiddersParam>();
    EXPECT_EQ(r.riddersMaxIter, 100);
    // The default tolerance is 2^-50, four times the double epsilon of 2^-52. Comparing bits also
    // rules out a neighbouring value that would look alike when rounded.
    EXPECT_EQ(bitsOf(r.riddersTol.value()), bitsOf(std::ldexp(1.0, -50)));
    EXPECT_TRUE(r.riddersTol.isRelTol());
    EXPECT_EQ(def<NewtonParam>().newtonMaxIter, 50);
    EXPECT_EQ(def<NewtonParam>().newtonTol, r.riddersTol);
    EXPECT_EQ(render(r), "RiddersParam {riddersMaxIter = 100, riddersTol = RelTol 8.881784197001252e-16}");
    EXPECT_EQ(render(def<NewtonParam>()), "NewtonParam {newtonMaxIter = 50, newtonTol = RelTol 8.881784197001252e-16}");
    EXPECT_EQ(render(def<NewtonParam>(), 11), "(NewtonParam {newtonMaxIter = 50, newtonTol = RelTol 8.881784197001252e-16})");
    // A negative number stands bare after the equals sign of a field, but as a constructor
    // argument it is parenthesized, as in AbsTol (-1.0) below.
    EXPECT_EQ(render(RiddersParam{-5, AbsTol{1}}), "RiddersParam {riddersMaxIter = -5, riddersTol = AbsTol 1.0}");
    // Tolerances compare by kind and then by number as doubles do: the two zeros are equal, NaN is
    // not equal to itself, and RelTol 1 differs from AbsTol 1.
    EXPECT_TRUE(Tolerance(RelTol{0.0}) == Tolerance(RelTol{-0.0}));
    EXPECT_FALSE(Tolerance(RelTol{1}) == Tolerance(AbsTol{1}));
    EXPECT_FALSE(Tolerance(RelTol{nan_}) == Tolerance(RelTol{nan_}));
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_FALSE((NewtonParam{5, RelTol{1e-3}} == NewtonParam{5, AbsTol{1e-3}}));
    EXPECT_EQ(render(Tolerance(AbsTol{-1.0})), "AbsTol (-1.0)");
    EXPECT_EQ(render(Tolerance(RelTol{1e-3}), 11), "(RelTol 1.0e-3)");
    EXPECT_EQ(render(NewtonRoot(-0.0)), "NewtonRoot (-0.0)");
    EXPECT_EQ(render(RiddersStep(1, 2)), "RiddersStep 1.0 2.0");
    EXPECT_EQ(render(RiddersBisect(1, 2), 11), "(RiddersBisect 1.0 2.0)");
    EXPECT_EQ(render(NewtonBisection(1, 2)), "NewtonBisection 1.0 2.0");
    EXPECT_EQ(render(RiddersNoBracket(), 11), "RiddersNoBracket");
    EXPECT_EQ(render(NewtonNoBracket(), 11), "NewtonNoBracket");
    EXPECT_EQ(render(RiddersRoot(2)), "RiddersRoot 2.0");
}

TEST(RootFinding, WithinToleranceAndFindRoot) {
    // With a zero relative tolerance, two identical NaNs and two neighbouring doubles still count
    // as close enough, so a search can end without reaching exact equality.
    EXPECT_TRUE(withinTolerance(RelTol{0}, nan_, nan_));
    EXPECT_TRUE(withinTolerance(RelTol{0}, 1.0, std::nextafter(1.0, 2.0)));
    EXPECT_TRUE(withinTolerance(AbsTol{0}, 3.0, 3.0));
    // The absolute bound is exclusive: a difference of exactly 1 is not within AbsTol{1}. Equal
    // values pass even at zero, as the line above shows.
    EXPECT_FALSE(withinTolerance(AbsTol{1}, 1.0, 2.0));
    EXPECT_EQ(findRoot(5, RelTol{1e-3}, qz::List<RiddersStep>()), sf);
    // Only the first element is examined with a limit of 1.
    const auto steps = qz::List<RiddersStep>::cons(RiddersStep(1, 2), qz::List<RiddersStep>::defer([]() -> qz::List<RiddersStep> {
        throw std::runtime_error("second element demanded");
    }));
    // The single examined step is no root, so the limit gives SearchFailed. Asking for the tail
    // before testing the limit would set off the exception.
    EXPECT_EQ(findRoot(1, RelTol{1e-3}, steps), sf);
}

TEST(Ridders, LimitsEndsAndBrackets) {
    int calls = 0;
    const auto counted = [&calls](double x) {
        ++calls;
        return x * x - 2;
    };
    // A zero or negative limit fails before the function is evaluated even at the ends, which the
    // counter confirms afterwards.
    EXPECT_EQ(ridders(RiddersParam{0, RelTol{1e-3}}, {0, 2}, counted), sf);
    EXPECT_EQ(ridders(RiddersParam{-3, RelTol{1e-3}}, {0, 2}, counted), sf);
    EXPECT_EQ(calls, 0);
    const auto lo0 = riddersIterations({2, 5}, [](double x) {
        if (x == 5) throw std::runtime_error("f(hi) evaluated");
        return x - 2;
    });
    // The function is zero at the lower end, so the list holds that root alone although five steps
    // are asked for, and the upper end is left unevaluated.
    EXPECT_EQ(lo0.take(5), std::vector<RiddersStep>{RiddersRoot(2)});
    // The values at the ends are 3 and 5, both positive, so there is no sign change to search in.
    EXPECT_EQ(ridders(def<RiddersParam>(), {3, 5}, [](double x) { return x; }), nb);
    // The ends are adjacent doubles and the constant rounds to 1.0, so the function is zero at the
    // lower end. The expected expression is 1.0 too: the sum 2 + 2^-52 is a tie that rounds to 2.
    EXPECT_EQ(ridders(def<RiddersParam>(), {1.0, std::nextafter(1.0, 2.0)}, [](double x) { return x - 1.00000000000000005; }),
              R((1.0 + std::nextafter(1.0, 2.0)) / 2.0));
}

TEST(Ridders, SquareRootOfTwo) {
    int calls = 0;
    const auto f = [&calls](double x) {
        ++calls;
        return x * x - 2;
    };
    const auto s = riddersIterations({0, 2}, f).take(4);
    EXPECT_EQ(s[0], RiddersStep(0, 2));
    // The midpoint of [0, 2] is 1 with value -1, and the ends have -2 and 2, so the Ridders
    // estimate is 1 + 1/sqrt(1 + 4) = 1.4472. It and the midpoint have opposite signs and form the
    // next bracket, whose ends need not be in ascending order.
    EXPECT_EQ(s[1], RiddersStep(1.4472135954999579, 1.0));
    // The second end is the midpoint of the previous bracket, (1.4472 + 1.0) / 2 = 1.2236.
    EXPECT_EQ(s[2], RiddersBisect(1.4472135954999579, 1.223606797749979));
    EXPECT_EQ(s[3].kind, RiddersStep::Kind::RiddersBisect);
    // Taking the four steps above already called f, so the counter is cleared before the search is
    // measured.
    calls = 0;
    EXPECT_EQ(ridders(def<RiddersParam>(), {0, 2}, f), R(1.414213562373095));
    EXPECT_EQ(calls, 102);
    // Swapping the ends changes the first step, which reports the bracket as given; the two after
    // it are the same.
    const auto rev = riddersIterations({2, 0}, f).take(3);
    EXPECT_EQ(rev[0], RiddersStep(2, 0));
    EXPECT_EQ(rev[1], s[1]);
    EXPECT_EQ(rev[2], s[2]);
}

// The triple is lower end, guess, upper end, and f returns the value with the derivative. A step
// records the old and the new estimate: 1 - (-1)/2 = 1.5, then 1.5 - 0.25/3 = 1.41667.
TEST(Newton, Steps) {
    const auto f = [](double x) { return std::pair{x * x - 2, 2 * x}; };
    const auto s = newtonRaphsonIterations({0, 1, 2}, f).take(3);
    EXPECT_EQ(s[0], NewtonStep(1.0, 1.5));
    EXPECT_EQ(s[1], NewtonStep(1.5, 1.4166666666666667));
    EXPECT_EQ(s[2], NewtonStep(1.4166666666666667, 1.4142156862745099));
    EXPECT_EQ(newtonRaphson(def<NewtonParam>(), {0, 1, 2}, f), R(1.414213562373095));
}

TEST(Newton, GuessOutsideTheBracket) {
    const auto f = [](double x) { return std::pair{x * x - 2, 2 * x}; };
    // The negated function has the same root and the same Newton estimates, but it is positive at
    // the lower end, which selects the other treatment of the guess.
    const auto g = [](double x) { return std::pair{2 - x * x, -2 * x}; };
    // f(lo) < 0: the guess 5 is taken as given; its Newton estimate leaves the bracket, so the
    // first step bisects towards the guess and the bracket widens to [0, 5].
    const auto s = newtonRaphsonIterations({0, 5, 2}, f).take(2);
    // From 5 the Newton estimate is 5 - 23/10 = 2.7, above the upper end 2. Bisecting [0, 5] then
    // gives 2.5, and the next estimate is 2.5 - 4.25/5 = 1.65.
    EXPECT_EQ(s[0], NewtonBisection(0.0, 5.0));
    EXPECT_EQ(s[1], NewtonStep(2.5, 1.65));
    const R wide = newtonRaphson(def<NewtonParam>(), {0, 5, 2}, f);
    ASSERT_TRUE(wide.isRoot());
    EXPECT_NEAR(wide.value(), std::sqrt(2.0), 1e-15);
    // f(lo) > 0: the same guess is replaced by the midpoint 1.
    EXPECT_EQ(newtonRaphsonIterations({0, 5, 2}, g).take(1)[0], NewtonStep(1.0, 1.5));
    // With f(lo) < 0 the widened search may end on a root outside [lo, hi], still a sign change
    // of f: (x-1)(x-3)(x-4) from the guess 10 over (0, 2) ends on 4.
    const auto cubic = [](double x) {
        // The second member is the derivative by the product rule. The function is -12 at 0 and 2
        // at 2, so the bracket given does hold a root, at 1.
        return std::pair{(x - 1) * (x - 3) * (x - 4), (x - 3) * (x - 4) + (x - 1) * (x - 4) + (x - 1) * (x - 3)};
    };
    EXPECT_EQ(newtonRaphsonIterations({0, 10, 2}, cubic).take(1)[0], NewtonBisection(0.0, 10.0));
    EXPECT_EQ(newtonRaphson(def<NewtonParam>(), {0, 10, 2}, cubic), R(4.0));
}

TEST(Newton, NaNGuess) {
    const auto f = [](double x) { return std::pair{x * x - 2, 2 * x}; };
    const auto g = [](double x) { return std::pair{2 - x * x, -2 * x}; };
    // f(lo) < 0 keeps a NaN guess: every step is a bisection with a NaN end, and the search
    // fails at the limit.
    int calls = 0;
    const auto counted = [&](double x) {
        ++calls;
        return f(x);
    };
    // Comparisons with NaN are false, so the bad end is recognized with isnan and the steps cannot
    // be compared with an expected NewtonStep.
    const auto s = newtonRaphsonIterations({0, nan_, 2}, counted).take(2);
    for (const NewtonStep& e : s) {
        EXPECT_EQ(e.kind, NewtonStep::Kind::NewtonBisection);
        EXPECT_TRUE(std::isnan(e.a));
        EXPECT_EQ(e.b, 2.0);
    }
    calls = 0;
    EXPECT_EQ(newtonRaphson(def<NewtonParam>(), {0, nan_, 2}, counted), sf);
    // Two evaluations at the ends and one for each of the 50 iterations allowed by default.
    EXPECT_EQ(calls, 2 + 50);
    // f(lo) > 0 replaces it by the midpoint.
    EXPECT_EQ(newtonRaphsonIterations({0, nan_, 2}, g).take(1)[0], NewtonStep(1.0, 1.5));
    EXPECT_EQ(newtonRaphson(def<NewtonParam>(), {0, nan_, 2}, g), R(1.414213562373095));
}

TEST(Newton, EndsBisectionAndLimits) {
    int calls = 0;
    const auto f = [&calls](double x) {
        ++calls;
        return std::pair{x * x - 2, 2 * x};
    };
    EXPECT_EQ(newtonRaphson(NewtonParam{0, RelTol{1e-3}}, {0, 1, 2}, f), sf);
    EXPECT_EQ(calls, 0);
    // The zero at the lower end ends the list at once: neither the guess 3 nor the upper end,
    // where f throws, is used.
    EXPECT_EQ(newtonRaphsonIterations({2, 3, 5}, [](double x) {
                  if (x == 5) throw std::runtime_error("f(hi) evaluated");
                  return std::pair{x - 2, 1.0};
              }).take(3),
              std::vector<NewtonStep>{NewtonRoot(2)});
    EXPECT_EQ(newtonRaphson(def<NewtonParam>(), {3, 4, 5}, [](double x) { return std::pair{x, 1.0}; }), nb);
    // A zero derivative takes a bisection step toward the negative end when y > 0.
    const auto flat = [](double x) { return std::pair{x - 1, 0.0}; };
    // At 1.5 the value is 0.5 and the derivative 0, so there is no Newton quotient to use. The
    // negative end is 0, where the function is -1.
    EXPECT_EQ(newtonRaphsonIterations({0, 1.5, 2}, flat).take(1)[0], NewtonBisection(0, 1.5));
}

// The assertions require full evaluation to be available for results and steps. The calls return
// nothing to compare, so the test passes when they compile and do not throw.
TEST(Root, FullEvaluation) {
    static_assert(qz::Control::Vesk::NFData<R>);
    static_assert(qz::Control::Vesk::NFData<RiddersStep>);
    static_assert(qz::Control::Vesk::NFData<NewtonStep>);
    qz::Control::Vesk::rnf(R(1.5));
    qz::Control::Vesk::rnf(sf);
    qz::Control::Vesk::rnf(Root<std::vector<double>>(std::vector<double>{1, 2}));
}

}  // namespace rootfinding_test_cpp
