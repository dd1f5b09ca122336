#pragma once
// Building documents: leaves, constants, concatenation, flattening and grouping, the
// layout-sensitive combinators, joins and enclosures, text conversion and annotations.
#include "Data/String.hpp"
#include "Folvane/Internal/Types.hpp"
#include "Orvik/Num/Natural.hpp"
#include "qz/Num.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Lazy.hpp"
#include "qz/List.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/Semigroup.hpp"

#include <concepts>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace qz::Folvane::Internal {

// The text of n spaces (the empty text when n <= 0).
StrictText textSpaces(Int n);
// The same bytes as textSpaces, for renderers: a slice of one shared run of spaces where that is
// long enough (no allocation per line), a text of its own beyond it.
StrictText indentSpaces(Int n);
// A newline followed by n spaces (the newline alone when n is 0 or negative), shared likewise.
StrictText newlineSpaces(Int n);

namespace detail {
// Character count and first character of a text, for leaves.
Int textLength(const StrictText& t) noexcept;
Char firstChar(const StrictText& t) noexcept;
bool isSingleChar(const StrictText& t) noexcept;
// Where the piece of t that starts at byte `from` ends: at the next line feed, or at the end.
Int lineEnd(const StrictText& t, Int from) noexcept;
// Bytes [from, to) of t, sharing its array (the shared empty text when empty).
StrictText slice(const StrictText& t, Int from, Int to);
StrictText packString(std::u32string_view s);
// c written k times, the byte size checked ("overflow").
StrictText replicateChar(Int k, Char c);
// t written k times, the byte size checked ("overflow").
StrictText replicateText(Int k, const StrictText& t);
} // namespace detail

// ---------------------------------------------------------------------------------------------
// Constants

template <class A>
const Doc<A>& emptyDoc() { return D<A>::Empty(); }
template <class A>
const Doc<A>& hardline() { return D<A>::Line(); }
// The one shared space.
template <class A>
const Doc<A>& oneSpace() {
    static const Doc<A> d = D<A>::Char(U' ');
    return d;
}
template <class A>
const Doc<A>& line() {
    static const Doc<A> d = D<A>::FlatAlt(D<A>::Line(), oneSpace<A>());
    return d;
}
template <class A>
const Doc<A>& line_() {
    static const Doc<A> d = D<A>::FlatAlt(D<A>::Line(), D<A>::Empty());
    return d;
}
template <class A>
const Doc<A>& softline() {
    static const Doc<A> d = D<A>::Union(oneSpace<A>(), D<A>::Line());
    return d;
}
template <class A>
const Doc<A>& softline_() {
    static const Doc<A> d = D<A>::Union(D<A>::Empty(), D<A>::Line());
    return d;
}

// ---------------------------------------------------------------------------------------------
// Leaves

// Empty, Char or Text of a text the caller guarantees to hold no line feed.
template <class A>
Doc<A> unsafeTextWithoutNewlines(const StrictText& t) {
    if (t.length == 0) return D<A>::Empty();
    if (detail::isSingleChar(t)) return D<A>::Char(detail::firstChar(t));
    return D<A>::Text(detail::textLength(t), t);
}

// ---------------------------------------------------------------------------------------------
// Semigroup and monoid

template <class A>
Doc<A> append(const Doc<A>& x, const Doc<A>& y) { return D<A>::Cat(x, y); }
template <class A>
Doc<A> operator+(const Doc<A>& x, const Doc<A>& y) { return D<A>::Cat(x, y); }
template <class A>
Doc<A> mempty() { return D<A>::Empty(); }
template <class A>
Doc<A> mappend(const Doc<A>& x, const Doc<A>& y) { return D<A>::Cat(x, y); }

namespace detail {
// x0 s x1 s ... built from element i on, the rest after each element deferred.
template <class A>
Doc<A> joinFrom(std::shared_ptr<const std::vector<Doc<A>>> ds, std::size_t i, const Doc<A>* sep) {
    const auto& v = *ds;
    if (i + 1 == v.size()) return v[i];
    auto rest = DocField<A>::defer([ds, i, sep] { return joinFrom(ds, i + 1, sep); });
    if (!sep) return D<A>::Cat(v[i], std::move(rest));
    return D<A>::Cat(v[i], D<A>::Cat(*sep, std::move(rest)));
}
template <class A>
Doc<A> join(std::vector<Doc<A>> ds, const Doc<A>* sep) {
    if (ds.empty()) return D<A>::Empty();
    if (ds.size() == 1) return std::move(ds[0]);
    return joinFrom(std::make_shared<const std::vector<Doc<A>>>(std::move(ds)), 0, sep);
}
// The same join of a lazy list, walked as the document is read: the join after each element
// (and so the list past it) is demanded with the rest of the document.
template <class A>
Doc<A> joinList(const List<Doc<A>>& ds, const Doc<A>* sep) {
    const auto& s = ds.uncons();
    if (!s) return D<A>::Empty();
    List<Doc<A>> rest = s->second;
    if (rest.null()) return s->first;
    auto later = DocField<A>::defer([rest = std::move(rest), sep] { return joinList(rest, sep); });
    if (!sep) return D<A>::Cat(s->first, std::move(later));
    return D<A>::Cat(s->first, D<A>::Cat(*sep, std::move(later)));
}
} // namespace detail

// x1 <> (x2 <> (... <> xn)) of a non-empty list.
template <class A>
Doc<A> sconcat(std::vector<Doc<A>> ds) { return detail::join(std::move(ds), static_cast<const Doc<A>*>(nullptr)); }
template <class A>
Doc<A> mconcat(std::vector<Doc<A>> ds) { return detail::join(std::move(ds), static_cast<const Doc<A>*>(nullptr)); }

namespace detail {
[[noreturn]] void overflowError();
// A repetition count as a machine integer; a count above the machine range raises "overflow".
template <class N>
Int narrowCount(const N& n) {
    if constexpr (std::is_integral_v<N>) {
        if constexpr (std::is_unsigned_v<N> && sizeof(N) >= sizeof(Int)) {
            if (n > static_cast<N>(INT64_MAX)) overflowError();
        }
        return static_cast<Int>(n);
    } else if constexpr (std::is_same_v<N, Orvik::Num::Natural::Natural>) {
        // One word, but only up to the signed machine range.
        if (!n.isNS() || n.word() > static_cast<Word>(INT64_MAX)) overflowError();
        return static_cast<Int>(n.word());
    } else {
        if (!n.isIS()) overflowError(); // a big integer beyond the machine range
        return n.smallInt();
    }
}
} // namespace detail

// n copies of d. Counts are machine integers or anything narrowCount accepts; counts above
// the machine range raise "overflow".
template <class A, class N>
Doc<A> stimes(const N& n, const Doc<A>& d) {
    if (n <= N(0)) return D<A>::Empty();
    if (n == N(1)) return d;
    Int k = detail::narrowCount(n);
    using C = typename Doc<A>::Con;
    switch (d.con()) {
    case C::Fail:
    case C::Empty: return d;
    case C::Char: return D<A>::Text(k, detail::replicateChar(k, d.node().template as<typename DocNode<A>::Char>().c));
    case C::Text: {
        const auto& t = d.node().template as<typename DocNode<A>::Text>();
        return D<A>::Text(static_cast<Int>(static_cast<Word>(k) * static_cast<Word>(t.len)), detail::replicateText(k, t.text));
    }
    default: break;
    }
    // Right-nested from the end, one node per copy, no recursion.
    Doc<A> acc = d;
    for (Int j = 1; j < k; ++j) acc = D<A>::Cat(d, std::move(acc));
    return acc;
}

// ---------------------------------------------------------------------------------------------
// Flattening and grouping

// The value of Flattened: one at hand, or one computed once on first demand (what fmap gives,
// so a mapped value is worked out only when someone reads it). Read like an optional value.
template <class T>
class FlattenValue {
public:
    FlattenValue() = default; // none: AlreadyFlat and NeverFlat
    FlattenValue(T v) : v_(std::in_place_index<1>, std::move(v)) {} // NOLINT: implicit, as optional's
    FlattenValue(qz::Lazy<T> v) : v_(std::in_place_index<2>, std::move(v)) {} // NOLINT: likewise

    bool has_value() const noexcept { return v_.index() != 0; }
    explicit operator bool() const noexcept { return has_value(); }
    // The value (which must be present); a deferred one is computed now, or its computation's
    // error raised again.
    const T& operator*() const {
        if (const T* v = std::get_if<1>(&v_)) return *v;
        return std::get<2>(v_).force();
    }
    const T* operator->() const { return &**this; }
    // False only while a deferred value is still to be computed.
    bool isEvaluated() const noexcept {
        const qz::Lazy<T>* l = std::get_if<2>(&v_);
        return !l || l->isEvaluated();
    }

private:
    std::variant<std::monostate, T, qz::Lazy<T>> v_;
};

// Flattened carries the flattened value; AlreadyFlat and NeverFlat carry none, so the value
// type needs no default and an absent value is never made up.
template <class T>
struct FlattenResult {
    enum class Con : unsigned char { Flattened, AlreadyFlat, NeverFlat };
    Con con;
    FlattenValue<T> value; // present exactly for Flattened

    static FlattenResult Flattened(T x) { return {Con::Flattened, FlattenValue<T>(std::move(x))}; }
    static FlattenResult Flattened(qz::Lazy<T> x) { return {Con::Flattened, FlattenValue<T>(std::move(x))}; }
    static FlattenResult AlreadyFlat() { return {Con::AlreadyFlat, FlattenValue<T>()}; }
    static FlattenResult NeverFlat() { return {Con::NeverFlat, FlattenValue<T>()}; }
};

// fmap maps the flattened value when that is first read (f is not called before, and at most
// once); the others stay.
template <class F, class T>
auto fmap(F f, const FlattenResult<T>& r) -> FlattenResult<std::decay_t<std::invoke_result_t<F&, const T&>>> {
    using U = std::decay_t<std::invoke_result_t<F&, const T&>>;
    using R = FlattenResult<U>;
    if (r.con == FlattenResult<T>::Con::AlreadyFlat) return R::AlreadyFlat();
    if (r.con == FlattenResult<T>::Con::NeverFlat) return R::NeverFlat();
    // Shared, so that a function that cannot be copied may still be kept for later.
    return R::Flattened(qz::Lazy<U>([f = std::make_shared<F>(std::move(f)), v = r.value]() -> U { return U((*f)(*v)); }));
}

template <class A>
Doc<A> flatten(const Doc<A>& d);

namespace detail {
// Leaves flatten to themselves (a line break to Fail): no thunk for those once built.
template <class A>
bool isLeaf(const Doc<A>& d) noexcept {
    using C = typename Doc<A>::Con;
    C k = d.con();
    return k == C::Fail || k == C::Empty || k == C::Char || k == C::Text || k == C::Line;
}
template <class A>
DocField<A> flattenLater(DocField<A> x) {
    if (x.isEvaluated()) {
        Doc<A> v = x.get();
        if (isLeaf(v)) return flatten(v);
        return DocField<A>::defer([v] { return flatten(v); });
    }
    return DocField<A>::defer([x] { return flatten(x.get()); });
}
template <class A, class F>
auto flattenAfter(F f) {
    return [f = std::move(f)](auto arg) { return flatten(f(arg)); };
}
} // namespace detail

template <class A>
Doc<A> flatten(const Doc<A>& d0) {
    using N = DocNode<A>;
    using C = typename Doc<A>::Con;
    Doc<A> d = d0;
    for (;;) {
        switch (d.con()) {
        case C::Fail:
        case C::Empty:
        case C::Char:
        case C::Text: return d;
        case C::Line: return D<A>::Fail();
        case C::FlatAlt: d = Doc<A>(d.node().template as<typename N::FlatAlt>().y.get()); continue;
        case C::Union: d = Doc<A>(d.node().template as<typename N::Union>().x.get()); continue;
        case C::Cat: {
            const auto& c = d.node().template as<typename N::Cat>();
            return D<A>::Cat(detail::flattenLater(c.x), detail::flattenLater(c.y));
        }
        case C::Nest: {
            const auto& n = d.node().template as<typename N::Nest>();
            return D<A>::Nest(n.i, detail::flattenLater(n.x));
        }
        case C::Column: return D<A>::Column(detail::flattenAfter<A>(d.node().template as<typename N::Column>().f));
        case C::WithPageWidth:
            return D<A>::WithPageWidth(detail::flattenAfter<A>(d.node().template as<typename N::WithPageWidth>().f));
        case C::Nesting: return D<A>::Nesting(detail::flattenAfter<A>(d.node().template as<typename N::Nesting>().f));
        case C::Annotated: {
            const auto& a = d.node().template as<typename N::Annotated>();
            return D<A>::Annotated(a.ann, detail::flattenLater(a.x));
        }
        }
    }
}

namespace detail {
// The analysis of x alone (y null) or of a Cat's two halves x and y. y is looked at only
// once x is known not to be NeverFlat.
template <class A>
FlattenResult<DocField<A>> changesUponFlatteningCat(const DocField<A>& x, const DocField<A>* y);
} // namespace detail

// Whether flattening changes d, and the flattened form when it does. Walks Cat, Nest and
// Annotated nodes with an explicit stack.
template <class A>
FlattenResult<DocField<A>> changesUponFlattening(const Doc<A>& d) {
    return detail::changesUponFlatteningCat<A>(d, nullptr);
}

namespace detail {
template <class A>
FlattenResult<DocField<A>> changesUponFlatteningCat(const DocField<A>& x0, const DocField<A>* y0) {
    using N = DocNode<A>;
    using C = typename Doc<A>::Con;
    using R = FlattenResult<DocField<A>>;
    // A frame is a Cat waiting for its left half (rx empty) or its right half, or a Nest or
    // Annotated node waiting for its inside. The top pair (x0, y0) is a Cat without a node.
    struct Frame {
        unsigned char kind; // 0 Cat-left, 1 Cat-right, 2 wrapper
        const N* node;      // null for the top pair
        R rx = R::AlreadyFlat();
    };
    std::vector<Frame> stack;
    Doc<A> cur = x0.get();
    if (y0) stack.push_back({0, nullptr});
    auto leftOf = [&](const Frame& f) -> const DocField<A>& { return f.node ? f.node->template as<typename N::Cat>().x : x0; };
    auto rightOf = [&](const Frame& f) -> const DocField<A>& { return f.node ? f.node->template as<typename N::Cat>().y : *y0; };
    for (;;) {
        R r = R::AlreadyFlat();
        // Descend to a node that answers directly.
        for (bool down = true; down;) {
            down = false;
            switch (cur.con()) {
            case C::Fail:
            case C::Line: r = R::NeverFlat(); break;
            case C::Empty:
            case C::Char:
            case C::Text: r = R::AlreadyFlat(); break;
            case C::FlatAlt: r = R::Flattened(flattenLater(cur.node().template as<typename N::FlatAlt>().y)); break;
            case C::Union: r = R::Flattened(cur.node().template as<typename N::Union>().x); break;
            case C::Column:
            case C::WithPageWidth:
            case C::Nesting: r = R::Flattened(flatten(cur)); break;
            case C::Cat:
                stack.push_back({0, &cur.node()});
                cur = Doc<A>(cur.node().template as<typename N::Cat>().x.get());
                down = true;
                break;
            case C::Nest:
                stack.push_back({2, &cur.node()});
                cur = Doc<A>(cur.node().template as<typename N::Nest>().x.get());
                down = true;
                break;
            case C::Annotated:
                stack.push_back({2, &cur.node()});
                cur = Doc<A>(cur.node().template as<typename N::Annotated>().x.get());
                down = true;
                break;
            }
        }
        // Climb, combining, until a Cat asks for its right half.
        bool descended = false;
        while (!stack.empty() && !descended) {
            Frame f = std::move(stack.back());
            stack.pop_back();
            if (f.kind == 0) {
                if (r.con == R::Con::NeverFlat) continue;
                f.kind = 1;
                f.rx = std::move(r);
                cur = Doc<A>(rightOf(f).get());
                stack.push_back(std::move(f));
                descended = true;
            } else if (f.kind == 1) {
                if (r.con == R::Con::NeverFlat) continue;
                if (f.rx.con == R::Con::AlreadyFlat && r.con == R::Con::AlreadyFlat) continue;
                DocField<A> xs = f.rx.con == R::Con::Flattened ? *f.rx.value : leftOf(f);
                DocField<A> ys = r.con == R::Con::Flattened ? *r.value : rightOf(f);
                r = R::Flattened(D<A>::Cat(std::move(xs), std::move(ys)));
            } else if (r.con == R::Con::Flattened) {
                const N* n = f.node;
                if (auto* ne = n->template getIf<typename N::Nest>()) r = R::Flattened(D<A>::Nest(ne->i, *r.value));
                else r = R::Flattened(D<A>::Annotated(n->template as<typename N::Annotated>().ann, *r.value));
            }
        }
        if (!descended) return r;
    }
}

template <class A>
Doc<A> groupCat(const Doc<A>& whole, const DocField<A>& x, const DocField<A>& y) {
    auto r = changesUponFlatteningCat<A>(x, &y);
    if (r.con == FlattenResult<DocField<A>>::Con::Flattened) return D<A>::Union(*r.value, whole);
    return whole;
}
} // namespace detail

template <class A>
Doc<A> group(const Doc<A>& d) {
    using N = DocNode<A>;
    using C = typename Doc<A>::Con;
    using R = FlattenResult<DocField<A>>;
    switch (d.con()) {
    case C::Union: return d;
    case C::FlatAlt: {
        const auto& fa = d.node().template as<typename N::FlatAlt>();
        auto r = changesUponFlattening<A>(fa.y.get());
        if (r.con == R::Con::Flattened) return D<A>::Union(*r.value, fa.x);
        if (r.con == R::Con::AlreadyFlat) return D<A>::Union(fa.y, fa.x);
        return fa.x.get();
    }
    case C::Cat: {
        const auto& c = d.node().template as<typename N::Cat>();
        return detail::groupCat<A>(d, c.x, c.y);
    }
    default: {
        auto r = changesUponFlattening<A>(d);
        if (r.con == R::Con::Flattened) return D<A>::Union(*r.value, d);
        return d;
    }
    }
}

template <class A>
Doc<A> flatAlt(const Doc<A>& x, const Doc<A>& y) { return D<A>::FlatAlt(x, y); }

template <class A>
Doc<A> nest(Int i, const Doc<A>& d) { return i == 0 ? d : D<A>::Nest(i, d); }

template <class A, class F>
Doc<A> column(F f) { return D<A>::Column(std::move(f)); }
template <class A, class F>
Doc<A> nesting(F f) { return D<A>::Nesting(std::move(f)); }
template <class A, class F>
Doc<A> pageWidth(F f) { return D<A>::WithPageWidth(std::move(f)); }

// d followed by f of the columns d took.
template <class A, class F>
Doc<A> width(const Doc<A>& d, F f) {
    return D<A>::Column([d, f](Int s) {
        return D<A>::Cat(d, D<A>::Column([f, s](Int e) { return Doc<A>(f(detail::wsub(e, s))); }));
    });
}

namespace detail {
template <class A>
Doc<A> alignField(DocField<A> d) {
    return alignColumn<A>(std::move(d));
}
// Empty, the one space, or a Text of n spaces.
template <class A>
Doc<A> spaces(Int n) {
    if (n <= 0) return D<A>::Empty();
    if (n == 1) return oneSpace<A>();
    return D<A>::Text(n, textSpaces(n));
}
} // namespace detail

template <class A>
Doc<A> align(const Doc<A>& d) { return detail::alignField<A>(d); }

template <class A>
Doc<A> hang(Int i, const Doc<A>& d) {
    if (i == 0) return align(d);
    return detail::alignField<A>(DocField<A>::defer([i, d] { return D<A>::Nest(i, d); }));
}

template <class A>
Doc<A> indent(Int i, const Doc<A>& d) {
    return detail::alignField<A>(DocField<A>::defer([i, d] {
        if (i == 0) return D<A>::Cat(D<A>::Empty(), d);
        return D<A>::Nest(i, D<A>::Cat(detail::spaces<A>(i), d));
    }));
}

// ---------------------------------------------------------------------------------------------
// Text to document

namespace detail {
// The pieces of t from byte `from` on, joined with `line`: this piece is cut and made now, the
// rest after its line feed when first demanded, so a document read only in part costs only the
// pieces read.
template <class A>
Doc<A> linesFrom(const StrictText& t, Int from) {
    const Int end = lineEnd(t, from);
    Doc<A> piece = unsafeTextWithoutNewlines<A>(slice(t, from, end));
    if (end == t.length) return piece;
    return D<A>::Cat(std::move(piece), D<A>::Cat(line<A>(), DocField<A>::defer([t, next = end + 1] { return linesFrom<A>(t, next); })));
}
} // namespace detail

// The conversion: cut at line feeds, pieces joined with `line`.
template <class A>
Doc<A> prettyText(const StrictText& t) {
    if (t.length == 0) return D<A>::Empty();
    return detail::linesFrom<A>(t, 0);
}

template <class A>
Doc<A> fromString(std::u32string_view s) { return prettyText<A>(detail::packString(s)); }

template <class A, Show T>
Doc<A> viaShow(const T& x) { return fromString<A>(qz::show(x)); }

template <class A, Show T>
Doc<A> unsafeViaShow(const T& x) { return unsafeTextWithoutNewlines<A>(detail::packString(qz::show(x))); }

// ---------------------------------------------------------------------------------------------
// Joins

namespace detail {
template <class T>
struct DocAnnOf {};
template <class A>
struct DocAnnOf<Doc<A>> {
    using type = A;
};
// The element type of a container: its Foldable element, else its iterators' value type.
template <class Container>
auto containerElem() {
    if constexpr (qz::FoldableValue<Container>) return std::type_identity<qz::ElemOf<Container>>{};
    else return std::type_identity<std::iter_value_t<decltype(std::begin(std::declval<const Container&>()))>>{};
}
// The annotation type a join works in: the one given, else that of the container's documents.
template <class A, class Container>
struct JoinAnn {
    using type = A;
};
template <class Container>
struct JoinAnn<void, Container> {
    using type = typename DocAnnOf<typename decltype(containerElem<Container>())::type>::type;
};
template <class T>
struct LazyDocList : std::false_type {};
template <class A>
struct LazyDocList<List<Doc<A>>> : std::true_type {
    using ann = A;
};

// The right fold of f over a non-empty lazy list, one step per demand. f takes documents, which
// are built nodes, so the fold of the rest reaches f deferred inside a Nest 0 node: that lays
// out as the fold itself (and fuse drops it), and the fold is computed, reading the list on,
// only when the layout reaches it.
template <class A, class F>
Doc<A> concatWithFrom(const std::shared_ptr<F>& f, const List<Doc<A>>& ds) {
    const auto& s = ds.uncons();
    if (s->second.null()) return s->first;
    auto rest = DocField<A>::defer([f, rest = s->second] { return concatWithFrom<A>(f, rest); });
    return (*f)(s->first, D<A>::Nest(0, std::move(rest)));
}
} // namespace detail

// Empty for an empty container, else the right fold of f without a start value. The annotation
// type is that of the container's documents unless given. A container with a Foldable table
// (optional values, non-empty lists, ...) is read through it; a lazy list as the document is
// read; any other range by its iterators.
template <class A0 = void, class F, class Container, class A = typename detail::JoinAnn<A0, Container>::type>
Doc<A> concatWith(F f, const Container& ds) {
    if constexpr (std::is_same_v<Container, List<Doc<A>>>) {
        if (ds.null()) return D<A>::Empty();
        return detail::concatWithFrom<A>(std::make_shared<F>(std::move(f)), ds);
    } else if constexpr (qz::FoldableValue<Container>) {
        if (qz::null(ds)) return D<A>::Empty();
        return qz::foldr1(f, ds);
    } else {
        std::vector<Doc<A>> v(std::begin(ds), std::end(ds));
        if (v.empty()) return D<A>::Empty();
        Doc<A> acc = v.back();
        for (std::size_t i = v.size() - 1; i-- > 0;) acc = f(v[i], std::move(acc));
        return acc;
    }
}

// x <+> y
template <class A>
Doc<A> spaced(const Doc<A>& x, const Doc<A>& y) { return D<A>::Cat(x, D<A>::Cat(oneSpace<A>(), y)); }

template <class A>
Doc<A> hcat(std::vector<Doc<A>> ds) { return detail::join(std::move(ds), static_cast<const Doc<A>*>(nullptr)); }
template <class A>
Doc<A> hsep(std::vector<Doc<A>> ds) { return detail::join(std::move(ds), &oneSpace<A>()); }
template <class A>
Doc<A> vsep(std::vector<Doc<A>> ds) { return detail::join(std::move(ds), &line<A>()); }
template <class A>
Doc<A> vcat(std::vector<Doc<A>> ds) { return detail::join(std::move(ds), &line_<A>()); }
template <class A>
Doc<A> fillSep(std::vector<Doc<A>> ds) { return detail::join(std::move(ds), &softline<A>()); }
template <class A>
Doc<A> fillCat(std::vector<Doc<A>> ds) { return detail::join(std::move(ds), &softline_<A>()); }
template <class A>
Doc<A> sep(std::vector<Doc<A>> ds) {
    if (ds.empty()) return D<A>::Empty();
    return group(vsep(std::move(ds)));
}
template <class A>
Doc<A> cat(std::vector<Doc<A>> ds) {
    if (ds.empty()) return D<A>::Empty();
    return group(vcat(std::move(ds)));
}

// The same joins of a lazy list, read as the document is read (an endless list too).
template <class L>
    requires detail::LazyDocList<L>::value
Doc<typename detail::LazyDocList<L>::ann> hcat(const L& ds) {
    return detail::joinList(ds, static_cast<const Doc<typename detail::LazyDocList<L>::ann>*>(nullptr));
}
template <class L>
    requires detail::LazyDocList<L>::value
Doc<typename detail::LazyDocList<L>::ann> hsep(const L& ds) {
    return detail::joinList(ds, &oneSpace<typename detail::LazyDocList<L>::ann>());
}
template <class L>
    requires detail::LazyDocList<L>::value
Doc<typename detail::LazyDocList<L>::ann> vsep(const L& ds) {
    return detail::joinList(ds, &line<typename detail::LazyDocList<L>::ann>());
}
template <class L>
    requires detail::LazyDocList<L>::value
Doc<typename detail::LazyDocList<L>::ann> vcat(const L& ds) {
    return detail::joinList(ds, &line_<typename detail::LazyDocList<L>::ann>());
}
template <class L>
    requires detail::LazyDocList<L>::value
Doc<typename detail::LazyDocList<L>::ann> fillSep(const L& ds) {
    return detail::joinList(ds, &softline<typename detail::LazyDocList<L>::ann>());
}
template <class L>
    requires detail::LazyDocList<L>::value
Doc<typename detail::LazyDocList<L>::ann> fillCat(const L& ds) {
    return detail::joinList(ds, &softline_<typename detail::LazyDocList<L>::ann>());
}
// group reads the chain only until a part that never flattens.
template <class L>
    requires detail::LazyDocList<L>::value
Doc<typename detail::LazyDocList<L>::ann> sep(const L& ds) {
    if (ds.null()) return D<typename detail::LazyDocList<L>::ann>::Empty();
    return group(vsep(ds));
}
template <class L>
    requires detail::LazyDocList<L>::value
Doc<typename detail::LazyDocList<L>::ann> cat(const L& ds) {
    if (ds.null()) return D<typename detail::LazyDocList<L>::ann>::Empty();
    return group(vcat(ds));
}

template <class A>
Doc<A> fillBreak(Int f, const Doc<A>& x) {
    auto brk = std::make_shared<DocField<A>>(DocField<A>::defer([f] { return nest(f, line_<A>()); }));
    return D<A>::Column([f, x, brk](Int c1) {
        return D<A>::Cat(x, D<A>::Column([f, c1, brk](Int c2) {
            Int w = detail::wsub(c2, c1);
            if (w > f) return brk->get();
            return detail::spaces<A>(detail::wsub(f, w));
        }));
    });
}

template <class A>
std::vector<Doc<A>> punctuate(const Doc<A>& p, std::vector<Doc<A>> ds) {
    if (ds.size() < 2) return ds;
    for (std::size_t i = 0; i + 1 < ds.size(); ++i) ds[i] = D<A>::Cat(std::move(ds[i]), p);
    return ds;
}

template <class A>
Doc<A> encloseSep(const Doc<A>& l, const Doc<A>& r, const Doc<A>& s, std::vector<Doc<A>> ds) {
    if (ds.empty()) return D<A>::Cat(l, r);
    if (ds.size() == 1) return D<A>::Cat(l, D<A>::Cat(std::move(ds[0]), r));
    ds[0] = D<A>::Cat(l, std::move(ds[0]));
    for (std::size_t i = 1; i < ds.size(); ++i) ds[i] = D<A>::Cat(s, std::move(ds[i]));
    return D<A>::Cat(group(vcat(std::move(ds))), r);
}

namespace detail {
template <class A>
struct Delimiters {
    Doc<A> lopen, lclose, topen, tclose, comma;
    static const Delimiters& get() {
        static const Delimiters d{
            D<A>::FlatAlt(prettyText<A>(StrictText(std::string_view("[ "))), prettyText<A>(StrictText(std::string_view("[")))),
            D<A>::FlatAlt(prettyText<A>(StrictText(std::string_view(" ]"))), prettyText<A>(StrictText(std::string_view("]")))),
            D<A>::FlatAlt(prettyText<A>(StrictText(std::string_view("( "))), prettyText<A>(StrictText(std::string_view("(")))),
            D<A>::FlatAlt(prettyText<A>(StrictText(std::string_view(" )"))), prettyText<A>(StrictText(std::string_view(")")))),
            prettyText<A>(StrictText(std::string_view(", ")))};
        return d;
    }
};
} // namespace detail

template <class A>
Doc<A> list(std::vector<Doc<A>> ds) {
    const auto& d = detail::Delimiters<A>::get();
    return group(encloseSep(d.lopen, d.lclose, d.comma, std::move(ds)));
}
template <class A>
Doc<A> tupled(std::vector<Doc<A>> ds) {
    const auto& d = detail::Delimiters<A>::get();
    return group(encloseSep(d.topen, d.tclose, d.comma, std::move(ds)));
}

template <class A>
Doc<A> enclose(const Doc<A>& l, const Doc<A>& r, const Doc<A>& x) { return D<A>::Cat(l, D<A>::Cat(x, r)); }
template <class A>
Doc<A> surround(const Doc<A>& x, const Doc<A>& l, const Doc<A>& r) { return D<A>::Cat(l, D<A>::Cat(x, r)); }

// "One" is the amount type's own conversion of the integer 1, so amounts whose constructors
// mean something else (or that have none) still compare with their real one.
template <class T, class N>
T plural(T one, T many, const N& n) {
    return n == qz::fromInteger<N>(Orvik::Num::Integer::Integer::IS(1)) ? std::move(one) : std::move(many);
}

// ---------------------------------------------------------------------------------------------
// Annotations

template <class A>
Doc<A> annotate(A a, const Doc<A>& d) { return D<A>::Annotated(std::move(a), d); }

namespace detail {
// What one rewrite of the annotations makes of an Annotated node, given its annotation and the
// rewritten inside (deferred). The rest of the rewrite is the same for all of them.

// alterAnnotations: the caller's list, asked for now, as a chain of nodes (first outermost;
// none leaves the inside alone).
template <class B, class F>
struct AlterEach {
    F f;
    template <class A>
    static Doc<B> annotated(const std::shared_ptr<const AlterEach>& r, const AnnField<A>& a, DocField<B> inner) {
        std::vector<B> bs = r->f(*a);
        if (bs.empty()) return inner.get();
        // The innermost node holds the rewritten document; each outer link is built now.
        Doc<B> acc = D<B>::Annotated(std::move(bs.back()), std::move(inner));
        for (std::size_t i = bs.size() - 1; i-- > 0;) acc = D<B>::Annotated(std::move(bs[i]), std::move(acc));
        return acc;
    }
};
// reAnnotate and fmap: one annotation, the caller's function of the old one, which is called
// only when something looks at the new annotation (most renderers never do).
template <class B, class F>
struct MapEach {
    F f;
    template <class A>
    static Doc<B> annotated(const std::shared_ptr<const MapEach>& r, const AnnField<A>& a, DocField<B> inner) {
        return D<B>::Annotated(AnnField<B>::defer([r, a] { return r->f(*a); }), std::move(inner));
    }
};
// <$: the one value everywhere; the old annotations are never looked at.
template <class B>
struct ConstEach {
    B v;
    template <class A>
    static Doc<B> annotated(const std::shared_ptr<const ConstEach>& r, const AnnField<A>&, DocField<B> inner) {
        return D<B>::Annotated(r->v, std::move(inner));
    }
};
// unAnnotate: the inside alone; the old annotations are never looked at.
template <class B>
struct DropEach {
    template <class A>
    static Doc<B> annotated(const std::shared_ptr<const DropEach>&, const AnnField<A>&, DocField<B> inner) {
        return inner.get();
    }
};

template <class B, class A, class R>
Doc<B> alterShared(std::shared_ptr<const R> r, const Doc<A>& d);

template <class B, class A, class R>
DocField<B> alterLater(std::shared_ptr<const R> r, const DocField<A>& x) {
    return DocField<B>::defer([r, x] { return alterShared<B>(r, x.get()); });
}
// The rewrite of d, each part of it rewritten when first demanded; r says what becomes of an
// Annotated node.
template <class B, class A, class R>
Doc<B> alterShared(std::shared_ptr<const R> r, const Doc<A>& d) {
    using N = DocNode<A>;
    using C = typename Doc<A>::Con;
    switch (d.con()) {
    case C::Fail: return D<B>::Fail();
    case C::Empty: return D<B>::Empty();
    case C::Line: return D<B>::Line();
    case C::Char:
        if constexpr (std::is_same_v<A, B>) return d;
        else return D<B>::Char(d.node().template as<typename N::Char>().c);
    case C::Text:
        if constexpr (std::is_same_v<A, B>) return d;
        else {
            const auto& t = d.node().template as<typename N::Text>();
            return D<B>::Text(t.len, t.text);
        }
    case C::FlatAlt: {
        const auto& n = d.node().template as<typename N::FlatAlt>();
        return D<B>::FlatAlt(alterLater<B>(r, n.x), alterLater<B>(r, n.y));
    }
    case C::Cat: {
        const auto& n = d.node().template as<typename N::Cat>();
        return D<B>::Cat(alterLater<B>(r, n.x), alterLater<B>(r, n.y));
    }
    case C::Union: {
        const auto& n = d.node().template as<typename N::Union>();
        return D<B>::Union(alterLater<B>(r, n.x), alterLater<B>(r, n.y));
    }
    case C::Nest: {
        const auto& n = d.node().template as<typename N::Nest>();
        return D<B>::Nest(n.i, alterLater<B>(r, n.x));
    }
    case C::Column: {
        auto g = d.node().template as<typename N::Column>().f;
        return D<B>::Column([r, g](Int c) { return alterShared<B>(r, g(c)); });
    }
    case C::Nesting: {
        auto g = d.node().template as<typename N::Nesting>().f;
        return D<B>::Nesting([r, g](Int c) { return alterShared<B>(r, g(c)); });
    }
    case C::WithPageWidth: {
        auto g = d.node().template as<typename N::WithPageWidth>().f;
        return D<B>::WithPageWidth([r, g](const PageWidth& w) { return alterShared<B>(r, g(w)); });
    }
    case C::Annotated: {
        const auto& n = d.node().template as<typename N::Annotated>();
        return R::annotated(r, n.ann, alterLater<B>(r, n.x));
    }
    }
    return D<B>::Fail();
}
} // namespace detail

// Each annotation replaced by the chain f gives (first outermost, none removes it); rebuilt
// on demand, so parts never laid out are never rewritten.
template <class B, class A, class F>
Doc<B> alterAnnotations(const F& f, const Doc<A>& d) {
    return detail::alterShared<B>(std::make_shared<const detail::AlterEach<B, F>>(detail::AlterEach<B, F>{f}), d);
}

template <class B, class A, class F>
Doc<B> reAnnotate(F f, const Doc<A>& d) {
    return detail::alterShared<B>(std::make_shared<const detail::MapEach<B, F>>(detail::MapEach<B, F>{std::move(f)}), d);
}

template <class B, class A>
Doc<B> unAnnotate(const Doc<A>& d) {
    return detail::alterShared<B>(std::make_shared<const detail::DropEach<B>>(), d);
}

// fmap over the annotations.
template <class F, class A, class B = std::decay_t<std::invoke_result_t<F&, const A&>>>
Doc<B> fmap(F f, const Doc<A>& d) { return reAnnotate<B>(std::move(f), d); }

// v <$ d: every annotation becomes v.
template <class B, class A>
Doc<B> replace(B v, const Doc<A>& d) {
    return detail::alterShared<B>(std::make_shared<const detail::ConstEach<B>>(detail::ConstEach<B>{std::move(v)}), d);
}

} // namespace qz::Folvane::Internal

// The class tables of documents, each method the function of that name above, so that generic
// code (qz::mconcat, qz::mempty, qz::fmap, string literals through Data.String's fromString)
// reaches the same operations.
namespace qz::Folvane::Internal {
// The constructor tag of documents over their annotation type.
struct DocF {
    template <class A>
    using apply = Doc<A>;
};
} // namespace qz::Folvane::Internal

template <class A>
struct qz::TagOfTrait<qz::Folvane::Internal::Doc<A>> {
    using type = qz::Folvane::Internal::DocF;
};
namespace qz::Folvane::Internal {
// The constructor tag of flattening results over the flattened value's type.
struct FlattenResultF {
    template <class T>
    using apply = FlattenResult<T>;
};
} // namespace qz::Folvane::Internal
template <class T>
struct qz::TagOfTrait<qz::Folvane::Internal::FlattenResult<T>> {
    using type = qz::Folvane::Internal::FlattenResultF;
};
// fmap maps the value of Flattened; <$ (the default) makes it the given value; the other two
// constructors stay.
template <>
struct qz::FunctorInstance<qz::Folvane::Internal::FlattenResultF> : qz::FunctorDefaults<qz::Folvane::Internal::FlattenResultF> {
    template <class Fn, class T>
    static auto fmap(Fn&& f, const qz::Folvane::Internal::FlattenResult<T>& r) {
        return qz::Folvane::Internal::fmap(std::decay_t<Fn>(std::forward<Fn>(f)), r);
    }
};

template <>
struct qz::FunctorInstance<qz::Folvane::Internal::DocF> : qz::FunctorDefaults<qz::Folvane::Internal::DocF> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const qz::Folvane::Internal::Doc<A>& d) {
        return qz::Folvane::Internal::fmap(std::decay_t<Fn>(std::forward<Fn>(f)), d);
    }
    template <class B, class A>
    static qz::Folvane::Internal::Doc<B> replace(B v, const qz::Folvane::Internal::Doc<A>& d) {
        return qz::Folvane::Internal::replace(std::move(v), d);
    }
};

template <class A>
struct qz::SemigroupInstance<qz::Folvane::Internal::Doc<A>> : qz::SemigroupDefaults<qz::Folvane::Internal::Doc<A>> {
    using Doc = qz::Folvane::Internal::Doc<A>;
    static Doc append(const Doc& x, const Doc& y) { return qz::Folvane::Internal::append(x, y); }
    static void appendTo(Doc& acc, const Doc& y) { acc = qz::Folvane::Internal::append(acc, y); }
    static Doc sconcat(const qz::NonEmpty<Doc>& xs) { return qz::Folvane::Internal::sconcat(xs.toList()); }
    template <class N>
    static Doc stimes(const N& n, const Doc& d) {
        return qz::Folvane::Internal::stimes(n, d);
    }
};
template <class A>
struct qz::MonoidInstance<qz::Folvane::Internal::Doc<A>> {
    using Doc = qz::Folvane::Internal::Doc<A>;
    static Doc mempty() { return qz::Folvane::Internal::mempty<A>(); }
    static Doc mappend(const Doc& x, const Doc& y) { return qz::Folvane::Internal::mappend(x, y); }
    static Doc mconcat(const std::vector<Doc>& xs) { return qz::Folvane::Internal::mconcat(xs); }
};

template <class A>
struct qz::Data::String_::IsStringInstance<qz::Folvane::Internal::Doc<A>> {
    static qz::Folvane::Internal::Doc<A> fromString(std::u32string_view s) { return qz::Folvane::Internal::fromString<A>(s); }
};
