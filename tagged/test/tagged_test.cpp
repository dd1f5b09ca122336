// Tagged values: the operations, the functor and bifunctor tables, and the value classes
// (rendering and reading byte for byte, numbers, bits, storage).
#include "Data/Tagged.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <type_traits>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace tagged_test_cpp {

using qz::Int;
using qz::String;
using qz::Data::Proxy::Proxy;
using qz::Data::Tagged::Tagged;
// The tag of most tests here. It has no operations of its own, so showing, comparing or adding a
// T<int> compiles only while the instances ask nothing of the tag.
struct Phantom {};
template <class B>
using T = Tagged<Phantom, B>;

// A tagged value folds as a container of exactly one element: foldr over 20 with start 1 makes a
// single step, 20 + 1 = 21, and null is false whatever the value is.
TEST(Tagged, OneElement) {
    T<int> x{20};
    EXPECT_EQ(qz::fmap([](int v) { return v + 1; }, x).unTagged, 21);
    EXPECT_EQ(qz::foldr([](int v, int acc) { return v + acc; }, 1, x), 21);
    EXPECT_EQ(qz::length(x), 1);
    EXPECT_FALSE(qz::null(x));
    EXPECT_EQ(qz::sum(T<int>{3}), 3);
    // sum is 0 + x and product 1 * x: a negative zero sums to a positive one.
    EXPECT_FALSE(std::signbit(qz::sum(T<double>{-0.0})));
    // 1 * -0.0 is still -0.0, so the product keeps the sign that the sum loses.
    EXPECT_TRUE(std::signbit(qz::product(T<double>{-0.0})));
    // The function may change the value's type: the int 20 becomes the string "20", and the
    // optional ends up outside the tagged value.
    auto t = qz::traverse<qz::MaybeM>([](int v) { return std::optional<std::string>(std::to_string(v)); }, x);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->unTagged, "20");
    static_assert(sizeof(Tagged<Phantom, int>) == sizeof(int)); // no wrapper at run time
}

// Whether proxy takes a tagged value with a proxy-like value.
template <class T, class P>
concept ProxyTakes = requires(T t, P p) { qz::Data::Tagged::proxy(t, p); };

TEST(Tagged, Operations) {
    struct Other {};
    T<int> x{7};
    Tagged<Other, int> y = qz::Data::Tagged::retag<Other>(x);
    EXPECT_EQ(y.unTagged, 7);
    EXPECT_EQ(qz::Data::Tagged::untag(x), 7);
    EXPECT_EQ(qz::Data::Tagged::untagSelf(qz::Data::Tagged::tagSelf(5)), 5);
    // The second argument only supplies the tag's type, int; its value 0 plays no part in the
    // result.
    EXPECT_EQ(qz::Data::Tagged::witness(Tagged<int, char>{'c'}, 0), 'c');
    EXPECT_EQ(qz::Data::Tagged::proxy(x, Proxy<Phantom>{}), 7);
    // The first argument comes back unchanged; the tagged one merely ties its value type, here
    // char, to the tag int of the first.
    EXPECT_EQ(qz::Data::Tagged::asTaggedTypeOf(3, Tagged<int, char>{'z'}), 3);
    int calls = 0;
    // The counter shows that unproxy calls its function once: the stored result is 1 and the count
    // is still 1 afterwards.
    auto u = qz::Data::Tagged::unproxy<Phantom>([&calls](Proxy<Phantom>) { return ++calls; });
    EXPECT_EQ(u.unTagged, 1);
    EXPECT_EQ(calls, 1);
    // A proxy-like value of any one-parameter template names the tag.
    Tagged<double, int> w = qz::Data::Tagged::tagWith(std::optional<double>{}, 4);
    EXPECT_EQ(w.unTagged, 4);
    // The tag is what the proxy's constructor is applied to: the last argument of Either e s,
    // a pair or a map, the first of a template with no constructor tag.
    static_assert(std::is_same_v<decltype(qz::Data::Tagged::tagWith(qz::Either<std::string, Other>(qz::Right<Other>{Other{}}), 2.0)),
                                 Tagged<Other, double>>);
    // The same pair type decides the tag again in the two concept checks below: pair<int, Other>
    // names Other, while pair<Other, int> names int and so cannot go with a Tagged<Other, int>.
    static_assert(std::is_same_v<decltype(qz::Data::Tagged::tagWith(std::pair<int, Other>{}, 2.0)), Tagged<Other, double>>);
    static_assert(std::is_same_v<decltype(qz::Data::Tagged::tagWith(std::vector<Other>{}, 2.0)), Tagged<Other, double>>);
    static_assert(std::is_same_v<decltype(qz::Data::Tagged::tagWith(Proxy<Other>{}, 2.0)), Tagged<Other, double>>);
    EXPECT_EQ(qz::Data::Tagged::proxy(Tagged<Other, int>{9}, std::pair<int, Other>{}), 9);
    static_assert(!ProxyTakes<Tagged<Other, int>, std::pair<Other, int>>);
    static_assert(ProxyTakes<Tagged<Other, int>, std::pair<int, Other>>);
    // Only the types matter, so an empty vector will do as the source, and the new tag char need
    // not be related to int.
    [[maybe_unused]] Proxy<char> p = qz::Data::Tagged::reproxy<char>(std::vector<int>{});
}

// With exactly one value and no effects, the combinators reduce to plain function calls: then_
// keeps the second value, before the first, and bind passes 6 straight to its function.
TEST(Tagged, ApplicativeMonadFoldable1) {
    auto f = qz::pure<qz::Data::Tagged::TaggedS<Phantom>>([](int v) { return v * 3; });
    EXPECT_EQ(qz::ap(f, T<int>{4}).unTagged, 12);
    EXPECT_EQ(qz::liftA2([](int a, int b) { return a - b; }, T<int>{9}, T<int>{4}).unTagged, 5);
    EXPECT_EQ(qz::then_(T<int>{1}, T<int>{2}).unTagged, 2);
    EXPECT_EQ(qz::before(T<int>{1}, T<int>{2}).unTagged, 1);
    EXPECT_EQ(qz::bind(T<int>{6}, [](int v) { return T<std::string>{std::to_string(v)}; }).unTagged, "6");
    int called = 0;
    // One element leaves nothing to combine, so foldr1 and foldl1 must return it without calling
    // this. Since it returns its first argument, a stray call could still give the right value;
    // the counter is what reveals it.
    auto never = [&called](int a, int) { ++called; return a; };
    EXPECT_EQ(qz::foldr1(never, T<int>{5}), 5);
    EXPECT_EQ(qz::foldl1(never, T<int>{5}), 5);
    EXPECT_EQ(qz::Data::Foldable1::head(T<int>{8}), 8);
    EXPECT_EQ(qz::Data::Foldable1::toNonEmpty(T<int>{8}).size(), 1u);
    EXPECT_EQ(called, 0);
}

TEST(Tagged, BifunctorNeverCallsTheTagSide) {
    int called = 0;
    // Taking any type, this compiles wherever the tag's function is mentioned. It has one
    // parameter, though, so bifoldr and bifoldl would not even compile if they called it with an
    // element and an accumulator.
    auto tagSide = [&called](const auto& v) { ++called; return v; };
    T<int> x{2};
    EXPECT_EQ(qz::bimap(tagSide, [](int v) { return v * 10; }, x).unTagged, 20);
    EXPECT_EQ(qz::first(tagSide, x).unTagged, 2);
    EXPECT_EQ(qz::second([](int v) { return v + 1; }, x).unTagged, 3);
    // The right fold computes 2 + 100 = 102 and the left one 100 - 2 = 98, each in a single step
    // on the value side.
    EXPECT_EQ(qz::bifoldr(tagSide, [](int v, int acc) { return v + acc; }, 100, x), 102);
    EXPECT_EQ(qz::bifoldl(tagSide, [](int acc, int v) { return acc - v; }, 100, x), 98);
    EXPECT_EQ(called, 0);
    auto t = qz::bitraverse<qz::MaybeM>(tagSide, [](int v) { return std::optional<int>(v + 5); }, x);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->unTagged, 7);
    EXPECT_EQ(called, 0);
}

// Constructor application binds at precedence 10, so the outer parentheses first appear at 11. The
// value itself is shown at 11, which is why -5 has its own parentheses even when the outer
// precedence is 0.
TEST(Tagged, ShowText) {
    struct Case {
        Int d;
        Int v;
        const char32_t* text;
    } cases[] = {
        {0, 5, U"Tagged 5"},     {10, 5, U"Tagged 5"},       {11, 5, U"(Tagged 5)"},
        {0, -5, U"Tagged (-5)"}, {11, -5, U"(Tagged (-5))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        String out;
        qz::showsPrec(c.d, T<Int>{c.v}, out);
        EXPECT_EQ(out, c.text);
    }
    EXPECT_EQ(qz::show(T<Int>{-5}), U"Tagged (-5)");
    String list;
    // List elements are shown without outer parentheses and joined by a comma with no space after
    // it.
    qz::showList(std::vector<T<Int>>{T<Int>{1}, T<Int>{-2}}, list);
    EXPECT_EQ(list, U"[Tagged 1,Tagged (-2)]");
    String lifted;
    auto sp = [](Int d, Int v, String& o) { qz::showsPrec(d, v, o); };
    // A lone value has no use for the list printer, so it may write nothing; the expected text can
    // come only from sp, which receives the value's precedence.
    auto sl = [](const std::vector<Int>&, String&) {};
    qz::Data::Functor::Classes::liftShowsPrec<qz::Data::Tagged::TaggedS<Phantom>>(sp, sl, 11, T<Int>{3}, lifted);
    EXPECT_EQ(lifted, U"(Tagged 3)");
}

// The reader accepts redundant parentheses and surrounding blanks but demands them at precedence
// 11. Record syntax is refused, since the constructor is read in its plain prefix form.
TEST(Tagged, ReadText) {
    struct Case {
        Int d;
        const char32_t* text;
        std::optional<Int> value;
    } cases[] = {
        {0, U"Tagged 5", 5},           {0, U"(Tagged 5)", 5},     {0, U"((Tagged 5))", 5},
        {11, U"Tagged 5", std::nullopt}, {11, U"(Tagged 5)", 5},   {0, U" Tagged (-5) ", -5},
        {0, U"Tagged {unTagged = 5}", std::nullopt}, {0, U"Tag 5", std::nullopt},
        {0, U"Tagged -5", -5}, // a number reader takes its sign at any precedence
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char32_t>::length(c.text)));
        // Stays empty when no parse uses up the text. A parse counts only if nothing but white
        // space is left after it, so a reading of a mere prefix is not taken for success.
        std::optional<Int> got;
        for (auto& [x, rest] : qz::readsPrec<T<Int>>(c.d, c.text))
            if (qz::skipSpaces(rest).empty()) got = x.unTagged;
        EXPECT_EQ(got, c.value);
    }
    // Unlike the rendered list, the text read may have a space after the comma.
    EXPECT_EQ(qz::read<std::vector<T<Int>>>(U"[Tagged 1, Tagged (-2)]"), (std::vector<T<Int>>{T<Int>{1}, T<Int>{-2}}));
}

TEST(Tagged, NumbersThroughTheValuesTables) {
    using D = T<double>;
    EXPECT_EQ(qz::plus(D{1.5}, D{2.0}).unTagged, 3.5);
    EXPECT_EQ(qz::negate(D{2.0}).unTagged, -2.0);
    EXPECT_EQ(qz::fromInteger<D>(qz::NumDetail::Integer::IS(4)).unTagged, 4.0);
    // quotRem truncates toward zero and divMod rounds down: -7 = -3 * 2 - 1, but -7 = -4 * 2 + 1.
    // In both, quotient times divisor plus remainder gives back the dividend.
    auto [q, r] = qz::quotRem(T<Int>{-7}, T<Int>{2});
    EXPECT_EQ(q.unTagged, -3);
    EXPECT_EQ(r.unTagged, -1);
    auto [dq, dm] = qz::divMod(T<Int>{-7}, T<Int>{2});
    EXPECT_EQ(dq.unTagged, -4);
    EXPECT_EQ(dm.unTagged, 1);
    // The zero divisor must raise an exception; a bare C++ integer division would be undefined
    // behaviour.
    EXPECT_THROW(qz::quotRem(T<Int>{7}, T<Int>{0}), qz::ArithException);
    // The whole part is cut toward zero, so both parts keep the sign: -2.75 splits into -2 and
    // -0.75, not -3 and 0.25. The whole part is a plain Int, while the fraction stays tagged.
    auto [whole, frac] = qz::RealFracInstance<D>::properFraction<Int>(D{-2.75});
    EXPECT_EQ(whole, -2);
    EXPECT_EQ(frac.unTagged, -0.75);
    // log1p through log (1 + x): below the precision of a double the result is 0, not x.
    EXPECT_EQ(qz::FloatingInstance<D>::log1p(D{1e-20}).unTagged, 0.0);
    // The same holds for expm1 through exp x - 1: exp(1e-20) rounds to 1, leaving 0.
    EXPECT_EQ(qz::FloatingInstance<D>::expm1(D{1e-20}).unTagged, 0.0);
    // log (1 + exp 0) is log 2, and the next line checks log (1 - exp (-1)). Exact equality works
    // because the expected values follow the same formulas.
    EXPECT_EQ(qz::FloatingInstance<D>::log1pexp(D{0.0}).unTagged, std::log(2.0));
    EXPECT_EQ(qz::FloatingInstance<D>::log1mexp(D{-1.0}).unTagged, std::log(1.0 - std::exp(-1.0)));
    EXPECT_TRUE(qz::isNaN(D{std::nan("")}));
    EXPECT_LT(D{1.0}, D{2.0});
}

// RealFloat's methods are the value's: the scaling ones and atan2 included.
TEST(Tagged, RealFloatThroughTheValuesTable) {
    using D = T<double>;
    static_assert(qz::RealFloat<D>);
    // The significand lies in [0.5, 1) in magnitude, so 8 is 0.5 * 2^4 with exponent 4, and -3 is
    // -0.75 * 2^2. Zero has no such form and gives exponent 0.
    EXPECT_EQ(qz::exponent(D{8.0}), 4);
    EXPECT_EQ(qz::exponent(D{0.0}), 0);
    EXPECT_EQ(qz::significand(D{-3.0}).unTagged, -0.75);
    EXPECT_EQ(qz::scaleFloat(3, D{1.5}).unTagged, 12.0);
    // Doubling the largest finite double overflows to infinity instead of stopping at the largest
    // value.
    EXPECT_TRUE(std::isinf(qz::scaleFloat(1, D{1.7976931348623157e308}).unTagged));
    EXPECT_EQ(qz::atan2(D{1.0}, D{-1.0}).unTagged, qz::atan2(1.0, -1.0));
    // The sign of the zero picks the side of the branch cut: atan2(-0.0, -1.0) is -pi, and losing
    // that sign would give +pi.
    EXPECT_TRUE(std::signbit(qz::atan2(D{-0.0}, D{-1.0}).unTagged));
    EXPECT_EQ(qz::decodeFloat(D{0.5}), qz::decodeFloat(0.5));
}

// sconcat nests from the right and mconcat folds from the right into mempty; over a floating
// sum the grouping shows: 1e16 + (1 + 1) is 10000000000000002, (1e16 + 1) + 1 is 1e16.
TEST(Tagged, SemigroupAndMonoidGroupFromTheRight) {
    using S = qz::Data::Monoid::Sum<double>;
    using TS = T<S>;
    static_assert(qz::Semigroup<TS> && qz::Monoid<TS>);
    // At 1e16 neighbouring doubles are 2 apart, so a lone 1 added to it is rounded away while 1 +
    // 1 = 2 survives. That makes these three values show which way they were grouped.
    const std::vector<TS> xs{TS{S{1e16}}, TS{S{1.0}}, TS{S{1.0}}};
    EXPECT_EQ(qz::mconcat(xs).unTagged.getSum, 10000000000000002.0);
    const qz::NonEmpty<TS> ne{xs[0], {xs[1], xs[2]}};
    EXPECT_EQ(qz::sconcat(ne).unTagged.getSum, 10000000000000002.0);
    // The tagged fold must match the fold of the bare values, grouping included.
    EXPECT_EQ(qz::sconcat(ne).unTagged.getSum, qz::sconcat(qz::NonEmpty<S>{S{1e16}, {S{1.0}, S{1.0}}}).getSum);
    // An empty list has nothing to combine and gives mempty, here 0.
    EXPECT_EQ(qz::mconcat(std::vector<TS>{}).unTagged.getSum, 0.0);
    EXPECT_EQ(qz::stimes(3, TS{S{0.5}}).unTagged.getSum, 1.5);
    // A string monoid keeps its order whichever way it groups.
    EXPECT_EQ(qz::mconcat(std::vector<T<String>>{{U"a"}, {U"b"}, {U"c"}}).unTagged, U"abc");
    EXPECT_EQ(qz::sconcat(qz::NonEmpty<T<String>>{{U"a"}, {{U"b"}, {U"c"}}}).unTagged, U"abc");
}

// One class-generic call per value class, each reaching the Tagged table with only
// Data/Tagged.hpp included.
TEST(Tagged, ValueClassesThroughTheGenericOperations) {
    using W = T<qz::Word8>;
    EXPECT_EQ(qz::succ(T<Int>{9}).unTagged, 10);
    EXPECT_EQ(qz::fromEnum(T<Int>{-4}), -4);
    EXPECT_EQ(qz::minBound<W>().unTagged, 0);
    EXPECT_EQ(qz::maxBound<W>().unTagged, 255);
    EXPECT_EQ(qz::Data::String_::fromString<T<String>>(U"hi").unTagged, U"hi");
    EXPECT_EQ(qz::popCount(W{0xF0}), 4);
    // Bits are counted from zero, so bit 1 is the one worth 2.
    EXPECT_TRUE(qz::testBit(W{2}, 1));
    EXPECT_EQ(qz::finiteBitSize(W{0}), 8);
    EXPECT_EQ(qz::quotRem(T<Int>{7}, T<Int>{2}).first.unTagged, 3);
    EXPECT_EQ(qz::toInteger(T<Int>{5}), qz::NumDetail::Integer::IS(5));
    // On a negative number truncate and floor part ways: -2.5 goes to -2 toward zero and to -3
    // downward.
    EXPECT_EQ(qz::truncate<Int>(T<double>{-2.5}), -2);
    EXPECT_EQ(qz::floor<Int>(T<double>{-2.5}), -3);
    EXPECT_EQ(qz::toRational(T<double>{0.5}), qz::toRational(0.5));
    // Both bounds belong to the range, so 1 to 3 has three members; index counts from zero, which
    // puts 3 at position 2.
    EXPECT_EQ((qz::Data::Ix::range(std::pair<T<Int>, T<Int>>{T<Int>{1}, T<Int>{3}}).size()), 3u);
    EXPECT_EQ(qz::Data::Ix::index(std::pair<T<Int>, T<Int>>{T<Int>{1}, T<Int>{3}}, T<Int>{3}), 2);
    EXPECT_EQ(qz::Foreign::Storable::sizeOf<T<double>>(), Int(sizeof(double)));
    // rnf returns nothing to compare; the check is that the call compiles for a tagged string and
    // comes back.
    qz::Control::Vesk::rnf(T<String>{U"x"});
    EXPECT_TRUE(qz::Data::Functor::Classes::liftEq<qz::Data::Tagged::TaggedS<Phantom>>([](int a, int b) { return a == b; }, T<int>{1}, T<int>{1}));
    EXPECT_EQ(qz::Data::Functor::Classes::liftCompare<qz::Data::Tagged::TaggedS<Phantom>>([](int a, int b) { return qz::compare(a, b); }, T<int>{1}, T<int>{2}),
              qz::Ordering::LT);
}

// Here the instance tables are named directly, where the test above goes through the generic
// functions.
TEST(Tagged, BitsEnumBoundedMonoid) {
    using W = T<qz::Word8>;
    EXPECT_EQ(qz::BitsInstance<W>::andBits(W{0b1100}, W{0b1010}).unTagged, 0b1000);
    EXPECT_EQ(qz::BitsInstance<W>::shiftL(W{1}, 3).unTagged, 8);
    EXPECT_EQ(qz::BitsInstance<W>::popCount(W{0xFF}), 8);
    // The count must use the 8-bit width of the value: 1 has seven zeros above it, and counting
    // after promotion to int would give more.
    EXPECT_EQ(qz::FiniteBitsInstance<W>::countLeadingZeros(W{1}), 7);
    EXPECT_EQ(qz::BoundedInstance<W>::maxBound().unTagged, 255);
    std::vector<Int> seen;
    // enumFromTo includes its upper end; the values are unwrapped so that plain Ints can be
    // compared.
    for (const auto& v : qz::EnumInstance<T<Int>>::enumFromTo(T<Int>{2}, T<Int>{5})) seen.push_back(v.unTagged);
    EXPECT_EQ(seen, (std::vector<Int>{2, 3, 4, 5}));
    EXPECT_EQ(qz::EnumInstance<T<Int>>::succ(T<Int>{9}).unTagged, 10);
    EXPECT_EQ(qz::mappend(T<String>{U"ab"}, T<String>{U"cd"}).unTagged, U"abcd");
    EXPECT_EQ(qz::mempty<T<String>>().unTagged, U"");
}

TEST(Tagged, IndexesAsItsValue) {
    using I = qz::Data::Ix::IxInstance<T<Int>>;
    std::pair<T<Int>, T<Int>> b{T<Int>{3}, T<Int>{6}};
    EXPECT_EQ(I::range(b), (std::vector<T<Int>>{T<Int>{3}, T<Int>{4}, T<Int>{5}, T<Int>{6}}));
    EXPECT_EQ(I::index(b, T<Int>{5}), 2);
    EXPECT_FALSE(I::inRange(b, T<Int>{7}));
    // 6 - 3 + 1 = 4 with both ends counted. An index outside the bounds, as 9 is below, has to
    // raise instead of returning a number.
    EXPECT_EQ(I::rangeSize(b), 4);
    EXPECT_ANY_THROW(I::index(b, T<Int>{9}));
    qz::Control::Vesk::NFDataInstance<T<std::vector<Int>>>::rnf(T<std::vector<Int>>{{1, 2}});
}

// The representation wraps the value in three metadata layers, for the data type, the constructor
// and the field, hence the three unM1 steps before the value appears.
TEST(Tagged, GenericRepresentations) {
    T<Int> x{12};
    auto r = qz::Generics::from(x);
    EXPECT_EQ(r.unM1.unM1.unM1.unK1, 12);
    EXPECT_EQ(qz::Generics::to<T<Int>>(r), x);
    using Meta = qz::Data::Tagged::detail::TaggedMeta;
    EXPECT_EQ(Meta::datatypeName, "Tagged");
    EXPECT_TRUE(Meta::isNewtype);
    EXPECT_EQ(qz::Data::Tagged::detail::TaggedSel::selName, "unTagged");
    auto r1 = qz::Generics::from1(x);
    // from1 treats the value as the type's last parameter, so the innermost holder is unPar1
    // instead of unK1.
    EXPECT_EQ(r1.unM1.unM1.unM1.unPar1, 12);
    EXPECT_EQ((qz::Generics::to1<qz::Data::Tagged::TaggedS<Phantom>>(r1)), x);
}

TEST(Tagged, StoredAtTheValuesLayout) {
    using S = qz::Foreign::Storable::StorableInstance<T<qz::Int32>>;
    EXPECT_EQ(S::sizeOf(), 4);
    EXPECT_EQ(S::alignment(), 4);
    // Room for three Int32 values, so that one can be stored away from the start.
    unsigned char buf[12] = {};
    // pokeElemOff counts in elements and peekByteOff in bytes: element 2 of a 4-byte type starts
    // at byte 8. Reading the raw bytes back as an Int32 makes the check independent of the
    // machine's byte order.
    S::pokeElemOff(buf, 2, T<qz::Int32>{0x01020304});
    qz::Int32 raw;
    std::memcpy(&raw, buf + 8, 4);
    EXPECT_EQ(raw, 0x01020304);
    EXPECT_EQ(S::peekByteOff(buf, 8).unTagged, 0x01020304);
}

TEST(Tagged, LiftedRenderingAndReading) {
    namespace FC = qz::Data::Functor::Classes;
    int tagCalls = 0;
    // The printers for the tag write nothing and only count, as do the tag's readers further down;
    // the count must still be 0 at the end.
    auto sp1 = [&tagCalls](Int, const Int&, String&) { ++tagCalls; };
    auto sl1 = [&tagCalls](const std::vector<Int>&, String&) { ++tagCalls; };
    auto sp2 = [](Int d, const Int& v, String& o) { qz::showsPrec(d, v, o); };
    auto sl2 = [](const std::vector<Int>&, String&) {};
    String out;
    // Precedence 11 gives the outer parentheses, and the value printer is handed 11 as well, which
    // wraps the -4.
    FC::Show2Instance<qz::Data::Tagged::TaggedF>::liftShowsPrec2(sp1, sl1, sp2, sl2, 11, T<Int>{-4}, out);
    EXPECT_EQ(out, U"(Tagged (-4))");
    auto rp = [](Int d, std::u32string_view in) { return qz::readsPrec<Int>(d, in); };
    auto rl = [](std::u32string_view in) { return qz::readList<Int>(in); };
    auto r1 = FC::Read1Instance<qz::Data::Tagged::TaggedS<Phantom>>::liftReadsPrec(rp, rl, 0, U"(Tagged 8)");
    ASSERT_EQ(r1.size(), 1u);
    EXPECT_EQ(r1[0].first.unTagged, 8);
    auto rpTag = [&tagCalls](Int, std::u32string_view) { ++tagCalls; return qz::ReadS<Phantom>{}; };
    auto rlTag = [&tagCalls](std::u32string_view) { ++tagCalls; return qz::ReadS<std::vector<Phantom>>{}; };
    auto r2 = FC::Read2Instance<qz::Data::Tagged::TaggedF>::liftReadsPrec2(rpTag, rlTag, rp, rl, 11, U"Tagged 8");
    EXPECT_TRUE(r2.empty()); // precedence 11 needs the parentheses
    auto r3 = FC::Read2Instance<qz::Data::Tagged::TaggedF>::liftReadsPrec2(rpTag, rlTag, rp, rl, 11, U"(Tagged 9)");
    ASSERT_EQ(r3.size(), 1u);
    EXPECT_EQ(r3[0].first.unTagged, 9);
    EXPECT_EQ(tagCalls, 0);
}

TEST(Tagged, LiftedClassesUseTheValueFunctionOnly) {
    int tagCalls = 0;
    // Answers false, so an equality that consulted the tag would come out false for equal values.
    auto tagEq = [&tagCalls](const auto&, const auto&) { ++tagCalls; return false; };
    auto eq = [](int a, int b) { return a == b; };
    EXPECT_TRUE(qz::Data::Functor::Classes::liftEq2(tagEq, eq, T<int>{1}, T<int>{1}));
    auto cmp = [](int a, int b) { return qz::compare(a, b); };
    // EQ would leave the final ordering unchanged, so only the counter can reveal a call to this
    // one.
    auto tagCmp = [&tagCalls](const auto&, const auto&) { ++tagCalls; return qz::Ordering::EQ; };
    EXPECT_EQ(qz::Data::Functor::Classes::Ord2Instance<qz::Data::Tagged::TaggedF>::liftCompare2(tagCmp, cmp, T<int>{1}, T<int>{2}), qz::Ordering::LT);
    EXPECT_EQ(tagCalls, 0);
}

// Maps a type to itself. Used as gunfold's wrapper, it makes the result a plain Tagged value with
// nothing to unwrap.
struct IdT {
    template <class A>
    using apply = A;
};

TEST(Tagged, DataDescription) {
    namespace DD = qz::Data::Data_;
    using TI = Tagged<Int, qz::Char>;
    TI x{U'q'};
    EXPECT_EQ(DD::showConstr(DD::toConstr(x)), U"Tagged");
    EXPECT_TRUE(DD::constrFields(DD::toConstr(x)).empty());
    // Constructors are numbered from one, so the only constructor of Tagged has index 1.
    EXPECT_EQ(DD::constrIndex(DD::toConstr(x)), 1);
    EXPECT_EQ(DD::dataTypeName(DD::dataTypeOf(x)), U"Data.Tagged.Tagged");
    EXPECT_EQ(qz::show(qz::Data::Typeable::someTypeRep<TI>()), U"Tagged Int Char");
    // The second function supplies the bare constructor; the first is then handed the child's type
    // and that constructor function and applies it to a child of its choice, here 'z'.
    auto built = DD::gunfold<IdT, TI>(
        [](auto type, auto cf) { return cf(typename decltype(type)::type{U'z'}); }, [](auto g) { return g; }, DD::toConstr(x));
    EXPECT_EQ(built.unTagged, U'z');
    int queries = 0;
    EXPECT_EQ(DD::gmapQi<int>(0, [&queries](const auto&) { return ++queries; }, x), 1);
    EXPECT_EQ(queries, 1);
    // The value is the only child, at index 0, so asking for child 1 raises.
    EXPECT_ANY_THROW(DD::gmapQi<int>(1, [&queries](const auto&) { return ++queries; }, x));
    EXPECT_EQ(DD::gmapQ<int>([](const auto&) { return 5; }, x), (std::vector<int>{5}));
}

TEST(Tagged, TypeRepresentation) {
    namespace Ty = qz::Data::Typeable;
    const auto shown = [](const Ty::SomeTypeRep& r) { return qz::toUtf8(Ty::showTypeRep(r)); };
    EXPECT_EQ(shown(Ty::someTypeRep<Tagged<Int, bool>>()), "Tagged Int Bool");
    const Ty::TyCon& c = qz::Data::Tagged::taggedTyCon();
    EXPECT_EQ(qz::toUtf8(Ty::tyConPackage(c)), "tagged");
    EXPECT_EQ(qz::toUtf8(Ty::tyConModule(c)), "Data.Tagged");
    EXPECT_EQ(qz::toUtf8(Ty::tyConName(c)), "Tagged");
    const Ty::TyCon& k = qz::Data::Tagged::taggedConTyCon();
    EXPECT_EQ(qz::toUtf8(Ty::tyConModule(k)), "Data.Tagged");
    EXPECT_EQ(qz::toUtf8(Ty::tyConName(k)), "'Tagged");
    // The promoted constructor takes the tag and value types as its arguments, and its kind is
    // that of a function from the value type to the tagged type.
    EXPECT_EQ(shown(Ty::typeRepKind(Ty::mkTrCon(k, {Ty::someTypeRep<Int>(), Ty::someTypeRep<bool>()}))), "Bool -> Tagged Int Bool");
}

TEST(Tagged, GunfoldAtAnotherIndexRaises) {
    namespace DD = qz::Data::Data_;
    using TI = Tagged<Int, qz::Char>;
    // Each constructor refers back to its data type, so the list comes from a function; two is
    // static, which lets the lambda name it without a capture.
    static const DD::DataType two = DD::mkDataType(U"Two", [] {
        return std::vector<DD::Constr>{DD::mkConstr(two, U"A", {}, DD::Fixity::Prefix), DD::mkConstr(two, U"B", {}, DD::Fixity::Prefix)};
    });
    DD::Constr b = DD::indexConstr(two, 2);
    ASSERT_EQ(DD::constrIndex(b), 2);
    try {
        // The constructor passed in belongs to another type and has index 2. Tagged knows only
        // index 1, so gunfold must raise without building a value.
        DD::gunfold<IdT, TI>([](auto type, auto cf) { return cf(typename decltype(type)::type{}); }, [](auto g) { return g; }, b);
        FAIL() << "no error";
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(e.message(), "gunfold");
        auto frames = e.callStack().getCallStack();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].first, "error");
        // The call stack names the library's source path, not this test.
        EXPECT_EQ(frames[0].second.srcLocFile, "src/Data/Tagged");
    }
}

} // namespace tagged_test_cpp
