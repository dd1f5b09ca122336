#pragma once
// Small immutable arrays of shared values, and their mutable form while one is being built.
//
// An Array is a handle to a refcounted block of slots; copying the handle shares the block.
// Every operation that yields a changed array yields a new block and leaves its argument as it
// was. An MArray is the same kind of block while it is still being filled; unsafeFreeze and
// run turn it into an Array without copying, and from then on it is not written again (except
// by unsafeUpdateM while the array is still private to the code that built it).
//
// A fresh array made by new__ has placeholder slots; reading one raises
// "Data.HashMap.Internal.Array: Undefined element". Indices and counts are checked: a call
// outside the array raises an ErrorCall naming the operation instead of touching memory that
// is not there.
//
// The trie nodes keep their child arrays inline (see Data/HashMap/Internal.hpp); these arrays
// are what callers hand to the node building forms and what collision buckets are made of.
#include "Control/Vesk.hpp"
#include "Language/Lomen/Zyntax/Lift.hpp"
#include "qz/Deferral.hpp"
#include "qz/Exception.hpp"
#include "qz/Functor.hpp"
#include "qz/Lazy.hpp"
#include "qz/Monoid.hpp"
#include "qz/Rc.hpp"
#include "qz/RunAction.hpp"
#include "qz/Show.hpp"
#include "qz/Tag.hpp"
#include "qz/Traversable.hpp"
#include "qz/Types.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Data::HashMap::Internal {
// The package identifier the map's type constructor, constructors and builders are named under.
inline constexpr const char32_t* packageId = U"kolvar";
} // namespace qz::Data::HashMap::Internal

namespace qz::Data::HashMap::Internal::Array {

// Evaluating the placeholder of an unwritten slot.
[[noreturn]] void undefinedElem();

namespace detail {
// A broken precondition: an index or count outside the array.
[[noreturn]] void outOfRange(const char* op, Int i, Int n);

template <class T>
struct Block final : RcObject {
    std::vector<std::optional<T>> slots;
};

// Finds B in GB = App<G, B>: the first or the last template argument, whichever rebuilds GB.
template <class G, class GB>
struct AppArg;
template <class G, class R>
struct AppArg<G, std::function<R()>> {
    using type = R;
};
template <class G, template <class...> class T, class A0, class... As>
struct AppArg<G, T<A0, As...>> {
    using Last = typename decltype((std::type_identity<A0>{}, ..., std::type_identity<As>{}))::type;
    using type = std::conditional_t<std::is_same_v<App<G, A0>, T<A0, As...>>, A0, Last>;
};

// G's actions hold their outcome at once (Maybe, Identity, Either, and a tag made of their
// tables): a traversal steps through them and stops at the first failure, so the caller's
// function meets nothing after it, as a liftA2 that does not look past a failure would have it.
template <class G>
inline constexpr bool atOnce = qz::detail::AtOnce<G>::value;

// The actions of a traversal's n elements, elem(i) in order, combined in G into the vector of
// their results, which rebuild turns into the traversal's result, for a G that is none of the
// at-once tags. An element's action is made only when G comes to it: at IO and ST as the
// combined action runs, each after the effects of those before it; at any other monad the
// elements after a point wait behind bind and are made once, when the monad first asks for
// them, so that the list monad asks for nothing after an empty list. The elements are taken in
// halves, the first half's action the left operand, so that making and running the actions
// nests to the depth log n and not n. An applicative that is no monad combines them with its
// liftA2, which takes both operands made: all of them are made, in order, at once.
template <class G, class B, class Ctx, class MR>
struct OnDemand {
    using Res = qz::detail::Results<B>;
    static MR from(const std::shared_ptr<const Ctx>& ctx, std::size_t lo, std::size_t hi) {
        if (hi - lo == 1)
            return MR(qz::FunctorInstance<G>::fmap([](B b) { return Res::one(std::move(b)); }, ctx->elem(lo)));
        const std::size_t mid = lo + (hi - lo) / 2;
        MR first = from(ctx, lo, mid);
        qz::Lazy<MR> rest([ctx, mid, hi] { return from(ctx, mid, hi); });
        return MR(qz::MonadInstance<G>::bind(std::move(first), [rest](const Res& a) {
            return MR(qz::FunctorInstance<G>::fmap([a](const Res& b) { return Res::join(a, b); }, rest.force()));
        }));
    }
};
template <class G, class B, class Ctx, class Rebuild>
auto traverseOnDemand(std::shared_ptr<const Ctx> ctx, std::size_t n, Rebuild rebuild) {
    using R = std::decay_t<std::invoke_result_t<Rebuild&, std::vector<B>&&>>;
    if constexpr (qz::runsByCall<G>) {
        return qz::detail::actionOf<G, R>([ctx = std::move(ctx), n, rebuild = std::move(rebuild)]() {
            std::vector<B> out;
            out.reserve(n);
            for (std::size_t i = 0; i < n; ++i) out.push_back(ctx->elem(i)());
            return rebuild(std::move(out));
        });
    } else if constexpr (qz::Monad<G>) {
        using Res = qz::detail::Results<B>;
        using MR = std::decay_t<decltype(qz::ApplicativeInstance<G>::pure(Res{}))>;
        MR all = n == 0 ? MR(qz::ApplicativeInstance<G>::pure(Res{})) : OnDemand<G, B, Ctx, MR>::from(ctx, 0, n);
        return qz::FunctorInstance<G>::fmap([rebuild = std::move(rebuild)](const Res& v) { return rebuild(v.toVector()); },
                                            std::move(all));
    } else {
        using MB = std::decay_t<decltype(ctx->elem(0))>;
        std::vector<MB> acts;
        acts.reserve(n);
        for (std::size_t i = 0; i < n; ++i) acts.push_back(ctx->elem(i));
        return qz::detail::joinActions<G, B>(std::move(acts), std::move(rebuild));
    }
}
} // namespace detail

template <class T>
class MArray;

// The runtime's small arrays that Array and MArray box: one block of slots, read through a
// SmallArray and written through a SmallMutableArray. Freezing and thawing in place hand the
// same block from one to the other.
template <class T>
using SmallArray = Rc<const detail::Block<T>>;
template <class T>
using SmallMutableArray = Rc<detail::Block<T>>;

template <class T>
class Array;
template <class T>
SmallArray<T> unArray(const Array<T>& a);
template <class T>
SmallMutableArray<T> unMArray(const MArray<T>& m);

template <class T>
class Array {
public:
    using value_type = T;

    // The empty array.
    Array() = default;
    // The box of a small array; the empty array when there is none.
    explicit Array(SmallArray<T> a) : Array(const_cast<detail::Block<T>*>(a.release()), Adopt{}) {}

    Int size() const noexcept { return b_ ? static_cast<Int>(b_->slots.size()) : 0; }
    // The value in slot i (raises the placeholder's error for an unwritten slot).
    const T& operator[](Int i) const {
        if (i < 0 || i >= size()) detail::outOfRange("index#", i, size());
        const std::optional<T>& s = b_->slots[static_cast<std::size_t>(i)];
        if (!s) undefinedElem();
        return *s;
    }

    // True when both handles designate the same storage.
    friend bool sameStorage(const Array& a, const Array& b) noexcept { return a.b_.get() == b.b_.get(); }
    // The field: the small array boxed (an empty one for the empty array).
    friend SmallArray<T> unArray<T>(const Array& a);

private:
    friend class MArray<T>;
    struct Adopt {};
    // Takes over one reference: unsafeThaw may make the block writable again.
    Array(detail::Block<T>* b, Adopt) : b_(Rc<detail::Block<T>>::adopt(b)) {}
    explicit Array(Rc<detail::Block<T>> b) : b_(std::move(b)) {}
    Rc<detail::Block<T>> b_;
};

template <class T>
class MArray {
public:
    using value_type = T;

    // The box of a small mutable array.
    explicit MArray(SmallMutableArray<T> m) : b_(m ? std::move(m) : SmallMutableArray<T>::make()) {}
    // n placeholder slots.
    explicit MArray(Int n) : b_(Rc<detail::Block<T>>::make()) {
        if (n < 0) detail::outOfRange("new_", n, 0);
        b_->slots.resize(static_cast<std::size_t>(n));
    }
    MArray(Int n, const T& x) : b_(Rc<detail::Block<T>>::make()) {
        if (n < 0) detail::outOfRange("new", n, 0);
        b_->slots.assign(static_cast<std::size_t>(n), std::optional<T>(x));
    }

    Int size() const noexcept { return static_cast<Int>(b_->slots.size()); }
    const T& get(Int i) const {
        check("read", i);
        const std::optional<T>& s = b_->slots[static_cast<std::size_t>(i)];
        if (!s) undefinedElem();
        return *s;
    }
    void set(Int i, T x) {
        check("write", i);
        b_->slots[static_cast<std::size_t>(i)] = std::move(x);
    }
    // Copies slot i of another block (placeholder included).
    void setFrom(Int i, const std::optional<T>& x) { b_->slots[static_cast<std::size_t>(i)] = x; }
    const std::optional<T>& raw(Int i) const { return b_->slots[static_cast<std::size_t>(i)]; }
    void truncate(Int k) {
        if (k < 0 || k > size()) detail::outOfRange("shrink", k, size());
        b_->slots.resize(static_cast<std::size_t>(k));
    }
    // The same storage as an immutable array; this handle is not written afterwards.
    Array<T> freeze() const { return Array<T>(b_); }
    static MArray thawInPlace(const Array<T>& a) {
        MArray m(0);
        m.b_ = a.b_ ? a.b_ : Rc<detail::Block<T>>::make();
        return m;
    }
    static const std::optional<T>& rawOf(const Array<T>& a, Int i) { return a.b_->slots[static_cast<std::size_t>(i)]; }
    friend bool sameStorage(const MArray& a, const MArray& b) noexcept { return a.b_.get() == b.b_.get(); }
    // The field: the small mutable array boxed.
    friend SmallMutableArray<T> unMArray<T>(const MArray& m);

private:
    void check(const char* op, Int i) const {
        if (i < 0 || i >= size()) detail::outOfRange(op, i, size());
    }
    Rc<detail::Block<T>> b_;
};

// The fields: the small array boxed (an empty one for the empty array), and the small mutable
// array boxed.
template <class T>
SmallArray<T> unArray(const Array<T>& a) {
    return a.b_ ? SmallArray<T>(a.b_) : SmallArray<T>::make();
}
template <class T>
SmallMutableArray<T> unMArray(const MArray<T>& m) {
    return m.b_;
}

// ---------------------------------------------------------------------------------------------
// Construction

// new n x: n slots, each holding x.
template <class T>
MArray<T> new_(Int n, const T& x) {
    return MArray<T>(n, x);
}
// new_ n: n placeholder slots.
template <class T>
MArray<T> new__(Int n) {
    return MArray<T>(n);
}
template <class T>
Array<T> singleton(T x) {
    MArray<T> m(1);
    m.set(0, std::move(x));
    return m.freeze();
}
template <class T>
Array<T> singletonM(T x) {
    return singleton(std::move(x));
}
template <class T>
Array<T> pair(T x, T y) {
    MArray<T> m(2);
    m.set(0, std::move(x));
    m.set(1, std::move(y));
    return m.freeze();
}
// fromList n xs: n slots filled from xs in order; the walk stops at the end of the list, and
// slots it did not reach keep the placeholder.
template <class R, class T = std::decay_t<decltype(*std::begin(std::declval<R&>()))>>
Array<T> fromList(Int n, R&& xs) {
    MArray<T> m(n);
    Int i = 0;
    for (auto&& x : xs) {
        if (i >= n) break;
        m.set(i++, std::forward<decltype(x)>(x));
    }
    return m.freeze();
}
// fromList' n xs: every value is evaluated (a deferred one forced) before it is stored.
template <class R, class T = std::decay_t<decltype(*std::begin(std::declval<R&>()))>>
Array<T> fromList_(Int n, R&& xs) {
    Array<T> a = fromList(n, std::forward<R>(xs));
    for (Int i = 0; i < a.size(); ++i) qz::Deferral<T>::whnf(a[i]);
    return a;
}

// ---------------------------------------------------------------------------------------------
// Reading and writing

template <class T>
Int length(const Array<T>& a) noexcept {
    return a.size();
}
template <class T>
Int lengthM(const MArray<T>& m) noexcept {
    return m.size();
}
// index# ary i
template <class T>
const T& index(const Array<T>& a, Int i) {
    return a[i];
}
template <class T>
const T& indexM(const Array<T>& a, Int i) {
    return a[i];
}
template <class T>
const T& read(const MArray<T>& m, Int i) {
    return m.get(i);
}
template <class T>
Unit write(MArray<T>& m, Int i, T x) {
    m.set(i, std::move(x));
    return unit;
}

// ---------------------------------------------------------------------------------------------
// Copying, freezing and thawing

// copy src so dst do k: slots so..so+k-1 of src into do..do+k-1 of dst.
template <class T>
Unit copy(const Array<T>& src, Int so, MArray<T>& dst, Int do_, Int k) {
    if (k < 0 || so < 0 || so > src.size() - k) detail::outOfRange("copy", so, src.size());
    if (do_ < 0 || do_ > dst.size() - k) detail::outOfRange("copy", do_, dst.size());
    for (Int j = 0; j < k; ++j) dst.setFrom(do_ + j, MArray<T>::rawOf(src, so + j));
    return unit;
}
template <class T>
Unit copyM(const MArray<T>& src, Int so, MArray<T>& dst, Int do_, Int k) {
    if (k < 0 || so < 0 || so > src.size() - k) detail::outOfRange("copyM", so, src.size());
    if (do_ < 0 || do_ > dst.size() - k) detail::outOfRange("copyM", do_, dst.size());
    if (sameStorage(src, dst) && do_ > so) {
        for (Int j = k - 1; j >= 0; --j) dst.setFrom(do_ + j, std::optional<T>(src.raw(so + j)));
    } else {
        for (Int j = 0; j < k; ++j) dst.setFrom(do_ + j, std::optional<T>(src.raw(so + j)));
    }
    return unit;
}
// cloneM mary off k: a new mutable array holding slots off..off+k-1.
template <class T>
MArray<T> cloneM(const MArray<T>& m, Int off, Int k) {
    if (k < 0 || off < 0 || off > m.size() - k) detail::outOfRange("cloneM", off, m.size());
    MArray<T> r(k);
    for (Int j = 0; j < k; ++j) r.setFrom(j, m.raw(off + j));
    return r;
}
template <class T>
MArray<T> thaw(const Array<T>& a, Int off, Int k) {
    if (k < 0 || off < 0 || off > a.size() - k) detail::outOfRange("thaw", off, a.size());
    MArray<T> r(k);
    for (Int j = 0; j < k; ++j) r.setFrom(j, MArray<T>::rawOf(a, off + j));
    return r;
}
// The same storage, writable; only for an array nothing else can see yet.
template <class T>
MArray<T> unsafeThaw(const Array<T>& a) {
    return MArray<T>::thawInPlace(a);
}
template <class T>
Array<T> unsafeFreeze(const MArray<T>& m) {
    return m.freeze();
}
// run act: runs the building code, which yields a mutable array, and freezes it.
template <class F>
    requires std::is_invocable_v<F&>
auto run(F&& act) {
    return unsafeFreeze(std::forward<F>(act)());
}
// shrink mary k: cuts mary in place to its first k slots.
template <class T>
MArray<T>& shrink(MArray<T>& m, Int k) {
    m.truncate(k);
    return m;
}

// ---------------------------------------------------------------------------------------------
// Persistent updates

// insert ary i x: x placed before slot i (i may be the length: x goes last).
template <class T>
Array<T> insert(const Array<T>& a, Int i, T x) {
    Int n = a.size();
    if (i < 0 || i > n) detail::outOfRange("insert", i, n);
    MArray<T> m(n + 1);
    for (Int j = 0; j < i; ++j) m.setFrom(j, MArray<T>::rawOf(a, j));
    m.set(i, std::move(x));
    for (Int j = i; j < n; ++j) m.setFrom(j + 1, MArray<T>::rawOf(a, j));
    return m.freeze();
}
template <class T>
Array<T> insertM(const Array<T>& a, Int i, T x) {
    return insert(a, i, std::move(x));
}
// delete ary i
template <class T>
Array<T> delete_(const Array<T>& a, Int i) {
    Int n = a.size();
    if (i < 0 || i >= n) detail::outOfRange("delete", i, n);
    MArray<T> m(n - 1);
    for (Int j = 0; j < i; ++j) m.setFrom(j, MArray<T>::rawOf(a, j));
    for (Int j = i + 1; j < n; ++j) m.setFrom(j - 1, MArray<T>::rawOf(a, j));
    return m.freeze();
}
template <class T>
Array<T> update(const Array<T>& a, Int i, T x) {
    Int n = a.size();
    if (i < 0 || i >= n) detail::outOfRange("update", i, n);
    MArray<T> m(n);
    for (Int j = 0; j < n; ++j)
        if (j != i) m.setFrom(j, MArray<T>::rawOf(a, j));
    m.set(i, std::move(x));
    return m.freeze();
}
// updateWith' ary i f: slot i := f(old slot i), computed before the copy is made.
template <class T, class F>
Array<T> updateWith_(const Array<T>& a, Int i, F&& f) {
    Int n = a.size();
    if (i < 0 || i >= n) detail::outOfRange("updateWith'", i, n);
    T x = std::forward<F>(f)(a[i]);
    qz::Deferral<T>::whnf(x);
    return update(a, i, std::move(x));
}
template <class T>
Array<T> snoc(const Array<T>& a, T x) {
    return insert(a, a.size(), std::move(x));
}
// Writes x into slot i of ary's own storage; only for an array still private to its builder.
template <class T>
Unit unsafeUpdateM(const Array<T>& a, Int i, T x) {
    if (i < 0 || i >= a.size()) detail::outOfRange("unsafeUpdateM", i, a.size());
    MArray<T> m = MArray<T>::thawInPlace(a);
    m.set(i, std::move(x));
    return unit;
}

// ---------------------------------------------------------------------------------------------
// Transformations

template <class T, class F, class B = std::decay_t<std::invoke_result_t<F&, const T&>>>
Array<B> map(F&& f, const Array<T>& a) {
    Int n = a.size();
    MArray<B> m(n);
    for (Int i = 0; i < n; ++i) m.set(i, f(a[i]));
    return m.freeze();
}
template <class T, class F, class B = std::decay_t<std::invoke_result_t<F&, const T&>>>
Array<B> map_(F&& f, const Array<T>& a) {
    Int n = a.size();
    MArray<B> m(n);
    for (Int i = 0; i < n; ++i) {
        B x = f(a[i]);
        qz::Deferral<B>::whnf(x);
        m.set(i, std::move(x));
    }
    return m.freeze();
}
// The elements for which p holds, in index order; one array, cut to the kept count.
template <class T, class P>
Array<T> filter(P&& p, const Array<T>& a) {
    Int n = a.size();
    MArray<T> m(n);
    Int j = 0;
    for (Int i = 0; i < n; ++i)
        if (p(a[i])) m.set(j++, a[i]);
    m.truncate(j);
    return m.freeze();
}
template <class T, class F,
          class B = typename std::decay_t<std::invoke_result_t<F&, const T&>>::value_type>
Array<B> mapMaybe(F&& f, const Array<T>& a) {
    Int n = a.size();
    MArray<B> m(n);
    Int j = 0;
    for (Int i = 0; i < n; ++i) {
        auto r = f(a[i]);
        if (r) m.set(j++, std::move(*r));
    }
    m.truncate(j);
    return m.freeze();
}
namespace detail {
// The slots of an array in index order, as the runtime's traversal loop visits them.
template <class T>
struct Slots {
    using elem_type = T;
    const Array<T>& arr;
    template <class Visit>
    void operator()(Visit&& visit) const {
        for (Int i = 0; i < arr.size(); ++i)
            if (!visit(arr[i])) return;
    }
    std::size_t sizeHint() const noexcept { return static_cast<std::size_t>(arr.size()); }
};
} // namespace detail
namespace detail {
// The array of a traversal's results, in slot order; the primed traversal evaluates each (a
// deferred one forced) as it stores it.
template <bool Evaluate, class B>
Array<B> storeResults(std::vector<B> v) {
    MArray<B> m(static_cast<Int>(v.size()));
    for (std::size_t j = 0; j < v.size(); ++j) {
        if constexpr (Evaluate) qz::Deferral<B>::whnf(v[j]);
        m.set(static_cast<Int>(j), std::move(v[j]));
    }
    return m.freeze();
}
template <class G, bool Evaluate, class B, class GB, class T, class F>
auto traverseStoring(F&& f, const Array<T>& a) {
    if constexpr (detail::atOnce<G>) {
        return qz::detail::traverseElems<G>(f, detail::Slots<T>{a}, [](std::vector<B> v) { return storeResults<Evaluate>(std::move(v)); });
    } else {
        struct Ctx {
            Array<T> arr;
            mutable std::decay_t<F> f;
            GB elem(std::size_t i) const { return f(arr[static_cast<Int>(i)]); }
        };
        const auto n = static_cast<std::size_t>(a.size());
        return detail::traverseOnDemand<G, B>(std::make_shared<const Ctx>(Ctx{a, std::forward<F>(f)}), n,
                                              [](std::vector<B> v) { return storeResults<Evaluate>(std::move(v)); });
    }
}
} // namespace detail
// traverse f ary in an applicative G (pure, fmap, liftA2): the effects of f on slots 0..n-1 in
// order, the array built from the results; f meets a slot only when G comes to it (at Maybe,
// Identity and Either the walk stops at the first failure; see traverseOnDemand).
template <class G, class T, class F, class GB = std::decay_t<std::invoke_result_t<F&, const T&>>,
          class B = typename detail::AppArg<G, GB>::type>
auto traverse(F&& f, const Array<T>& a) {
    return detail::traverseStoring<G, false, B, GB>(std::forward<F>(f), a);
}
// traverse' f ary: the same, each result evaluated before it is stored.
template <class G, class T, class F, class GB = std::decay_t<std::invoke_result_t<F&, const T&>>,
          class B = typename detail::AppArg<G, GB>::type>
auto traverse_(F&& f, const Array<T>& a) {
    return detail::traverseStoring<G, true, B, GB>(std::forward<F>(f), a);
}
// traverseST / traverseIO: f's actions run at once, each right after f gives it, in index
// order; the array holds their results. A function that does its effects directly and
// returns a plain value is taken too.
namespace detail {
template <class T, class F>
auto runEach(F& f, const Array<T>& a) {
    using B = std::decay_t<qz::CallAndRunResult<F&, const T&>>;
    Int n = a.size();
    MArray<B> m(n);
    for (Int i = 0; i < n; ++i) m.set(i, qz::callAndRun(f, a[i]));
    return m.freeze();
}
} // namespace detail
template <class T, class F>
auto traverseST(F&& f, const Array<T>& a) {
    return detail::runEach(f, a);
}
template <class T, class F>
auto traverseIO(F&& f, const Array<T>& a) {
    return detail::runEach(f, a);
}

// A traversal's result before its array exists: given the mutable array that receives the
// results, _runSTA fills it and yields it frozen.
template <class T, class F = std::function<Array<T>(MArray<T>)>>
struct STA {
    F _runSTA;
};
// The field as a function.
template <class T, class F>
const F& _runSTA(const STA<T, F>& s) noexcept {
    return s._runSTA;
}

// ---------------------------------------------------------------------------------------------
// Folds and comparisons

// foldl f z ary = f (... (f (f z a0) a1) ...) a(n-1)
template <class T, class F, class B>
B foldl(F&& f, B z, const Array<T>& a) {
    for (Int i = 0, n = a.size(); i < n; ++i) z = f(std::move(z), a[i]);
    return z;
}
// foldl' and foldr' evaluate z first, even for an empty array, and each accumulator before the
// next step (a qz::Lazy or lazy list to its outermost constructor).
template <class T, class F, class B>
B foldl_(F&& f, B z, const Array<T>& a) {
    qz::Deferral<B>::whnf(z);
    for (Int i = 0, n = a.size(); i < n; ++i) {
        z = f(std::move(z), a[i]);
        qz::Deferral<B>::whnf(z);
    }
    return z;
}
namespace detail {
// The right fold from slot i, the rest after each slot deferred.
template <class T, class F, class B>
struct FoldrLazyFrom {
    Array<T> arr;
    std::shared_ptr<F> f;
    std::shared_ptr<const B> z;
    B operator()(Int i) const {
        if (i == arr.size()) return *z;
        FoldrLazyFrom self = *this;
        return (*f)(arr[i], Lazy<B>([self, i] { return self(i + 1); }));
    }
};
} // namespace detail
// foldr f z ary = f a0 (f a1 (... (f a(n-1) z))). A step f(x, rest) whose second parameter is
// a qz::Lazy<B> is called from slot 0 and goes on only as far as it forces rest; any other
// step gets the folded rest as a value, from the last slot back.
template <class T, class F, class B>
B foldr(F&& f, B z, const Array<T>& a) {
    if constexpr (std::is_invocable_v<F&, const T&, Lazy<B>> && !std::is_invocable_v<F&, const T&, B>) {
        return detail::FoldrLazyFrom<T, std::decay_t<F>, B>{a, std::make_shared<std::decay_t<F>>(std::forward<F>(f)),
                                                            std::make_shared<const B>(std::move(z))}(0);
    } else {
        for (Int i = a.size() - 1; i >= 0; --i) z = f(a[i], std::move(z));
        return z;
    }
}
template <class T, class F, class B>
B foldr_(F&& f, B z, const Array<T>& a) {
    qz::Deferral<B>::whnf(z);
    for (Int i = a.size() - 1; i >= 0; --i) {
        z = f(a[i], std::move(z));
        qz::Deferral<B>::whnf(z);
    }
    return z;
}
// foldMap f ary: mempty for no slot, else f a0 <> (f a1 <> (... <> f a(n-1))). The parts are
// made from slot 0 on, and one that absorbs what follows it (qz::absorbs) is the last made.
template <class M, class T, class F>
M foldMap(F&& f, const Array<T>& a) {
    Int n = a.size();
    if (n == 0) return qz::mempty<M>();
    std::vector<M> parts;
    parts.reserve(static_cast<std::size_t>(n));
    for (Int i = 0; i < n; ++i) {
        parts.push_back(f(a[i]));
        if (qz::absorbs(parts.back())) {
            n = i + 1;
            break;
        }
    }
    M acc = std::move(parts.back());
    for (Int i = n - 2; i >= 0; --i) acc = qz::mappend<M>(parts[static_cast<std::size_t>(i)], acc);
    return acc;
}
template <class T, class P>
bool all(P&& p, const Array<T>& a) {
    for (Int i = 0, n = a.size(); i < n; ++i)
        if (!p(a[i])) return false;
    return true;
}
template <class T>
std::vector<T> toList(const Array<T>& a) {
    std::vector<T> out;
    out.reserve(static_cast<std::size_t>(a.size()));
    for (Int i = 0, n = a.size(); i < n; ++i) out.push_back(a[i]);
    return out;
}
// sameArray1 eq a b: equal lengths and eq holding slot by slot, first failure stops.
template <class T, class U, class Eq>
bool sameArray1(Eq&& eq, const Array<T>& a, const Array<U>& b) {
    Int n = a.size();
    if (n != b.size()) return false;
    for (Int i = 0; i < n; ++i)
        if (!eq(a[i], b[i])) return false;
    return true;
}
// True exactly when both designate the very same storage; contents are not looked at.
template <class T>
bool unsafeSameArray(const Array<T>& a, const Array<T>& b) noexcept {
    return sameStorage(a, b);
}

// rnfArray / liftRnfArray: every slot in index order.
template <class T>
Unit rnfArray(const Array<T>& a) {
    for (Int i = 0, n = a.size(); i < n; ++i) Control::Vesk::rnf(a[i]);
    return unit;
}
template <class R, class T>
Unit liftRnfArray(const R& r, const Array<T>& a) {
    for (Int i = 0, n = a.size(); i < n; ++i) r(a[i]);
    return unit;
}

namespace detail {
using Language::Lomen::Zyntax::Syntax::LiftedExp;
// The tree a lifted array is rebuilt with: fromList' applied to the array's length and to the
// list of its lifted elements (Array.cpp). The expression type, always Syntax::Exp, is a
// parameter only so that the Lift instance names the trees where an array is lifted, by code
// that includes them, and its includers need not parse them.
template <class E>
E liftedArray(Int size, E items);
} // namespace detail

// The constructor tag of Array.
struct ArrayF {
    template <class A>
    using apply = Array<A>;
};

} // namespace qz::Data::HashMap::Internal::Array

template <class A>
struct qz::TagOfTrait<qz::Data::HashMap::Internal::Array::Array<A>> {
    using type = qz::Data::HashMap::Internal::Array::ArrayF;
};

// An array renders as the list of its elements; the precedence plays no part.
template <qz::Show T>
struct qz::ShowInstance<qz::Data::HashMap::Internal::Array::Array<T>>
    : qz::ShowDefaults<qz::Data::HashMap::Internal::Array::Array<T>> {
    static void showsPrec(qz::Int, const qz::Data::HashMap::Internal::Array::Array<T>& a, qz::String& out) {
        qz::showList(qz::Data::HashMap::Internal::Array::toList(a), out);
    }
};

template <>
struct qz::Control::Vesk::NFData1Instance<qz::Data::HashMap::Internal::Array::ArrayF> {
    template <class R, class A>
    static void liftRnf(const R& r, const qz::Data::HashMap::Internal::Array::Array<A>& a) {
        qz::Data::HashMap::Internal::Array::liftRnfArray(r, a);
    }
};
template <qz::Control::Vesk::NFData A>
struct qz::Control::Vesk::NFDataInstance<qz::Data::HashMap::Internal::Array::Array<A>> {
    static void rnf(const qz::Data::HashMap::Internal::Array::Array<A>& a) {
        qz::Data::HashMap::Internal::Array::rnfArray(a);
    }
};

// An array lifts to fromList' applied to its length and to the list of its lifted elements in
// index order; the spliced code evaluates each element as it stores it.
template <qz::Language::Lomen::Zyntax::Syntax::Lift A>
struct qz::Language::Lomen::Zyntax::Syntax::LiftInstance<qz::Data::HashMap::Internal::Array::Array<A>> {
    using Arr = qz::Data::HashMap::Internal::Array::Array<A>;
    using E = typename qz::Data::HashMap::Internal::Array::detail::LiftedExp<Arr>::type;
    static Q<TExp<Arr>> liftTyped(const Arr& a) {
        return QM::fmap([](E e) { return TExp<Arr>{std::move(e)}; }, lift(a));
    }
    // The elements' actions run in index order when the result runs.
    static Q<E> lift(const Arr& a) {
        return QM::fmap(
            [n = a.size()](E items) {
                return qz::Data::HashMap::Internal::Array::detail::liftedArray(n, std::move(items));
            },
            Syntax::lift(qz::Data::HashMap::Internal::Array::toList(a)));
    }
};
