// Co-Kleisli arrows as a functor, an applicative and a monad in their result: every arrow of a
// combination reads the one structure, and `*>`, `<*` and `<$` never run the arrow they drop.
#include "Control/Comonad/Cokleisli.hpp"

#include "qz/Exception.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <string>

namespace cokleisli_applicative_test_cpp {

using qz::Closure;
using qz::Int;
using qz::NonEmpty;
namespace C = qz::Control::Comonad;
using K = C::Cokleisli<qz::NonEmptyF, Int, Int>;
using KF = qz::Partial<C::CokleisliF<qz::NonEmptyF>, Int>;
using qz_test::errorOf;

// Adds the head apart from the tail because a NonEmpty keeps them in separate fields; {1, {2, 3}}
// gives 1 + 2 + 3 = 6.
Int sumNE(const NonEmpty<Int>& xs) {
    Int s = xs.head;
    for (Int x : xs.tail) s += x;
    return s;
}

TEST(CokleisliApplicative, CombinationsReadOneStructure) {
    static_assert(qz::Functor<KF> && qz::Applicative<KF> && qz::Monad<KF>);
    const K total{[](const NonEmpty<Int>& w) { return sumNE(w); }};
    const K size{[](const NonEmpty<Int>& w) { return Int(w.size()); }};
    // Raises as soon as it is run, so a combination that finishes without an error proves it left
    // this arrow alone.
    const K fails{[](const NonEmpty<Int>&) -> Int { qz::error("ran"); }};
    const NonEmpty<Int> xs{1, {2, 3}};
    EXPECT_EQ(qz::pure<KF>(Int{7}).runCokleisli(xs), 7);
    // total reads 6 and size reads 3 from the same xs, so the result is 6 * 10 + 3 = 63.
    EXPECT_EQ(qz::liftA2([](Int a, Int b) { return a * 10 + b; }, total, size).runCokleisli(xs), 63);
    // The returned closure holds a copy of the head, so it needs nothing from w once the arrow has
    // returned.
    const C::Cokleisli<qz::NonEmptyF, Int, Closure<Int(const Int&)>> plus{
        [](const NonEmpty<Int>& w) { return Closure<Int(const Int&)>([h = w.head](const Int& v) { return v + h; }); }};
    // The function captures the head 1 and is applied to the size 3, giving 4.
    EXPECT_EQ(qz::ap(plus, size).runCokleisli(xs), 4);
    struct Case {
        const char* name;
        K arrow;
        Int want;
    } cases[] = {
        {"*>", qz::then_(fails, size), 3},
        {"<*", qz::before(total, fails), 6},
        {"<$", qz::replace(Int{9}, fails), 9},
        {">>", qz::then_(fails, total), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Int got = 0;
        // Running inside errorOf turns a raised error into a mismatch on this row, and the
        // remaining rows still run.
        EXPECT_EQ(errorOf([&] { got = c.arrow.runCokleisli(xs); }), "no error");
        EXPECT_EQ(got, c.want);
    }
    // The counterpart to the table: fmap needs the arrow's result, so here the error does surface.
    EXPECT_EQ(errorOf([&] { qz::fmap([](Int v) { return v; }, fails).runCokleisli(xs); }), "ran");
}

} // namespace cokleisli_applicative_test_cpp
