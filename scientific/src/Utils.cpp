#include "Utils.hpp"

#include "Data/Text/Internal/Builder/RealFloat/Functions.hpp"
#include "qz/Exception.hpp"

#include <array>
#include <bit>

namespace qz::Utils {

namespace I = Orvik::Num::Integer;

const Integer* expts10() {
    // Filled whole on first demand: squaring for even slots, one multiplication by ten for
    // odd ones, as the lazy table would compute them.
    static const std::array<Integer, maxExpt> table = [] {
        std::array<Integer, maxExpt> t;
        t[0] = Integer::IS(1);
        t[1] = Integer::IS(10);
        for (Int i = 2; i < maxExpt; i += 2) {
            t[std::size_t(i)] = I::integerMul(t[std::size_t(i / 2)], t[std::size_t(i / 2)]);
            t[std::size_t(i + 1)] = I::integerMul(t[std::size_t(i)], Integer::IS(10));
        }
        return t;
    }();
    return table.data();
}

Integer magnitudeInteger(Word e) {
    if (e < Word(maxExpt)) return expts10()[e];
    if (e > powerLimit) throwOverflow();
    return I::integerMul(expts10()[maxExpt - 1], qz::power(Integer::IS(10), Int(e) - (maxExpt - 1)));
}

std::pair<Int, std::vector<Int>> roundTo(Int d, const std::vector<Int>& ds) {
    auto [c, digits] = Data::Text::Internal::Builder::RealFloat::Functions::roundTo_f(d, true, ds);
    if (c == 0) return {0, std::move(digits)};
    if (c == 1) {
        digits.insert(digits.begin(), 1);
        return {1, std::move(digits)};
    }
    static const SrcLoc loc{"scientific", "Utils", "Utils.cpp", __LINE__ + 1, 5, __LINE__ + 1, 10};
    error("roundTo: bad Value", CallStack().push("error", loc));
}

Int integerLog10_(const Integer& n) {
    if (n.isIS()) {
        const Int v = n.smallInt();
        if (v <= 0) return 0;
        Int k = 0;
        for (Word p = 10; k < 18 && Word(v) >= p; p *= 10) ++k;
        return k;
    }
    if (I::integerIsNegative(n)) return 0;
    // 2^(b-1) <= n < 2^b; the constant lies just below log10 2, so k0 is the floor of
    // (b-1) log10 2 or one less, and the answer is k0, k0 + 1 or k0 + 2.
    const Word b = I::integerLog2(n) + 1;
    const unsigned __int128 num = (unsigned __int128)(b - 1) * 30102999566398ULL;
    Int k = Int(num / 100000000000000ULL);
    Integer p = magnitudeInteger(Word(k + 1));
    while (I::integerGe(n, p)) {
        ++k;
        p = I::integerMul(p, Integer::IS(10));
    }
    return k;
}

} // namespace qz::Utils
