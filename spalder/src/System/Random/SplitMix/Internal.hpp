#pragma once
// What the 64- and 32-bit generators share: their text form and the digit walk of
// `nextInteger`. Each generator module instantiates these for its own word width.
#include "Orvik/Num/Integer.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"
#include "qz/Types.hpp"

#include <bit>
#include <string_view>
#include <utility>

namespace qz::System::Random::SplitMix::Internal {

using Orvik::Num::Integer::Integer;

// "SMGen seed gamma", both in unsigned decimal; parenthesised from precedence 11.
template <class W>
void showGen(Int d, W seed, W gamma, String& out) {
    showParen(
        d >= 11,
        [&](String& o) {
            o.append(U"SMGen ");
            qz::showsPrec(11, seed, o);
            o.push_back(U' ');
            qz::showsPrec(11, gamma, o);
        },
        out);
}

// The lexeme "SMGen", then the seed and the gamma read as words at precedence 11; only odd
// gammas are kept. Every alternative of the word readers is returned, in their order.
template <class Gen, class W>
ReadS<Gen> readGen(Int d, std::u32string_view s) {
    return readParen(
        d > 10,
        [](std::u32string_view in) {
            ReadS<Gen> out;
            auto rest = expectP(Lexeme::Kind::Ident, U"SMGen", in);
            if (!rest) return out;
            for (auto& [seed, r1] : qz::readsPrec<W>(11, *rest))
                for (auto& [gamma, r2] : qz::readsPrec<W>(11, r1))
                    if ((gamma & 1) != 0) out.emplace_back(Gen{seed, gamma}, r2);
            return out;
        },
        s);
}

// A uniform value in [0, range] for range >= 1, from base-2^Bits digits drawn most significant
// first: the lead digit masked to the width of range's top digit, the others whole. A value
// above range discards the whole attempt. next(g) gives (digit, successor).
template <unsigned Bits, class Gen, class Next>
std::pair<Integer, Gen> uniformUpTo(const Integer& range, Gen g, Next&& next) {
    using W = decltype(next(g).first);
    static const Integer base = Integer(1) << Word{Bits}; // computed once, shared
    Word k = 0;
    Integer t = range;
    while (t >= base) {
        ++k;
        t = t >> Word{Bits};
    }
    const W top = static_cast<W>(Orvik::Num::Integer::integerToWord64(t));
    const W leadMask = static_cast<W>(~W{0} >> std::countl_zero(top));
    for (;;) {
        auto [w0, g1] = next(g);
        g = g1;
        Integer acc = Orvik::Num::Integer::integerFromWord64(static_cast<Word64>(w0 & leadMask));
        for (Word i = 0; i < k; ++i) {
            auto [w, g2] = next(g);
            g = g2;
            acc = (acc << Word{Bits}) + Orvik::Num::Integer::integerFromWord64(w);
        }
        if (acc <= range) return {std::move(acc), g};
    }
}

// nextInteger's bounds: equal bounds give lo and g untouched; otherwise the smaller bound plus
// a uniform value up to the distance.
template <unsigned Bits, class Gen, class Next>
std::pair<Integer, Gen> nextIntegerWith(const Integer& lo, const Integer& hi, Gen g, Next&& next) {
    switch (Orvik::Num::Integer::integerCompare(lo, hi)) {
    case EQ: return {lo, g};
    case LT: {
        auto [x, g1] = uniformUpTo<Bits>(hi - lo, g, next);
        return {x + lo, g1};
    }
    default: {
        auto [x, g1] = uniformUpTo<Bits>(lo - hi, g, next);
        return {x + hi, g1};
    }
    }
}

} // namespace qz::System::Random::SplitMix::Internal
