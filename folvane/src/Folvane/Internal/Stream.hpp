#pragma once
// What a laid-out stream offers besides layout: equality, ordering, rendering as a value,
// the folds over its annotations, and the rewrites of its annotations. Every walk is a loop.
#include "Folvane/Internal/Types.hpp"
#include "Folvane/Render/Util/Panic.hpp"

#include "qz/Exception.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Monoid.hpp"
#include "qz/Traversable.hpp"

#include <memory>
#include <vector>

namespace qz::Folvane::Internal {

namespace detail {
inline bool sameText(const StrictText& a, const StrictText& b) noexcept {
    if (a.length != b.length) return false;
    if (a.array.data() == b.array.data() && a.offset == b.offset) return true;
    return a.view() == b.view();
}
} // namespace detail

// Structural equality with a caller's equality of annotations (left stream's annotation first).
template <class A, class Eq>
bool eqWith(Eq eq, const SimpleDocStream<A>& x0, const SimpleDocStream<A>& y0) {
    using C = typename SimpleDocStream<A>::Con;
    const SimpleDocStream<A>* x = &x0;
    const SimpleDocStream<A>* y = &y0;
    for (;;) {
        if (x->con() != y->con()) return false;
        switch (x->con()) {
        case C::SFail:
        case C::SEmpty: return true;
        case C::SChar:
            if ((*x)->ch != (*y)->ch) return false;
            break;
        case C::SText:
            if ((*x)->n != (*y)->n || !detail::sameText((*x)->text, (*y)->text)) return false;
            break;
        case C::SLine:
            if ((*x)->n != (*y)->n) return false;
            break;
        case C::SAnnPush:
            if (!eq(*(*x)->ann, *(*y)->ann)) return false;
            break;
        case C::SAnnPop: break;
        }
        x = &x->rest();
        y = &y->rest();
    }
}

template <class A>
bool operator==(const SimpleDocStream<A>& x, const SimpleDocStream<A>& y) {
    return eqWith([](const A& a, const A& b) { return a == b; }, x, y);
}

// The derived ordering: constructor position first, then the fields in order.
template <class A>
Ordering compare(const SimpleDocStream<A>& x0, const SimpleDocStream<A>& y0) {
    using C = typename SimpleDocStream<A>::Con;
    const SimpleDocStream<A>* x = &x0;
    const SimpleDocStream<A>* y = &y0;
    auto cmp = [](const auto& a, const auto& b) { return a < b ? LT : b < a ? GT : EQ; };
    for (;;) {
        if (x->con() != y->con()) return x->con() < y->con() ? LT : GT;
        Ordering o = EQ;
        switch (x->con()) {
        case C::SFail:
        case C::SEmpty: return EQ;
        case C::SChar: o = cmp((*x)->ch, (*y)->ch); break;
        case C::SText:
            o = cmp((*x)->n, (*y)->n);
            if (o == EQ) o = cmp((*x)->text.view(), (*y)->text.view());
            break;
        case C::SLine: o = cmp((*x)->n, (*y)->n); break;
        case C::SAnnPush: o = qz::compare(*(*x)->ann, *(*y)->ann); break;
        case C::SAnnPop: break;
        }
        if (o != EQ) return o;
        x = &x->rest();
        y = &y->rest();
    }
}

template <class A>
std::strong_ordering operator<=>(const SimpleDocStream<A>& x, const SimpleDocStream<A>& y) {
    return toStrongOrdering(compare(x, y));
}

// ---------------------------------------------------------------------------------------------
// Folds over the annotations of the SAnnPush elements, in stream order

template <class A, class F>
void forEachAnnotation(const SimpleDocStream<A>& s0, F f) {
    using C = typename SimpleDocStream<A>::Con;
    for (const SimpleDocStream<A>* s = &s0; s->con() != C::SFail && s->con() != C::SEmpty; s = &s->rest())
        if (s->con() == C::SAnnPush) {
            if constexpr (std::is_same_v<decltype(f(*(*s)->ann)), bool>) {
                if (!f(*(*s)->ann)) return;
            } else {
                f(*(*s)->ann);
            }
        }
}

template <class A>
std::vector<A> toList(const SimpleDocStream<A>& s) {
    std::vector<A> out;
    forEachAnnotation(s, [&](const A& a) { out.push_back(a); });
    return out;
}

template <class A>
bool null(const SimpleDocStream<A>& s) {
    bool none = true;
    forEachAnnotation(s, [&](const A&) { return none = false; });
    return none;
}

template <class A>
Int length(const SimpleDocStream<A>& s) {
    Int n = 0;
    forEachAnnotation(s, [&](const A&) { ++n; });
    return n;
}

template <class A>
bool elem(const A& v, const SimpleDocStream<A>& s) {
    bool found = false;
    forEachAnnotation(s, [&](const A& a) { return !(found = v == a); });
    return found;
}

template <class A, class B, class F>
B foldl(F f, B z, const SimpleDocStream<A>& s) {
    forEachAnnotation(s, [&](const A& a) { z = f(std::move(z), a); });
    return z;
}
template <class A, class B, class F>
B foldl_(F f, B z, const SimpleDocStream<A>& s) { return foldl(std::move(f), std::move(z), s); }

template <class A, class B, class F>
B foldr(F f, B z, const SimpleDocStream<A>& s) {
    std::vector<A> as = toList(s);
    for (std::size_t i = as.size(); i-- > 0;) z = f(as[i], std::move(z));
    return z;
}
template <class A, class B, class F>
B foldr_(F f, B z, const SimpleDocStream<A>& s) { return foldr(std::move(f), std::move(z), s); }

template <class A, class F>
A foldr1(F f, const SimpleDocStream<A>& s) {
    std::vector<A> as = toList(s);
    if (as.empty()) qz::detail::emptyStructure("foldr1");
    A z = as.back();
    for (std::size_t i = as.size() - 1; i-- > 0;) z = f(as[i], std::move(z));
    return z;
}

template <class A, class F>
A foldl1(F f, const SimpleDocStream<A>& s) {
    std::optional<A> z;
    forEachAnnotation(s, [&](const A& a) {
        if (!z) z.emplace(a);
        else z.emplace(f(std::move(*z), a));
    });
    if (!z) qz::detail::emptyStructure("foldl1");
    return std::move(*z);
}

template <class A>
A maximum(const SimpleDocStream<A>& s) {
    std::optional<A> m;
    forEachAnnotation(s, [&](const A& a) {
        if (!m || !(*m >= a)) m.emplace(a);
    });
    if (!m) qz::detail::emptyStructure("maximum");
    return std::move(*m);
}

template <class A>
A minimum(const SimpleDocStream<A>& s) {
    std::optional<A> m;
    forEachAnnotation(s, [&](const A& a) {
        if (!m || !(*m <= a)) m.emplace(a);
    });
    if (!m) qz::detail::emptyStructure("minimum");
    return std::move(*m);
}

template <class A>
A sum(const SimpleDocStream<A>& s) { return foldl([](A x, const A& a) { return x + a; }, A(0), s); }
template <class A>
A product(const SimpleDocStream<A>& s) { return foldl([](A x, const A& a) { return x * a; }, A(1), s); }

// foldMap with a monoid M: f(a1) <> (f(a2) <> ... <> (f(an) <> mempty)). The rest of the stream
// is read, and f applied to its annotations, only while the combination could still depend on
// them: after a part that absorbs what follows it (qz::absorbs: a First that holds a value, a
// true Any) the right-nested fold would never demand the rest, so an endless or failing rest
// beyond it is never touched.
template <class M, class A, class F>
M foldMap(F f, const SimpleDocStream<A>& s) {
    std::vector<M> ms;
    forEachAnnotation(s, [&](const A& a) {
        ms.push_back(M(f(a)));
        return !qz::absorbs(ms.back());
    });
    M z = MonoidInstance<M>::mempty();
    for (std::size_t i = ms.size(); i-- > 0;) z = MonoidInstance<M>::mappend(std::move(ms[i]), std::move(z));
    return z;
}
template <class M, class A, class F>
M foldMap_(F f, const SimpleDocStream<A>& s) {
    M z = MonoidInstance<M>::mempty();
    forEachAnnotation(s, [&](const A& a) { z = MonoidInstance<M>::mappend(std::move(z), f(a)); });
    return z;
}
template <class A>
A fold(const SimpleDocStream<A>& s) { return foldMap<A>([](const A& a) { return a; }, s); }

// ---------------------------------------------------------------------------------------------
// Rewriting annotations

// For each open annotated region, whether alterAnnotationsS dropped its start marker.
enum class AnnotationRemoval : unsigned char { Remove, DontRemove };

namespace detail {
// Copies a non-annotation element with a new lazily computed rest.
template <class B, class A, class F>
SimpleDocStream<B> copyWithRest(const SimpleDocStream<A>& s, F rest) {
    using SB = SimpleDocStream<B>;
    using C = typename SimpleDocStream<A>::Con;
    switch (s.con()) {
    case C::SChar: return SB::SCharL(s->ch, std::move(rest));
    case C::SText: return SB::STextL(s->n, s->text, std::move(rest));
    case C::SLine: return SB::SLineL(s->n, std::move(rest));
    default: return SB::SAnnPopL(std::move(rest));
    }
}

template <class B, class A, class F>
SimpleDocStream<B> reAnnotateShared(std::shared_ptr<const F> f, SimpleDocStream<A> s) {
    using SB = SimpleDocStream<B>;
    using C = typename SimpleDocStream<A>::Con;
    switch (s.con()) {
    case C::SFail: return SB::SFail();
    case C::SEmpty: return SB::SEmpty();
    case C::SAnnPush:
        // The new annotation waits for someone to look at it: renderers that skip annotations
        // never call f.
        return SB::SAnnPushL(AnnField<B>::defer([f, a = s->ann] { return (*f)(*a); }),
                             [f, s] { return reAnnotateShared<B>(f, s.rest()); });
    default: return copyWithRest<B>(s, [f, s] { return reAnnotateShared<B>(f, s.rest()); });
    }
}

template <class B, class A>
SimpleDocStream<B> unAnnotateFrom(SimpleDocStream<A> s) {
    using SB = SimpleDocStream<B>;
    using C = typename SimpleDocStream<A>::Con;
    while (s.con() == C::SAnnPush || s.con() == C::SAnnPop) {
        SimpleDocStream<A> next = s.rest();
        s = std::move(next);
    }
    switch (s.con()) {
    case C::SFail: return SB::SFail();
    case C::SEmpty: return SB::SEmpty();
    default: return copyWithRest<B>(s, [s] { return unAnnotateFrom<B>(s.rest()); });
    }
}

// The markers of the open regions: whether alterAnnotationsS dropped each start marker. A
// stack as deep as the stream is long is torn down by a loop, not by nested destructors.
struct Removal : RcObject {
    Removal(AnnotationRemoval r, Rc<const Removal> b) noexcept : remove(r), below(std::move(b)) {}
    AnnotationRemoval remove;
    Rc<const Removal> below;
    static void rcDestroy(const Removal* p) noexcept {
        destroyLater(const_cast<Removal*>(p), [](void* q) { delete static_cast<Removal*>(q); });
    }
};

template <class B, class A, class F>
SimpleDocStream<B> alterS(std::shared_ptr<const F> f, SimpleDocStream<A> s, Rc<const Removal> st) {
    using SB = SimpleDocStream<B>;
    using C = typename SimpleDocStream<A>::Con;
    for (;;) {
        switch (s.con()) {
        case C::SFail: return SB::SFail();
        case C::SEmpty: return SB::SEmpty();
        case C::SAnnPush: {
            std::optional<B> b = (*f)(*s->ann);
            if (!b) {
                st = Rc<const Removal>::make(AnnotationRemoval::Remove, std::move(st));
                break;
            }
            auto st2 = Rc<const Removal>::make(AnnotationRemoval::DontRemove, std::move(st));
            return SB::SAnnPushL(std::move(*b), [f, s, st2] { return alterS<B>(f, s.rest(), st2); });
        }
        case C::SAnnPop: {
            if (!st) Render::Util::Panic::panicPeekedEmpty();
            bool removed = st->remove == AnnotationRemoval::Remove;
            auto below = st->below;
            if (removed) {
                st = std::move(below);
                break;
            }
            return SB::SAnnPopL([f, s, below] { return alterS<B>(f, s.rest(), below); });
        }
        default: return copyWithRest<B>(s, [f, s, st] { return alterS<B>(f, s.rest(), st); });
        }
        SimpleDocStream<A> next = s.rest();
        s = std::move(next);
    }
}
} // namespace detail

// Each SAnnPush carries f of its annotation.
template <class B, class A, class F>
SimpleDocStream<B> reAnnotateS(F f, const SimpleDocStream<A>& s) {
    return detail::reAnnotateShared<B>(std::make_shared<const F>(std::move(f)), s);
}

template <class F, class A, class B = std::decay_t<std::invoke_result_t<F&, const A&>>>
SimpleDocStream<B> fmap(F f, const SimpleDocStream<A>& s) { return reAnnotateS<B>(std::move(f), s); }

// Every SAnnPush and SAnnPop dropped.
template <class B, class A>
SimpleDocStream<B> unAnnotateS(const SimpleDocStream<A>& s) { return detail::unAnnotateFrom<B>(s); }

// f maps each annotation to a new one or to nothing (its push and matching pop dropped).
template <class B, class A, class F>
SimpleDocStream<B> alterAnnotationsS(F f, const SimpleDocStream<A>& s) {
    return detail::alterS<B>(std::make_shared<const F>(std::move(f)), s, nullptr);
}

namespace detail {
// The annotations of a stream, as traverseElems visits them: in stream order, the walk ending
// where the visitor says so (so a traversal that failed reads no further).
template <class A>
struct EachStreamAnnotation {
    using elem_type = A;
    const SimpleDocStream<A>& s;
    template <class Visit>
    void operator()(Visit&& v) const {
        forEachAnnotation(s, [&v](const A& a) { return static_cast<bool>(v(a)); });
    }
    std::size_t sizeHint() const noexcept { return 0; }
};
// s with the annotations of its SAnnPush elements replaced, in order, by bs; the other elements
// and the ending (SFail or SEmpty) kept. Built from the end, in a loop.
template <class B, class A>
SimpleDocStream<B> rebuildWith(const SimpleDocStream<A>& s0, std::vector<B>&& bs) {
    using R = SimpleDocStream<B>;
    using C = typename SimpleDocStream<A>::Con;
    std::vector<const SimpleDocStream<A>*> els;
    const SimpleDocStream<A>* s = &s0;
    for (; s->con() != C::SFail && s->con() != C::SEmpty; s = &s->rest()) els.push_back(s);
    R acc = s->con() == C::SFail ? R::SFail() : R::SEmpty();
    std::size_t k = bs.size();
    for (std::size_t i = els.size(); i-- > 0;) {
        const SimpleDocStream<A>& e = *els[i];
        switch (e.con()) {
        case C::SChar: acc = R::SChar(e->ch, std::move(acc)); break;
        case C::SText: acc = R::SText(e->n, e->text, std::move(acc)); break;
        case C::SLine: acc = R::SLine(e->n, std::move(acc)); break;
        case C::SAnnPop: acc = R::SAnnPop(std::move(acc)); break;
        default: acc = R::SAnnPush(std::move(bs[--k]), std::move(acc)); break;
        }
    }
    return acc;
}
} // namespace detail

// The effect of rebuilding the stream with g applied to each annotation, in the applicative G:
// g is called in stream order and the effects combine in that order (each annotation's before
// the rest's). At Maybe, Identity and Either the walk stops at the first failure, reading no
// more of the stream; at IO and ST the result is one action that runs the others in turn;
// elsewhere the effects are joined with liftA2. No step nests a C++ frame per element.
template <class G, class A, class Fn>
auto traverse(Fn g, const SimpleDocStream<A>& s) {
    using GB = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
    using B = ElemIn<G, GB>;
    // The results arrive by value: an applicative with many outcomes (a list) rebuilds the
    // stream once for each.
    return qz::detail::traverseElems<G>(g, detail::EachStreamAnnotation<A>{s},
                                        [s](std::vector<B> bs) { return detail::rebuildWith<B>(s, std::move(bs)); });
}

struct SimpleDocStreamF {
    template <class A>
    using apply = SimpleDocStream<A>;
};

} // namespace qz::Folvane::Internal

template <class A>
struct qz::TagOfTrait<qz::Folvane::Internal::SimpleDocStream<A>> {
    using type = qz::Folvane::Internal::SimpleDocStreamF;
};

// Functor, Foldable and Traversable over the annotations: each method is this header's
// function of that name.
template <>
struct qz::FunctorInstance<qz::Folvane::Internal::SimpleDocStreamF> : qz::FunctorDefaults<qz::Folvane::Internal::SimpleDocStreamF> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const qz::Folvane::Internal::SimpleDocStream<A>& s) {
        return qz::Folvane::Internal::fmap(std::forward<Fn>(f), s);
    }
};
template <>
struct qz::FoldableInstance<qz::Folvane::Internal::SimpleDocStreamF>
    : qz::FoldableDefaults<qz::Folvane::Internal::SimpleDocStreamF> {
    template <class A>
    using S = qz::Folvane::Internal::SimpleDocStream<A>;
    template <class A, class Fn>
    static bool each(const S<A>& s, Fn&& f) {
        bool all = true;
        qz::Folvane::Internal::forEachAnnotation(s, [&](const A& a) { return all = static_cast<bool>(f(a)); });
        return all;
    }
    // The lazy right fold reads the stream only as far as the steps force their rests: an
    // endless stream is fine when a step stops.
    template <class Fn, class B, class A>
    static B foldrLazy(Fn&& f, qz::Lazy<B> z, const S<A>& s) {
        return lazyFrom(std::make_shared<std::decay_t<Fn>>(std::forward<Fn>(f)), std::move(z), s);
    }
    template <class M, class Fn, class A>
    static M foldMap(Fn&& f, const S<A>& s) {
        return qz::Folvane::Internal::foldMap<M>(std::forward<Fn>(f), s);
    }
    template <class A>
    static A fold(const S<A>& t) {
        return qz::Folvane::Internal::fold(t);
    }
    template <class M, class Fn, class A>
    static M foldMap_(Fn&& f, const S<A>& s) {
        return qz::Folvane::Internal::foldMap_<M>(std::forward<Fn>(f), s);
    }
    template <class Fn, class B, class A>
    static B foldr(Fn&& f, B z, const S<A>& s) {
        return qz::Folvane::Internal::foldr(std::forward<Fn>(f), std::move(z), s);
    }
    template <class Fn, class B, class A>
    static B foldl(Fn&& f, B z, const S<A>& s) {
        return qz::Folvane::Internal::foldl(std::forward<Fn>(f), std::move(z), s);
    }
    template <class Fn, class B, class A>
    static B foldl_(Fn&& f, B z, const S<A>& s) {
        return qz::Folvane::Internal::foldl_(std::forward<Fn>(f), std::move(z), s);
    }
    template <class Fn, class A>
    static A foldr1(Fn&& f, const S<A>& s) {
        return qz::Folvane::Internal::foldr1(std::forward<Fn>(f), s);
    }
    template <class Fn, class A>
    static A foldl1(Fn&& f, const S<A>& s) {
        return qz::Folvane::Internal::foldl1(std::forward<Fn>(f), s);
    }
    template <class A>
    static std::vector<A> toList(const S<A>& s) {
        return qz::Folvane::Internal::toList(s);
    }
    template <class A>
    static bool null(const S<A>& s) {
        return qz::Folvane::Internal::null(s);
    }
    template <class A>
    static qz::Int length(const S<A>& s) {
        return qz::Folvane::Internal::length(s);
    }
    template <class A>
    static bool elem(const A& x, const S<A>& s) {
        return qz::Folvane::Internal::elem(x, s);
    }
    template <class A>
    static A maximum(const S<A>& s) {
        return qz::Folvane::Internal::maximum(s);
    }
    template <class A>
    static A minimum(const S<A>& s) {
        return qz::Folvane::Internal::minimum(s);
    }
    template <class A>
    static A sum(const S<A>& s) {
        return qz::Folvane::Internal::sum(s);
    }
    template <class A>
    static A product(const S<A>& s) {
        return qz::Folvane::Internal::product(s);
    }

private:
    // f at the first annotation from s on, the fold of what follows it deferred.
    template <class G, class B, class A>
    static B lazyFrom(std::shared_ptr<G> f, qz::Lazy<B> z, S<A> s) {
        using C = typename S<A>::Con;
        while (s.con() != C::SAnnPush) {
            if (s.con() == C::SFail || s.con() == C::SEmpty) return *z;
            S<A> next = s.rest();
            s = std::move(next);
        }
        const A& a = *s->ann;
        return (*f)(a, qz::Lazy<B>([f, z, s] { return lazyFrom(f, z, s.rest()); }));
    }
};
template <>
struct qz::TraversableInstance<qz::Folvane::Internal::SimpleDocStreamF>
    : qz::TraversableDefaults<qz::Folvane::Internal::SimpleDocStreamF> {
    template <class G, class Fn, class A>
    static auto traverse(Fn&& f, const qz::Folvane::Internal::SimpleDocStream<A>& s) {
        return qz::Folvane::Internal::traverse<G>(std::forward<Fn>(f), s);
    }
};

// "SChar 'a' (SLine 2 SEmpty)": every rest but SFail and SEmpty in parentheses.
template <qz::Show A>
struct qz::ShowInstance<qz::Folvane::Internal::SimpleDocStream<A>> : qz::ShowDefaults<qz::Folvane::Internal::SimpleDocStream<A>> {
    static void showsPrec(Int d, const qz::Folvane::Internal::SimpleDocStream<A>& s0, String& out) {
        using S = qz::Folvane::Internal::SimpleDocStream<A>;
        using C = typename S::Con;
        std::size_t closes = 0;
        for (const S* s = &s0;; s = &s->rest(), d = 11) {
            if (s->con() == C::SFail) {
                out.append(U"SFail");
                break;
            }
            if (s->con() == C::SEmpty) {
                out.append(U"SEmpty");
                break;
            }
            if (d >= 11) {
                out.push_back(U'(');
                ++closes;
            }
            switch (s->con()) {
            case C::SChar:
                out.append(U"SChar ");
                qz::showsPrec(11, (*s)->ch, out);
                break;
            case C::SText:
                out.append(U"SText ");
                qz::showsPrec(11, (*s)->n, out);
                out.push_back(U' ');
                qz::showsPrec(11, (*s)->text, out);
                break;
            case C::SLine:
                out.append(U"SLine ");
                qz::showsPrec(11, (*s)->n, out);
                break;
            case C::SAnnPush:
                out.append(U"SAnnPush ");
                qz::showsPrec(11, *(*s)->ann, out);
                break;
            default: out.append(U"SAnnPop"); break;
            }
            out.push_back(U' ');
        }
        out.append(closes, U')');
    }
};
