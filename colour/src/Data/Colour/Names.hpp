/*
 * Offers the colour keywords by two routes: function templates whose names are fixed at compile
 * time, and a run-time lookup by UTF-32 text. Both end in the same sRGB24 conversion for a channel
 * type the caller picks, with black handled apart in each. The bytes are held twice, in the macro
 * rows and in the detail table, so the two routes agree only while both hold the same triples; a
 * changed colour has to be changed in both. The lookup finds a position, reads the entry there and
 * lifts the resulting colour into the caller's context.
 */
#pragma once
// The 147 colour keywords of SVG 1.1. Each constant is sRGB24 of its three bytes, computed
// afresh at each use; the nine second names (cyan, magenta and the "grey" spellings) are
// their partners' operations. `black` is the colour value's own constant, re-exported here.
// readColourName looks a keyword up in ascending order, exactly (no case folding, no
// trimming), and fails through the caller's MonadFail context otherwise.
#include "Data/Colour/SRGB.hpp"
#include "qz/Functor.hpp"

#include <string>
#include <string_view>

namespace qz::Data::Colour::Names {

using Internal::black;
using Internal::Colour;

// Stamps out one constant per row. With no function argument to deduce A from, callers must name
// it, as in `red<double>()`. The body is a complete function definition, so the rows take no
// semicolon. The triple holds encoded sRGB bytes, not channel values: gray's 128 is about 0.502 of
// full scale but about 0.216 once made linear.
#define QZ_COLOUR_NAME(name, r, g, b)                                                              \
    template <class A>                                                                             \
        requires std::totally_ordered<A> && qz::Floating<A>                                       \
    Colour<A> name() {                                                                             \
        return SRGB::sRGB24<A>(r, g, b);                                                           \
    }
// 137 rows; with black and the nine second names they make up the 147. black has no row because
// the using declaration above already brings that name in, with the looser demand that A be only a
// Num. A keyword added here is not known to readColourName until the table has it too, at its
// sorted place and with the array bound raised.
QZ_COLOUR_NAME(aliceblue, 240, 248, 255)
QZ_COLOUR_NAME(antiquewhite, 250, 235, 215)
QZ_COLOUR_NAME(aqua, 0, 255, 255)
QZ_COLOUR_NAME(aquamarine, 127, 255, 212)
QZ_COLOUR_NAME(azure, 240, 255, 255)
QZ_COLOUR_NAME(beige, 245, 245, 220)
QZ_COLOUR_NAME(bisque, 255, 228, 196)
QZ_COLOUR_NAME(blanchedalmond, 255, 235, 205)
QZ_COLOUR_NAME(blue, 0, 0, 255)
QZ_COLOUR_NAME(blueviolet, 138, 43, 226)
QZ_COLOUR_NAME(brown, 165, 42, 42)
QZ_COLOUR_NAME(burlywood, 222, 184, 135)
QZ_COLOUR_NAME(cadetblue, 95, 158, 160)
QZ_COLOUR_NAME(chartreuse, 127, 255, 0)
QZ_COLOUR_NAME(chocolate, 210, 105, 30)
QZ_COLOUR_NAME(coral, 255, 127, 80)
QZ_COLOUR_NAME(cornflowerblue, 100, 149, 237)
QZ_COLOUR_NAME(cornsilk, 255, 248, 220)
QZ_COLOUR_NAME(crimson, 220, 20, 60)
QZ_COLOUR_NAME(darkblue, 0, 0, 139)
QZ_COLOUR_NAME(darkcyan, 0, 139, 139)
QZ_COLOUR_NAME(darkgoldenrod, 184, 134, 11)
QZ_COLOUR_NAME(darkgray, 169, 169, 169)
QZ_COLOUR_NAME(darkgreen, 0, 100, 0)
QZ_COLOUR_NAME(darkkhaki, 189, 183, 107)
QZ_COLOUR_NAME(darkmagenta, 139, 0, 139)
QZ_COLOUR_NAME(darkolivegreen, 85, 107, 47)
QZ_COLOUR_NAME(darkorange, 255, 140, 0)
QZ_COLOUR_NAME(darkorchid, 153, 50, 204)
QZ_COLOUR_NAME(darkred, 139, 0, 0)
QZ_COLOUR_NAME(darksalmon, 233, 150, 122)
QZ_COLOUR_NAME(darkseagreen, 143, 188, 143)
QZ_COLOUR_NAME(darkslateblue, 72, 61, 139)
QZ_COLOUR_NAME(darkslategray, 47, 79, 79)
QZ_COLOUR_NAME(darkturquoise, 0, 206, 209)
QZ_COLOUR_NAME(darkviolet, 148, 0, 211)
QZ_COLOUR_NAME(deeppink, 255, 20, 147)
QZ_COLOUR_NAME(deepskyblue, 0, 191, 255)
QZ_COLOUR_NAME(dimgray, 105, 105, 105)
QZ_COLOUR_NAME(dodgerblue, 30, 144, 255)
QZ_COLOUR_NAME(firebrick, 178, 34, 34)
QZ_COLOUR_NAME(floralwhite, 255, 250, 240)
QZ_COLOUR_NAME(forestgreen, 34, 139, 34)
QZ_COLOUR_NAME(fuchsia, 255, 0, 255)
QZ_COLOUR_NAME(gainsboro, 220, 220, 220)
QZ_COLOUR_NAME(ghostwhite, 248, 248, 255)
QZ_COLOUR_NAME(gold, 255, 215, 0)
QZ_COLOUR_NAME(goldenrod, 218, 165, 32)
QZ_COLOUR_NAME(gray, 128, 128, 128)
QZ_COLOUR_NAME(green, 0, 128, 0)
QZ_COLOUR_NAME(greenyellow, 173, 255, 47)
QZ_COLOUR_NAME(honeydew, 240, 255, 240)
QZ_COLOUR_NAME(hotpink, 255, 105, 180)
QZ_COLOUR_NAME(indianred, 205, 92, 92)
QZ_COLOUR_NAME(indigo, 75, 0, 130)
QZ_COLOUR_NAME(ivory, 255, 255, 240)
QZ_COLOUR_NAME(khaki, 240, 230, 140)
QZ_COLOUR_NAME(lavender, 230, 230, 250)
QZ_COLOUR_NAME(lavenderblush, 255, 240, 245)
QZ_COLOUR_NAME(lawngreen, 124, 252, 0)
QZ_COLOUR_NAME(lemonchiffon, 255, 250, 205)
QZ_COLOUR_NAME(lightblue, 173, 216, 230)
QZ_COLOUR_NAME(lightcoral, 240, 128, 128)
QZ_COLOUR_NAME(lightcyan, 224, 255, 255)
QZ_COLOUR_NAME(lightgoldenrodyellow, 250, 250, 210)
QZ_COLOUR_NAME(lightgray, 211, 211, 211)
QZ_COLOUR_NAME(lightgreen, 144, 238, 144)
QZ_COLOUR_NAME(lightpink, 255, 182, 193)
QZ_COLOUR_NAME(lightsalmon, 255, 160, 122)
QZ_COLOUR_NAME(lightseagreen, 32, 178, 170)
QZ_COLOUR_NAME(lightskyblue, 135, 206, 250)
QZ_COLOUR_NAME(lightslategray, 119, 136, 153)
QZ_COLOUR_NAME(lightsteelblue, 176, 196, 222)
QZ_COLOUR_NAME(lightyellow, 255, 255, 224)
QZ_COLOUR_NAME(lime, 0, 255, 0)
QZ_COLOUR_NAME(limegreen, 50, 205, 50)
QZ_COLOUR_NAME(linen, 250, 240, 230)
QZ_COLOUR_NAME(maroon, 128, 0, 0)
QZ_COLOUR_NAME(mediumaquamarine, 102, 205, 170)
QZ_COLOUR_NAME(mediumblue, 0, 0, 205)
QZ_COLOUR_NAME(mediumorchid, 186, 85, 211)
QZ_COLOUR_NAME(mediumpurple, 147, 112, 219)
QZ_COLOUR_NAME(mediumseagreen, 60, 179, 113)
QZ_COLOUR_NAME(mediumslateblue, 123, 104, 238)
QZ_COLOUR_NAME(mediumspringgreen, 0, 250, 154)
QZ_COLOUR_NAME(mediumturquoise, 72, 209, 204)
QZ_COLOUR_NAME(mediumvioletred, 199, 21, 133)
QZ_COLOUR_NAME(midnightblue, 25, 25, 112)
QZ_COLOUR_NAME(mintcream, 245, 255, 250)
QZ_COLOUR_NAME(mistyrose, 255, 228, 225)
QZ_COLOUR_NAME(moccasin, 255, 228, 181)
QZ_COLOUR_NAME(navajowhite, 255, 222, 173)
QZ_COLOUR_NAME(navy, 0, 0, 128)
QZ_COLOUR_NAME(oldlace, 253, 245, 230)
QZ_COLOUR_NAME(olive, 128, 128, 0)
QZ_COLOUR_NAME(olivedrab, 107, 142, 35)
QZ_COLOUR_NAME(orange, 255, 165, 0)
QZ_COLOUR_NAME(orangered, 255, 69, 0)
QZ_COLOUR_NAME(orchid, 218, 112, 214)
QZ_COLOUR_NAME(palegoldenrod, 238, 232, 170)
QZ_COLOUR_NAME(palegreen, 152, 251, 152)
QZ_COLOUR_NAME(paleturquoise, 175, 238, 238)
QZ_COLOUR_NAME(palevioletred, 219, 112, 147)
QZ_COLOUR_NAME(papayawhip, 255, 239, 213)
QZ_COLOUR_NAME(peachpuff, 255, 218, 185)
QZ_COLOUR_NAME(peru, 205, 133, 63)
QZ_COLOUR_NAME(pink, 255, 192, 203)
QZ_COLOUR_NAME(plum, 221, 160, 221)
QZ_COLOUR_NAME(powderblue, 176, 224, 230)
QZ_COLOUR_NAME(purple, 128, 0, 128)
QZ_COLOUR_NAME(red, 255, 0, 0)
QZ_COLOUR_NAME(rosybrown, 188, 143, 143)
QZ_COLOUR_NAME(royalblue, 65, 105, 225)
QZ_COLOUR_NAME(saddlebrown, 139, 69, 19)
QZ_COLOUR_NAME(salmon, 250, 128, 114)
QZ_COLOUR_NAME(sandybrown, 244, 164, 96)
QZ_COLOUR_NAME(seagreen, 46, 139, 87)
QZ_COLOUR_NAME(seashell, 255, 245, 238)
QZ_COLOUR_NAME(sienna, 160, 82, 45)
QZ_COLOUR_NAME(silver, 192, 192, 192)
QZ_COLOUR_NAME(skyblue, 135, 206, 235)
QZ_COLOUR_NAME(slateblue, 106, 90, 205)
QZ_COLOUR_NAME(slategray, 112, 128, 144)
QZ_COLOUR_NAME(snow, 255, 250, 250)
QZ_COLOUR_NAME(springgreen, 0, 255, 127)
QZ_COLOUR_NAME(steelblue, 70, 130, 180)
QZ_COLOUR_NAME(tan, 210, 180, 140)
QZ_COLOUR_NAME(teal, 0, 128, 128)
QZ_COLOUR_NAME(thistle, 216, 191, 216)
QZ_COLOUR_NAME(tomato, 255, 99, 71)
QZ_COLOUR_NAME(turquoise, 64, 224, 208)
QZ_COLOUR_NAME(violet, 238, 130, 238)
QZ_COLOUR_NAME(wheat, 245, 222, 179)
QZ_COLOUR_NAME(white, 255, 255, 255)
QZ_COLOUR_NAME(whitesmoke, 245, 245, 245)
QZ_COLOUR_NAME(yellow, 255, 255, 0)
QZ_COLOUR_NAME(yellowgreen, 154, 205, 50)
#undef QZ_COLOUR_NAME

template <class A>
    requires std::totally_ordered<A> && qz::Floating<A>
Colour<A> cyan() {
    // Forwarding leaves one triple to maintain for both names, here 0, 255, 255. The call has no
    // arguments that could help find `aqua` later, at instantiation, so the macro rows must stand
    // before these second names.
    return aqua<A>();
}
template <class A>
    requires std::totally_ordered<A> && qz::Floating<A>
Colour<A> magenta() {
    return fuchsia<A>();
}
template <class A>
    requires std::totally_ordered<A> && qz::Floating<A>
Colour<A> grey() {
    // The middle grey by encoded byte, 128 in each channel.
    return gray<A>();
}
template <class A>
    requires std::totally_ordered<A> && qz::Floating<A>
Colour<A> darkgrey() {
    // Lighter than grey despite its name: 169 per channel against 128. The keyword set defines it
    // so, and the two values must not be swapped to suit the names.
    return darkgray<A>();
}
template <class A>
    requires std::totally_ordered<A> && qz::Floating<A>
Colour<A> darkslategrey() {
    return darkslategray<A>();
}
template <class A>
    requires std::totally_ordered<A> && qz::Floating<A>
Colour<A> dimgrey() {
    // This one, at 105 per channel, is the neutral shade darker than grey.
    return dimgray<A>();
}
template <class A>
    requires std::totally_ordered<A> && qz::Floating<A>
Colour<A> lightgrey() {
    return lightgray<A>();
}
template <class A>
    requires std::totally_ordered<A> && qz::Floating<A>
Colour<A> lightslategrey() {
    return lightslategray<A>();
}
template <class A>
    requires std::totally_ordered<A> && qz::Floating<A>
Colour<A> slategrey() {
    // Not a neutral grey: 112, 128, 144 rises towards blue, as the light variant's 119, 136, 153
    // does.
    return slategray<A>();
}

namespace detail {
// One row of the lookup table. Each entry carries its own bytes, so a second name such as cyan is
// looked up like any other keyword, without passing through its partner.
struct Keyword {
    // A view owns no characters; the text it points to must live as long as the table.
    std::u32string_view name;
    // In the order sRGB24 takes them; Word8 confines each to 0 to 255.
    Word8 r, g, b;
};
// The 147 keywords in ascending order of character codes.
extern const Keyword keywords[147];
// The position of the first keyword equal to name, or -1.
int keywordIndex(std::u32string_view name) noexcept;
// "Data.Colour.Names.readColourName: Unknown colour name " and the name as a string literal.
std::string unknownColourName(std::u32string_view name);
} // namespace detail

// M is the result context's tag (a MonadFail): its pure carries the colour, its fail the
// message.
template <class M, class A>
    requires std::totally_ordered<A> && qz::Floating<A>
auto readColourName(std::u32string_view name) {
    // Signed, so that -1 can mean "not found"; a match lies between 0 and 146.
    const int i = detail::keywordIndex(name);
    // Must come before the table is indexed, since -1 is no valid position. Colour<A> is spelled
    // out because the message says nothing of the result type. The return type is `auto`, so for a
    // given M this fail and both uses of pure below must yield exactly the same type. The message
    // is built only on this path.
    if (i < 0) return MonadFailInstance<M>::template fail<Colour<A>>(detail::unknownColourName(name));
    const detail::Keyword& k = detail::keywords[i];
    // Gives the very constant that `black<A>()` gives, three literal zeros, instead of sending the
    // entry's bytes through the sRGB conversion. A channel type that counts or rounds its
    // operations therefore sees no difference between the two routes.
    if (k.name == U"black") return ApplicativeInstance<M>::pure(black<A>());
    // The conversion runs anew for each successful lookup; nothing is cached. For "navy", bytes 0,
    // 0, 128 give the same call as `navy<A>()`.
    return ApplicativeInstance<M>::pure(SRGB::sRGB24<A>(k.r, k.g, k.b));
}

} // namespace qz::Data::Colour::Names
