#pragma once
// The engine behind layoutPretty and layoutCompact: one generator per layout walks the
// document with a plain stack of (indentation, document) frames and makes one stream element
// each time the stream's next rest is demanded. The generator moves from element to element
// (the rest of the newest element owns it), so it is never shared and needs no locking.
//
// A choice under the one-line predicate is decided by a look-ahead over the same stack (read
// only, with its own frames on top and an undo log for backtracking). What the look-ahead
// computes on the way (the chosen alternative of every choice met, the documents the layout
// functions return) goes into a queue that the walk then consumes in the same order: each
// function of the document runs once and each choice is made once.
#include "Folvane/Internal/Types.hpp"
#include "Folvane/Render/Util/Panic.hpp"

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace qz::Folvane::Internal::detail {

// A stack of plain values whose push and pop stay inline (growth is the rare, separate path).
template <class T>
class FlatStack {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    FlatStack() = default;
    FlatStack(const FlatStack&) = delete;
    FlatStack& operator=(const FlatStack&) = delete;
    ~FlatStack() { std::free(data_); }

    bool empty() const noexcept { return size_ == 0; }
    std::size_t size() const noexcept { return size_; }
    T& back() noexcept { return data_[size_ - 1]; }
    const T& back() const noexcept { return data_[size_ - 1]; }
    const T& operator[](std::size_t k) const noexcept { return data_[k]; }
    [[gnu::always_inline]] void push_back(const T& v) {
        if (size_ == cap_) [[unlikely]]
            grow();
        data_[size_++] = v;
    }
    void pop_back() noexcept { --size_; }
    void clear() noexcept { size_ = 0; }

private:
    [[gnu::noinline]] void grow() {
        std::size_t cap = cap_ ? 2 * cap_ : 64;
        void* p = std::realloc(data_, cap * sizeof(T));
        if (!p) throw std::bad_alloc();
        data_ = static_cast<T*>(p);
        cap_ = cap;
    }
    T* data_ = nullptr;
    std::size_t size_ = 0, cap_ = 0;
};

// Columns left on the line: the smaller of the line's and the ribbon's.
inline bool beyond(Int lineLength, Int lineIndent, Int ribbon, Int col) noexcept {
    return std::min(wsub(lineLength, col), wsub(wadd(lineIndent, ribbon), col)) < 0;
}

// The columns the look-ahead would count through the document n, or flatDynamic when it would
// meet more than text there (see DocNode::flatCols); flatUnknown when that cannot be told
// without computing a deferred field or reading more than budget nodes. The answer for each
// node read to its end is kept, so the next look-ahead to meet the part reads it in one step.
template <class A>
std::uint16_t textCols(const DocNode<A>* n, int& budget) noexcept {
    using N = DocNode<A>;
    using C = typename Doc<A>::Con;
    std::uint16_t k = n->flatCols.load(std::memory_order_relaxed);
    if (k != N::flatUnknown) return k;
    if (--budget < 0) return N::flatUnknown;
    auto inner = [&](const DocField<A>& f) -> std::uint16_t {
        const N* m = f.peek();
        return m ? textCols(m, budget) : N::flatUnknown;
    };
    std::uint16_t r = N::flatDynamic;
    switch (static_cast<C>(n->tag)) {
    case C::Empty: r = 0; break;
    case C::Char: r = 1; break;
    case C::Text: {
        Int len = n->template as<typename N::Text>().len;
        if (len >= 0 && len <= N::flatMax) r = static_cast<std::uint16_t>(len);
        break;
    }
    case C::FlatAlt: r = inner(n->template as<typename N::FlatAlt>().x); break;
    case C::Nest: r = inner(n->template as<typename N::Nest>().x); break;
    case C::Annotated: r = inner(n->template as<typename N::Annotated>().x); break;
    case C::Cat: {
        const auto& c = n->template as<typename N::Cat>();
        r = inner(c.x);
        if (r >= N::flatDynamic) break;
        std::uint16_t b = inner(c.y);
        if (b >= N::flatDynamic) r = b;
        else r = std::uint32_t(r) + b <= N::flatMax ? static_cast<std::uint16_t>(r + b) : N::flatDynamic;
        break;
    }
    default: break; // a line break, choice, failure or function of the layout
    }
    if (r != N::flatUnknown) n->flatCols.store(r, std::memory_order_relaxed);
    return r;
}

template <class A, class B>
class Walk {
public:
    using S = SimpleDocStream<B>;
    using N = DocNode<A>;
    using C = typename Doc<A>::Con;

    enum class Mode : unsigned char { Compact, Unbounded, Bounded };

    Walk(const Doc<A>& root, Mode m, const PageWidth& pw, Int ribbon) : root_(root), mode_(m), pw_(pw), ribbon_(ribbon) {
        st_.push_back({0, &root_});
    }

    // The next element; its rest, when lazy, owns the generator.
    static S next(std::unique_ptr<Walk> self) {
        Walk& w = *self;
        return w.step(self);
    }

private:
    // A frame: a document at an indentation, or (d null) the end of an annotated document.
    // Fields stay unforced until the walk reaches them.
    struct Frame {
        Int i;
        const DocField<A>* d;
    };
    // What the look-ahead decided, in walk order: a choice, or a layout function's document.
    struct Decided {
        DocField<A> doc;
        bool first = true;
    };
    // The look-ahead's undo entries: a push (f unused), a pop from its own frames (f the frame),
    // a pop from the main stack.
    struct Undo {
        unsigned char kind;
        Frame f;
    };
    // A choice the look-ahead took the first alternative of: its queue slot, the undo log's
    // length and the column there.
    struct Pending {
        std::size_t slot, mark;
        Int col;
        Frame f;
    };
    struct Rest {
        std::unique_ptr<Walk> w;
        S operator()() { return next(std::move(w)); }
        void render(TextSink& out) { w->render(out); }
    };

    // The main stack, with the documents made during the walk (function results) kept until
    // the frames that point into them are gone: a document made for the frame at height k is
    // released once the stack drops below k.
    struct MainStack {
        Walk& w;
        const Frame* top() const { return w.st_.empty() ? nullptr : &w.st_.back(); }
        [[gnu::always_inline]] Frame pop() {
            Frame f = w.st_.back();
            w.st_.pop_back();
            if (w.ownedTop_ > w.st_.size()) [[unlikely]]
                w.release();
            return f;
        }
        [[gnu::always_inline]] void push(Frame f) { w.st_.push_back(f); }
        // Puts f in the top frame's place: a pop and a push.
        [[gnu::always_inline]] void replace(Frame f) {
            if (w.ownedTop_ > w.st_.size() - 1) [[unlikely]] {
                w.st_.pop_back();
                w.release();
                w.st_.push_back(f);
                return;
            }
            w.st_.back() = f;
        }
        template <class F>
        const DocField<A>* made(F compute) {
            std::size_t k = w.st_.size();
            if (!w.queue_.empty()) {
                w.owned_.emplace_back(std::move(w.queue_.front().doc), k);
                w.queue_.pop_front();
            } else {
                w.owned_.emplace_back(compute(), k);
            }
            w.ownedTop_ = k;
            return &w.owned_.back().first;
        }
    };

    // The look-ahead's view: its own frames over the untouched main stack.
    struct LookStack {
        LookStack(Walk& wk, std::size_t top) : w(wk), baseTop(top), local(wk.lookLocal_), log(wk.lookLog_) {
            local.clear();
            log.clear();
        }
        Walk& w;
        std::size_t baseTop;
        FlatStack<Frame>& local;
        FlatStack<Undo>& log;

        const Frame* top() const { return !local.empty() ? &local.back() : baseTop ? &w.st_[baseTop - 1] : nullptr; }
        [[gnu::always_inline]] Frame pop() {
            if (!local.empty()) {
                Frame f = local.back();
                local.pop_back();
                log.push_back({1, f});
                return f;
            }
            log.push_back({2, {}});
            return w.st_[--baseTop];
        }
        [[gnu::always_inline]] void push(Frame f) {
            local.push_back(f);
            log.push_back({0, {}});
        }
        [[gnu::always_inline]] void replace(Frame f) {
            pop();
            push(f);
        }
        void undoTo(std::size_t mark) {
            while (log.size() > mark) {
                Undo u = log.back();
                log.pop_back();
                if (u.kind == 0) local.pop_back();
                else if (u.kind == 1) local.push_back(u.f);
                else ++baseTop;
            }
        }
        template <class F>
        const DocField<A>* made(F compute) {
            w.queue_.push_back({compute(), true});
            return &w.queue_.back().doc;
        }
    };

    // Lets go of the documents made for frames above the stack's height.
    [[gnu::noinline]] void release() {
        std::size_t k = st_.size();
        while (!owned_.empty() && owned_.back().second > k) owned_.pop_back();
        ownedTop_ = owned_.empty() ? 0 : owned_.back().second;
    }

    Int nestingOf(Int i, Int j) const noexcept { return mode_ == Mode::Compact ? 0 : wadd(i, j); }

    // Documents are mostly built in the order they are laid out, part after part, so the nodes
    // a walk reaches later lie further on in memory, about a part's size on for each part.
    // Asking for the memory a little past each node read brings in the parts a few steps ahead
    // while this one is walked: their loads overlap instead of each waiting for the one before
    // down the part's left spine. 8 KB is a few records of a typical document, well inside the
    // second-level cache; two lines, as a part's nodes are cut side by side and walked close
    // together. Where a document lies otherwise, it costs two wasted fetches per node.
    static void prefetchAhead(const void* node) noexcept {
        constexpr std::uintptr_t distance = 8192;
        std::uintptr_t a = reinterpret_cast<std::uintptr_t>(node) + distance;
        __builtin_prefetch(reinterpret_cast<const void*>(a));
        __builtin_prefetch(reinterpret_cast<const void*>(a + 64));
    }

    // Takes the steps that emit nothing and need no choice; leaves the next frame on top.
    template <class Stack>
    void advance(Stack& s, Int c) {
        for (;;) {
            const Frame* t = s.top();
            if (!t || !t->d) return;
            const Doc<A>& d = t->d->get();
            if constexpr (std::is_same_v<Stack, LookStack>) {
                if (passable(d.get(), c)) return;
            }
            prefetchAhead(d.get());
            Int i = t->i;
            switch (d.con()) {
            case C::Empty: s.pop(); break;
            case C::FlatAlt: s.replace({i, &d.node().template as<typename N::FlatAlt>().x}); break;
            case C::Cat: {
                const auto& n = d.node().template as<typename N::Cat>();
                n.x.prefetch();
                n.y.prefetch();
                s.replace({i, &n.y});
                s.push({i, &n.x});
                break;
            }
            case C::Nest: {
                const auto& n = d.node().template as<typename N::Nest>();
                s.replace({nestingOf(i, n.i), &n.x});
                break;
            }
            case C::Column: {
                const auto& f = d.node().template as<typename N::Column>().f;
                // align's functions lead to its document at the column (nested from the frame's
                // nesting to the column): taken without running them or making their documents,
                // alike in the look-ahead and the walk, so neither queues their results.
                if (d.node().hint == N::alignHint) {
                    if (const auto* a = f.template target<AlignColumn<A>>()) {
                        s.replace({nestingOf(c, 0), &a->d});
                        break;
                    }
                }
                s.pop();
                s.push({i, s.made([&] { return f(c); })});
                break;
            }
            case C::WithPageWidth: {
                s.pop();
                const auto& f = d.node().template as<typename N::WithPageWidth>().f;
                s.push({i, s.made([&] { return f(mode_ == Mode::Compact ? PageWidth::Unbounded() : pw_); })});
                break;
            }
            case C::Nesting: {
                s.pop();
                const auto& f = d.node().template as<typename N::Nesting>().f;
                s.push({i, s.made([&, k = nestingOf(i, 0)] { return f(k); })});
                break;
            }
            default: return;
            }
        }
    }

    // Whether the look-ahead at column col can count the columns of n at once instead of
    // walking it: n is text alone (known already), and on a bounded page no column from col
    // to its end wraps in the bound's arithmetic, so the bound fails within n exactly when it
    // fails at its end.
    bool passable(const N* n, Int col) const noexcept {
        std::uint16_t k = n->flatCols.load(std::memory_order_relaxed);
        if (k >= N::flatDynamic) return false;
        if (mode_ != Mode::Bounded) return true;
        Int end, x;
        const Int room = wadd(l_, ribbon_);
        return !__builtin_add_overflow(col, Int(k), &end) && !__builtin_sub_overflow(pw_.lineLength, col, &x) &&
               !__builtin_sub_overflow(pw_.lineLength, end, &x) && !__builtin_sub_overflow(room, col, &x) &&
               !__builtin_sub_overflow(room, end, &x);
    }

    // Decides the choice on top of the main stack, and every choice met on the way, by one walk
    // with an explicit stack of pending choices. All pending choices on a line fail at the same
    // point (the same column bound, or a Fail), so the innermost takes its second alternative
    // there and the walk goes on with that; a line break or the end accepts every pending one.
    void decide() {
        const bool bounded = mode_ == Mode::Bounded;
        LookStack s{*this, st_.size()};
        FlatStack<Pending>& pending = lookPending_;
        pending.clear();
        Int col = c_;
        auto choose = [&] {
            Frame f = s.pop();
            queue_.push_back({DocField<A>(), true});
            pending.push_back({queue_.size() - 1, s.log.size(), col, f});
            const DocField<A>& x = f.d->get().node().template as<typename N::Union>().x;
            // The first alternative is mostly the flattened form, text alone: learn its columns
            // (within a bound on the nodes read) so that this and later look-aheads pass it
            // in one step.
            if (const N* n = x.peek(); n && n->flatCols.load(std::memory_order_relaxed) == N::flatUnknown) {
                int budget = 128;
                textCols(n, budget);
            }
            s.push({f.i, &x});
        };
        choose();
        for (;;) {
            bool failed = bounded && beyond(pw_.lineLength, l_, ribbon_, col), accepted = false;
            if (!failed) {
                advance(s, col);
                const Frame* t = s.top();
                if (!t) {
                    accepted = true;
                } else if (!t->d) {
                    s.pop();
                    continue;
                } else {
                    const Doc<A>& d = t->d->get();
                    if (passable(d.get(), col)) {
                        col = wadd(col, d.get()->flatCols.load(std::memory_order_relaxed));
                        s.pop();
                        continue;
                    }
                    switch (d.con()) {
                    case C::Fail: failed = true; break;
                    case C::Line: accepted = true; break;
                    case C::Char: col = wadd(col, 1); s.pop(); continue;
                    case C::Text: col = wadd(col, d.node().template as<typename N::Text>().len); s.pop(); continue;
                    case C::Annotated: {
                        Frame f = s.pop();
                        s.push({0, nullptr});
                        s.push({f.i, &d.node().template as<typename N::Annotated>().x});
                        continue;
                    }
                    case C::Union: choose(); continue;
                    default: failed = true; break;
                    }
                }
            }
            if (accepted) return;
            Pending p = pending.back();
            pending.pop_back();
            s.undoTo(p.mark);
            queue_.resize(p.slot + 1);
            queue_.back().first = false;
            if (pending.empty()) return;
            s.push({p.f.i, &p.f.d->get().node().template as<typename N::Union>().y});
            col = p.col;
        }
    }

    // What one step made: an element and whether its rest is left to the walk (Last: a line
    // break with nothing after it, End, Fail have none). text and ann point into nodes that
    // stay alive until the next step.
    enum class Kind : unsigned char { End, Fail, Char, Text, Line, Last, Push, Pop };
    struct Elem {
        Kind kind;
        Char ch = 0;
        Int n = 0;
        const StrictText* text = nullptr;
        const AnnField<A>* ann = nullptr;
    };

    // The element made now, below the line breaks that waited for it: a line break followed by
    // a choice takes its indentation only when what follows it is not blank.
    S wrap(S e) {
        if (waiting_ == 0) return e;
        bool blank = e.con() == S::Con::SEmpty || e.con() == S::Con::SLine;
        e = S::SLine(blank ? 0 : waitingIndent_, std::move(e));
        for (; waiting_ > 1; --waiting_) e = S::SLine(0, std::move(e));
        waiting_ = 0;
        return e;
    }

    // The next element as a stream cell whose rest, when the walk goes on, owns the walk.
    S cell(const Elem& e, std::unique_ptr<Walk>& self) {
        switch (e.kind) {
        case Kind::End: return S::SEmpty();
        case Kind::Fail: return S::SFail();
        case Kind::Char: return S::SCharL(e.ch, Rest{std::move(self)});
        case Kind::Text: return S::STextL(e.n, *e.text, Rest{std::move(self)});
        case Kind::Line: return S::SLineL(e.n, Rest{std::move(self)});
        case Kind::Last: return S::SLine(0, S::SEmpty());
        case Kind::Push:
            if constexpr (std::is_same_v<A, B>) return S::SAnnPushL(*e.ann, Rest{std::move(self)});
            else return S::SFail(); // unreachable: only the compact layout changes the annotation type
        case Kind::Pop: return S::SAnnPopL(Rest{std::move(self)});
        }
        return S::SFail();
    }

    S step(std::unique_ptr<Walk>& self) {
        Elem e = stepElem();
        return wrap(cell(e, self));
    }

    // Writes every element left, as the stream's renderer would, without making the elements.
    void render(TextSink& out) {
        for (;;) {
            Elem e = stepElem();
            if (waiting_ != 0) {
                for (; waiting_ > 1; --waiting_) out.line(0);
                waiting_ = 0;
                bool blank = e.kind == Kind::End || e.kind == Kind::Line || e.kind == Kind::Last;
                out.line(blank ? 0 : waitingIndent_);
            }
            switch (e.kind) {
            case Kind::End: return;
            case Kind::Fail: Render::Util::Panic::panicUncaughtFail();
            case Kind::Char: out.put(e.ch); break;
            case Kind::Text: out.text(*e.text); break;
            case Kind::Line: out.line(e.n); break;
            case Kind::Last: out.line(0); return;
            case Kind::Push:
            case Kind::Pop: break;
            }
        }
    }

    Elem stepElem() {
        MainStack s{*this};
        for (;;) {
            advance(s, c_);
            const Frame* t = s.top();
            if (!t) return {Kind::End};
            if (!t->d) {
                s.pop();
                return {Kind::Pop};
            }
            const Doc<A>& d = t->d->get();
            switch (d.con()) {
            case C::Char: {
                Char ch = d.node().template as<typename N::Char>().c;
                s.pop();
                c_ = wadd(c_, 1);
                return {Kind::Char, ch};
            }
            case C::Text: {
                // The node outlives its frame until the frame below goes (see MainStack).
                const auto& x = d.node().template as<typename N::Text>();
                s.pop();
                c_ = wadd(c_, x.len);
                return {Kind::Text, 0, x.len, &x.text};
            }
            case C::Line: {
                Frame f = s.pop();
                if (mode_ == Mode::Compact) {
                    c_ = 0;
                    return {Kind::Line, 0, 0};
                }
                c_ = l_ = f.i;
                // The indentation depends on what follows the break.
                advance(s, c_);
                const Frame* u = s.top();
                if (!u) return {Kind::Last};
                if (u->d && u->d->get().con() == C::Line) return {Kind::Line, 0, 0};
                if (u->d && u->d->get().con() == C::Union) {
                    ++waiting_;
                    waitingIndent_ = f.i;
                    continue;
                }
                return {Kind::Line, 0, f.i};
            }
            case C::Annotated: {
                const auto& a = d.node().template as<typename N::Annotated>();
                Frame f = s.pop();
                if (mode_ == Mode::Compact) {
                    s.push({f.i, &a.x});
                    continue;
                }
                s.push({0, nullptr});
                s.push({f.i, &a.x});
                return {Kind::Push, 0, 0, nullptr, &a.ann};
            }
            case C::Union: {
                const auto& u = d.node().template as<typename N::Union>();
                bool first = false;
                if (mode_ != Mode::Compact) {
                    if (queue_.empty()) decide();
                    first = queue_.front().first;
                    queue_.pop_front();
                }
                Frame f = s.pop();
                s.push({f.i, first ? &u.x : &u.y});
                continue;
            }
            default: return {Kind::Fail};
            }
        }
    }

    DocField<A> root_;
    Mode mode_;
    PageWidth pw_;
    Int ribbon_;
    Int c_ = 0, l_ = 0;
    std::size_t waiting_ = 0;
    Int waitingIndent_ = 0;
    FlatStack<Frame> st_;
    std::deque<std::pair<DocField<A>, std::size_t>> owned_;
    std::size_t ownedTop_ = 0; // the height of owned_'s newest document, 0 when none
    std::deque<Decided> queue_;
    // The look-ahead's buffers, kept from one decision to the next.
    FlatStack<Frame> lookLocal_;
    FlatStack<Undo> lookLog_;
    FlatStack<Pending> lookPending_;
};

template <class B, class A>
SimpleDocStream<B> walkLayout(const Doc<A>& d, typename Walk<A, B>::Mode m, const PageWidth& pw, Int ribbon) {
    return Walk<A, B>::next(std::make_unique<Walk<A, B>>(d, m, pw, ribbon));
}

} // namespace qz::Folvane::Internal::detail
