#pragma once
// A lag-256 multiply-with-carry generator with 32-bit outputs (period about 2^8222), its uniform
// values of the numeric types, seeds, and seeding from the system random device.
//
// A Gen is mutable, used by one thread at a time, and held by the code that made it: it moves
// but never copies, since a silent copy would replay the same stream; `save` and `restore`
// are the explicit copies. Draws are direct calls on Gen&; `uniform<T, M>` and
// `uniformR<T, M>` give the same draws as actions of a primitive monad M.
#include "Control/Monad/Primitive.hpp"
#include "Data/Vector/Generic.hpp"
#include "Data/Vector/Primitive.hpp"
#include "System/Random/Internal.hpp"
#include "System/Random/MWC/Step.hpp"
#include "qz/Show.hpp"
#include "qz/Lazy.hpp"
#include "qz/RunAction.hpp"
#include "qz/Types.hpp"

#include <array>
#include <concepts>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::System::Random::MWC {

class Seed;

class Gen {
public:
    Gen(const Gen&) = delete;
    Gen& operator=(const Gen&) = delete;
    Gen(Gen&&) noexcept = default;
    Gen& operator=(Gen&&) noexcept = default;

    // One step's output.
    Word32 uniformWord32() noexcept { return detail::step(q_.data()); }
    // Two steps, the first in the high half.
    Word64 uniformWord64() noexcept { return detail::step2(q_.data()); }
    // The low bits of one whole step.
    Word8 uniformWord8() noexcept { return static_cast<Word8>(uniformWord32()); }
    Word16 uniformWord16() noexcept { return static_cast<Word16>(uniformWord32()); }

    // The 258 words: lags, index (ioff), carry (coff).
    const Word32* words() const noexcept { return q_.data(); }
    static constexpr Int size() noexcept { return 258; }

private:
    Gen() noexcept = default;
    friend Gen restore(const Seed& s);
    template <class At>
    friend Gen initializeWith(Int len, At at);

    std::array<Word32, 258> q_;
};

// State threads are not told apart by type: one generator type serves input/output and ST.
using GenIO = Gen;
using GenST = Gen;

// ---------------------------------------------------------------------------------------
// Uniform values: VariateInstance<T> { static T uniform(Gen&); static T uniformR(pair<T,T>, Gen&); }

template <class T>
struct VariateInstance;
template <class T>
concept Variate = requires(Gen& g, const std::pair<T, T>& b) {
    { VariateInstance<T>::uniform(g) } -> std::same_as<T>;
    { VariateInstance<T>::uniformR(b, g) } -> std::same_as<T>;
};

template <Variate T>
T uniform(Gen& g) {
    return VariateInstance<T>::uniform(g);
}
// Between the two bounds, given in either order for the integral types.
template <Variate T>
T uniformR(const std::pair<T, T>& bounds, Gen& g) {
    return VariateInstance<T>::uniformR(bounds, g);
}
// The same draws as actions of the primitive monad M; g must outlive the action.
template <Variate T, Control::Monad::Primitive::PrimMonad M>
auto uniform(Gen& g) {
    return Control::Monad::Primitive::primitive<M>([&g] { return VariateInstance<T>::uniform(g); });
}
template <Variate T, Control::Monad::Primitive::PrimMonad M>
auto uniformR(const std::pair<T, T>& bounds, Gen& g) {
    return Control::Monad::Primitive::primitive<M>([bounds, &g] { return VariateInstance<T>::uniformR(bounds, g); });
}

namespace detail {

template <class U>
U drawBits(Gen& g) noexcept {
    if constexpr (sizeof(U) == 1) return g.uniformWord8();
    else if constexpr (sizeof(U) == 2) return g.uniformWord16();
    else if constexpr (sizeof(U) == 4) return g.uniformWord32();
    else return g.uniformWord64();
}

// 0..r by rejection: n = r + 1 values, buckets = M div n, candidates from limit = buckets·n up
// are drawn again, and the quotient (the candidate's high part) picks the value. draw() gives
// one whole-width candidate.
template <class U, class Draw>
U uniformUpToWith(U r, Draw&& draw) {
    U n = static_cast<U>(r + 1);
    if (n == 0) return draw();
    U buckets = static_cast<U>(static_cast<U>(~U{0}) / n);
    U limit = static_cast<U>(buckets * n);
    U x;
    do {
        x = draw();
    } while (x >= limit);
    return static_cast<U>(x / buckets);
}
template <class U>
U uniformUpTo(U r, Gen& g) noexcept {
    return uniformUpToWith<U>(r, [&g] { return drawBits<U>(g); });
}

// Bounds in either order (signed or unsigned comparison by the type); the range arithmetic is
// done on the unsigned bit patterns.
template <class T, class Draw>
T uniformRWith(const std::pair<T, T>& b, Draw&& draw) {
    using U = std::make_unsigned_t<T>;
    T lo = b.first < b.second ? b.first : b.second;
    T hi = b.first < b.second ? b.second : b.first;
    U r = static_cast<U>(static_cast<U>(hi) - static_cast<U>(lo));
    // The whole type: the draw itself, as `uniform` gives it.
    if (r == static_cast<U>(~U{0})) return static_cast<T>(draw());
    return static_cast<T>(static_cast<U>(static_cast<U>(lo) + uniformUpToWith<U>(r, draw)));
}

template <class T>
struct IntegralVariate {
    using U = std::make_unsigned_t<T>;
    static T uniform(Gen& g) noexcept { return static_cast<T>(drawBits<U>(g)); }
    static T uniformR(const std::pair<T, T>& b, Gen& g) noexcept {
        return uniformRWith<T>(b, [&g] { return drawBits<U>(g); });
    }
};

} // namespace detail

// The ten integral members (Int is Int64 and Word is Word64 here).
template <class T>
    requires(std::is_same_v<T, Int8> || std::is_same_v<T, Int16> || std::is_same_v<T, Int32> ||
             std::is_same_v<T, Int64> || std::is_same_v<T, Word8> || std::is_same_v<T, Word16> ||
             std::is_same_v<T, Word32> || std::is_same_v<T, Word64>)
struct VariateInstance<T> : detail::IntegralVariate<T> {};

namespace detail {
// x as the operation that made it rounded it. These draws are inline in the caller's program,
// whose flags may let the compiler fuse a product into the sum after it (one rounding where
// the draws round twice): the barrier keeps every operation rounded on its own.
template <class T>
inline T rounded(T x) noexcept {
#if defined(__x86_64__) || defined(__i386__)
    __asm__("" : "+x"(x));
#elif defined(__aarch64__)
    __asm__("" : "+w"(x));
#else
    volatile T v = x;
    x = v;
#endif
    return x;
}
} // namespace detail

// (2N + 1)·2^-53 for N = ((x1 xor 2^31) << 20) | (x2 & 0xFFFFF): strictly inside (0, 1). Each
// operation is exact, in the order written.
inline Double doubleFromWords(Word32 x1, Word32 x2) noexcept {
    Double a = detail::rounded(static_cast<Double>(static_cast<Int32>(x1)) * 0x1p-32);
    Double b = a + 0x1.0000000000001p-1; // 0.5 + 2^-53
    Double c = detail::rounded(static_cast<Double>(x2 & 0xFFFFF) * 0x1p-52);
    return b + c;
}
// In (0, 1]; three rounded single-precision operations.
inline Float floatFromWord(Word32 w) noexcept {
    Float f = static_cast<Float>(static_cast<Int32>(w));
    Float a = detail::rounded(f * 0x1p-32f);
    Float b = a + 0.5f;
    return b + 0x1p-33f;
}

template <>
struct VariateInstance<Double> {
    static Double uniform(Gen& g) noexcept {
        Word64 w = g.uniformWord64();
        return doubleFromWords(static_cast<Word32>(w >> 32), static_cast<Word32>(w));
    }
    // x1 + (x2 - x1)·d: bounds neither ordered nor checked.
    static Double uniformR(const std::pair<Double, Double>& b, Gen& g) noexcept {
        Double d = uniform(g);
        Double t = b.second - b.first;
        Double p = detail::rounded(t * d);
        return b.first + p;
    }
};
template <>
struct VariateInstance<Float> {
    static Float uniform(Gen& g) noexcept { return floatFromWord(g.uniformWord32()); }
    static Float uniformR(const std::pair<Float, Float>& b, Gen& g) noexcept {
        Float f = uniform(g);
        Float t = b.second - b.first;
        Float p = detail::rounded(t * f);
        return b.first + p;
    }
};
template <>
struct VariateInstance<bool> {
    static bool uniform(Gen& g) noexcept { return (g.uniformWord32() & 1) != 0; }
    // Equal bounds take no step.
    static bool uniformR(const std::pair<bool, bool>& b, Gen& g) noexcept {
        return b.first == b.second ? b.first : uniform(g);
    }
};

// Components drawn first to last; the lower tuple gives each component its first bound.
template <Variate A, Variate B>
struct VariateInstance<std::pair<A, B>> {
    static std::pair<A, B> uniform(Gen& g) {
        A a = MWC::uniform<A>(g);
        return {std::move(a), MWC::uniform<B>(g)};
    }
    static std::pair<A, B> uniformR(const std::pair<std::pair<A, B>, std::pair<A, B>>& b, Gen& g) {
        A a = MWC::uniformR<A>({b.first.first, b.second.first}, g);
        return {std::move(a), MWC::uniformR<B>({b.first.second, b.second.second}, g)};
    }
};
template <Variate... Ts>
    requires(sizeof...(Ts) >= 2 && sizeof...(Ts) <= 4)
struct VariateInstance<std::tuple<Ts...>> {
    // Braced initialisation runs the draws left to right.
    static std::tuple<Ts...> uniform(Gen& g) { return std::tuple<Ts...>{MWC::uniform<Ts>(g)...}; }
    static std::tuple<Ts...> uniformR(const std::pair<std::tuple<Ts...>, std::tuple<Ts...>>& b, Gen& g) {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return std::tuple<Ts...>{MWC::uniformR<Ts>({std::get<I>(b.first), std::get<I>(b.second)}, g)...};
        }(std::index_sequence_for<Ts...>{});
    }
};

// ---------------------------------------------------------------------------------------
// Seeds

using SeedVector = Data::Vector::Primitive::Vector<Word32>;

// The 256 lags behind `create` and every seed shorter than 256 words.
const SeedVector& defaultSeed();

// A frozen generator state: always 258 words (lags, index, carry).
class Seed {
public:
    const SeedVector& vector() const noexcept { return v_; }
    friend bool operator==(const Seed& a, const Seed& b) noexcept;

private:
    explicit Seed(SeedVector v) : v_(std::move(v)) {}
    friend Seed save(const Gen& g);
    template <class At>
    friend Seed toSeedWith(Int len, At at);
    SeedVector v_;
};

// The seed's 258 words, shared.
inline const SeedVector& fromSeed(const Seed& s) noexcept { return s.vector(); }

// Expansion of L seed words into a state: the first min(L, 256) are lags; the rest of the lags
// are the default table mixed with the words (or the table itself for L = 0). Only a 258-word
// seed gives its own index (mod 256) and carry (mod the multiplier); every other length gives
// index 255 and carry 362436.
namespace detail {
template <class At>
void expandSeed(Word32* q, Int len, At at) {
    const Word32* d = defaultSeed().data();
    for (Int k = 0; k < 256; ++k) {
        if (k < len) q[k] = at(k);
        else if (len == 0) q[k] = d[k];
        else q[k] = d[k] ^ at(k % len);
    }
    if (len == 258) {
        q[ioff] = at(ioff) & 255;
        q[coff] = at(coff) % mwcMultiplier;
    } else {
        q[ioff] = 255;
        q[coff] = 362436;
    }
}

template <class V>
concept WordVector = requires(const V& v, Int i) {
    { v.basicLength() } -> std::convertible_to<Int>;
    { v.basicUnsafeIndex(i) } -> std::convertible_to<Word32>;
};
} // namespace detail

template <class At>
Seed toSeedWith(Int len, At at) {
    auto mv = SeedVector::Mutable::basicUnsafeNew(258);
    detail::expandSeed(mv.data(), len, at);
    return Seed(SeedVector::basicUnsafeFreeze(mv));
}
template <class At>
Gen initializeWith(Int len, At at) {
    Gen g;
    detail::expandSeed(g.q_.data(), len, at);
    return g;
}

// From a vector of words of any vector type, or a list of them.
template <detail::WordVector V>
Seed toSeed(const V& v) {
    return toSeedWith(v.basicLength(), [&v](Int i) { return static_cast<Word32>(v.basicUnsafeIndex(i)); });
}
inline Seed toSeed(const std::vector<Word32>& v) {
    return toSeedWith(static_cast<Int>(v.size()), [&v](Int i) { return v[static_cast<std::size_t>(i)]; });
}
template <detail::WordVector V>
Gen initialize(const V& v) {
    return initializeWith(v.basicLength(), [&v](Int i) { return static_cast<Word32>(v.basicUnsafeIndex(i)); });
}
inline Gen initialize(const std::vector<Word32>& v) {
    return initializeWith(static_cast<Int>(v.size()), [&v](Int i) { return v[static_cast<std::size_t>(i)]; });
}

// The default generator: lags `defaultSeed`, index 255, carry 362436.
Gen create();
// Copies of every word, in new storage.
Seed save(const Gen& g);
Gen restore(const Seed& s);

// The same as actions of the primitive monad M: each allocates or copies when it is run, once
// per run. save's generator must outlive the action.
template <Control::Monad::Primitive::PrimMonad M>
auto create() {
    return Control::Monad::Primitive::primitive<M>([] { return create(); });
}
template <Control::Monad::Primitive::PrimMonad M, class V>
    requires detail::WordVector<V> || std::same_as<V, std::vector<Word32>>
auto initialize(V v) {
    return Control::Monad::Primitive::primitive<M>([v = std::move(v)] { return initialize(v); });
}
template <Control::Monad::Primitive::PrimMonad M>
auto save(const Gen& g) {
    return Control::Monad::Primitive::primitive<M>([&g] { return save(g); });
}
template <Control::Monad::Primitive::PrimMonad M>
auto restore(Seed s) {
    return Control::Monad::Primitive::primitive<M>([s = std::move(s)] { return restore(s); });
}

// Identity functions that fix the generator type of an action.
template <class F>
    requires std::is_invocable_v<F&, GenIO&>
F asGenIO(F f) {
    return f;
}
template <class F>
    requires std::is_invocable_v<F&, GenST&>
F asGenST(F f) {
    return f;
}

// A new vector of n values of the element type's uniform class, drawn in index order through
// the generator's stateful class; the allocation refuses a negative n before any draw.
template <class V, Random::Internal::StatefulGen G>
V uniformVector(G& g, Int n) {
    using MV = typename V::Mutable;
    MV mv = Data::Vector::Generic::Mutable::MVectorInstance<MV>::basicUnsafeNew(n);
    using T = std::remove_cvref_t<decltype(mv.basicUnsafeRead(0))>;
    for (Int i = 0; i < n; ++i) mv.basicUnsafeWrite(i, Random::Internal::uniformM<T>(g));
    return Data::Vector::Generic::VectorInstance<V>::basicUnsafeFreeze(mv);
}
// The same as an action of the primitive monad M, drawing when it is run; g must outlive it.
template <class V, Control::Monad::Primitive::PrimMonad M, Random::Internal::StatefulGen G>
auto uniformVector(G& g, Int n) {
    return Control::Monad::Primitive::primitive<M>([&g, n] { return uniformVector<V>(g, n); });
}

// ---------------------------------------------------------------------------------------
// Seeding from the system

namespace detail {
template <class T>
struct IsLazy : std::false_type {};
template <class T>
struct IsLazy<qz::Lazy<T>> : std::true_type {};
} // namespace detail

// Algorithm: 256 words from the system random device; if it cannot be read (or ends early),
// three words from the clocks, with two warning lines on standard error the first time in the
// process.
Seed createSystemSeed();
// The same words, expanded straight into a generator.
GenIO createSystemRandom();

// Runs act on a fresh system-seeded generator and returns its result. The generator lives only
// for the call, so an action act gives (a state-thread or input/output action) is run here,
// once, and its result returned. The state-thread form evaluates the result before returning
// it: a deferred one is forced (and its failure raised) inside the call; the other form hands
// it back as it is.
template <class F>
    requires std::is_invocable_v<F&, GenST&>
auto withSystemRandomST(F act) {
    Gen g = restore(createSystemSeed());
    auto r = qz::callAndRun(act, g);
    if constexpr (detail::IsLazy<decltype(r)>::value) (void)r.force();
    return r;
}
template <class F>
    requires std::is_invocable_v<F&, GenIO&>
auto withSystemRandom(F act) {
    Gen g = restore(createSystemSeed());
    return qz::callAndRun(act, g);
}
// act returns an action of the primitive monad M; it is run as an input/output action.
template <Control::Monad::Primitive::PrimBase M, class F>
auto withSystemRandom(F act) {
    Gen g = restore(createSystemSeed());
    auto m = act(g);
    return Control::Monad::Primitive::PrimBaseInstance<M>::internal(std::move(m))();
}

namespace detail {
// Algorithm 1 of system seeding over a given device path.
std::vector<Word32> systemSeedWords(const std::string& device);
// Whether a fallback to the clock has happened in this process.
bool seedCreatetionWarned() noexcept;
} // namespace detail

} // namespace qz::System::Random::MWC

// ---------------------------------------------------------------------------------------
// Instances of the random-number classes

template <>
struct qz::System::Random::Internal::StatefulGenInstance<qz::System::Random::MWC::Gen>
    : StatefulGenDefaults<qz::System::Random::MWC::Gen> {
    using Gen = qz::System::Random::MWC::Gen;
    static Word32 uniformWord32R(Word32 r, Gen& g) noexcept { return MWC::detail::uniformUpTo<Word32>(r, g); }
    static Word64 uniformWord64R(Word64 r, Gen& g) noexcept { return MWC::detail::uniformUpTo<Word64>(r, g); }
    static Word8 uniformWord8(Gen& g) noexcept { return g.uniformWord8(); }
    static Word16 uniformWord16(Gen& g) noexcept { return g.uniformWord16(); }
    static Word32 uniformWord32(Gen& g) noexcept { return g.uniformWord32(); }
    static Word64 uniformWord64(Gen& g) noexcept { return g.uniformWord64(); }
    static ByteArray uniformByteArrayM(bool pinned, Int n, Gen& g) {
        return fillByteArrayWith(pinned, n, [&g] { return g.uniformWord64(); });
    }
};

template <>
struct qz::System::Random::Internal::FrozenGenInstance<qz::System::Random::MWC::Seed> {
    using MutableGen = qz::System::Random::MWC::Gen;
    using Seed = qz::System::Random::MWC::Seed;
    static Seed freezeGen(const MutableGen& g) { return MWC::save(g); }
    // "length mismatch" unless the seed has the generator's 258 words; the generator is then
    // left as it was.
    static void overwriteGen(MutableGen& g, const Seed& s);
    template <class Fn>
    static auto modifyGen(MutableGen& g, Fn&& f) {
        auto [a, s] = std::forward<Fn>(f)(MWC::save(g));
        overwriteGen(g, s);
        return a;
    }
};

template <>
struct qz::System::Random::Internal::ThawedGenInstance<qz::System::Random::MWC::Seed> {
    static qz::System::Random::MWC::Gen thawGen(const qz::System::Random::MWC::Seed& s) { return MWC::restore(s); }
};

// "Seed [w0,w1,…]", parenthesised from precedence 11.
template <>
struct qz::ShowInstance<qz::System::Random::MWC::Seed> : qz::ShowDefaults<qz::System::Random::MWC::Seed> {
    static void showsPrec(Int d, const qz::System::Random::MWC::Seed& s, String& out);
};
