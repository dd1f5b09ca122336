// The number type: promotion, signed zeros, NaN, rounding and rendering.
#include "Data/Zephran/Number.hpp"
#include "qz/Monad.hpp"
#include "qz/Utf8.hpp"
#include "qz_test/Support.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace number_test_cpp {

using namespace qz;
using namespace qz::Data::Zephran::Number;
namespace N = qz::Orvik::Num::Integer;

namespace {
Number i(Int v) { return I{N::integerFromInt(v)}; }
Number d(Double v) { return D{v}; }
std::string sh(const Number& x, Int p = 0) {
    String o;
    qz::showsPrec(p, x, o);
    return toUtf8(o);
}
const Double qnan = std::numeric_limits<Double>::quiet_NaN();
const Double inf = std::numeric_limits<Double>::infinity();
} // namespace

TEST(Number, MixedArithmeticAndComparison) {
    struct Case {
        Number got;
        std::string shown;
        bool isInteger;
    };
    // Sums, differences and products of two integers stay integers, while division and recip leave
    // them even when the operands are whole: i(1) / i(2) is a D of 0.5, and i(1) / i(0) follows
    // double division to Infinity instead of raising. The signed zeros are told apart by their
    // rendering, since -0.0 == 0.0.
    const Case cases[] = {
        {i(1) + d(0.5), "1.5", false},     {i(2) * i(3), "6", true},          {i(1) / i(2), "0.5", false},
        {i(1) / i(0), "Infinity", false},  {negate(d(0.0)), "-0.0", false},   {abs(d(-0.0)), "0.0", false},
        {i(7) - i(9), "-2", true},         {recip(i(4)), "0.25", false},      {signum(d(-3.0)), "-1.0", false},
        {signum(i(-99)), "-1", true},      {d(2.5) - i(1), "1.5", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sh(c.got), c.shown);
        EXPECT_EQ(c.got.isI(), c.isInteger) << c.shown;
    }
    EXPECT_TRUE((i(1) == d(1.0)));
    EXPECT_EQ(compare(i(2), d(1.5)), GT);
    EXPECT_FALSE((d(qnan) == d(qnan)));
    // The NaN stands first in both calls. The results fit a choice made on one a <= b test, which
    // is false here: min then yields its second argument and max its first.
    EXPECT_EQ(sh(min(d(qnan), i(1))), "1");
    EXPECT_EQ(sh(max(d(qnan), i(1))), "NaN");
    // A zero result equals 0.0 whatever its sign, so the sign bit is read directly.
    Number negZero = signum(d(-0.0));
    EXPECT_TRUE(std::signbit(negZero.dbl()));
    EXPECT_TRUE(std::isnan(signum(d(qnan)).dbl()));
    // -1 shifted left by 200 is -2^200, about -1.6e60: too wide for a machine integer and below
    // the -1e59 it is compared with, so big integers take part in signum and in the mixed
    // ordering.
    Number huge = I{N::integerShiftL(N::integerFromInt(-1), 200)};
    EXPECT_EQ(sh(signum(huge)), "-1");
    EXPECT_TRUE((huge < d(-1e59)));
    // Precedence 11 is where Show would normally put parentheses round a negative argument; a
    // Number renders bare.
    EXPECT_EQ(sh(i(-5), 11), "-5");
    // Each ordering operator over integers, doubles, mixed pairs and NaN, which is unordered.
    struct Order {
        Number a, b;
        bool lt, le, gt, ge;
    };
    // The NaN rows want false from all four operators, so > cannot be written as the negation of
    // <=, nor >= as that of <.
    const Order orders[] = {
        {i(1), i(2), true, true, false, false},     {i(2), i(2), false, true, false, true},
        {i(3), i(2), false, false, true, true},     {d(1.5), i(1), false, false, true, true},
        {i(1), d(1.0), false, true, false, true},   {d(-0.0), d(0.0), false, true, false, true},
        {d(qnan), i(1), false, false, false, false}, {i(1), d(qnan), false, false, false, false},
        {huge, i(0), true, true, false, false},     {i(0), huge, false, false, true, true},
    };
    for (const Order& o : orders) {
        SCOPED_TRACE(sh(o.a) + " vs " + sh(o.b));
        EXPECT_EQ(o.a < o.b, o.lt);
        EXPECT_EQ(o.a <= o.b, o.le);
        EXPECT_EQ(o.a > o.b, o.gt);
        EXPECT_EQ(o.a >= o.b, o.ge);
    }
}

// An integer meets a double as the nearest double: 18446744073709555711 is 2^64 + 4095, nearer
// to 2^64 + 4096 than to 2^64.
TEST(Number, IntegersPromoteToTheNearestDouble) {
    const Number n = I{*N::fromString("18446744073709555711")};
    EXPECT_EQ(toDouble(n.integer()), 18446744073709555712.0);
    // The comparison promotes n first, so n equals a double that is one greater than its own exact
    // value.
    EXPECT_TRUE((n == d(18446744073709555712.0)));
    EXPECT_EQ(sh(n + d(0.0)), "1.8446744073709556e19");
    EXPECT_EQ(toDouble(N::integerNegate(n.integer())), -18446744073709555712.0);
    EXPECT_EQ(toDouble(N::integerShiftL(N::integerFromInt(1), 1024)), inf);
}

TEST(Number, Rounding) {
    EXPECT_EQ(floor<Int>(d(-0.5)), -1);
    EXPECT_EQ(ceiling<Int>(d(0.5)), 1);
    EXPECT_EQ(truncate<Int>(d(-1.5)), -1);
    // Halves go to the even neighbour: 2.5 gives 2 and -3.5 gives -4.
    EXPECT_EQ(round<Int>(d(2.5)), 2);
    EXPECT_EQ(round<Int>(d(-3.5)), -4);
    auto [k, f] = properFractionInteger(i(7));
    EXPECT_EQ(k, N::integerFromInt(7));
    EXPECT_EQ(sh(f), "0");
    auto [k2, f2] = properFractionInteger(d(-2.25));
    EXPECT_EQ(k2, N::integerFromInt(-2));
    EXPECT_EQ(sh(f2), "-0.25");
    // NaN and infinities round through the integer their bits decode to (a multiple of 2^64),
    // never an undefined cast; a double beyond the target wraps as the target's fromInteger does.
    EXPECT_EQ(truncate<Int>(d(qnan)), 0);
    EXPECT_EQ(round<Int>(d(inf)), 0);
    EXPECT_EQ(floor<Int>(d(-inf)), 0);
    EXPECT_EQ(truncate<Int8>(d(300.0)), 44);
    // The double is 2^64 + 12288; the low 64 bits are 12288. In the same way 300 leaves 300 - 256
    // = 44 in eight bits.
    EXPECT_EQ(truncate<Int>(d(18446744073709551616.0 + 4096.0 * 3)), 12288);
    EXPECT_EQ(truncate<Integer>(d(1e20)), N::integerMul(N::integerFromInt(100000000000LL), N::integerFromInt(1000000000LL)));
}

// The class tables, through the generic operations, with this module's header alone.
TEST(Number, ClassTablesTakeMixedNumbers) {
    using Natural = qz::Orvik::Num::Natural::Natural;
    namespace R = qz::Lomen::Real;
    auto big = [](const char* s) { return *N::fromString(s); };
    auto pow2 = [](Word k) { return N::integerShiftL(N::integerFromInt(1), k); };
    static_assert(qz::Num<Number> && qz::Real<Number> && qz::Fractional<Number> && qz::RealFrac<Number>);
    EXPECT_EQ(sh(qz::plus(i(1), d(0.5))), "1.5");
    EXPECT_EQ(sh(qz::minus(i(7), i(9))), "-2");
    EXPECT_TRUE(qz::times(i(2), i(3)).isI());
    EXPECT_EQ(sh(qz::negate(d(0.0))), "-0.0");
    EXPECT_EQ(sh(qz::abs(i(-4))), "4");
    EXPECT_EQ(sh(qz::signum(Number(I{N::integerShiftL(N::integerFromInt(-1), 100)}))), "-1");
    Number fromI = qz::fromInteger<Number>(big("100000000000000000000000000000"));
    EXPECT_TRUE(fromI.isI());
    EXPECT_EQ(sh(fromI), "100000000000000000000000000000");
    EXPECT_EQ(sh(qz::divide(i(1), i(2))), "0.5");
    EXPECT_EQ(sh(qz::divide(i(1), i(0))), "Infinity");
    EXPECT_EQ(sh(qz::recip(i(4))), "0.25");
    EXPECT_EQ(sh(qz::fromRational<Number>(R::makeRatio(N::integerFromInt(3), N::integerFromInt(4)))), "0.75");
    EXPECT_EQ(qz::toRational(d(0.75)), R::makeRatio(N::integerFromInt(3), N::integerFromInt(4)));
    EXPECT_EQ(qz::toRational(i(-7)), R::Rational(N::integerFromInt(-7)));
    EXPECT_EQ(qz::realToFrac<Double>(i(3)), 3.0);
    // Ordering through compare, NaN greater as the double comparison gives.
    EXPECT_EQ(qz::compare(i(2), d(1.5)), GT);
    EXPECT_EQ(qz::compare(i(1), d(1.0)), EQ);
    EXPECT_EQ(qz::compare(d(-1.0), i(0)), LT);
    EXPECT_EQ(qz::compare(d(qnan), i(1)), GT);
    // compare gives GT with the NaN on either side, so swapping the operands does not turn the
    // answer round; once a NaN is present this is not a total order.
    EXPECT_EQ(qz::compare(i(1), d(qnan)), GT);

    // Rounding into any integral type goes through that type's own fromInteger: wide types
    // get every bit, machine types wrap as their fromInteger wraps.
    const Number e30 = d(1e30), p80 = I{pow2(80)}, p70 = d(0x1p70);
    EXPECT_EQ(qz::truncate<Integer>(e30), big("1000000000000000019884624838656"));
    EXPECT_EQ(qz::floor<Integer>(p80), pow2(80));
    EXPECT_EQ(qz::round<Natural>(p70), N::integerToNatural(pow2(70)));
    EXPECT_EQ(qz::ceiling<Natural>(Number(I{pow2(70)})), N::integerToNatural(pow2(70)));
    // The double nearest 10^30 is 1000000000000000019884624838656, and its low 64 bits are this
    // value; 2^80 has nothing but zeros there.
    EXPECT_EQ(qz::truncate<Int>(e30), 5076964154930102272);
    EXPECT_EQ(qz::floor<Int>(p80), 0);
    EXPECT_EQ(qz::truncate<Word8>(i(300)), 44);
    struct Round {
        Number x;
        Int truncated, rounded, floored, ceiled;
    };
    // Near 1e15 doubles are 0.125 apart, so the quarter in the last row survives and only ceiling
    // moves up, to 1000000000000001. The row for -1.5 tells truncation (-1) from rounding (-2).
    const Round rounds[] = {
        {d(-0.5), 0, 0, -1, 0},   {d(0.5), 0, 0, 0, 1},     {d(-1.5), -1, -2, -2, -1}, {d(2.5), 2, 2, 2, 3},
        {d(-3.5), -3, -4, -4, -3}, {i(7), 7, 7, 7, 7},       {i(-7), -7, -7, -7, -7},    {d(1e15 + 0.25), 1000000000000000, 1000000000000000, 1000000000000000, 1000000000000001},
    };
    for (const Round& r : rounds) {
        SCOPED_TRACE(sh(r.x));
        EXPECT_EQ(qz::truncate<Int>(r.x), r.truncated);
        EXPECT_EQ(qz::round<Int>(r.x), r.rounded);
        EXPECT_EQ(qz::floor<Int>(r.x), r.floored);
        EXPECT_EQ(qz::ceiling<Int>(r.x), r.ceiled);
        EXPECT_EQ(qz::floor<Integer>(r.x), N::integerFromInt(r.floored));
        EXPECT_EQ(qz::ceiling<Integer>(r.x), N::integerFromInt(r.ceiled));
    }
    auto [k, f] = qz::properFraction<Integer>(i(7));
    EXPECT_EQ(k, N::integerFromInt(7));
    EXPECT_TRUE(f.isI());
    EXPECT_EQ(sh(f), "0");
    auto [k2, f2] = qz::properFraction<Int16>(d(-2.25));
    EXPECT_EQ(k2, -2);
    EXPECT_EQ(sh(f2), "-0.25");
    // 2^70 and 2^18 are 52 binary places apart, the full width of a double's mantissa, so a whole
    // part that lost its lowest bit would show.
    auto [k3, f3] = qz::properFraction<Natural>(d(0x1p70 + 0x1p18));
    EXPECT_EQ(k3, N::integerToNatural(N::integerAdd(pow2(70), pow2(18))));
    EXPECT_EQ(sh(f3), "0.0");
    // Natural's fromInteger refuses a negative value.
    try {
        (void)qz::floor<Natural>(d(-0.5));
        // Reached only if nothing was thrown. The argument lies above -1, but its floor is -1,
        // which a Natural cannot hold.
        FAIL();
    } catch (const qz::ArithException& e) { EXPECT_EQ(std::string(e.what()), "arithmetic underflow"); }
}

TEST(Number, Rationals) {
    namespace R = qz::Lomen::Real;
    auto ratio = [](Int n, Int m) { return R::makeRatio(N::integerFromInt(n), N::integerFromInt(m)); };
    // Exact values out, nearest doubles in.
    EXPECT_EQ(toRational(i(-7)), ratio(-7, 1));
    EXPECT_EQ(toRational(d(0.75)), ratio(3, 4));
    // The exact value of the double nearest -0.1, not -1/10: the conversion out of a double does
    // no rounding.
    EXPECT_EQ(toRational(d(-0.1)), R::makeRatio(N::integerFromInt(-3602879701896397), N::integerShiftL(N::integerFromInt(1), 55)));
    EXPECT_EQ(toRational(d(0x1p60)), R::Rational(N::integerShiftL(N::integerFromInt(1), 60)));
    EXPECT_EQ(toRational(d(-0.0)), ratio(0, 1));
    EXPECT_EQ(toRational(d(0x1p-1074)), R::makeRatio(N::integerFromInt(1), N::integerShiftL(N::integerFromInt(1), 1074)));
    // An infinity decodes as 2^52 * 2^972.
    EXPECT_EQ(toRational(d(inf)), R::Rational(N::integerShiftL(N::integerFromInt(1), 1024)));
    Number third = fromRational(ratio(1, 3));
    EXPECT_FALSE(third.isI());
    EXPECT_EQ(third.dbl(), 1.0 / 3.0);
    EXPECT_EQ(sh(fromRational(ratio(6, 1))), "6.0");
    // The way out is exact and the way back picks the nearest double, so each finite value returns
    // to itself, down to the smallest subnormal 2^-1074.
    for (Double x : {0.1, -2.5e-300, 1e308, 0x1p-1074}) EXPECT_EQ(fromRational(toRational(d(x))).dbl(), x);
}

namespace {
namespace DD = qz::Data::Data_;
struct Plain {
    template <class A>
    using apply = A;
};
// Supplies a field for gunfold: 42 as an integer, 2.5 as a double.
struct Supply {
    template <class B, class R>
    R operator()(std::type_identity<B>, std::function<R(B)> cf) const {
        // The two branches hand cf different types, so the choice must be made at compile time; cf
        // accepts a B, and the branch not taken need not fit it.
        if constexpr (std::is_same_v<B, Integer>) return cf(N::integerFromInt(42));
        else return cf(2.5);
    }
};
struct MaybePlus : qz::MaybeM {
    template <class A>
    static std::optional<A> mzero() {
        return std::nullopt;
    }
    template <class A>
    static std::optional<A> mplus(std::optional<A> a, std::optional<A> b) {
        // The first present value wins; a missing one falls through to b, which may be missing
        // too.
        return a ? a : b;
    }
};
using qz_test::errorOf;
// Doubles an integer field; gives up on a double one.
struct Twice {
    std::optional<Integer> operator()(const Integer& n) const { return N::integerAdd(n, n); }
    std::optional<Double> operator()(Double) const { return std::nullopt; }
};
} // namespace

TEST(Number, DescriptionsAndEvaluation) {
    qz::Control::Vesk::rnf(i(3));
    qz::Control::Vesk::rnf(d(qnan));
    EXPECT_EQ(toUtf8(qz::Data::Typeable::showTypeRep(qz::Data::Typeable::someTypeRep<Number>())), "Number");
    const auto con = qz::Data::Typeable::typeRepTyCon(qz::Data::Typeable::someTypeRep<Number>());
    EXPECT_EQ(toUtf8(qz::Data::Typeable::tyConPackage(con)), "zephran-0.14.4");
    EXPECT_EQ(toUtf8(qz::Data::Typeable::tyConModule(con)), "Data.Zephran.Number");
    EXPECT_EQ(toUtf8(qz::Data::Typeable::tyConName(con)), "Number");
    const DD::DataType& t = numberDataType();
    EXPECT_EQ(toUtf8(DD::dataTypeName(t)), "Data.Zephran.Number.Number");
    EXPECT_EQ(DD::dataTypeRep(t), DD::DataRep::AlgRep);
    EXPECT_EQ(DD::dataTypeConstrs(t).size(), 2u);
    EXPECT_EQ(DD::maxConstrIndex(t), 2);
    struct Case {
        Number x;
        std::string constr;
        Int index;
    };
    for (const Case& c : {Case{i(5), "I", 1}, Case{d(-0.5), "D", 2}}) {
        DD::Constr k = DD::toConstr(c.x);
        EXPECT_EQ(toUtf8(DD::showConstr(k)), c.constr);
        EXPECT_EQ(DD::constrIndex(k), c.index);
        EXPECT_TRUE(DD::constrFields(k).empty());
        EXPECT_EQ(DD::constrFixity(k), DD::Fixity::Prefix);
        EXPECT_EQ(toUtf8(DD::dataTypeName(DD::dataTypeOf(c.x))), "Data.Zephran.Number.Number");
        EXPECT_TRUE(DD::indexConstr(t, c.index) == k);
    }

    // The one field, passed as what it is.
    auto shown = [](const auto& f) {
        String o;
        qz::showsPrec(0, f, o);
        return toUtf8(o);
    };
    EXPECT_EQ(DD::gmapQ<std::string>(shown, i(-12)), (std::vector<std::string>{"-12"}));
    EXPECT_EQ(DD::gmapQ<std::string>(shown, d(0.25)), (std::vector<std::string>{"0.25"}));
    EXPECT_EQ(DD::gmapQi<std::string>(0, shown, d(1.5)), "1.5");
    EXPECT_EQ(errorOf([&] { DD::gmapQi<std::string>(1, shown, i(1)); }), "Maybe.fromJust: Nothing");
    auto cat = [](std::string a, std::string b) { return a + "|" + b; };
    // The start value shows the direction of the fold: gmapQl has it on the left, gmapQr on the
    // right.
    EXPECT_EQ(DD::gmapQl(cat, std::string("r"), shown, i(3)), "r|3");
    EXPECT_EQ(DD::gmapQr(cat, std::string("r"), shown, i(3)), "3|r");
    auto bump = [](const auto& f) {
        using F = std::decay_t<decltype(f)>;
        // The transformation must return the type it was given, because gmapT puts the field back
        // under the same constructor. 9 becomes 10 and 1.25 becomes 2.5, still a D.
        if constexpr (std::is_same_v<F, Integer>) return N::integerAdd(f, N::integerFromInt(1));
        else return f * 2;
    };
    EXPECT_EQ(sh(DD::gmapT(bump, i(9))), "10");
    EXPECT_EQ(sh(DD::gmapT(bump, d(1.25))), "2.5");
    EXPECT_FALSE(DD::gmapT(bump, d(1.25)).isI());
    EXPECT_EQ(sh(*DD::gmapM<qz::MaybeM>(Twice{}, i(21))), "42");
    // The field's nullopt becomes the result of the whole traversal, so no Number is rebuilt.
    EXPECT_FALSE(DD::gmapM<qz::MaybeM>(Twice{}, d(1.0)).has_value());
    EXPECT_EQ(sh(*DD::gmapMp<MaybePlus>(Twice{}, i(4))), "8");
    EXPECT_EQ(sh(*DD::gmapMo<MaybePlus>(Twice{}, i(-4))), "-8");
    EXPECT_FALSE(DD::gmapMp<MaybePlus>(Twice{}, d(1.0)).has_value());
    EXPECT_FALSE(DD::gmapMo<MaybePlus>(Twice{}, d(1.0)).has_value());
    // Number takes no type argument, so there is nothing for dataCast1 to match and the result is
    // empty.
    EXPECT_FALSE((DD::dataCast1<qz::MaybeF, Plain, Number>([](auto) { return i(0); }).has_value()));

    // gunfold starts from the bare constructor function; passing it through unchanged leaves
    // Supply to provide the field.
    auto id = [](auto g) { return g; };
    Number built = DD::gunfold<Plain, Number>(Supply{}, id, iConstr());
    EXPECT_TRUE(built.isI());
    EXPECT_EQ(sh(built), "42");
    // Index 2, and any index but 1, builds a D.
    EXPECT_EQ(sh(DD::gunfold<Plain, Number>(Supply{}, id, dConstr())), "2.5");
    EXPECT_EQ(sh(DD::gunfold<Plain, Number>(Supply{}, id, DD::consConstr())), "2.5");
    // An Int constructor has no index, so the error of constrIndex comes through before anything
    // is built.
    EXPECT_EQ(errorOf([&] { DD::gunfold<Plain, Number>(Supply{}, id, DD::toConstr(Int(3))); }),
              "Data.Data.constrIndex is not supported for Prelude.Int, as it is not an algebraic data type.");
}

} // namespace number_test_cpp
