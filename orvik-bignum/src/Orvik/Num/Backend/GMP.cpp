/*
 * Runs the integer operations that need a sign: extended gcd, modular inverse and modular power.
 * Each splits its signed operand into a sign and a magnitude, folds the sign into the limb count
 * for the C layer, and lets that write into arrays sized beforehand for the largest possible
 * result. The size that comes back then shrinks the array before it becomes a number again.
 */
#include "Orvik/Num/Backend/GMP.hpp"

#include "Orvik/Num/Integer.hpp"
#include "Orvik/Num/Natural.hpp"

namespace qz::Orvik::Num::Backend::GMP {

namespace I = qz::Orvik::Num::Integer;
namespace N = qz::Orvik::Num::Natural;

namespace {
// The signed size GMP views take: the limb count, negated for a negative value.
Int signedSize(Int sign, const WordArray& mag) noexcept {
    // Only 1 means negative: two limbs with sign 1 give -2. Zero has no limbs, so its size is 0
    // under either sign.
    return sign == 1 ? -mag.size() : mag.size();
}
} // namespace

std::tuple<I::Integer, I::Integer, I::Integer> integer_gcde(const I::Integer& a, const I::Integer& b) {
    auto [signA, magA] = I::integerToBigNatSign(a);
    auto [signB, magB] = I::integerToBigNatSign(b);
    const Int sa = magA.size(), sb = magB.size();
    MutableWordArray g = WA::newWordArray(sa < sb ? sa : sb);
    // Each cofactor is bounded by the other operand, hence the crossed sizes: 240 and 46 give g =
    // 2, s = -9, t = 47.
    MutableWordArray s = WA::newWordArray(sb);
    MutableWordArray t = WA::newWordArray(sa);
    // Size cells, in the order s, t, g.
    std::int32_t cells[3] = {0, 0, 0};
    ::integer_gmp_gcdext(s.data(), &cells[0], t.data(), &cells[1], g.data(), &cells[2],
                         magA.data(), signedSize(signA, magA), magB.data(),
                         signedSize(signB, magB));
    // Widening before negating keeps even the lowest 32-bit value from overflowing.
    auto magnitude = [](std::int32_t n) { return static_cast<Int>(n < 0 ? -Int(n) : Int(n)); };
    WA::mwaSetSize(s, magnitude(cells[0]));
    WA::mwaSetSize(t, magnitude(cells[1]));
    // The gcd is never negative, so its cell is already a plain limb count.
    WA::mwaSetSize(g, cells[2]);
    return {I::integerFromBigNat(WA::unsafeFreeze(std::move(g))),
            I::integerFromBigNatSign(cells[0] < 0 ? 1 : 0, WA::unsafeFreeze(std::move(s))),
            I::integerFromBigNatSign(cells[1] < 0 ? 1 : 0, WA::unsafeFreeze(std::move(t)))};
}

WordArray sbignat_recip_mod(Int sign, const WordArray& x, const WordArray& m) {
    return WA::withNewWordArray(m.size(), [&](const MutableWordArray& r) {
        Int k = ::integer_gmp_invert(r.data(), x.data(), signedSize(sign, x), m.data(), m.size());
        WA::mwaSetSize(r, k);
    });
}

std::optional<N::Natural> integer_recip_mod(const I::Integer& x, const N::Natural& m) {
    WordArray mb = N::naturalToBigNat(m);
    auto [sign, mag] = I::integerToBigNatSign(x);
    WordArray r = sbignat_recip_mod(sign, mag, mb);
    // With m >= 2 an inverse is never zero, so an empty result can only mean there is none: 2
    // modulo 4, for example.
    if (r.size() == 0) return std::nullopt;
    return N::naturalFromBigNat(r);
}

N::Natural integer_powmod(const I::Integer& b, const N::Natural& e, const N::Natural& m) {
    // Plain variables rather than a structured binding: clang before 16 cannot capture one.
    const auto signMag = I::integerToBigNatSign(b);
    const Int sign = signMag.first;
    const WordArray& mag = signMag.second;
    WordArray eb = N::naturalToBigNat(e);
    WordArray mb = N::naturalToBigNat(m);
    WordArray r = WA::withNewWordArray(mb.size(), [&](const MutableWordArray& out) {
        // A negative base still gives a result in [0, m): (-2)^3 mod 5 passes size -1 and yields
        // 2.
        Int k = ::integer_gmp_powm(out.data(), mag.data(), signedSize(sign, mag), eb.data(),
                                   eb.size(), mb.data(), mb.size());
        WA::mwaSetSize(out, k);
    });
    return N::naturalFromBigNat(r);
}

} // namespace qz::Orvik::Num::Backend::GMP
