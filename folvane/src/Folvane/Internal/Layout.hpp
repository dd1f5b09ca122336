#pragma once
// Laying documents out: the fitting predicates, the best-fit engine and its presets, the
// compact layout, trailing-whitespace removal and the string renderer.
#include "Folvane/Internal/Algebra.hpp"
#include "Folvane/Internal/Walk.hpp"
#include "Folvane/Render/Util/Panic.hpp"

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace qz::Folvane::Internal {

// Columns left on the current line under a line length and a ribbon fraction.
Int remainingWidth(Int lineLength, Double ribbonFraction, Int lineIndent, Int currentColumn) noexcept;
// The ribbon: the floor of lineLength x ribbonFraction, clamped to 0 .. lineLength.
Int ribbonWidth(Int lineLength, Double ribbonFraction) noexcept;

// Whether the first line of s fits into w columns.
template <class A>
bool fits(Int w, const SimpleDocStream<A>& s0) {
    using C = typename SimpleDocStream<A>::Con;
    const SimpleDocStream<A>* s = &s0;
    for (;;) {
        if (w < 0) return false;
        switch (s->con()) {
        case C::SFail: return false;
        case C::SEmpty:
        case C::SLine: return true;
        case C::SChar: w = detail::wsub(w, 1); break;
        case C::SText: w = detail::wsub(w, (*s)->n); break;
        case C::SAnnPush:
        case C::SAnnPop: break;
        }
        if (w < 0) return false; // before the next element is computed
        s = &s->rest();
    }
}

// The predicate of the best-fit engine: line indentation, current column, the deferred
// indentation of the fallback's first line break, and the candidate.
template <class A>
struct FittingPredicate {
    std::function<bool(Int, Int, const std::function<std::optional<Int>()>&, const SimpleDocStream<A>&)> f;
};

// The indentation of a stream's first line break, skipping leading annotation markers;
// nothing when anything else comes first.
template <class A>
std::optional<Int> firstLineBreakIndent(const SimpleDocStream<A>& s0) {
    using C = typename SimpleDocStream<A>::Con;
    const SimpleDocStream<A>* s = &s0;
    while (s->con() == C::SAnnPush || s->con() == C::SAnnPop) s = &s->rest();
    if (s->con() == C::SLine) return (*s)->n;
    return std::nullopt;
}

namespace detail {

// A map that only grows, read without a lock: entries go in at the front and stay until the
// owner goes. Two threads adding one key at once both add it (equal values); a reader finds
// the later.
template <class Key, class V>
class GrowingMap {
    struct Entry : qz::SmallBlocks::Allocated {
        Key key;
        V value;
        Entry* next;
    };
    std::atomic<Entry*> head_{nullptr};

public:
    GrowingMap() = default;
    GrowingMap(const GrowingMap&) = delete;
    GrowingMap& operator=(const GrowingMap&) = delete;
    ~GrowingMap() {
        for (Entry* e = head_.load(std::memory_order_acquire); e;) delete std::exchange(e, e->next);
    }
    const V* find(const Key& k) const noexcept {
        for (Entry* e = head_.load(std::memory_order_acquire); e; e = e->next)
            if (e->key == k) return &e->value;
        return nullptr;
    }
    const V& add(Key k, V v) {
        Entry* e = new Entry{{}, std::move(k), std::move(v), head_.load(std::memory_order_acquire)};
        while (!head_.compare_exchange_weak(e->next, e, std::memory_order_acq_rel, std::memory_order_acquire)) {
        }
        return e->value;
    }
};

// The work list of the engine with a caller's predicate: a persistent list shared by the
// alternatives of a choice. Each cell remembers the work list that follows its head (per
// alternative, and per column where the head reads the column), so the predicate's reading of
// a candidate and the output that follows it meet the very same cells: functions of the
// document run once for a column, and a choice is decided once for a state.
//
// A cell stays as long as the cell before it, so every cell a long decision makes stays until
// the decision ends: a cell is kept to 64 bytes, and a decision remembers only which
// alternative it took, never the layout it made (that is made again from the same cells, the
// choices in it already decided, if it is asked for again).
template <class A>
struct Pipe : RcObject, qz::SmallBlocks::Allocated {
    bool undoAnn;
    // Of next[k]: 0 empty, 1 being written, 2 ready (then next[k], and column for k = 0, are fixed).
    mutable std::atomic<unsigned char> state[2] = {0, 0};
    Int i;
    DocField<A> doc;
    Rc<Pipe> rest;
    mutable Int column = 0;                // the column next[0] was made for
    mutable Pipe* next[2] = {nullptr, nullptr}; // each owns one reference once ready
    // Beyond next: for a Column head, the work lists after it for the columns after the first,
    // keyed (column, 0); for a Union head, the alternative taken from each state (column, line
    // indentation) that reached it.
    mutable GrowingMap<std::pair<Int, Int>, Rc<Pipe>> more;

    Pipe(bool u, Int ind, DocField<A> d, Rc<Pipe> r) : undoAnn(u), i(ind), doc(std::move(d)), rest(std::move(r)) {}
    ~Pipe() {
        for (int k = 0; k < 2; ++k)
            if (state[k].load(std::memory_order_acquire) == 2) Rc<Pipe>::adopt(next[k]).reset();
    }
    static void rcDestroy(Pipe* p) noexcept {
        detail::destroyLater(p, [](void* q) { delete static_cast<Pipe*>(q); });
    }

    template <class F>
    Rc<Pipe> following(int k, Int col, F compute) const {
        const bool ready = state[k].load(std::memory_order_acquire) == 2;
        if (ready && (k == 1 || column == col)) {
            if (next[k]) next[k]->rcRetain();
            return Rc<Pipe>::adopt(next[k]);
        }
        if (ready) {
            if (const Rc<Pipe>* r = more.find({col, 0})) return *r;
        }
        Rc<Pipe> r = compute();
        unsigned char empty = 0;
        if (state[k].compare_exchange_strong(empty, 1, std::memory_order_acq_rel)) {
            if (k == 0) column = col;
            next[k] = r.get();
            if (r) r->rcRetain();
            state[k].store(2, std::memory_order_release);
        } else if (empty == 2) {
            more.add({col, 0}, r);
        }
        return r;
    }
};
static_assert(sizeof(Pipe<int>) <= 64);
template <class A>
Rc<Pipe<A>> cons(Int i, DocField<A> d, Rc<Pipe<A>> r) { return Rc<Pipe<A>>::make(false, i, std::move(d), std::move(r)); }

// The work list after a Union's alternative (k = 0 first, 1 second) or an Annotated's inside.
template <class A>
Rc<Pipe<A>> alternative(const Rc<Pipe<A>>& p, int k) {
    using N = DocNode<A>;
    using C = typename Doc<A>::Con;
    return p->following(k, 0, [&] {
        const Doc<A>& d = p->doc.get();
        if (d.con() == C::Annotated)
            return cons<A>(p->i, d.node().template as<typename N::Annotated>().x, Rc<Pipe<A>>::make(true, 0, DocField<A>(), p->rest));
        const auto& u = d.node().template as<typename N::Union>();
        return cons<A>(p->i, k == 0 ? u.x : u.y, p->rest);
    });
}

template <class A>
struct Engine {
    FittingPredicate<A> pred;
    PageWidth pw;
};

template <class A>
using EngineP = std::shared_ptr<const Engine<A>>;

// Takes the steps that emit nothing; returns the work list whose head emits (or null).
template <class A, class NestingOf>
Rc<Pipe<A>> advance(Int c, Rc<Pipe<A>> p, const PageWidth& pw, NestingOf nestingOf) {
    using N = DocNode<A>;
    using C = typename Doc<A>::Con;
    while (p && !p->undoAnn) {
        const Doc<A>& d = p->doc.get();
        Int i = p->i;
        switch (d.con()) {
        case C::Empty: p = p->rest; break;
        case C::FlatAlt:
            p = p->following(0, 0, [&] { return cons<A>(i, d.node().template as<typename N::FlatAlt>().x, p->rest); });
            break;
        case C::Cat:
            p = p->following(0, 0, [&] {
                const auto& n = d.node().template as<typename N::Cat>();
                return cons<A>(i, n.x, cons<A>(i, n.y, p->rest));
            });
            break;
        case C::Nest:
            p = p->following(0, 0, [&] {
                const auto& n = d.node().template as<typename N::Nest>();
                return cons<A>(nestingOf(i, n.i), n.x, p->rest);
            });
            break;
        case C::Column:
            p = p->following(0, c, [&] { return cons<A>(i, d.node().template as<typename N::Column>().f(c), p->rest); });
            break;
        case C::WithPageWidth:
            p = p->following(0, 0, [&] { return cons<A>(i, d.node().template as<typename N::WithPageWidth>().f(pw), p->rest); });
            break;
        case C::Nesting:
            p = p->following(0, 0, [&] { return cons<A>(i, d.node().template as<typename N::Nesting>().f(nestingOf(i, 0)), p->rest); });
            break;
        default: return p;
        }
    }
    return p;
}

inline Int addNesting(Int i, Int j) noexcept { return wadd(i, j); }

template <class A>
SimpleDocStream<A> best(const EngineP<A>& e, Int c, Int l, Rc<Pipe<A>> p);

template <class A>
SimpleDocStream<A> lineBreak(const EngineP<A>& e, Int i, const Rc<Pipe<A>>& ds) {
    using S = SimpleDocStream<A>;
    using C = typename Doc<A>::Con;
    Rc<Pipe<A>> q = advance<A>(i, ds, e->pw, addNesting);
    if (!q) return S::SLine(0, S::SEmpty());
    if (!q->undoAnn) {
        C k = q->doc.get().con();
        if (k == C::Line) return S::SLineL(0, [e, i, q] { return best(e, i, i, q); });
        if (k == C::Union) {
            S r = best(e, i, i, q);
            bool blank = r.con() == S::Con::SEmpty || r.con() == S::Con::SLine;
            return S::SLine(blank ? 0 : i, std::move(r));
        }
    }
    return S::SLineL(i, [e, i, q] { return best(e, i, i, q); });
}

template <class A>
SimpleDocStream<A> best(const EngineP<A>& e, Int c, Int l, Rc<Pipe<A>> p) {
    using S = SimpleDocStream<A>;
    using N = DocNode<A>;
    using C = typename Doc<A>::Con;
    for (;;) {
        p = advance<A>(c, std::move(p), e->pw, addNesting);
        if (!p) return S::SEmpty();
        if (p->undoAnn) return S::SAnnPopL([e, c, l, r = p->rest] { return best(e, c, l, r); });
        const Doc<A>& d = p->doc.get();
        Int i = p->i;
        switch (d.con()) {
        case C::Char:
            return S::SCharL(d.node().template as<typename N::Char>().c,
                             [e, c = wadd(c, 1), l, r = p->rest] { return best(e, c, l, r); });
        case C::Text: {
            const auto& t = d.node().template as<typename N::Text>();
            return S::STextL(t.len, t.text, [e, c = wadd(c, t.len), l, r = p->rest] { return best(e, c, l, r); });
        }
        case C::Line: return lineBreak(e, i, p->rest);
        case C::Annotated:
            return S::SAnnPushL(d.node().template as<typename N::Annotated>().ann,
                                [e, c, l, q = alternative(p, 0)] { return best(e, c, l, q); });
        case C::Union: {
            if (const Rc<Pipe<A>>* taken = p->more.find({c, l})) {
                p = *taken;
                continue;
            }
            S a = best(e, c, l, alternative(p, 0));
            std::optional<S> b;
            auto getB = [&]() -> const S& {
                if (!b) b = best(e, c, l, alternative(p, 1));
                return *b;
            };
            std::function<std::optional<Int>()> k = [&] { return firstLineBreakIndent(getB()); };
            const bool first = e->pred.f(l, c, k, a);
            p->more.add({c, l}, alternative(p, first ? 0 : 1));
            return first ? a : getB();
        }
        default: return S::SFail();
        }
    }
}

// smartFits: follows the candidate across line breaks while the lines are indented deeper
// than the threshold.
template <class A>
bool smartFits(Int L, Double F, Int l, Int c, const std::function<std::optional<Int>()>& k, const SimpleDocStream<A>& a) {
    using C = typename SimpleDocStream<A>::Con;
    Int v = remainingWidth(L, F, l, c);
    std::optional<Int> t;
    const SimpleDocStream<A>* s = &a;
    for (;;) {
        if (v < 0) return false;
        switch (s->con()) {
        case C::SFail: return false;
        case C::SEmpty: return true;
        case C::SChar: v = wsub(v, 1); break;
        case C::SText: v = wsub(v, (*s)->n); break;
        case C::SAnnPush:
        case C::SAnnPop: break;
        case C::SLine: {
            if (!t) {
                auto kk = k();
                t = kk ? std::min(*kk, c) : c;
            }
            Int m = (*s)->n;
            if (*t >= m) return true;
            v = wsub(L, m);
            break;
        }
        }
        if (v < 0) return false; // before the next element is computed
        s = &s->rest();
    }
}

} // namespace detail

template <class A>
SimpleDocStream<A> layoutBestFit(FittingPredicate<A> p, const PageWidth& pw, const Doc<A>& d) {
    auto e = std::make_shared<const detail::Engine<A>>(detail::Engine<A>{std::move(p), pw});
    return detail::best<A>(e, 0, 0, detail::cons<A>(0, d, nullptr));
}

// The best fit under the one-line predicate (or, on an unbounded page, any first alternative
// that does not fail before its line ends).
template <class A>
SimpleDocStream<A> layoutPretty(const LayoutOptions& o, const Doc<A>& d) {
    const PageWidth& pw = o.layoutPageWidth;
    using M = typename detail::Walk<A, A>::Mode;
    if (pw.isUnbounded()) return detail::walkLayout<A>(d, M::Unbounded, pw, 0);
    return detail::walkLayout<A>(d, M::Bounded, pw, ribbonWidth(pw.lineLength, pw.ribbonFraction));
}

template <class A>
SimpleDocStream<A> layoutSmart(const LayoutOptions& o, const Doc<A>& d) {
    const PageWidth& pw = o.layoutPageWidth;
    if (pw.isUnbounded()) return layoutPretty(o, d);
    Int L = pw.lineLength;
    Double F = pw.ribbonFraction;
    FittingPredicate<A> p{[L, F](Int l, Int c, const std::function<std::optional<Int>()>& k, const SimpleDocStream<A>& s) {
        return detail::smartFits(L, F, l, c, k, s);
    }};
    return layoutBestFit(std::move(p), pw, d);
}

// ---------------------------------------------------------------------------------------------
// Compact layout

// Every line break kept, no indentation, no annotations; the second alternative of a choice.
template <class B, class A>
SimpleDocStream<B> layoutCompact(const Doc<A>& d) {
    return detail::walkLayout<B>(d, detail::Walk<A, B>::Mode::Compact, PageWidth::Unbounded(), 0);
}

// ---------------------------------------------------------------------------------------------
// Rendering

// Appends the stream's text to out; an SFail raises panicUncaughtFail after what came before it.
// The stream is taken by value: elements nobody else holds are freed once rendered, and a rest
// that a layout has yet to make is written straight to out, its elements never made.
template <class A>
void renderShowS(SimpleDocStream<A> s, String& out) {
    using C = typename SimpleDocStream<A>::Con;
    detail::TextSink w(out);
    try {
        for (;;) {
            switch (s.con()) {
            case C::SFail: Render::Util::Panic::panicUncaughtFail();
            case C::SEmpty: w.flush(); return;
            case C::SChar: w.put(s->ch); break;
            case C::SText: w.text(s->text); break;
            case C::SLine: w.line(s->n); break;
            case C::SAnnPush:
            case C::SAnnPop: break;
            }
            if (s.renderRestInto(w)) break;
            s.toRest();
        }
    } catch (...) {
        w.flush();
        throw;
    }
    w.flush();
}

template <class A>
String renderString(SimpleDocStream<A> s) {
    String out;
    renderShowS(std::move(s), out);
    return out;
}

// d followed by spaces up to n columns.
template <class A>
Doc<A> fill(Int n, const Doc<A>& d) {
    return D<A>::Column([n, d](Int c1) {
        return D<A>::Cat(d, D<A>::Column([n, c1](Int c2) { return detail::spaces<A>(detail::wsub(n, detail::wsub(c2, c1))); }));
    });
}

// ---------------------------------------------------------------------------------------------
// Trailing-whitespace removal

namespace detail {
template <class A>
SimpleDocStream<A> rtwAnn(SimpleDocStream<A> s, Int k);
template <class A>
SimpleDocStream<A> rtwRecorded(SimpleDocStream<A> s, std::vector<Int> lines, Int n);

template <class A>
SimpleDocStream<A> flushWithheld(const std::vector<Int>& lines, Int n, SimpleDocStream<A> s) {
    using S = SimpleDocStream<A>;
    if (lines.empty()) {
        if (n == 0) return s;
        if (n == 1) return S::SChar(U' ', std::move(s));
        return S::SText(n, textSpaces(n), std::move(s));
    }
    // lines holds the most recent last. The spaces join the line's indentation. A negative
    // indentation writes no spaces of its own, so spaces after one become an indentation of
    // their own (added to it they would vanish from the text); alone it stays as it is.
    const Int i = lines.back();
    S acc = S::SLine(n == 0 ? i : wadd(std::max<Int>(i, 0), n), std::move(s));
    for (std::size_t j = 1; j < lines.size(); ++j) acc = S::SLine(0, std::move(acc));
    return acc;
}

StrictText stripTrailingSpaces(const StrictText& t) noexcept;
bool allSpaces(const StrictText& t) noexcept;

template <class A>
SimpleDocStream<A> rtwRecorded(SimpleDocStream<A> s, std::vector<Int> lines, Int n) {
    using S = SimpleDocStream<A>;
    using C = typename S::Con;
    for (;;) {
        switch (s.con()) {
        case C::SFail: return s;
        case C::SEmpty: {
            S acc = s;
            for (std::size_t j = 0; j < lines.size(); ++j) acc = S::SLine(0, std::move(acc));
            return acc;
        }
        case C::SChar:
            if (s->ch == U' ') {
                n = wadd(n, 1);
                break;
            }
            return flushWithheld<A>(lines, n, S::SCharL(s->ch, [r = s] { return rtwRecorded<A>(r.rest(), {}, 0); }));
        case C::SText: {
            if (allSpaces(s->text)) {
                n = wadd(n, s->n);
                break;
            }
            StrictText t = stripTrailingSpaces(s->text);
            Int cnt = textLength(t);
            Int removed = wsub(s->n, cnt);
            return flushWithheld<A>(lines, n, S::STextL(cnt, std::move(t), [r = s, removed] { return rtwRecorded<A>(r.rest(), {}, removed); }));
        }
        case C::SLine:
            lines.push_back(s->n);
            n = 0;
            break;
        case C::SAnnPush:
            return flushWithheld<A>(lines, n, S::SAnnPushL(s->ann, [r = s] { return rtwAnn<A>(r.rest(), 1); }));
        case C::SAnnPop: qz::errorWithoutStackTrace("Tried skipping spaces in unannotated data! Please report this as a bug in 'folvane'.");
        }
        S next = s.rest();
        s = std::move(next);
    }
}

template <class A>
SimpleDocStream<A> rtwAnn(SimpleDocStream<A> s, Int k) {
    using S = SimpleDocStream<A>;
    using C = typename S::Con;
    switch (s.con()) {
    case C::SFail:
    case C::SEmpty: return s;
    case C::SChar: return S::SCharL(s->ch, [s, k] { return rtwAnn<A>(s.rest(), k); });
    case C::SText: return S::STextL(s->n, s->text, [s, k] { return rtwAnn<A>(s.rest(), k); });
    case C::SLine: return S::SLineL(s->n, [s, k] { return rtwAnn<A>(s.rest(), k); });
    case C::SAnnPush: return S::SAnnPushL(s->ann, [s, k] { return rtwAnn<A>(s.rest(), k + 1); });
    case C::SAnnPop:
        return S::SAnnPopL([s, k] {
            if (k > 1) return rtwAnn<A>(s.rest(), k - 1);
            return rtwRecorded<A>(s.rest(), {}, 0);
        });
    }
    return s;
}
} // namespace detail

// The state of the whitespace removal: inside annotations (how many are open), or outside
// with the indentations of the withheld line breaks (most recent first) and the withheld spaces.
struct WhitespaceStrippingState {
    struct AnnotationLevel {
        Int level;
    };
    struct RecordedWhitespace {
        std::vector<Int> lines;
        Int spaces;
    };
    std::variant<AnnotationLevel, RecordedWhitespace> v;
};

// The state's constructors as functions.
inline WhitespaceStrippingState AnnotationLevel(Int level) { return {WhitespaceStrippingState::AnnotationLevel{level}}; }
inline WhitespaceStrippingState RecordedWhitespace(std::vector<Int> lines, Int spaces) {
    return {WhitespaceStrippingState::RecordedWhitespace{std::move(lines), spaces}};
}

// The best-fit engine's work list: Nil (null), Cons of an indentation, a document and the rest,
// or UndoAnn, the end of an annotated document. Cons keeps the document as it is given, so a
// deferred one is not computed until the engine reaches it.
template <class A>
using LayoutPipeline = Rc<detail::Pipe<A>>;
template <class A>
LayoutPipeline<A> Nil() { return nullptr; }
template <class A>
LayoutPipeline<A> Cons(Int i, DocField<A> d, LayoutPipeline<A> rest) { return detail::cons<A>(i, std::move(d), std::move(rest)); }
template <class A>
LayoutPipeline<A> UndoAnn(LayoutPipeline<A> rest) { return Rc<detail::Pipe<A>>::make(true, 0, DocField<A>(), std::move(rest)); }

// Drops the spaces at line ends and at the end, outside annotated regions.
template <class A>
SimpleDocStream<A> removeTrailingWhitespace(const SimpleDocStream<A>& s) { return detail::rtwRecorded<A>(s, {}, 0); }

} // namespace qz::Folvane::Internal

template <class A>
struct qz::ShowInstance<qz::Folvane::Internal::Doc<A>> : qz::ShowDefaults<qz::Folvane::Internal::Doc<A>> {
    static void showsPrec(Int, const qz::Folvane::Internal::Doc<A>& d, String& out) {
        using namespace qz::Folvane::Internal;
        renderShowS(layoutPretty(defaultLayoutOptions(), d), out);
    }
};
