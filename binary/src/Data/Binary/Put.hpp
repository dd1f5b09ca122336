#pragma once
// The encoder: actions that yield a result and the builder of the bytes they write.
#include "Data/ByteString/Builder.hpp"
#include "Data/ByteString/Lazy.hpp"
#include "Data/ByteString/Short.hpp"
#include "qz/Functor.hpp"
#include "qz/Semigroup.hpp"
#include "qz/Types.hpp"

#include <string_view>
#include <utility>
#include <vector>

namespace qz::Data::Binary::Put {
using qz::Char;

using Builder = qz::Data::ByteString::Builder::Builder;
using StrictByteString = qz::Data::ByteString::ByteString;
using LazyByteString = qz::Data::ByteString::Lazy::ByteString;
using qz::Data::ByteString::Short::ShortByteString;

template <class A>
struct PairS {
    A result;
    Builder builder;
};

template <class A>
struct PutM {
    PairS<A> unPut;
    const Builder& builder() const noexcept { return unPut.builder; }
};
using Put = PutM<Unit>;
Put mconcat(const std::vector<Put>& ps);
// The bytes of p written n times; n <= 0 raises "stimes: positive multiplier expected".
Put stimes(Int n, const Put& p);
} // namespace qz::Data::Binary::Put

namespace qz {
// Put (PutM of unit) is a monoid under mappend': the bytes of the left action first. The tables
// come before the operations on Put, since overload resolution among them (append, +) asks
// whether Put is a semigroup, and that answer must already be yes.
template <>
struct MonoidInstance<Data::Binary::Put::Put> {
    using P = Data::Binary::Put::Put;
    static P mempty() { return P{}; }
    static P mappend(const P& a, const P& b) { return P{{Unit{}, a.unPut.builder + b.unPut.builder}}; }
    static void appendTo(P& acc, const P& b) { acc.unPut.builder += b.unPut.builder; }
    static P mconcat(const std::vector<P>& ps) { return Data::Binary::Put::mconcat(ps); }
};
template <>
struct SemigroupInstance<Data::Binary::Put::Put> : SemigroupDefaults<Data::Binary::Put::Put> {
    using P = Data::Binary::Put::Put;
    static P append(const P& a, const P& b) { return MonoidInstance<P>::mappend(a, b); }
    static void appendTo(P& acc, const P& b) { MonoidInstance<P>::appendTo(acc, b); }
    // One element is that element itself; otherwise the builders in list order.
    static P sconcat(const NonEmpty<P>& xs) {
        if (xs.tail.empty()) return xs.head;
        P acc = xs.head;
        for (const P& y : xs.tail) appendTo(acc, y);
        return acc;
    }
    // Any whole-number multiplier: one beyond Int (a large unsigned word, an Integer, a
    // Natural) by the class's doubling steps, which build as few appends.
    template <IntegralCount N>
    static P stimes(const N& n, const P& x) {
        if constexpr (std::integral<N>) {
            if (n <= 0) Data::Semigroup::stimesError();
            if (std::in_range<Int>(n)) return Data::Binary::Put::stimes(static_cast<Int>(n), x);
        }
        return stimesDoubling(n, x, [](const P& a, const P& b) { return SemigroupInstance<P>::append(a, b); });
    }
};
} // namespace qz

namespace qz::Data::Binary::Put {

// ---- runners -------------------------------------------------------------------------------

LazyByteString runPut(const Put& p);
template <class A>
std::pair<A, LazyByteString> runPutM(const PutM<A>& p) {
    return {p.unPut.result, qz::Data::ByteString::Builder::toLazyByteString(p.unPut.builder)};
}
template <class A>
Builder execPut(const PutM<A>& p) {
    return p.unPut.builder;
}
inline Put tell(Builder b) { return Put{PairS<Unit>{Unit{}, std::move(b)}}; }
inline Put putBuilder(Builder b) { return tell(std::move(b)); }
// Ends the current output chunk here.
Put flush();

// ---- composition ------------------------------------------------------------------------------

template <class A>
PutM<A> pure(A x) {
    return PutM<A>{PairS<A>{std::move(x), Builder()}};
}
inline Put mempty() { return Put{}; }
template <class F, class A>
auto fmap(F f, const PutM<A>& m) -> PutM<decltype(f(m.unPut.result))> {
    return {{f(m.unPut.result), m.unPut.builder}};
}
// m >>= k: the builder of m, then that of k(result).
template <class A, class F>
auto bind(const PutM<A>& m, F k) -> decltype(k(m.unPut.result)) {
    auto r = k(m.unPut.result);
    return {{std::move(r.unPut.result), m.unPut.builder + r.unPut.builder}};
}
// m *> k, m <* k.
template <class A, class B>
PutM<B> then(const PutM<A>& m, PutM<B> k) {
    return {{std::move(k.unPut.result), m.unPut.builder + k.unPut.builder}};
}
template <class A, class B>
PutM<A> thenFirst(PutM<A> m, const PutM<B>& k) {
    return {{std::move(m.unPut.result), std::move(m.unPut.builder) + k.unPut.builder}};
}
// mappend': the bytes of a, then those of b.
inline Put append(const Put& a, const Put& b) { return tell(a.unPut.builder + b.unPut.builder); }
inline Put append(Put&& a, const Put& b) { return tell(std::move(a.unPut.builder) + b.unPut.builder); }
inline Put mappend_(const Put& a, const Put& b) { return append(a, b); }
inline Put operator+(const Put& a, const Put& b) { return append(a, b); }
inline Put operator+(Put&& a, const Put& b) { return append(std::move(a), b); }
inline Put& operator+=(Put& a, const Put& b) {
    a.unPut.builder += b.unPut.builder;
    return a;
}
inline Put& operator+=(Put& a, Put&& b) {
    a.unPut.builder += std::move(b.unPut.builder);
    return a;
}
// sconcat of a non-empty list (an empty one writes nothing).
Put sconcat(const std::vector<Put>& ps);

// ---- writers -----------------------------------------------------------------------------------

namespace B = qz::Data::ByteString::Builder;

inline Put putWord8(Word8 x) { return tell(B::word8(x)); }
inline Put putInt8(Int8 x) { return tell(B::int8(x)); }
inline Put putWord16be(Word16 x) { return tell(B::word16BE(x)); }
inline Put putWord16le(Word16 x) { return tell(B::word16LE(x)); }
inline Put putWord16host(Word16 x) { return tell(B::word16Host(x)); }
inline Put putWord32be(Word32 x) { return tell(B::word32BE(x)); }
inline Put putWord32le(Word32 x) { return tell(B::word32LE(x)); }
inline Put putWord32host(Word32 x) { return tell(B::word32Host(x)); }
inline Put putWord64be(Word64 x) { return tell(B::word64BE(x)); }
inline Put putWord64le(Word64 x) { return tell(B::word64LE(x)); }
inline Put putWord64host(Word64 x) { return tell(B::word64Host(x)); }
inline Put putWordhost(Word x) { return tell(B::wordHost(x)); }
inline Put putInt16be(Int16 x) { return tell(B::int16BE(x)); }
inline Put putInt16le(Int16 x) { return tell(B::int16LE(x)); }
inline Put putInt16host(Int16 x) { return tell(B::int16Host(x)); }
inline Put putInt32be(Int32 x) { return tell(B::int32BE(x)); }
inline Put putInt32le(Int32 x) { return tell(B::int32LE(x)); }
inline Put putInt32host(Int32 x) { return tell(B::int32Host(x)); }
inline Put putInt64be(Int64 x) { return tell(B::int64BE(x)); }
inline Put putInt64le(Int64 x) { return tell(B::int64LE(x)); }
inline Put putInt64host(Int64 x) { return tell(B::int64Host(x)); }
inline Put putInthost(Int x) { return tell(B::intHost(x)); }
inline Put putFloatbe(Float x) { return tell(B::floatBE(x)); }
inline Put putFloatle(Float x) { return tell(B::floatLE(x)); }
inline Put putFloathost(Float x) { return tell(B::floatHost(x)); }
inline Put putDoublebe(Double x) { return tell(B::doubleBE(x)); }
inline Put putDoublele(Double x) { return tell(B::doubleLE(x)); }
inline Put putDoublehost(Double x) { return tell(B::doubleHost(x)); }
inline Put putCharUtf8(Char c) { return tell(B::charUtf8(c)); }
inline Put putStringUtf8(std::u32string_view s) { return tell(B::stringUtf8(s)); }
// Copied up to 8160 bytes, inserted as an output chunk of its own above that.
inline Put putByteString(const StrictByteString& bs) { return tell(B::byteString(bs)); }
inline Put putLazyByteString(const LazyByteString& l) { return tell(B::lazyByteString(l)); }
inline Put putShortByteString(const ShortByteString& s) { return tell(B::Internal::shortByteString(s)); }

// ---- the class tables of PutM -----------------------------------------------------------------

// PutM's constructor tag: its static members are the Functor, Applicative and Monad tables
// (qz/Functor.hpp reads them), so that qz::fmap, qz::bind and qz::traverse<PutMF> take an
// action. Every combination writes the left action's bytes first.
struct PutMF {
    template <class A>
    using apply = PutM<A>;
    template <class A>
    static PutM<std::decay_t<A>> pure(A&& x) {
        return Data::Binary::Put::pure<std::decay_t<A>>(std::forward<A>(x));
    }
    template <class A, class K>
    static auto bind(const PutM<A>& m, K k) {
        return Data::Binary::Put::bind(m, std::move(k));
    }
    template <class F, class A>
    static auto fmap(F f, const PutM<A>& m) {
        return Data::Binary::Put::fmap(std::move(f), m);
    }
    template <class B, class A>
    static PutM<std::decay_t<B>> replace(B&& b, const PutM<A>& m) {
        return {{std::forward<B>(b), m.unPut.builder}};
    }
    template <class Fn, class A>
    static auto ap(const PutM<Fn>& mf, const PutM<A>& mx) -> PutM<std::decay_t<std::invoke_result_t<const Fn&, const A&>>> {
        return {{mf.unPut.result(mx.unPut.result), mf.unPut.builder + mx.unPut.builder}};
    }
    // The results are handed on by move: traverse gathers its results through liftA2, and a copy
    // of the gathered list at every element made it quadratic.
    template <class F, class A, class B>
    static auto liftA2(F f, PutM<A> ma, PutM<B> mb) -> PutM<std::decay_t<std::invoke_result_t<F&, A, B>>> {
        auto r = f(std::move(ma.unPut.result), std::move(mb.unPut.result));
        return {{std::move(r), std::move(ma.unPut.builder) + mb.unPut.builder}};
    }
    template <class A, class B>
    static PutM<B> then_(const PutM<A>& ma, PutM<B> mb) {
        return then(ma, std::move(mb));
    }
    template <class A, class B>
    static PutM<A> before(PutM<A> ma, const PutM<B>& mb) {
        return thenFirst(std::move(ma), mb);
    }
};

} // namespace qz::Data::Binary::Put

namespace qz {
template <class A>
struct TagOfTrait<Data::Binary::Put::PutM<A>> {
    using type = Data::Binary::Put::PutMF;
};
} // namespace qz
