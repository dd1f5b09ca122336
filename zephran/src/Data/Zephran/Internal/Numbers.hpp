#pragma once
// The number parsers of both flavours: runs of decimal and hexadecimal digits folded into any
// integral type, an optional sign in front of a number, and decimal numbers in scientific
// notation with their conversions to Double, Float, Rational, Scientific, Number and any
// fractional type.
//
// The syntax is ASCII, and an ASCII byte is never part of a longer UTF-8 sequence, so one
// scan over the buffer's bytes serves byte strings and text alike: positions move by bytes,
// which for these characters are code units too. Every parser has both forms: the run on
// continuations, which suspends where the buffered input ends under Incomplete, and a direct
// form that decides buffered input in place and stops with Suspend otherwise. Neither reads
// a byte outside [0, length), whatever position a hand-written parser passes.
//
// Values are computed when the number ends, from the digits as they stand in the buffer (a
// run across pieces is joined once), except where a conversion may cost more than the digits
// or raise: number and the exact forms of rational (Rational, Scientific, any other
// fractional type) hand on a deferred value, computed once when first demanded, so that the
// parse costs the same whatever the exponent and a type's fromRational runs only for a value
// that is used. No conversion costs more than the input backs: Integer digits go through the
// big-number library's subquadratic conversion, floating results round once from the digits,
// and the exact results refuse a power of ten far beyond the digits (ErrorCall, raised by
// the demand, never by the parse).
#include "Data/Scientific.hpp"
#include "Data/Text/ReadParts.hpp"
#include "Data/Zephran/Internal.hpp"
#include "Data/Zephran/Internal/Prims.hpp"
#include "Data/Zephran/Number.hpp"
#include "qz/Bits.hpp"
#include "qz/Lazy.hpp"
#include "qz/Num.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace qz::Data::Zephran::Internal::Numbers {

using Types::Buffer;
using Types::Complete;
using Types::DCtx;
using Types::FailK;
using Types::Incomplete;
using Types::More;
using Types::OPartial;
using Types::Out;
using Types::Parser;
using Types::Pos;
using Types::Step;
using Types::SuccK;
using Types::Typed;

using Integer = Orvik::Num::Integer::Integer;
using Rational = Lomen::Real::Rational;
using Scientific = Data::Scientific::Scientific;
using Data::Scientific::SP;
// A number in scientific notation as read: its sign, its digit runs (views of the input) and
// the written exponent after 64-bit wrap. Its value is (intDigits fracDigits) × 10^(exponent −
// |fracDigits|), the subtraction wrapping too.
using Parts = Data::Text::ReadParts::Number;

// ---- digits --------------------------------------------------------------------------------

struct DecDigit {
    constexpr bool operator()(Word8 b) const noexcept { return static_cast<Word8>(b - 0x30) <= 9; }
};
struct HexDigit {
    constexpr bool operator()(Word8 b) const noexcept {
        return static_cast<Word8>(b - 0x30) <= 9 || static_cast<Word8>(b - 0x61) <= 5 || static_cast<Word8>(b - 0x41) <= 5;
    }
};
// The value of a byte that passed HexDigit.
constexpr unsigned hexValue(Word8 b) noexcept { return b <= 0x39 ? b - 48u : b >= 0x61 ? b - 87u : b - 55u; }

// The end of the run of digits from i within the n bytes at u; i itself when i lies outside.
template <class Test>
[[gnu::always_inline]] inline Int runEnd(const Word8* u, Int n, Int i) noexcept {
    if (i < 0 || i >= n) return i;
    return i + static_cast<Int>(spanWhilePure(u + i, static_cast<std::size_t>(n - i), Test{}));
}

template <class I>
std::string_view view(const I& s) noexcept {
    if constexpr (std::is_same_v<I, Data::ByteString::ByteString>)
        return {reinterpret_cast<const char*>(s.data()), s.size()};
    else return {reinterpret_cast<const char*>(s.bytes()), static_cast<std::size_t>(s.length)};
}
inline std::string_view view(const Word8* u, Int n) noexcept {
    return {reinterpret_cast<const char*>(u), static_cast<std::size_t>(n)};
}

template <class T>
inline constexpr bool machine = Data::Text::ReadParts::isMachine<T>;

// The zero and ten of a type folded through its class tables, made once per parser value,
// on the first fold that needs them.
template <class T>
struct Consts {
    Lazy<T> zero{[] { return NumInstance<T>::fromInteger(Integer::IS(0)); }};
    Lazy<T> ten{[] { return NumInstance<T>::fromInteger(Integer::IS(10)); }};
};
template <class T>
using ConstsRef = std::shared_ptr<const Consts<T>>;
template <class T>
ConstsRef<T> constsFor() {
    if constexpr (machine<T> || std::is_same_v<T, Integer> || std::is_same_v<T, Data::ByteString::ByteString> ||
                  std::is_same_v<T, Data::Text::Internal::Text>)
        return nullptr;
    else return std::make_shared<const Consts<T>>();
}

// The number the n digits at s denote in T: wrapping for machine types, exact for Integer,
// and otherwise through T's own operations, the accumulator made after every digit.
template <class T, bool Hex>
T foldDigits(const Consts<T>* k, const Word8* s, Int n) {
    if constexpr (machine<T>) {
        using U = std::make_unsigned_t<T>;
        U acc = 0;
        if constexpr (Hex) {
            for (Int i = 0; i < n; ++i) acc = static_cast<U>(static_cast<U>(acc << 4) | hexValue(s[i]));
        } else {
            Data::Text::ReadParts::scanDecimal(acc, s, n);
        }
        return static_cast<T>(acc);
    } else if constexpr (std::is_same_v<T, Integer>) {
        if (n == 0) return Integer::IS(0);
        return Hex ? Data::Text::ReadParts::integerFromHex(view(s, n)) : Data::Text::ReadParts::integerFromDecimal(view(s, n));
    } else {
        using N = NumInstance<T>;
        T acc = k->zero.force();
        for (Int i = 0; i < n; ++i) {
            if constexpr (Hex) {
                T shifted = BitsInstance<T>::shiftL(acc, 4);
                T d = N::fromInteger(Integer::IS(static_cast<Int>(hexValue(s[i]))));
                acc = BitsInstance<T>::orBits(shifted, d);
            } else {
                T prod = N::times(acc, k->ten.force());
                T d = N::fromInteger(Integer::IS(static_cast<Int>(s[i] - 48)));
                acc = N::plus(prod, d);
            }
        }
        return acc;
    }
}

// ---- waiting for input ---------------------------------------------------------------------

// f(buffer, more, byte) with the byte at pos, or none(buffer, more) when no byte can be had:
// waits for a piece while nothing is buffered at pos and more may come; an empty piece ends
// the input.
template <class I, class F, class G>
Out<I> withByte(const Buffer<I>& t, Pos pos, More more, const F& f, const G& none) {
    Int n = t.length();
    if (pos.fromPos >= 0 && pos.fromPos < n) return f(t, more, t.units()[pos.fromPos]);
    if (pos.fromPos != n || more == Complete) return none(t, more);
    return OPartial<I>{Fn<Out<I>(const I&)>([t, pos, f, none](const I& s) {
        if (Types::nullChunk<I>(s)) return none(t, Complete);
        return withByte<I>(Types::pappendChunk<I>(t, s), pos, Incomplete, f, none);
    })};
}

// The digits from start, scanned on from q: once they stop inside the buffer, or the input
// ends, succ gets them as one slice of the latest buffer, which holds every piece in place.
template <class I, class Test>
Out<I> digitsFrom(Int start, const Buffer<I>& t, Int q, More more, const SuccK<I, I>& succ) {
    Int e = runEnd<Test>(t.units(), t.length(), q);
    if (e < t.length() || more == Complete) return succ(t, Pos{e}, more, Prims::sliceOf<I>(t, start, e - start));
    return OPartial<I>{Fn<Out<I>(const I&)>([start, t, e, succ](const I& s) {
        if (Types::nullChunk<I>(s)) return succ(t, Pos{e}, Complete, Prims::sliceOf<I>(t, start, e - start));
        return digitsFrom<I, Test>(start, Types::pappendChunk<I>(t, s), e, Incomplete, succ);
    })};
}

// The run of one or more digits at pos, for the continuations: takeWhile1's steps, waits and
// failures with the digit test built in.
template <class I, class Test>
Out<I> digitRun(const Buffer<I>& t, Pos pos, More more, const FailK<I>& lose, const SuccK<I, I>& succ) {
    auto first = [lose, succ](const Buffer<I>& t1, Pos p1, More m1) {
        if (runEnd<Test>(t1.units(), t1.length(), p1.fromPos) == p1.fromPos) return lose(t1, p1, m1, {}, takeWhile1Message());
        return digitsFrom<I, Test>(p1.fromPos, t1, p1.fromPos, m1, succ);
    };
    if (pos.fromPos < t.length()) return first(t, pos, more);
    return demand<I, false>(t, pos, more, lose, SuccK<I, Unit>([first](const Buffer<I>& t1, Pos p1, More m1, const Unit&) {
                                return first(t1, p1, m1);
                            }));
}

// ---- decimal and hexadecimal ---------------------------------------------------------------

// What decimal and hexadecimal at T hand on: the value itself for the machine types and
// Integer (a fold that cannot raise, of bounded cost per digit), a deferred one for every other
// type, whose own operations may raise or cost anything: they run on the first demand, never
// for a value that is not demanded. (A class chosen by specialisation, as RationalValueOf.)
template <class T>
struct DigitValueOf {
    using type = Lazy<T>;
};
#define QZ_ZEPHRAN_DIGIT_VALUE(T)                                                                                      \
    template <>                                                                                                        \
    struct DigitValueOf<T> {                                                                                           \
        using type = T;                                                                                                \
    };
QZ_ZEPHRAN_DIGIT_VALUE(Int8)
QZ_ZEPHRAN_DIGIT_VALUE(Int16)
QZ_ZEPHRAN_DIGIT_VALUE(Int32)
QZ_ZEPHRAN_DIGIT_VALUE(Int64)
QZ_ZEPHRAN_DIGIT_VALUE(Word8)
QZ_ZEPHRAN_DIGIT_VALUE(Word16)
QZ_ZEPHRAN_DIGIT_VALUE(Word32)
QZ_ZEPHRAN_DIGIT_VALUE(Word64)
QZ_ZEPHRAN_DIGIT_VALUE(Integer)
QZ_ZEPHRAN_DIGIT_VALUE(Data::ByteString::ByteString)
QZ_ZEPHRAN_DIGIT_VALUE(Data::Text::Internal::Text)
#undef QZ_ZEPHRAN_DIGIT_VALUE
template <class T>
using DigitValue = typename DigitValueOf<T>::type;

// The value of the digits ds (a slice of the input) at T, as decimal and hexadecimal hand it on.
template <class T, bool Hex, class I>
DigitValue<T> digitValue(const ConstsRef<T>& k, const I& ds) {
    if constexpr (std::is_same_v<DigitValue<T>, T>) {
        std::string_view v = view(ds);
        return foldDigits<T, Hex>(k.get(), reinterpret_cast<const Word8*>(v.data()), static_cast<Int>(v.size()));
    } else {
        return Lazy<T>([k, ds] {
            std::string_view v = view(ds);
            return foldDigits<T, Hex>(k.get(), reinterpret_cast<const Word8*>(v.data()), static_cast<Int>(v.size()));
        });
    }
}

template <class I, class T, bool Hex>
struct DigitsD {
    ConstsRef<T> k;
    static constexpr bool ready() noexcept { return true; }
    [[gnu::always_inline]] Step operator()(const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<DigitValue<T>>& out) const {
        Int n = t.length(), i = pos.fromPos;
        if (i >= n) return Prims::lackInput(pos, more, c);
        if constexpr (machine<T> && !Hex) {
            // The run's end and its value in one pass over the digits in place, rather than a
            // scan for the end and a second one for the value.
            if (i < 0) return c.fail(pos, takeWhile1Message());
            std::make_unsigned_t<T> acc = 0;
            const Int e = i + Data::Text::ReadParts::scanDecimal(acc, t.units() + i, n - i);
            if (e == i) return c.fail(pos, takeWhile1Message());
            if (e == n && more == Incomplete) return Step::Suspend;
            out = static_cast<T>(acc);
            pos.fromPos = e;
            return Step::Ok;
        }
        Int e = runEnd<std::conditional_t<Hex, HexDigit, DecDigit>>(t.units(), n, i);
        if (e == i) return c.fail(pos, takeWhile1Message());
        if (e == n && more == Incomplete) return Step::Suspend;
        if constexpr (std::is_same_v<T, I>) out = Prims::sliceOf<I>(t, i, e - i);
        else if constexpr (std::is_same_v<DigitValue<T>, T>) out = foldDigits<T, Hex>(k.get(), t.units() + i, e - i);
        else out = digitValue<T, Hex>(k, Prims::sliceOf<I>(t, i, e - i));
        pos.fromPos = e;
        return Step::Ok;
    }
};

template <class I, class T, bool Hex>
using DigitsP = Typed<I, DigitValue<T>, DigitsD<I, T, Hex>>;

template <class I, class T, bool Hex>
DigitsP<I, T, Hex> digits() {
    using Test = std::conditional_t<Hex, HexDigit, DecDigit>;
    using V = DigitValue<T>;
    ConstsRef<T> k = constsFor<T>();
    auto run = [k](const Buffer<I>& t, Pos pos, More more, const FailK<I>& lose, const SuccK<I, V>& succ) {
        if constexpr (std::is_same_v<T, I>) return digitRun<I, Test>(t, pos, more, lose, succ);
        else return digitRun<I, Test>(t, pos, more, lose, SuccK<I, I>([k, succ](const Buffer<I>& t1, Pos p1, More m1, const I& ds) {
                                     return succ(t1, p1, m1, digitValue<T, Hex>(k, ds));
                                 }));
    };
    return Types::typed(Types::makeParser<V, I>(std::move(run)), DigitsD<I, T, Hex>{std::move(k)});
}

// One or more ASCII digits, in any integral type (fixed widths wrap; Integer is exact). At a
// type of the caller's own the value is a qz::Lazy, folded through the type's operations when
// first demanded.
template <class I, Integral T>
DigitsP<I, T, false> decimal() {
    return digits<I, T, false>();
}
// One or more hexadecimal digits of either case, four bits each.
template <class I, class T>
    requires Integral<T> && Bits<T>
DigitsP<I, T, true> hexadecimal() {
    return digits<I, T, true>();
}

// The digits themselves, a slice of the input.
template <class I>
DigitsP<I, I, false> digitText() {
    return digits<I, I, false>();
}

// ---- the sign ------------------------------------------------------------------------------

template <class T>
struct IsLazyValue : std::false_type {};
template <class T>
struct IsLazyValue<Lazy<T>> : std::true_type {};

template <class T>
T negateValue(const T& v) {
    if constexpr (IsLazyValue<T>::value) {
        return T([v] { return negateValue(*v); });
    } else if constexpr (machine<T>) {
        using U = std::make_unsigned_t<T>;
        return static_cast<T>(static_cast<U>(U(0) - static_cast<U>(v)));
    } else if constexpr (std::is_same_v<T, Integer>) {
        return Orvik::Num::Integer::integerNegate(v);
    } else {
        return NumInstance<T>::negate(v);
    }
}

// A '-' then p, negated; else a '+' then p; else p. A failure of p behind a sign falls back
// to the start, with the buffer and flag it left.
template <class I, class T>
struct SignedRun {
    Parser<I, T> p;

    Out<I> plain(const Buffer<I>& t, Pos pos, More more, const FailK<I>& lose, const SuccK<I, T>& succ) const {
        return p(t, pos, more, lose, succ);
    }
    Out<I> plus(const Buffer<I>& t, Pos pos, More more, const FailK<I>& lose, const SuccK<I, T>& succ) const {
        SignedRun self = *this;
        auto none = [self, pos, lose, succ](const Buffer<I>& t1, More m1) { return self.plain(t1, pos, m1, lose, succ); };
        return withByte<I>(t, pos, more,
                           [self, pos, lose, succ, none](const Buffer<I>& t1, More m1, Word8 b) {
                               if (b != '+') return none(t1, m1);
                               return self.p(t1, Pos{pos.fromPos + 1}, m1,
                                             FailK<I>([none](const Buffer<I>& t2, Pos, More m2, const Types::Contexts&, const String&) {
                                                 return none(t2, m2);
                                             }),
                                             succ);
                           },
                           none);
    }
    Out<I> operator()(const Buffer<I>& t, Pos pos, More more, const FailK<I>& lose, const SuccK<I, T>& succ) const {
        SignedRun self = *this;
        auto none = [self, pos, lose, succ](const Buffer<I>& t1, More m1) { return self.plus(t1, pos, m1, lose, succ); };
        return withByte<I>(t, pos, more,
                           [self, pos, succ, none](const Buffer<I>& t1, More m1, Word8 b) {
                               if (b != '-') return none(t1, m1);
                               return self.p(t1, Pos{pos.fromPos + 1}, m1,
                                             FailK<I>([none](const Buffer<I>& t2, Pos, More m2, const Types::Contexts&, const String&) {
                                                 return none(t2, m2);
                                             }),
                                             SuccK<I, T>([succ](const Buffer<I>& t2, Pos p2, More m2, const T& v) {
                                                 return succ(t2, p2, m2, negateValue(v));
                                             }));
                           },
                           none);
    }
};

template <class I, class T, class D>
struct SignedD {
    D d;
    bool ready() const noexcept { return d.ready(); }
    [[gnu::always_inline]] Step operator()(const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<T>& out) const {
        if (!d.ready()) return Step::Suspend;
        Int n = t.length(), i = pos.fromPos;
        if (i >= 0 && i < n) {
            Word8 b = t.units()[i];
            if (b == '-' || b == '+') {
                Pos q{i + 1};
                std::size_t mark = c.cs.size();
                Step s = d(t, q, more, c, out);
                if (s == Step::Suspend) return s;
                if (s == Step::Ok) {
                    if (b == '-') *out = negateValue(*out);
                    pos = q;
                    return s;
                }
                c.discard(mark);
            }
        } else if (i == n && more == Incomplete) {
            return Step::Suspend;
        }
        return d(t, pos, more, c, out);
    }
};

template <class P, class I = typename P::Input, class T = typename P::Value>
    requires Num<T> || IsLazyValue<T>::value
Typed<I, T, SignedD<I, T, Types::DirectOf<P>>> signed_(const P& p) {
    return Types::typed(Types::makeParser<T, I>(SignedRun<I, T>{Types::plain(p)}), SignedD<I, T, Types::DirectOf<P>>{Types::directOf(p)});
}

// ---- scientific notation -------------------------------------------------------------------

template <class R>
using Conv = R (*)(const Parts&);

// The exponent after the marker: signed decimal at Int.
template <class I>
const Parser<I, Int>& exponentParser();

template <class I, class R>
Out<I> sciExponent(Conv<R> h, bool neg, const I& ds, const I& fs, const Buffer<I>& t, Pos q, More more, const SuccK<I, R>& succ) {
    auto value = [h, neg, ds, fs](Int x) { return h(Parts{neg, view(ds), view(fs), x}); };
    auto none = [q, succ, value](const Buffer<I>& t1, More m1) { return succ(t1, q, m1, value(0)); };
    return withByte<I>(t, q, more,
                       [q, succ, value, none](const Buffer<I>& t1, More m1, Word8 b) {
                           if (b != 'e' && b != 'E') return none(t1, m1);
                           return exponentParser<I>()(
                               t1, Pos{q.fromPos + 1}, m1,
                               FailK<I>([none](const Buffer<I>& t2, Pos, More m2, const Types::Contexts&, const String&) { return none(t2, m2); }),
                               SuccK<I, Int>([succ, value](const Buffer<I>& t2, Pos r, More m2, const Int& x) { return succ(t2, r, m2, value(x)); }));
                       },
                       none);
}

template <class I, class R>
struct SciRun {
    Conv<R> h;
    Out<I> integer(bool neg, const Buffer<I>& t, Pos p, More more, const FailK<I>& lose, const SuccK<I, R>& succ) const {
        Conv<R> f = h;
        return digitRun<I, DecDigit>(t, p, more, lose, SuccK<I, I>([f, neg, succ](const Buffer<I>& t1, Pos p1, More m1, const I& ds) {
            auto none = [f, neg, ds, p1, succ](const Buffer<I>& t2, More m2) {
                return sciExponent<I, R>(f, neg, ds, Types::ChunkInstance<I>::emptyChunk(), t2, p1, m2, succ);
            };
            return withByte<I>(t1, p1, m1,
                               [f, neg, ds, p1, succ, none](const Buffer<I>& t2, More m2, Word8 b) {
                                   if (b != '.') return none(t2, m2);
                                   Int q = p1.fromPos + 1;
                                   return digitsFrom<I, DecDigit>(q, t2, q, m2, SuccK<I, I>([f, neg, ds, succ](const Buffer<I>& t3, Pos p3, More m3, const I& fs) {
                                       return sciExponent<I, R>(f, neg, ds, fs, t3, p3, m3, succ);
                                   }));
                               },
                               none);
        }));
    }
    Out<I> operator()(const Buffer<I>& t, Pos pos, More more, const FailK<I>& lose, const SuccK<I, R>& succ) const {
        SciRun self = *this;
        return withByte<I>(
            t, pos, more,
            [self, pos, lose, succ](const Buffer<I>& t1, More m1, Word8 b) {
                bool sign = b == '-' || b == '+';
                return self.integer(b == '-', t1, Pos{pos.fromPos + (sign ? 1 : 0)}, m1, lose, succ);
            },
            [self, pos, lose, succ](const Buffer<I>& t1, More m1) { return self.integer(false, t1, pos, m1, lose, succ); });
    }
};

template <class I, class R>
struct SciD {
    Conv<R> h;
    static constexpr bool ready() noexcept { return true; }
    [[gnu::always_inline]] Step operator()(const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<R>& out) const {
        const Word8* u = t.units();
        Int n = t.length(), i = pos.fromPos;
        if (i < 0) return c.fail(pos, takeWhile1Message());
        if (i >= n) return i == n ? Prims::lackInput(pos, more, c) : Step::Suspend;
        bool neg = u[i] == '-';
        if (neg || u[i] == '+') ++i;
        if (i == n) return Prims::lackInput(Pos{i}, more, c);
        Int a = runEnd<DecDigit>(u, n, i);
        if (a == i) return c.fail(Pos{i}, takeWhile1Message());
        if (a == n && more == Incomplete) return Step::Suspend;
        Int q = a, fs = a;
        if (q < n && u[q] == '.') {
            fs = q + 1;
            q = runEnd<DecDigit>(u, n, fs);
            if (q == n && more == Incomplete) return Step::Suspend;
        }
        Int x = 0, r = q;
        if (q < n && (u[q] | 0x20) == 'e') {
            Int j = q + 1;
            if (j == n) {
                if (more == Incomplete) return Step::Suspend;
            } else {
                bool eneg = u[j] == '-';
                Int k = j + (eneg || u[j] == '+' ? 1 : 0);
                if (k == n) {
                    if (more == Incomplete) return Step::Suspend;
                } else {
                    Int m = runEnd<DecDigit>(u, n, k);
                    if (m > k) {
                        if (m == n && more == Incomplete) return Step::Suspend;
                        Word w = 0;
                        Data::Text::ReadParts::scanDecimal(w, u + k, m - k);
                        x = static_cast<Int>(eneg ? Word(0) - w : w);
                        r = m;
                    }
                }
            }
        }
        out = h(Parts{neg, view(u + i, a - i), view(u + fs, q - fs), x});
        pos.fromPos = r;
        return Step::Ok;
    }
};

template <class I, class R>
using SciP = Typed<I, R, SciD<I, R>>;

// An optional sign, digits, optionally '.' and digits, optionally an exponent; h makes the
// value from what was read.
template <class I, class R>
SciP<I, R> scientificWith(Conv<R> h) {
    return Types::typed(Types::makeParser<R, I>(SciRun<I, R>{h}), SciD<I, R>{h});
}

// ---- conversions ---------------------------------------------------------------------------

// The value of the number, on either side of the bounded conversion: rounded once, ties to
// even; a zero coefficient gives +0.0.
Double partsToDouble(const Parts& n);
Float partsToFloat(const Parts& n);
// The coefficient, negated for a minus sign, and the exponent.
SP partsToSP(const Parts& n);
Scientific partsToScientific(const Parts& n);
// Exact values; where names the entry in messages ("Data.Zephran.Text.rational").
Rational partsToRational(const Parts& n, const char* where);
Scientific partsToExactScientific(const Parts& n, const char* where);
Zephran::Number::Number partsToNumber(const Parts& n, const char* where);
// The digits copied out of the input, for a conversion after the buffer has moved on.
struct KeptParts {
    bool negative;
    std::string intDigits, fracDigits;
    Int exponent;
    Parts parts() const noexcept { return Parts{negative, intDigits, fracDigits, exponent}; }
};
std::shared_ptr<const KeptParts> keepParts(const Parts& n);
// Whether converting costs no more than keeping the digits would.
bool cheapParts(const Parts& n) noexcept;
// The exact conversions deferred: the digits are kept and converted on first demand (at once
// when cheapParts), a refusal then raised by every demand.
Lazy<Zephran::Number::Number> partsToDeferredNumber(const Parts& n, const char* where);
Lazy<Rational> partsToDeferredRational(const Parts& n, const char* where);
Lazy<Scientific> partsToDeferredScientific(const Parts& n, const char* where);

template <class I>
struct Where;
template <>
struct Where<Data::ByteString::ByteString> {
    static constexpr const char* rational = "Data.Zephran.ByteString.Char8.rational";
    static constexpr const char* number = "Data.Zephran.ByteString.Char8.number";
};
template <>
struct Where<Data::Text::Internal::Text> {
    static constexpr const char* rational = "Data.Zephran.Text.rational";
    static constexpr const char* number = "Data.Zephran.Text.number";
};

// What rational at T hands on: the rounded value itself for Double and Float (bounded work,
// no failure), a deferred one for every exact form. A class chosen by specialisation rather than
// a std::conditional_t of the type tests: rational's return type is part of the name of its
// instances compiled into the library, and GCC and Clang spell an expression in a template
// argument differently in that name (a Clang program would not link against a GCC library); a
// member type of a class template is spelled alike by both.
template <class T>
struct RationalValueOf {
    using type = Lazy<T>;
};
template <>
struct RationalValueOf<Double> {
    using type = Double;
};
template <>
struct RationalValueOf<Float> {
    using type = Float;
};
template <class T>
using RationalValue = typename RationalValueOf<T>::type;

template <class I, class T>
RationalValue<T> convertRational(const Parts& n) {
    if constexpr (std::is_same_v<T, Double>) return partsToDouble(n);
    else if constexpr (std::is_same_v<T, Float>) return partsToFloat(n);
    else if constexpr (std::is_same_v<T, Rational>) return partsToDeferredRational(n, Where<I>::rational);
    else if constexpr (std::is_same_v<T, Scientific>) return partsToDeferredScientific(n, Where<I>::rational);
    // The type's own fromRational may raise or cost anything: never called for a value that
    // is not demanded, however cheap the digits.
    else return Lazy<T>([k = keepParts(n)] { return FractionalInstance<T>::fromRational(partsToRational(k->parts(), Where<I>::rational)); });
}
template <class I>
Lazy<Zephran::Number::Number> convertNumber(const Parts& n) {
    return partsToDeferredNumber(n, Where<I>::number);
}

// A number in scientific notation as a fractional type: Double and Float rounded once,
// Rational and Scientific exact, any other type through its fromRational; the exact ones
// deferred until demanded.
template <class I, Fractional T>
SciP<I, RationalValue<T>> rational() {
    return scientificWith<I, RationalValue<T>>(&convertRational<I, T>);
}
template <class I>
SciP<I, Double> double_() {
    return rational<I, Double>();
}
// The coefficient and exponent as written ("1.50" is 150e-2).
template <class I>
SciP<I, Scientific> scientific() {
    return scientificWith<I, Scientific>(&partsToScientific);
}
// An Integer when the exponent is not negative, else the nearest Double; deferred until
// demanded.
template <class I>
SciP<I, Lazy<Zephran::Number::Number>> number() {
    return scientificWith<I, Lazy<Zephran::Number::Number>>(&convertNumber<I>);
}

// Visits every character; nothing else.
inline Unit rnfString(const String& s) {
    for (qz::Char c : s) (void)c;
    return Unit{};
}

// ---- the modules' entries -------------------------------------------------------------------
//
// The byte-string and text modules offer the parsers above at their chunk type I, under the
// same names; this is that list, written once.
#define QZ_ZEPHRAN_NUMBER_ENTRIES(I)                                                                                   \
    namespace Numbers = Zephran::Internal::Numbers;                                                                    \
    using Numbers::signed_;                                                                                            \
    using Numbers::rnfString;                                                                                          \
    using Numbers::Scientific;                                                                                         \
    using Numbers::Rational;                                                                                           \
    template <Integral T>                                                                                              \
    auto decimal() {                                                                                                   \
        return Numbers::decimal<I, T>();                                                                               \
    }                                                                                                                  \
    template <class T>                                                                                                 \
        requires Integral<T> && Bits<T>                                                                                \
    auto hexadecimal() {                                                                                               \
        return Numbers::hexadecimal<I, T>();                                                                           \
    }                                                                                                                  \
    template <Fractional T>                                                                                            \
    auto rational() {                                                                                                  \
        return Numbers::rational<I, T>();                                                                              \
    }                                                                                                                  \
    inline auto double_() { return Numbers::double_<I>(); }                                                            \
    inline auto scientific() { return Numbers::scientific<I>(); }                                                      \
    inline auto number() { return Numbers::number<I>(); }

// ---- instantiated once ---------------------------------------------------------------------

#define QZ_ZEPHRAN_NUMBERS_EXTERN(I)                                                                                   \
    extern template DigitsP<I, Int8, false> decimal<I, Int8>();                                                        \
    extern template DigitsP<I, Int16, false> decimal<I, Int16>();                                                      \
    extern template DigitsP<I, Int32, false> decimal<I, Int32>();                                                      \
    extern template DigitsP<I, Int64, false> decimal<I, Int64>();                                                      \
    extern template DigitsP<I, Word8, false> decimal<I, Word8>();                                                      \
    extern template DigitsP<I, Word16, false> decimal<I, Word16>();                                                    \
    extern template DigitsP<I, Word32, false> decimal<I, Word32>();                                                    \
    extern template DigitsP<I, Word64, false> decimal<I, Word64>();                                                    \
    extern template DigitsP<I, Integer, false> decimal<I, Integer>();                                                  \
    extern template DigitsP<I, Int8, true> hexadecimal<I, Int8>();                                                     \
    extern template DigitsP<I, Int16, true> hexadecimal<I, Int16>();                                                   \
    extern template DigitsP<I, Int32, true> hexadecimal<I, Int32>();                                                   \
    extern template DigitsP<I, Int64, true> hexadecimal<I, Int64>();                                                   \
    extern template DigitsP<I, Word8, true> hexadecimal<I, Word8>();                                                   \
    extern template DigitsP<I, Word16, true> hexadecimal<I, Word16>();                                                 \
    extern template DigitsP<I, Word32, true> hexadecimal<I, Word32>();                                                 \
    extern template DigitsP<I, Word64, true> hexadecimal<I, Word64>();                                                 \
    extern template DigitsP<I, Integer, true> hexadecimal<I, Integer>();                                               \
    extern template SciP<I, Double> rational<I, Double>();                                                             \
    extern template SciP<I, Float> rational<I, Float>();                                                               \
    extern template SciP<I, Lazy<Rational>> rational<I, Rational>();                                                   \
    extern template SciP<I, Lazy<Scientific>> rational<I, Scientific>();                                               \
    extern template SciP<I, Scientific> scientific<I>();                                                               \
    extern template SciP<I, Lazy<Zephran::Number::Number>> number<I>();                                                      \
    extern template DigitsP<I, I, false> digitText<I>();
QZ_ZEPHRAN_NUMBERS_EXTERN(Data::ByteString::ByteString)
QZ_ZEPHRAN_NUMBERS_EXTERN(Data::Text::Internal::Text)
#undef QZ_ZEPHRAN_NUMBERS_EXTERN

} // namespace qz::Data::Zephran::Internal::Numbers

namespace qz {
namespace Data::Zephran::Internal::Numbers {
template <class T>
struct ShowForced : ShowDefaults<Lazy<T>> {
    static void showsPrec(Int d, const Lazy<T>& x, String& out) { ShowInstance<T>::showsPrec(d, x.force(), out); }
};
} // namespace Data::Zephran::Internal::Numbers
// The deferred values of number and of the exact rational forms render as their values
// (demanding them).
template <>
struct ShowInstance<Lazy<Data::Zephran::Number::Number>> : Data::Zephran::Internal::Numbers::ShowForced<Data::Zephran::Number::Number> {};
template <>
struct ShowInstance<Lazy<Data::Zephran::Internal::Numbers::Rational>>
    : Data::Zephran::Internal::Numbers::ShowForced<Data::Zephran::Internal::Numbers::Rational> {};
template <>
struct ShowInstance<Lazy<Data::Zephran::Internal::Numbers::Scientific>>
    : Data::Zephran::Internal::Numbers::ShowForced<Data::Zephran::Internal::Numbers::Scientific> {};
} // namespace qz
