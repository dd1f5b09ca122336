/*
 * Turns a character stream into a byte stream without a buffer. The step function first hands out
 * bytes left over from the last character and pulls a new one from the inner stream only when none
 * remain. The four named entry points just fix the target encoding of the shared template.
 */
#pragma once
// A character stream re-streamed as the bytes of UTF-16 or UTF-32 in either byte order, one
// byte per step; the bytes of a character still to come wait in the re-streaming state.
#include "Data/Text/Internal.hpp"
#include "Data/Text/Internal/Fusion/Types.hpp"

#include <variant>

namespace qz::Data::Text::Internal::Encoding::Fusion::Common {
using qz::Char;

namespace FT = Internal::Fusion::Types;

enum class Target { Utf16LE, Utf16BE, Utf32LE, Utf32BE };

template <Target T, FT::StreamOf<Char> Str>
auto restream(Str s) {
    using S = FT::StateOf<Str>;
    using R = FT::RS<S>;
    // The variant index of the state equals the number of bytes still waiting. Each yield of a
    // waiting byte lowers it by one, from RS3 through RS2 and RS1 to RS0, carrying the inner state
    // along untouched.
    auto next = [inner = std::move(s.next)](R st) -> FT::Step<R, Word8> {
        switch (st.index()) {
        case 1: {
            auto& x = std::get<1>(st);
            return FT::Yield(x.b1, R(FT::RS0<S>{std::move(x.s)}));
        }
        case 2: {
            auto& x = std::get<2>(st);
            return FT::Yield(x.b1, R(FT::RS1<S>{std::move(x.s), x.b2}));
        }
        case 3: {
            auto& x = std::get<3>(st);
            return FT::Yield(x.b1, R(FT::RS2<S>{std::move(x.s), x.b2, x.b3}));
        }
        default: break;
        }
        // Only index 0 gets here, so the end of the inner stream cannot cut off waiting bytes.
        auto r = inner(std::move(std::get<0>(st).s));
        if (r.isDone()) return FT::Done;
        // An inner skip is passed on as a skip, so one call advances the inner stream by at most
        // one step.
        if (r.isSkip()) return FT::Skip(R(FT::RS0<S>{std::move(r.state())}));
        Word32 v = static_cast<Word32>(r.elem());
        S s2 = std::move(r.state());
        if constexpr (T == Target::Utf16LE || T == Target::Utf16BE) {
            if (v <= 0xFFFF) {
                Word8 lo = Word8(v), hi = Word8(v >> 8);
                if constexpr (T == Target::Utf16LE) return FT::Yield(lo, R(FT::RS1<S>{std::move(s2), hi}));
                else return FT::Yield(hi, R(FT::RS1<S>{std::move(s2), lo}));
            }
            // Above 0xFFFF a surrogate pair is needed. For U+1F600, u is 0xF600, giving D8 3D and
            // DE 00; little endian emits 3D D8 00 DE. The low half can be taken from v, since
            // subtracting 0x10000 leaves the low ten bits unchanged.
            Word32 u = v - 0x10000;
            Word8 hH = Word8((u >> 18) + 0xD8), lH = Word8(u >> 10), hL = Word8(((v >> 8) & 3) | 0xDC), lL = Word8(v);
            if constexpr (T == Target::Utf16LE) return FT::Yield(lH, R(FT::RS3<S>{std::move(s2), hH, lL, hL}));
            else return FT::Yield(hH, R(FT::RS3<S>{std::move(s2), lH, hL, lL}));
        } else {
            // U+1F600 splits into 00 F6 01 00 from b0 to b3, the little-endian order; big endian
            // emits them reversed.
            Word8 b0 = Word8(v), b1 = Word8(v >> 8), b2 = Word8(v >> 16), b3 = Word8(v >> 24);
            if constexpr (T == Target::Utf32LE) return FT::Yield(b0, R(FT::RS3<S>{std::move(s2), b1, b2, b3}));
            else return FT::Yield(b3, R(FT::RS3<S>{std::move(s2), b2, b1, b0}));
        }
    };
    // An unknown size stays unknown.
    Internal::Fusion::Size::Size size = Internal::Fusion::Size::Unknown{};
    if (const auto* b = std::get_if<Internal::Fusion::Size::Between>(&s.size))
        size = Internal::Fusion::Size::Between{mul(b->lower, 2), mul(b->upper, 2)};
    return FT::makeStream<Word8>(std::move(next), R(FT::RS0<S>{std::move(s.s0)}), size);
}

template <FT::StreamOf<Char> Str>
auto restreamUtf16LE(Str s) {
    return restream<Target::Utf16LE>(std::move(s));
}
template <FT::StreamOf<Char> Str>
auto restreamUtf16BE(Str s) {
    return restream<Target::Utf16BE>(std::move(s));
}
template <FT::StreamOf<Char> Str>
auto restreamUtf32LE(Str s) {
    return restream<Target::Utf32LE>(std::move(s));
}
template <FT::StreamOf<Char> Str>
auto restreamUtf32BE(Str s) {
    return restream<Target::Utf32BE>(std::move(s));
}

} // namespace qz::Data::Text::Internal::Encoding::Fusion::Common
