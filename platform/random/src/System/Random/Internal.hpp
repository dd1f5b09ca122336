#pragma once
// The random-number classes. A stateful generator G (mutated in place by each draw) has the
// table StatefulGenInstance<G>; its methods are direct calls on G&, so a draw through the class
// compiles to the generator's own step. Monad-generic code lifts them with
// Control.Monad.Primitive's `primitive`.
//
//   StatefulGenInstance<G> (inherit StatefulGenDefaults<G>, define uniformWord32 or uniformWord64):
//     uniformWord32R(Word32 r, G&)  uniformWord64R(Word64 r, G&)  values 0..r
//     uniformWord8(G&)  uniformWord16(G&)  uniformWord32(G&)  uniformWord64(G&)
//     uniformByteArrayM(bool pinned, Int n, G&) -> ByteArray of max(n, 0) bytes
//     uniformShortByteString(Int n, G&)         -> ShortByteString of max(n, 0) bytes
//   FrozenGenInstance<F>:  using MutableGen; freezeGen(const MutableGen&) -> F;
//                          overwriteGen(MutableGen&, const F&); modifyGen(MutableGen&, f)
//   ThawedGenInstance<F>:  thawGen(const F&) -> MutableGen
//   UniformInstance<T>:    uniformM(G&) -> T, for every stateful G
//   RandomGenInstance<G>:  the pure generators (genWord64, genWord32, split); declared here,
//                          instances come with the pure generators themselves.
#include "Data/ByteString/Short.hpp"
#include "Data/Primitive/ByteArray.hpp"
#include "qz/Types.hpp"

#include <concepts>
#include <cstring>
#include <type_traits>
#include <utility>

namespace qz::System::Random::Internal {

using Data::Primitive::ByteArray::ByteArray;
using Data::ByteString::Short::ShortByteString;

template <class G>
struct StatefulGenInstance;

template <class G>
concept StatefulGen = requires(G& g) {
    { StatefulGenInstance<G>::uniformWord64(g) } -> std::same_as<Word64>;
};

template <StatefulGen G>
Word32 uniformWord32R(Word32 r, G& g) {
    return StatefulGenInstance<G>::uniformWord32R(r, g);
}
template <StatefulGen G>
Word64 uniformWord64R(Word64 r, G& g) {
    return StatefulGenInstance<G>::uniformWord64R(r, g);
}
template <StatefulGen G>
Word8 uniformWord8(G& g) {
    return StatefulGenInstance<G>::uniformWord8(g);
}
template <StatefulGen G>
Word16 uniformWord16(G& g) {
    return StatefulGenInstance<G>::uniformWord16(g);
}
template <StatefulGen G>
Word32 uniformWord32(G& g) {
    return StatefulGenInstance<G>::uniformWord32(g);
}
template <StatefulGen G>
Word64 uniformWord64(G& g) {
    return StatefulGenInstance<G>::uniformWord64(g);
}
template <StatefulGen G>
ByteArray uniformByteArrayM(bool pinned, Int n, G& g) {
    return StatefulGenInstance<G>::uniformByteArrayM(pinned, n, g);
}
template <StatefulGen G>
ShortByteString uniformShortByteString(Int n, G& g) {
    return StatefulGenInstance<G>::uniformShortByteString(n, g);
}

namespace detail {
// Unbiased 0..r by masking to r's bit width and rejecting what lies above r.
template <class W, class Draw>
W bitmaskWithRejection(W r, Draw&& draw) {
    W mask = r;
    for (unsigned s = 1; s < sizeof(W) * 8; s *= 2) mask |= static_cast<W>(mask >> s);
    for (;;) {
        W x = static_cast<W>(draw() & mask);
        if (x <= r) return x;
    }
}
} // namespace detail

// Byte arrays of n random bytes, eight per 64-bit draw, each word least significant byte first;
// a tail of n mod 8 bytes takes the low bytes of one more draw.
template <class Draw64>
ByteArray fillByteArrayWith(bool pinned, Int n, Draw64&& draw) {
    if (n < 0) n = 0;
    namespace BA = Data::Primitive::ByteArray;
    BA::MutableByteArray mba = pinned ? BA::newPinnedByteArray(n) : BA::newByteArray(n);
    std::byte* p = mba.contents();
    Int full = n - n % 8;
    for (Int off = 0; off < full; off += 8) {
        Word64 w = draw();
        for (int k = 0; k < 8; ++k) p[off + k] = static_cast<std::byte>(w >> (8 * k));
    }
    if (full < n) {
        Word64 w = draw();
        for (Int k = 0; full + k < n; ++k) p[full + k] = static_cast<std::byte>(w >> (8 * k));
    }
    return BA::unsafeFreezeByteArray(mba);
}

// A short byte string of max(n, 0) bytes from the generator's byte arrays.
template <StatefulGen G>
ShortByteString uniformShortByteStringM(Int n, G& g) {
    ByteArray ba = uniformByteArrayM(false, n, g);
    return ShortByteString(reinterpret_cast<const Word8*>(ba.contents()), static_cast<std::size_t>(ba.size()));
}

// Defaults of the stateful class. An instance defines uniformWord64 or uniformWord32 (or
// both); each default of the two builds on the other: a 64-bit word is two 32-bit words, the
// first in the high half, and a 32-bit word is the low half of a 64-bit one.
template <class G>
struct StatefulGenDefaults {
    using I = StatefulGenInstance<G>;
    static Word32 uniformWord32(G& g) { return static_cast<Word32>(I::uniformWord64(g)); }
    static Word64 uniformWord64(G& g) {
        Word64 hi = I::uniformWord32(g);
        return (hi << 32) | I::uniformWord32(g);
    }
    static Word8 uniformWord8(G& g) { return static_cast<Word8>(I::uniformWord32(g)); }
    static Word16 uniformWord16(G& g) { return static_cast<Word16>(I::uniformWord32(g)); }
    static Word32 uniformWord32R(Word32 r, G& g) {
        return detail::bitmaskWithRejection<Word32>(r, [&g] { return I::uniformWord32(g); });
    }
    static Word64 uniformWord64R(Word64 r, G& g) {
        return detail::bitmaskWithRejection<Word64>(r, [&g] { return I::uniformWord64(g); });
    }
    static ByteArray uniformByteArrayM(bool pinned, Int n, G& g) {
        return fillByteArrayWith(pinned, n, [&g] { return I::uniformWord64(g); });
    }
    static ShortByteString uniformShortByteString(Int n, G& g) { return uniformShortByteStringM(n, g); }
};

// ---------------------------------------------------------------------------------------
// Frozen (immutable) and thawed forms of a stateful generator.

template <class F>
struct FrozenGenInstance;
template <class F>
concept FrozenGen = requires { typename FrozenGenInstance<F>::MutableGen; };
template <FrozenGen F>
using MutableGen = typename FrozenGenInstance<F>::MutableGen;

template <FrozenGen F>
F freezeGen(const MutableGen<F>& g) {
    return FrozenGenInstance<F>::freezeGen(g);
}
template <FrozenGen F>
void overwriteGen(MutableGen<F>& g, const F& f) {
    FrozenGenInstance<F>::overwriteGen(g, f);
}
// f takes the frozen state and returns (a, the new frozen state); the generator takes the new
// state and a is returned.
template <FrozenGen F, class Fn>
auto modifyGen(MutableGen<F>& g, Fn&& f) {
    return FrozenGenInstance<F>::modifyGen(g, std::forward<Fn>(f));
}

template <class F>
struct ThawedGenInstance;
template <class F>
concept ThawedGen = FrozenGen<F> && requires(const F& f) {
    { ThawedGenInstance<F>::thawGen(f) } -> std::same_as<MutableGen<F>>;
};
template <ThawedGen F>
MutableGen<F> thawGen(const F& f) {
    return ThawedGenInstance<F>::thawGen(f);
}

// ---------------------------------------------------------------------------------------
// Uniform values of a type over its whole range.

template <class T>
struct UniformInstance;
template <class T>
concept Uniform = requires { sizeof(UniformInstance<T>); };

template <Uniform T, StatefulGen G>
T uniformM(G& g) {
    return UniformInstance<T>::uniformM(g);
}

namespace detail {
template <class T>
struct UniformByWidth {
    template <class G>
    static T uniformM(G& g) {
        if constexpr (sizeof(T) == 1) return static_cast<T>(uniformWord8(g));
        else if constexpr (sizeof(T) == 2) return static_cast<T>(uniformWord16(g));
        else if constexpr (sizeof(T) == 4) return static_cast<T>(uniformWord32(g));
        else return static_cast<T>(uniformWord64(g));
    }
};
} // namespace detail

template <std::integral T>
    requires(!std::same_as<T, bool>)
struct UniformInstance<T> : detail::UniformByWidth<T> {};

// The lowest bit of one 8-bit draw.
template <>
struct UniformInstance<bool> {
    template <class G>
    static bool uniformM(G& g) {
        return (uniformWord8(g) & 1) != 0;
    }
};

// ---------------------------------------------------------------------------------------
// Pure generators: a value that yields words and the next generator, and splits in two.
//   RandomGenInstance<G>: genWord64(const G&) -> pair<Word64, G>;
//                         genWord32(const G&) -> pair<Word32, G>; split(const G&) -> pair<G, G>

template <class G>
struct RandomGenInstance;
template <class G>
concept RandomGen = requires(const G& g) {
    { RandomGenInstance<G>::genWord64(g) } -> std::same_as<std::pair<Word64, G>>;
};

} // namespace qz::System::Random::Internal
