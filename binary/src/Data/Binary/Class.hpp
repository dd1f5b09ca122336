#pragma once
// The Binary class: types that are written to and read from the binary format.
//
// Format conventions: big-endian, two's complement; every count is an 8-byte Int; a value made
// of parts is its parts one after another; no type information.
//
// An instance is a specialisation BinaryInstance<T> with
//     static Put put(const T&);
//     static Get<T> get();
//     static Put putList(const std::vector<T>&);   // BinaryDefaults<T> gives defaultPutList
// Fixed-width instances also give `fixedWidth`, `readFixed` and `writeFixed`, which the list
// reader and writer use to move whole runs of elements at once.
//
// Counts read from input are taken as written: a negative count is never counted down to zero,
// so its elements are read until the input runs out and the decoder then fails as on short
// input. Elements that occupy no input are refused under a negative count (which would never
// end) and beyond a fixed limit; storage grows with the elements actually decoded, never with
// the count alone.
#include "Data/Binary/Get.hpp"
#include "Data/Binary/Put.hpp"
#include "Data/ByteString/Short.hpp"
#include "Data/Complex.hpp"
#include "Data/IntMap.hpp"
#include "Data/IntSet.hpp"
#include "Data/Map.hpp"
#include "Data/Ratio.hpp"
#include "Data/Semigroup.hpp"
#include "Data/Sequence.hpp"
#include "Data/Set.hpp"
#include "Data/Tree.hpp"
#include "Data/Version.hpp"
#include "Data/Void.hpp"
#include "Data/Functor/Identity.hpp"
#include "Orvik/Num/Integer.hpp"
#include "Orvik/Num/Natural.hpp"
#include "qz/Fingerprint.hpp"
#include "qz/NonEmpty.hpp"

#include <bit>
#include <complex>
#include <cstring>
#include <limits>
#include <mutex>
#include <numeric>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace qz::Data::Binary::Class {
using qz::Char;

namespace G = qz::Data::Binary::Get;
namespace P = qz::Data::Binary::Put;

using G::Get;
using G::ByteString;
using G::LazyByteString;
using G::Cursor;
using G::Status;
using P::Put;
using P::Builder;
// Where an encoding that writes several fixed-size groups at once marks them, so that none is
// split across output chunks.
using Groups = qz::Data::ByteString::Builder::Internal::Groups;
using Integer = qz::Orvik::Num::Integer::Integer;
using Natural = qz::Orvik::Num::Natural::Natural;
using ShortByteString = qz::Data::ByteString::Short::ShortByteString;

template <class T>
struct BinaryInstance;

template <class T>
concept Binary = requires(const T& x) {
    { BinaryInstance<T>::put(x) } -> std::same_as<Put>;
    { BinaryInstance<T>::get() } -> std::same_as<Get<T>>;
};

template <class T>
concept FixedBinary = Binary<T> && requires(const Word8* p, Word8* q, const T& x) {
    { BinaryInstance<T>::fixedWidth } -> std::convertible_to<Int>;
    { BinaryInstance<T>::readFixed(p) } -> std::same_as<T>;
    BinaryInstance<T>::writeFixed(x, q);
};

template <Binary T>
Put put(const T& x) {
    return BinaryInstance<T>::put(x);
}
template <Binary T>
Get<T> get() {
    return BinaryInstance<T>::get();
}
template <Binary T>
Put putList(const std::vector<T>& xs) {
    return BinaryInstance<T>::putList(xs);
}
// Appends x's encoding to b; instances with a `putInto` append in place.
template <Binary T>
void putInto(Builder& b, const T& x) {
    if constexpr (requires { BinaryInstance<T>::putInto(b, x); }) BinaryInstance<T>::putInto(b, x);
    else b += BinaryInstance<T>::put(x).builder();
}

// The count of a list as 8 bytes, big-endian.
inline Builder countBuilder(std::size_t n) { return qz::Data::ByteString::Builder::int64BE(static_cast<Int64>(n)); }

// The count, then each element's put.
template <Binary T>
Put defaultPutList(const std::vector<T>& xs) {
    Builder b = countBuilder(xs.size());
    for (const T& x : xs) putInto(b, x);
    return P::tell(std::move(b));
}

template <class T>
struct BinaryDefaults {
    static Put putList(const std::vector<T>& xs) { return defaultPutList<T>(xs); }
};

// ---- counts ---------------------------------------------------------------------------------

// Elements that occupy no input are accepted up to this count; beyond it a count is not
// believed (the list could not be held in memory).
inline constexpr Int maxZeroWidthElements = Int(1) << 20;

std::string negativeCountMessage(Int n);
std::string zeroWidthCountMessage(Int n);

// The Int count reader.
inline Get<Int> getCount();

// Whether T's own decoder applies no function of a caller's, so that decoding a value again is
// unseen: the list reader then retries an element cut by a chunk's end on a small joined buffer,
// which costs less than going on in its continuation-passing form. It holds for the types whose
// decoders this library writes from its own parts; a type of the caller's, or one whose decoder
// may call the caller's code, is decoded once, going on from where its first run stopped.
template <class T>
struct ReplaySafe : std::false_type {};
template <class T>
inline constexpr bool replaySafe = ReplaySafe<T>::value;
template <class... Ts>
struct ReplaySafeAll : std::bool_constant<(replaySafe<Ts> && ...)> {};

#define QZ_BINARY_REPLAY_SAFE(T)                                                                                         \
    template <>                                                                                                          \
    struct ReplaySafe<T> : std::true_type {};
QZ_BINARY_REPLAY_SAFE(Word8)
QZ_BINARY_REPLAY_SAFE(Word16)
QZ_BINARY_REPLAY_SAFE(Word32)
QZ_BINARY_REPLAY_SAFE(Word64)
QZ_BINARY_REPLAY_SAFE(Int8)
QZ_BINARY_REPLAY_SAFE(Int16)
QZ_BINARY_REPLAY_SAFE(Int32)
QZ_BINARY_REPLAY_SAFE(Int64)
QZ_BINARY_REPLAY_SAFE(Char)
QZ_BINARY_REPLAY_SAFE(Bool)
QZ_BINARY_REPLAY_SAFE(Ordering)
QZ_BINARY_REPLAY_SAFE(Unit)
QZ_BINARY_REPLAY_SAFE(Double)
QZ_BINARY_REPLAY_SAFE(Float)
QZ_BINARY_REPLAY_SAFE(std::u32string)
QZ_BINARY_REPLAY_SAFE(qz::Orvik::Num::Integer::Integer)
QZ_BINARY_REPLAY_SAFE(qz::Orvik::Num::Natural::Natural)
QZ_BINARY_REPLAY_SAFE(ByteString)
QZ_BINARY_REPLAY_SAFE(LazyByteString)
QZ_BINARY_REPLAY_SAFE(qz::Data::ByteString::Short::ShortByteString)
QZ_BINARY_REPLAY_SAFE(qz::Fingerprint)
QZ_BINARY_REPLAY_SAFE(qz::Data::Version::Version)
QZ_BINARY_REPLAY_SAFE(qz::Data::IntSet::IntSet)
#undef QZ_BINARY_REPLAY_SAFE
template <class A, class B>
struct ReplaySafe<std::pair<A, B>> : ReplaySafeAll<A, B> {};
template <class... Ts>
struct ReplaySafe<std::tuple<Ts...>> : ReplaySafeAll<Ts...> {};
template <class A>
struct ReplaySafe<std::optional<A>> : ReplaySafe<A> {};
template <class A, class B>
struct ReplaySafe<Either<A, B>> : ReplaySafeAll<A, B> {};
template <class A>
struct ReplaySafe<std::vector<A>> : ReplaySafe<A> {};
template <class A>
struct ReplaySafe<qz::NonEmpty<A>> : ReplaySafe<A> {};
template <class A>
struct ReplaySafe<qz::Data::Sequence::Seq<A>> : ReplaySafe<A> {};
template <class A>
struct ReplaySafe<qz::Data::Tree::Tree<A>> : ReplaySafe<A> {};
template <class K, class V>
struct ReplaySafe<qz::Data::Map::Map<K, V>> : ReplaySafeAll<K, V> {};
template <class A>
struct ReplaySafe<qz::Data::Set::Set<A>> : ReplaySafe<A> {};
template <class V>
struct ReplaySafe<qz::Data::IntMap::IntMap<V>> : ReplaySafe<V> {};

namespace detail {

// Reads fixed-width elements as it goes, so that a vector is filled straight from the input
// without first being value-initialised.
template <class T>
struct FixedReader {
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = T;
    static constexpr std::ptrdiff_t w = BinaryInstance<T>::fixedWidth;
    const Word8* p;
    T operator*() const noexcept { return BinaryInstance<T>::readFixed(p); }
    T operator[](difference_type j) const noexcept { return BinaryInstance<T>::readFixed(p + j * w); }
    FixedReader& operator++() noexcept { p += w; return *this; }
    FixedReader operator++(int) noexcept { FixedReader t = *this; p += w; return t; }
    FixedReader& operator--() noexcept { p -= w; return *this; }
    FixedReader operator--(int) noexcept { FixedReader t = *this; p -= w; return t; }
    FixedReader& operator+=(difference_type j) noexcept { p += j * w; return *this; }
    FixedReader& operator-=(difference_type j) noexcept { p -= j * w; return *this; }
    friend FixedReader operator+(FixedReader a, difference_type j) noexcept { return a += j; }
    friend FixedReader operator+(difference_type j, FixedReader a) noexcept { return a += j; }
    friend FixedReader operator-(FixedReader a, difference_type j) noexcept { return a -= j; }
    friend difference_type operator-(FixedReader a, FixedReader b) noexcept { return (a.p - b.p) / w; }
    friend bool operator==(FixedReader a, FixedReader b) noexcept { return a.p == b.p; }
    friend auto operator<=>(FixedReader a, FixedReader b) noexcept { return a.p <=> b.p; }
};

// Appends the k fixed-width elements at p to out. Its loop is the whole cost of reading such a
// list; starting the function on a cache line keeps the loop's placement (and speed) the same
// whatever code the including file puts before it.
template <class T>
[[gnu::aligned(64)]] void appendFixed(std::vector<T>& out, const Word8* p, Int k) {
    out.insert(out.end(), FixedReader<T>{p}, FixedReader<T>{p + k * BinaryInstance<T>::fixedWidth});
}

// How many elements a counted run still expects once it has x: a list's count goes down by one.
// A negative count is never counted down to zero: it stays as it is, and the list reads
// elements until the input runs out (the element that runs out then fails the list).
// `bounded`: the count also bounds the elements still to come from above (storage may be sized
// by it, up to the input seen).
struct ListCount {
    static constexpr bool bounded = true;
    template <class T>
    static Int after(Int r, const T&) noexcept {
        return r < 0 ? r : r - 1;
    }
};

// Whether an element that occupies no input is refused when r more are still expected: beyond
// maxZeroWidthElements the list could not be held in memory, and under a negative count it
// would never end.
inline bool zeroWidthRefused(Int r) noexcept { return r < 0 || r > maxZeroWidthElements; }
inline std::string zeroWidthRefusal(Int r, Int total) {
    return r < 0 ? negativeCountMessage(total) : zeroWidthCountMessage(total);
}

// Decodes elements from the cursor into out while r (the elements still expected, updated by
// Count after each) is not zero; Ok once r reaches 0, More with c.p at the start of the element
// that needs more input, whose direct run has noted on the cursor's trail where it stopped (see
// G::Internal::MoreHint), so that its continuation-passing form goes on from there.
//
// `own` says that elem is T's own decoder: only then may fixed-width elements be copied as a
// block and runs be read through the instance's `readRun`. Such a block is read only when the
// buffer holds all of it (or the input has ended): a block cut by the buffer's end is read by
// the continuation-passing form, once.
template <class T, class Count = ListCount>
Status countedFast(const Get<T>& elem, bool own, Cursor& c, Int total, Int& r, std::vector<T>& out) {
    if constexpr (FixedBinary<T>) {
        if (own) {
            constexpr Int w = BinaryInstance<T>::fixedWidth;
            const Int whole = c.avail() / w;
            if (!c.final && (r < 0 || r > whole)) return Status::More;
            const Int k = r < 0 ? whole : std::min<Int>(r, whole);
            if (k > 0) {
                appendFixed(out, c.p, k);
                c.p += k * w;
                if (r > 0) r -= k;
            }
            if (r == 0) return Status::Ok;
            return c.shortRead();
        }
    }
    while (r != 0) {
        if constexpr (requires(const Word8*& p) { BinaryInstance<T>::readRun(p, c.end, r, out); }) {
            if (own) {
                const Word8* p = c.p;
                const Int got = BinaryInstance<T>::readRun(p, c.end, r < 0 ? std::numeric_limits<Int>::max() : r, out);
                if (r > 0) r -= got;
                c.p = p;
                if (r == 0) break;
            }
        }
        const Word8* start = c.p;
        std::optional<T> x;
        Status s = elem.fast(c, x);
        if (s == Status::More) {
            c.p = start;
            return s;
        }
        if (s == Status::Fail) return s;
        if (c.p == start && zeroWidthRefused(r)) return c.failHere(zeroWidthRefusal(r, total));
        r = Count::after(r, *x);
        out.push_back(std::move(*x));
    }
    return Status::Ok;
}

// Where the joins of one list's straddling elements are written: one after another in a block
// that is replaced when full, so that an element read from a join (and keeping a view of it)
// shares the block with its neighbours instead of holding a buffer of its own. Bytes once
// handed out are never written again; a block no view holds any more is rewritten from its
// start. Every state of the list (the copies a caller keeps included) writes here, under the
// lock unless the caller says no other state can reach it.
struct JoinArena {
    std::mutex m;
    qz::Rc<qz::Data::ByteString::Storage> block;
    std::size_t used = 0;
};

// The bytes of a and then of the first n bytes of b. Without `arena`, in a buffer of their own;
// with it, in the arena (a long join still gets a buffer of its own); `alone` says that only the
// caller can reach the arena.
ByteString joinPrefix(const ByteString& a, const ByteString& b, std::size_t n, JoinArena* arena = nullptr,
                      bool alone = false);

// An element of a type whose own decoder applies no function of a caller's (see ReplaySafe)
// that straddles chunk boundaries is first retried in the whole-input form on a small buffer
// joining the unconsumed tail to the start of the next chunk; only while the tail stays below
// this many bytes. A longer element goes through its continuation-passing form, which gathers
// input in time linear in its length.
inline constexpr std::size_t straddleJoinLimit = 256;

// The elements a paused list has gathered: a Gathered<T> of the list's element type, held without
// its type so that the states between chunks are one type for every element type (and compiled
// once, in the library). Only the element steps of ListRunOf<T> open it, as the Gathered<T> it is.
struct GatheredElems {
    std::shared_ptr<void> buf;
    std::size_t len = 0;
};

struct ListMore;

// What a decoded element from a join leads to (ListMore::resume); nullopt: join more input and
// decode again. x is the element, of the list's type, when s is Ok.
struct JoinedThen {
    void* ctx;
    std::optional<G::Internal::Decoder> (*f)(void* ctx, Status s, Cursor& jc, void* x);
};

// d (an element's run ending in Done), then fin with its Done and whether any input was given
// to it on the way (fed, when some was before).
G::Internal::Decoder watchFed(G::Internal::Decoder d, bool fed, G::Internal::Fn<G::Internal::Decoder(G::Internal::Decoder, bool)> fin);

// What stays the same across the chunks of one counted list, and the steps of the list that
// depend on its element type. The states between chunks (ListMore, FixedMore) are
// type-independent and call these.
struct ListRun : qz::RcObject {
    bool own;      // elem is T's own decoder (see countedFast)
    bool bounded;  // the count bounds the elements still to come (see ListCount)
    bool replay;   // an element cut by a chunk's end may be decoded again on a join (see ReplaySafe)
    Int width;     // the element's fixed width, when the list is read as a block of them; else 0
    Int total;
    mutable JoinArena arena;
    ListRun(bool o, bool b, bool rp, Int w, Int t) : own(o), bounded(b), replay(rp), width(w), total(t) {}
    virtual ~ListRun() = default;
    // The element at the start of jc, handed to `then`.
    virtual std::optional<G::Internal::Decoder> decodeJoined(Cursor& jc, JoinedThen then) const = 0;
    // The count still expected once the element x (decoded by decodeJoined) is in.
    virtual Int after(Int r, const void* x) const = 0;
    // See needsSlowForm.
    virtual bool needsSlow(const ByteString& i) const = 0;
    // The whole-input loop over the chunk under c, after `first` (an element of the list's type
    // moved into the run, when given): the list's result or its failure, or nullopt when the
    // chunk ends inside an element (the state then holds what it gathered, and c.p is at that
    // element).
    virtual std::optional<G::Internal::Decoder> gather(ListMore& st, void* first, Cursor& c, const ByteString& i) const = 0;
    // The element at the start of i through its continuation-passing form, following `trail`
    // (where its direct run on i stopped, or null), then the rest of the list.
    virtual G::Internal::Decoder slowFrom(ListMore&& st, ByteString i, G::Internal::MoreTrail* trail) const = 0;
    // A fixed-width list complete: the kept bytes, then k elements at the start of i.
    virtual G::Internal::Decoder finishFixed(const G::Internal::Pieces& kept, const ByteString& i, Int k) const = 0;
};

// A counted list between chunks: r elements are still to come. Each chunk is decoded by the
// whole-input loop. The element that the chunk's end cuts goes on in its continuation-passing
// form from where that loop stopped, so that it is decoded once and a caller's function inside
// it is applied once; an element of a type whose decoder applies none (see ReplaySafe) is
// instead kept as `tail` and decoded again on a join with the next chunk. Called through its
// only handle, the continuation advances this state in place and hands itself back when it
// pauses again; a shared one advances a copy, which costs a few counted references: the
// gathered elements stay in the buffer the copies share (see Gathered).
struct ListMore {
    qz::Rc<const ListRun> run;
    GatheredElems segs;
    Int r;
    // `held` is the number of elements the previous chunk held: the next one is sized after it
    // rather than after a guess per byte. `seen` is the number of input bytes the list has been
    // given; as in a whole run, storage may be reserved for up to that many elements, never
    // more, whatever the count says.
    Int held = 0;
    Int seen = 0;
    ByteString tail;

    G::Internal::Decoder operator()(G::Internal::Ownership o, G::Internal::PartialK& self, std::optional<ByteString> c);
    G::Internal::Decoder resume(G::Internal::PartialK& self, std::optional<ByteString> c);
    // A chunk i from byte `from` on: the whole-input loop over it; an element that straddles its
    // end goes on as told above. `first` is the element just completed (of the list's type),
    // when there is one; it heads this chunk's run of elements.
    G::Internal::Decoder chunk(G::Internal::PartialK& self, void* first, const ByteString& i, std::size_t from = 0);
    // The storage a chunk's run of elements is given before its loop: 0 when its `size` elements
    // and `capacity` suffice. `avail` is the chunk's bytes from the loop's start on.
    std::size_t runReserve(Int avail, bool first, std::size_t size, std::size_t capacity) const;
    // The storage a shared buffer that must grow takes for `size` elements gathered in all.
    std::size_t gatheredRoom(std::size_t size) const;
};

// A fixed-width list across chunks keeps the input bytes of its elements (slices of the chunks,
// and a copy of the few bytes of an element that straddles two of them) and reads them all at
// the end into the result: the elements are read once, straight into their final place. Called
// through its only handle, the continuation advances this state in place and hands itself back
// when it pauses again.
struct FixedMore {
    qz::Rc<const ListRun> run;
    G::Internal::Pieces kept;
    Int r;
    G::Internal::Decoder operator()(G::Internal::Ownership o, G::Internal::PartialK& self, std::optional<ByteString> c);
    G::Internal::Decoder chunk(G::Internal::PartialK& self, ByteString i);
};

// Whether elem, asking for more input than i holds, would still ask at the end of the input:
// then its answer does not depend on input alone (it asks for the position, or replaces the
// input) and only its continuation-passing form can give it, possibly without more input.
template <class T>
bool needsSlowForm(const Get<T>& elem, bool own, const ByteString& i) {
    // A type that reads runs of itself from bytes alone reads single elements the same way.
    if constexpr (requires(const Word8*& p, std::vector<T>& out) { BinaryInstance<T>::readRun(p, p, Int(0), out); }) {
        if (own) return false;
    }
    Cursor c(i, true);
    std::optional<T> x;
    return elem.fast(c, x) == Status::More;
}

// An empty vector whose storage a chunk's elements may use before the shared buffer takes them
// in; one is kept per thread and element type, so that a state resumed at every small piece
// does not allocate a vector each time.
template <class T>
std::vector<T>& spareRun() {
    thread_local std::vector<T> v;
    return v;
}

// finishFixed of a list whose elements have no fixed width: never called.
[[noreturn]] void notFixedWidth();

// The element steps of a counted list of T.
template <class T, class Count>
struct ListRunOf final : ListRun {
    Get<T> elem;
    G::Internal::Cont<std::vector<T>> k;
    ListRunOf(Get<T> e, bool o, Int t, G::Internal::Cont<std::vector<T>> kk)
        : ListRun(o, Count::bounded, o && replaySafe<T>, widthOf(o), t), elem(std::move(e)), k(std::move(kk)) {}

    static Int widthOf(bool o) {
        if constexpr (FixedBinary<T>) return o ? Int(BinaryInstance<T>::fixedWidth) : 0;
        else return 0;
    }
    static G::Internal::Gathered<T> open(GatheredElems& g) {
        using Buf = typename G::Internal::Gathered<T>::Buf;
        return G::Internal::Gathered<T>{std::static_pointer_cast<Buf>(std::move(g.buf)), g.len};
    }
    static void close(GatheredElems& g, G::Internal::Gathered<T>&& s) {
        g.buf = std::move(s.buf);
        g.len = s.len;
    }

    std::optional<G::Internal::Decoder> decodeJoined(Cursor& jc, JoinedThen then) const override {
        std::optional<T> x;
        Status s = elem.fast(jc, x);
        return then.f(then.ctx, s, jc, &x);
    }
    Int after(Int r, const void* x) const override { return Count::after(r, **static_cast<const std::optional<T>*>(x)); }
    bool needsSlow(const ByteString& i) const override { return needsSlowForm(elem, own, i); }
    std::optional<G::Internal::Decoder> gather(ListMore& st, void* first, Cursor& c, const ByteString& i) const override {
        // The run goes on appending in place to what was gathered when nothing else holds it.
        G::Internal::Gathered<T> segs = open(st.segs);
        std::vector<T> cur = segs.reopen();
        if (cur.empty()) cur = std::move(spareRun<T>());
        const std::size_t before = cur.size();
        if (std::size_t n = st.runReserve(c.avail(), first != nullptr, cur.size(), cur.capacity())) cur.reserve(n);
        if (first) cur.push_back(std::move(**static_cast<std::optional<T>*>(first)));
        Status s = countedFast<T, Count>(elem, own, c, total, st.r, cur);
        if (s == Status::Ok) {
            std::size_t used = static_cast<std::size_t>(c.p - i.data());
            return k(i.unsafeSlice(used, i.size() - used), std::move(segs).collect(std::move(cur)));
        }
        if (s == Status::More) {
            st.held = static_cast<Int>(cur.size() - before);
            segs.append(cur, st.gatheredRoom(segs.size() + cur.size()));
            if (cur.capacity() > 0) spareRun<T>() = std::move(cur);
        }
        close(st.segs, std::move(segs));
        if (s == Status::Fail) return G::Internal::failedAt(i, c);
        return std::nullopt;
    }
    G::Internal::Decoder slowFrom(ListMore&& st, ByteString i, G::Internal::MoreTrail* trail) const override {
        // An element that reads no input is let through only as often as a whole run lets it.
        // One begun on input reads none when it leaves that input as it was (the start is held,
        // so that no later chunk can take its place); one begun on none, when it is given none.
        if (i.empty() && zeroWidthRefused(st.r)) {
            return watchFed(elem.slowFollowing(trail, std::move(i), G::Internal::doneCont<T>()), false,
                            [s = std::move(st)](G::Internal::Ownership o, G::Internal::Decoder d, bool fed) mutable {
                                ListMore next = o.take(s);
                                const G::Internal::Done& done = d.done();
                                if (!fed && done.input.empty())
                                    return G::Internal::Decoder(G::Internal::Fail{done.input, zeroWidthRefusal(next.r, next.run->total)});
                                std::optional<T> first(G::Internal::takeDoneValue<T>(done));
                                next.r = Count::after(next.r, *first);
                                G::Internal::PartialK none;
                                return next.chunk(none, &first, done.input);
                            });
        }
        ByteString start = i;
        return elem.slowFollowing(trail, std::move(i), [s = std::move(st), start](G::Internal::Ownership o, ByteString i2, T x) mutable {
            ListMore next = o.take(s);
            if (!start.empty() && i2.data() == start.data() && i2.size() == start.size() && zeroWidthRefused(next.r))
                return G::Internal::Decoder(G::Internal::Fail{std::move(i2), zeroWidthRefusal(next.r, next.run->total)});
            std::optional<T> first(std::move(x));
            next.r = Count::after(next.r, *first);
            G::Internal::PartialK none;
            return next.chunk(none, &first, i2);
        });
    }
    G::Internal::Decoder finishFixed(const G::Internal::Pieces& kept, const ByteString& i, Int n) const override {
        if constexpr (FixedBinary<T>) {
            constexpr Int w = BinaryInstance<T>::fixedWidth;
            std::vector<T> out;
            out.reserve(static_cast<std::size_t>(total));
            kept.forEach([&out](const ByteString& piece) { appendFixed(out, piece.data(), static_cast<Int>(piece.size()) / w); });
            appendFixed(out, i.data(), n);
            std::size_t used = static_cast<std::size_t>(n * w);
            return k(i.unsafeSlice(used, i.size() - used), std::move(out));
        } else {
            notFixedWidth();
        }
    }
};

// The list of run->total elements from input i on, in its first state.
G::Internal::Decoder startList(qz::Rc<const ListRun> run, ByteString i);
// The list after a direct run over the buffer stopped at the element at the start of `here`
// (whose notes are on the current trail), having decoded the elements `got` with r still to
// come.
G::Internal::Decoder resumeList(qz::Rc<const ListRun> run, GatheredElems got, Int r, ByteString here);

template <class T, class Count = ListCount>
G::Internal::Decoder countedSlow(Get<T> elem, bool own, Int total, ByteString i, G::Internal::Cont<std::vector<T>> k) {
    return startList(qz::Rc<const ListRun>::adopt(new ListRunOf<T, Count>(std::move(elem), own, total, std::move(k))),
                     std::move(i));
}

// What a counted list's direct run had gathered when the buffer's end cut an element: the
// elements before it and the count still to come.
template <class T>
struct ListProgress {
    std::vector<T> elems;
    Int r;
};

// The list's continuation-passing form after its direct run stopped: the elements it had
// decoded are kept, and the element it stopped in goes on from where it stopped.
template <class T, class Count = ListCount>
G::Internal::Decoder countedResume(Get<T> elem, bool own, Int total, ListProgress<T>&& p, ByteString here,
                                   G::Internal::Cont<std::vector<T>> k) {
    GatheredElems got;
    if (!p.elems.empty()) {
        G::Internal::Gathered<T> g;
        g.append(p.elems);
        got.buf = std::move(g.buf);
        got.len = g.len;
    }
    return resumeList(qz::Rc<const ListRun>::adopt(new ListRunOf<T, Count>(std::move(elem), own, total, std::move(k))),
                      std::move(got), p.r, std::move(here));
}

// n elements decoded with elem; Count says how a decoded element changes the count still to
// come (see ListCount).
template <class T, class Count = ListCount>
struct CountedNode final : G::Internal::GetNode<std::vector<T>> {
    Int n;
    Get<T> elem;
    bool own;
    CountedNode(Int n_, Get<T> e, bool o) : n(n_), elem(std::move(e)), own(o) {}
    Status fast(Cursor& c, std::optional<std::vector<T>>& out) const override {
        const Word8* origin = c.p;
        out.emplace();
        bool block = false;
        if constexpr (FixedBinary<T>) block = own;
        // A block of fixed-width elements is inserted at once; other elements take room for as
        // many as the input could hold.
        if (!block && n > 0) out->reserve(static_cast<std::size_t>(std::min(n, c.avail())));
        Int r = n;
        Status s = countedFast<T, Count>(elem, own, c, n, r, *out);
        if (s == Status::More && c.trail) noteProgress(c, origin, *out, r);
        return s;
    }
    // Kept out of the direct run, which a pause at a chunk's end alone takes here.
    [[gnu::cold, gnu::noinline]] void noteProgress(Cursor& c, const Word8* origin, std::vector<T>& got, Int r) const {
        G::Internal::detail::noteMore(c, G::Internal::MoreHint{origin, this, true, c.p, {},
                                                               std::make_shared<ListProgress<T>>(ListProgress<T>{std::move(got), r})});
    }
    G::Internal::Decoder slow(ByteString i, G::Internal::Cont<std::vector<T>> k) const override {
        if (std::optional<G::Internal::MoreHint> h = G::Internal::detail::takeMoreHint(this, i.data())) {
            ListProgress<T>& p = *std::static_pointer_cast<ListProgress<T>>(h->made);
            return countedResume<T, Count>(elem, own, n, std::move(p), G::Internal::detail::fromNoted(i, h->resume), std::move(k));
        }
        return countedSlow<T, Count>(elem, own, n, std::move(i), std::move(k));
    }
};

template <class T>
Get<std::vector<T>> getMany(Int n, Get<T> elem, bool own) {
    return Get<std::vector<T>>(new CountedNode<T>(n, std::move(elem), own));
}

} // namespace detail

// n elements decoded with elem, after a count already read.
template <class T>
Get<std::vector<T>> getMany(Int n, Get<T> elem) {
    return detail::getMany<T>(n, std::move(elem), false);
}
// n elements decoded with T's own decoder: fixed-width elements are read as one block.
template <Binary T>
Get<std::vector<T>> getMany(Int n) {
    return detail::getMany<T>(n, get<T>(), true);
}

// The count, then that many elements, decoded with elem or with T's own decoder.
template <class T>
Get<std::vector<T>> getCountedElements(Get<T> elem) {
    return G::bindG(getCount(), [elem](Int n) { return getMany<T>(n, elem); });
}
template <Binary T>
Get<std::vector<T>> getCountedElements() {
    return G::bindG(getCount(), [](Int n) { return getMany<T>(n); });
}

// ---- fixed-width numbers ----------------------------------------------------------------------

template <class T, class U>
struct FixedWidthBinary {
    static constexpr Int fixedWidth = sizeof(T);
    static T readFixed(const Word8* p) noexcept { return static_cast<T>(G::loadBE<U>(p)); }
    static void writeFixed(const T& x, Word8* p) noexcept {
        U u = static_cast<U>(x);
        if constexpr (std::endian::native == std::endian::little) {
            if constexpr (sizeof(U) == 2) u = __builtin_bswap16(u);
            else if constexpr (sizeof(U) == 4) u = __builtin_bswap32(u);
            else if constexpr (sizeof(U) == 8) u = __builtin_bswap64(u);
            std::memcpy(p, &u, sizeof(U));
        } else {
            for (std::size_t j = sizeof(U); j-- > 0;) {
                p[j] = static_cast<Word8>(u);
                if constexpr (sizeof(U) > 1) u = static_cast<U>(u >> 8);
            }
        }
    }
    static Put put(const T& x) {
        return P::tell(Builder::encoded(sizeof(T), [x](Word8* p) { writeFixed(x, p); }));
    }
    static void putInto(Builder& b, const T& x) { b += Builder::encoded(sizeof(T), [x](Word8* p) { writeFixed(x, p); }); }
    static Get<T> get() {
        static const Get<T> g = G::readN<T>(fixedWidth, [](const Word8* p) { return readFixed(p); });
        return g;
    }
    // The n elements at xs written from p on. Its loop is the whole cost of writing such a list;
    // out of line and starting on a cache line, it keeps its placement (and speed) whatever code
    // the including file puts around it.
    [[gnu::noinline, gnu::aligned(64)]] static void writeRun(const T* xs, std::size_t n, Word8* p) noexcept {
        for (std::size_t j = 0; j < n; ++j, p += sizeof(T)) writeFixed(xs[j], p);
    }
    // The count, then the elements, written in one pass.
    static Put putList(const std::vector<T>& xs) { return putCountedRun(xs.data(), xs.size()); }
    // The same for the n elements at xs (any contiguous storage of them).
    static Put putCountedRun(const T* xs, std::size_t n) {
        std::size_t bytes = 8 + n * sizeof(T);
        auto fill = [xs, n](Word8* p) {
            FixedWidthBinary<Int64, Word64>::writeFixed(static_cast<Int64>(n), p);
            writeRun(xs, n, p + 8);
        };
        // A long list is encoded once into a buffer of its own that goes out as one chunk.
        if (bytes > qz::Data::ByteString::Builder::Internal::maximalCopySize)
            return P::tell(qz::Data::ByteString::Builder::Internal::byteStringInsert(qz::Data::ByteString::unsafeCreate(bytes, fill)));
        // A short one is copied into the output: the count and each element stay whole.
        return P::tell(Builder::encodedGroups(bytes, [&fill, n, bytes](Word8* p, Groups& g) {
            fill(p);
            g.group(p, 8);
            g.groups(p + 8, n, sizeof(T));
            return p + bytes;
        }));
    }
};

template <> struct BinaryInstance<Word8> : FixedWidthBinary<Word8, Word8> {};
template <> struct BinaryInstance<Word16> : FixedWidthBinary<Word16, Word16> {};
template <> struct BinaryInstance<Word32> : FixedWidthBinary<Word32, Word32> {};
template <> struct BinaryInstance<Word64> : FixedWidthBinary<Word64, Word64> {};
template <> struct BinaryInstance<Int8> : FixedWidthBinary<Int8, Word8> {};
template <> struct BinaryInstance<Int16> : FixedWidthBinary<Int16, Word16> {};
template <> struct BinaryInstance<Int32> : FixedWidthBinary<Int32, Word32> {};
template <> struct BinaryInstance<Int64> : FixedWidthBinary<Int64, Word64> {};
// Word and Int are Word64 and Int64 on this platform.

inline Get<Int> getCount() { return BinaryInstance<Int>::get(); }

// ---- characters, enumerations, unit ---------------------------------------------------------

template <>
struct BinaryInstance<Char> {
    static Put put(Char c);
    static Get<Char> get();
    static Put putList(const std::vector<Char>& xs);
};
// Strings (lists of characters) are std::u32string.
template <>
struct BinaryInstance<std::u32string> : BinaryDefaults<std::u32string> {
    static Put put(const std::u32string& s);
    static Get<std::u32string> get();
};
template <>
struct BinaryInstance<Bool> : BinaryDefaults<Bool> {
    static Put put(Bool b);
    static Get<Bool> get();
    static Put putList(const std::vector<Bool>& xs);
};
template <>
struct BinaryInstance<Ordering> : BinaryDefaults<Ordering> {
    static Put put(Ordering o);
    static Get<Ordering> get();
};
template <>
struct BinaryInstance<Unit> : BinaryDefaults<Unit> {
    static Put put(Unit) { return Put{}; }
    static Get<Unit> get() { return G::pure(Unit{}); }
    static Put putList(const std::vector<Unit>& xs) { return P::tell(countBuilder(xs.size())); }
};

// ---- big numbers and fractions ------------------------------------------------------------------

// The magnitude of a non-negative number as bytes, least significant first (no trailing zero).
std::vector<Word8> unroll(const Integer& n);
std::vector<Word8> unroll(const Natural& n);
// The number whose bytes, least significant first, are given.
Integer roll(const std::vector<Word8>& bytes);
Natural roll_(const std::vector<Word8>& bytes);
// count bytes, one at a time, in input order.
Get<std::vector<Word8>> getByteList(Int count);

template <>
struct BinaryInstance<Integer> : BinaryDefaults<Integer> {
    static Put put(const Integer& x);
    static Get<Integer> get();
};
template <>
struct BinaryInstance<Natural> : BinaryDefaults<Natural> {
    static Put put(const Natural& x);
    static Get<Natural> get();
};
// A list reader takes runs of elements through `readRun` where an instance offers one: it
// appends up to max elements of the common encodings read in place from [p, end) to out, moves
// p past them and stops at the first element in another form or not wholly in the range; the
// element's own decoder takes that one.
template <>
struct BinaryInstance<Double> : BinaryDefaults<Double> {
    static void putInto(Builder& b, Double x);
    static Put putList(const std::vector<Double>& xs);
    static Put put(Double x);
    static Get<Double> get();
    static Int readRun(const Word8*& p, const Word8* end, Int max, std::vector<Double>& out);
};
template <>
struct BinaryInstance<Float> : BinaryDefaults<Float> {
    static void putInto(Builder& b, Float x);
    static Put putList(const std::vector<Float>& xs);
    static Put put(Float x);
    static Get<Float> get();
    static Int readRun(const Word8*& p, const Word8* end, Int max, std::vector<Float>& out);
};
namespace detail {
// The floating-point encodings built and read through big integers (the decomposition and
// construction of the big-number library), which the direct forms above reproduce bit for bit.
Put putDoubleGeneral(Double x);
Get<Double> getDoubleGeneral();
Put putFloatGeneral(Float x);
Get<Float> getFloatGeneral();
} // namespace detail

std::string zeroDenominatorMessage();

namespace detail {
template <class A>
bool isZero(const A& x) {
    return x == A(0);
}
// num % den as the fraction constructor of A computes it: (num * signum den) and (abs den),
// each divided by their greatest common divisor. A fixed-width signed type wraps as the
// runtime's machine integers do, so the smallest value negates to itself: 1 % minBound is
// -1 % minBound, minBound % -1 is minBound % 1.
template <class A>
qz::Data::Ratio::Ratio<A> reduceRatio(A num, A den) {
    if constexpr (std::is_same_v<A, Integer>) {
        if (den < A(0)) {
            num = A(0) - num;
            den = A(0) - den;
        }
        A g = qz::Orvik::Num::Integer::integerGcd(num, den);
        if (!isZero(g)) {
            num = num / g;
            den = den / g;
        }
        return {num, den};
    } else if constexpr (std::is_signed_v<A>) {
        using U = std::make_unsigned_t<A>;
        auto negate = [](A x) { return static_cast<A>(static_cast<U>(U(0) - static_cast<U>(x))); };
        auto magnitude = [](A x) { return x < A(0) ? static_cast<U>(U(0) - static_cast<U>(x)) : static_cast<U>(x); };
        if (den < A(0)) {
            num = negate(num);
            den = negate(den);
        }
        // The divisor of the two magnitudes, back in A: 2^(w-1) becomes the smallest value,
        // which divides both (each is 0 or the smallest value then) without overflow.
        A g = static_cast<A>(std::gcd(magnitude(num), magnitude(den)));
        return {static_cast<A>(num / g), static_cast<A>(den / g)};
    } else {
        A g = static_cast<A>(std::gcd(num, den));
        return {static_cast<A>(num / g), static_cast<A>(den / g)};
    }
}
} // namespace detail

// A fraction is its numerator then its denominator; a zero denominator fails the decoder.
template <Binary A>
struct BinaryInstance<qz::Data::Ratio::Ratio<A>> : BinaryDefaults<qz::Data::Ratio::Ratio<A>> {
    using R = qz::Data::Ratio::Ratio<A>;
    static Put put(const R& r) { return Class::put(r.numerator) + Class::put(r.denominator); }
    static Get<R> get() {
        Get<A> ga = Class::get<A>();
        return G::bindG(ga, [ga](A num) {
            return G::bindG(ga, [num = std::move(num)](A den) -> Get<R> {
                if (detail::isZero(den)) return G::fail<R>(zeroDenominatorMessage());
                // In lowest terms, as the fraction constructor gives.
                return G::pure(detail::reduceRatio(num, den));
            });
        });
    }
};

template <Binary A>
struct BinaryInstance<std::complex<A>> : BinaryDefaults<std::complex<A>> {
    static Put put(const std::complex<A>& z) { return Class::put(z.real()) + Class::put(z.imag()); }
    static Get<std::complex<A>> get() {
        return G::liftA2<A, A>([](A re, A im) { return std::complex<A>(re, im); }, Class::get<A>(), Class::get<A>());
    }
};
// The runtime's own complex numbers, over any part type: the same layout.
template <Binary A>
struct BinaryInstance<Data::Complex::Complex<A>> : BinaryDefaults<Data::Complex::Complex<A>> {
    static Put put(const Data::Complex::Complex<A>& z) { return Class::put(z.realPart) + Class::put(z.imagPart); }
    static Get<Data::Complex::Complex<A>> get() {
        return G::liftA2<A, A>([](A re, A im) { return Data::Complex::Complex<A>{std::move(re), std::move(im)}; }, Class::get<A>(),
                               Class::get<A>());
    }
};

// ---- tuples ------------------------------------------------------------------------------------

namespace detail {
template <class Tup, class Gs, std::size_t... I>
Status tupleFast(const Gs& gs, Cursor& c, std::optional<Tup>& out, std::index_sequence<I...>) {
    std::tuple<std::optional<std::tuple_element_t<I, Tup>>...> parts;
    Status s = Status::Ok;
    ((s == Status::Ok ? (s = std::get<I>(gs).fast(c, std::get<I>(parts)), 0) : 0), ...);
    if (s == Status::Ok) out.emplace(std::move(*std::get<I>(parts))...);
    return s;
}

template <std::size_t I, class Tup, class Gs, class Parts>
G::Internal::Decoder tupleSlow(const Gs& gs, std::shared_ptr<const Parts> parts, ByteString i,
                                 G::Internal::Cont<Tup> k) {
    constexpr std::size_t N = std::tuple_size_v<Tup>;
    if constexpr (I == N) {
        return [&]<std::size_t... J>(std::index_sequence<J...>) {
            return std::move(k).consume(std::move(i), Tup(*std::get<J>(*parts)...));
        }(std::make_index_sequence<N>{});
    } else {
        using E = std::tuple_element_t<I, Tup>;
        return std::get<I>(gs).run(std::move(i), [gs, parts, k = std::move(k)](G::Internal::Ownership o, ByteString i2, E x) mutable {
            auto next = std::make_shared<Parts>(*parts);
            std::get<I>(*next).emplace(std::move(x));
            return tupleSlow<I + 1, Tup, Gs>(gs, std::shared_ptr<const Parts>(std::move(next)), std::move(i2),
                                             o.take(k));
        });
    }
}
} // namespace detail

namespace detail {
template <class Tup, class... Gs>
Get<Tup> sequenceParts(Gs... gs_) {
    auto gs = std::make_tuple(std::move(gs_)...);
    using Seq = std::make_index_sequence<std::tuple_size_v<Tup>>;
    return G::makeGet<Tup>(
        [gs](Cursor& c, std::optional<Tup>& out) { return detail::tupleFast<Tup>(gs, c, out, Seq{}); },
        [gs](ByteString i, G::Internal::Cont<Tup> k) {
            using Parts = decltype([]<std::size_t... I>(std::index_sequence<I...>) {
                return std::tuple<std::optional<std::tuple_element_t<I, Tup>>...>{};
            }(Seq{}));
            // Made as the later parts are (not as const Parts), so one control block type serves all.
            return detail::tupleSlow<0, Tup>(gs, std::shared_ptr<const Parts>(std::make_shared<Parts>()), std::move(i),
                                             std::move(k));
        });
}
} // namespace detail

// A decoder of a tuple-like Tup (std::tuple or std::pair) from one decoder per component.
template <class Tup, class... Gs>
Get<Tup> sequenceGets(Gs... gs_) {
    if constexpr (sizeof...(Gs) == 2) {
        // Two parts (pairs, the most common) read as liftA2 reads them, which compiles to less
        // than the general form.
        using A = std::tuple_element_t<0, Tup>;
        using B = std::tuple_element_t<1, Tup>;
        return G::liftA2<A, B>([](A a, B b) { return Tup(std::move(a), std::move(b)); }, std::move(gs_)...);
    } else {
        return detail::sequenceParts<Tup>(std::move(gs_)...);
    }
}

template <Binary A, Binary B>
struct BinaryInstance<std::pair<A, B>> : BinaryDefaults<std::pair<A, B>> {
    static void putInto(Builder& b, const std::pair<A, B>& p) {
        Class::putInto(b, p.first);
        Class::putInto(b, p.second);
    }
    static Put put(const std::pair<A, B>& p) {
        Builder b;
        putInto(b, p);
        return P::tell(std::move(b));
    }
    static Get<std::pair<A, B>> get() { return sequenceGets<std::pair<A, B>>(Class::get<A>(), Class::get<B>()); }
};

template <Binary... Ts>
    requires(sizeof...(Ts) >= 2 && sizeof...(Ts) <= 10)
struct BinaryInstance<std::tuple<Ts...>> : BinaryDefaults<std::tuple<Ts...>> {
    static void putInto(Builder& b, const std::tuple<Ts...>& t) {
        std::apply([&b](const Ts&... xs) { (Class::putInto(b, xs), ...); }, t);
    }
    static Put put(const std::tuple<Ts...>& t) {
        Builder b;
        putInto(b, t);
        return P::tell(std::move(b));
    }
    static Get<std::tuple<Ts...>> get() { return sequenceGets<std::tuple<Ts...>>(Class::get<Ts>()...); }
};

// ---- optional, alternative and wrapped values ---------------------------------------------------

template <Binary A>
struct BinaryInstance<std::optional<A>> : BinaryDefaults<std::optional<A>> {
    static Put put(const std::optional<A>& m) {
        if (!m) return P::putWord8(0);
        return P::putWord8(1) + Class::put(*m);
    }
    static Get<std::optional<A>> get() {
        Get<A> ga = Class::get<A>();
        return G::bindG(G::getWord8(), [ga](Word8 tag) -> Get<std::optional<A>> {
            if (tag == 0) return G::pure(std::optional<A>());
            return G::fmapG<A>([](A x) { return std::optional<A>(std::move(x)); }, ga);
        });
    }
};

template <Binary A, Binary B>
struct BinaryInstance<Either<A, B>> : BinaryDefaults<Either<A, B>> {
    using E = Either<A, B>;
    static Put put(const E& e) {
        if (e.isLeft()) return P::putWord8(0) + Class::put(e.left());
        return P::putWord8(1) + Class::put(e.right());
    }
    static Get<E> get() {
        Get<A> ga = Class::get<A>();
        Get<B> gb = Class::get<B>();
        return G::bindG(G::getWord8(), [ga, gb](Word8 tag) -> Get<E> {
            if (tag == 0) return G::fmapG<A>([](A x) { return E(Left{std::move(x)}); }, ga);
            return G::fmapG<B>([](B x) { return E(Right{std::move(x)}); }, gb);
        });
    }
};

template <Binary A, Binary B>
struct BinaryInstance<qz::Data::Semigroup::Arg<A, B>> : BinaryDefaults<qz::Data::Semigroup::Arg<A, B>> {
    using T = qz::Data::Semigroup::Arg<A, B>;
    static Put put(const T& x) { return Class::put(x.first) + Class::put(x.second); }
    static Get<T> get() {
        return G::liftA2<A, B>([](A a, B b) { return T{std::move(a), std::move(b)}; }, Class::get<A>(), Class::get<B>());
    }
};

// A wrapper is stored exactly as the value it wraps.
template <class W, class A, auto Field>
struct WrapperBinary : BinaryDefaults<W> {
    static Put put(const W& w) { return Class::put(w.*Field); }
    static Get<W> get() {
        return G::fmapG<A>([](A x) { return W{std::move(x)}; }, Class::get<A>());
    }
};
template <Binary A>
struct BinaryInstance<qz::Data::Functor::Identity::Identity<A>>
    : WrapperBinary<qz::Data::Functor::Identity::Identity<A>, A, &qz::Data::Functor::Identity::Identity<A>::runIdentity> {};
template <Binary A>
struct BinaryInstance<qz::Data::Semigroup::Min<A>>
    : WrapperBinary<qz::Data::Semigroup::Min<A>, A, &qz::Data::Semigroup::Min<A>::getMin> {};
template <Binary A>
struct BinaryInstance<qz::Data::Semigroup::Max<A>>
    : WrapperBinary<qz::Data::Semigroup::Max<A>, A, &qz::Data::Semigroup::Max<A>::getMax> {};
template <Binary A>
struct BinaryInstance<qz::Data::Semigroup::First<A>>
    : WrapperBinary<qz::Data::Semigroup::First<A>, A, &qz::Data::Semigroup::First<A>::getFirst> {};
template <Binary A>
struct BinaryInstance<qz::Data::Semigroup::Last<A>>
    : WrapperBinary<qz::Data::Semigroup::Last<A>, A, &qz::Data::Semigroup::Last<A>::getLast> {};
template <Binary A>
struct BinaryInstance<qz::Data::Semigroup::WrappedMonoid<A>>
    : WrapperBinary<qz::Data::Semigroup::WrappedMonoid<A>, A, &qz::Data::Semigroup::WrappedMonoid<A>::unwrapMonoid> {};

// ---- lists, non-empty lists, sequences, trees ----------------------------------------------------

template <Binary A>
struct BinaryInstance<std::vector<A>> : BinaryDefaults<std::vector<A>> {
    static Put put(const std::vector<A>& xs) { return BinaryInstance<A>::putList(xs); }
    static Get<std::vector<A>> get() { return getCountedElements<A>(); }
    static Put putList(const std::vector<std::vector<A>>& xss) {
        Put p = P::tell(countBuilder(xss.size()));
        for (const auto& xs : xss) p += BinaryInstance<A>::putList(xs);
        return p;
    }
};

std::string nonEmptyMessage();

template <Binary A>
struct BinaryInstance<qz::NonEmpty<A>> : BinaryDefaults<qz::NonEmpty<A>> {
    static Put put(const qz::NonEmpty<A>& ne) { return BinaryInstance<A>::putList(ne.toList()); }
    static Get<qz::NonEmpty<A>> get() {
        return G::bindG(Class::get<std::vector<A>>(), [](std::vector<A> xs) -> Get<qz::NonEmpty<A>> {
            if (xs.empty()) return G::fail<qz::NonEmpty<A>>(nonEmptyMessage());
            A h = std::move(xs.front());
            xs.erase(xs.begin());
            return G::pure(qz::NonEmpty<A>{std::move(h), std::move(xs)});
        });
    }
};

template <Binary A>
struct BinaryInstance<qz::Data::Sequence::Seq<A>> : BinaryDefaults<qz::Data::Sequence::Seq<A>> {
    using S = qz::Data::Sequence::Seq<A>;
    static Put put(const S& s) {
        Put p = P::tell(countBuilder(static_cast<std::size_t>(s.length())));
        for (const A& x : s) Class::putInto(p.unPut.builder, x);
        return p;
    }
    static Get<S> get() {
        return G::fmapG<std::vector<A>>([](std::vector<A> xs) { return qz::Data::Sequence::fromList(std::move(xs)); },
                                          Class::get<std::vector<A>>());
    }
};

// A tree: the label, the number of children, then each child in the same layout. Written and
// read without recursion, so a deep tree cannot exhaust the stack.
template <Binary A>
struct BinaryInstance<qz::Data::Tree::Tree<A>> : BinaryDefaults<qz::Data::Tree::Tree<A>> {
    using T = qz::Data::Tree::Tree<A>;
    static Put put(const T& t) {
        Put p;
        std::vector<const T*> work{&t};
        while (!work.empty()) {
            const T* n = work.back();
            work.pop_back();
            p += Class::put(n->rootLabel());
            const auto& kids = n->subForest();
            p += P::tell(countBuilder(kids.size()));
            for (std::size_t j = kids.size(); j-- > 0;) work.push_back(&kids[j]);
        }
        return p;
    }
    static Get<T> get();
};

// ---- maps and sets --------------------------------------------------------------------------------

// Map, Set and IntMap refuse keys that are not strictly ascending, IntSet elements that descend:
// a container built from them would answer lookups wrongly.
std::string unorderedKeysMessage();
std::string descendingKeysMessage();

template <Binary K, Binary V>
struct BinaryInstance<qz::Data::Map::Map<K, V>> : BinaryDefaults<qz::Data::Map::Map<K, V>> {
    using M = qz::Data::Map::Map<K, V>;
    static Put put(const M& m) {
        Put p = P::tell(countBuilder(static_cast<std::size_t>(m.size())));
        for (const auto& kv : m) {
            Class::putInto(p.unPut.builder, kv.first);
            Class::putInto(p.unPut.builder, kv.second);
        }
        return p;
    }
    static Get<M> get() {
        return G::bindG(Class::get<std::vector<std::pair<K, V>>>(), [](std::vector<std::pair<K, V>> xs) -> Get<M> {
            for (std::size_t j = 1; j < xs.size(); ++j)
                if (!(xs[j - 1].first < xs[j].first)) return G::fail<M>(unorderedKeysMessage());
            return G::pure(qz::Data::Map::fromDistinctAscList(std::move(xs)));
        });
    }
};

template <Binary A>
struct BinaryInstance<qz::Data::Set::Set<A>> : BinaryDefaults<qz::Data::Set::Set<A>> {
    using S = qz::Data::Set::Set<A>;
    static Put put(const S& s) {
        Put p = P::tell(countBuilder(static_cast<std::size_t>(s.size())));
        for (const A& x : s) Class::putInto(p.unPut.builder, x);
        return p;
    }
    static Get<S> get() {
        return G::bindG(Class::get<std::vector<A>>(), [](std::vector<A> xs) -> Get<S> {
            for (std::size_t j = 1; j < xs.size(); ++j)
                if (!(xs[j - 1] < xs[j])) return G::fail<S>(unorderedKeysMessage());
            return G::pure(qz::Data::Set::fromDistinctAscList(std::move(xs)));
        });
    }
};

template <Binary V>
struct BinaryInstance<qz::Data::IntMap::IntMap<V>> : BinaryDefaults<qz::Data::IntMap::IntMap<V>> {
    using M = qz::Data::IntMap::IntMap<V>;
    static Put put(const M& m) {
        Put p = P::tell(countBuilder(static_cast<std::size_t>(m.size())));
        for (const auto& kv : m) {
            Class::putInto(p.unPut.builder, kv.first);
            Class::putInto(p.unPut.builder, kv.second);
        }
        return p;
    }
    static Get<M> get() {
        return G::bindG(Class::get<std::vector<std::pair<Int, V>>>(), [](std::vector<std::pair<Int, V>> xs) -> Get<M> {
            for (std::size_t j = 1; j < xs.size(); ++j)
                if (!(xs[j - 1].first < xs[j].first)) return G::fail<M>(unorderedKeysMessage());
            return G::pure(qz::Data::IntMap::fromDistinctAscList(std::move(xs)));
        });
    }
};

template <>
struct BinaryInstance<qz::Data::IntSet::IntSet> : BinaryDefaults<qz::Data::IntSet::IntSet> {
    static Put put(const qz::Data::IntSet::IntSet& s);
    static Get<qz::Data::IntSet::IntSet> get();
};

// ---- byte strings -------------------------------------------------------------------------------

template <>
struct BinaryInstance<ByteString> : BinaryDefaults<ByteString> {
    static void putInto(Builder& b, const ByteString& bs);
    static Put put(const ByteString& bs);
    static Get<ByteString> get();
};
template <>
struct BinaryInstance<LazyByteString> : BinaryDefaults<LazyByteString> {
    static Put put(const LazyByteString& bs);
    static Get<LazyByteString> get();
};
template <>
struct BinaryInstance<ShortByteString> : BinaryDefaults<ShortByteString> {
    static Put put(const ShortByteString& bs);
    static Get<ShortByteString> get();
};

// ---- fingerprints, versions, the empty type ------------------------------------------------------

template <>
struct BinaryInstance<qz::Fingerprint> : BinaryDefaults<qz::Fingerprint> {
    static Put put(const qz::Fingerprint& f);
    static Get<qz::Fingerprint> get();
};
template <>
struct BinaryInstance<qz::Data::Version::Version> : BinaryDefaults<qz::Data::Version::Version> {
    static Put put(const qz::Data::Version::Version& v);
    static Get<qz::Data::Version::Version> get();
};

// ---- the tree reader ------------------------------------------------------------------------------

namespace detail {
// One level of the tree reader's explicit stack: a node whose children are being read. A
// negative count of children is never counted down: that node's children never end, and the
// reader goes on until the input runs out.
template <class A>
struct TreeFrame {
    A label;
    Int remaining;
    std::vector<qz::Data::Tree::Tree<A>> kids;
};
template <class A>
using TreeStack = std::vector<TreeFrame<A>>;

// Adds a node header; gives the whole tree once the root is complete.
template <class A>
std::optional<qz::Data::Tree::Tree<A>> treePush(TreeStack<A>& st, A label, Int n) {
    using T = qz::Data::Tree::Tree<A>;
    st.push_back(TreeFrame<A>{std::move(label), n, {}});
    while (st.back().remaining == 0) {
        TreeFrame<A> f = std::move(st.back());
        st.pop_back();
        T done(std::move(f.label), std::move(f.kids));
        if (st.empty()) return done;
        st.back().kids.push_back(std::move(done));
        if (st.back().remaining > 0) --st.back().remaining;
    }
    return std::nullopt;
}

// A node header: the label and the number of children.
template <class A>
using TreeHeader = std::pair<A, Int>;

// A node header read as one element: the label, then the count of children. Its direct run
// notes where it stopped (in the label, or after it with the label decoded).
template <class A>
struct TreeHeaderNode final : G::Internal::GetNode<TreeHeader<A>> {
    using H = TreeHeader<A>;
    Get<A> ga;
    explicit TreeHeaderNode(Get<A> g) : ga(std::move(g)) {}
    Status fast(Cursor& c, std::optional<H>& out) const override {
        const Word8* start = c.p;
        std::optional<A> a;
        Status s = ga.fast(c, a);
        if (s != Status::Ok) {
            if (s == Status::More) G::Internal::detail::noteMore(c, G::Internal::MoreHint{start, this});
            return s;
        }
        if (c.avail() < 8) {
            s = c.shortRead();
            if (s == Status::More && c.trail) noteLabel(c, start, a);
            return s;
        }
        Int n = BinaryInstance<Int>::readFixed(c.p);
        c.p += 8;
        out.emplace(std::move(*a), n);
        return Status::Ok;
    }
    [[gnu::cold, gnu::noinline]] void noteLabel(Cursor& c, const Word8* start, std::optional<A>& a) const {
        G::Internal::detail::noteMore(c, G::Internal::MoreHint{start, this, true, c.p, {}, std::make_shared<A>(std::move(*a))});
    }
    static G::Internal::Cont<Int> withLabel(A a, G::Internal::Cont<H> k) {
        return [a = std::move(a), k = std::move(k)](G::Internal::Ownership o, ByteString i, Int n) mutable {
            return o.take(k).consume(std::move(i), H(o.take(a), n));
        };
    }
    G::Internal::Decoder slow(ByteString i, G::Internal::Cont<H> k) const override {
        std::optional<G::Internal::MoreHint> h = G::Internal::detail::takeMoreHint(this, i.data());
        if (h && h->second) {
            A a = std::move(*std::static_pointer_cast<A>(h->made));
            return getCount().run(G::Internal::detail::fromNoted(i, h->resume), withLabel(std::move(a), std::move(k)));
        }
        G::Internal::Cont<A> then = [k](G::Internal::Ownership o, ByteString i2, A a) mutable {
            return getCount().run(std::move(i2), withLabel(std::move(a), o.take(k)));
        };
        if (h) return ga.slowFollowing(G::Internal::moreTrail(), std::move(i), std::move(then));
        return ga.run(std::move(i), std::move(then));
    }
};

// Across pieces the reader gathers the headers, in the order they come, as a counted list whose
// count is the number of nodes still to come: one for the root, then each header stands for
// itself and announces its children. The tree is built from them once the root is complete, so
// a paused reader holds only what it has read, however it is resumed. The count stops growing
// far beyond any input that could back it, and a node whose children never end (a negative
// count) keeps it there.
struct TreeCount {
    static constexpr bool bounded = false;
    static constexpr Int cap = std::numeric_limits<Int>::max() / 4;
    template <class A>
    static Int after(Int r, const TreeHeader<A>& h) noexcept {
        return h.second < 0 || h.second >= cap - r ? cap : r - 1 + h.second;
    }
};

// The nodes still to come, as TreeCount counts them, when the open nodes are st: the root when
// none is open; else the children each open node still expects, less the open child that each
// but the innermost one is reading.
template <class A>
Int treeNodesToCome(const TreeStack<A>& st) noexcept {
    if (st.empty()) return 1;
    Int r = 0;
    for (std::size_t j = 0; j < st.size(); ++j) {
        Int more = st[j].remaining - (j + 1 < st.size() ? 1 : 0);
        if (st[j].remaining < 0 || more >= TreeCount::cap - r) return TreeCount::cap;
        r += more;
    }
    return r;
}

// The tree of the open nodes st followed by the headers hs.
template <class A>
qz::Data::Tree::Tree<A> treeFromHeaders(TreeStack<A>&& st, std::vector<TreeHeader<A>>&& hs) {
    for (TreeHeader<A>& h : hs)
        if (auto t = treePush(st, std::move(h.first), h.second)) return std::move(*t);
    qz::error("Data.Binary.Tree: incomplete node headers");
}

// The tree reader: its direct run builds the tree as the headers come; when the buffer's end
// cuts a header, its continuation-passing form goes on from that header with the nodes the
// direct run had opened (see TreeStack), so no label is decoded twice.
template <class A>
struct TreeNode final : G::Internal::GetNode<qz::Data::Tree::Tree<A>> {
    using T = qz::Data::Tree::Tree<A>;
    using H = TreeHeader<A>;
    Get<H> hdr;
    explicit TreeNode(Get<A> ga) : hdr(new TreeHeaderNode<A>(std::move(ga))) {}
    Status fast(Cursor& c, std::optional<T>& out) const override {
        const Word8* origin = c.p;
        TreeStack<A> st;
        for (;;) {
            const Word8* start = c.p;
            std::optional<H> h;
            Status s = hdr.fast(c, h);
            if (s == Status::More && c.trail) noteOpen(c, origin, start, st);
            if (s != Status::Ok) return s;
            if (auto t = treePush(st, std::move(h->first), h->second)) {
                out = std::move(t);
                return Status::Ok;
            }
        }
    }
    [[gnu::cold, gnu::noinline]] void noteOpen(Cursor& c, const Word8* origin, const Word8* start, TreeStack<A>& st) const {
        G::Internal::detail::noteMore(c, G::Internal::MoreHint{origin, this, true, start, {}, std::make_shared<TreeStack<A>>(std::move(st))});
    }
    G::Internal::Decoder slow(ByteString i, G::Internal::Cont<T> k) const override {
        std::optional<G::Internal::MoreHint> h = G::Internal::detail::takeMoreHint(this, i.data());
        std::shared_ptr<TreeStack<A>> open =
            h ? std::static_pointer_cast<TreeStack<A>>(std::move(h->made)) : std::make_shared<TreeStack<A>>();
        G::Internal::Cont<std::vector<H>> build = [open, k](G::Internal::Ownership o, ByteString rest, std::vector<H> hs) mutable {
            TreeStack<A> st = o && open.use_count() == 1 ? std::move(*open) : *open;
            return o.take(k).consume(std::move(rest), treeFromHeaders<A>(std::move(st), std::move(hs)));
        };
        if (h) {
            const Int toCome = treeNodesToCome(*open);
            return countedResume<H, TreeCount>(hdr, false, 1, ListProgress<H>{{}, toCome}, G::Internal::detail::fromNoted(i, h->resume),
                                               std::move(build));
        }
        return countedSlow<H, TreeCount>(hdr, false, 1, std::move(i), std::move(build));
    }
};
} // namespace detail

template <Binary A>
Get<qz::Data::Tree::Tree<A>> BinaryInstance<qz::Data::Tree::Tree<A>>::get() {
    return Get<T>(new detail::TreeNode<A>(Class::get<A>()));
}

} // namespace qz::Data::Binary::Class
// Instances of the monoid wrappers, Fixed and the empty type, in a header of their own.
#include "Data/Binary/Class/Wrappers.hpp"
// The list readers of the library's own element types, compiled once in the library.
#include "Data/Binary/Class/Common.hpp"
// The instances of arrays and of the run-time type representations: wherever the class can be
// named, so can those tables.
#include "Data/Binary/Class/Array.hpp"
#include "Data/Binary/Class/TypeRep.hpp"
#include "Data/Binary/Generic.hpp"
