#pragma once
// The decoding engine.
//
// A Get<T> has two ways to run, with the same observable results:
//  * fast(): direct style over one contiguous buffer (a Cursor). It returns Ok, Fail (with a
//    position and a message) or More when the buffer ends before the decoder could finish and
//    more input may still come. When the cursor is `final` (nothing follows the buffer) it never
//    returns More: every end-of-input outcome is answered in place.
//  * run(): continuation-passing over strict chunks, producing the internal Decoder
//    (Fail / Partial / Done / BytesRead). It first tries fast() on the current chunk and only
//    falls back to the node's continuation-passing form (slow()) when fast() asks for More;
//    since a Get's only state is its input, starting over on the same chunk is sound.
// Loops over many elements (many, counted lists) iterate inside fast() and only leave the loop
// at a chunk boundary, so neither form grows the C++ stack with the length of the input.
#include "Data/ByteString.hpp"
#include "Data/ByteString/Lazy.hpp"
#include "qz/Closure.hpp"
#include "qz/Functor.hpp"
#include "qz/IO.hpp"
#include "qz/Rc.hpp"
#include "qz/Show.hpp"
#include "qz/Stack.hpp"
#include "qz/Types.hpp"
#include "qz/Utf8.hpp"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace qz::Data::Binary::Get::Internal {

using ByteString = qz::Data::ByteString::ByteString;
using LazyByteString = qz::Data::ByteString::Lazy::ByteString;

// ---- the internal result ----------------------------------------------------------------

// A continuation: a closure handle whose copies share one immutable closure, so that handing a
// continuation on (which the decoder does at every step and chunk) costs a count update, not a
// copy of everything it captured. A paused decoder may be resumed more than once, so a closure
// normally treats what it captured as shared and copies it on; one called by consume() through
// the only handle is told it owns its captures (qz::Ownership) and may move them on, or update
// them in place and hand itself back (see qz/Closure.hpp).
using qz::Ownership;
template <class Sig>
using Fn = qz::Closure<Sig>;

struct Decoder;
using PartialK = Fn<Decoder(std::optional<ByteString>)>;
using BytesReadK = Fn<Decoder(Int64)>;

struct Fail {
    ByteString input;    // unconsumed input at the point of failure
    std::string message;
};
struct Partial {
    PartialK k;          // Just chunk: more input; Nothing: the input has ended
};
struct Done {
    ByteString input;              // unconsumed input
    std::shared_ptr<void> value;   // the value, of the run's result type
};
struct BytesRead {
    Int64 count;         // bytes received but not yet consumed
    BytesReadK k;        // expects the number of bytes consumed since the start
};

struct Decoder {
    std::variant<Fail, Partial, Done, BytesRead> v;
    Decoder(Fail f) : v(std::move(f)) {}          // NOLINT: constructors convert
    Decoder(Partial p) : v(std::move(p)) {}       // NOLINT
    Decoder(Done d) : v(std::move(d)) {}          // NOLINT
    Decoder(BytesRead b) : v(std::move(b)) {}     // NOLINT
    bool isFail() const noexcept { return v.index() == 0; }
    bool isPartial() const noexcept { return v.index() == 1; }
    bool isDone() const noexcept { return v.index() == 2; }
    bool isBytesRead() const noexcept { return v.index() == 3; }
    const Fail& fail() const { return std::get<Fail>(v); }
    const Partial& partial() const { return std::get<Partial>(v); }
    const Done& done() const { return std::get<Done>(v); }
    const BytesRead& bytesRead() const { return std::get<BytesRead>(v); }
};

// The value held by a Done of result type T.
template <class T>
const T& doneValue(const Done& d) {
    return *static_cast<const T*>(d.value.get());
}
// The value of a Done that the caller is about to drop: moved out when nothing else shares it.
template <class T>
T takeDoneValue(const Done& d) {
    if (d.value.use_count() == 1) return std::move(*static_cast<T*>(d.value.get()));
    return *static_cast<const T*>(d.value.get());
}
template <class T>
Done makeDone(ByteString i, T x) {
    return Done{std::move(i), std::make_shared<T>(std::move(x))};
}

// Pauses a loop whose state s a continuation keeps: `self` (the owned continuation being called,
// whose state s is, else empty) is handed back as it is; otherwise a new continuation takes s.
template <class S>
Decoder pauseWith(PartialK& self, S&& s) {
    if (self) return Partial{std::move(self)};
    return Partial{PartialK(std::forward<S>(s))};
}

// "Fail: msg", "Partial _", "Done: <value>", "BytesRead"; showValue renders a Done's value.
std::string showDecoder(const Decoder& d, const std::function<std::string(const Done&)>& showValue);

// A decoder whose Done holds a value of type A: the same result, with the type it was made for
// kept where the class tables can see it (DecoderF; qz::fmap, qz::show). runGetIncremental
// gives one; a Decoder got by resuming one is retyped with the constructor. It converts to the
// plain Decoder wherever one is expected.
template <class A>
struct DecoderOf : Decoder {
    using value_type = A;
    explicit DecoderOf(Decoder d) : Decoder(std::move(d)) {}
    // The value of a Done.
    const A& value() const { return doneValue<A>(done()); }
};

namespace detail {
// fmap over a decoder of A: every result the run reaches is mapped. The continuation of a
// decoder mapped once per level of a nest resumes one level inside another, so each resumption
// checks the room left.
template <class A, class F>
Decoder fmapDecoder(const F& f, const Decoder& d) {
    if (d.isDone()) return makeDone(d.done().input, f(doneValue<A>(d.done())));
    if (d.isFail()) return d;
    if (d.isPartial()) {
        PartialK q = d.partial().k;
        return Partial{[f, q](std::optional<ByteString> c) {
            return qz::Stack::deep([&] { return fmapDecoder<A>(f, q(std::move(c))); });
        }};
    }
    BytesReadK q = d.bytesRead().k;
    return BytesRead{d.bytesRead().count,
                     [f, q](Int64 n) { return qz::Stack::deep([&] { return fmapDecoder<A>(f, q(n)); }); }};
}
} // namespace detail

// The internal decoder's constructor tag: its Functor table maps the value of the Done a run
// reaches (Fail keeps its input and message; Partial and BytesRead map what their continuation
// gives).
struct DecoderF {
    template <class A>
    using apply = DecoderOf<A>;
};

template <class T>
using Cont = Fn<Decoder(ByteString, T)>;

// ---- the direct-style cursor --------------------------------------------------------------

enum class Status : std::uint8_t { Ok, Fail, More };

// What a node's direct run had done when it stopped for More at the end of a buffer (see
// MoreHint, defined with the nodes below).
struct MoreHint;
using MoreTrail = std::vector<MoreHint>;
// The trail of the direct run that the current continuation-passing descent follows, latest
// (outermost) last; null outside one.
MoreTrail*& moreTrail() noexcept;

struct Cursor {
    const ByteString* src = nullptr; // the buffer; results that are slices share its storage
    const Word8* p = nullptr;        // next unread byte
    const Word8* end = nullptr;      // end of what the decoder may see (an isolated region ends early)
    bool final = false;              // nothing follows `end`
    bool hasOrigin = false;          // whether bytesRead can be answered here
    Int64 origin = 0;                // bytesRead = origin + (p - src->data())
    const Word8* failAt = nullptr;   // Fail: where the unconsumed input starts
    std::string msg;                 // Fail: the message, unless fixedMsg holds it
    const char* fixedMsg = nullptr;  // Fail: a message known when compiled (see failWith)
    MoreTrail* trail = nullptr;      // where combining nodes note the part that asked for More

    Cursor() = default;
    Cursor(const ByteString& s, bool fin) : src(&s), p(s.data()), end(s.data() + s.size()), final(fin) {}

    Int avail() const noexcept { return end - p; }
    ByteString slice(const Word8* a, std::size_t n) const {
        return src->unsafeSlice(static_cast<std::size_t>(a - src->data()), n);
    }
    Status failHere(std::string m) { return failWith(p, std::move(m)); }
    Status failHere(const char* m) { return failWith(p, m); }
    Status failWith(const Word8* at, std::string m) {
        failAt = at;
        msg = std::move(m);
        fixedMsg = nullptr;
        return Status::Fail;
    }
    // A fixed message is kept as its pointer: probes that only ask whether a read would fail
    // (and short reads at the end of input) allocate nothing.
    Status failWith(const Word8* at, const char* m) {
        failAt = at;
        fixedMsg = m;
        return Status::Fail;
    }
    // The message of a failure, once.
    std::string takeMessage() { return fixedMsg ? std::string(std::exchange(fixedMsg, nullptr)) : std::move(msg); }
    // A read of n bytes that the buffer cannot satisfy: fail at the end of input, else More.
    Status shortRead() { return final ? failHere("not enough bytes") : Status::More; }
};

// ---- decoders -----------------------------------------------------------------------------

// What a cursor over i leaves: the unread rest after a success, the failure (the input from
// where it failed, and its message) after a Fail. Shared by every decoder's run, so compiled once.
inline ByteString unreadAfter(const ByteString& i, const Cursor& c) {
    std::size_t used = static_cast<std::size_t>(c.p - i.data());
    return i.unsafeSlice(used, i.size() - used);
}
Decoder failedAt(const ByteString& i, Cursor& c);

// A decoder's node is held by an intrusive count rather than a std::shared_ptr: every decoder
// a program builds is a node type of its own, and each would otherwise bring its own control
// block type (with its virtual functions and type information). The handles of every value
// type count through one base, so that the handle's own code is compiled once.
struct GetNodeAny : qz::RcObject {
    virtual ~GetNodeAny() = default;
};

// A node whose direct run stops for More at the end of a buffer notes on the trail where it
// started, which of its parts asked, and what it had made before that part (a bind's next
// decoder, a liftA2's first value, a loop's elements); those inside it have noted theirs first,
// so the trail holds the run's nodes innermost first. The continuation-passing run that follows
// on the same buffer takes each node's note on its way in (outermost first) and goes on from
// there: no part runs twice, so a caller's function is applied once, and a nest d levels deep
// is not read d times over. A note is taken only by the node that made it, at the place where
// it started, where its direct run is known to have gone exactly as noted.
struct MoreHint {
    const Word8* at;                  // where the node's direct run started
    const GetNodeAny* key;            // the node
    bool second;                      // a part after the first asked
    const Word8* resume;              // where that part started
    qz::Rc<const GetNodeAny> next;    // the decoder that asked, when the direct run made it
    std::shared_ptr<void> made;       // what the node had made before it
    MoreHint(const Word8* at_, const GetNodeAny* key_, bool second_ = false, const Word8* resume_ = nullptr,
             qz::Rc<const GetNodeAny> next_ = {}, std::shared_ptr<void> made_ = {})
        : at(at_), key(key_), second(second_), resume(resume_), next(std::move(next_)), made(std::move(made_)) {}
};
template <class T>
struct GetNode : GetNodeAny {
    // Direct style; on Ok the value is in `out` and c.p is past it. On More the cursor's
    // position is meaningless (the caller restarts from its own saved state).
    virtual Status fast(Cursor& c, std::optional<T>& out) const = 0;
    // Continuation-passing form, used when fast() asked for More on input i.
    virtual Decoder slow(ByteString i, Cont<T> k) const = 0;
};

// A decoder combined once per element of a long input (traverse, a loop of binds or liftA2s)
// is a nest of nodes as deep as the input, which runs one node inside another and frees one
// node's children inside its own destructor. So every continuation-passing run, the direct run
// of every combining node (MapNode, LiftA2Node) and every release of the last handle to a node
// check the room left and go on on a fresh stack when it is low. A leaf read, run once per
// element by the loops, is called directly.
template <class T>
class Get {
public:
    using value_type = T;
    Get() = default;
    // Takes over a node just made (its count starts at 1).
    explicit Get(const GetNode<T>* n) : n_(qz::Rc<const GetNodeAny>::adopt(n)) {}
    // The decoder of a handle to a node of this value type (as handle() gives it).
    explicit Get(qz::Rc<const GetNodeAny> n) : n_(std::move(n)) {}
    Get(const Get&) = default;
    Get(Get&&) noexcept = default;
    // The node replaced goes the way a destroyed one does.
    Get& operator=(const Get& o) {
        Get t(o);
        n_.swap(t.n_);
        return *this;
    }
    Get& operator=(Get&& o) noexcept {
        Get t(std::move(o));
        n_.swap(t.n_);
        return *this;
    }
    ~Get() {
        if (n_) qz::Stack::deep([this] { n_.reset(); });
    }

    Status fast(Cursor& c, std::optional<T>& out) const { return node()->fast(c, out); }
    // Runs on the current input i with the success continuation k.
    Decoder run(ByteString i, Cont<T> k) const {
        return qz::Stack::deep([&] { return runHere(std::move(i), std::move(k)); });
    }
    const GetNode<T>* node() const noexcept { return static_cast<const GetNode<T>*>(n_.get()); }
    const qz::Rc<const GetNodeAny>& handle() const noexcept { return n_; }

    // The continuation-passing form straight away, following `trail` (null: none).
    Decoder slowFollowing(MoreTrail* trail, ByteString i, Cont<T> k) const {
        return qz::Stack::deep([&] {
            MoreTrail*& at = moreTrail();
            MoreTrail* saved = std::exchange(at, trail);
            struct Back {
                MoreTrail*& at;
                MoreTrail* saved;
                ~Back() { at = saved; }
            } back{at, saved};
            return node()->slow(std::move(i), std::move(k));
        });
    }

private:
    Decoder runHere(ByteString i, Cont<T> k) const {
        MoreTrail trail;
        Cursor c(i, false);
        c.trail = &trail;
        std::optional<T> v;
        switch (node()->fast(c, v)) {
        case Status::Ok:
            return std::move(k).consume(unreadAfter(i, c), std::move(*v));
        case Status::Fail:
            return failedAt(i, c);
        case Status::More:
            break;
        }
        return slowFollowing(&trail, std::move(i), std::move(k));
    }
    qz::Rc<const GetNodeAny> n_;
};

namespace detail {
template <class T, class F, class S>
struct FnNode final : GetNode<T> {
    F f;
    S s;
    FnNode(F f_, S s_) : f(std::move(f_)), s(std::move(s_)) {}
    Status fast(Cursor& c, std::optional<T>& out) const override { return f(c, out); }
    Decoder slow(ByteString i, Cont<T> k) const override { return s(std::move(i), std::move(k)); }
};
} // namespace detail

// A decoder from its two forms: fast(Cursor&, std::optional<T>&) -> Status and slow(ByteString, Cont<T>) -> Decoder.
template <class T, class F, class S>
Get<T> makeGet(F fast, S slow) {
    return Get<T>(new detail::FnNode<T, F, S>(std::move(fast), std::move(slow)));
}

// ---- chunk accumulation that survives re-applied continuations -----------------------------

// Items gathered by a paused loop (decoded elements, pieces of input), shared by the states that
// may resume it. They live in one buffer that only grows; a state is the first `len` items of it.
// A state that still ends where the buffer ends (the usual, linear case, also when the caller
// keeps every state it was given) extends the buffer in place; one resumed a second time finds
// the buffer longer than itself and goes on with a copy of its own prefix, so runs stay
// independent. The buffer's only holder works on it without the lock and takes it over.
template <class T>
struct Gathered {
    struct Buf {
        std::mutex m;
        std::vector<T> items;
    };
    std::shared_ptr<Buf> buf;
    std::size_t len = 0;

    std::size_t size() const noexcept { return len; }
    // This state followed by xs.
    Gathered add(std::vector<T>&& xs) const {
        if (xs.empty()) return *this;
        if (buf) {
            std::lock_guard<std::mutex> lock(buf->m);
            if (buf->items.size() == len) {
                moveInto(buf->items, xs);
                return Gathered{buf, buf->items.size()};
            }
        }
        auto nb = std::make_shared<Buf>();
        if (buf) {
            std::lock_guard<std::mutex> lock(buf->m);
            nb->items.reserve(len + xs.size());
            nb->items.assign(buf->items.begin(), buf->items.begin() + static_cast<std::ptrdiff_t>(len));
        }
        moveInto(nb->items, xs);
        std::size_t n = nb->items.size();
        return Gathered{std::move(nb), n};
    }
    Gathered add(T x) const {
        std::vector<T> one;
        one.push_back(std::move(x));
        return add(std::move(one));
    }
    // add, in place, for a state no other thread can reach. xs is left empty; when its items
    // were moved one by one it keeps its storage. A buffer that must grow is made room for at
    // least `room` items: each move of a grown buffer touches fresh memory, so a caller that
    // knows how far the run may go saves the moves in between.
    void append(std::vector<T>& xs, std::size_t room = 0) {
        if (xs.empty()) return;
        if (sole()) {
            truncate(buf->items, len);
            grow(buf->items, xs.size(), room);
            moveInto(buf->items, xs);
            len = buf->items.size();
        } else if (!buf) {
            buf = std::make_shared<Buf>();
            buf->items = std::move(xs);
            len = buf->items.size();
        } else if (!extendShared(xs, room)) {
            *this = add(std::move(xs));
        }
        xs.clear();
    }
    // add, in place, for a state no other thread can reach.
    void push(T x) {
        if (sole()) {
            truncate(buf->items, len);
            buf->items.push_back(std::move(x));
            ++len;
            return;
        }
        *this = add(std::move(x));
    }
    // The len items, in order.
    std::vector<T> items() const { return collect({}); }
    // Calls f on each of the len items, in order.
    template <class F>
    void forEach(F f) const {
        if (!buf) return;
        std::lock_guard<std::mutex> lock(buf->m);
        for (std::size_t j = 0; j < len; ++j) f(buf->items[j]);
    }
    // The items gathered so far as one vector to append to, when this is the buffer's only
    // holder (then this becomes empty, keeping the buffer for the next append); otherwise an
    // empty vector, and this is left as it is.
    std::vector<T> reopen() {
        if (!sole()) return {};
        std::vector<T> out = std::move(buf->items);
        buf->items.clear();
        truncate(out, len);
        len = 0;
        return out;
    }
    // The len items followed by cur. Given up as the only holder of the buffer, no other state
    // can still read the items: they are moved out rather than copied.
    std::vector<T> collect(std::vector<T>&& cur) && {
        if (!sole()) return std::as_const(*this).collect(std::move(cur));
        std::vector<T> out = reopen();
        buf.reset();
        moveInto(out, cur);
        return out;
    }
    std::vector<T> collect(std::vector<T>&& cur) const& {
        if (!buf) return std::move(cur);
        std::vector<T> out;
        out.reserve(len + cur.size());
        {
            std::lock_guard<std::mutex> lock(buf->m);
            out.assign(buf->items.begin(), buf->items.begin() + static_cast<std::ptrdiff_t>(len));
        }
        moveInto(out, cur);
        return out;
    }

private:
    bool sole() const noexcept { return buf && buf.use_count() == 1; }
    // A shared buffer that still ends where this state does takes xs in place.
    bool extendShared(std::vector<T>& xs, std::size_t room) {
        std::lock_guard<std::mutex> lock(buf->m);
        if (buf->items.size() != len) return false;
        grow(buf->items, xs.size(), room);
        moveInto(buf->items, xs);
        len = buf->items.size();
        return true;
    }
    // (An empty buffer takes the storage of what is moved into it.)
    static void grow(std::vector<T>& to, std::size_t n, std::size_t room) {
        if (to.empty()) return;
        std::size_t need = to.size() + n;
        if (need > to.capacity()) to.reserve(std::max({need, room, 2 * to.capacity()}));
    }
    // Items past len belong to no state that can still be resumed through this buffer's only holder.
    static void truncate(std::vector<T>& xs, std::size_t n) {
        xs.erase(xs.begin() + static_cast<std::ptrdiff_t>(n), xs.end());
    }
    static void moveInto(std::vector<T>& to, std::vector<T>& xs) {
        if (to.empty()) to = std::move(xs);
        else to.insert(to.end(), std::make_move_iterator(xs.begin()), std::make_move_iterator(xs.end()));
    }
};

// ---- input demand (non-template machinery) -------------------------------------------------

// Gathers chunks until the current input holds at least n bytes (n > length of i), then calls
// k with the joined input (leading empty chunks dropped; one chunk is used without a copy). At
// the end of input: Fail "not enough bytes" with everything gathered.
Decoder ensureNSlow(Int n, ByteString i, Fn<Decoder(ByteString)> k);
// Gathers exactly the next n bytes (n > 0), then calls k with them (a slice of the input when
// one chunk holds them all, else a copy of just those bytes) and the input that follows them,
// so that a value straddling two chunks costs a copy of the value, not of the chunks. At the
// end of input: Fail "not enough bytes" with everything gathered.
Decoder takeNSlow(Int n, ByteString i, Fn<Decoder(ByteString, ByteString)> k);
// d given the end of input (when it asks for more), as if it had been fed its input and then
// the end.
Decoder feedEnd(Decoder d);
// Asks for one more chunk; `onEnd` answers the end of input; a non-empty chunk goes to `onChunk`.
// Empty chunks ask again.
Decoder requestInput(Fn<Decoder()> onEnd, Fn<Decoder(ByteString)> onChunk);
// The concatenation of a list of chunks (one chunk is returned itself).
ByteString concatChunks(const std::vector<ByteString>& cs);

// g run on the empty input, ending in Done with its value.
template <class T>
Decoder startGet(const Get<T>& g) {
    return g.run(ByteString(), [](ByteString rest, T x) -> Decoder { return makeDone(std::move(rest), std::move(x)); });
}
// The internal runner: startGet wrapped so that after the end of input has been given once
// every later request is answered with the end of input. (The public decoder does the same in
// its own continuation, without a wrapper per pause.)
Decoder runInternal(const Fn<Decoder(ByteString)>& start);
// Generic in its argument, so that where the public runner of the same name is in sight too (a
// decoder's namespace brings this one by argument-dependent lookup), the public one, taking
// exactly a decoder, is the better match.
template <class G>
    requires std::is_same_v<G, Get<typename G::value_type>>
DecoderOf<typename G::value_type> runGetIncremental(const G& g) {
    return DecoderOf<typename G::value_type>(runInternal([g](ByteString) { return startGet(g); }));
}

// Step of the chunk-gathering loop: Left s' (need more) or Right (wanted, rest).
template <class S>
using ChunkStep = Fn<std::variant<S, std::pair<ByteString, ByteString>>(const S&, const ByteString&)>;

// The chunks a suspended loop has gathered so far. Each resumption adds one in amortised constant
// time (see Gathered), so that input fed in many small pieces costs time linear in its length.
using Pieces = Gathered<ByteString>;
// The gathered pieces followed by `last` (when given), as one byte string.
ByteString concatPieces(const Pieces& ps, const ByteString* last = nullptr);

namespace detail {
template <class S, class B>
Decoder readN2Loop(S s, ChunkStep<S> step, Fn<B(std::vector<ByteString>)> onSucc,
                   Fn<Get<B>(std::vector<ByteString>)> onFail, ByteString i, Cont<B> k, Pieces acc) {
    auto r = step(s, i);
    if (r.index() == 1) {
        auto& pr = std::get<1>(r);
        std::vector<ByteString> all = acc.items();
        all.push_back(std::move(pr.first));
        return std::move(k).consume(std::move(pr.second), onSucc(std::move(all)));
    }
    S s2 = std::move(std::get<0>(r));
    Pieces acc2 = acc.add(std::move(i));
    return requestInput(
        [onFail, acc2, k]() { return onFail(acc2.items()).run(ByteString(), k); },
        [s2 = std::move(s2), step, onSucc, onFail, acc2, k](Ownership o, ByteString c) mutable {
            return readN2Loop<S, B>(o.take(s2), step, onSucc, onFail, std::move(c), o.take(k), acc2);
        });
}
} // namespace detail

// The exported loop of withInputChunks: state, step, success finisher (chunks in arrival
// order -> value), failure finisher (chunks -> decoder), current input, continuation.
template <class S, class B>
Decoder readN2(S s, ChunkStep<S> step, Fn<B(std::vector<ByteString>)> onSucc,
               Fn<Get<B>(std::vector<ByteString>)> onFail, ByteString i, Cont<B> k,
               std::vector<ByteString> acc = {}) {
    Pieces ps;
    for (ByteString& c : acc) ps = ps.add(std::move(c));
    return detail::readN2Loop<S, B>(std::move(s), std::move(step), std::move(onSucc), std::move(onFail), std::move(i),
                                    std::move(k), std::move(ps));
}

namespace detail {
// A step function as the loop takes it, from one that answers with an Either (as the public
// step functions consumeBytes, consumeUntilNul and consumeAll do) or with the loop's own variant.
template <class S, class Step>
ChunkStep<S> chunkStepOf(Step step) {
    using Answer = std::variant<S, std::pair<ByteString, ByteString>>;
    using R = std::invoke_result_t<Step&, const S&, const ByteString&>;
    if constexpr (std::is_convertible_v<R, Answer>) {
        return ChunkStep<S>(std::move(step));
    } else {
        return ChunkStep<S>([step = std::move(step)](const S& s, const ByteString& c) -> Answer {
            R r = step(s, c);
            if (r.isLeft()) return Answer(std::in_place_index<0>, r.left());
            return Answer(std::in_place_index<1>, r.right());
        });
    }
}
} // namespace detail

// The decoder that gathers input chunk by chunk with `step` from state s: readN2's loop with
// these four arguments. The step is a function of the caller's, called once per chunk in the
// order of arrival: the loop runs in its continuation-passing form only, never tried on a
// chunk first and started again.
template <class S, class B, class Step, class Succ, class Failure>
Get<B> withInputChunks(S s, Step step, Succ onSucc, Failure onFail) {
    return makeGet<B>([](Cursor&, std::optional<B>&) { return Status::More; },
                      [s = std::move(s), step = detail::chunkStepOf<S>(std::move(step)),
                       onSucc = Fn<B(std::vector<ByteString>)>(std::move(onSucc)),
                       onFail = Fn<Get<B>(std::vector<ByteString>)>(std::move(onFail))](ByteString i, Cont<B> k) {
                          return readN2<S, B>(s, step, onSucc, onFail, std::move(i), std::move(k));
                      });
}

// ---- monad plumbing ------------------------------------------------------------------------

// The nodes of the most used decoders are types of their own rather than makeGet's pair of
// closures: each decoder then holds its captures once, and compiles to its two forms alone.
namespace detail {
// A node that stops for More notes it (see MoreHint).
inline void noteMore(Cursor& c, MoreHint h) {
    if (c.trail) c.trail->push_back(std::move(h));
}
// In a descent that follows a trail, the note the node `key` left when its direct run started
// at `at`, taken off the trail; nothing outside one, or when the trail does not lead here.
inline std::optional<MoreHint> takeMoreHint(const GetNodeAny* key, const Word8* at) {
    MoreTrail* t = moreTrail();
    if (!t || t->empty() || t->back().key != key || t->back().at != at) return std::nullopt;
    MoreHint h = std::move(t->back());
    t->pop_back();
    return h;
}
// The input from where a noted part started.
inline ByteString fromNoted(const ByteString& i, const Word8* at) {
    std::size_t n = static_cast<std::size_t>(at - i.data());
    return i.unsafeSlice(n, i.size() - n);
}
// The trail's length, and back to it: the notes of a part whose More a node does not pass on
// (alt's first alternative when it then fails) are dropped.
inline std::size_t trailMark(const Cursor& c) noexcept { return c.trail ? c.trail->size() : 0; }
inline void trailBack(Cursor& c, std::size_t mark) {
    if (c.trail && c.trail->size() > mark) c.trail->erase(c.trail->begin() + static_cast<std::ptrdiff_t>(mark), c.trail->end());
}

template <class T>
struct PureNode final : GetNode<T> {
    T x;
    explicit PureNode(T v) : x(std::move(v)) {}
    Status fast(Cursor&, std::optional<T>& out) const override {
        out = x;
        return Status::Ok;
    }
    Decoder slow(ByteString i, Cont<T> k) const override { return std::move(k).consume(std::move(i), x); }
};

// m, then f of its value: the decoder f gives (Bind) or the value f gives.
template <class A, class F, class B, bool Bind>
struct MapNode final : GetNode<B> {
    Get<A> m;
    F f;
    MapNode(Get<A> m_, F f_) : m(std::move(m_)), f(std::move(f_)) {}
    Status fast(Cursor& c, std::optional<B>& out) const override {
        return qz::Stack::deep([&] {
            const Word8* start = c.p;
            std::optional<A> a;
            Status s = m.fast(c, a);
            if (s != Status::Ok) {
                if (s == Status::More) noteMore(c, MoreHint{start, this});
                return s;
            }
            if constexpr (Bind) {
                const Word8* mid = c.p;
                Get<B> next = f(std::move(*a));
                s = next.fast(c, out);
                if (s == Status::More) noteMore(c, MoreHint{start, this, true, mid, next.handle(), {}});
                return s;
            } else {
                out.emplace(f(std::move(*a)));
                return s;
            }
        });
    }
    Decoder slow(ByteString i, Cont<B> k) const override {
        std::optional<MoreHint> hint = takeMoreHint(this, i.data());
        if constexpr (Bind) {
            // m ended inside this buffer and the decoder f gave asked for More: that decoder
            // goes on from where it started.
            if (hint && hint->second)
                return Get<B>(std::move(hint->next)).slowFollowing(moreTrail(), fromNoted(i, hint->resume), std::move(k));
        }
        // The continuation heads the chain of those after it, as long as the input: it is
        // dropped on a fresh stack when this one runs low.
        // A chain of mapped values handed outwards, one level to a call, as long as the nest:
        // each hand-over checks the room left.
        auto then = [f = f, k = qz::detail::deepOwned(std::move(k))](Ownership o, ByteString i2, A a) mutable {
            if constexpr (Bind) return f(std::move(a)).run(std::move(i2), o.take(*k));
            else return qz::Stack::deep([&] { return o.take(*k).consume(std::move(i2), f(std::move(a))); });
        };
        if (hint) return m.slowFollowing(moreTrail(), std::move(i), std::move(then));
        return m.run(std::move(i), std::move(then));
    }
};

template <class A, class B, class F, class C>
struct LiftA2Node final : GetNode<C> {
    Get<A> ma;
    Get<B> mb;
    F f;
    LiftA2Node(Get<A> a, Get<B> b, F f_) : ma(std::move(a)), mb(std::move(b)), f(std::move(f_)) {}
    // Kept out of the direct run, which a pause at a chunk's end alone takes here.
    [[gnu::cold, gnu::noinline]] void noteSecond(Cursor& c, const Word8* start, const Word8* mid, std::optional<A>& a) const {
        noteMore(c, MoreHint{start, this, true, mid, {}, std::make_shared<A>(std::move(*a))});
    }
    Status fast(Cursor& c, std::optional<C>& out) const override {
        return qz::Stack::deep([&] {
            const Word8* start = c.p;
            std::optional<A> a;
            Status s = ma.fast(c, a);
            if (s != Status::Ok) {
                if (s == Status::More) noteMore(c, MoreHint{start, this});
                return s;
            }
            const Word8* mid = c.p;
            std::optional<B> b;
            s = mb.fast(c, b);
            if (s == Status::Ok) out.emplace(f(std::move(*a), std::move(*b)));
            else if (s == Status::More && c.trail) noteSecond(c, start, mid, a);
            return s;
        });
    }
    Decoder slow(ByteString i, Cont<C> k) const override {
        std::optional<MoreHint> hint = takeMoreHint(this, i.data());
        if (hint && hint->second) {
            // ma ended inside this buffer and mb asked for More: mb goes on from where it
            // started, with the value ma gave.
            A a = std::move(*std::static_pointer_cast<A>(hint->made));
            return mb.slowFollowing(moreTrail(), fromNoted(i, hint->resume),
                                    [a = std::move(a), f = f, k = qz::detail::deepOwned(std::move(k))](Ownership o, ByteString i3, B b) mutable {
                                        return qz::Stack::deep([&] { return o.take(*k).consume(std::move(i3), f(o.take(a), std::move(b))); });
                                    });
        }
        auto then = [mb = mb, f = f, k = qz::detail::deepOwned(std::move(k))](Ownership o, ByteString i2, A a) mutable {
            return mb.run(std::move(i2), [a = std::move(a), f, k = qz::detail::deepOwned(o.take(*k))](Ownership o2, ByteString i3, B b) mutable {
                return qz::Stack::deep([&] { return o2.take(*k).consume(std::move(i3), f(o2.take(a), std::move(b))); });
            });
        };
        if (hint) return ma.slowFollowing(moreTrail(), std::move(i), std::move(then));
        return ma.run(std::move(i), std::move(then));
    }
};
} // namespace detail

template <class T>
Get<T> pure(T x) {
    return Get<T>(new detail::PureNode<T>(std::move(x)));
}

// fail msg: Fail with the whole current input.
template <class T>
Get<T> fail(std::string msg) {
    return makeGet<T>([msg](Cursor& c, std::optional<T>&) { return c.failHere(msg); },
                      [msg](ByteString i, Cont<T>) -> Decoder { return Fail{std::move(i), msg}; });
}

template <class A, class F, class B = typename std::invoke_result_t<F, A>::value_type>
Get<B> bindG(Get<A> m, F f) {
    return Get<B>(new detail::MapNode<A, F, B, true>(std::move(m), std::move(f)));
}

template <class A, class F, class B = std::invoke_result_t<F, A>>
Get<B> fmapG(F f, Get<A> m) {
    return Get<B>(new detail::MapNode<A, F, B, false>(std::move(m), std::move(f)));
}

// liftA2 f a b: a, then b, then f of both.
template <class A, class B, class F, class C = std::invoke_result_t<F, A, B>>
Get<C> liftA2(F f, Get<A> ma, Get<B> mb) {
    return Get<C>(new detail::LiftA2Node<A, B, F, C>(std::move(ma), std::move(mb), std::move(f)));
}

// mf <*> mx: mf, then mx on the input mf left, then the function applied to the value.
template <class Fn, class A, class B = std::invoke_result_t<Fn, A>>
Get<B> apG(Get<Fn> mf, Get<A> mx) {
    return liftA2<Fn, A>([](Fn f, A a) { return f(std::move(a)); }, std::move(mf), std::move(mx));
}

// ma *> mb and ma <* mb.
template <class A, class B>
Get<B> thenG(Get<A> ma, Get<B> mb) {
    return liftA2<A, B>([](A, B b) { return b; }, std::move(ma), std::move(mb));
}
template <class A, class B>
Get<A> thenFirstG(Get<A> ma, Get<B> mb) {
    return liftA2<A, B>([](A a, B) { return a; }, std::move(ma), std::move(mb));
}
template <class A, class F>
auto operator>>=(Get<A> m, F f) {
    return bindG(std::move(m), std::move(f));
}
template <class A, class B>
Get<B> operator>>(Get<A> ma, Get<B> mb) {
    return thenG(std::move(ma), std::move(mb));
}

// Runs g on the current input i with the success continuation k (the decoder's one field).
template <class T>
Decoder runCont(const Get<T>& g, ByteString i, Cont<T> k) {
    return g.run(std::move(i), std::move(k));
}

// ---- primitive operations -------------------------------------------------------------------

// The current input, unchanged / replaced.
Get<ByteString> get();
Get<Unit> put(ByteString s);

// A negative count given to readN: a failure, never a read.
std::string negativeReadMessage(Int n);

// Demands n bytes, gives f applied to the input (which holds at least n), consumes n.
namespace detail {
template <class A, class F>
struct ReadNNode final : GetNode<A> {
    Int n;
    F f;
    ReadNNode(Int n_, F f_) : n(n_), f(std::move(f_)) {}
    // Inlined wherever the compiler finds the call leads here (a fixed-width field read by an
    // element loop), whatever else the unit has inlined already.
    [[gnu::always_inline]] Status fast(Cursor& c, std::optional<A>& out) const override {
        if (n < 0) return c.failHere(negativeReadMessage(n));
        if (c.avail() < n) return c.shortRead();
        out.emplace(f(c.p));
        c.p += n;
        return Status::Ok;
    }
    Decoder slow(ByteString i, Cont<A> k) const override {
        if (n < 0) return Fail{std::move(i), negativeReadMessage(n)};
        if (n == 0) {
            A v = f(i.data());
            return std::move(k).consume(std::move(i), std::move(v));
        }
        return takeNSlow(n, std::move(i), [f = f, k = std::move(k)](Ownership o, ByteString bytes, ByteString rest) mutable {
            A v = f(bytes.data());
            return o.take(k).consume(std::move(rest), std::move(v));
        });
    }
};
} // namespace detail

template <class A, class F>
Get<A> readN(Int n, F f) {
    return Get<A>(new detail::ReadNNode<A, F>(n, std::move(f)));
}
// readNWith: the same over the address of the first byte.
template <class A, class F>
Get<A> readNWith(Int n, F f) {
    return readN<A>(n, std::move(f));
}

// Demands n bytes without consuming them. A negative n demands nothing.
Get<Unit> ensureN(Int n);
// The step functions of the fixed-width readers; failOnEOF.
Get<Unit> failOnEOFUnit(const std::vector<ByteString>& chunks);
template <class A>
Get<A> failOnEOF(std::vector<ByteString> chunks) {
    ByteString all = concatChunks(chunks);
    // The failure carries the gathered chunks, which only the continuation-passing form has.
    return makeGet<A>([](Cursor&, std::optional<A>&) { return Status::More; },
                      [all](ByteString, Cont<A>) -> Decoder { return Fail{all, "not enough bytes"}; });
}

// n bytes as a strict byte string sharing the input's storage; n <= 0 gives the empty string
// without demanding input.
Get<ByteString> getByteString(Int n);
inline Get<ByteString> getBytes(Int n) { return getByteString(n); }
Get<Bool> isEmpty();
Get<Int64> bytesRead();
Get<Int64> remaining();

// ---- combinators ----------------------------------------------------------------------------

// Tracking run helpers (non-template): run `first` (the inner decoder's initial result),
// saving every chunk given to it; when it ends in Done or Fail, fin gets that result and the
// saved chunks in arrival order.
Decoder trackRun(Decoder first, Fn<Decoder(Decoder, std::vector<ByteString>)> fin,
                 std::vector<ByteString> saved = {});
// The input at the start followed by the saved chunks.
ByteString rewound(const ByteString& start, const std::vector<ByteString>& saved);

// The success continuation that ends an inner run in Done with its value.
template <class T>
Cont<T> doneCont() {
    return [](ByteString r, T x) -> Decoder { return makeDone(std::move(r), std::move(x)); };
}
template <class T>
Decoder startInner(const Get<T>& g, ByteString i) {
    return g.run(std::move(i), doneCont<T>());
}

// The combinators below run one decoder inside another, so a nest of them as deep as the input
// runs one direct form inside another: each checks the room left, as the combining nodes do.
// Each notes on the trail where its inner decoder asked for More (see MoreHint), so that the
// continuation-passing run that follows starts the inner decoder where its direct run stopped.
namespace detail {
template <class T>
Decoder startInnerAfter(const GetNodeAny* key, const Get<T>& g, ByteString i) {
    if (takeMoreHint(key, i.data())) return g.slowFollowing(moreTrail(), std::move(i), doneCont<T>());
    return startInner(g, std::move(i));
}

template <class T>
struct AltNode final : GetNode<T> {
    Get<T> f, g;
    AltNode(Get<T> f_, Get<T> g_) : f(std::move(f_)), g(std::move(g_)) {}
    Status fast(Cursor& c, std::optional<T>& out) const override {
        return qz::Stack::deep([&] {
            const Word8* start = c.p;
            std::size_t mark = trailMark(c);
            Status s = f.fast(c, out);
            if (s == Status::More) noteMore(c, MoreHint{start, this});
            if (s != Status::Fail) return s;
            trailBack(c, mark);
            c.p = start;
            out.reset();
            s = g.fast(c, out);
            if (s == Status::More) noteMore(c, MoreHint{start, this, true});
            return s;
        });
    }
    Decoder slow(ByteString i, Cont<T> k) const override {
        std::optional<MoreHint> hint = takeMoreHint(this, i.data());
        // f failed inside this buffer, having received no chunk, and g asked for more: g goes
        // on from the same input.
        if (hint && hint->second) return g.slowFollowing(moreTrail(), std::move(i), std::move(k));
        ByteString start = i;
        Decoder first = hint ? f.slowFollowing(moreTrail(), std::move(i), doneCont<T>()) : startInner(f, std::move(i));
        return trackRun(std::move(first), [start, g = g, k](Decoder r, std::vector<ByteString> saved) -> Decoder {
            if (r.isDone()) return k(r.done().input, takeDoneValue<T>(r.done()));
            return g.run(rewound(start, saved), k);
        });
    }
};
} // namespace detail

// f <|> g: f, and when it fails, g from the same input (including chunks f received).
template <class T>
Get<T> alt(Get<T> f, Get<T> g) {
    return Get<T>(new detail::AltNode<T>(std::move(f), std::move(g)));
}
template <class T>
Get<T> operator|(Get<T> f, Get<T> g) {
    return alt(std::move(f), std::move(g));
}
// empty / mzero: fails with "Data.Binary.Get(Alternative).empty".
template <class T>
Get<T> empty() {
    return fail<T>("Data.Binary.Get(Alternative).empty");
}

// many p: p as often as it succeeds; only the failing attempt is rewound.
template <class T>
Get<std::vector<T>> many(Get<T> p);
// some p: p once (its failure is the failure of some), then many p.
template <class T>
Get<std::vector<T>> some(Get<T> p) {
    return liftA2<T, std::vector<T>>(
        [](T x, std::vector<T> xs) {
            xs.insert(xs.begin(), std::move(x));
            return xs;
        },
        p, many(p));
}

namespace detail {
template <class T>
Decoder manyLoop(Get<T> p, Gathered<T> segs, ByteString i, Cont<std::vector<T>> k);

// The element of many p that asked for more at the start of `here`, run from `first` (its
// initial result) and tracked; the elements before it are `frozen`.
template <class T>
Decoder manyElement(Get<T> p, Gathered<T> frozen, ByteString here, Decoder first, Cont<std::vector<T>> k) {
    // Called through its only handle, the finisher hands the elements on rather than copying
    // them (a run that reads up to the end of its input ends here with all of them).
    auto fin = [p, frozen = std::move(frozen), here, k = std::move(k)](Ownership o, Decoder r,
                                                                        std::vector<ByteString> saved) mutable -> Decoder {
        if (r.isDone()) return manyLoop(p, frozen.add(takeDoneValue<T>(r.done())), r.done().input, o.take(k));
        std::vector<T> xs = o ? std::move(frozen).collect({}) : frozen.collect({});
        return o.take(k).consume(rewound(here, saved), std::move(xs));
    };
    return trackRun(std::move(first), std::move(fin));
}

template <class T>
Decoder manyLoop(Get<T> p, Gathered<T> segs, ByteString i, Cont<std::vector<T>> k) {
    // Iterate over the current chunk; suspend (once) only at its end, where the element that
    // asked for more goes on from where its direct run stopped.
    std::vector<T> cur;
    MoreTrail trail;
    Cursor c(i, false);
    c.trail = &trail;
    for (;;) {
        const Word8* start = c.p;
        std::optional<T> x;
        trail.clear();
        Status s = p.fast(c, x);
        if (s == Status::Ok) {
            cur.push_back(std::move(*x));
            continue;
        }
        std::size_t at = static_cast<std::size_t>(start - i.data());
        ByteString here = i.unsafeSlice(at, i.size() - at);
        if (s == Status::Fail) return k(std::move(here), segs.collect(std::move(cur)));
        Gathered<T> frozen = segs.add(std::move(cur));
        return manyElement(p, std::move(frozen), here, p.slowFollowing(&trail, here, doneCont<T>()), std::move(k));
    }
}

template <class T>
struct ManyNode final : GetNode<std::vector<T>> {
    Get<T> p;
    explicit ManyNode(Get<T> p_) : p(std::move(p_)) {}
    Status fast(Cursor& c, std::optional<std::vector<T>>& out) const override {
        return qz::Stack::deep([&] {
            const Word8* origin = c.p;
            out.emplace();
            // An element that succeeds leaves no notes (a note is left only on the way out of a
            // More), so the trail's length is taken once: a failing element's notes go back to it.
            const std::size_t mark = trailMark(c);
            for (;;) {
                const Word8* start = c.p;
                std::optional<T> x;
                Status s = p.fast(c, x);
                if (s == Status::Ok) {
                    out->push_back(std::move(*x));
                    continue;
                }
                if (s == Status::Fail) {
                    trailBack(c, mark);
                    c.p = start;
                    return Status::Ok;
                }
                // The elements so far are kept for the continuation-passing run that follows.
                if (c.trail)
                    noteMore(c, MoreHint{origin, this, true, start, {}, std::make_shared<std::vector<T>>(std::move(*out))});
                out.reset();
                return s;
            }
        });
    }
    Decoder slow(ByteString i, Cont<std::vector<T>> k) const override {
        if (std::optional<MoreHint> hint = takeMoreHint(this, i.data())) {
            Gathered<T> frozen = Gathered<T>{}.add(std::move(*std::static_pointer_cast<std::vector<T>>(hint->made)));
            ByteString here = fromNoted(i, hint->resume);
            return manyElement(p, std::move(frozen), here, p.slowFollowing(moreTrail(), here, doneCont<T>()), std::move(k));
        }
        return manyLoop(p, Gathered<T>{}, std::move(i), std::move(k));
    }
};

// A look-ahead: g, then `back` of its value says whether the input it consumed is given back.
template <class T, class Back>
struct LookAheadNode final : GetNode<T> {
    Get<T> g;
    Back back;
    LookAheadNode(Get<T> g_, Back b) : g(std::move(g_)), back(std::move(b)) {}
    Status fast(Cursor& c, std::optional<T>& out) const override {
        return qz::Stack::deep([&] {
            const Word8* start = c.p;
            Status s = g.fast(c, out);
            if (s == Status::Ok && back(*out)) c.p = start;
            else if (s == Status::More) noteMore(c, MoreHint{start, this});
            return s;
        });
    }
    Decoder slow(ByteString i, Cont<T> k) const override {
        ByteString start = i;
        return trackRun(startInnerAfter(this, g, std::move(i)), [start, back = back, k](Decoder r, std::vector<ByteString> saved) -> Decoder {
            if (!r.isDone()) return r;
            T x = takeDoneValue<T>(r.done());
            if (back(x)) return k(rewound(start, saved), std::move(x));
            return k(r.done().input, std::move(x));
        });
    }
};
template <class T, class Back>
Get<T> lookAheadWith(Get<T> g, Back back) {
    return Get<T>(new LookAheadNode<T, Back>(std::move(g), std::move(back)));
}
} // namespace detail

template <class T>
Get<std::vector<T>> many(Get<T> p) {
    return Get<std::vector<T>>(new detail::ManyNode<T>(std::move(p)));
}

// lookAhead g: runs g and gives back all input it consumed.
template <class T>
Get<T> lookAhead(Get<T> g) {
    return detail::lookAheadWith(std::move(g), [](const T&) { return true; });
}

// lookAheadE g: gives the input back on Left, keeps it consumed on Right.
template <class A, class B>
Get<Either<A, B>> lookAheadE(Get<Either<A, B>> g) {
    return detail::lookAheadWith(std::move(g), [](const Either<A, B>& e) { return e.isLeft(); });
}

// lookAheadM g: gives the input back on Nothing, keeps it consumed on Just.
template <class T>
Get<std::optional<T>> lookAheadM(Get<std::optional<T>> g) {
    return detail::lookAheadWith(std::move(g), [](const std::optional<T>& o) { return !o.has_value(); });
}

// label l g: any failure of g gets "\n" and l appended to its message.
Decoder labelRun(Decoder r, std::string l, Fn<Decoder(Decoder)> onDone);
namespace detail {
template <class T>
struct LabelNode final : GetNode<T> {
    std::string l;
    Get<T> g;
    LabelNode(std::string l_, Get<T> g_) : l(std::move(l_)), g(std::move(g_)) {}
    Status fast(Cursor& c, std::optional<T>& out) const override {
        return qz::Stack::deep([&] {
            const Word8* start = c.p;
            Status s = g.fast(c, out);
            if (s == Status::Fail) c.failWith(c.failAt, c.takeMessage() + "\n" + l);
            else if (s == Status::More) noteMore(c, MoreHint{start, this});
            return s;
        });
    }
    Decoder slow(ByteString i, Cont<T> k) const override {
        return labelRun(startInnerAfter(this, g, std::move(i)), l,
                        [k](Decoder d) { return k(d.done().input, takeDoneValue<T>(d.done())); });
    }
};
} // namespace detail
template <class T>
Get<T> label(std::string l, Get<T> g) {
    return Get<T>(new detail::LabelNode<T>(std::move(l), std::move(g)));
}

// isolate n g: g on exactly the next n bytes.
Decoder isolateRun(Int size, Int n, Decoder r, ByteString outer, Fn<Decoder(ByteString, const Done&)> ok);
std::string isolateShortMessage(Int consumed, Int size);
template <class T>
Get<T> isolate(Int size, Get<T> g) {
    return makeGet<T>(
        [size, g](Cursor& c, std::optional<T>& out) {
            return qz::Stack::deep([&] {
                if (size < 0) return c.failHere("isolate: negative size");
                bool whole = c.avail() >= size;
                if (!whole && !c.final) return Status::More;
                Cursor in = c;
                const Word8* start = c.p;
                in.end = whole ? c.p + size : c.end;
                in.final = true;
                in.hasOrigin = true;
                in.origin = -static_cast<Int64>(start - c.src->data());
                // The continuation-passing form starts the region afresh: nothing to note.
                in.trail = nullptr;
                Status s = g.fast(in, out);
                if (s == Status::Fail) {
                    return in.fixedMsg ? c.failWith(in.failAt, in.fixedMsg) : c.failWith(in.failAt, std::move(in.msg));
                }
                // Even at the end of the region, a decoder that replaces its input (or fails on
                // what it gathered) answers only in its continuation-passing form.
                if (s == Status::More) {
                    out.reset();
                    return s;
                }
                Int used = in.p - start;
                if (used != size) return c.failWith(in.p, isolateShortMessage(used, size));
                c.p = in.p;
                return Status::Ok;
            });
        },
        [size, g](ByteString i, Cont<T> k) -> Decoder {
            if (size < 0) return Fail{std::move(i), "isolate: negative size"};
            return isolateRun(size, size, startInner(g, ByteString()), std::move(i),
                              [k](ByteString outer, const Done& d) { return k(std::move(outer), takeDoneValue<T>(d)); });
        });
}

// ---- the class tables of Get ------------------------------------------------------------------

// Get's constructor tag: its static members are its Functor, Applicative, Monad, MonadFail,
// Alternative and MonadPlus tables (qz/Functor.hpp reads them), so that qz::fmap, qz::bind,
// qz::alt, qz::traverse<GetF> and the other class-generic operations take a decoder.
struct GetF {
    template <class A>
    using apply = Get<A>;
    template <class A>
    static Get<std::decay_t<A>> pure(A&& x) {
        return Internal::pure<std::decay_t<A>>(std::forward<A>(x));
    }
    template <class A, class K>
    static auto bind(Get<A> m, K k) {
        return bindG<A>(std::move(m), std::move(k));
    }
    template <class F, class A>
    static auto fmap(F f, Get<A> m) {
        return fmapG<A>(std::move(f), std::move(m));
    }
    template <class B, class A>
    static Get<std::decay_t<B>> replace(B&& b, Get<A> m) {
        return fmapG<A>([b = std::decay_t<B>(std::forward<B>(b))](const A&) { return b; }, std::move(m));
    }
    // mf <*> mx: mf, then mx, then the function of the first applied to the value of the second.
    template <class Fn, class A>
    static auto ap(Get<Fn> mf, Get<A> mx) {
        return apG<Fn, A>(std::move(mf), std::move(mx));
    }
    template <class F, class A, class B>
    static auto liftA2(F f, Get<A> ma, Get<B> mb) {
        return Internal::liftA2<A, B>(std::move(f), std::move(ma), std::move(mb));
    }
    template <class A, class B>
    static Get<B> then_(Get<A> ma, Get<B> mb) {
        return thenG(std::move(ma), std::move(mb));
    }
    template <class A, class B>
    static Get<A> before(Get<A> ma, Get<B> mb) {
        return thenFirstG(std::move(ma), std::move(mb));
    }
    template <class A>
    static Get<A> fail(std::string message) {
        return Internal::fail<A>(std::move(message));
    }
    template <class A>
    static Get<A> empty() {
        return Internal::empty<A>();
    }
    template <class A>
    static Get<A> alt(Get<A> f, Get<A> g) {
        return Internal::alt(std::move(f), std::move(g));
    }
    template <class A>
    static Get<std::vector<A>> some(Get<A> p) {
        return Internal::some(std::move(p));
    }
    template <class A>
    static Get<std::vector<A>> many(Get<A> p) {
        return Internal::many(std::move(p));
    }
};

} // namespace qz::Data::Binary::Get::Internal

namespace qz {
template <class A>
struct TagOfTrait<Data::Binary::Get::Internal::Get<A>> {
    using type = Data::Binary::Get::Internal::GetF;
};
template <class A>
struct TagOfTrait<Data::Binary::Get::Internal::DecoderOf<A>> {
    using type = Data::Binary::Get::Internal::DecoderF;
};

template <>
struct FunctorInstance<Data::Binary::Get::Internal::DecoderF> : FunctorDefaults<Data::Binary::Get::Internal::DecoderF> {
    template <class F, class A>
    static auto fmap(F&& f, const Data::Binary::Get::Internal::DecoderOf<A>& d) {
        using B = std::decay_t<std::invoke_result_t<F&, const A&>>;
        return Data::Binary::Get::Internal::DecoderOf<B>(
            Data::Binary::Get::Internal::detail::fmapDecoder<A>(std::decay_t<F>(std::forward<F>(f)), d));
    }
};

// "Fail: " and the message, "Partial _", "Done: " and the value shown, "BytesRead"; the
// unconsumed input is never shown, and the precedence is ignored.
template <Show A>
struct ShowInstance<Data::Binary::Get::Internal::DecoderOf<A>> : ShowDefaults<Data::Binary::Get::Internal::DecoderOf<A>> {
    static void showsPrec(Int, const Data::Binary::Get::Internal::DecoderOf<A>& d, String& out) {
        if (d.isFail()) {
            out.append(U"Fail: ");
            out.append(fromUtf8(d.fail().message));
        } else if (d.isPartial()) {
            out.append(U"Partial _");
        } else if (d.isDone()) {
            out.append(U"Done: ");
            qz::shows(d.value(), out);
        } else {
            out.append(U"BytesRead");
        }
    }
};
} // namespace qz
