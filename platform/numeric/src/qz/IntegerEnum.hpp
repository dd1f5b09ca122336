/*
 * Steps Integer and Natural values up and down and builds lists from them. In both instances a
 * list method reduces to a start, a step and a stopping test, held by a stateful closure that
 * `generate` runs: each call gives one element, and nullopt ends the list. Integer steps are
 * signed, so one progression serves both directions. A Natural step cannot be negative, so the
 * first two elements are compared to pick a direction, and downward lists use a separate closure.
 */
#pragma once
// Enumeration of the big numbers. Neither has bounds: `enumFrom` and an upward `enumFromThen`
// never end. Integer's fromEnum keeps the low 64 bits; Natural stops a downward enumeration at 0
// and its `pred 0` underflows (ArithException).
#include "Orvik/Num/Integer.hpp"
#include "qz/Enum.hpp"

namespace qz {

namespace EnumDetail {
// x, x + step, ... while `keep`; `add` advances.
template <class T, class Add, class Keep>
List<T> bigProgression(T x, Add add, Keep keep) {
    // The closure owns x, add and keep by value because it may run after the caller's arguments
    // are gone; it is mutable because x is the running position.
    return generate<T>([x = std::move(x), add, keep]() mutable -> std::optional<T> {
        if (!keep(x)) return std::nullopt;
        // The successor is computed before the current element is handed out, so the state is one
        // step ahead: 1 to 3 returns 3 while already holding 4, and the next call fails `keep`.
        // `add` must therefore accept the last kept element.
        T y = add(x);
        std::swap(x, y);
        return y;
    });
}
[[noreturn]] void naturalToEnumError();
[[noreturn]] void naturalFromEnumError();
} // namespace EnumDetail

template <>
struct EnumInstance<Orvik::Num::Integer::Integer> {
    using Integer = Orvik::Num::Integer::Integer;
    static Integer succ(const Integer& x) {
        return Orvik::Num::Integer::integerAdd(x, Integer::IS(1));
    }
    static Integer pred(const Integer& x) {
        return Orvik::Num::Integer::integerSub(x, Integer::IS(1));
    }
    static Integer toEnum(Int n) noexcept { return Integer::IS(n); }
    static Int fromEnum(const Integer& x) noexcept { return Orvik::Num::Integer::integerToInt(x); }
    static List<Integer> enumFrom(const Integer& x) {
        return by(x, Integer::IS(1), [](const Integer&) { return true; });
    }
    static List<Integer> enumFromThen(const Integer& x, const Integer& y) {
        // y - x may be negative or zero, so the same call also descends or repeats x: 5 then 3
        // gives 5, 3, 1, -1 and so on.
        return by(x, Orvik::Num::Integer::integerSub(y, x), [](const Integer&) { return true; });
    }
    static List<Integer> enumFromTo(const Integer& x, const Integer& lim) {
        // lim is captured by copy, since a reference parameter could dangle once the list outlives
        // this call. A start above lim gives an empty list.
        return by(x, Integer::IS(1), [lim](const Integer& v) { return v <= lim; });
    }
    // Upward for a step >= 0 (a step of 0 repeats x while x is not beyond the limit), else
    // downward.
    static List<Integer> enumFromThenTo(const Integer& x, const Integer& y, const Integer& lim) {
        if (y >= x)
            return by(x, Orvik::Num::Integer::integerSub(y, x),
                      [lim](const Integer& v) { return v <= lim; });
        // The step is negative here, so the test flips: 10, 7 down to 2 gives 10, 7, 4 and stops
        // at 1.
        return by(x, Orvik::Num::Integer::integerSub(y, x),
                  [lim](const Integer& v) { return v >= lim; });
    }

  private:
    template <class Keep>
    static List<Integer> by(const Integer& x, Integer step, Keep keep) {
        return EnumDetail::bigProgression<Integer>(
            x, [step](const Integer& v) { return Orvik::Num::Integer::integerAdd(v, step); }, keep);
    }
};

template <>
struct EnumInstance<Orvik::Num::Natural::Natural> {
    using Natural = Orvik::Num::Natural::Natural;
    static Natural succ(const Natural& n) {
        return Orvik::Num::Natural::naturalAdd(n, Natural::NS(1));
    }
    static Natural pred(const Natural& n) {
        return Orvik::Num::Natural::naturalSubThrow(n, Natural::NS(1));
    }
    static Natural toEnum(Int n) {
        // Must precede the cast, which would turn -1 into the largest Word.
        if (n < 0) EnumDetail::naturalToEnumError();
        return Natural::NS(static_cast<Word>(n));
    }
    static Int fromEnum(const Natural& n);
    static List<Natural> enumFrom(const Natural& x) {
        return up(x, Natural::NS(1), [](const Natural&) { return true; });
    }
    static List<Natural> enumFromThen(const Natural& x, const Natural& y) {
        // The comparison fixes the order of subtraction, so naturalSubThrow has no underflow to
        // throw on either path. Equal elements go up with step 0.
        if (x <= y)
            return up(x, Orvik::Num::Natural::naturalSubThrow(y, x),
                      [](const Natural&) { return true; });
        return down(x, Orvik::Num::Natural::naturalSubThrow(x, y), Natural::NS(0));
    }
    static List<Natural> enumFromTo(const Natural& x, const Natural& lim) {
        return up(x, Natural::NS(1), [lim](const Natural& v) { return v <= lim; });
    }
    static List<Natural> enumFromThenTo(const Natural& x, const Natural& y, const Natural& lim) {
        if (x <= y)
            return up(x, Orvik::Num::Natural::naturalSubThrow(y, x),
                      [lim](const Natural& v) { return v <= lim; });
        return down(x, Orvik::Num::Natural::naturalSubThrow(x, y), lim);
    }

  private:
    template <class Keep>
    static List<Natural> up(const Natural& x, Natural step, Keep keep) {
        return EnumDetail::bigProgression<Natural>(
            x, [step](const Natural& v) { return Orvik::Num::Natural::naturalAdd(v, step); }, keep);
    }
    // x, x - step, ... while not below lim; the last element is the one a further step would take
    // below 0.
    static List<Natural> down(const Natural& x, Natural step, Natural lim) {
        // The position is an optional because the step below 0 has no Natural value: an empty cur
        // means the previous element was the last. With x 7, step 3 and lim 0 the list is 7, 4, 1;
        // 1 - 3 leaves cur empty and the next call ends it.
        return EnumDetail::generate<Natural>(
            [cur = std::optional<Natural>(x), step, lim]() mutable -> std::optional<Natural> {
                if (!cur || *cur < lim) return std::nullopt;
                std::optional<Natural> v = std::move(cur);
                // Refills cur after the move above left it with a moved-from value; the next call
                // must not read that.
                cur = Orvik::Num::Natural::naturalSub(*v, step);
                return v;
            });
    }
};

} // namespace qz
