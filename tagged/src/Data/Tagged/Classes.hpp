/*
 * Fills in the library's class tables for Tagged by template specialisation. A generic call such
 * as qz::showsPrec on a tagged value finds its table here, which reads unTagged, hands it to B's
 * table and braces a B result back into a Tagged. The tag S exists only in the types: no value of
 * it is held or asked for, so S needs no class of its own here. The arithmetic, enumeration and
 * bit tables are constrained on B's, so Tagged gains such a class when B has it. Show and Read
 * share showTagged and readTagged with their lifted forms, which keeps plain and lifted text in
 * step. The functions are static and keep no state, so they need no order of calls.
 */
#pragma once
// The value classes of Tagged<S, B>: each method is B's seen through the wrapper, in one of three
// shapes (mapping: m (Tagged x) = Tagged (m x); combining: Tagged x op Tagged y = Tagged (x op y);
// query: q (Tagged x) = q x), and a constant is B's under the wrapper. Lists and pairs of B
// values become the same containers of Tagged values. Exceptions, as the class says:
//   - quotRem, divMod and properFraction take both components from one call of B's method;
//   - log1p, expm1, log1pexp and log1mexp are computed from B's log, exp, +, - and negate, never
//     B's own (so a B whose log1p is more accurate loses that accuracy under the wrapper);
//   - Show renders "Tagged " and the value at precedence 11, parenthesised from precedence 11;
//     Read takes exactly that, with optional parentheses below 11 and required ones from 11;
//   - Storable stores the value at B's size, alignment, address and offset.
// Lifted classes (Eq1 … Read1 over Tagged<S, _>, Eq2 … Read2 over Tagged) use the value's
// function only; the tag's is never called.
// Included at the end of Data/Tagged.hpp, and includes it, so that either comes with the other.
#include "Control/Vesk.hpp"
#include "Data/Functor/Classes.hpp"
#include "Data/Ix.hpp"
#include "qz/GenericRep.hpp"
#include "Data/String.hpp"
#include "Data/Tagged.hpp"
#include "Foreign/Storable.hpp"
#include "qz/Bits.hpp"
#include "qz/Enum.hpp"
#include "qz/Floating.hpp"
#include "qz/Monoid.hpp"
#include "qz/Num.hpp"
#include "qz/Read.hpp"
#include "qz/RealFrac.hpp"
#include "qz/Semigroup.hpp"
#include "qz/Show.hpp"

#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace qz::Data::Tagged::detail {

// S comes first because callers must name it, as in wrapList<S>(xs): nothing in the argument
// mentions the tag, while B is deduced from the list.
template <class S, class B>
List<Tagged<S, B>> wrapList(List<B> xs) {
    return qz::fmap([](const B& x) { return Tagged<S, B>{x}; }, std::move(xs));
}
// "Tagged " then the value by sp at precedence 11, parenthesised when d >= 11.
template <class SP, class B>
void showTagged(SP&& sp, Int d, const B& x, String& out) {
    // The wrapper is written as a function application, which binds at 10, so only a context of 11
    // or more needs parentheses. With an sp that writes 5, d = 10 gives "Tagged 5" and d = 11
    // gives "(Tagged 5)".
    if (d >= 11) out.push_back(U'(');
    out.append(U"Tagged ");
    // Passing 11, not d, tells sp that it writes an argument, so a value that is itself an
    // application gets its own parentheses: a nested wrapper at d = 0 comes out as "Tagged (Tagged
    // 5)".
    sp(Int{11}, x, out);
    if (d >= 11) out.push_back(U')');
}
// The word "Tagged" then the value by rp at precedence 11; parentheses required when d >= 11.
template <class S, class RP>
auto readTagged(RP&& rp, Int d, std::u32string_view s) {
    using B = qz::detail::ReadResultOf<RP, Int, std::u32string_view>;
    // For the integer d this is the same threshold as d >= 11 in showTagged. The two must change
    // together, or text written in a nested position would no longer read back.
    return readParen(
        d > 10,
        [&rp](std::u32string_view in) {
            // Returning this list empty means no parse; bad input is not raised as an error here.
            ReadS<Tagged<S, B>> out;
            auto w = lexP(in);
            // The kind is tested as well as the text, so a token of another kind that happens to
            // spell Tagged is refused. The null test must come first, since lexP may yield
            // nothing.
            if (!w || w->first.kind != Lexeme::Kind::Ident || w->first.text != U"Tagged") return out;
            // Every parse that rp offers becomes one result with its own remaining input, so an
            // ambiguous B stays ambiguous under the wrapper, and an rp that finds nothing leaves
            // out empty.
            for (auto& [x, rest] : rp(Int{11}, w->second)) out.emplace_back(Tagged<S, B>{std::move(x)}, rest);
            return out;
        },
        s);
}

} // namespace qz::Data::Tagged::detail

namespace qz {

// Only showsPrec is given here; the other members come from ShowDefaults. The lambda turns B's
// showsPrec into the callable that showTagged expects, the same shape that liftShowsPrec receives
// from its caller.
template <class S, Show B>
struct ShowInstance<Data::Tagged::Tagged<S, B>> : ShowDefaults<Data::Tagged::Tagged<S, B>> {
    static void showsPrec(Int d, const Data::Tagged::Tagged<S, B>& t, String& out) {
        Data::Tagged::detail::showTagged([](Int p, const B& x, String& o) { qz::showsPrec(p, x, o); }, d, t.unTagged, out);
    }
};
template <class S, Read B>
struct ReadInstance<Data::Tagged::Tagged<S, B>> : ReadDefaults<Data::Tagged::Tagged<S, B>> {
    static ReadS<Data::Tagged::Tagged<S, B>> readsPrec(Int d, std::u32string_view s) {
        // S is named by hand because it appears in no argument; the value type is worked out from
        // what the lambda returns.
        return Data::Tagged::detail::readTagged<S>([](Int p, std::u32string_view in) { return qz::readsPrec<B>(p, in); }, d, s);
    }
};

// Over a monoid too (this table is more specialised than the one every monoid gets): sconcat
// is the class's, nested from the right, and mconcat folds from the right into mempty, so a
// combination that is not exactly associative (a floating sum) groups as the class says.
template <class S, class B>
    requires Semigroup<B>
struct SemigroupInstance<Data::Tagged::Tagged<S, B>> : SemigroupDefaults<Data::Tagged::Tagged<S, B>> {
    using T = Data::Tagged::Tagged<S, B>;
    // The operands keep their order, which matters for a B such as String, where "a" then "b" is
    // not "b" then "a".
    static T append(const T& x, const T& y) { return {qz::append(x.unTagged, y.unTagged)}; }
    template <IntegralCount N>
    static T stimes(const N& n, const T& x) {
        // The count goes on with its own type and value, so big-number counts work and B decides
        // what zero or a negative count means. A tagged String raises its own "positive multiplier
        // expected" error for 0.
        return {qz::stimes(n, x.unTagged)};
    }
};
template <class S, Monoid B>
struct MonoidInstance<Data::Tagged::Tagged<S, B>> {
    using T = Data::Tagged::Tagged<S, B>;
    static T mempty() { return {qz::mempty<B>()}; }
    static T mappend(const T& x, const T& y) { return {qz::mappend(x.unTagged, y.unTagged)}; }
    // Updates the accumulator's value in place through B's mappendTo, so no new Tagged is built
    // for each step of a fold.
    static void appendTo(T& acc, const T& y) { mappendTo(acc.unTagged, y.unTagged); }
    static T mconcat(const std::vector<T>& xs) {
        B acc = qz::mempty<B>();
        // The test reads i and then decrements it, so the body sees size - 1 down to 0 and an
        // unsigned i never indexes past the front. For a, b, c this builds append(a, append(b,
        // append(c, mempty))); the element must stay the left operand. An empty vector skips the
        // loop and gives mempty.
        for (std::size_t i = xs.size(); i-- > 0;) acc = qz::append(xs[i].unTagged, acc);
        return {std::move(acc)};
    }
};

// sizeof is valid only on a complete type, so this table exists only where EnumInstance<B> has
// been defined. B's table has to be visible before the constraint is first checked, because its
// answer must not change later in the program.
template <class S, class B>
    requires requires { sizeof(EnumInstance<B>); }
struct EnumInstance<Data::Tagged::Tagged<S, B>> {
    using T = Data::Tagged::Tagged<S, B>;
    using E = EnumInstance<B>;
    // No bound is checked here: what happens at the last value, or in pred at the first, is
    // whatever B's table does.
    static T succ(const T& x) { return {E::succ(x.unTagged)}; }
    static T pred(const T& x) { return {E::pred(x.unTagged)}; }
    static T toEnum(Int n) { return {E::toEnum(n)}; }
    static Int fromEnum(const T& x) { return E::fromEnum(x.unTagged); }
    // Where the list stops is B's choice; the wrapper neither adds a limit nor removes one.
    static List<T> enumFrom(const T& x) { return Data::Tagged::detail::wrapList<S>(E::enumFrom(x.unTagged)); }
    static List<T> enumFromThen(const T& x, const T& y) {
        return Data::Tagged::detail::wrapList<S>(E::enumFromThen(x.unTagged, y.unTagged));
    }
    static List<T> enumFromTo(const T& x, const T& y) {
        return Data::Tagged::detail::wrapList<S>(E::enumFromTo(x.unTagged, y.unTagged));
    }
    static List<T> enumFromThenTo(const T& x, const T& y, const T& z) {
        return Data::Tagged::detail::wrapList<S>(E::enumFromThenTo(x.unTagged, y.unTagged, z.unTagged));
    }
};
// Uses the same completeness test as the Enum table: no bounds for B means no bounds for Tagged.
template <class S, class B>
    requires requires { sizeof(BoundedInstance<B>); }
struct BoundedInstance<Data::Tagged::Tagged<S, B>> {
    static Data::Tagged::Tagged<S, B> minBound() { return {BoundedInstance<B>::minBound()}; }
    static Data::Tagged::Tagged<S, B> maxBound() { return {BoundedInstance<B>::maxBound()}; }
};

template <class S, Num B>
struct NumInstance<Data::Tagged::Tagged<S, B>> {
    using T = Data::Tagged::Tagged<S, B>;
    using N = NumInstance<B>;
    static T plus(const T& a, const T& b) { return {N::plus(a.unTagged, b.unTagged)}; }
    static T minus(const T& a, const T& b) { return {N::minus(a.unTagged, b.unTagged)}; }
    static T times(const T& a, const T& b) { return {N::times(a.unTagged, b.unTagged)}; }
    // Forwarded as its own operation and not built as zero minus a, because the two can differ: in
    // IEEE arithmetic 0.0 - 0.0 is 0.0, while negating 0.0 gives -0.0.
    static T negate(const T& a) { return {N::negate(a.unTagged)}; }
    static T abs(const T& a) { return {N::abs(a.unTagged)}; }
    static T signum(const T& a) { return {N::signum(a.unTagged)}; }
    // The argument carries no tag, so S comes from the table that was chosen, that is from the
    // result type the caller asked for.
    static T fromInteger(const NumDetail::Integer& i) { return {N::fromInteger(i)}; }
};
template <class S, Real B>
struct RealInstance<Data::Tagged::Tagged<S, B>> {
    // The result is a plain Rational, so the tag is lost here; fromRational on a tagged type puts
    // one back.
    static NumDetail::Rational toRational(const Data::Tagged::Tagged<S, B>& a) { return RealInstance<B>::toRational(a.unTagged); }
};
template <class S, Integral B>
struct IntegralInstance<Data::Tagged::Tagged<S, B>> {
    using T = Data::Tagged::Tagged<S, B>;
    using I = IntegralInstance<B>;
    // quot with rem and div with mod are separate pairs that disagree on mixed signs. In the usual
    // Haskell meaning -7 by 2 gives quot -3 and rem -1, but div -4 and mod 1. A zero divisor is
    // left to B.
    static T quot(const T& a, const T& b) { return {I::quot(a.unTagged, b.unTagged)}; }
    static T rem(const T& a, const T& b) { return {I::rem(a.unTagged, b.unTagged)}; }
    static T div(const T& a, const T& b) { return {I::div(a.unTagged, b.unTagged)}; }
    static T mod(const T& a, const T& b) { return {I::mod(a.unTagged, b.unTagged)}; }
    // Both components from one division.
    static std::pair<T, T> quotRem(const T& a, const T& b) {
        // q and r name the parts of a local pair, so both can be moved into the result without
        // touching a or b.
        auto [q, r] = I::quotRem(a.unTagged, b.unTagged);
        return {T{std::move(q)}, T{std::move(r)}};
    }
    static std::pair<T, T> divMod(const T& a, const T& b) {
        // A separate call from quotRem, since the rounding differs for operands of unlike sign.
        auto [q, r] = I::divMod(a.unTagged, b.unTagged);
        return {T{std::move(q)}, T{std::move(r)}};
    }
    static NumDetail::Integer toInteger(const T& a) { return I::toInteger(a.unTagged); }
};
template <class S, Fractional B>
struct FractionalInstance<Data::Tagged::Tagged<S, B>> {
    using T = Data::Tagged::Tagged<S, B>;
    static T divide(const T& a, const T& b) { return {FractionalInstance<B>::divide(a.unTagged, b.unTagged)}; }
    // Calls B's recip and not divide with a one, so a B with its own reciprocal keeps it.
    static T recip(const T& a) { return {FractionalInstance<B>::recip(a.unTagged)}; }
    static T fromRational(const NumDetail::Rational& r) { return {FractionalInstance<B>::fromRational(r)}; }
};
template <class S, Floating B>
struct FloatingInstance<Data::Tagged::Tagged<S, B>> {
    using T = Data::Tagged::Tagged<S, B>;
    using F = FloatingInstance<B>;
    using N = NumInstance<B>;
    static T pi() { return {F::pi()}; }
    static T exp(const T& x) { return {F::exp(x.unTagged)}; }
    static T log(const T& x) { return {F::log(x.unTagged)}; }
    static T sqrt(const T& x) { return {F::sqrt(x.unTagged)}; }
    static T powerFloating(const T& x, const T& y) { return {F::powerFloating(x.unTagged, y.unTagged)}; }
    // The base is the first argument: logBase(2, 8) is 3, while swapping the two would give a
    // third.
    static T logBase(const T& b, const T& x) { return {F::logBase(b.unTagged, x.unTagged)}; }
    static T sin(const T& x) { return {F::sin(x.unTagged)}; }
    static T cos(const T& x) { return {F::cos(x.unTagged)}; }
    static T tan(const T& x) { return {F::tan(x.unTagged)}; }
    static T asin(const T& x) { return {F::asin(x.unTagged)}; }
    static T acos(const T& x) { return {F::acos(x.unTagged)}; }
    static T atan(const T& x) { return {F::atan(x.unTagged)}; }
    static T sinh(const T& x) { return {F::sinh(x.unTagged)}; }
    static T cosh(const T& x) { return {F::cosh(x.unTagged)}; }
    static T tanh(const T& x) { return {F::tanh(x.unTagged)}; }
    static T asinh(const T& x) { return {F::asinh(x.unTagged)}; }
    static T acosh(const T& x) { return {F::acosh(x.unTagged)}; }
    static T atanh(const T& x) { return {F::atanh(x.unTagged)}; }
    // The four accuracy methods by their formulas over B's log and exp, not B's own.
    static T log1p(const T& x) { return {F::log(N::plus(one(), x.unTagged))}; }
    // With B a double and x = 1e-20, exp rounds to exactly 1 and the result is 0, where a
    // dedicated expm1 would give about 1e-20.
    static T expm1(const T& x) { return {N::minus(F::exp(x.unTagged), one())}; }
    // The inner exp sets the useful range: for a double x = 1000 it overflows to infinity, and the
    // result is then infinity too, although the mathematical value is about 1000.
    static T log1pexp(const T& x) { return {F::log(N::plus(one(), F::exp(x.unTagged)))}; }
    // Written as one plus a negated exp, not with minus. The real logarithm needs x below 0: at x
    // = 0 the sum is 0, and for an IEEE double the log is then minus infinity.
    static T log1mexp(const T& x) { return {F::log(N::plus(one(), N::negate(F::exp(x.unTagged))))}; }

private:
    // Made through fromInteger, the one route to a constant that every Num type offers, so B need
    // not convert from a C++ int.
    static B one() { return N::fromInteger(NumDetail::Integer::IS(1)); }
};
template <class S, RealFrac B>
struct RealFracInstance<Data::Tagged::Tagged<S, B>> {
    using T = Data::Tagged::Tagged<S, B>;
    using R = RealFracInstance<B>;
    // Both components from one call of B's properFraction.
    template <Integral I>
    static std::pair<I, T> properFraction(const T& x) {
        // The word template is required because R depends on B; without it the < would be read as
        // less-than. Only the fraction keeps the tag. In the usual meaning 3.75 splits into 3 and
        // Tagged 0.75, and -3.75 into -3 and Tagged -0.75.
        auto [n, f] = R::template properFraction<I>(x.unTagged);
        return {std::move(n), T{std::move(f)}};
    }
    template <Integral I>
    static I truncate(const T& x) {
        return R::template truncate<I>(x.unTagged);
    }
    template <Integral I>
    static I round(const T& x) {
        // Which way a tie such as 2.5 goes is B's rule; nothing is rounded again here.
        return R::template round<I>(x.unTagged);
    }
    template <Integral I>
    static I ceiling(const T& x) {
        return R::template ceiling<I>(x.unTagged);
    }
    template <Integral I>
    static I floor(const T& x) {
        return R::template floor<I>(x.unTagged);
    }
};
template <class S, RealFloat B>
struct RealFloatInstance<Data::Tagged::Tagged<S, B>> {
    using T = Data::Tagged::Tagged<S, B>;
    using R = RealFloatInstance<B>;
    static NumDetail::Integer floatRadix(const T& x) { return R::floatRadix(x.unTagged); }
    static Int floatDigits(const T& x) { return R::floatDigits(x.unTagged); }
    static std::pair<Int, Int> floatRange(const T& x) { return R::floatRange(x.unTagged); }
    static std::pair<NumDetail::Integer, Int> decodeFloat(const T& x) { return R::decodeFloat(x.unTagged); }
    // Takes no tagged argument, so the caller's result type picks the table. With radix 2,
    // mantissa 3 and exponent 2 encode 12.
    static T encodeFloat(const NumDetail::Integer& m, Int e) { return {R::encodeFloat(m, e)}; }
    static bool isNaN(const T& x) { return R::isNaN(x.unTagged); }
    static bool isInfinite(const T& x) { return R::isInfinite(x.unTagged); }
    static bool isDenormalized(const T& x) { return R::isDenormalized(x.unTagged); }
    static bool isNegativeZero(const T& x) { return R::isNegativeZero(x.unTagged); }
    static bool isIEEE(const T& x) { return R::isIEEE(x.unTagged); }
    // This and the three methods after it call the free functions of qz and not R directly, so
    // this table does not itself require R to have members of these names.
    static Int exponent(const T& x) { return qz::exponent(x.unTagged); }
    static T significand(const T& x) { return {qz::significand(x.unTagged)}; }
    // The exponent change comes before the value: scaleFloat(3, x) with x = 1.5 in radix 2 is 12.
    static T scaleFloat(Int n, const T& x) { return {qz::scaleFloat(n, x.unTagged)}; }
    // y comes first, as in the C library: atan2(1, 0) is a quarter turn, while atan2(0, 1) is 0.
    static T atan2(const T& y, const T& x) { return {qz::atan2(y.unTagged, x.unTagged)}; }
};

// Present only where BitsInstance<B> is a complete type, the same test as for Enum and Bounded.
template <class S, class B>
    requires requires { sizeof(BitsInstance<B>); }
struct BitsInstance<Data::Tagged::Tagged<S, B>> {
    using T = Data::Tagged::Tagged<S, B>;
    using I = BitsInstance<B>;
    static T andBits(const T& a, const T& b) { return {I::andBits(a.unTagged, b.unTagged)}; }
    static T orBits(const T& a, const T& b) { return {I::orBits(a.unTagged, b.unTagged)}; }
    // The trailing underscore is needed because xor is a reserved word in C++, an alternative
    // spelling of ^.
    static T xor_(const T& a, const T& b) { return {I::xor_(a.unTagged, b.unTagged)}; }
    static T complement(const T& a) { return {I::complement(a.unTagged)}; }
    // The sign of i is passed through; by the usual convention a positive count shifts left and a
    // negative one right, so 1 shifted by 3 is 8 and 8 shifted by -3 is 1.
    static T shift(const T& x, Int i) { return {I::shift(x.unTagged, i)}; }
    static T rotate(const T& x, Int i) { return {I::rotate(x.unTagged, i)}; }
    static T zeroBits() { return {I::zeroBits()}; }
    static T bit(Int i) { return {I::bit(i)}; }
    static T setBit(const T& x, Int i) { return {I::setBit(x.unTagged, i)}; }
    static T clearBit(const T& x, Int i) { return {I::clearBit(x.unTagged, i)}; }
    static T complementBit(const T& x, Int i) { return {I::complementBit(x.unTagged, i)}; }
    static bool testBit(const T& x, Int i) { return I::testBit(x.unTagged, i); }
    // An empty optional is how a B without a fixed width answers, so callers that accept any B
    // should use this in preference to bitSize.
    static std::optional<Int> bitSizeMaybe(const T& x) { return I::bitSizeMaybe(x.unTagged); }
    static Int bitSize(const T& x) { return I::bitSize(x.unTagged); }
    static bool isSigned(const T& x) { return I::isSigned(x.unTagged); }
    static T shiftL(const T& x, Int i) { return {I::shiftL(x.unTagged, i)}; }
    // No range check is added, so the caller must keep i within what B's unchecked shift accepts;
    // the same holds for unsafeShiftR.
    static T unsafeShiftL(const T& x, Int i) { return {I::unsafeShiftL(x.unTagged, i)}; }
    static T shiftR(const T& x, Int i) { return {I::shiftR(x.unTagged, i)}; }
    static T unsafeShiftR(const T& x, Int i) { return {I::unsafeShiftR(x.unTagged, i)}; }
    static T rotateL(const T& x, Int i) { return {I::rotateL(x.unTagged, i)}; }
    static T rotateR(const T& x, Int i) { return {I::rotateR(x.unTagged, i)}; }
    static Int popCount(const T& x) { return I::popCount(x.unTagged); }
};
// Separate from the Bits table, so a B with bit operations but no fixed width gets that table and
// not this one.
template <class S, class B>
    requires requires { sizeof(FiniteBitsInstance<B>); }
struct FiniteBitsInstance<Data::Tagged::Tagged<S, B>> {
    using T = Data::Tagged::Tagged<S, B>;
    static Int finiteBitSize(const T& x) { return FiniteBitsInstance<B>::finiteBitSize(x.unTagged); }
    // The count runs over B's width: for an 8-bit value 1 there are 7 leading zeros and 0 trailing
    // ones.
    static Int countLeadingZeros(const T& x) { return FiniteBitsInstance<B>::countLeadingZeros(x.unTagged); }
    static Int countTrailingZeros(const T& x) { return FiniteBitsInstance<B>::countTrailingZeros(x.unTagged); }
};

} // namespace qz

namespace qz::Foreign::Storable {
// B's layout: the size and alignment are B's, the value sits at the Tagged value's address.
template <class S, Storable B>
struct StorableInstance<Data::Tagged::Tagged<S, B>> : StorableDefaults<Data::Tagged::Tagged<S, B>> {
    using T = Data::Tagged::Tagged<S, B>;
    static constexpr Int sizeOf() { return StorableInstance<B>::sizeOf(); }
    static constexpr Int alignment() { return StorableInstance<B>::alignment(); }
    // i counts elements, not bytes, and B's table turns it into an address. A buffer filled with B
    // values can therefore be read back as Tagged values, and the reverse.
    static T peekElemOff(const void* p, Int i) { return {StorableInstance<B>::peekElemOff(p, i)}; }
    static void pokeElemOff(void* p, Int i, const T& x) { StorableInstance<B>::pokeElemOff(p, i, x.unTagged); }
};
} // namespace qz::Foreign::Storable

namespace qz::Data::Functor::Classes {

// Lifted classes: the value's function alone.
template <class S>
struct Eq1Instance<qz::Data::Tagged::TaggedS<S>> {
    // The two sides share the tag S but may hold different types A and B, so eq has to accept an A
    // on the left and a B on the right.
    template <class E, class A, class B>
    static bool liftEq(E& eq, const qz::Data::Tagged::Tagged<S, A>& x, const qz::Data::Tagged::Tagged<S, B>& y) {
        return eq(x.unTagged, y.unTagged);
    }
};
template <class S>
struct Ord1Instance<qz::Data::Tagged::TaggedS<S>> {
    template <class C, class A, class B>
    static Ordering liftCompare(C& cmp, const qz::Data::Tagged::Tagged<S, A>& x, const qz::Data::Tagged::Tagged<S, B>& y) {
        // cmp's answer is returned as it is; with one field there is no second comparison to break
        // a tie.
        return cmp(x.unTagged, y.unTagged);
    }
};
template <class S>
struct Show1Instance<qz::Data::Tagged::TaggedS<S>> {
    template <class SP, class SL, class A>
    static void liftShowsPrec(SP& sp, SL&, Int d, const qz::Data::Tagged::Tagged<S, A>& x, String& out) {
        // sp goes straight in where Show passes a lambda, so lifting with B's own showsPrec gives
        // the same text as Show. The list renderer is unused because a Tagged holds one value, not
        // a list.
        qz::Data::Tagged::detail::showTagged(sp, d, x.unTagged, out);
    }
};
template <class S>
struct Read1Instance<qz::Data::Tagged::TaggedS<S>> {
    template <class RP, class RL>
    static auto liftReadsPrec(RP& rp, RL&, Int d, std::u32string_view s) {
        // The value type follows from what rp returns, hence the auto result type; only S has to
        // be named.
        return qz::Data::Tagged::detail::readTagged<S>(rp, d, s);
    }
};
template <>
struct Eq2Instance<qz::Data::Tagged::TaggedF> {
    // S1 and S2 are separate parameters, so values with different tags can be compared here, which
    // liftEq does not allow.
    template <class E1, class E2, class S1, class A, class S2, class B>
    static bool liftEq2(E1&, E2& eq, const qz::Data::Tagged::Tagged<S1, A>& x, const qz::Data::Tagged::Tagged<S2, B>& y) {
        return eq(x.unTagged, y.unTagged);
    }
};
template <>
struct Ord2Instance<qz::Data::Tagged::TaggedF> {
    template <class C1, class C2, class S1, class A, class S2, class B>
    static Ordering liftCompare2(C1&, C2& cmp, const qz::Data::Tagged::Tagged<S1, A>& x, const qz::Data::Tagged::Tagged<S2, B>& y) {
        return cmp(x.unTagged, y.unTagged);
    }
};
template <>
struct Show2Instance<qz::Data::Tagged::TaggedF> : Show2Defaults<qz::Data::Tagged::TaggedF> {
    template <class SP1, class SL1, class SP2, class SL2, class S, class A>
    static void liftShowsPrec2(SP1&, SL1&, SP2& sp, SL2&, Int d, const qz::Data::Tagged::Tagged<S, A>& x, String& out) {
        qz::Data::Tagged::detail::showTagged(sp, d, x.unTagged, out);
    }
};

template <>
struct Read2Instance<qz::Data::Tagged::TaggedF> : Read2Defaults<qz::Data::Tagged::TaggedF> {
    // The tag's reader only names the tag type; it is never called.
    template <class RP1, class RL1, class RP2, class RL2>
    static auto liftReadsPrec2(RP1&, RL1&, RP2& rp, RL2&, Int d, std::u32string_view s) {
        using S = qz::detail::ReadResultOf<RP1, Int, std::u32string_view>;
        // Using the same parser as the plain and one-parameter readers keeps the accepted text the
        // same; only the source of S differs.
        return qz::Data::Tagged::detail::readTagged<S>(rp, d, s);
    }
};

} // namespace qz::Data::Functor::Classes

namespace qz::Data::Ix {
// B's indexing: bounds and ranges of Tagged values are those of B, wrapped.
template <class S, Ix B>
struct IxInstance<Tagged::Tagged<S, B>> {
    using T = Tagged::Tagged<S, B>;
    // Strips the tag from the lower and upper bound, in that order, so that B's table can take the
    // pair. The methods below call it before they delegate.
    static Bounds<B> inner(const Bounds<T>& b) { return {b.first.unTagged, b.second.unTagged}; }
    static std::vector<T> range(const Bounds<T>& b) {
        std::vector<T> out;
        // The container returned by B's range lives until the loop ends, so its elements can be
        // moved out. B's order is kept, and an empty range gives an empty vector.
        for (B& x : IxInstance<B>::range(inner(b))) out.push_back(T{std::move(x)});
        return out;
    }
    // Within integer bounds 2 to 5, the position of 4 is 2. What happens outside the bounds is B's
    // decision.
    static Int index(const Bounds<T>& b, const T& i) { return IxInstance<B>::index(inner(b), i.unTagged); }
    // Adds no bounds check of its own, so i should already have passed inRange for the same
    // bounds.
    static Int unsafeIndex(const Bounds<T>& b, const T& i) { return IxInstance<B>::unsafeIndex(inner(b), i.unTagged); }
    static bool inRange(const Bounds<T>& b, const T& i) { return IxInstance<B>::inRange(inner(b), i.unTagged); }
    static Int rangeSize(const Bounds<T>& b) { return IxInstance<B>::rangeSize(inner(b)); }
    static Int unsafeRangeSize(const Bounds<T>& b) {
        // B's table need not have unsafeRangeSize. The choice is made at compile time and the
        // branch not taken is never instantiated, so a B without it still compiles and uses
        // rangeSize.
        if constexpr (requires { IxInstance<B>::unsafeRangeSize(inner(b)); }) return IxInstance<B>::unsafeRangeSize(inner(b));
        else return IxInstance<B>::rangeSize(inner(b));
    }
};
} // namespace qz::Data::Ix

namespace qz::Control::Vesk {
template <class S, NFData B>
struct NFDataInstance<Data::Tagged::Tagged<S, B>> {
    // Evaluating the value is all there is to do, since the tag has no run-time part.
    static void rnf(const Data::Tagged::Tagged<S, B>& t) { NFDataInstance<B>::rnf(t.unTagged); }
};
} // namespace qz::Control::Vesk

namespace qz::Data::String_ {
template <class S, IsString B>
struct IsStringInstance<Tagged::Tagged<S, B>> {
    // The whole text goes to B without any "Tagged " prefix, unlike Read, which demands that word.
    static Tagged::Tagged<S, B> fromString(std::u32string_view s) { return {IsStringInstance<B>::fromString(s)}; }
};
} // namespace qz::Data::String_
#include "Data/Tagged/Data.hpp"

// The generic representation of the declared type: one constructor `Tagged`, a newtype, whose
// one field `unTagged` is the value (K1 for Generic, the parameter itself for Generic1).
namespace qz::Data::Tagged::detail {
using TaggedMeta = Generics::MetaData<"Tagged", "Data.Tagged", true>;
using TaggedCons = Generics::MetaCons<"Tagged", true>;
using TaggedSel = Generics::MetaSel<"unTagged">;
} // namespace qz::Data::Tagged::detail

template <class Tag, class B>
struct qz::Generics::RepInstance<qz::Data::Tagged::Tagged<Tag, B>> {
    using Rep = D1F<qz::Data::Tagged::detail::TaggedMeta, C1F<qz::Data::Tagged::detail::TaggedCons, S1F<qz::Data::Tagged::detail::TaggedSel, Rec0F<B>>>>;
    template <class P>
    static App<Rep, P> from(const qz::Data::Tagged::Tagged<Tag, B>& t) {
        // One brace pair for each layer, from the outside in: data type, constructor, field, then
        // the K1 that holds the value. P does not appear in the value.
        return {{{{t.unTagged}}}};
    }
    template <class X>
    static qz::Data::Tagged::Tagged<Tag, B> to(const X& r) {
        // Undoes from: the three unM1 steps peel off data type, constructor and field, and unK1
        // reaches the value. The chain must match the nesting in Rep.
        return {r.unM1.unM1.unM1.unK1};
    }
};
template <class Tag>
struct qz::Generics::Rep1Instance<qz::Data::Tagged::TaggedS<Tag>> {
    using Rep1 = D1F<qz::Data::Tagged::detail::TaggedMeta, C1F<qz::Data::Tagged::detail::TaggedCons, S1F<qz::Data::Tagged::detail::TaggedSel, Par1F>>>;
    template <class A>
    static App<Rep1, A> from1(const qz::Data::Tagged::Tagged<Tag, A>& t) {
        // The same layers as in from, but the innermost is Par1, because here the value's type is
        // the parameter itself.
        return {{{{t.unTagged}}}};
    }
    template <class X>
    static auto to1(const X& r) {
        using A = std::decay_t<decltype(r.unM1.unM1.unM1.unPar1)>;
        // A is recovered from the innermost field's type, with const and references removed by
        // decay, so the caller need not name it.
        return qz::Data::Tagged::Tagged<Tag, A>{r.unM1.unM1.unM1.unPar1};
    }
};
