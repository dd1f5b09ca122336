// Divisible and Decidable over the consumer types, the setter, the empty carriers, the
// wrappers, products and compositions, and the functions built on the classes.
#include "Data/Functor/Contravariant/Divisible.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace divisible_test_cpp {

namespace D = qz::Data::Functor::Contravariant::Divisible;
namespace C = qz::Data::Functor::Contravariant;
using qz::Either;
using qz::Left;
using qz::Ordering;
using qz::Right;
using qz::Unit;
using C::Comparison;
using C::Equivalence;
using C::Op;
using C::Predicate;
using Void = qz::Data::Void::Void;

using P = std::pair<int, int>;
using E = Either<int, std::string>;

// A consumer that must not be consulted.
template <class A>
Predicate<A> throwingPredicate() {
    // The return type is spelled out because the body has no return statement: deduction would
    // give void, which does not fit a predicate's result.
    return {[](const A&) -> bool { throw std::runtime_error("consulted"); }};
}
template <class A>
Comparison<A> throwingComparison() {
    return {[](const A&, const A&) -> Ordering { throw std::runtime_error("consulted"); }};
}
// Void stands for a result that cannot be produced, so leaving by exception satisfies the
// signature. The message is a marker for the lose tests.
Void noValue(int) { throw std::runtime_error("lost"); }

TEST(DivisiblePredicate, DivideAsksTheSecondOnlyWhenTheFirstHolds) {
    int secondCalls = 0;
    Predicate<int> pos{[](const int& x) { return x > 0; }};
    // The comma operator counts the call first and then yields the parity test. The counter is
    // captured by reference, so it must outlive both this predicate and the divided one built from
    // it.
    Predicate<int> even{[&](const int& x) { return ++secondCalls, x % 2 == 0; }};
    auto both = D::divided(pos, even);
    struct Case {
        P value;
        bool expected;
        int calls;
    } cases[] = {{{1, 2}, true, 1}, {{1, 3}, false, 1}, {{-1, 2}, false, 0}, {{0, 0}, false, 0}};
    // Rows whose first part is positive expect one call to the second predicate. (-1, 2) and (0,
    // 0) fail x > 0 and expect none, although 2 and 0 are even.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.first * 10 + c.value.second);
        // The counter is shared by the whole loop, so without this reset each expected count would
        // depend on the rows before it.
        secondCalls = 0;
        EXPECT_EQ(both(c.value), c.expected);
        EXPECT_EQ(secondCalls, c.calls);
    }
    // A splitting function other than the identity: the parts go to the consumers in order.
    auto digits = D::divide<int>([](const int& x) { return P{x / 10, x % 10}; }, pos, even);
    // 12 splits into 1 and 2, and 1 > 0 with 2 even gives true. 13 splits into 1 and 3, so it
    // fails on the second part alone.
    EXPECT_TRUE(digits(12));
    EXPECT_FALSE(digits(13));
    // The first part is fixed at -1 and fails, so the throwing predicate must not be reached.
    // Asking it would end the test with an exception.
    EXPECT_FALSE(D::divide<int>([](const int& x) { return P{-1, x}; }, pos, throwingPredicate<int>())(4));
}

TEST(DivisiblePredicate, ConquerChooseLoseAndLiftD) {
    // The extra parentheses keep the comma in the template argument list from being read as a
    // macro argument separator. The same is done wherever such a call sits inside an EXPECT macro.
    EXPECT_TRUE((D::conquer<C::PredicateF, std::string>()("anything")));
    EXPECT_TRUE(D::conquered<C::PredicateF>()(Unit{}));
    Predicate<int> pos{[](const int& x) { return x > 0; }};
    Predicate<std::string> nonEmpty{[](const std::string& s) { return !s.empty(); }};
    auto either = D::chosen(pos, nonEmpty);
    // A Left is judged by pos and a Right by nonEmpty. Each side is tried with a passing and a
    // failing value, so a consumer wired to the wrong side or ignored would show.
    EXPECT_TRUE(either(E(Left<int>{3})));
    EXPECT_FALSE(either(E(Left<int>{-3})));
    EXPECT_TRUE(either(E(Right<std::string>{"x"})));
    EXPECT_FALSE(either(E(Right<std::string>{""})));
    // liftD g p answers p on g x.
    auto longish = D::liftD<std::string>([](const std::string& s) { return int(s.size()) - 2; }, pos);
    // "abc" maps to 3 - 2 = 1, which is positive. "ab" maps to 0, the boundary that pos rejects.
    EXPECT_TRUE(longish("abc"));
    EXPECT_FALSE(longish("ab"));
    // lose passes on what its function does.
    auto lost = D::lose<C::PredicateF, int>(noValue);
    // The predicate was built outside this check, so the exception has to come from applying it. A
    // lose that called its function while being built would fail the test earlier.
    EXPECT_THROW(lost(1), std::runtime_error);
}

TEST(DivisibleEquivalence, PartsAndAlternatives) {
    auto eqInt = C::defaultEquivalence<int>();
    auto eqStr = C::defaultEquivalence<std::string>();
    // The size test comes first because the loop indexes b with positions taken from a. Without it
    // a shorter b would be read past its end.
    Equivalence<std::string> caseless{[](const std::string& a, const std::string& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::tolower(a[i]) != std::tolower(b[i])) return false;
        return true;
    }};
    auto pairs = D::divided(eqInt, caseless);
    // "Ab" and "aB" are equal under caseless but not under plain string equality, so this passes
    // only if the second part goes to the supplied equivalence. The next check differs in the
    // first part alone.
    EXPECT_TRUE(pairs(std::pair<int, std::string>(1, "Ab"), std::pair<int, std::string>(1, "aB")));
    EXPECT_FALSE(pairs(std::pair<int, std::string>(1, "Ab"), std::pair<int, std::string>(2, "Ab")));
    auto alts = D::chosen(eqInt, eqStr);
    // The mixed rows appear in both orders because a Left and a Right must be unequal whichever
    // argument comes first.
    struct Case {
        E x, y;
        bool expected;
    } cases[] = {{Left<int>{1}, Left<int>{1}, true},
                 {Left<int>{1}, Left<int>{2}, false},
                 {Right<std::string>{"a"}, Right<std::string>{"a"}, true},
                 {Left<int>{1}, Right<std::string>{"a"}, false},
                 {Right<std::string>{"a"}, Left<int>{1}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        EXPECT_EQ(alts(c.x, c.y), c.expected);
    }
    // conquer relates any two values, so even 1 and 2 count as equivalent. That makes it neutral
    // when divided with another equivalence.
    EXPECT_TRUE((D::conquer<C::EquivalenceF, int>()(1, 2)));
}

TEST(DivisibleComparison, LexicographicAndLeftBeforeRight) {
    int secondCalls = 0;
    // The call is counted before the three-way result is converted, which lets the table tell a
    // decision by the first part from one that needed the second.
    Comparison<int> second{[&](const int& a, const int& b) { return ++secondCalls, qz::toOrdering(a <=> b); }};
    auto lex = D::divided(C::defaultComparison<int>(), second);
    // In (1, 9) against (2, 0) the first parts already give LT, so the second comparison is not
    // called although it would say GT. With equal first parts, as in (1, 3) against (1, 4), it is
    // called once and decides.
    struct Case {
        P x, y;
        Ordering expected;
        int calls;
    } cases[] = {{{1, 9}, {2, 0}, qz::LT, 0}, {{2, 0}, {1, 9}, qz::GT, 0}, {{1, 3}, {1, 4}, qz::LT, 1}, {{1, 4}, {1, 4}, qz::EQ, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        secondCalls = 0;
        EXPECT_EQ(lex(c.x, c.y), c.expected);
        EXPECT_EQ(secondCalls, c.calls);
    }
    // Every Left before every Right, without asking either comparison.
    auto alts = D::chosen(throwingComparison<int>(), throwingComparison<std::string>());
    // Both inner comparisons throw when asked, so these two results can come from nothing but the
    // alternatives themselves.
    EXPECT_EQ(alts(E(Left<int>{9}), E(Right<std::string>{"a"})), qz::LT);
    EXPECT_EQ(alts(E(Right<std::string>{"a"}), E(Left<int>{9})), qz::GT);
    auto both = D::chosen(C::defaultComparison<int>(), C::defaultComparison<std::string>());
    // With both values on the same side the matching inner comparison decides: 1 before 2, and "b"
    // after "a".
    EXPECT_EQ(both(E(Left<int>{1}), E(Left<int>{2})), qz::LT);
    EXPECT_EQ(both(E(Right<std::string>{"b"}), E(Right<std::string>{"a"})), qz::GT);
    // liftD over comparisons compares g x with g y.
    auto bySize = D::liftD<std::string>([](const std::string& s) { return int(s.size()); }, C::defaultComparison<int>());
    // Sizes 2 and 3 give LT, while comparing the strings themselves would give GT. The result
    // therefore shows that the mapped values are what is compared.
    EXPECT_EQ(bySize("zz", "aaa"), qz::LT);
    EXPECT_EQ((D::conquer<C::ComparisonF, int>()(1, 2)), qz::EQ);
    // Here the consumer is built and applied inside one check, so it shows that the failure gets
    // through but not at which of the two steps it arises.
    EXPECT_THROW((D::lose<C::ComparisonF, int>(noValue)(1, 2)), std::runtime_error);
}

TEST(DivisibleOp, SummariesAppendInOrder) {
    Op<std::string, int> shown{[](const int& x) { return std::to_string(x); }};
    Op<std::string, std::string> quoted{[](const std::string& s) { return "'" + s + "'"; }};
    auto both = D::divided(shown, quoted);
    // The pair is split as it stands, 12 shown as "12" and "ab" as "'ab'", and the two summaries
    // are joined first then second.
    EXPECT_EQ(both(std::pair<int, std::string>(12, "ab")), "12'ab'");
    // The empty string is the neutral summary: appending it on either side leaves another
    // consumer's output unchanged.
    EXPECT_EQ((D::conquer<C::OpF<std::string>, int>()(5)), "");
    auto alts = D::chosen(shown, quoted);
    EXPECT_EQ(alts(E(Left<int>{7})), "7");
    EXPECT_EQ(alts(E(Right<std::string>{"x"})), "'x'");
    // The first consumer runs first: its effects come first and its failure is the one seen.
    std::string calls;
    // The explicit return type is needed because the body does nothing but throw. The letter is
    // logged before the throw, so the log shows that the consumer was entered.
    Op<std::string, int> first{[&calls](const int&) -> std::string {
        calls += "a";
        throw std::runtime_error("first consumer");
    }};
    Op<std::string, int> second{[&calls](const int&) -> std::string {
        calls += "b";
        throw std::runtime_error("second consumer");
    }};
    try {
        D::divided(first, second)(std::pair<int, int>(1, 2));
        // Reached just when nothing was thrown. Without it a divided consumer that swallowed both
        // errors would pass this block in silence.
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "first consumer");
    }
    // A lone "a" shows that the second consumer was not even started, which the message check
    // alone could not tell.
    EXPECT_EQ(calls, "a");
}

TEST(DivisibleConst, ConstantsAppendAndTheFunctionIsNeverCalled) {
    using qz::Data::Functor::Const::Const;
    // A constant holds no function that takes the int, so there is nothing to split. This splitter
    // turns any call into an exception and so into a test failure.
    auto never = [](const int&) -> P { throw std::runtime_error("called"); };
    auto c = D::divide<int>(never, Const<std::string, int>{"ab"}, Const<std::string, int>{"cd"});
    EXPECT_EQ(c.getConst, "abcd");
    using qz::Data::Functor::Constant::Constant;
    auto k = D::divide<int>(never, Constant<std::string, int>{"x"}, Constant<std::string, int>{"y"});
    EXPECT_EQ(k.getConstant, "xy");
    EXPECT_EQ((D::conquer<qz::Partial<qz::Data::Functor::Const::ConstF, std::string>, int>().getConst), "");
    // These are compile-time checks that neither constant functor satisfies Decidable, even though
    // divide and conquer work for Const above. Adding such an instance would stop the build here.
    static_assert(!D::Decidable<qz::Partial<qz::Data::Functor::Const::ConstF, std::string>>);
    static_assert(!D::Decidable<qz::Partial<qz::Data::Functor::Constant::ConstantF, std::string>>);
}

TEST(DivisibleProxy, NothingIsConsumed) {
    using qz::Data::Proxy::Proxy;
    auto never = [](const int&) -> P { throw std::runtime_error("called"); };
    // A Proxy carries no data, so the equality says little. The real check is that divide, lose
    // and choose finish without calling functions that throw.
    EXPECT_EQ(D::divide<int>(never, Proxy<int>{}, Proxy<int>{}), Proxy<int>{});
    EXPECT_EQ((D::lose<qz::Data::Proxy::ProxyF, int>(noValue)), Proxy<int>{});
    EXPECT_EQ((D::choose<int>(never, Proxy<int>{}, Proxy<int>{})), Proxy<int>{});
    EXPECT_EQ((D::conquer<qz::Generics::U1F, int>()), qz::Generics::U1<int>{});
}

TEST(DivisibleSetter, SettersRunInOrder) {
    namespace K = qz::Data::Keldra;
    std::vector<std::string> log;
    // A sink works in two stages: given its int it returns an action, and the log grows when that
    // action runs. log is held by reference, while name and x are copied so that the action can
    // run later.
    auto sink = [&](std::string name) {
        return K::makeSettableKeldra<int>([&log, name](int x) {
            // push_back returns void, so the comma operator is used to run it and still give the
            // Unit the action must return.
            return qz::IO<Unit>([&log, name, x] { return log.push_back(name + std::to_string(x)), Unit{}; });
        });
    };
    auto both = D::divide<int>([](const int& x) { return P{x / 10, x % 10}; }, sink("a"), sink("b"));
    // The first call hands over 42 and gets an action back; the trailing () runs it. 42 splits
    // into 4 for sink a and 2 for sink b.
    both.setter(42)();
    EXPECT_EQ(log, (std::vector<std::string>{"a4", "b2"}));
    // conquer does nothing and does not look at its value.
    D::conquer<qz::SettableKeldraF, int>().setter(1)();
    // The two entries left by the divided setter are still there, so an unchanged size shows that
    // conquer's action logged nothing.
    EXPECT_EQ(log.size(), 2u);
    log.clear();
    // Both branches are converted to Either<int, int> by name because Left<int> and Right<int> are
    // different types, and the conditional operator needs a common one. Negating x makes the
    // logged "neg3" show that the mapped value arrived.
    auto alts = D::choose<int>([](const int& x) { return x < 0 ? Either<int, int>(Left<int>{-x}) : Either<int, int>(Right<int>{x}); },
                               sink("neg"), sink("pos"));
    alts.setter(-3)();
    alts.setter(5)();
    EXPECT_EQ(log, (std::vector<std::string>{"neg3", "pos5"}));
    // The splitting function runs when the setter is given its value; the setters only when the
    // action runs.
    log.clear();
    // The action is kept and not run, and the empty log that follows shows that handing over 17
    // has no logged effect by itself.
    auto act = both.setter(17);
    EXPECT_TRUE(log.empty());
    act();
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b7"}));
}

TEST(DivisibleWrappers, KeepTheConsumersInOrder) {
    using qz::Control::Applicative::Backwards::Backwards;
    using qz::Data::Functor::Reverse::Reverse;
    using qz::Data::Monoid::Alt;
    using F = C::OpF<std::string>;
    Op<std::string, int> a{[](const int& x) { return "a" + std::to_string(x); }};
    Op<std::string, int> b{[](const int& x) { return "b" + std::to_string(x); }};
    // The parts differ (1 gives 1 and 2), so the output shows both which consumer came first and
    // which part it received.
    auto split = [](const int& x) { return P{x, x + 1}; };
    // Backwards and Reverse turn round the order of effects for other classes, so "b2a1" would be
    // the likely slip here. The same expected text is used for the four wrappers.
    EXPECT_EQ(D::divide<int>(split, Backwards<F, int>{a}, Backwards<F, int>{b}).forwards(1), "a1b2");
    EXPECT_EQ(D::divide<int>(split, Reverse<F, int>{a}, Reverse<F, int>{b}).getReverse(1), "a1b2");
    EXPECT_EQ(D::divide<int>(split, Alt<F, int>{a}, Alt<F, int>{b}).getAlt(1), "a1b2");
    using qz::Control::Monad::Trans::Identity::IdentityT;
    EXPECT_EQ(D::divide<int>(split, IdentityT<F, int>{a}, IdentityT<F, int>{b}).runIdentityT(1), "a1b2");
    auto sign = [](const int& x) { return x < 0 ? Either<int, int>(Left<int>{x}) : Either<int, int>(Right<int>{x}); };
    // -4 is a Left and goes to a; 4 in the next check is a Right and goes to b. One consumer's
    // text appears, not both.
    EXPECT_EQ(D::choose<int>(sign, Reverse<F, int>{a}, Reverse<F, int>{b}).getReverse(-4), "a-4");
    EXPECT_EQ(D::choose<int>(sign, Backwards<F, int>{a}, Backwards<F, int>{b}).forwards(4), "b4");
    EXPECT_EQ((D::conquer<qz::Data::Monoid::AltF<F>, int>().getAlt(3)), "");
}

TEST(DivisibleProduct, EachFactorConsumesTheWholeValue) {
    using qz::Data::Functor::Product::Product;
    using Pr = Product<C::PredicateF, C::OpF<std::string>, int>;
    Pr x{{[](const int& v) { return v > 0; }}, {[](const int& v) { return "x" + std::to_string(v); }}};
    Pr y{{[](const int& v) { return v < 5; }}, {[](const int& v) { return "y" + std::to_string(v); }}};
    auto d = D::divide<int>([](const int& v) { return P{v, v * 2}; }, x, y);
    // x receives v and y receives 2v. For 2 the tests are 2 > 0 and 4 < 5, both true; for 3 the
    // second becomes 6 < 5 and fails.
    EXPECT_TRUE(d.first(2));
    EXPECT_FALSE(d.first(3));
    // The second factor is given the same 3 and splits it for itself into 3 and 6, so the failure
    // in the first factor has no bearing on it.
    EXPECT_EQ(d.second(3), "x3y6");
    auto c = D::conquer<qz::Data::Functor::Product::ProductF<C::PredicateF, C::OpF<std::string>>, int>();
    EXPECT_TRUE(c.first(0));
    EXPECT_EQ(c.second(0), "");
}

TEST(DivisibleCompose, ApplicativeOutsidePairsEveryConsumer) {
    using qz::Data::Functor::Compose::Compose;
    using F = C::OpF<std::string>;
    auto tag = [](std::string t) { return Op<std::string, int>{[t](const int& v) { return t + std::to_string(v); }}; };
    Compose<qz::ListF, F, int> x{{tag("a"), tag("b")}};
    Compose<qz::ListF, F, int> y{{tag("c"), tag("d")}};
    auto d = D::divide<int>([](const int& v) { return P{v, -v}; }, x, y);
    std::vector<std::string> got;
    for (const auto& o : d.getCompose) got.push_back(o(1));
    // Two consumers on each side give 2 x 2 = 4 divided consumers, with the left list varying
    // slowest. Each one splits 1 into 1 and -1.
    EXPECT_EQ(got, (std::vector<std::string>{"a1c-1", "a1d-1", "b1c-1", "b1d-1"}));
    auto c = D::conquer<qz::Data::Functor::Compose::ComposeF<qz::ListF, F>, int>();
    // The list's pure has one element, not zero. An empty list would leave no consumers when
    // paired with another list, so it could not be neutral. ASSERT also stops the test before the
    // index below could go out of range.
    ASSERT_EQ(c.getCompose.size(), 1u);
    EXPECT_EQ(c.getCompose[0](1), "");
}

} // namespace divisible_test_cpp
