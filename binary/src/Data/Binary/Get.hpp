#pragma once
// The public face of the decoder: byte offsets, incremental feeding, whole-input runners and
// the fixed-width and lazy byte-string readers.
#include "Data/Binary/Get/Internal.hpp"
#include "qz/Exception.hpp"

#include <bit>
#include <cstring>
#include <tuple>

namespace qz::Data::Binary::Get {

using Internal::ByteString;
using Internal::LazyByteString;
using Internal::Get;
using Internal::Cursor;
using Internal::Status;
using Internal::makeGet;
using Internal::pure;
using Internal::fail;
using Internal::bindG;
using Internal::fmapG;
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
// The continuation of a paused decoder: the run's own suspension and the number of bytes fed
// before it. Copies share the suspension, so a paused decoder costs no allocation of its own.
// Once given the end of input it answers every later request of the run with the end of input
// itself, so that a decoder handed back is never partial after its end.
template <class T>
struct Resume {
    Internal::PartialK q;
    Int64 fed;
    Decoder<T> operator()(std::optional<ByteString> c) const;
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

template <class T>
class Decoder {
public:
    Decoder(Fail f) : v_(std::move(f)) {}        // NOLINT
    Decoder(Partial<T> p) : v_(std::move(p)) {}  // NOLINT
    Decoder(Done<T> d) : v_(std::move(d)) {}     // NOLINT
    bool isFail() const noexcept { return v_.index() == 0; }
    bool isPartial() const noexcept { return v_.index() == 1; }
    bool isDone() const noexcept { return v_.index() == 2; }
    const Fail& fail() const { return std::get<0>(v_); }
    const Partial<T>& partial() const { return std::get<1>(v_); }
    const Done<T>& done() const { return std::get<2>(v_); }

private:
    friend struct detail::DecoderAccess;
    std::variant<Fail, Partial<T>, Done<T>> v_;
};

namespace detail {
struct DecoderAccess {
    template <class T>
    static Partial<T>* partial(Decoder<T>& d) noexcept {
        return std::get_if<1>(&d.v_);
    }
};

template <class T>
Decoder<T> translate(Internal::Decoder d, Int64 fed, bool ended) {
    for (;;) {
        if (d.isFail()) {
            const Internal::Fail& f = d.fail();
            return Fail{f.input, fed - static_cast<Int64>(f.input.size()), f.message};
        }
        if (d.isDone()) {
            const Internal::Done& x = d.done();
            return Done<T>{x.input, fed - static_cast<Int64>(x.input.size()), Internal::takeDoneValue<T>(x)};
        }
        if (d.isBytesRead()) {
            Internal::BytesReadK q = d.bytesRead().k;
            Int64 u = d.bytesRead().count;
            d = std::move(q)(fed - u);
            continue;
        }
        Internal::PartialK q = std::get<Internal::Partial>(std::move(d.v)).k;
        if (ended) {
            d = std::move(q)(std::nullopt);
            continue;
        }
        return Partial<T>{Resume<T>{std::move(q), fed}};
    }
}
template <class T>
Decoder<T> Resume<T>::operator()(std::optional<ByteString> c) const {
    if (!c) return translate<T>(q(std::nullopt), fed, true);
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
                return std::move(q)(c);
            } catch (...) {
                // d no longer has a state to resume.
                d = Fail{};
                throw;
            }
        }();
        // Paused again: d's continuation takes the new state.
        if (n.isPartial()) {
            r.q = std::get<Internal::Partial>(std::move(n.v)).k;
            r.fed = f2;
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

// The outcome of a whole-input run.
template <class T>
struct WholeResult {
    bool ok = false;
    LazyByteString rest;
    Int64 offset = 0;
    std::string message;
    std::optional<T> value;
};

// Runs g over all of l: a single chunk is decoded in place without continuations; otherwise the
// chunks are fed one by one.
template <class T>
WholeResult<T> runWhole(const Get<T>& g, const LazyByteString& l) {
    WholeResult<T> r;
    bool single = l.isEmpty() || l.rest().isEmpty();
    if (single) {
        ByteString c = l.isEmpty() ? ByteString() : l.chunk();
        Cursor cur(c, true);
        cur.hasOrigin = true;
        std::optional<T> v;
        Status s = g.fast(cur, v);
        if (s == Status::Ok) {
            std::size_t used = static_cast<std::size_t>(cur.p - c.data());
            r.ok = true;
            r.rest = LazyByteString::Chunk(c.unsafeSlice(used, c.size() - used), LazyByteString());
            r.offset = static_cast<Int64>(used);
            r.value = std::move(v);
            return r;
        }
        if (s == Status::Fail) {
            std::size_t at = static_cast<std::size_t>(cur.failAt - c.data());
            r.rest = LazyByteString::Chunk(c.unsafeSlice(at, c.size() - at), LazyByteString());
            r.offset = static_cast<Int64>(at);
            r.message = cur.takeMessage();
            return r;
        }
    }
    Decoder<T> d = qz::Data::Binary::Get::runGetIncremental(g);
    LazyByteString rest = l;
    while (d.isPartial()) {
        std::optional<ByteString> c = takeHeadChunk(rest);
        if (!c) {
            d = d.partial().k(std::nullopt);
            continue;
        }
        rest = rest.rest();
        // Nothing else holds the state: what it gathered is handed on, not copied.
        d = pushChunk(std::move(d), *c);
    }
    if (d.isDone()) {
        r.ok = true;
        r.rest = detail::unreadRest(d.done().input, rest);
        r.offset = d.done().offset;
        r.value = d.done().value;
    } else {
        r.rest = detail::unreadRest(d.fail().input, rest);
        r.offset = d.fail().offset;
        r.message = d.fail().message;
    }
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
