#pragma once
// Fusion: neighbouring characters and texts merged into one Text, Empty operands of
// concatenations dropped, nested indentation changes added up. A run of pieces is gathered
// first and written into one new text, so merging n pieces costs one pass, not n copies.
#include "Folvane/Internal/Algebra.hpp"

#include "Data/Text/Array.hpp"
#include "qz/Exception.hpp"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace qz::Folvane::Internal {

template <class A>
Doc<A> fuse(FusionDepth depth, const Doc<A>& d);

namespace detail {

// UTF-8 bytes of a character as texts store it (a surrogate becomes U+FFFD, three bytes).
inline Int utf8Width(Char c) noexcept {
    c = qz::Data::Text::Internal::safe(c);
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}
// Writes the pieces of a merged text into one new array of a size known in advance.
class TextWriter {
public:
    explicit TextWriter(Word bytes);
    void put(Char c) noexcept;
    void put(const StrictText& t) noexcept;
    // Short pieces are copied here rather than by a library call each.
    void put(const Word8* b, Word n) noexcept {
        if (n <= 8) {
            for (Word k = 0; k < n; ++k) at_[k] = b[k];
            at_ += n;
        } else {
            putLong(b, n);
        }
    }
    StrictText finish();

private:
    void putLong(const Word8* b, Word n) noexcept;
    qz::Data::Text::Array::MutableByteArray m_;
    Word8* at_ = nullptr;
    Int size_ = 0;
};

template <class A>
bool isPiece(const Doc<A>& d) {
    auto c = d.con();
    return c == Doc<A>::Con::Char || c == Doc<A>::Con::Text;
}

// Demanding a fused child may demand another fused child before it can finish, and that one
// another: a rest fused again for every piece of a long left chain waits on the same rest fused
// one time fewer, whose parts wait on theirs fused one time fewer still, and so on down. Such a
// chain is computed from its far end rather than by one nested demand per link: the demand
// maxNestedFusions levels inside the outermost one stops and names its cell, and the outermost
// computes that cell first, then starts again and finds it done. A stopped computation is only
// interrupted (an asynchronous exception to the cells it passes through), so each cell it
// leaves stays pending and is computed when next demanded; the cells it completed are kept.
inline constexpr unsigned maxNestedFusions = 32;

// This thread's demands of fused children of one annotation type.
template <class A>
struct FusionDemands {
    bool outermostRunning = false;
    unsigned nested = 0; // levels of demands inside the outermost one, itself included
    static FusionDemands& here() noexcept {
        static thread_local FusionDemands d;
        return d;
    }
};

template <class A>
class FusionTooDeep final : public SomeAsyncException {
public:
    explicit FusionTooDeep(Doc<A> c) : SomeAsyncException("fusion nested too deep"), cell(std::move(c)) {}
    Doc<A> cell; // the cell to compute first
};

// The computation of a fused child: fuse of x, on first demand.
template <class A>
struct FuseLater {
    FusionDepth depth;
    DocField<A> x;

    Doc<A> operator()(LazyDocCell<A>& self) const {
        FusionDemands<A>& ds = FusionDemands<A>::here();
        if (!ds.outermostRunning) return outermost();
        if (ds.nested >= maxNestedFusions) {
            self.rcRetain();
            throw FusionTooDeep<A>(Doc<A>(Rc<DocNode<A>>::adopt(&self)));
        }
        ++ds.nested;
        struct Leave {
            FusionDemands<A>& ds;
            ~Leave() { --ds.nested; }
        } leave{ds};
        return fuse(depth, x.get());
    }

private:
    Doc<A> outermost() const {
        FusionDemands<A>& ds = FusionDemands<A>::here();
        ds.outermostRunning = true;
        struct Leave {
            FusionDemands<A>& ds;
            ~Leave() {
                ds.outermostRunning = false;
                ds.nested = 0;
            }
        } leave{ds};
        std::vector<Doc<A>> first; // cells to compute before starting again, the last first
        for (;;) {
            try {
                while (!first.empty()) {
                    ds.nested = 0;
                    (void)DocField<A>(first.back()).get();
                    first.pop_back();
                }
                ds.nested = 1;
                return fuse(depth, x.get());
            } catch (FusionTooDeep<A>& e) {
                first.push_back(std::move(e.cell));
            }
        }
    }
};

template <class A>
DocField<A> fuseLater(FusionDepth depth, const DocField<A>& x) {
    // A built leaf stays as it is.
    if (x.isEvaluated() && isLeaf(x.get())) return x;
    return DocField<A>::defer(FuseLater<A>{depth, x});
}

// A run built in one go lies in falling addresses along its walk: each Cat was made before the
// one that holds it, from blocks cut in address order, with its piece's node near it. The walk
// asks for the lines a few kilobytes below the node it reads, so that their loads overlap
// instead of waiting one after another. A walk that jumps further starts over where it is.
class FallingPrefetch {
public:
    FallingPrefetch() noexcept = default;
    explicit FallingPrefetch(const void* at) noexcept : low_(line(at)) {}
    void at(const void* p) noexcept {
        std::uintptr_t a = line(p);
        if (a - low_ > 2 * distance) low_ = a; // also when a lies below low_ (the difference wraps)
        for (int k = 0; k < 2 && low_ + distance > a; ++k) {
            low_ -= 64;
            __builtin_prefetch(reinterpret_cast<const void*>(low_));
        }
    }

private:
    static constexpr std::uintptr_t distance = 4096;
    static std::uintptr_t line(const void* p) noexcept { return reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(63); }
    std::uintptr_t low_ = 0; // the lowest line asked for
};

// A run of pieces waiting to be merged, followed by what could not join it. The run's bytes
// are written as its pieces join, while each piece's node is at hand, so every node and every
// piece's bytes are read once and nothing is kept per piece. Pieces put before the run (met
// walking a left-nested chain backwards) are held as plain pointers until the end: the input
// document keeps their nodes alive, and fused documents whose pieces joined the run are kept
// in `keep`.
template <class A>
struct Run {
    using N = DocNode<A>;
    // A text's bytes and byte count, or a character marked by the top bit of `size`.
    struct Piece {
        const Word8* bytes;
        Word size;
    };
    static constexpr Word charBit = Word(1) << 63;
    // Pooled segments rather than one growing array: a long run is never copied as it grows,
    // and its memory is reused from run to run instead of taken afresh from the system.
    PoolList<Piece> front; // pieces put before the run, latest first
    Utf8Buffer back;       // the run's bytes in order
    FallingPrefetch bytesAhead; // the texts' bytes, made one after another as their nodes were
    const N* firstBack = nullptr;
    const N* firstFront = nullptr; // the latest put before the run
    std::size_t backPieces = 0;
    std::vector<Doc<A>> keep;
    std::vector<const N*> chain; // pieces at the right ends of a left-nested chain, outermost first
    FusionDepth depth;
    // What ended the run: an operand of the input still to be fused (`pending`), or a fused
    // document kept as it is (`rest`).
    const Doc<A>* pending = nullptr;
    DocField<A> rest;
    bool hasRest = false;
    bool restRefused = false; // rest is the fusion, on demand, of a fused document
    Word len = 0, frontBytes = 0;

    explicit Run(FusionDepth d) noexcept : depth(d) {}

    void addBack(const N* p) {
        if (backPieces++ == 0) firstBack = p;
        if (auto* c = p->template getIf<typename N::Char>()) {
            len += 1;
            Char ch = qz::Data::Text::Internal::safe(c->c);
            if (ch < 0x80) back.putByte(static_cast<Word8>(ch));
            else back.putUtf8(ch);
        } else {
            const auto& t = p->template as<typename N::Text>();
            len += static_cast<Word>(t.len);
            bytesAhead.at(t.text.bytes());
            back.putBytes(t.text.bytes(), static_cast<std::size_t>(t.text.length));
        }
    }
    void addFront(const N* p) {
        firstFront = p;
        if (auto* c = p->template getIf<typename N::Char>()) {
            len += 1;
            frontBytes += static_cast<Word>(utf8Width(c->c));
            front.push_back({nullptr, charBit | static_cast<Word>(c->c)});
        } else {
            const auto& t = p->template as<typename N::Text>();
            len += static_cast<Word>(t.len);
            frontBytes += static_cast<Word>(t.text.length);
            front.push_back({t.text.bytes(), static_cast<Word>(t.text.length)});
        }
    }
    std::size_t size() const noexcept { return front.size() + backPieces; }
    const N* first() const noexcept { return front.empty() ? firstBack : firstFront; }

    Doc<A> materialize() const {
        Doc<A> head;
        if (size() == 1) {
            first()->rcRetain();
            head = Doc<A>(Rc<N>::adopt(const_cast<N*>(first())));
        } else {
            head = merged();
        }
        if (pending) return D<A>::Cat(std::move(head), fuseLater<A>(depth, DocField<A>(*pending)));
        if (!hasRest) return head;
        return D<A>::Cat(std::move(head), rest);
    }
    Doc<A> merged() const {
        TextWriter w(frontBytes + static_cast<Word>(back.size()));
        front.forEachReverse([&](const Piece& p) {
            if (p.size & charBit) w.put(static_cast<Char>(p.size & ~charBit));
            else w.put(p.bytes, p.size);
        });
        w.put(back.data(), static_cast<Word>(back.size()));
        return D<A>::Text(static_cast<Int>(len), w.finish());
    }
};

// Walks the run on from y: pieces join it, a Cat whose left operand is a piece gives its piece
// and goes on with its right operand. Returns what ended the run, or null when it ran to its
// end (an Empty or a piece).
template <class A>
const Doc<A>* walkRun(Run<A>& r, const Doc<A>* y) {
    using N = DocNode<A>;
    using C = typename Doc<A>::Con;
    FallingPrefetch ahead(y->get());
    for (;;) {
        if (y->con() == C::Empty) return nullptr;
        if (isPiece(*y)) {
            r.addBack(&y->node());
            return nullptr;
        }
        if (y->con() != C::Cat) return y;
        const auto& c = y->node().template as<typename N::Cat>();
        ahead.at(&c);
        const Doc<A>& y1 = c.x.get();
        if (!isPiece(y1)) return y;
        r.addBack(&y1.node());
        y = &c.y.get();
    }
}

// Continues the run with y, an operand of the input; what ends the run is fused when asked for.
template <class A>
void extendRun(Run<A>& r, const Doc<A>& y) {
    r.pending = walkRun(r, &y);
}

// Continues the run with f, a result of fusion, kept as it is. Every node the walk meets hangs
// from f (held in `keep`) or from the input, so the walk itself holds no references.
// Where the run is itself being fused again (refuse), what ends it is a fused document that
// stands as the right operand of a Cat of the run, and is fused again on demand as such.
template <class A>
void extendRunFused(Run<A>& r, Doc<A> f, bool refuse = false) {
    r.keep.push_back(std::move(f));
    if (const Doc<A>* s = walkRun(r, &r.keep.back())) {
        r.hasRest = true;
        r.rest = refuse ? fuseLater<A>(r.depth, DocField<A>(*s)) : DocField<A>(*s);
        r.restRefused = refuse;
        // Nothing of f joined the run: the rest holds it now (a long chain fuses its rest again
        // once per piece, and would keep every one of them).
        if (s == &r.keep.back()) r.keep.pop_back();
    }
}

// Gathers into r.chain the pieces at the right ends of the left-nested chain x, outermost
// first; returns what the chain starts with.
template <class A>
const Doc<A>* leftChain(Run<A>& r, const Doc<A>& x) {
    using N = DocNode<A>;
    using C = typename Doc<A>::Con;
    r.chain.clear();
    const Doc<A>* cur = &x;
    FallingPrefetch ahead(cur->get());
    while (cur->con() == C::Cat) {
        const auto& c = cur->node().template as<typename N::Cat>();
        ahead.at(&c);
        const Doc<A>& b = c.y.get();
        if (!isPiece(b)) break;
        r.chain.push_back(&b.node());
        cur = &c.x.get();
    }
    return cur;
}

// Continues the run with the fused form of y, an operand of the input, as
// extendRunFused(r, fuse(depth, y)) does, without building that form where the run takes its
// head: what follows is met in this loop. So a chain of documents each ending in pieces (an
// `hcat` of `x <> y`) is fused by one loop, not one nested fusion per document, and its text is
// written once rather than copied again at every level. Where a document's fused form begins
// with something else before its pieces, its own run is gathered first, as fusing it on its own
// would, the run before it waiting as a text; once the last run is complete, each beginning is
// fused, from the last back, and joins the runs on either side of it when a piece, or else
// stands between them.
template <class A>
void fuseInto(Run<A>& first, const Doc<A>* y) {
    using N = DocNode<A>;
    using C = typename Doc<A>::Con;
    struct Waiting {
        Doc<A> run;          // the waiting run's text; null for `first`, which waits as it is
        const Doc<A>* start; // what the document of the run after it starts with
    };
    std::vector<Waiting> waiting;
    std::unique_ptr<Run<A>> after; // the run being gathered after the last waiting one
    Run<A>* r = &first;
    while (y) {
        // The cases of fuse and fuseCat in which the fused form begins with a run.
        if (y->con() == C::Nest) {
            Int i = 0;
            const Doc<A>* x = y;
            while (x->con() == C::Nest) {
                const auto& n = x->node().template as<typename N::Nest>();
                i = wadd(i, n.i);
                x = &n.x.get();
            }
            if (i == 0 && x->con() != C::Empty && !isPiece(*x)) {
                y = x;
                continue;
            }
        } else if (y->con() == C::Cat) {
            const auto& n = y->node().template as<typename N::Cat>();
            const Doc<A>& x = n.x.get();
            if (x.con() == C::Empty) {
                y = &n.y.get();
                continue;
            }
            const Doc<A>& z = n.y.get();
            if (z.con() == C::Empty) {
                y = &x;
                continue;
            }
            if (isPiece(x)) {
                r->addBack(&x.node());
                y = walkRun(*r, &z);
                continue;
            }
            if (x.con() == C::Cat) {
                const Doc<A>* start = leftChain(*r, x);
                std::size_t k = r->chain.size();
                bool joins = start->con() == C::Empty || isPiece(*start);
                // With one piece before a beginning of another kind, fusing the document on its
                // own leaves the rest of its run to be fused on demand: that is done below.
                if (k > 1 || (k == 1 && joins)) {
                    if (!joins) {
                        waiting.push_back({r == &first ? Doc<A>() : r->materialize(), start});
                        auto next = std::make_unique<Run<A>>(first.depth);
                        next->chain = std::move(r->chain);
                        after = std::move(next);
                        r = after.get();
                    } else if (isPiece(*start)) {
                        r->addBack(&start->node());
                    }
                    while (k-- > 0) r->addBack(r->chain[k]);
                    y = walkRun(*r, &z);
                    continue;
                }
            }
        }
        extendRunFused(*r, fuse(first.depth, *y), true);
        break;
    }
    if (waiting.empty()) return;
    Doc<A> done = r->materialize();
    after.reset();
    for (;;) {
        Waiting w = std::move(waiting.back());
        waiting.pop_back();
        Doc<A> head = fuse(first.depth, *w.start);
        if (!w.run) { // `first`, at the bottom
            if (isPiece(head)) {
                first.keep.push_back(head);
                first.addBack(&first.keep.back().node());
                extendRunFused(first, std::move(done));
            } else {
                first.hasRest = true;
                first.rest = D<A>::Cat(DocField<A>(std::move(head)), DocField<A>(std::move(done)));
            }
            return;
        }
        if (isPiece(head)) {
            Run<A> t(first.depth);
            t.addBack(&w.run.node());
            t.addBack(&head.node());
            extendRunFused(t, std::move(done));
            done = t.materialize();
        } else {
            done = D<A>::Cat(DocField<A>(std::move(w.run)), DocField<A>(D<A>::Cat(DocField<A>(std::move(head)), DocField<A>(std::move(done)))));
        }
    }
}

// The run is fused again with a fused rest after it. A rest walked already cannot join, so the
// Cat of the run and the rest is fused as any such Cat is: the rest fused again, on demand. A
// rest that is that fusion still to be done is done now, since the run meets what it begins with,
// and walked. Each time a run is fused again adds one more fusion to the rest, however long the
// chain (fusing is not idempotent: each may change it again); demanding the rest then waits on
// it fused one time fewer, which FuseLater computes without nesting a demand per fusion.
template <class A>
void refuseRest(Run<A>& r) {
    if (!r.restRefused) {
        r.rest = fuseLater<A>(r.depth, r.rest);
        r.restRefused = true;
        return;
    }
    r.hasRest = false;
    r.restRefused = false;
    extendRunFused(r, r.rest.get(), true);
}

// After a piece joined the front, or where the run is itself fused again (a left chain's run
// stands as a fused operand of the Cat holding the rest of the chain), what followed the run is
// met again in its fused form.
template <class A>
void reextendRun(Run<A>& r) {
    if (const Doc<A>* y = std::exchange(r.pending, nullptr)) fuseInto(r, y);
    else if (r.hasRest) refuseRest(r);
}

template <class A>
Doc<A> fuseCat(FusionDepth depth, const DocField<A>& xf, const DocField<A>& yf) {
    using N = DocNode<A>;
    using C = typename Doc<A>::Con;
    const Doc<A>& x = xf.get();
    const Doc<A>& y = yf.get();
    if (isPiece(x)) {
        Run<A> r(depth);
        r.addBack(&x.node());
        extendRun(r, y);
        return r.materialize();
    }
    if (x.con() == C::Cat && isPiece(x.node().template as<typename N::Cat>().y.get())) {
        Run<A> r(depth);
        const Doc<A>* cur = leftChain(r, x);
        const std::vector<const N*> qs = std::move(r.chain);
        r.addBack(qs[0]);
        extendRun(r, y);
        for (std::size_t k = 1; k < qs.size(); ++k) {
            r.addFront(qs[k]);
            reextendRun(r);
        }
        // The run, fused, is the right operand of a Cat of what the chain starts with: a piece
        // joins it, an Empty gives way to it, anything else stands beside it; in every case the
        // run is fused again.
        if (cur->con() == C::Empty) {
            reextendRun(r);
            return r.materialize();
        }
        if (isPiece(*cur)) {
            r.addFront(&cur->node());
            reextendRun(r);
            return r.materialize();
        }
        reextendRun(r);
        return D<A>::Cat(fuseLater<A>(depth, DocField<A>(*cur)), r.materialize());
    }
    return D<A>::Cat(fuseLater<A>(depth, xf), fuseLater<A>(depth, yf));
}

} // namespace detail

template <class A>
Doc<A> fuse(FusionDepth depth, const Doc<A>& d0) {
    using N = DocNode<A>;
    using C = typename Doc<A>::Con;
    Doc<A> d = d0;
    for (;;) {
        switch (d.con()) {
        case C::FlatAlt: {
            const auto& n = d.node().template as<typename N::FlatAlt>();
            return D<A>::FlatAlt(detail::fuseLater<A>(depth, n.x), detail::fuseLater<A>(depth, n.y));
        }
        case C::Union: {
            const auto& n = d.node().template as<typename N::Union>();
            return D<A>::Union(detail::fuseLater<A>(depth, n.x), detail::fuseLater<A>(depth, n.y));
        }
        case C::Annotated: {
            const auto& n = d.node().template as<typename N::Annotated>();
            return D<A>::Annotated(n.ann, detail::fuseLater<A>(depth, n.x));
        }
        case C::Cat: {
            // An Empty operand gives way to the other one, in a loop however many there are.
            const auto& n = d.node().template as<typename N::Cat>();
            if (n.x.get().con() == C::Empty) {
                Doc<A> next = n.y.get();
                d = std::move(next);
                continue;
            }
            if (n.y.get().con() == C::Empty) {
                Doc<A> next = n.x.get();
                d = std::move(next);
                continue;
            }
            return detail::fuseCat<A>(depth, n.x, n.y);
        }
        case C::Nest: {
            Int i = d.node().template as<typename N::Nest>().i;
            Doc<A> x = d.node().template as<typename N::Nest>().x.get();
            while (x.con() == C::Nest) {
                const auto& n = x.node().template as<typename N::Nest>();
                i = detail::wadd(i, n.i);
                Doc<A> next = n.x.get();
                x = std::move(next);
            }
            if (detail::isPiece(x)) return x;
            if (x.con() == C::Empty) return x;
            if (i == 0) {
                d = std::move(x);
                continue;
            }
            return D<A>::Nest(i, detail::fuseLater<A>(depth, DocField<A>(std::move(x))));
        }
        case C::Column:
            if (depth == FusionDepth::Shallow) return d;
            return D<A>::Column([depth, f = d.node().template as<typename N::Column>().f](Int c) { return fuse(depth, f(c)); });
        case C::Nesting:
            if (depth == FusionDepth::Shallow) return d;
            return D<A>::Nesting([depth, f = d.node().template as<typename N::Nesting>().f](Int c) { return fuse(depth, f(c)); });
        case C::WithPageWidth:
            if (depth == FusionDepth::Shallow) return d;
            return D<A>::WithPageWidth(
                [depth, f = d.node().template as<typename N::WithPageWidth>().f](const PageWidth& w) { return fuse(depth, f(w)); });
        default: return d;
        }
    }
}

} // namespace qz::Folvane::Internal
