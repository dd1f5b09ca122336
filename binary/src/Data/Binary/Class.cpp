#include "Data/Binary/Class.hpp"

#include <bit>
#include <cmath>
#include <cstring>

namespace qz::Data::Binary::Class {

namespace BI = qz::Orvik::Num::Integer;
namespace BN = qz::Orvik::Num::Natural;
namespace BB = qz::Data::ByteString::Builder;
using G::Internal::Cont;
using G::Internal::Decoder;

std::string negativeCountMessage(Int n) { return "negative count: " + std::to_string(n); }
std::string zeroWidthCountMessage(Int n) {
    return "count of elements that occupy no input too large: " + std::to_string(n);
}
namespace detail {
ByteString joinPrefix(const ByteString& a, const ByteString& b, std::size_t n, JoinArena* arena, bool alone) {
    auto fill = [&](Word8* p) {
        if (!a.empty()) std::memcpy(p, a.data(), a.size());
        if (n > 0) std::memcpy(p + a.size(), b.data(), n);
    };
    const std::size_t size = a.size() + n;
    // Blocks of a page: an element read from a join keeps at most this much alive, as a slice of
    // a piece of that size would.
    constexpr std::size_t blockBytes = 4096;
    constexpr std::size_t longJoin = 1024;
    if (!arena || size > longJoin) return qz::Data::ByteString::unsafeCreate(size, fill);
    std::unique_lock<std::mutex> lock(arena->m, std::defer_lock);
    if (!alone) lock.lock();
    qz::Rc<qz::Data::ByteString::Storage>& block = arena->block;
    if (block.unique()) arena->used = 0;
    if (!block || blockBytes - arena->used < size) {
        block = qz::Data::ByteString::Storage::allocate(blockBytes);
        arena->used = 0;
    }
    Word8* at = block->bytes() + arena->used;
    arena->used += size;
    fill(at);
    return ByteString(block, at, size);
}

void notFixedWidth() { qz::error("Data.Binary.Class: a list of elements of no fixed width read as a block"); }

G::Internal::Decoder startList(qz::Rc<const ListRun> run, ByteString i) {
    const Int total = run->total;
    if (run->width > 0) {
        G::Internal::PartialK none;
        return FixedMore{std::move(run), {}, total}.chunk(none, std::move(i));
    }
    G::Internal::PartialK none;
    return ListMore{std::move(run), {}, total, 0, 0, {}}.chunk(none, nullptr, i);
}

G::Internal::Decoder resumeList(qz::Rc<const ListRun> run, GatheredElems got, Int r, ByteString here) {
    // A direct run never reads part of a block of fixed-width elements.
    if (run->width > 0) return startList(std::move(run), std::move(here));
    const ListRun& r0 = *run;
    return r0.slowFrom(ListMore{std::move(run), std::move(got), r, 0, 0, {}}, std::move(here), G::Internal::moreTrail());
}

G::Internal::Decoder ListMore::operator()(G::Internal::Ownership o, G::Internal::PartialK& self, std::optional<ByteString> c) {
    if (o) return resume(self, std::move(c));
    ListMore copy = *this;
    return copy.resume(self, std::move(c));
}

// The element kept as the tail, retried on the tail joined to the start of the next chunk.
G::Internal::Decoder ListMore::resume(G::Internal::PartialK& self, std::optional<ByteString> c) {
    // As if the element had been handed its tail and then the end of input.
    if (!c) {
        const ListRun& r0 = *run;
        return G::Internal::feedEnd(r0.slowFrom(std::move(*this), tail, nullptr));
    }
    if (c->empty()) return G::Internal::pauseWith(self, std::move(*this));
    const std::size_t t = tail.size();
    std::size_t pre = std::min(c->size(), std::max(straddleJoinLimit, 2 * t));
    for (;;) {
        ByteString j = joinPrefix(tail, *c, pre, &run->arena, run.unique());
        Cursor jc(j, false);
        struct Ctx {
            ListMore& st;
            G::Internal::PartialK& self;
            const ByteString& c;
            ByteString& j;
            std::size_t t;
            std::size_t& pre;
        } ctx{*this, self, *c, j, t, pre};
        auto then = [](void* p, Status s, Cursor& jc, void* x) -> std::optional<G::Internal::Decoder> {
            Ctx& e = *static_cast<Ctx*>(p);
            ListMore& st = e.st;
            const ByteString& tail = st.tail;
            if (s == Status::Ok) {
                std::size_t used = static_cast<std::size_t>(jc.p - e.j.data());
                if (used == 0 && zeroWidthRefused(st.r))
                    return G::Internal::Fail{e.t == 0 ? e.c : joinPrefix(tail, e.c, e.c.size()), zeroWidthRefusal(st.r, st.run->total)};
                st.r = st.run->after(st.r, x);
                // The element gave back input it had looked at: the rest starts in the tail.
                if (used < e.t)
                    return st.chunk(e.self, x, joinPrefix(tail.unsafeSlice(used, e.t - used), e.c, e.c.size()));
                return st.chunk(e.self, x, e.c, used - e.t);
            }
            if (s == Status::Fail) {
                std::size_t at = static_cast<std::size_t>(jc.failAt - e.j.data());
                ByteString in = at < e.t ? joinPrefix(tail.unsafeSlice(at, e.t - at), e.c, e.c.size())
                                         : e.c.unsafeSlice(at - e.t, e.c.size() - (at - e.t));
                return G::Internal::Fail{std::move(in), jc.takeMessage()};
            }
            if (e.pre < e.c.size()) {
                e.pre = e.c.size();
                return std::nullopt;
            }
            // All of the chunk joined and still short: kept as the new tail while it is short and
            // only more input can settle it.
            const ListRun& run = *st.run;
            if (e.j.size() <= straddleJoinLimit && !run.needsSlow(e.j)) {
                st.tail = std::move(e.j);
                return G::Internal::pauseWith(e.self, std::move(st));
            }
            return run.slowFrom(std::move(st), std::move(e.j), nullptr);
        };
        const ListRun& r0 = *run;
        if (std::optional<G::Internal::Decoder> d = r0.decodeJoined(jc, JoinedThen{&ctx, then})) return std::move(*d);
    }
}

G::Internal::Decoder watchFed(G::Internal::Decoder d, bool fed, G::Internal::Fn<G::Internal::Decoder(G::Internal::Decoder, bool)> fin) {
    if (d.isPartial()) {
        G::Internal::PartialK q = std::get<G::Internal::Partial>(std::move(d.v)).k;
        return G::Internal::Partial{[q, fed, fin](G::Internal::Ownership o, std::optional<ByteString> c) mutable {
            const bool now = fed || (c && !c->empty());
            return watchFed(o.take(q).consume(std::move(c)), now, o.take(fin));
        }};
    }
    if (d.isBytesRead()) {
        const Int64 n = d.bytesRead().count;
        G::Internal::BytesReadK q = std::get<G::Internal::BytesRead>(std::move(d.v)).k;
        return G::Internal::BytesRead{n, [q, fed, fin](G::Internal::Ownership o, Int64 x) mutable {
                                          return watchFed(o.take(q).consume(x), fed, o.take(fin));
                                      }};
    }
    if (d.isFail()) return d;
    return std::move(fin).consume(std::move(d), fed);
}

std::size_t ListMore::runReserve(Int avail, bool first, std::size_t size, std::size_t capacity) const {
    Int guess = held > 0 ? held + held / 8 + 2 : avail / 16 + 2;
    // The elements still to come: r after `first`, when r tells; else as many as input allows.
    const bool counted = run->bounded && r >= 0;
    const Int left = counted ? r + (first ? 1 : 0) : std::numeric_limits<Int>::max() / 2;
    std::size_t want = size + static_cast<std::size_t>(std::min(left, guess));
    // The run this state owns grows at least fourfold and, when the count bounds it, up to the
    // bytes seen (never past the count), so that few moves are needed; the untouched end costs
    // address space only. A state that shares its run with copies (the caller kept the decoder)
    // gathers only this chunk's elements here, which the shared buffer then takes in.
    if (want <= capacity) return 0;
    if (size == 0) return want;
    std::size_t grown = size + static_cast<std::size_t>(std::min<Int>(left, static_cast<Int>(size) * 3));
    std::size_t bySeen = counted ? static_cast<std::size_t>(std::min<Int>(static_cast<Int>(size) + left, seen)) : 0;
    return std::max({want, grown, bySeen});
}

std::size_t ListMore::gatheredRoom(std::size_t size) const {
    if (!run->bounded || r < 0) return 0;
    return static_cast<std::size_t>(std::min<Int>(static_cast<Int>(size) + r, seen));
}

G::Internal::Decoder ListMore::chunk(G::Internal::PartialK& self, void* first, const ByteString& i, std::size_t from) {
    seen += static_cast<Int>(i.size() - from);
    const ListRun& r0 = *run;
    G::Internal::MoreTrail trail;
    Cursor c(i, false);
    c.p += from;
    if (!r0.replay) c.trail = &trail;
    if (std::optional<G::Internal::Decoder> d = r0.gather(*this, first, c, i)) return std::move(*d);
    // The chunk's end cuts the element at c.p. Only this call reaches this state: an owned
    // continuation's, or a copy (see operator()).
    std::size_t at = static_cast<std::size_t>(c.p - i.data());
    ByteString rest = i.unsafeSlice(at, i.size() - at);
    // It goes on from where its direct run stopped...
    if (!r0.replay) return r0.slowFrom(std::move(*this), std::move(rest), &trail);
    // ... or, when no one can see it decoded twice, it is kept to be retried with more input.
    tail = std::move(rest);
    if (tail.size() > straddleJoinLimit || r0.needsSlow(tail)) return r0.slowFrom(std::move(*this), tail, nullptr);
    return G::Internal::pauseWith(self, std::move(*this));
}

G::Internal::Decoder FixedMore::operator()(G::Internal::Ownership o, G::Internal::PartialK& self, std::optional<ByteString> c) {
    // At the end of input the next element has no bytes at all, as its own reader would find.
    if (!c) return G::Internal::Fail{ByteString(), "not enough bytes"};
    if (o) return chunk(self, std::move(*c));
    FixedMore copy = *this;
    return copy.chunk(self, std::move(*c));
}

G::Internal::Decoder FixedMore::chunk(G::Internal::PartialK& self, ByteString i) {
    const Int w = run->width;
    const Int whole = static_cast<Int>(i.size()) / w;
    // A negative count is never counted down: the elements go on until the input runs out.
    Int k = r < 0 ? whole : std::min<Int>(r, whole);
    std::size_t used = static_cast<std::size_t>(k * w);
    if (r > 0) r -= k;
    if (r == 0) return run->finishFixed(kept, i, k);
    // Only this call reaches this state: an owned continuation's, or a copy (see operator()).
    // The chunk ended on an element boundary: the next chunk simply continues the run.
    if (used == i.size()) {
        if (k > 0) kept.push(std::move(i));
        return G::Internal::pauseWith(self, std::move(*this));
    }
    if (k > 0) kept.push(i.unsafeSlice(0, used));
    return G::Internal::takeNSlow(w, i.unsafeSlice(used, i.size() - used),
                                  [s = std::move(*this)](G::Internal::Ownership o, ByteString bytes, ByteString rest2) mutable {
                                      FixedMore next = o.take(s);
                                      next.kept.push(std::move(bytes));
                                      if (next.r > 0) --next.r;
                                      G::Internal::PartialK none;
                                      return next.chunk(none, std::move(rest2));
                                  });
}
} // namespace detail

std::string zeroDenominatorMessage() { return "Ratio has zero denominator"; }
std::string nonEmptyMessage() { return "NonEmpty is empty!"; }
std::string unorderedKeysMessage() { return "keys not in strictly ascending order"; }
std::string descendingKeysMessage() { return "keys not in ascending order"; }

namespace {
// A read of n bytes taken one at a time: at the end of input the failure is where input ran out.
Status shortByteRun(Cursor& c) { return c.final ? c.failWith(c.end, "not enough bytes") : Status::More; }

template <class T, class F, class S>
Get<T> node(F f, S s) {
    return G::makeGet<T>(std::move(f), std::move(s));
}
} // namespace

// ---- characters ---------------------------------------------------------------------------------

Put BinaryInstance<Char>::put(Char c) { return P::tell(BB::charUtf8(c)); }

Put BinaryInstance<Char>::putList(const std::vector<Char>& xs) {
    Builder b = countBuilder(xs.size());
    b += BB::stringUtf8(std::u32string_view(xs.data(), xs.size()));
    return P::tell(std::move(b));
}

namespace {
const char* const badCodePoint = "Not a valid Unicode code point!";

int utf8Length(Word8 w) { return w < 0x80 ? 1 : w < 0xE0 ? 2 : w < 0xF0 ? 3 : 4; }

// The code point of a sequence; continuation bytes are not validated (their bits are ORed in).
Word32 utf8Decode(const Word8* p, int len) {
    Word32 w = p[0];
    switch (len) {
    case 1:
        return w;
    case 2:
        return ((w ^ 0xC0u) << 6) | (p[1] ^ 0x80u);
    case 3:
        return ((((w ^ 0xE0u) << 6) | (p[1] ^ 0x80u)) << 6) | (p[2] ^ 0x80u);
    default:
        return ((((((w ^ 0xF0u) << 6) | (p[1] ^ 0x80u)) << 6) | (p[2] ^ 0x80u)) << 6) | (p[3] ^ 0x80u);
    }
}

Get<Char> charChecked(Word32 cp) {
    if (cp > 0x10FFFF) return G::fail<Char>(badCodePoint);
    return G::pure(static_cast<Char>(cp));
}

// The byte-at-a-time reader, used when a character straddles chunks.
Get<Char> charSlowGet() {
    static const Get<Char> g = G::bindG(G::getWord8(), [](Word8 w) -> Get<Char> {
        int len = utf8Length(w);
        Get<Word8> b = G::getWord8();
        if (len == 1) return G::pure(static_cast<Char>(w));
        if (len == 2)
            return G::bindG(b, [w](Word8 x) { return charChecked(((w ^ 0xC0u) << 6) | (x ^ 0x80u)); });
        if (len == 3)
            return G::bindG(b, [w, b](Word8 x) {
                return G::bindG(b, [w, x](Word8 y) {
                    return charChecked(((((w ^ 0xE0u) << 6) | (x ^ 0x80u)) << 6) | (y ^ 0x80u));
                });
            });
        return G::bindG(b, [w, b](Word8 x) {
            return G::bindG(b, [w, x, b](Word8 y) {
                return G::bindG(b, [w, x, y](Word8 z) {
                    return charChecked(((((((w ^ 0xF0u) << 6) | (x ^ 0x80u)) << 6) | (y ^ 0x80u)) << 6) | (z ^ 0x80u));
                });
            });
        });
    });
    return g;
}
} // namespace

Get<Char> BinaryInstance<Char>::get() {
    static const Get<Char> g = node<Char>(
        [](Cursor& c, std::optional<Char>& out) {
            if (c.avail() < 1) return c.shortRead();
            int len = utf8Length(c.p[0]);
            if (c.avail() < len) return shortByteRun(c);
            Word32 cp = utf8Decode(c.p, len);
            c.p += len;
            if (cp > 0x10FFFF) return c.failHere(badCodePoint);
            out = static_cast<Char>(cp);
            return Status::Ok;
        },
        [](ByteString i, Cont<Char> k) { return charSlowGet().run(std::move(i), std::move(k)); });
    return g;
}

Put BinaryInstance<std::u32string>::put(const std::u32string& s) {
    Builder b = countBuilder(s.size());
    b += BB::stringUtf8(s);
    return P::tell(std::move(b));
}

Get<std::u32string> BinaryInstance<std::u32string>::get() {
    static const Get<std::u32string> g = G::fmapG<std::vector<Char>>(
        [](std::vector<Char> cs) { return std::u32string(cs.begin(), cs.end()); }, Class::get<std::vector<Char>>());
    return g;
}

// ---- enumerations ---------------------------------------------------------------------------------

namespace {
Get<Word8> byteEnum(Word8 limit, const char* type) {
    std::string suffix = std::string(" to ") + type;
    return node<Word8>(
        [limit, suffix](Cursor& c, std::optional<Word8>& out) {
            if (c.avail() < 1) return c.shortRead();
            Word8 w = *c.p++;
            if (w > limit) return c.failHere("Could not map value " + std::to_string(w) + suffix);
            out = w;
            return Status::Ok;
        },
        [limit, suffix](ByteString i, Cont<Word8> k) {
            return G::bindG(G::getWord8(), [limit, suffix](Word8 w) -> Get<Word8> {
                       if (w > limit) return G::fail<Word8>("Could not map value " + std::to_string(w) + suffix);
                       return G::pure(w);
                   }).run(std::move(i), std::move(k));
        });
}
} // namespace

Put BinaryInstance<Bool>::put(Bool b) { return P::putWord8(b ? 1 : 0); }
Get<Bool> BinaryInstance<Bool>::get() {
    static const Get<Bool> g = G::fmapG<Word8>([](Word8 w) { return w == 1; }, byteEnum(1, "Bool"));
    return g;
}
Put BinaryInstance<Bool>::putList(const std::vector<Bool>& xs) {
    std::size_t n = xs.size();
    // The count is one group; each element byte stands alone.
    return P::tell(Builder::encodedGroups(8 + n, [&xs, n](Word8* p, Groups& g) {
        BinaryInstance<Int64>::writeFixed(static_cast<Int64>(n), p);
        g.group(p, 8);
        for (std::size_t j = 0; j < n; ++j) p[8 + j] = xs[j] ? 1 : 0;
        return p + 8 + n;
    }));
}

Put BinaryInstance<Ordering>::put(Ordering o) {
    return P::putWord8(o == Ordering::LT ? 0 : o == Ordering::EQ ? 1 : 2);
}
Get<Ordering> BinaryInstance<Ordering>::get() {
    static const Get<Ordering> g = G::fmapG<Word8>(
        [](Word8 w) { return w == 0 ? Ordering::LT : w == 1 ? Ordering::EQ : Ordering::GT; }, byteEnum(2, "Ordering"));
    return g;
}

// ---- big numbers ------------------------------------------------------------------------------------

std::vector<Word8> unroll(const Integer& n) {
    Integer a = BI::integerAbs(n);
    if (a == Integer(0)) return {};
    std::vector<Word8> out(static_cast<std::size_t>(BI::integerSizeInBase(256, a)));
    std::size_t used = static_cast<std::size_t>(BI::integerToAddr(a, out.data(), 0));
    out.resize(used);
    while (!out.empty() && out.back() == 0) out.pop_back();
    return out;
}

std::vector<Word8> unroll(const Natural& n) {
    Integer a = BI::integerFromNatural(n);
    return unroll(a);
}

Integer roll(const std::vector<Word8>& bytes) {
    if (bytes.empty()) return Integer(0);
    return BI::integerFromAddr(bytes.size(), bytes.data(), 0);
}

Natural roll_(const std::vector<Word8>& bytes) {
    if (bytes.empty()) return Natural::NS(0);
    return BN::naturalFromAddr(bytes.size(), bytes.data(), false);
}

Get<std::vector<Word8>> getByteList(Int count) {
    using V = std::vector<Word8>;
    return node<V>(
        [count](Cursor& c, std::optional<V>& out) {
            // A negative count is never counted down to zero: the bytes go on until the input ends.
            if (count < 0 || c.avail() < count) return shortByteRun(c);
            out.emplace(c.p, c.p + count);
            c.p += count;
            return Status::Ok;
        },
        [count](ByteString i, Cont<V> k) {
            G::Internal::ChunkStep<Int> step = [](const Int& n, const ByteString& ch) -> std::variant<Int, std::pair<ByteString, ByteString>> {
                Int len = static_cast<Int>(ch.size());
                if (n < 0) return n;
                if (len < n) return n - len;
                std::size_t m = static_cast<std::size_t>(n);
                return std::pair<ByteString, ByteString>{ch.unsafeSlice(0, m), ch.unsafeSlice(m, ch.size() - m)};
            };
            std::function<V(std::vector<ByteString>)> succ = [](std::vector<ByteString> cs) {
                V out;
                for (const ByteString& ch : cs) out.insert(out.end(), ch.begin(), ch.end());
                return out;
            };
            std::function<Get<V>(std::vector<ByteString>)> onFail = [](std::vector<ByteString>) {
                return G::fail<V>("not enough bytes");
            };
            return G::Internal::readN2<Int, V>(count, step, succ, onFail, std::move(i), std::move(k));
        });
}

namespace {
// The general form of Integer and Natural: a count and that many bytes, least significant first.
Status magnitudeFast(Cursor& c, const Word8*& bytes, Int& n) {
    if (c.avail() < 8) return c.shortRead();
    n = BinaryInstance<Int>::readFixed(c.p);
    c.p += 8;
    // A negative count is never counted down to zero: the bytes go on until the input ends.
    if (n < 0 || c.avail() < n) return shortByteRun(c);
    bytes = c.p;
    c.p += n;
    return Status::Ok;
}

Integer integerOfMagnitude(const Word8* p, Int n, bool positive) {
    Integer v = n == 0 ? Integer(0) : BI::integerFromAddr(static_cast<Word>(n), p, 0);
    return positive ? v : BI::integerNegate(v);
}

Get<Integer> integerSlowGet() {
    static const Get<Integer> g = G::bindG(G::getWord8(), [](Word8 tag) -> Get<Integer> {
        if (tag == 0) return G::fmapG<Int32>([](Int32 v) { return Integer(v); }, G::getInt32be());
        return G::bindG(G::getWord8(), [](Word8 sign) {
            return G::bindG(getCount(), [sign](Int n) {
                return G::fmapG<std::vector<Word8>>(
                    [sign](std::vector<Word8> bs) { return integerOfMagnitude(bs.data(), static_cast<Int>(bs.size()), sign == 1); },
                    getByteList(n));
            });
        });
    });
    return g;
}

void putIntegerInto(Builder& b, const Integer& x) {
    if (x.isIS() && x.smallInt() >= INT32_MIN && x.smallInt() <= INT32_MAX) {
        Int32 v = static_cast<Int32>(x.smallInt());
        b += Builder::encoded(5, [v](Word8* p) {
            p[0] = 0;
            BinaryInstance<Int32>::writeFixed(v, p + 1);
        });
        return;
    }
    std::vector<Word8> mag = unroll(x);
    Word8 sign = BI::integerIsNegative(x) ? 0xFF : 0x01;
    std::size_t n = mag.size();
    b += Builder::encoded(10, [sign, n](Word8* p) {
        p[0] = 1;
        p[1] = sign;
        BinaryInstance<Int64>::writeFixed(static_cast<Int64>(n), p + 2);
    });
    b += Builder::literal(mag.data(), n);
}
} // namespace

Put BinaryInstance<Integer>::put(const Integer& x) {
    Builder b;
    putIntegerInto(b, x);
    return P::tell(std::move(b));
}

Get<Integer> BinaryInstance<Integer>::get() {
    static const Get<Integer> g = node<Integer>(
        [](Cursor& c, std::optional<Integer>& out) {
            if (c.avail() < 1) return c.shortRead();
            Word8 tag = *c.p++;
            if (tag == 0) {
                if (c.avail() < 4) return c.shortRead();
                out.emplace(BinaryInstance<Int32>::readFixed(c.p));
                c.p += 4;
                return Status::Ok;
            }
            if (c.avail() < 1) return c.shortRead();
            Word8 sign = *c.p++;
            const Word8* bytes = nullptr;
            Int n = 0;
            Status s = magnitudeFast(c, bytes, n);
            if (s != Status::Ok) return s;
            out.emplace(integerOfMagnitude(bytes, n, sign == 1));
            return Status::Ok;
        },
        [](ByteString i, Cont<Integer> k) { return integerSlowGet().run(std::move(i), std::move(k)); });
    return g;
}

Put BinaryInstance<Natural>::put(const Natural& x) {
    if (x.isNS()) {
        Word w = x.word();
        return P::tell(Builder::encoded(9, [w](Word8* p) {
            p[0] = 0;
            BinaryInstance<Word64>::writeFixed(w, p + 1);
        }));
    }
    std::vector<Word8> mag = unroll(x);
    std::size_t n = mag.size();
    Builder b = Builder::encoded(9, [n](Word8* p) {
        p[0] = 1;
        BinaryInstance<Int64>::writeFixed(static_cast<Int64>(n), p + 1);
    });
    b += Builder::literal(mag.data(), n);
    return P::tell(std::move(b));
}

Get<Natural> BinaryInstance<Natural>::get() {
    static const Get<Natural> slow = G::bindG(G::getWord8(), [](Word8 tag) -> Get<Natural> {
        if (tag == 0) return G::fmapG<Word64>([](Word64 w) { return Natural::NS(w); }, G::getWord64be());
        return G::bindG(getCount(), [](Int n) {
            return G::fmapG<std::vector<Word8>>([](std::vector<Word8> bs) { return roll_(bs); }, getByteList(n));
        });
    });
    static const Get<Natural> g = node<Natural>(
        [](Cursor& c, std::optional<Natural>& out) {
            if (c.avail() < 1) return c.shortRead();
            Word8 tag = *c.p++;
            if (tag == 0) {
                if (c.avail() < 8) return c.shortRead();
                out.emplace(Natural::NS(BinaryInstance<Word64>::readFixed(c.p)));
                c.p += 8;
                return Status::Ok;
            }
            const Word8* bytes = nullptr;
            Int n = 0;
            Status s = magnitudeFast(c, bytes, n);
            if (s != Status::Ok) return s;
            out.emplace(n == 0 ? Natural::NS(0) : BN::naturalFromAddr(static_cast<Word>(n), bytes, false));
            return Status::Ok;
        },
        [](ByteString i, Cont<Natural> k) { return slow.run(std::move(i), std::move(k)); });
    return g;
}

// ---- floating point ------------------------------------------------------------------------------

namespace {
std::pair<Int, Int> decodeFloatF(Float x) {
    Word32 bits = std::bit_cast<Word32>(x);
    bool neg = (bits >> 31) != 0;
    Int ex = static_cast<Int>((bits >> 23) & 0xFF);
    Word32 frac = bits & ((Word32(1) << 23) - 1);
    if (ex == 0 && frac == 0) return {0, 0};
    Int m, e;
    if (ex == 0xFF) {
        // Infinities and NaNs have no exact decomposition: the exponent field is taken as is.
        m = static_cast<Int>(frac | (Word32(1) << 23));
        e = ex - 150;
    } else if (ex != 0) {
        m = static_cast<Int>(frac | (Word32(1) << 23));
        e = ex - 150;
    } else {
        int shift = std::countl_zero(frac) - 8;
        m = static_cast<Int>(frac << shift);
        e = -149 - shift;
    }
    return {neg ? -m : m, e};
}

Double encodeDouble(const Integer& m, Int e) {
    if (m.isIS()) {
        Int v = m.smallInt();
        if (v > -(Int(1) << 53) && v < (Int(1) << 53)) {
            if (v == 0) return 0.0;
            Int ec = std::clamp<Int>(e, -4000, 4000);
            return std::ldexp(static_cast<Double>(v), static_cast<int>(ec));
        }
    }
    return BI::integerEncodeDouble(m, e);
}

Float encodeFloat(const Integer& m, Int e) {
    if (m.isIS()) {
        Int v = m.smallInt();
        if (v > -(Int(1) << 24) && v < (Int(1) << 24)) {
            if (v == 0) return 0.0f;
            Int ec = std::clamp<Int>(e, -4000, 4000);
            return std::ldexp(static_cast<Float>(v), static_cast<int>(ec));
        }
    }
    return BI::integerEncodeFloat(m, e);
}

Get<std::pair<Integer, Int>> mantissaExponent() {
    static const Get<std::pair<Integer, Int>> g =
        sequenceGets<std::pair<Integer, Int>>(BinaryInstance<Integer>::get(), getCount());
    return g;
}
} // namespace

namespace {
// Mantissa and exponent into p (at most 25 bytes); returns the end.
Word8* writeMantissaExponent(Word8* p, Int m, Int e) {
    if (m >= INT32_MIN && m <= INT32_MAX) {
        p[0] = 0;
        BinaryInstance<Int32>::writeFixed(static_cast<Int32>(m), p + 1);
        BinaryInstance<Int64>::writeFixed(e, p + 5);
        return p + 13;
    }
    Word64 mag = m < 0 ? Word64(0) - static_cast<Word64>(m) : static_cast<Word64>(m);
    int nbytes = (64 - std::countl_zero(mag) + 7) / 8;
    p[0] = 1;
    p[1] = m < 0 ? 0xFF : 0x01;
    BinaryInstance<Int64>::writeFixed(nbytes, p + 2);
    p += 10;
    for (int j = 0; j < nbytes; ++j, mag >>= 8) p[j] = static_cast<Word8>(mag);
    p += nbytes;
    BinaryInstance<Int64>::writeFixed(e, p);
    return p + 8;
}

// The groups of a mantissa and exponent written at [p, e): the small form's tag and 4 bytes,
// or the general form's tag, sign and count, then (after the single magnitude bytes) the
// exponent.
void groupMantissaExponent(Groups& g, const Word8* p, const Word8* e) {
    if (p[0] == 0) {
        g.group(p, 5);
    } else {
        g.group(p, 10);
    }
    g.group(e - 8, 8);
}

// Little-endian 8-byte stores and loads (the magnitude bytes come least significant first).
inline void storeLE64(Word8* p, Word64 v) noexcept {
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    std::memcpy(p, &v, 8);
}
inline Word64 loadLE64(const Word8* p) noexcept {
    Word64 v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}

constexpr Word64 hiddenBit = Word64(1) << 52;
// The count field of a 7-byte magnitude, as it stands in the input.
constexpr Word64 countSeven = 7;

// One double straight from its bits: every finite non-zero value is 01, its sign, the count 7,
// the seven bytes of its 53-bit mantissa and the exponent (25 bytes); zero is the 13-byte small
// form. Infinities and NaNs take the decomposition of the big-number library. Inlined into
// each list writer, whose loop it is.
[[gnu::always_inline]] inline Word8* writeDouble(Word8* p, Double x) {
    Word64 bits = std::bit_cast<Word64>(x);
    Word64 ex = (bits >> 52) & 0x7FF;
    Word64 frac = bits & (hiddenBit - 1);
    if (ex == 0 && frac == 0) {
        std::memset(p, 0, 13);
        return p + 13;
    }
    if (ex == 0x7FF) {
        auto [m, e] = BI::integerDecodeDouble(x);
        return writeMantissaExponent(p, BI::integerToInt(m), e);
    }
    Word64 mag;
    Int e;
    if (ex != 0) {
        mag = frac | hiddenBit;
        e = static_cast<Int>(ex) - 1075;
    } else {
        int shift = std::countl_zero(frac) - 11;
        mag = frac << shift;
        e = -1074 - shift;
    }
    p[0] = 1;
    p[1] = (bits >> 63) != 0 ? 0xFF : 0x01;
    BinaryInstance<Word64>::writeFixed(countSeven, p + 2);
    // The eighth byte of this store is zero and is then overwritten by the exponent.
    storeLE64(p + 10, mag);
    BinaryInstance<Int64>::writeFixed(e, p + 17);
    return p + 25;
}

// The two forms put writes, read straight into the bits when the mantissa has exactly 53
// significant bits and the value is normal; other machine-word mantissas go through ldexp, which
// is exact for every pair put writes. False for anything else, or when the element does not lie
// wholly in [p, end).
inline bool readDoubleCommon(const Word8*& p, const Word8* end, Double& out) {
    Int avail = end - p;
    if (avail >= 25 && p[0] == 1 && G::loadBE<Word64>(p + 2) == countSeven) {
        Word64 mag = loadLE64(p + 10) & ((Word64(1) << 56) - 1);
        Int e = static_cast<Int>(G::loadBE<Word64>(p + 17));
        bool neg = p[1] != 1;
        if ((mag >> 52) == 1 && e >= -1074 && e <= 971) {
            Word64 bits = (neg ? Word64(1) << 63 : 0) | (static_cast<Word64>(e + 1075) << 52) | (mag & (hiddenBit - 1));
            out = std::bit_cast<Double>(bits);
        } else if (mag < (Word64(1) << 53)) {
            Int m = static_cast<Int>(mag);
            out = encodeDouble(Integer(neg ? -m : m), e);
        } else {
            return false;
        }
        p += 25;
        return true;
    }
    if (avail >= 13 && p[0] == 0) {
        Int32 m = BinaryInstance<Int32>::readFixed(p + 1);
        out = m == 0 ? 0.0 : encodeDouble(Integer(m), BinaryInstance<Int64>::readFixed(p + 5));
        p += 13;
        return true;
    }
    return false;
}

// The common encodings of a double read in place: a mantissa of at most 8 magnitude bytes.
// Anything else (and running short) is left to the general reader.
bool doubleFast(Cursor& c, Double& out) {
    if (readDoubleCommon(c.p, c.end, out)) return true;
    const Word8* p = c.p;
    Int avail = c.avail();
    if (avail < 10 || p[0] == 0) return false;
    Int n = BinaryInstance<Int64>::readFixed(p + 2);
    if (n < 0 || n > 7 || avail < 10 + n + 8) return false;
    Word64 mag = 0;
    for (Int j = n; j-- > 0;) mag = (mag << 8) | p[10 + j];
    Int64 m = p[1] == 1 ? static_cast<Int64>(mag) : -static_cast<Int64>(mag);
    p += 10 + n;
    Int e = BinaryInstance<Int64>::readFixed(p);
    out = encodeDouble(Integer(m), e);
    c.p = p + 8;
    return true;
}

// Whether the value at c.p runs past the end of the buffer, as far as its first bytes tell (a
// negative count is not: it fails). Then the general reader, short of a final end, would only
// ask for more input after building what it could of the mantissa.
bool cutShort(const Cursor& c) {
    Int avail = c.avail();
    if (avail < 1) return true;
    if (c.p[0] == 0) return avail < 13;
    if (avail < 10) return true;
    Int n = BinaryInstance<Int64>::readFixed(c.p + 2);
    return n >= 0 && avail - 18 < n;
}

// The bound of a list of n elements of at most w bytes each, after the count.
std::size_t listBound(std::size_t n, std::size_t w) {
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(n, w, &bytes) || __builtin_add_overflow(bytes, std::size_t(8), &bytes))
        qz::error("Data.Binary.put: list too long");
    return bytes;
}

// The count and the elements from p on; with Mark, each group marked in g.
template <bool Mark>
Word8* writeDoubles(const std::vector<Double>& xs, Word8* p, Groups* g) {
    BinaryInstance<Int64>::writeFixed(static_cast<Int64>(xs.size()), p);
    if constexpr (Mark) g->group(p, 8);
    p += 8;
    for (Double x : xs) {
        Word8* e = writeDouble(p, x);
        if constexpr (Mark) groupMantissaExponent(*g, p, e);
        p = e;
    }
    return p;
}

} // namespace

// Written in place, straight from the bits, with its groups marked (the common form is 25 bytes,
// zero 13).
void BinaryInstance<Double>::putInto(Builder& b, Double x) {
    b.appendGroups(25, [x](Word8* p, Groups& g) {
        Word8* e = writeDouble(p, x);
        groupMantissaExponent(g, p, e);
        return e;
    });
}
Put BinaryInstance<Double>::put(Double x) {
    Builder b;
    putInto(b, x);
    return P::tell(std::move(b));
}

Put BinaryInstance<Double>::putList(const std::vector<Double>& xs) {
    auto copied = [&xs](std::size_t bound) {
        return P::tell(Builder::encodedGroups(bound, [&xs](Word8* p, Groups& g) { return writeDoubles<true>(xs, p, &g); }));
    };
    // Copied into the output with each group whole when it is short enough to be copied at
    // all (encoded again in the rare case that only its written length tells); a longer one
    // goes out as a chunk of its own.
    const std::size_t bound = listBound(xs.size(), 25);
    if (bound <= BB::Internal::maximalCopySize) return copied(bound);
    ByteString out = qz::Data::ByteString::createUptoN(bound, [&xs](Word8* p) -> Int { return writeDoubles<false>(xs, p, nullptr) - p; });
    if (out.size() <= BB::Internal::maximalCopySize) return copied(out.size());
    return P::tell(BB::Internal::byteStringInsert(out));
}
namespace {
// Runs of elements decoded in batches on the stack, so that the loop keeps its state in registers.
// Where the type has a common form of a fixed width (Normal, Width bytes), runs of it are read
// first with the bounds checked once per batch; Read takes every other element. Started on a
// cache line, so that the loops keep their placement (and speed) whatever code comes before.
template <class T, bool (*Read)(const Word8*&, const Word8*, T&), bool (*Normal)(const Word8*, T&) = nullptr,
          Int Width = 0>
[[gnu::aligned(64)]] Int readRunBatched(const Word8*& p, const Word8* end, Int max, std::vector<T>& out) {
    constexpr Int batch = 256;
    T buf[batch];
    const Word8* q = p;
    Int total = 0;
    while (total < max) {
        Int want = std::min(batch, max - total), k = 0;
        if constexpr (Normal != nullptr) {
            Int safe = std::min(want, static_cast<Int>(end - q) / Width);
            while (k < safe && Normal(q, buf[k])) {
                q += Width;
                ++k;
                __builtin_prefetch(q + 1024);
            }
        }
        while (k < want && Read(q, end, buf[k])) ++k;
        out.insert(out.end(), buf, buf + k);
        total += k;
        if (k < want) break;
    }
    p = q;
    return total;
}
} // namespace

namespace {
// The 25-byte form of a normal value, at q with at least 25 bytes readable.
inline bool readDoubleNormal(const Word8* q, Double& out) {
    if (q[0] != 1 || G::loadBE<Word64>(q + 2) != countSeven) return false;
    Word64 mag = loadLE64(q + 10) & ((Word64(1) << 56) - 1);
    Int e = static_cast<Int>(G::loadBE<Word64>(q + 17));
    if ((mag >> 52) != 1 || e < -1074 || e > 971) return false;
    out = std::bit_cast<Double>((q[1] != 1 ? Word64(1) << 63 : 0) | (static_cast<Word64>(e + 1075) << 52) | (mag & (hiddenBit - 1)));
    return true;
}
} // namespace

Int BinaryInstance<Double>::readRun(const Word8*& p, const Word8* end, Int max, std::vector<Double>& out) {
    // Normal values, nearly every list, in their 25-byte form first.
    return readRunBatched<Double, readDoubleCommon, readDoubleNormal, 25>(p, end, max, out);
}
Get<Double> BinaryInstance<Double>::get() {
    static const Get<Double> general = G::fmapG<std::pair<Integer, Int>>(
        [](std::pair<Integer, Int> me) { return encodeDouble(me.first, me.second); }, mantissaExponent());
    static const Get<Double> g = node<Double>(
        [](Cursor& c, std::optional<Double>& out) {
            Double d;
            if (doubleFast(c, d)) {
                out = d;
                return Status::Ok;
            }
            if (!c.final && cutShort(c)) return Status::More;
            return general.fast(c, out);
        },
        [](ByteString i, Cont<Double> k) { return general.node()->slow(std::move(i), std::move(k)); });
    return g;
}

namespace {
// A float is always the 13-byte small form: 00, the 24-bit mantissa as 4 bytes, the exponent.
Word8* writeFloat(Word8* p, Float x) {
    auto [m, e] = decodeFloatF(x);
    p[0] = 0;
    BinaryInstance<Int32>::writeFixed(static_cast<Int32>(m), p + 1);
    BinaryInstance<Int64>::writeFixed(e, p + 5);
    return p + 13;
}
// Its groups: the tag with the mantissa, and the exponent.
void groupFloat(Groups& g, const Word8* p) {
    g.group(p, 5);
    g.group(p + 5, 8);
}

// The small form read straight into the bits when the mantissa has exactly 24 significant bits
// and the value is normal; other small mantissas through encodeFloat. False for the big form or
// when the element does not lie wholly in [p, end).
inline bool readFloatCommon(const Word8*& p, const Word8* end, Float& out) {
    if (end - p < 13 || p[0] != 0) return false;
    Int32 m = BinaryInstance<Int32>::readFixed(p + 1);
    Int e = BinaryInstance<Int64>::readFixed(p + 5);
    Word32 mag = m < 0 ? Word32(0) - static_cast<Word32>(m) : static_cast<Word32>(m);
    if ((mag >> 23) == 1 && e >= -149 && e <= 104) {
        Word32 bits = (m < 0 ? Word32(1) << 31 : 0) | (static_cast<Word32>(e + 150) << 23) | (mag & ((Word32(1) << 23) - 1));
        out = std::bit_cast<Float>(bits);
    } else {
        out = m == 0 ? 0.0f : encodeFloat(Integer(m), e);
    }
    p += 13;
    return true;
}
} // namespace

void BinaryInstance<Float>::putInto(Builder& b, Float x) {
    b += Builder::encodedGroups(13, [x](Word8* p, Groups& g) {
        groupFloat(g, p);
        return writeFloat(p, x);
    });
}
Put BinaryInstance<Float>::put(Float x) {
    Builder b;
    putInto(b, x);
    return P::tell(std::move(b));
}
Put BinaryInstance<Float>::putList(const std::vector<Float>& xs) {
    std::size_t bytes = listBound(xs.size(), 13);
    auto fill = [&xs](Word8* p) {
        BinaryInstance<Int64>::writeFixed(static_cast<Int64>(xs.size()), p);
        p += 8;
        for (Float x : xs) p = writeFloat(p, x);
    };
    // A long list is encoded once into a buffer of its own that goes out as one chunk.
    if (bytes > BB::Internal::maximalCopySize)
        return P::tell(BB::Internal::byteStringInsert(qz::Data::ByteString::unsafeCreate(bytes, fill)));
    // A short one is copied into the output: the count and each element's groups stay whole.
    return P::tell(Builder::encodedGroups(bytes, [&fill, &xs, bytes](Word8* p, Groups& g) {
        fill(p);
        g.group(p, 8);
        for (std::size_t j = 0; j < xs.size(); ++j) groupFloat(g, p + 8 + 13 * j);
        return p + bytes;
    }));
}
Int BinaryInstance<Float>::readRun(const Word8*& p, const Word8* end, Int max, std::vector<Float>& out) {
    return readRunBatched<Float, readFloatCommon>(p, end, max, out);
}
Get<Float> BinaryInstance<Float>::get() {
    static const Get<Float> general = G::fmapG<std::pair<Integer, Int>>(
        [](std::pair<Integer, Int> me) { return encodeFloat(me.first, me.second); }, mantissaExponent());
    static const Get<Float> g = node<Float>(
        [](Cursor& c, std::optional<Float>& out) {
            Float f;
            if (readFloatCommon(c.p, c.end, f)) {
                out = f;
                return Status::Ok;
            }
            return general.fast(c, out);
        },
        [](ByteString i, Cont<Float> k) { return general.node()->slow(std::move(i), std::move(k)); });
    return g;
}

// ---- the big-number forms --------------------------------------------------------------------------

namespace detail {
Put putDoubleGeneral(Double x) {
    auto [m, e] = BI::integerDecodeDouble(x);
    Builder b;
    putIntegerInto(b, m);
    b += BB::int64BE(e);
    return P::tell(std::move(b));
}
Get<Double> getDoubleGeneral() {
    static const Get<Double> g = G::fmapG<std::pair<Integer, Int>>(
        [](std::pair<Integer, Int> me) { return BI::integerEncodeDouble(me.first, me.second); }, mantissaExponent());
    return g;
}
Put putFloatGeneral(Float x) {
    auto [m, e] = decodeFloatF(x);
    Builder b;
    putIntegerInto(b, Integer(m));
    b += BB::int64BE(e);
    return P::tell(std::move(b));
}
Get<Float> getFloatGeneral() {
    static const Get<Float> g = G::fmapG<std::pair<Integer, Int>>(
        [](std::pair<Integer, Int> me) { return BI::integerEncodeFloat(me.first, me.second); }, mantissaExponent());
    return g;
}
} // namespace detail

// ---- integer sets -----------------------------------------------------------------------------------

Put BinaryInstance<qz::Data::IntSet::IntSet>::put(const qz::Data::IntSet::IntSet& s) {
    return BinaryInstance<Int>::putList(qz::Data::IntSet::toAscList(s));
}
Get<qz::Data::IntSet::IntSet> BinaryInstance<qz::Data::IntSet::IntSet>::get() {
    using S = qz::Data::IntSet::IntSet;
    // Repeated elements are merged; elements out of order would make a set that answers
    // lookups wrongly, and are refused.
    static const Get<S> g = G::bindG(Class::get<std::vector<Int>>(), [](std::vector<Int> xs) -> Get<S> {
        for (std::size_t j = 1; j < xs.size(); ++j)
            if (xs[j] < xs[j - 1]) return G::fail<S>(descendingKeysMessage());
        return G::pure(qz::Data::IntSet::fromAscList(std::move(xs)));
    });
    return g;
}

// ---- byte strings ------------------------------------------------------------------------------------

void BinaryInstance<ByteString>::putInto(Builder& b, const ByteString& bs) {
    b += countBuilder(bs.size());
    // Short strings are copied straight into the encoding; longer ones go through the
    // builder's copy-or-insert rule. The bytes are the same either way.
    if (bs.size() <= 64) b += Builder::literal(bs.data(), bs.size());
    else b += BB::byteString(bs);
}
Put BinaryInstance<ByteString>::put(const ByteString& bs) {
    Builder b;
    putInto(b, bs);
    return P::tell(std::move(b));
}

namespace {
// A count, then that many bytes (none for a count of zero or less), read in place.
Status countedBytesFast(Cursor& c, const Word8*& p, std::size_t& n) {
    if (c.avail() < 8) return c.shortRead();
    Int k = BinaryInstance<Int>::readFixed(c.p);
    if (k <= 0) {
        c.p += 8;
        p = c.p;
        n = 0;
        return Status::Ok;
    }
    if (c.avail() - 8 < k) return c.final ? c.failWith(c.p + 8, "not enough bytes") : Status::More;
    p = c.p + 8;
    n = static_cast<std::size_t>(k);
    c.p = p + k;
    return Status::Ok;
}
} // namespace

Get<ByteString> BinaryInstance<ByteString>::get() {
    static const Get<ByteString> general = G::bindG(getCount(), [](Int n) { return G::getByteString(n); });
    static const Get<ByteString> g = node<ByteString>(
        [](Cursor& c, std::optional<ByteString>& out) {
            const Word8* p = nullptr;
            std::size_t n = 0;
            Status s = countedBytesFast(c, p, n);
            if (s == Status::Ok) out.emplace(n ? c.slice(p, n) : ByteString());
            return s;
        },
        [](ByteString i, Cont<ByteString> k) { return general.node()->slow(std::move(i), std::move(k)); });
    return g;
}

Put BinaryInstance<LazyByteString>::put(const LazyByteString& l) {
    Builder b = countBuilder(static_cast<std::size_t>(qz::Data::ByteString::Lazy::length(l)));
    b += BB::lazyByteString(l);
    return P::tell(std::move(b));
}
Get<LazyByteString> BinaryInstance<LazyByteString>::get() {
    static const Get<LazyByteString> g = G::bindG(getCount(), [](Int n) { return G::getLazyByteString(n); });
    return g;
}

Put BinaryInstance<ShortByteString>::put(const ShortByteString& s) {
    Builder b = countBuilder(s.size());
    b += BB::Internal::shortByteString(s);
    return P::tell(std::move(b));
}
Get<ShortByteString> BinaryInstance<ShortByteString>::get() {
    static const Get<ShortByteString> g = G::bindG(getCount(), [](Int n) {
        return G::fmapG<ByteString>([](ByteString bs) { return ShortByteString(bs.data(), bs.size()); },
                                      G::getByteString(n));
    });
    return g;
}

// ---- fingerprints and versions -------------------------------------------------------------------------

Put BinaryInstance<qz::Fingerprint>::put(const qz::Fingerprint& f) {
    Word64 a = f.first, b = f.second;
    // One 16-byte store: the two words never go into different chunks.
    return P::tell(Builder::encoded(16, [a, b](Word8* p) {
        BinaryInstance<Word64>::writeFixed(a, p);
        BinaryInstance<Word64>::writeFixed(b, p + 8);
    }));
}
Get<qz::Fingerprint> BinaryInstance<qz::Fingerprint>::get() {
    static const Get<qz::Fingerprint> g = G::liftA2<Word64, Word64>(
        [](Word64 a, Word64 b) { return qz::Fingerprint{a, b}; }, G::getWord64be(), G::getWord64be());
    return g;
}

Put BinaryInstance<qz::Data::Version::Version>::put(const qz::Data::Version::Version& v) {
    return BinaryInstance<Int>::putList(v.versionBranch) + BinaryInstance<std::u32string>::putList(v.versionTags);
}
Get<qz::Data::Version::Version> BinaryInstance<qz::Data::Version::Version>::get() {
    using V = qz::Data::Version::Version;
    static const Get<V> g = G::liftA2<std::vector<Int>, std::vector<std::u32string>>(
        [](std::vector<Int> b, std::vector<std::u32string> t) { return V{std::move(b), std::move(t)}; },
        Class::get<std::vector<Int>>(), Class::get<std::vector<std::u32string>>());
    return g;
}

} // namespace qz::Data::Binary::Class
