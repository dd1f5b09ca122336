#pragma once
// The public face of the decoder: byte offsets, incremental feeding, whole-input runners and
// the fixed-width and lazy byte-string readers.
#include "Data/Binary/Get/Internal.hpp"
#include "qz/Exception.hpp"

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <tuple>

namespace qz::Data::Binary::Get {

using Internal::ByteString;
using Internal::LazyByteString;
using Internal::Get;
using Internal::GetF;
using Internal::Cursor;
using Internal::Status;
using Internal::makeGet;
using Internal::pure;
using Internal::fail;
using Internal::bindG;
using Internal::fmapG;
using Internal::apG;
using Internal::liftA2;
using Internal::thenG;
using Internal::thenFirstG;
using Internal::readN;
using Internal::readNWith;
using Internal::ensureN;
using Internal::getByteString;
using Internal::getBytes;
using Internal::isEmpty;
using Internal::bytesRead;
using Internal::remaining;
using Internal::lookAhead;
using Internal::lookAheadE;
using Internal::lookAheadM;
using Internal::isolate;
using Internal::label;
using Internal::alt;
using Internal::many;
using Internal::some;
using Internal::empty;

// ---- the public result ---------------------------------------------------------------------

template <class T>
class Decoder;
namespace detail {
struct DecoderAccess;
[[noreturn]] void wrongOutcome();
// The end-of-input outcome of one pause of a run (Fail or Done), computed once and shared by the
// paused decoder and its copies, which only count it: a kept decoder stays a handle. A decoder
// fed through the form that gives it up keeps its cell for its next pause.
struct EndCell {
    std::atomic<int> refs{1};
    std::mutex m;
    std::optional<Internal::Decoder> end;
};
EndCell* newEndCell();
void freeEndCell(EndCell* c) noexcept;
inline void releaseEnd(EndCell* c) noexcept {
    if (c && c->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) freeEndCell(c);
}
// q given the end of input, as the caller sees it (positions answered with fed bytes), once.
Internal::Decoder endOf(EndCell& c, const Internal::PartialK& q, Int64 fed);

// The continuation of a paused decoder: the run's own suspension and the number of bytes fed
// before it. Copies share the suspension. Once given the end of input it answers every later
// request of the run with the end of input itself, so that a decoder handed back is never
// partial after its end; the end is decoded once however often, and through however many
// copies, it is given.
template <class T>
struct Resume {
    Internal::PartialK q;
    Int64 fed = 0;

    Resume() = default;
    Resume(Internal::PartialK k, Int64 f) : q(std::move(k)), fed(f), cell_(newEndCell()) {}
    Resume(const Resume& o) : q(o.q), fed(o.fed), cell_(o.cell_) {
        if (cell_) cell_->refs.fetch_add(1, std::memory_order_relaxed);
    }
    Resume(Resume&& o) noexcept : q(std::move(o.q)), fed(o.fed), cell_(std::exchange(o.cell_, nullptr)) {}
    Resume& operator=(const Resume& o) {
        if (this != &o) *this = Resume(o);
        return *this;
    }
    Resume& operator=(Resume&& o) noexcept {
        if (this != &o) {
            q = std::move(o.q);
            fed = o.fed;
            releaseEnd(std::exchange(cell_, std::exchange(o.cell_, nullptr)));
        }
        return *this;
    }
    ~Resume() { releaseEnd(cell_); }

    Decoder<T> operator()(std::optional<ByteString> c) const;
    // The next pause of the same run, in place: a cell no copy shares is cleared and kept.
    void pausedAgain(Internal::PartialK&& k, Int64 f) {
        q = std::move(k);
        fed = f;
        if (cell_ && cell_->refs.load(std::memory_order_acquire) == 1) {
            if (cell_->end) cell_->end.reset();
        } else {
            releaseEnd(std::exchange(cell_, nullptr));
            cell_ = newEndCell();
        }
    }

private:
    EndCell* cell_ = nullptr;
};
} // namespace detail

struct Fail {
    ByteString input;    // unconsumed input
    Int64 offset;        // bytes consumed before the failure
    std::string message;
};
template <class T>
struct Partial {
    detail::Resume<T> k; // called with the next chunk, or with nothing at the end of input
};
template <class T>
struct Done {
    ByteString input;
    Int64 offset;
    T value;
};

// The three outcomes are kept side by side under a tag rather than in a std::variant: a decoder
// of every result type a program runs would otherwise instantiate the variant's machinery once
// more. Asking for an outcome the decoder does not hold throws std::bad_variant_access.
template <class T>
class Decoder {
public:
    Decoder(Fail f) : tag_(0), fail_(std::move(f)) {}                     // NOLINT
    Decoder(Partial<T> p) : tag_(1), partial_(std::move(p)) {}            // NOLINT
    Decoder(Done<T> d) : tag_(2), done_(std::in_place, std::move(d)) {}   // NOLINT
    bool isFail() const noexcept { return tag_ == 0; }
    bool isPartial() const noexcept { return tag_ == 1; }
    bool isDone() const noexcept { return tag_ == 2; }
    const Fail& fail() const {
        if (tag_ != 0) detail::wrongOutcome();
        return fail_;
    }
    const Partial<T>& partial() const {
        if (tag_ != 1) detail::wrongOutcome();
        return partial_;
    }
    const Done<T>& done() const {
        if (tag_ != 2) detail::wrongOutcome();
        return *done_;
    }

private:
    friend struct detail::DecoderAccess;
    std::uint8_t tag_;
    Fail fail_{};
    Partial<T> partial_{};
    std::optional<Done<T>> done_;
};

namespace detail {
struct DecoderAccess {
    template <class T>
    static Partial<T>* partial(Decoder<T>& d) noexcept {
        return d.tag_ == 1 ? &d.partial_ : nullptr;
    }
};

// A run's internal result with its requests for the position answered (fed bytes have been
// given) and, once the input has ended, its requests for more answered with the end: Fail,
// Done, or Partial when the input has not ended. Type-independent, so compiled once.
Internal::Decoder settle(Internal::Decoder d, Int64 fed, bool ended);

template <class T>
Decoder<T> translate(Internal::Decoder d, Int64 fed, bool ended) {
    d = settle(std::move(d), fed, ended);
    if (d.isFail()) {
        const Internal::Fail& f = d.fail();
        return Fail{f.input, fed - static_cast<Int64>(f.input.size()), f.message};
    }
    if (d.isDone()) {
        const Internal::Done& x = d.done();
        return Done<T>{x.input, fed - static_cast<Int64>(x.input.size()), Internal::takeDoneValue<T>(x)};
    }
    return Partial<T>{Resume<T>{std::get<Internal::Partial>(std::move(d.v)).k, fed}};
}
template <class T>
Decoder<T> Resume<T>::operator()(std::optional<ByteString> c) const {
    if (!c) return translate<T>(endOf(*cell_, q, fed), fed, true);
    Int64 f2 = fed + static_cast<Int64>(c->size());
    return translate<T>(q(std::move(c)), f2, false);
}
ByteString appendInput(const ByteString& a, const ByteString& b);
ByteString appendInputs(const ByteString& a, const LazyByteString& rest);
// The unread rest: i in front of the unread chunks when non-empty.
LazyByteString unreadRest(const ByteString& i, const LazyByteString& rest);
[[noreturn]] void runGetError(const char* who, Int64 offset, const std::string& msg);
} // namespace detail

template <class T>
Decoder<T> runGetIncremental(const Get<T>& g) {
    return detail::translate<T>(Internal::startGet(g), 0, false);
}

template <class T>
Decoder<T> pushChunk(const Decoder<T>& d, const ByteString& c) {
    if (d.isPartial()) return d.partial().k(c);
    if (d.isDone()) return Done<T>{detail::appendInput(d.done().input, c), d.done().offset, d.done().value};
    return Fail{detail::appendInput(d.fail().input, c), d.fail().offset, d.fail().message};
}

// The same for a decoder the caller gives up: when no copy of it is left, the pieces it kept
// are handed over to the result instead of copied, and a decoder that pauses again keeps its
// continuation objects, updated in place, rather than making new ones.
template <class T>
Decoder<T> pushChunk(Decoder<T>&& d, const ByteString& c) {
    if (Partial<T>* p = detail::DecoderAccess::partial(d)) {
        detail::Resume<T>& r = p->k;
        Internal::PartialK q = std::move(r.q);
        Int64 f2 = r.fed + static_cast<Int64>(c.size());
        Internal::Decoder n = [&]() -> Internal::Decoder {
            try {
                return std::move(q).consume(c);
            } catch (...) {
                // d no longer has a state to resume.
                d = Fail{};
                throw;
            }
        }();
        // Paused again: d's continuation takes the new state.
        if (n.isPartial()) {
            r.pausedAgain(std::get<Internal::Partial>(std::move(n.v)).k, f2);
            return std::move(d);
        }
        d = Fail{};
        return detail::translate<T>(std::move(n), f2, false);
    }
    return pushChunk(std::as_const(d), c);
}

template <class T>
Decoder<T> pushChunks(Decoder<T> d, const LazyByteString& l) {
    LazyByteString rest = l;
    while (!rest.isEmpty() && d.isPartial()) {
        ByteString c = rest.chunk();
        rest = rest.rest();
        d = pushChunk(std::move(d), c);
    }
    if (rest.isEmpty()) return d;
    if (d.isDone()) return Done<T>{detail::appendInputs(d.done().input, rest), d.done().offset, d.done().value};
    return Fail{detail::appendInputs(d.fail().input, rest), d.fail().offset, d.fail().message};
}

template <class T>
Decoder<T> pushEndOfInput(const Decoder<T>& d) {
    if (d.isPartial()) return d.partial().k(std::nullopt);
    return d;
}

std::optional<ByteString> takeHeadChunk(const LazyByteString& l);

namespace detail {
// The end of a run over all of a lazy byte string (fed chunk by chunk, then ended): Fail or
// Done, with its offset and the unread rest of the input.
struct WholeRun {
    Internal::Decoder end;
    Int64 offset;
    LazyByteString rest;
};
// Goes on with d, which has been fed `fed` bytes, over the chunks of l: the next chunk is
// forced only while the decoder asks for more.
WholeRun feedWhole(Internal::Decoder d, Int64 fed, const LazyByteString& l);
} // namespace detail

// What a whole-input run gives whatever its result type.
struct WholeOutcome {
    bool ok = false;
    LazyByteString rest;
    Int64 offset = 0;
    std::string message;
};
// The outcome of a whole-input run.
template <class T>
struct WholeResult : WholeOutcome {
    std::optional<T> value;
};

namespace detail {
// The outcome of a run that ended (Ok or Fail) with cursor cur inside the first chunk c of the
// input, whose other chunks are `after`, and that of a fed run (a Done's value is the caller's
// to take). Compiled once for every type.
void settleFirst(WholeOutcome& r, Internal::Status s, const ByteString& c, Cursor& cur, const LazyByteString& after);
void settleFed(WholeOutcome& r, WholeRun& w);
} // namespace detail

// Runs g over all of l. The first chunk is decoded in place without continuations, and the rest
// of the input is not forced unless the decoder asks for more there (a lazy input's tail may be
// costly, endless or raise); then the run goes on, through its continuations, from where the
// direct run stopped, and takes the other chunks one by one while it asks for more.
template <class T>
WholeResult<T> runWhole(const Get<T>& g, const LazyByteString& l) {
    WholeResult<T> r;
    std::optional<T> v;
    if (l.isEmpty()) {
        const ByteString none;
        Cursor cur(none, true);
        cur.hasOrigin = true;
        // An ended cursor is answered in place.
        Status s = g.fast(cur, v);
        detail::settleFirst(r, s, none, cur, l);
        if (s == Status::Ok) r.value = std::move(v);
        return r;
    }
    const ByteString& c = l.chunk();
    Internal::MoreTrail trail;
    Cursor cur(c, false);
    cur.hasOrigin = true;
    cur.trail = &trail;
    Status s = g.fast(cur, v);
    if (s != Status::More) {
        detail::settleFirst(r, s, c, cur, l.rest());
        if (s == Status::Ok) r.value = std::move(v);
        return r;
    }
    detail::WholeRun w = detail::feedWhole(g.slowFollowing(&trail, c, Internal::doneCont<T>()),
                                           static_cast<Int64>(c.size()), l.rest());
    if (w.end.isDone()) r.value = Internal::takeDoneValue<T>(w.end.done());
    detail::settleFed(r, w);
    return r;
}

template <class T>
T runGet(const Get<T>& g, const LazyByteString& l) {
    WholeResult<T> r = runWhole(g, l);
    if (!r.ok) detail::runGetError("Data.Binary.Get.runGet at position ", r.offset, r.message);
    return std::move(*r.value);
}

template <class T>
Either<std::tuple<LazyByteString, Int64, std::string>, std::tuple<LazyByteString, Int64, T>>
runGetOrFail(const Get<T>& g, const LazyByteString& l) {
    WholeResult<T> r = runWhole(g, l);
    if (!r.ok) return Left{std::tuple<LazyByteString, Int64, std::string>{r.rest, r.offset, r.message}};
    return Right{std::tuple<LazyByteString, Int64, T>{r.rest, r.offset, std::move(*r.value)}};
}

template <class T>
std::tuple<T, LazyByteString, Int64> runGetState(const Get<T>& g, const LazyByteString& l, Int64 p0) {
    WholeResult<T> r = runWhole(g, l);
    if (!r.ok) detail::runGetError("Data.Binary.Get.runGetState at position ", r.offset, r.message);
    return {std::move(*r.value), r.rest, r.offset + p0};
}

// ---- lazy byte strings ------------------------------------------------------------------------

Either<Int64, std::pair<ByteString, ByteString>> consumeBytes(Int64 n, const ByteString& c);
Either<Unit, std::pair<ByteString, ByteString>> consumeUntilNul(Unit, const ByteString& c);
Either<Unit, std::pair<ByteString, ByteString>> consumeAll(Unit, const ByteString& c);

Get<Unit> skip(Int n);
Get<LazyByteString> getLazyByteString(Int64 n);
Get<LazyByteString> getLazyByteStringNul();
Get<LazyByteString> getRemainingLazyByteString();

// ---- fixed-width readers ------------------------------------------------------------------------

Get<Word8> getWord8();
Get<Int8> getInt8();
Get<Word16> getWord16be();
Get<Word16> getWord16le();
Get<Word16> getWord16host();
Get<Word32> getWord32be();
Get<Word32> getWord32le();
Get<Word32> getWord32host();
Get<Word64> getWord64be();
Get<Word64> getWord64le();
Get<Word64> getWord64host();
Get<Word> getWordhost();
Get<Int16> getInt16be();
Get<Int16> getInt16le();
Get<Int16> getInt16host();
Get<Int32> getInt32be();
Get<Int32> getInt32le();
Get<Int32> getInt32host();
Get<Int64> getInt64be();
Get<Int64> getInt64le();
Get<Int64> getInt64host();
Get<Int> getInthost();
Get<Float> getFloatbe();
Get<Float> getFloatle();
Get<Float> getFloathost();
Get<Double> getDoublebe();
Get<Double> getDoublele();
Get<Double> getDoublehost();

// Big-endian load of an unsigned word (machine independent result).
template <class U>
inline U loadBE(const Word8* p) noexcept {
    U v;
    std::memcpy(&v, p, sizeof(U));
    if constexpr (std::endian::native == std::endian::little) {
        if constexpr (sizeof(U) == 2) v = __builtin_bswap16(v);
        else if constexpr (sizeof(U) == 4) v = __builtin_bswap32(v);
        else if constexpr (sizeof(U) == 8) v = __builtin_bswap64(v);
    }
    return v;
}

} // namespace qz::Data::Binary::Get
