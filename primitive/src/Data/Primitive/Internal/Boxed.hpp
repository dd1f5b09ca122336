#pragma once
// The one implementation behind boxed arrays (Data.Primitive.Array) and small arrays
// (Data.Primitive.SmallArray): a fixed number of slots of any copyable type, held in one
// allocation with the header. The two differ only in names and messages (the Flavor).
//
// Immutable arrays are handles to shared, never-written storage; mutable arrays are handles
// with identity. Nothing checks indices or slices (callers keep them inside the array);
// counts of zero or less copy nothing; every allocation size is checked, and sizes computed
// from other sizes (products, sums) raise "<module>.<function>: size overflow" instead of
// wrapping.
#include "Data/Primitive/Internal/Count.hpp"
#include "Data/Primitive/Internal/Read.hpp"
#include "Data/Primitive/Internal/Steps.hpp"
#include "qz/Exception.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Lazy.hpp"
#include "qz/Monoid.hpp"
#include "qz/Read.hpp"
#include "qz/Rc.hpp"
#include "qz/Show.hpp"
#include "qz/Tag.hpp"
#include "qz/Traversable.hpp"
#include "qz/Types.hpp"
#include "Text/ParserCombinators/ReadPrec.hpp"

#include <algorithm>
#include <compare>
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <ranges>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Data::Primitive::Internal::Boxed {

// Names, messages and the error call site of one of the two modules.
struct FlavorInfo {
    const char* module;         // "Data.Primitive.Array"
    const char* file;           // "./Data/Primitive/Array"
    int dieLine;                // line of the error call in die
    const char* fromListN;      // function named by the list-conversion messages
    const char* emptyProblem;   // "empty array" / "Empty SmallArray"
    int mfixLine;               // line of the error call of mfix's placeholder
};

// die fn problem: raises "<module>.<fn>: <problem>" with the call stack of die's error call.
[[noreturn]] void die(const FlavorInfo& fl, const char* fn, const char* problem);
// "mfix for <module> applied to strict function.", raised by the placeholder that mfix hands
// its function to learn the length.
[[noreturn]] void mfixStrict(const FlavorInfo& fl);

// The two modules' `a < b` differ where an element pair is unordered (a NaN): a boxed array's
// is `b > a`, which hands the element comparison b's element first, a small array's asks
// whether the walk of a against b gives LT.
struct ArrayFlavor {
    static const FlavorInfo& info() noexcept;
    static constexpr bool lessIsSwappedGreater = true;
};
struct SmallFlavor {
    static const FlavorInfo& info() noexcept;
    static constexpr bool lessIsSwappedGreater = false;
};

template <class A>
struct BoxedRep : RcObject {
    Int n = 0;   // constructed slots
    Int cap = 0; // room for slots

    static constexpr std::size_t align = std::max(alignof(A), alignof(std::max_align_t));
    static constexpr std::size_t offset = (sizeof(BoxedRep) + alignof(A) - 1) / alignof(A) * alignof(A);

    A* slots() noexcept { return std::launder(reinterpret_cast<A*>(reinterpret_cast<std::byte*>(this) + offset)); }

    // Room for cap slots, none constructed. A negative or impossible size throws
    // std::bad_array_new_length.
    static BoxedRep* allocate(Int cap) {
        if (cap < 0 || static_cast<std::size_t>(cap) > (std::size_t{1} << 60) / sizeof(A))
            throw std::bad_array_new_length();
        void* mem = ::operator new(offset + static_cast<std::size_t>(cap) * sizeof(A), std::align_val_t(align));
        auto* r = new (mem) BoxedRep;
        r->cap = cap;
        return r;
    }
    // The shared empty array of this element type: made once, never freed.
    static BoxedRep* empty() {
        static BoxedRep* const e = [] {
            BoxedRep* r = allocate(0);
            r->rcRetain();
            return r;
        }();
        return e;
    }
    static void rcDestroy(BoxedRep* r) noexcept {
        std::destroy_n(r->slots(), r->n);
        r->~BoxedRep();
        ::operator delete(static_cast<void*>(r), std::align_val_t(align));
    }
};

template <class A>
Rc<BoxedRep<A>> emptyRep() {
    BoxedRep<A>* e = BoxedRep<A>::empty();
    e->rcRetain();
    return Rc<BoxedRep<A>>::adopt(e);
}

template <class A, class Fl>
class MutableBoxed;

template <class A, class Fl>
class Boxed {
public:
    using value_type = A;
    Boxed() : r_(emptyRep<A>()) {}
    explicit Boxed(Rc<BoxedRep<A>> r) noexcept : r_(std::move(r)) {}

    Int size() const noexcept { return r_->n; }
    const A& operator[](Int i) const noexcept { return r_->slots()[i]; }
    const A* begin() const noexcept { return r_->slots(); }
    const A* end() const noexcept { return r_->slots() + r_->n; }
    std::span<const A> span() const noexcept { return {begin(), static_cast<std::size_t>(size())}; }
    const Rc<BoxedRep<A>>& rep() const noexcept { return r_; }

private:
    Rc<BoxedRep<A>> r_;
};

template <class A, class Fl>
class MutableBoxed {
public:
    using value_type = A;
    explicit MutableBoxed(Rc<BoxedRep<A>> r) noexcept : r_(std::move(r)) {}

    Int size() const noexcept { return r_->n; }
    A* slots() const noexcept { return r_->slots(); }
    const Rc<BoxedRep<A>>& rep() const noexcept { return r_; }
    // Identity: both handles name the same array.
    friend bool operator==(const MutableBoxed& a, const MutableBoxed& b) noexcept { return a.r_ == b.r_; }

private:
    Rc<BoxedRep<A>> r_;
};

// Fills a fresh array slot by slot; an exception part-way destroys what was built.
template <class A>
class Builder {
public:
    explicit Builder(Int cap) : r_(Rc<BoxedRep<A>>::adopt(BoxedRep<A>::allocate(cap))) {}
    template <class... X>
    void emplace(X&&... x) {
        BoxedRep<A>* r = r_.get();
        new (r->slots() + r->n) A(std::forward<X>(x)...);
        ++r->n;
    }
    template <class It>
    void copy(It first, Int n) {
        for (Int i = 0; i < n; ++i, ++first) emplace(*first);
    }
    template <class Fl>
    Boxed<A, Fl> frozen() && { return Boxed<A, Fl>(std::move(r_)); }
    template <class Fl>
    MutableBoxed<A, Fl> mut() && { return MutableBoxed<A, Fl>(std::move(r_)); }

private:
    Rc<BoxedRep<A>> r_;
};

template <class Fl>
Int checkedMul(Int a, Int b, const char* fn) {
    Int r;
    if (__builtin_mul_overflow(a, b, &r)) die(Fl::info(), fn, "size overflow");
    return r;
}
template <class Fl>
Int checkedAdd(Int a, Int b, const char* fn) {
    Int r;
    if (__builtin_add_overflow(a, b, &r)) die(Fl::info(), fn, "size overflow");
    return r;
}

// The operations, generic over the flavor ------------------------------------------------

template <class A, class Fl>
Boxed<A, Fl> emptyOf() {
    return Boxed<A, Fl>();
}

template <class A, class Fl, class X>
MutableBoxed<A, Fl> newBoxed(Int n, const X& x) {
    Builder<A> b(n);
    for (Int i = 0; i < n; ++i) b.emplace(x);
    return std::move(b).template mut<Fl>();
}

template <class A, class Fl>
Boxed<A, Fl> cloneBoxed(const A* p, Int n) {
    Builder<A> b(n);
    b.copy(p, n);
    return std::move(b).template frozen<Fl>();
}
template <class A, class Fl>
MutableBoxed<A, Fl> cloneMutableBoxed(const A* p, Int n) {
    Builder<A> b(n);
    b.copy(p, n);
    return std::move(b).template mut<Fl>();
}

// Copies n slots; within one array the ranges may overlap.
template <class A>
void copySlots(A* dst, const A* src, Int n) {
    if (n <= 0 || dst == src) return;
    if (dst > src && dst < src + n) std::copy_backward(src, src + n, dst + n);
    else std::copy(src, src + n, dst);
}

// fromListN n xs: exactly n elements; a list of any other length raises the
// "list length greater/less than specified size" messages (the first as soon as element
// n + 1 is reached, so an endless list is fine). A count of 0 gives the shared empty array
// without looking at the list, so a longer list is accepted there.
template <class A, class Fl, std::ranges::input_range R>
Boxed<A, Fl> fromListNImpl(Int n, R&& xs) {
    const FlavorInfo& fl = Fl::info();
    if (n == 0) return Boxed<A, Fl>();
    auto it = std::ranges::begin(xs);
    auto end = std::ranges::end(xs);
    if (n < 0) {
        if (it != end) die(fl, fl.fromListN, "list length greater than specified size");
        die(fl, fl.fromListN, "list length less than specified size");
    }
    Builder<A> b(n);
    Int i = 0;
    for (; it != end; ++it, ++i) {
        if (i >= n) die(fl, fl.fromListN, "list length greater than specified size");
        b.emplace(*it);
    }
    if (i != n) die(fl, fl.fromListN, "list length less than specified size");
    return std::move(b).template frozen<Fl>();
}
template <class A, class Fl, std::ranges::input_range R>
Boxed<A, Fl> fromListImpl(R&& xs) {
    Int n = 0;
    for (auto it = std::ranges::begin(xs); it != std::ranges::end(xs); ++it) ++n;
    return fromListNImpl<A, Fl>(n, xs);
}

// n slots: x first, then the elements of xs; slots xs does not reach keep x.
template <class A, class Fl, std::ranges::input_range R>
Boxed<A, Fl> unsafeFromListNImpl(Int n, const A& x, R&& xs) {
    if (n == 0) return Boxed<A, Fl>();
    MutableBoxed<A, Fl> m = newBoxed<A, Fl>(n, x);
    Int i = 1;
    for (auto it = std::ranges::begin(xs); it != std::ranges::end(xs) && i < n; ++it, ++i) m.slots()[i] = *it;
    return Boxed<A, Fl>(m.rep());
}

// Equality and ordering --------------------------------------------------------------------

// Lengths first, then the elements from the last index down.
template <class A, class C, class Fl, class Eq>
bool liftEqImpl(Eq&& eq, const Boxed<A, Fl>& a, const Boxed<C, Fl>& b) {
    if (a.size() != b.size()) return false;
    for (Int i = a.size() - 1; i >= 0; --i)
        if (!eq(a[i], b[i])) return false;
    return true;
}
template <class A, class Fl>
    requires std::equality_comparable<A>
bool operator==(const Boxed<A, Fl>& a, const Boxed<A, Fl>& b) {
    return liftEqImpl([](const A& x, const A& y) { return x == y; }, a, b);
}

// The elements from index 0 while both have them; then the shorter array is less.
template <class A, class C, class Fl, class Cmp>
Ordering liftCompareImpl(Cmp&& cmp, const Boxed<A, Fl>& a, const Boxed<C, Fl>& b) {
    Int n = std::min(a.size(), b.size());
    for (Int i = 0; i < n; ++i) {
        Ordering o = cmp(a[i], b[i]);
        if (o != EQ) return o;
    }
    return qz::compare(a.size(), b.size());
}
template <class A, class Fl>
    requires std::three_way_comparable<A>
auto operator<=>(const Boxed<A, Fl>& a, const Boxed<A, Fl>& b) -> std::compare_three_way_result_t<A> {
    Int n = std::min(a.size(), b.size());
    for (Int i = 0; i < n; ++i) {
        auto o = a[i] <=> b[i];
        if (o != 0) return o;
    }
    return a.size() <=> b.size();
}
template <class A, class Fl>
    requires std::three_way_comparable<A>
Ordering compare(const Boxed<A, Fl>& a, const Boxed<A, Fl>& b) {
    // An unordered answer (a NaN element decides) is GT, as the element type's compare says.
    return qz::toOrdering(a <=> b);
}
// The ordering operators answer from compare's walk (an unordered element pair, a NaN, is
// GT), not from <=>'s unordered result, so a NaN makes an array greater whichever side it is
// on: `<=` is "not GT" and `>` is "GT" of the walk of a against b, `>=` is `<=` with the
// operands swapped, and `<` is "LT" of the walk (small arrays) or `>` swapped (boxed arrays).
template <class A, class Fl>
    requires std::three_way_comparable<A>
bool operator<(const Boxed<A, Fl>& a, const Boxed<A, Fl>& b) {
    if constexpr (Fl::lessIsSwappedGreater) return compare(b, a) == GT;
    else return compare(a, b) == LT;
}
template <class A, class Fl>
    requires std::three_way_comparable<A>
bool operator<=(const Boxed<A, Fl>& a, const Boxed<A, Fl>& b) {
    return compare(a, b) != GT;
}
template <class A, class Fl>
    requires std::three_way_comparable<A>
bool operator>(const Boxed<A, Fl>& a, const Boxed<A, Fl>& b) {
    return compare(a, b) == GT;
}
template <class A, class Fl>
    requires std::three_way_comparable<A>
bool operator>=(const Boxed<A, Fl>& a, const Boxed<A, Fl>& b) {
    return compare(b, a) != GT;
}
// max a b is a when a compares GT, else b; min a b is b when a compares GT, else a. So on
// arrays that compare EQ, max answers its second argument and min its first.
template <class A, class Fl>
    requires std::three_way_comparable<A>
const Boxed<A, Fl>& max(const Boxed<A, Fl>& a, const Boxed<A, Fl>& b) {
    return compare(a, b) == GT ? a : b;
}
template <class A, class Fl>
    requires std::three_way_comparable<A>
const Boxed<A, Fl>& min(const Boxed<A, Fl>& a, const Boxed<A, Fl>& b) {
    return compare(a, b) == GT ? b : a;
}

// The elements rendered by a list renderer sl, which takes them as a span or a std::vector.
template <class A, class Fl, class SL>
void liftShowsPrecImpl(SL&& sl, const Boxed<A, Fl>& a, String& out) {
    if constexpr (std::is_invocable_v<SL&, std::span<const A>, String&>) sl(a.span(), out);
    else sl(std::vector<A>(a.begin(), a.end()), out);
}
// A list of arrays in the standard list layout, each array rendered by sl.
template <class A, class Fl, class SL>
void liftShowListImpl(SL&& sl, std::span<const Boxed<A, Fl>> as, String& out) {
    showListWith([&sl](const Boxed<A, Fl>& a, String& o) { liftShowsPrecImpl(sl, a, o); }, as, out);
}

// Functor, applicative, alternative ---------------------------------------------------------

// pure x: one slot holding x.
template <class A, class Fl>
Boxed<A, Fl> pureOf(A x) {
    Builder<A> b(1);
    b.emplace(std::move(x));
    return std::move(b).template frozen<Fl>();
}

template <class A, class Fl, class F, class B = std::decay_t<std::invoke_result_t<F&, const A&>>>
Boxed<B, Fl> fmap(F&& f, const Boxed<A, Fl>& xs) {
    if (xs.size() == 0) return Boxed<B, Fl>();
    Builder<B> b(xs.size());
    for (const A& x : xs) b.emplace(f(x));
    return std::move(b).template frozen<Fl>();
}

// x <$ xs: as many copies of x as xs has elements.
template <class B, class A, class Fl>
Boxed<B, Fl> replace(const B& x, const Boxed<A, Fl>& xs) {
    if (xs.size() == 0) return Boxed<B, Fl>();
    MutableBoxed<B, Fl> m = newBoxed<B, Fl>(xs.size(), x);
    return Boxed<B, Fl>(m.rep());
}

// fs <*> xs: every function applied to every argument, functions outer.
template <class F, class A, class Fl, class B = std::decay_t<std::invoke_result_t<const F&, const A&>>>
Boxed<B, Fl> ap(const Boxed<F, Fl>& fs, const Boxed<A, Fl>& xs) {
    Int total = checkedMul<Fl>(fs.size(), xs.size(), "<*>");
    if (total == 0) return Boxed<B, Fl>();
    Builder<B> b(total);
    for (const F& f : fs)
        for (const A& x : xs) b.emplace(f(x));
    return std::move(b).template frozen<Fl>();
}

template <class F, class A, class C, class Fl,
          class B = std::decay_t<std::invoke_result_t<F&, const A&, const C&>>>
Boxed<B, Fl> liftA2(F&& f, const Boxed<A, Fl>& xs, const Boxed<C, Fl>& ys) {
    Int total = checkedMul<Fl>(xs.size(), ys.size(), "liftA2");
    if (total == 0) return Boxed<B, Fl>();
    Builder<B> b(total);
    for (const A& x : xs)
        for (const C& y : ys) b.emplace(f(x, y));
    return std::move(b).template frozen<Fl>();
}

// xs *> ys: as many copies of ys, one after another, as xs has elements.
template <class A, class B, class Fl>
Boxed<B, Fl> apRight(const Boxed<A, Fl>& xs, const Boxed<B, Fl>& ys) {
    Int total = checkedMul<Fl>(xs.size(), ys.size(), "*>");
    if (total == 0) return Boxed<B, Fl>();
    Builder<B> b(total);
    for (Int i = 0; i < xs.size(); ++i) b.copy(ys.begin(), ys.size());
    return std::move(b).template frozen<Fl>();
}

// xs <* ys: each element of xs repeated as often as ys has elements.
template <class A, class B, class Fl>
Boxed<A, Fl> apLeft(const Boxed<A, Fl>& xs, const Boxed<B, Fl>& ys) {
    Int total = checkedMul<Fl>(xs.size(), ys.size(), "<*");
    if (total == 0) return Boxed<A, Fl>();
    Builder<A> b(total);
    for (const A& x : xs)
        for (Int j = 0; j < ys.size(); ++j) b.emplace(x);
    return std::move(b).template frozen<Fl>();
}

// xs <|> ys: xs followed by ys.
template <class A, class Fl>
Boxed<A, Fl> alt(const Boxed<A, Fl>& xs, const Boxed<A, Fl>& ys) {
    Int total = checkedAdd<Fl>(xs.size(), ys.size(), "<|>");
    if (total == 0) return Boxed<A, Fl>();
    Builder<A> b(total);
    b.copy(xs.begin(), xs.size());
    b.copy(ys.begin(), ys.size());
    return std::move(b).template frozen<Fl>();
}
template <class A, class Fl>
Boxed<A, Fl> mplus(const Boxed<A, Fl>& xs, const Boxed<A, Fl>& ys) {
    return alt(xs, ys);
}
template <class A, class Fl>
Boxed<A, Fl> append(const Boxed<A, Fl>& xs, const Boxed<A, Fl>& ys) {
    return alt(xs, ys);
}
template <class A, class Fl>
Boxed<A, Fl> operator+(const Boxed<A, Fl>& xs, const Boxed<A, Fl>& ys) {
    return alt(xs, ys);
}

// some and many: defined only for the empty array (any other would be endless).
template <class A, class Fl>
Boxed<std::vector<A>, Fl> some(const Boxed<A, Fl>& xs) {
    if (xs.size() != 0) die(Fl::info(), "some", "infinite arrays are not well defined");
    return Boxed<std::vector<A>, Fl>();
}
template <class A, class Fl>
Boxed<std::vector<A>, Fl> many(const Boxed<A, Fl>& xs) {
    if (xs.size() != 0) die(Fl::info(), "many", "infinite arrays are not well defined");
    static const Boxed<std::vector<A>, Fl> one = [] {
        Builder<std::vector<A>> b(1);
        b.emplace();
        return std::move(b).template frozen<Fl>();
    }();
    return one;
}

// Monad ------------------------------------------------------------------------------------

// xs >>= f: the concatenation of f(x0), f(x1), ...; f is applied from the last element to
// the first, and empty results are dropped before the one allocation.
template <class A, class Fl, class F, class R = std::decay_t<std::invoke_result_t<F&, const A&>>>
R bind(const Boxed<A, Fl>& xs, F&& f) {
    using B = typename R::value_type;
    if (xs.size() == 0) return R();
    std::vector<R> stack;
    Int total = 0;
    for (Int i = xs.size() - 1; i >= 0; --i) {
        R r = f(xs[i]);
        if (r.size() != 0) {
            total = checkedAdd<Fl>(total, r.size(), ">>=");
            stack.push_back(std::move(r));
        }
    }
    if (total == 0) return R();
    Builder<B> b(total);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) b.copy(it->begin(), it->size());
    return std::move(b).template frozen<Fl>();
}

template <class A, class B, class Fl>
Boxed<std::pair<A, B>, Fl> mzip(const Boxed<A, Fl>& xs, const Boxed<B, Fl>& ys) {
    Int n = std::min(xs.size(), ys.size());
    if (n == 0) return Boxed<std::pair<A, B>, Fl>();
    Builder<std::pair<A, B>> b(n);
    for (Int i = 0; i < n; ++i) b.emplace(xs[i], ys[i]);
    return std::move(b).template frozen<Fl>();
}
template <class F, class A, class B, class Fl, class C = std::decay_t<std::invoke_result_t<F&, const A&, const B&>>>
Boxed<C, Fl> mzipWith(F&& f, const Boxed<A, Fl>& xs, const Boxed<B, Fl>& ys) {
    Int n = std::min(xs.size(), ys.size());
    if (n == 0) return Boxed<C, Fl>();
    Builder<C> b(n);
    for (Int i = 0; i < n; ++i) b.emplace(f(xs[i], ys[i]));
    return std::move(b).template frozen<Fl>();
}
// Two fresh arrays (also when empty) of the first and of the second components.
template <class A, class B, class Fl>
std::pair<Boxed<A, Fl>, Boxed<B, Fl>> munzip(const Boxed<std::pair<A, B>, Fl>& ps) {
    Builder<A> as(ps.size());
    Builder<B> bs(ps.size());
    for (const auto& p : ps) {
        as.emplace(p.first);
        bs.emplace(p.second);
    }
    return {std::move(as).template frozen<Fl>(), std::move(bs).template frozen<Fl>()};
}

// Semigroup and monoid ---------------------------------------------------------------------

template <class A, class Fl>
Boxed<A, Fl> mconcat(const std::vector<Boxed<A, Fl>>& xss) {
    Int total = 0;
    for (const auto& xs : xss) total = checkedAdd<Fl>(total, xs.size(), "mconcat");
    if (total == 0) return Boxed<A, Fl>();
    Builder<A> b(total);
    for (const auto& xs : xss) b.copy(xs.begin(), xs.size());
    return std::move(b).template frozen<Fl>();
}
// sconcat of a non-empty list.
template <class A, class Fl>
Boxed<A, Fl> sconcat(const std::vector<Boxed<A, Fl>>& xss) {
    return mconcat(xss);
}

// stimes k xs: xs repeated k times, k of any whole-number type (a machine integer, Integer,
// Natural); 0 gives the empty array, a negative k raises "<module>.stimes: negative
// multiplier".
template <IntegralCount K, class A, class Fl>
Boxed<A, Fl> stimes(const K& k, const Boxed<A, Fl>& xs) {
    if (countIsNegative(k)) die(Fl::info(), "stimes", "negative multiplier");
    if (countIsZero(k) || xs.size() == 0) return Boxed<A, Fl>();
    std::optional<Int> count = countAsInt(k);
    if (!count) die(Fl::info(), "stimes", "size overflow");
    Int c = *count;
    Int total = checkedMul<Fl>(c, xs.size(), "stimes");
    if (total == 0) return Boxed<A, Fl>();
    Builder<A> b(total);
    for (Int i = 0; i < c; ++i) b.copy(xs.begin(), xs.size());
    return std::move(b).template frozen<Fl>();
}

// Folds (every one walks by index) ----------------------------------------------------------

// f(x0, f(x1, ... f(x(n-1), z))). Lazy in the accumulator when z is a Lazy or f takes its
// second argument as a Lazy<B>: a step that does not force the rest ends the fold. An f that
// takes the accumulator's value needs it first: computed from the last element.
template <class A, class Fl, class F, class B>
B foldr(F&& f, Lazy<B> z, const Boxed<A, Fl>& xs) {
    return lazyFoldrAt<B>([xs](Int i) -> const A& { return xs[i]; }, xs.size(), std::forward<F>(f), std::move(z));
}
template <class A, class Fl, class F, class B>
B foldr(F&& f, B z, const Boxed<A, Fl>& xs) {
    if constexpr (std::is_invocable_v<F&, const A&, B>) {
        for (Int i = xs.size() - 1; i >= 0; --i) z = f(xs[i], std::move(z));
        return z;
    } else {
        return Internal::Boxed::foldr(std::forward<F>(f), Lazy<B>::ready(std::move(z)), xs);
    }
}
template <class A, class Fl, class F, class B>
B foldr_(F&& f, B z, const Boxed<A, Fl>& xs) {
    return foldr(std::forward<F>(f), std::move(z), xs);
}
template <class A, class Fl, class F, class B>
B foldl(F&& f, B z, const Boxed<A, Fl>& xs) {
    for (const A& x : xs) z = f(std::move(z), x);
    return z;
}
template <class A, class Fl, class F, class B>
B foldl_(F&& f, B z, const Boxed<A, Fl>& xs) {
    return foldl(std::forward<F>(f), std::move(z), xs);
}
// foldr1: the last element stands for f x(n-1) z; lazy as foldr when f takes a Lazy<A>.
template <class A, class Fl, class F>
A foldr1(F&& f, const Boxed<A, Fl>& xs) {
    if (xs.size() == 0) die(Fl::info(), "foldr1", Fl::info().emptyProblem);
    if constexpr (std::is_invocable_v<F&, const A&, A>) {
        A acc = xs[xs.size() - 1];
        for (Int i = xs.size() - 2; i >= 0; --i) acc = f(xs[i], std::move(acc));
        return acc;
    } else {
        const Int n = xs.size();
        return lazyFoldrAt<A>([xs](Int i) -> const A& { return xs[i]; }, n - 1, std::forward<F>(f),
                              Lazy<A>([xs, n] { return xs[n - 1]; }));
    }
}
template <class A, class Fl, class F>
A foldl1(F&& f, const Boxed<A, Fl>& xs) {
    if (xs.size() == 0) die(Fl::info(), "foldl1", Fl::info().emptyProblem);
    A acc = xs[0];
    for (Int i = 1; i < xs.size(); ++i) acc = f(std::move(acc), xs[i]);
    return acc;
}
template <class A, class Fl>
std::vector<A> toList(const Boxed<A, Fl>& xs) {
    return std::vector<A>(xs.begin(), xs.end());
}
template <class A, class Fl>
bool null(const Boxed<A, Fl>& xs) noexcept {
    return xs.size() == 0;
}
template <class A, class Fl>
Int length(const Boxed<A, Fl>& xs) noexcept {
    return xs.size();
}
template <class A, class Fl>
bool elem(const A& x, const Boxed<A, Fl>& xs) {
    for (const A& y : xs)
        if (x == y) return true;
    return false;
}
template <class A, class Fl>
A maximum(const Boxed<A, Fl>& xs) {
    if (xs.size() == 0) die(Fl::info(), "maximum", Fl::info().emptyProblem);
    // The element max, acc <= x ? x : acc: of two equal elements the later one; an element
    // unordered with the accumulator (a NaN) leaves it.
    A acc = xs[0];
    for (Int i = 1; i < xs.size(); ++i)
        if (acc <= xs[i]) acc = xs[i];
    return acc;
}
template <class A, class Fl>
A minimum(const Boxed<A, Fl>& xs) {
    if (xs.size() == 0) die(Fl::info(), "minimum", Fl::info().emptyProblem);
    // The element min, acc <= x ? acc : x: of two equal elements the earlier one; an element
    // unordered with the accumulator (a NaN) replaces it.
    A acc = xs[0];
    for (Int i = 1; i < xs.size(); ++i)
        if (!(acc <= xs[i])) acc = xs[i];
    return acc;
}
template <class A, class Fl>
A sum(const Boxed<A, Fl>& xs) {
    A acc = A(0);
    for (const A& x : xs) acc = acc + x;
    return acc;
}
template <class A, class Fl>
A product(const Boxed<A, Fl>& xs) {
    A acc = A(1);
    for (const A& x : xs) acc = acc * x;
    return acc;
}

// The monoid folds. foldMap and fold give f(x0) <> (f(x1) <> ... <> mempty), which the
// monoid's laws let one concatenation compute; f is applied in index order, and not past a
// part that absorbs what follows it (qz::absorbs: a First that holds a value, a true Any), as
// the right-nested fold would never demand the rest there. foldMap_ keeps one accumulator,
// appending f(x_i) to it from index 0.
template <class A, class Fl, class F, class M = std::decay_t<std::invoke_result_t<F&, const A&>>>
    requires qz::Monoid<M>
M foldMap(F&& f, const Boxed<A, Fl>& xs) {
    std::vector<M> parts;
    parts.reserve(static_cast<std::size_t>(xs.size()));
    for (Int i = 0; i < xs.size() && (i == 0 || !qz::absorbs(parts.back())); ++i) parts.push_back(f(xs[i]));
    return qz::mconcat(parts);
}
template <class A, class Fl>
    requires qz::Monoid<A>
A fold(const Boxed<A, Fl>& xs) {
    Int n = 0;
    while (n < xs.size() && (n == 0 || !qz::absorbs(xs[n - 1]))) ++n;
    return qz::mconcat(std::vector<A>(xs.begin(), xs.begin() + n));
}
template <class A, class Fl, class F, class M = std::decay_t<std::invoke_result_t<F&, const A&>>>
    requires qz::Monoid<M>
M foldMap_(F&& f, const Boxed<A, Fl>& xs) {
    M acc = qz::mempty<M>();
    for (const A& x : xs) qz::mappendInto(acc, f(x));
    return acc;
}

// Monad fix ---------------------------------------------------------------------------------

// mfix f: slot i is the deferred value v_i = element i of f(v_i). f is first applied to a
// placeholder that raises the mfix message, to learn the length, so f must not need its
// argument to decide how many elements it gives. f's array holds deferred elements
// (Lazy<T>) or the values themselves. A slot refers to itself until it has been evaluated
// (its computation is dropped then); one never demanded lives as long as the program.
template <class T, class Fl, class F>
Boxed<Lazy<T>, Fl> mfix(F f) {
    const auto probe = f(Lazy<T>([]() -> T { mfixStrict(Fl::info()); }));
    static_assert(std::is_same_v<std::decay_t<decltype(probe)>, Boxed<Lazy<T>, Fl>> ||
                      std::is_same_v<std::decay_t<decltype(probe)>, Boxed<T, Fl>>,
                  "mfix: f gives an array of T or of Lazy<T>");
    const Int n = probe.size();
    if (n == 0) return Boxed<Lazy<T>, Fl>();
    Builder<Lazy<T>> b(n);
    for (Int i = 0; i < n; ++i) {
        auto knot = std::make_shared<std::optional<Lazy<T>>>();
        Lazy<T> v([f, knot, i]() -> T {
            Lazy<T> self = **knot;
            knot->reset();
            const auto r = f(self);
            if constexpr (std::is_same_v<std::decay_t<decltype(r)>, Boxed<T, Fl>>) return r[i];
            else return r[i].force();
        });
        *knot = v;
        b.emplace(std::move(v));
    }
    return std::move(b).template frozen<Fl>();
}

// Traversals -------------------------------------------------------------------------------

// The elements of an array, in index order, as the runtime's traversal visits them.
template <class A, class Fl>
struct EachElement {
    using elem_type = A;
    const Boxed<A, Fl>& xs;
    template <class Visit>
    void operator()(Visit&& visit) const {
        for (const A& x : xs)
            if (!visit(x)) return;
    }
    std::size_t sizeHint() const noexcept { return static_cast<std::size_t>(xs.size()); }
};

// traverse in an applicative G: f is applied to the elements in index order and the effects
// are combined in that order; the array is built from the results at the end. In a G that
// binds at once (Maybe, Either) the first element without a result ends it: the combination
// would not look at the rest, so f is not applied to it.
template <class G, class A, class Fl, class F>
auto traverse(F&& f, const Boxed<A, Fl>& xs) {
    using GB = std::decay_t<std::invoke_result_t<F&, const A&>>;
    using B = qz::ElemIn<G, GB>;
    using Out = Boxed<B, Fl>;
    if (xs.size() == 0) return qz::App<G, Out>(qz::pure<G>(Out()));
    if constexpr (qz::detail::AtOnce<G>::value) {
        return qz::detail::traverseElems<G>(f, EachElement<A, Fl>{xs}, [](std::vector<B>&& v) {
            Builder<B> b(static_cast<Int>(v.size()));
            for (B& y : v) b.emplace(std::move(y));
            return std::move(b).template frozen<Fl>();
        });
    } else {
        std::vector<GB> acts;
        acts.reserve(static_cast<std::size_t>(xs.size()));
        for (const A& x : xs) acts.push_back(f(x));
        return qz::detail::joinActions<G, B>(std::move(acts), [](std::vector<B> v) {
            Builder<B> b(static_cast<Int>(v.size()));
            for (B& y : v) b.emplace(std::move(y));
            return std::move(b).template frozen<Fl>();
        });
    }
}
template <class G, class GA, class Fl>
auto sequenceA(const Boxed<GA, Fl>& xs) {
    return traverse<G>([](const GA& g) { return g; }, xs);
}

// The strict map: every result computed, in index order, before the array is returned.
template <class A, class Fl, class F, class B = std::decay_t<std::invoke_result_t<F&, const A&>>>
Boxed<B, Fl> mapStrict(F&& f, const Boxed<A, Fl>& xs) {
    return fmap(std::forward<F>(f), xs);
}

// The effectful traversal run directly: f's effects happen in index order, each completed
// before the next element is read; no shared empty result.
template <class A, class Fl, class F, class B = std::decay_t<std::invoke_result_t<F&, const A&>>>
Boxed<B, Fl> traverseP(F&& f, const Boxed<A, Fl>& xs) {
    Builder<B> b(xs.size());
    for (Int i = 0; i < xs.size(); ++i) b.emplace(f(xs[i]));
    return std::move(b).template frozen<Fl>();
}
// The same in a primitive monad M whose actions f gives: an action that, when it runs,
// allocates the result, then runs f's action for each element from index 0 and stores its
// result before the next one is made.
template <Control::Monad::Primitive::PrimMonad M, class A, class Fl, class F>
auto traverseP(F f, const Boxed<A, Fl>& xs) {
    using B = qz::ElemIn<M, std::decay_t<std::invoke_result_t<F&, const A&>>>;
    return stepsP<M>(
        xs.size(), [n = xs.size()] { return Builder<B>(n); }, [f = std::move(f), xs](Int i) { return f(xs[i]); },
        [](Builder<B>& b, Int, B y) { b.emplace(std::move(y)); },
        [](Builder<B>& b) { return std::move(b).template frozen<Fl>(); });
}

// Reading: the list form at any precedence, or "fromList" and a list, or "fromListN", a count
// and a list, when the precedence is at most 10, optionally in parentheses. A count that does
// not match its list raises the fromListN messages while reading.
// rl(p, s) reads an element list at precedence p: the bare list at the context's precedence,
// the tagged forms' lists at 10.
template <class A, class Fl, class ReadListAt>
ReadS<Boxed<A, Fl>> readsWithListAt(ReadListAt&& rl, Int d, std::u32string_view s) {
    using Read::FromListTag;
    ReadS<Boxed<A, Fl>> out;
    for (auto& [xs, rest] : rl(d, skipSpaces(s))) out.emplace_back(fromListImpl<A, Fl>(xs), rest);
    auto tagged = parens(
        [&](Int p, std::u32string_view in) {
            ReadS<Boxed<A, Fl>> res;
            if (p > 10) return res;
            for (auto& [tag, afterTag] : Read::lexTag(skipSpaces(in))) {
                if (tag == FromListTag) {
                    for (auto& [xs, rest] : rl(Int{10}, afterTag)) res.emplace_back(fromListImpl<A, Fl>(xs), rest);
                } else {
                    for (auto& [n, afterN] : ReadInstance<Int>::readsPrec(10, afterTag))
                        for (auto& [xs, rest] : rl(Int{10}, afterN)) res.emplace_back(fromListNImpl<A, Fl>(n, xs), rest);
                }
            }
            return res;
        },
        d, s);
    for (auto& p : tagged) out.push_back(std::move(p));
    return out;
}
// The same with a list reader rl(s) that takes no precedence.
template <class A, class Fl, class ReadList>
ReadS<Boxed<A, Fl>> liftReadsPrecImpl(ReadList&& rl, Int d, std::u32string_view s) {
    return readsWithListAt<A, Fl>([&rl](Int, std::u32string_view in) { return rl(in); }, d, s);
}

namespace RPrec = qz::Text::ParserCombinators::ReadPrec;

// The element type of a parsed list (a std::vector, or a String for characters).
template <class L>
using ListElem = std::ranges::range_value_t<L>;

// The array parser over a parser of element lists, run at the precedences above.
template <class Fl, class L>
RPrec::ReadPrec<Boxed<ListElem<L>, Fl>> liftReadPrecImpl(RPrec::ReadPrec<L> rl) {
    return RPrec::readS_to_Prec([rl = std::move(rl)](Int d, std::u32string_view s) {
        return readsWithListAt<ListElem<L>, Fl>([&rl](Int p, std::u32string_view in) { return RPrec::readPrec_to_S(rl, p, in); },
                                                d, s);
    });
}
// A bracketed, comma-separated list of such arrays.
template <class Fl, class L>
RPrec::ReadPrec<std::vector<Boxed<ListElem<L>, Fl>>> liftReadListPrecImpl(RPrec::ReadPrec<L> rl) {
    return RPrec::readS_to_Prec([one = liftReadPrecImpl<Fl>(std::move(rl))](Int, std::u32string_view s) {
        return readListWith([&one](Int d, std::u32string_view in) { return RPrec::readPrec_to_S(one, d, in); }, s);
    });
}
// The same list of arrays with a list reader rl(s) of elements.
template <class A, class Fl, class ReadList>
ReadS<std::vector<Boxed<A, Fl>>> liftReadListImpl(ReadList&& rl, std::u32string_view s) {
    return readListWith([&rl](Int d, std::u32string_view in) { return liftReadsPrecImpl<A, Fl>(rl, d, in); }, s);
}

// The element type's list parser: its own where it has one, else its list reader.
template <qz::Read A>
auto elementListPrec() {
    if constexpr (requires { ReadInstance<A>::readListPrec(); }) return ReadInstance<A>::readListPrec();
    else return RPrec::readS_to_Prec([](Int, std::u32string_view s) { return qz::readList<A>(s); });
}

} // namespace qz::Data::Primitive::Internal::Boxed

namespace qz {

// Rendered exactly as the list of the elements, at every precedence.
template <Show A, class Fl>
struct ShowInstance<Data::Primitive::Internal::Boxed::Boxed<A, Fl>>
    : ShowDefaults<Data::Primitive::Internal::Boxed::Boxed<A, Fl>> {
    static void showsPrec(Int, const Data::Primitive::Internal::Boxed::Boxed<A, Fl>& xs, String& out) {
        qz::showList<A>(xs.span(), out);
    }
};

template <Read A, class Fl>
struct ReadInstance<Data::Primitive::Internal::Boxed::Boxed<A, Fl>>
    : ReadDefaults<Data::Primitive::Internal::Boxed::Boxed<A, Fl>> {
    using T = Data::Primitive::Internal::Boxed::Boxed<A, Fl>;
    static ReadS<T> readsPrec(Int d, std::u32string_view s) {
        return Data::Primitive::Internal::Boxed::liftReadsPrecImpl<A, Fl>(
            [](std::u32string_view in) { return qz::readList<A>(in); }, d, s);
    }
    // The same forms as a parser, over the element type's list parser.
    static Text::ParserCombinators::ReadPrec::ReadPrec<T> readPrec() {
        return Data::Primitive::Internal::Boxed::liftReadPrecImpl<Fl>(Data::Primitive::Internal::Boxed::elementListPrec<A>());
    }
    // readList as a parser: a bracketed, comma-separated list of arrays.
    static Text::ParserCombinators::ReadPrec::ReadPrec<std::vector<T>> readListPrec() {
        return Data::Primitive::Internal::Boxed::liftReadListPrecImpl<Fl>(Data::Primitive::Internal::Boxed::elementListPrec<A>());
    }
};

} // namespace qz

// Deep evaluation: every element in index order. The class is declared here and brought by
// the module headers (Array.hpp, SmallArray.hpp), which include it.
namespace qz::Control::Vesk {
template <class T>
struct NFDataInstance;
template <class F>
struct NFData1Instance;
} // namespace qz::Control::Vesk

template <class A, class Fl>
    requires requires(const A& x) { qz::Control::Vesk::NFDataInstance<A>::rnf(x); }
struct qz::Control::Vesk::NFDataInstance<qz::Data::Primitive::Internal::Boxed::Boxed<A, Fl>> {
    static void rnf(const qz::Data::Primitive::Internal::Boxed::Boxed<A, Fl>& xs) {
        for (const A& x : xs) NFDataInstance<A>::rnf(x);
    }
};
namespace qz::Data::Primitive::Internal::Boxed {
// liftRnf of both array tags.
struct LiftRnfBoxed {
    template <class R, class A, class Fl>
    static void liftRnf(const R& r, const Boxed<A, Fl>& xs) {
        for (const A& x : xs) r(x);
    }
};
} // namespace qz::Data::Primitive::Internal::Boxed
