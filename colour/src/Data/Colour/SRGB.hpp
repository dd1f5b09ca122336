#pragma once
// Gamma-encoded sRGB: fractions of the unit interval, bounded integers (bytes in particular)
// and the six-digit hexadecimal web form. The transfer function's constants are exact
// rationals, converted into each channel type once and then shared.
#include "Data/Colour/RGBSpace.hpp"
#include "qz/Floating.hpp"

#include <array>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

namespace qz::Data::Colour::SRGB {

using Internal::Colour;

namespace detail {
template <class A>
struct TransferConstants {
    A one, encodeThreshold, decodeThreshold, slope, offset, onePlusOffset, exponent, invExponent;
};
template <qz::Fractional A>
TransferConstants<A> makeTransferConstants() {
    using namespace Num;
    TransferConstants<A> c{lit<A>(1), rat<A>(7827, 2500000), rat<A>(809, 20000), rat<A>(323, 25), rat<A>(11, 200),
                           A{}, rat<A>(12, 5), A{}};
    c.onePlusOffset = add(c.one, c.offset);
    c.invExponent = dvd(c.one, c.exponent);
    return c;
}
// Converted at every use; a machine float's conversion is pure, so its copy is kept.
template <qz::Fractional A>
decltype(auto) transferConstants() {
    if constexpr (MachineFloat<A>) {
        static const TransferConstants<A> k = makeTransferConstants<A>();
        return (k);
    } else {
        return makeTransferConstants<A>();
    }
}
// The integer type's largest value in the channel type.
template <class A, class B>
A boundedScale() {
    if constexpr (MachineFloat<A> && std::is_integral_v<B>) return static_cast<A>(qz::maxBound<B>());
    else return qz::fromInteger<A>(qz::toInteger(qz::maxBound<B>()));
}
template <class A, class B>
A fromBounded(const B& x) {
    if constexpr (MachineFloat<A> && std::is_integral_v<B>) return static_cast<A>(x);
    else return qz::fromInteger<A>(qz::toInteger(x));
}
String hex24(Word8 r, Word8 g, Word8 b);
// The three bytes of six hexadecimal digits after an optional "#", and how much was read.
std::optional<std::pair<std::array<Word8, 3>, std::size_t>> readHex24(std::u32string_view t);
[[noreturn]] void sRGB24readError(std::source_location where = std::source_location::current());
} // namespace detail

namespace detail {
template <class A>
A encode(const TransferConstants<A>& k, const A& v) {
    if (v == k.one) return k.one;
    if (v <= k.encodeThreshold) return Num::mul(k.slope, v);
    return Num::sub(Num::mul(k.onePlusOffset, qz::powerFloating(v, k.invExponent)), k.offset);
}
template <class A>
A decode(const TransferConstants<A>& k, const A& e) {
    if (e == k.one) return k.one;
    if (e <= k.decodeThreshold) return Num::dvd(e, k.slope);
    return qz::powerFloating(Num::dvd(Num::add(e, k.offset), k.onePlusOffset), k.exponent);
}
} // namespace detail

template <class A>
    requires std::totally_ordered<A> && qz::Floating<A>
A transferFunction(const A& v) {
    return detail::encode(detail::transferConstants<A>(), v);
}
template <class A>
    requires std::totally_ordered<A> && qz::Floating<A>
A invTransferFunction(const A& e) {
    return detail::decode(detail::transferConstants<A>(), e);
}
template <class A>
    requires std::totally_ordered<A> && qz::Floating<A>
Colour<A> sRGB(const A& r, const A& g, const A& b) {
    const auto& k = detail::transferConstants<A>();
    // Red first: the arguments of a call would be decoded in the compiler's order.
    A lr = detail::decode(k, r);
    A lg = detail::decode(k, g);
    A lb = detail::decode(k, b);
    return Internal::RGB(std::move(lr), std::move(lg), std::move(lb));
}
template <class A>
    requires std::totally_ordered<A> && qz::Floating<A>
RGB::RGB<A> toSRGB(const Colour<A>& c) {
    const auto& k = detail::transferConstants<A>();
    return {detail::encode(k, c.red.value), detail::encode(k, c.green.value), detail::encode(k, c.blue.value)};
}
template <class A, class B>
    requires std::totally_ordered<A> && qz::Floating<A> && qz::Integral<B> && qz::Bounded<B>
Colour<A> sRGBBounded(const B& r, const B& g, const B& b) {
    const A m = detail::boundedScale<A, B>();
    const A fr = Num::dvd(detail::fromBounded<A>(r), m);
    const A fg = Num::dvd(detail::fromBounded<A>(g), m);
    const A fb = Num::dvd(detail::fromBounded<A>(b), m);
    return sRGB(fr, fg, fb);
}
template <class B, class A>
    requires qz::RealFrac<A> && qz::Floating<A> && qz::Integral<B> && qz::Bounded<B>
RGB::RGB<B> toSRGBBounded(const Colour<A>& c) {
    const RGB::RGB<A> e = toSRGB(c);
    const A m = detail::boundedScale<A, B>();
    return {Internal::quantize<B>(Num::mul(m, e.channelRed)), Internal::quantize<B>(Num::mul(m, e.channelGreen)),
            Internal::quantize<B>(Num::mul(m, e.channelBlue))};
}
template <class A>
    requires std::totally_ordered<A> && qz::Floating<A>
Colour<A> sRGB24(Word8 r, Word8 g, Word8 b) {
    return sRGBBounded<A, Word8>(r, g, b);
}
template <class A>
    requires qz::RealFrac<A> && qz::Floating<A>
RGB::RGB<Word8> toSRGB24(const Colour<A>& c) {
    return toSRGBBounded<Word8>(c);
}
// "#" and two lower-case hexadecimal digits per byte, in front of what out holds after.
template <class A>
    requires qz::RealFrac<A> && qz::Floating<A>
void sRGB24shows(const Colour<A>& c, String& out) {
    const RGB::RGB<Word8> v = toSRGB24(c);
    out += detail::hex24(v.channelRed, v.channelGreen, v.channelBlue);
}
template <class A>
    requires qz::RealFrac<A> && qz::Floating<A>
String sRGB24show(const Colour<A>& c) {
    String out;
    sRGB24shows(c, out);
    return out;
}
// One reading of six hexadecimal digits (either case) after an optional "#", with the text
// after the sixth digit; nothing is skipped before them.
template <class A>
    requires std::totally_ordered<A> && qz::Floating<A>
ReadS<Colour<A>> sRGB24reads(std::u32string_view t) {
    ReadS<Colour<A>> out;
    if (auto h = detail::readHex24(t)) out.emplace_back(sRGB24<A>(h->first[0], h->first[1], h->first[2]), t.substr(h->second));
    return out;
}
// Exactly six hexadecimal digits, with or without a leading "#"; anything else raises
// "Data.Colour.SRGB.sRGB24read: no parse".
template <class A>
    requires std::totally_ordered<A> && qz::Floating<A>
Colour<A> sRGB24read(std::u32string_view t) {
    auto rs = sRGB24reads<A>(t);
    if (rs.size() != 1 || !rs[0].second.empty()) detail::sRGB24readError();
    return rs[0].first;
}
template <class A>
    requires std::totally_ordered<A> && qz::Floating<A>
RGBSpace::RGBSpace<A> sRGBSpace() {
    return {SRGB::Linear::sRGBGamut(),
            {[](const A& v) { return transferFunction(v); }, [](const A& e) { return invTransferFunction(e); },
             FractionalInstance<A>::recip(Num::rat<A>(11, 5))}};
}

} // namespace qz::Data::Colour::SRGB
