/*
 * Drives paused decoders over chunked input and builds the lazy byte-string and fixed-width
 * readers. A run goes through settle, which answers its position requests from the number of bytes
 * fed; feedWhole loops round it, handing over one chunk at a time and then the end of input, and
 * turns the leftover input into an offset and an unread rest. The readers pair a direct function,
 * working on a cursor inside one chunk, with a continuation version that can pause between chunks.
 * The fed count must already include a chunk when the decoder's answer to that chunk is settled,
 * or positions come out too small.
 */
#include "Data/Binary/Get.hpp"

#include "qz/SmallBlocks.hpp"

#include <bit>
#include <mutex>
#include <variant>

namespace qz::Data::Binary::Get {

namespace detail {
ByteString appendInput(const ByteString& a, const ByteString& b) {
    return Internal::concatChunks({a, b});
}
// Walks the whole of rest and joins it behind a into one contiguous byte string; pushChunks uses
// it for chunks left over once a decoder has finished.
ByteString appendInputs(const ByteString& a, const LazyByteString& rest) {
    std::vector<ByteString> cs{a};
    for (const ByteString& c : rest.chunkList()) cs.push_back(c);
    return Internal::concatChunks(cs);
}
LazyByteString unreadRest(const ByteString& i, const LazyByteString& rest) {
    // With nothing unread the result is rest itself, so no empty chunk is put in front.
    if (i.empty()) return rest;
    return LazyByteString::Chunk(i, rest);
}
// Loops because one answer may lead straight to another request. With ended set the result is Done
// or Fail; without it a Partial is returned for the caller to feed.
Internal::Decoder settle(Internal::Decoder d, Int64 fed, bool ended) {
    for (;;) {
        if (d.isBytesRead()) {
            Internal::BytesReadK q = d.bytesRead().k;
            Int64 u = d.bytesRead().count;
            // u is the number of bytes still unread when the position was asked for: with 10 fed
            // and 3 unread the answer is 7.
            d = std::move(q).consume(fed - u);
            continue;
        }
        if (ended && d.isPartial()) {
            Internal::PartialK q = std::get<Internal::Partial>(std::move(d.v)).k;
            d = std::move(q).consume(std::nullopt);
            continue;
        }
        return d;
    }
}
// One cell per pause of a decoder fed by copy: from the small-block stores.
EndCell* newEndCell() { return new (qz::SmallBlocks::allocate(sizeof(EndCell))) EndCell; }
// The cell was built by placement new, so it is destroyed by hand and its storage released with
// the same size it was allocated with. releaseEnd calls this when the last reference goes.
void freeEndCell(EndCell* c) noexcept {
    c->~EndCell();
    qz::SmallBlocks::release(c, sizeof(EndCell));
}
Internal::Decoder endOf(EndCell& c, const Internal::PartialK& q, Int64 fed) {
    // Held during the whole computation, so copies of one paused decoder asking at the same time
    // wait for a single result. If the run throws, end stays empty and a later call computes it
    // again.
    std::lock_guard<std::mutex> lock(c.m);
    if (!c.end) c.end.emplace(settle(q(std::nullopt), fed, true));
    return *c.end;
}
WholeRun feedWhole(Internal::Decoder d, Int64 fed, const LazyByteString& l) {
    bool ended = false;
    d = settle(std::move(d), fed, ended);
    LazyByteString rest = l;
    while (d.isPartial()) {
        // Nothing else holds the paused run: what it gathered is handed on, not copied.
        Internal::PartialK q = std::get<Internal::Partial>(std::move(d.v)).k;
        std::optional<ByteString> c = takeHeadChunk(rest);
        if (!c) {
            // Set before settling, so that every further request for input is answered with the
            // end too; settle then cannot return a Partial and the loop stops.
            ended = true;
            d = settle(std::move(q).consume(std::nullopt), fed, ended);
            continue;
        }
        rest = rest.rest();
        // Counted before the chunk is consumed: a position asked for while decoding it is worked
        // out from the new total.
        fed += static_cast<Int64>(c->size());
        d = settle(std::move(q).consume(std::move(c)), fed, ended);
    }
    // in refers into d, so the offset and the unread rest are both taken before d is moved into
    // the result. With 12 bytes fed and 4 unread the offset is 8.
    const ByteString& in = d.isDone() ? d.done().input : d.fail().input;
    Int64 offset = fed - static_cast<Int64>(in.size());
    LazyByteString unread = unreadRest(in, rest);
    return WholeRun{std::move(d), offset, std::move(unread)};
}
// Expects Ok or a failure, not More, and a cursor over c itself, as the offsets are pointer
// differences from its start. r.ok keeps its false default on failure.
void settleFirst(WholeOutcome& r, Internal::Status s, const ByteString& c, Cursor& cur, const LazyByteString& after) {
    if (s == Status::Ok) {
        std::size_t used = static_cast<std::size_t>(cur.p - c.data());
        r.ok = true;
        r.rest = unreadRest(c.unsafeSlice(used, c.size() - used), after);
        r.offset = static_cast<Int64>(used);
        return;
    }
    // A failure reports the place recorded in failAt, not the cursor's current position: at byte 4
    // of a 10-byte chunk, the offset is 4 and the last 6 bytes go in front of after.
    std::size_t at = static_cast<std::size_t>(cur.failAt - c.data());
    r.rest = unreadRest(c.unsafeSlice(at, c.size() - at), after);
    r.offset = static_cast<Int64>(at);
    r.message = cur.takeMessage();
}
// Moves the message and the rest out of w, so w is spent afterwards; w.end must be Done or Fail.
void settleFed(WholeOutcome& r, WholeRun& w) {
    if (w.end.isDone()) r.ok = true;
    else r.message = std::move(std::get<Internal::Fail>(w.end.v).message);
    r.rest = std::move(w.rest);
    r.offset = w.offset;
}
void wrongOutcome() { throw std::bad_variant_access(); }
void runGetError(const char* who, Int64 offset, const std::string& msg) {
    qz::error(std::string(who) + std::to_string(offset) + ": " + msg);
}
} // namespace detail

// Nothing stands for an empty input, which is also how a paused decoder is told of the end.
std::optional<ByteString> takeHeadChunk(const LazyByteString& l) {
    if (l.isEmpty()) return std::nullopt;
    return l.chunk();
}

// ---- lazy byte strings --------------------------------------------------------------------

Either<Int64, std::pair<ByteString, ByteString>> consumeBytes(Int64 n, const ByteString& c) {
    Int64 len = static_cast<Int64>(c.size());
    if (len < n) return Left{n - len};
    std::size_t m = n <= 0 ? 0 : static_cast<std::size_t>(n);
    return Right{std::pair<ByteString, ByteString>{c.unsafeSlice(0, m), c.unsafeSlice(m, c.size() - m)}};
}

Either<Unit, std::pair<ByteString, ByteString>> consumeUntilNul(Unit, const ByteString& c) {
    const void* z = c.empty() ? nullptr : std::memchr(c.data(), 0, c.size());
    if (!z) return Left{Unit{}};
    std::size_t d = static_cast<std::size_t>(static_cast<const Word8*>(z) - c.data());
    // The NUL belongs to neither part: "ab", NUL, "cd" gives "ab" and "cd", hence the d + 1.
    return Right{std::pair<ByteString, ByteString>{c.unsafeSlice(0, d), c.unsafeSlice(d + 1, c.size() - d - 1)}};
}

// Never finds an end within a chunk, so the read goes on until the end of input, where the
// caller's end handler finishes it.
Either<Unit, std::pair<ByteString, ByteString>> consumeAll(Unit, const ByteString&) { return Left{Unit{}}; }

namespace {
template <class S>
Internal::ChunkStep<S> stepOf(Either<S, std::pair<ByteString, ByteString>> (*f)(S, const ByteString&)) {
    return [f](const S& s, const ByteString& c) -> std::variant<S, std::pair<ByteString, ByteString>> {
        auto r = f(s, c);
        if (r.isLeft()) return r.left();
        return r.right();
    };
}

LazyByteString lazyOf(std::vector<ByteString> cs) { return qz::Data::ByteString::Lazy::fromChunks(cs); }

// Reads n bytes as a lazy byte string (or skips them).
template <class B>
Get<B> takeLazy(Int64 n, std::function<B(std::vector<ByteString>)> finish) {
    return makeGet<B>(
        [n, finish](Cursor& c, std::optional<B>& out) {
            if (n <= 0) {
                out.emplace(finish({}));
                return Status::Ok;
            }
            // The direct path needs all n bytes in this chunk; the cursor is moved only once they
            // are there.
            if (c.avail() < n) return c.shortRead();
            out.emplace(finish({c.slice(c.p, static_cast<std::size_t>(n))}));
            c.p += n;
            return Status::Ok;
        },
        [n, finish](ByteString i, Internal::Cont<B> k) {
            return Internal::readN2<Int64, B>(n, stepOf<Int64>(consumeBytes), finish,
                                               [](std::vector<ByteString> cs) { return Internal::failOnEOF<B>(std::move(cs)); },
                                               std::move(i), std::move(k));
        });
}
} // namespace

Get<Unit> skip(Int n) {
    static const std::function<Unit(std::vector<ByteString>)> fin = [](std::vector<ByteString>) { return Unit{}; };
    return takeLazy<Unit>(n, fin);
}

Get<LazyByteString> getLazyByteString(Int64 n) { return takeLazy<LazyByteString>(n, lazyOf); }

Get<LazyByteString> getLazyByteStringNul() {
    static const Get<LazyByteString> g = makeGet<LazyByteString>(
        [](Cursor& c, std::optional<LazyByteString>& out) {
            const void* z = c.avail() > 0 ? std::memchr(c.p, 0, static_cast<std::size_t>(c.avail())) : nullptr;
            if (!z) return c.shortRead();
            const Word8* e = static_cast<const Word8*>(z);
            out.emplace(lazyOf({c.slice(c.p, static_cast<std::size_t>(e - c.p))}));
            c.p = e + 1;
            return Status::Ok;
        },
        [](ByteString i, Internal::Cont<LazyByteString> k) {
            return Internal::readN2<Unit, LazyByteString>(
                Unit{}, stepOf<Unit>(consumeUntilNul), lazyOf,
                [](std::vector<ByteString> cs) { return Internal::failOnEOF<LazyByteString>(std::move(cs)); }, std::move(i),
                std::move(k));
        });
    return g;
}

Get<LazyByteString> getRemainingLazyByteString() {
    static const Get<LazyByteString> g = makeGet<LazyByteString>(
        [](Cursor& c, std::optional<LazyByteString>& out) {
            // More chunks may follow a cursor that is not final, so what it holds cannot yet be
            // called the remainder.
            if (!c.final) return Status::More;
            out.emplace(lazyOf({c.slice(c.p, static_cast<std::size_t>(c.avail()))}));
            c.p = c.end;
            return Status::Ok;
        },
        [](ByteString i, Internal::Cont<LazyByteString> k) {
            return Internal::readN2<Unit, LazyByteString>(
                Unit{}, stepOf<Unit>(consumeAll), lazyOf,
                [](std::vector<ByteString> cs) { return Internal::pure<LazyByteString>(lazyOf(std::move(cs))); },
                std::move(i), std::move(k));
        });
    return g;
}

// ---- fixed-width readers ------------------------------------------------------------------

namespace {
template <class U>
U loadLE(const Word8* p) noexcept {
    U v = 0;
    // Goes from the last byte to the first, so p[0] ends up lowest: bytes 34 12 (hex) give 0x1234
    // on any host.
    for (std::size_t j = sizeof(U); j-- > 0;) v = static_cast<U>((v << 8) | static_cast<U>(p[j]));
    return v;
}
template <class U>
U loadHost(const Word8* p) noexcept {
    U v;
    // Copied rather than read through a cast pointer, since p may be unaligned.
    std::memcpy(&v, p, sizeof(U));
    return v;
}
template <class T, class F>
Get<T> reader(F f) {
    // Asks for sizeof(T) bytes, so f must not load a word wider than T.
    return readN<T>(static_cast<Int>(sizeof(T)), [f](const Word8* p) { return f(p); });
}
} // namespace

// Each reader is built once, on first use, and shared by later calls. The signed and
// floating-point ones load an unsigned word of the same width and reinterpret its bits.
#define QZ_READER(name, T, expr)                                          \
    Get<T> name() {                                                       \
        static const Get<T> g = reader<T>([](const Word8* p) { return expr; }); \
        return g;                                                         \
    }

QZ_READER(getWord8, Word8, p[0])
QZ_READER(getInt8, Int8, static_cast<Int8>(p[0]))
QZ_READER(getWord16be, Word16, loadBE<Word16>(p))
QZ_READER(getWord16le, Word16, loadLE<Word16>(p))
QZ_READER(getWord16host, Word16, loadHost<Word16>(p))
QZ_READER(getWord32be, Word32, loadBE<Word32>(p))
QZ_READER(getWord32le, Word32, loadLE<Word32>(p))
QZ_READER(getWord32host, Word32, loadHost<Word32>(p))
QZ_READER(getWord64be, Word64, loadBE<Word64>(p))
QZ_READER(getWord64le, Word64, loadLE<Word64>(p))
QZ_READER(getWord64host, Word64, loadHost<Word64>(p))
QZ_READER(getWordhost, Word, loadHost<Word>(p))
QZ_READER(getInt16be, Int16, static_cast<Int16>(loadBE<Word16>(p)))
QZ_READER(getInt16le, Int16, static_cast<Int16>(loadLE<Word16>(p)))
QZ_READER(getInt16host, Int16, static_cast<Int16>(loadHost<Word16>(p)))
QZ_READER(getInt32be, Int32, static_cast<Int32>(loadBE<Word32>(p)))
QZ_READER(getInt32le, Int32, static_cast<Int32>(loadLE<Word32>(p)))
QZ_READER(getInt32host, Int32, static_cast<Int32>(loadHost<Word32>(p)))
QZ_READER(getInt64be, Int64, static_cast<Int64>(loadBE<Word64>(p)))
QZ_READER(getInt64le, Int64, static_cast<Int64>(loadLE<Word64>(p)))
QZ_READER(getInt64host, Int64, static_cast<Int64>(loadHost<Word64>(p)))
QZ_READER(getInthost, Int, static_cast<Int>(loadHost<Word64>(p)))
QZ_READER(getFloatbe, Float, std::bit_cast<Float>(loadBE<Word32>(p)))
QZ_READER(getFloatle, Float, std::bit_cast<Float>(loadLE<Word32>(p)))
QZ_READER(getFloathost, Float, std::bit_cast<Float>(loadHost<Word32>(p)))
QZ_READER(getDoublebe, Double, std::bit_cast<Double>(loadBE<Word64>(p)))
QZ_READER(getDoublele, Double, std::bit_cast<Double>(loadLE<Word64>(p)))
QZ_READER(getDoublehost, Double, std::bit_cast<Double>(loadHost<Word64>(p)))

#undef QZ_READER

} // namespace qz::Data::Binary::Get
