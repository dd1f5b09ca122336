#pragma once
// The incremental parser: a run function in continuation-passing form over an input buffer
// that grows as the caller feeds pieces, its positions, its end-of-input flag and the outcome
// of a run.
//
// One parser value serves every final result type: continuations return the erased outcome
// `Out<I>`, whose `Done` holds the value type-erased; drivers give it back its type. A run
// never grows the C++ stack with its input: the places that chain parsers (bind, choice,
// repetition) call on directly for a few levels and then hand back a `Bounce`, which the
// driver's trampoline runs from the bottom of the stack.
#include "Data/ByteString.hpp"
#include "Data/Text.hpp"
#include "Data/Text/Internal.hpp"
#include "Data/Text/Show.hpp"
#include "Data/Zephran/ByteString/Buffer.hpp"
#include "Data/Zephran/Text/Buffer.hpp"
#include "Data/Typeable.hpp"
#include "Control/Vesk.hpp"
#include "qz/Closure.hpp"
#include "qz/Functor.hpp"
#include "qz/Monoid.hpp"
#include "qz/Num.hpp"
#include "qz/Semigroup.hpp"
#include "qz/Show.hpp"
#include "qz/Stack.hpp"
#include "qz/Types.hpp"

#include <algorithm>
#include <compare>
#include <forward_list>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace qz::Data::Zephran {
// By name, so that the namespace qz::Data::Char, where declared, does not hide qz::Char here.
using qz::Char;
} // namespace qz::Data::Zephran

namespace qz::Data::Zephran::Internal {
// The continuations' handle: copying one is a count update, not a copy of the chain of
// continuations it captures.
template <class Sig>
using Fn = qz::Closure<Sig>;
} // namespace qz::Data::Zephran::Internal

namespace qz::Data::Zephran::Internal::Types {

// ---- positions and the end-of-input flag ---------------------------------------------------

struct Pos {
    Int fromPos = 0;
    friend bool operator==(Pos, Pos) = default;
    friend auto operator<=>(Pos, Pos) = default;
    friend Pos operator+(Pos a, Pos b) { return {static_cast<Int>(static_cast<Word>(a.fromPos) + static_cast<Word>(b.fromPos))}; }
    friend Pos operator-(Pos a, Pos b) { return {static_cast<Int>(static_cast<Word>(a.fromPos) - static_cast<Word>(b.fromPos))}; }
    friend Pos operator*(Pos a, Pos b) { return {static_cast<Int>(static_cast<Word>(a.fromPos) * static_cast<Word>(b.fromPos))}; }
};

enum class More : Word8 { Complete, Incomplete };
inline constexpr More Complete = More::Complete;
inline constexpr More Incomplete = More::Incomplete;

// `<>`: Complete wins on either side.
inline More append(More a, More b) noexcept { return a == Complete ? Complete : b; }
inline More operator+(More a, More b) noexcept { return append(a, b); }
inline More mempty() noexcept { return Incomplete; }
More sconcat(const std::vector<More>& xs); // non-empty
More mconcat(const std::vector<More>& xs);
// "stimes: positive multiplier expected" for n <= 0.
More stimes(Int n, More x);

using Contexts = std::vector<String>;

// ---- outcomes ------------------------------------------------------------------------------

template <class I, class R>
struct IResult;

template <class I>
struct Fail {
    I leftover;
    Contexts contexts;
    String message;
};
template <class I, class R>
struct Partial {
    std::function<IResult<I, R>(const I&)> continuation;
};
template <class I, class R>
struct Done {
    I leftover;
    R value;
};

template <class I, class R>
struct IResult : std::variant<Fail<I>, Partial<I, R>, Done<I, R>> {
    using std::variant<Fail<I>, Partial<I, R>, Done<I, R>>::variant;
    bool isFail() const noexcept { return this->index() == 0; }
    bool isPartial() const noexcept { return this->index() == 1; }
    bool isDone() const noexcept { return this->index() == 2; }
};

template <class I>
struct IResultF {
    template <class R>
    using apply = IResult<I, R>;
};

// The erased outcome the continuations return.
using Any = std::shared_ptr<const void>;
template <class I>
struct Out;
template <class I>
struct OPartial {
    Fn<Out<I>(const I&)> k;
};
template <class I>
struct ODone {
    I leftover;
    Any value;
};
template <class I>
struct OBounce {
    Fn<Out<I>()> f;
};
template <class I>
struct Out : std::variant<Fail<I>, OPartial<I>, ODone<I>, OBounce<I>> {
    using std::variant<Fail<I>, OPartial<I>, ODone<I>, OBounce<I>>::variant;
};

namespace detail {
inline thread_local int depth = 0;
inline constexpr int maxDepth = 32;
} // namespace detail

// Calls f now, unless the chain of direct calls is already deep: then hands f back to the
// trampoline.
template <class I, class F>
Out<I> bounce(F&& f) {
    if (detail::depth >= detail::maxDepth) return OBounce<I>{Fn<Out<I>()>(std::forward<F>(f))};
    struct Guard {
        Guard() noexcept { ++detail::depth; }
        ~Guard() { --detail::depth; }
    } g;
    return f();
}

// f(a...) now, unless the chain of direct calls is already deep: then hands the call, with
// copies of its arguments, back to the trampoline. The arguments are copied only then.
template <class I, class F, class... A>
Out<I> bounceCall(const F& f, const A&... a) {
    if (detail::depth >= detail::maxDepth) return OBounce<I>{Fn<Out<I>()>([f, a...] { return f(a...); })};
    struct Guard {
        Guard() noexcept { ++detail::depth; }
        ~Guard() { --detail::depth; }
    } g;
    return f(a...);
}

// Runs bounces until the outcome is Fail, Partial or Done.
template <class I>
Out<I> trampoline(Out<I> o) {
    int saved = std::exchange(detail::depth, 0);
    struct Restore {
        int d;
        ~Restore() { detail::depth = d; }
    } restore{saved};
    while (auto* b = std::get_if<OBounce<I>>(&o)) {
        Fn<Out<I>()> f = std::move(b->f);
        o = f();
    }
    return o;
}

// A Partial's continuation called by whoever holds it: the run it resumes has its own place
// for the stops of its loops and runs (see LoopStops).
template <class R, class I>
IResult<I, R> resumed(const Fn<Out<I>(const I&)>& k, const I& s);

// The outcome with its value type given back (after the trampoline has run).
template <class R, class I>
IResult<I, R> retype(Out<I> o) {
    o = trampoline(std::move(o));
    switch (o.index()) {
    case 0: return std::move(std::get<0>(o));
    case 1: {
        Fn<Out<I>(const I&)> k = std::move(std::get<1>(o).k);
        return Partial<I, R>{[k](const I& s) { return resumed<R>(k, s); }};
    }
    default: {
        auto& d = std::get<2>(o);
        // The final success continuation made the value, not const; its only holder moves it.
        if (d.value.use_count() == 1)
            return Done<I, R>{std::move(d.leftover), std::move(*const_cast<R*>(static_cast<const R*>(d.value.get())))};
        return Done<I, R>{std::move(d.leftover), *static_cast<const R*>(d.value.get())};
    }
    }
}

// ---- chunk types ---------------------------------------------------------------------------

template <class I>
struct ChunkInstance;

template <>
struct ChunkInstance<Data::ByteString::ByteString> {
    using Buffer = Zephran::ByteString::Buffer::Buffer;
    using Elem = Word8;
    static constexpr bool unitElems = true; // one element per buffer unit
    static bool nullChunk(const Data::ByteString::ByteString& c) noexcept { return c.empty(); }
    static Buffer pappendChunk(const Buffer& b, const Data::ByteString::ByteString& c) { return b.append(c); }
    static Pos atBufferEnd(const Buffer& b) noexcept { return {b.length()}; }
    // Nothing outside [0, length): a bad position from a hand-written parser reads nothing.
    static std::optional<std::pair<Elem, Int>> bufferElemAt(Pos p, const Buffer& b) noexcept {
        if (p.fromPos < 0 || p.fromPos >= b.length()) return std::nullopt;
        return std::pair<Elem, Int>(b.units()[p.fromPos], 1);
    }
    static Char chunkElemToChar(Elem e) noexcept { return static_cast<Char>(e); }
    static Data::ByteString::ByteString drop(Pos p, const Buffer& b) { return b.dropUnits(p.fromPos); }
    static Buffer buffer(const Data::ByteString::ByteString& c) { return Buffer(c); }
    static Data::ByteString::ByteString emptyChunk() { return {}; }
    static Data::ByteString::ByteString mappend(const Data::ByteString::ByteString& a,
                                                const Data::ByteString::ByteString& b);
};

template <>
struct ChunkInstance<Data::Text::Internal::Text> {
    using Buffer = Zephran::Text::Buffer::Buffer;
    using Elem = Char;
    static constexpr bool unitElems = false;
    static bool nullChunk(const Data::Text::Internal::Text& c) noexcept { return c.length <= 0; }
    static Buffer pappendChunk(const Buffer& b, const Data::Text::Internal::Text& c) { return b.append(c); }
    static Pos atBufferEnd(const Buffer& b) noexcept { return {b.length()}; }
    static std::optional<std::pair<Elem, Int>> bufferElemAt(Pos p, const Buffer& b) noexcept {
        Int n = b.length(), i = p.fromPos;
        if (i < 0 || i >= n) return std::nullopt;
        const Word8* u = b.units() + i;
        Word8 c = u[0];
        if (c < 0x80) return std::pair<Elem, Int>(c, 1);
        Int w = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (w > n - i) return std::nullopt; // never for well-formed text
        Char cp = c & (0x7F >> w);
        for (Int k = 1; k < w; ++k) cp = (cp << 6) | (u[k] & 0x3F);
        return std::pair<Elem, Int>(cp, w);
    }
    static Char chunkElemToChar(Elem e) noexcept { return e; }
    static Data::Text::Internal::Text drop(Pos p, const Buffer& b) { return b.dropUnits(p.fromPos); }
    static Buffer buffer(const Data::Text::Internal::Text& c) { return Buffer(c); }
    static Data::Text::Internal::Text emptyChunk() { return Data::Text::Internal::empty(); }
    static Data::Text::Internal::Text mappend(const Data::Text::Internal::Text& a, const Data::Text::Internal::Text& b);
};

// A chunk type is a monoid (its superclass) with the instance above.
template <class I>
concept Chunk = qz::Monoid<I> && requires { typename ChunkInstance<I>::Buffer; };

template <Chunk I>
using Buffer = typename ChunkInstance<I>::Buffer;
template <Chunk I>
using Elem = typename ChunkInstance<I>::Elem;

template <Chunk I>
bool nullChunk(const I& c) {
    return ChunkInstance<I>::nullChunk(c);
}
template <Chunk I>
Buffer<I> pappendChunk(const Buffer<I>& b, const I& c) {
    return ChunkInstance<I>::pappendChunk(b, c);
}
template <Chunk I>
Pos atBufferEnd(const Buffer<I>& b) {
    return ChunkInstance<I>::atBufferEnd(b);
}
template <Chunk I>
std::optional<std::pair<Elem<I>, Int>> bufferElemAt(Pos p, const Buffer<I>& b) {
    return ChunkInstance<I>::bufferElemAt(p, b);
}
template <Chunk I>
Char chunkElemToChar(Elem<I> e) {
    return ChunkInstance<I>::chunkElemToChar(e);
}

// ---- the parser ----------------------------------------------------------------------------

// The value a success continuation is given: read as a const A&, and handed over when the
// caller passed a value it holds alone (an rvalue: a list just collected, a function's result),
// so that the final continuation keeps it without a copy. A value any suspended run still holds
// is passed as an lvalue and only ever copied, as a Partial may be resumed again.
template <class A>
class Given {
public:
    Given(const A& a) noexcept : p_(&a) {} // NOLINT: every caller passes a value
    Given(A&& a) noexcept : p_(&a), handed_(true) {} // NOLINT
    operator const A&() const noexcept { return *p_; } // NOLINT: continuations take const A&
    // The value, moved out when handed over, else copied.
    A take() const {
        if (handed_) return std::move(*const_cast<A*>(p_));
        return *p_;
    }

private:
    const A* p_;
    bool handed_ = false;
};

template <class I>
using FailK = Fn<Out<I>(const Buffer<I>&, Pos, More, const Contexts&, const String&)>;
template <class I, class A>
using SuccK = Fn<Out<I>(const Buffer<I>&, Pos, More, Given<A>)>;

// ---- direct runs ---------------------------------------------------------------------------
//
// Most of a run reads input that is already buffered. There a parser can also run directly: a
// plain call that returns whether it succeeded (its value in a slot, the position moved on),
// failed, or cannot decide without input it does not have yet (or without growing the stack
// further). Repetitions try each element directly and drivers try the whole parser so; only
// what cannot be decided runs through continuations, from the same position. Both forms are
// pure functions of buffer, position and flag, so starting over gives the same outcome.

enum class Step : Word8 { Ok, Fail, Suspend };

class LoopStops;

// The failure of a direct run, built while it propagates: labels add their names innermost
// first; whoever discards the failure (a choice, the end of a repetition) cuts them back.
// Names and messages are pointers into the parsers, which outlive the direct run; a parser
// made during the run (by a bind) hands its texts to `owned` before it is destroyed.
struct DCtx {
    // Typed combinators inline their parts' direct runs, so a level of nesting is one larger
    // frame rather than several small ones: the limit keeps a deeply nested input within a
    // small stack, sanitizers' frames included.
    static constexpr int maxDepth = 100;

    // A recycled place for a value a direct run makes and consumes on the spot (see Held).
    struct Slot {
        virtual ~Slot() = default;
        // Drops the value, keeping a list's capacity; the bytes that capacity takes.
        virtual std::size_t recycle() noexcept = 0;
        Slot* next = nullptr;
    };

    // The places of the run that last ended on this thread come to the next one, emptied, so
    // that a thread parsing one input after another grows its lists once, not once per run. A
    // context made while another is alive on this thread (a loop's continuations run from
    // inside its frame) borrows that one's places and hands them back when it ends.
    DCtx() noexcept;
    DCtx(const DCtx&) = delete;
    DCtx& operator=(const DCtx&) = delete;
    ~DCtx();

    int depth = 0;
    bool tooDeep = false;
    // Where a driver's direct run leaves what its loops decided when it stops (none: the
    // thread's open LoopStops, if any).
    LoopStops* stops = nullptr;
    Pos failPos{};
    const String* msg = nullptr;
    std::vector<const String*> cs;
    std::forward_list<String> owned;

    Step fail(Pos p, const String& m) noexcept {
        failPos = p;
        msg = &m;
        return Step::Fail;
    }
    Contexts contexts() const { // outermost first
        Contexts r;
        r.reserve(cs.size());
        for (auto it = cs.rbegin(); it != cs.rend(); ++it) r.push_back(**it);
        return r;
    }
    // Drops the failure being propagated, back to the contexts it found. With none left no
    // text is referred to any more, so the copies made for it go too.
    [[gnu::always_inline]] void discard(std::size_t mark) noexcept {
        if (cs.size() > mark) cs.resize(mark);
        if (mark == 0 && !owned.empty()) owned.clear();
    }
    // The texts of the failure from contexts[mark] on, copied into this context.
    void own(std::size_t mark) {
        for (std::size_t i = mark; i < cs.size(); ++i) cs[i] = &owned.emplace_front(*cs[i]);
        if (msg) msg = &owned.emplace_front(*msg);
    }

    // The free places, one list per value type (indexed by slotType).
    std::vector<Slot*> freeSlots;
    static std::size_t newSlotType() noexcept;

    // The list of elements a function of a run of tested elements reads (see FmapD). It is
    // made and read on the spot, with nothing else of this run in between, so one list per
    // context serves every such function: no place is looked up per run of elements. The
    // thread's list comes to the outermost context with its capacity and goes back emptied;
    // a context made meanwhile borrows it like the places, unless the function is reading
    // it (readingElems: the function may itself parse), and then starts a list of its own.
    template <class E>
    std::vector<E>& elemList() noexcept {
        if constexpr (std::is_same_v<E, Word8>) return bytes_;
        else return chars_;
    }
    bool readingElems = false;

private:
    DCtx* lender_ = nullptr;
    bool borrowedElems_ = false;
    std::vector<Word8> bytes_;
    std::vector<Char> chars_;
};

namespace detail {
template <class T>
inline constexpr bool isList = false;
template <class T, class Al>
inline constexpr bool isList<std::vector<T, Al>> = true;

template <class A>
struct ValueSlot final : DCtx::Slot {
    std::optional<A> v;
    [[gnu::always_inline]] static std::size_t type() noexcept {
        static const std::size_t k = DCtx::newSlotType();
        return k;
    }
    std::size_t recycle() noexcept override {
        if (!v) return 0;
        v->clear(); // values may hold input: none outlives its run
        return v->capacity() * sizeof(typename A::value_type);
    }
};
} // namespace detail

// The place for a value that a direct run makes and consumes on the spot (the list fmap's
// function reads, the value a sequence discards). A list's place comes back to the run's
// context afterwards with its capacity, so the next list of that type made in this run
// reuses it: short lists parsed and consumed directly allocate once per run, not once each.
// A recycled place still holds its last value; direct forms overwrite their output.
template <class A, bool = detail::isList<A>>
class Held {
public:
    explicit Held(DCtx&) noexcept {}
    std::optional<A>& operator*() noexcept { return v_; }

private:
    std::optional<A> v_;
};
template <class A>
class Held<A, true> {
public:
    [[gnu::always_inline]] explicit Held(DCtx& c) : c_(c), k_(detail::ValueSlot<A>::type()) {
        std::size_t k = k_;
        if (k >= c.freeSlots.size()) [[unlikely]]
            c.freeSlots.resize(k + 1, nullptr);
        if (DCtx::Slot* f = c.freeSlots[k]) [[likely]] {
            c.freeSlots[k] = f->next;
            s_ = static_cast<detail::ValueSlot<A>*>(f);
        } else {
            s_ = new detail::ValueSlot<A>;
        }
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    [[gnu::always_inline]] ~Held() {
        DCtx::Slot*& f = c_.freeSlots[k_];
        s_->next = f;
        f = s_;
    }
    std::optional<A>& operator*() noexcept { return s_->v; }

private:
    DCtx& c_;
    std::size_t k_;
    detail::ValueSlot<A>* s_;
};

// out emptied for a direct form to fill, keeping a recycled list's capacity.
template <class A>
std::vector<A>& refill(std::optional<std::vector<A>>& out) {
    if (out) out->clear();
    else out.emplace();
    return *out;
}

// Counts the nesting of direct runs; past the limit the run stops with Suspend and the
// continuations take over, which keep the stack flat.
struct DDepth {
    DCtx& c;
    bool ok;
    explicit DDepth(DCtx& ctx) noexcept : c(ctx), ok(++ctx.depth <= DCtx::maxDepth) {
        if (!ok) c.tooDeep = true;
    }
    ~DDepth() { --c.depth; }
};

// ---- loops and runs taken up where their direct run stopped ------------------------------
//
// A driver runs the whole parser directly first; when that stops for input (a top-level
// repetition over input held whole with more to come always does, at the buffer's end), the
// continuations run it again from the start. A direct loop that stops so leaves here what it
// decided: the elements it took from where it started and where the one it could not decide
// starts (for a loop of rounds, separator or terminator then element, also where that element
// starts if the round's first part was decided). The continuations' loop of the same
// repetition, from the same position over the same buffer and flag, takes them and goes on
// from there without trying that element directly again. A loop that decided none leaves its
// stop all the same: a direct try of the element again would hand the tests inside it the
// same input twice. So does a parser that decides one part before another: a sequence whose
// second part stopped leaves its first part's value, a bind the parser its function made, a
// choice the failure of its first alternative. A run of a caller's test or scan step that
// reaches the buffer's end leaves where it got to (and the scan's state), so that the
// continuations' run goes on from there and the caller's function sees each element once; a
// run with no place to leave that stops for input before it calls the function. Both forms
// are pure functions of buffer, position and flag, so the outcome is the one the loop reaches
// by itself; a stop nobody takes is dropped when the driver's run, or the resumed run of a
// Partial, ends.
class LoopStops {
public:
    // Held by a driver's direct run (DCtx::stops): loops record here without a lookup.
    LoopStops() noexcept = default;
    LoopStops(const LoopStops&) = delete;
    LoopStops& operator=(const LoopStops&) = delete;
    ~LoopStops() {
        if (open_) current_ = saved_;
    }
    // From now until it ends, the loops this thread runs record here and take from here.
    void open() noexcept {
        saved_ = std::exchange(current_, this);
        open_ = true;
    }

    // A loop's stop (its values a std::vector of its elements, a run's state, or none): where
    // a buffer's storage and length are the same, so are its contents, as buffers only grow.
    struct Stop {
        const void* loop;
        const Word8* units;
        Int length;
        More more;
        Pos from, to;
        std::shared_ptr<void> values;
    };

    template <class I, class A>
    static void keep(DCtx& c, const void* loop, const Buffer<I>& t, More more, Pos from, Pos to, std::vector<A>&& vs) {
        keepRun<I>(c, loop, t, more, from, to, vs.empty() ? nullptr : std::make_shared<std::vector<A>>(std::move(vs)));
    }
    // The stop of loop from `from` over t and more, taken out: where the loop goes on, with
    // its values moved into vs.
    template <class I, class A>
    static std::optional<Pos> take(const void* loop, const Buffer<I>& t, More more, Pos from, std::vector<A>& vs) {
        std::optional<Stop> k = takeRun<I>(loop, t, more, from);
        if (!k) return std::nullopt;
        if (k->values) vs = std::move(*static_cast<std::vector<A>*>(k->values.get()));
        return k->to;
    }

    // Whether a run's stop made now would be kept (keepRun after it always keeps it).
    static bool canKeep(const DCtx& c) noexcept {
        const LoopStops* s = c.stops ? c.stops : current_;
        return s && s->stops_.size() < maxStops;
    }
    // The stop of run (a run, loop or part of a parser, by its key) from `from` over t and
    // more, going on at `to` (for a run of a test, the buffer's end), with its state: values,
    // a scan's state, or none. pastCap: kept however many there are, as the state keeps alive
    // a parser made during the run, whose own stops name its keys.
    template <class I>
    static void keepRun(DCtx& c, const void* run, const Buffer<I>& t, More more, Pos from, Pos to,
                        std::shared_ptr<void> state = nullptr, bool pastCap = false) {
        LoopStops* s = c.stops ? c.stops : current_;
        // Past a few (deep nesting stopped for depth) none is kept: a run then does not start
        // (see canKeep), and a loop's continuations try its elements directly again.
        if (!s || (s->stops_.size() >= maxStops && !pastCap)) return;
        s->put({run, t.units(), t.length(), more, from, to, std::move(state)});
    }
    // The stop of run from `from` over t and more, taken out.
    template <class I>
    static std::optional<Stop> takeRun(const void* run, const Buffer<I>& t, More more, Pos from) {
        LoopStops* s = current_;
        if (!s || s->stops_.empty()) [[likely]]
            return std::nullopt;
        return s->pull(run, t.units(), t.length(), more, from);
    }

    // The loops' place of this thread, for a run that goes on on another thread's stack (see
    // onFreshStack) while this one waits.
    static LoopStops* current() noexcept { return current_; }
    static void setCurrent(LoopStops* s) noexcept { current_ = s; }

private:
    static constexpr std::size_t maxStops = 256;
    static inline thread_local LoopStops* current_ = nullptr;
    void put(Stop k);
    std::optional<Stop> pull(const void* loop, const Word8* units, Int length, More more, Pos from);

    LoopStops* saved_ = nullptr;
    bool open_ = false;
    std::vector<Stop> stops_;
};

// The key a repetition's or run's direct and continuation forms share (see LoopStops).
using LoopKey = std::shared_ptr<const char>;
inline LoopKey newLoopKey() {
    return std::make_shared<const char>('\0');
}

template <class R, class I>
IResult<I, R> resumed(const Fn<Out<I>(const I&)>& k, const I& s) {
    LoopStops stops;
    stops.open();
    return retype<R>(k(s));
}

template <class I, class A>
using Direct = Fn<Step(const Buffer<I>&, Pos&, More, DCtx&, std::optional<A>&)>;

template <Chunk I, class A>
struct Parser;
template <class I>
struct ElemRepeat;

// The names a parser's failures are labelled with, outermost first. A name wrapped around a
// labelled parser adds one node in front of the names it shares with it, so that names nested
// however deep cost one node each to build.
struct LabelNames {
    String name;
    std::shared_ptr<const LabelNames> inner;
    LabelNames(String n, std::shared_ptr<const LabelNames> in) : name(std::move(n)), inner(std::move(in)) {}
    LabelNames(const LabelNames&) = delete;
    LabelNames& operator=(const LabelNames&) = delete;
    // A long chain is released node by node, not a frame per name.
    ~LabelNames() {
        std::shared_ptr<const LabelNames> next = std::move(inner);
        while (next && next.use_count() == 1) next = std::move(const_cast<LabelNames&>(*next).inner);
    }
};

// A parser's direct form: its own run, the names its failures are labelled with and, for a
// choice, the parser tried from the same position when the run fails. Labels and choices live
// here rather than in runs wrapped around the labelled or first parser, so that they cost
// nothing until a failure reaches them.
template <class I, class A>
struct DirectRun {
    Direct<I, A> run;
    std::shared_ptr<const LabelNames> labels;
    std::shared_ptr<const Parser<I, A>> orElse;

    DirectRun() = default;
    template <class D>
        requires(!std::is_same_v<std::decay_t<D>, DirectRun>)
    DirectRun(D&& d) : run(std::forward<D>(d)) {}

    // Empty for parsers that have none (they always take the continuations).
    explicit operator bool() const noexcept { return static_cast<bool>(run); }
    [[gnu::always_inline]] Step operator()(const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<A>& out) const {
        if (!labels && !orElse) return run(t, pos, more, c, out);
        Pos start = pos;
        std::size_t mark = c.cs.size();
        Step s = run(t, pos, more, c, out);
        if (s != Step::Fail) return s;
        return failed(start, mark, t, pos, more, c, out);
    }

private:
    // After the run failed from start, with the contexts it found at mark.
    Step failed(Pos start, std::size_t mark, const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<A>& out) const;
};

namespace detail {
// After a direct run stopped for depth, repetitions skip direct tries for a while, so that a
// deeply nested input is not walked again and again down to the limit.
inline thread_local int directCooldown = 0;

// f() on a fresh stack (qz/Stack.hpp), as the run of this thread: the waiting thread's loop
// stops, chain depth and cooldown go with it and its cooldown comes back, so that the stops
// its direct runs left are taken there and no element is tried directly twice.
template <class F>
[[gnu::cold, gnu::noinline]] auto runOnFreshStack(const F& f) {
    LoopStops* stops = LoopStops::current();
    int chain = depth;
    int* cooldown = &directCooldown;
    return Stack::deep([&] {
        struct Carry {
            LoopStops* stops;
            int chain, cooldown;
            int* home;
            Carry(LoopStops* s, int d, int* h) noexcept
                : stops(LoopStops::current()), chain(depth), cooldown(directCooldown), home(h) {
                LoopStops::setCurrent(s);
                depth = d;
                directCooldown = *h;
            }
            ~Carry() {
                int left = directCooldown;
                LoopStops::setCurrent(stops);
                depth = chain;
                directCooldown = cooldown;
                *home = left;
            }
        } carry(stops, chain, cooldown);
        return f();
    });
}
} // namespace detail

template <Chunk I, class A>
struct Parser {
    using Input = I;
    using Value = A;
    using Run = Fn<Out<I>(const Buffer<I>&, Pos, More, const FailK<I>&, const SuccK<I, A>&)>;
    Run runParser;
    DirectRun<I, A> direct;
    // Set by satisfyElem: the end of the run of elements from a position (0 or more) up to a
    // limit (at most the buffer's length) that pass its test, so that repetitions step over
    // buffered elements in one call.
    Fn<Int(const Buffer<I>&, Int, Int)> elemSpan;
    // Set by many and some over such a parser (see ElemRepeat), so that a function of the list
    // runs the repetition inline (see fmapP).
    std::shared_ptr<const ElemRepeat<I>> elemList;

    Out<I> operator()(const Buffer<I>& t, Pos pos, More more, const FailK<I>& lose, const SuccK<I, A>& succ) const {
        if (Stack::low()) [[unlikely]]
            return detail::runOnFreshStack([&] { return runParser(t, pos, more, lose, succ); });
        return runParser(t, pos, more, lose, succ);
    }
};

// many or some over an element test: the test, whether the list needs one element, and the
// repetition's key (see LoopStops).
template <class I>
struct ElemRepeat {
    Parser<I, Elem<I>> elem;
    bool atLeastOne;
    LoopKey key;
};

template <class I, class A>
Step DirectRun<I, A>::failed(Pos start, std::size_t mark, const Buffer<I>& t, Pos& pos, More more, DCtx& c,
                             std::optional<A>& out) const {
    Step s = Step::Fail;
    if (orElse) {
        // A choice nests as deep as its list of alternatives is long.
        DDepth d(c);
        if (!d.ok || !orElse->direct) {
            s = Step::Suspend;
        } else {
            c.discard(mark);
            pos = start;
            s = orElse->direct(t, pos, more, c, out);
        }
        // The run failed here already: the choice's continuations go on with the alternatives.
        if (s == Step::Suspend) LoopStops::keepRun<I>(c, orElse.get(), t, more, start, start);
        if (s != Step::Fail) return s;
    }
    if (labels) {
        // The contexts gather innermost first.
        const std::size_t from = c.cs.size();
        for (const LabelNames* n = labels.get(); n; n = n->inner.get()) c.cs.push_back(&n->name);
        std::reverse(c.cs.begin() + static_cast<std::ptrdiff_t>(from), c.cs.end());
    }
    return s;
}

template <class I>
struct ParserF {
    template <class A>
    using apply = Parser<I, A>;
};

// A parser from its run function.
template <class A, class I, class F>
Parser<I, A> makeParser(F&& f) {
    return Parser<I, A>{typename Parser<I, A>::Run(std::forward<F>(f)), {}, {}, {}};
}
// A parser from its run function and its direct form.
template <class A, class I, class F, class D>
Parser<I, A> makeParser(F&& f, D&& d) {
    return Parser<I, A>{typename Parser<I, A>::Run(std::forward<F>(f)), Direct<I, A>(std::forward<D>(d)), {}, {}};
}


// Runs d (a direct form: ready(), then the run) from pos; on Suspend pos is back at its start.
// Inlined: loops call it once per element.
template <class I, class A, class D>
[[gnu::always_inline]] inline Step tryDirectBy(const D& d, const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<A>& out) {
    if (!d.ready()) return Step::Suspend;
    if (detail::directCooldown > 0) {
        --detail::directCooldown;
        return Step::Suspend;
    }
    Pos start = pos;
    Step s = d(t, pos, more, c, out);
    if (s == Step::Suspend) {
        pos = start;
        c.discard(0);
        if (c.tooDeep) {
            c.tooDeep = false;
            detail::directCooldown = 4 * DCtx::maxDepth;
        }
    }
    return s;
}

namespace detail {
// A parser's direct form, referred to.
template <class I, class A>
struct RefD {
    const DirectRun<I, A>& run;
    bool ready() const noexcept { return static_cast<bool>(run); }
    [[gnu::always_inline]] Step operator()(const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<A>& out) const {
        return run(t, pos, more, c, out);
    }
};
} // namespace detail

template <class I, class A>
[[gnu::always_inline]] inline Step tryDirect(const Parser<I, A>& p, const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<A>& out) {
    return tryDirectBy<I, A>(detail::RefD<I, A>{p.direct}, t, pos, more, c, out);
}

// ---- parsers typed by their direct form ----------------------------------------------------
//
// A combinator over parsers that only exist as Parser values calls each of them through its
// handle. Built from parsers whose direct forms are still known by type, it calls those forms
// inline instead, and erases only its own: the result is a Typed, which is the Parser every
// other function takes (its direct form the whole inlined run), and also keeps that run by
// type for the combinators built over it in turn. The continuation forms are the erased ones.

template <class I, class A, class D>
struct Typed : Parser<I, A> {
    D d;
};

namespace detail {
template <class P>
inline constexpr bool isTyped = false;
template <class I, class A, class D>
inline constexpr bool isTyped<Typed<I, A, D>> = true;
template <class P>
concept AnyParser = std::is_base_of_v<Parser<typename P::Input, typename P::Value>, P>;
} // namespace detail

// Combinators take their typed overloads when any argument is typed.
template <class... P>
concept SomeTyped = (detail::AnyParser<std::decay_t<P>> && ...) && (detail::isTyped<std::decay_t<P>> || ...);

// The direct form of a parser known only as a Parser: a call through its handle.
template <class I, class A>
struct ErasedD {
    DirectRun<I, A> run;
    bool ready() const noexcept { return static_cast<bool>(run); }
    [[gnu::always_inline]] Step operator()(const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<A>& out) const {
        return run(t, pos, more, c, out);
    }
};

template <class I, class A, class D>
const D& directOf(const Typed<I, A, D>& p) noexcept {
    return p.d;
}
template <class I, class A>
ErasedD<I, A> directOf(const Parser<I, A>& p) {
    return {p.direct};
}
template <class P>
using DirectOf = std::decay_t<decltype(directOf(std::declval<const P&>()))>;
// p as the plain parser it also is.
template <class P>
Parser<typename P::Input, typename P::Value> plain(const P& p) {
    return p;
}

// base with d as its direct form, labels and alternatives included.
template <class I, class A, class D>
Typed<I, A, D> typed(Parser<I, A> base, D d) {
    base.direct = DirectRun<I, A>(Direct<I, A>(d));
    return Typed<I, A, D>{std::move(base), std::move(d)};
}


// ---- renderings ----------------------------------------------------------------------------

void showsPrecPos(Int d, Pos p, String& out);
void showsPrecMore(More m, String& out);
void showContexts(const Contexts& cs, String& out);

// ---- run-time type representations -----------------------------------------------------------

// The package every type of this library is registered under; the version is part of the name.
inline constexpr char32_t packageName[] = U"zephran-0.14.4";

// The types and the constructors of this module, as the runtime names them (package packageName).
const Data::Typeable::TyCon& posTyCon();         // Pos :: Type
const Data::Typeable::TyCon& posConTyCon();      // 'Pos :: Int -> Pos
const Data::Typeable::TyCon& moreTyCon();        // More :: Type
const Data::Typeable::TyCon& completeTyCon();    // 'Complete :: More
const Data::Typeable::TyCon& incompleteTyCon();  // 'Incomplete :: More
const Data::Typeable::TyCon& iResultTyCon();     // IResult :: Type -> Type -> Type
const Data::Typeable::TyCon& failTyCon();        // 'Fail :: i -> [[Char]] -> [Char] -> IResult i r
const Data::Typeable::TyCon& partialTyCon();     // 'Partial :: (i -> IResult i r) -> IResult i r
const Data::Typeable::TyCon& doneTyCon();        // 'Done :: i -> r -> IResult i r
const Data::Typeable::TyCon& parserTyCon();      // Parser :: Type -> Type -> Type

} // namespace qz::Data::Zephran::Internal::Types

template <>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Zephran::Internal::Types::Pos> {
    static SomeTypeRep typeRep() { return mkTrCon(qz::Data::Zephran::Internal::Types::posTyCon(), {}); }
};
template <>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Zephran::Internal::Types::More> {
    static SomeTypeRep typeRep() { return mkTrCon(qz::Data::Zephran::Internal::Types::moreTyCon(), {}); }
};
template <qz::Data::Typeable::Typeable I, qz::Data::Typeable::Typeable R>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Zephran::Internal::Types::IResult<I, R>> {
    static SomeTypeRep typeRep() { return applyTyCon<I, R>(qz::Data::Zephran::Internal::Types::iResultTyCon()); }
};
template <qz::Data::Zephran::Internal::Types::Chunk I, class A>
    requires qz::Data::Typeable::Typeable<I> && qz::Data::Typeable::Typeable<A>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Zephran::Internal::Types::Parser<I, A>> {
    static SomeTypeRep typeRep() { return applyTyCon<I, A>(qz::Data::Zephran::Internal::Types::parserTyCon()); }
};

namespace qz {

template <class I, class A>
struct TagOfTrait<Data::Zephran::Internal::Types::Parser<I, A>> {
    using type = Data::Zephran::Internal::Types::ParserF<I>;
};
template <class I, class A, class D>
struct TagOfTrait<Data::Zephran::Internal::Types::Typed<I, A, D>> {
    using type = Data::Zephran::Internal::Types::ParserF<I>;
};
template <class I, class R>
struct TagOfTrait<Data::Zephran::Internal::Types::IResult<I, R>> {
    using type = Data::Zephran::Internal::Types::IResultF<I>;
};

template <>
struct ShowInstance<Data::Zephran::Internal::Types::Pos> : ShowDefaults<Data::Zephran::Internal::Types::Pos> {
    static void showsPrec(Int d, Data::Zephran::Internal::Types::Pos p, String& out) {
        Data::Zephran::Internal::Types::showsPrecPos(d, p, out);
    }
};
template <>
struct ShowInstance<Data::Zephran::Internal::Types::More> : ShowDefaults<Data::Zephran::Internal::Types::More> {
    static void showsPrec(Int, Data::Zephran::Internal::Types::More m, String& out) {
        Data::Zephran::Internal::Types::showsPrecMore(m, out);
    }
};

// A position's arithmetic is that of the machine integer it wraps, wrap-around included.
template <>
struct NumInstance<Data::Zephran::Internal::Types::Pos> {
    using P = Data::Zephran::Internal::Types::Pos;
    using N = NumInstance<Int>;
    static P plus(P a, P b) noexcept { return {N::plus(a.fromPos, b.fromPos)}; }
    static P minus(P a, P b) noexcept { return {N::minus(a.fromPos, b.fromPos)}; }
    static P times(P a, P b) noexcept { return {N::times(a.fromPos, b.fromPos)}; }
    static P negate(P a) noexcept { return {N::negate(a.fromPos)}; }
    static P abs(P a) noexcept { return {N::abs(a.fromPos)}; }
    static P signum(P a) noexcept { return {N::signum(a.fromPos)}; }
    static P fromInteger(const Orvik::Num::Integer::Integer& i) noexcept { return {N::fromInteger(i)}; }
};

// The end-of-input flag combines as "Complete wins": a fold stops at the first Complete.
template <>
struct MonoidInstance<Data::Zephran::Internal::Types::More> {
    using M = Data::Zephran::Internal::Types::More;
    static M mempty() noexcept { return M::Incomplete; }
    static M mappend(M a, M b) noexcept { return Data::Zephran::Internal::Types::append(a, b); }
    static M mconcat(const std::vector<M>& xs) { return Data::Zephran::Internal::Types::mconcat(xs); }
    static bool absorbs(M a) noexcept { return a == M::Complete; }
};
template <>
struct SemigroupInstance<Data::Zephran::Internal::Types::More>
    : IdempotentSemigroupDefaults<Data::Zephran::Internal::Types::More> {
    using M = Data::Zephran::Internal::Types::More;
    static M append(M a, M b) noexcept { return Data::Zephran::Internal::Types::append(a, b); }
    static M sconcat(const NonEmpty<M>& xs) {
        if (xs.head == M::Complete) return M::Complete;
        return Data::Zephran::Internal::Types::sconcat(xs.tail);
    }
};

template <Show I, Show R>
struct ShowInstance<Data::Zephran::Internal::Types::IResult<I, R>>
    : ShowDefaults<Data::Zephran::Internal::Types::IResult<I, R>> {
    static void showsPrec(Int d, const Data::Zephran::Internal::Types::IResult<I, R>& r, String& out) {
        namespace T = Data::Zephran::Internal::Types;
        if (d > 10) out += U'(';
        if (auto* f = std::get_if<T::Fail<I>>(&r)) {
            out += U"Fail ";
            qz::showsPrec(11, f->leftover, out);
            out += U' ';
            T::showContexts(f->contexts, out);
            out += U' ';
            qz::showsPrec(0, f->message, out);
        } else if (auto* k = std::get_if<T::Done<I, R>>(&r)) {
            out += U"Done ";
            qz::showsPrec(11, k->leftover, out);
            out += U' ';
            qz::showsPrec(11, k->value, out);
        } else {
            out += U"Partial _";
        }
        if (d > 10) out += U')';
    }
};

template <class I>
struct FunctorInstance<Data::Zephran::Internal::Types::IResultF<I>> : FunctorDefaults<Data::Zephran::Internal::Types::IResultF<I>> {
    template <class F, class R>
    static auto fmap(F f, const Data::Zephran::Internal::Types::IResult<I, R>& r)
        -> Data::Zephran::Internal::Types::IResult<I, std::decay_t<std::invoke_result_t<F&, const R&>>> {
        namespace T = Data::Zephran::Internal::Types;
        using B = std::decay_t<std::invoke_result_t<F&, const R&>>;
        switch (r.index()) {
        case 0: return std::get<0>(r);
        case 1: {
            // Held by a shared handle: a result mapped again and again (each map copies the
            // continuation it wraps) copies a count, not the chain of maps under it, and the
            // chain is released without a frame per map (qz/Closure.hpp).
            Closure<T::IResult<I, R>(const I&)> k(std::get<1>(r).continuation);
            return T::Partial<I, B>{[f, k = std::move(k)](const I& c) { return fmap(f, k(c)); }};
        }
        default: {
            const auto& d = std::get<2>(r);
            return T::Done<I, B>{d.leftover, f(d.value)};
        }
        }
    }
};

} // namespace qz

namespace qz::Control::Vesk {
// Deep evaluation: leftovers and messages are always evaluated; a Done's value is forced, a
// Partial's continuation never runs.
template <class I, NFData R>
struct NFDataInstance<Data::Zephran::Internal::Types::IResult<I, R>> {
    static void rnf(const Data::Zephran::Internal::Types::IResult<I, R>& r) {
        if (auto* d = std::get_if<Data::Zephran::Internal::Types::Done<I, R>>(&r)) Control::Vesk::rnf(d->value);
    }
};
} // namespace qz::Control::Vesk

// The parsers' class tables belong to this module too.
#include "Data/Zephran/Internal/Instances.hpp"
