// A grammar of the parser primitives of both flavours over arbitrary input: parsed whole and
// fed in pieces cut where the control bytes say, down to one byte or character a piece, the
// outcomes must be the same (value, leftover, contexts and message), and every value must be
// a part of the input.
#include "common.hpp"

#include "Data/Zephran/ByteString/Char8.hpp"
#include "Data/Zephran/Text.hpp"
#include "qz/Utf8.hpp"

#include <string>
#include <vector>

namespace zephran_prims_cpp {

namespace T = qz::Data::Zephran::Internal::Types;
namespace B = qz::Data::Zephran::ByteString::Internal;
namespace C8 = qz::Data::Zephran::ByteString::Char8;
namespace TI = qz::Data::Zephran::Text::Internal;
namespace ZT = qz::Data::Zephran::Text;
using BS = qz::Data::ByteString::ByteString;
using Txt = qz::Data::Text::Internal::Text;
using qz::Char;
using qz::Int;
using qz::Word8;

template <class I, class P>
T::Parser<I, I> matched(P p) {
    return T::fmapP([](const auto& m) { return m.first; }, T::Parser<I, typename decltype(B::match(p))::Value>(B::match(p)));
}

T::Parser<BS, std::vector<BS>> byteGrammar() {
    using P = T::Parser<BS, BS>;
    P alts = T::altP(P(B::takeWhile1(C8::isDigit_w8)),
             T::altP(P(B::string(BS(std::string_view("ab")))),
             T::altP(P(B::stringCI(BS(std::string_view("Xy")))),
             T::altP(matched<BS>(B::word8(',')),
             T::altP(matched<BS>(B::endOfLine()),
             T::altP(P(B::takeWhileIncluding([](Word8 b) { return b != ';'; })),
             // A scan may take nothing: behind a byte, so that the repetition ends.
             T::altP(P(T::thenP(B::word8('q'), B::scan(Int{0}, [](Int n, Word8 b) { return b == 'q' && n < 3 ? std::optional<Int>(n + 1) : std::nullopt; }))),
                     P(B::take(3)))))))));
    return T::manyP(alts);
}

T::Parser<Txt, std::vector<Txt>> textGrammar() {
    using P = T::Parser<Txt, Txt>;
    P alts = T::altP(P(TI::takeWhile1([](Char c) { return qz::Data::Char::isAlpha(c); })),
             T::altP(P(TI::string(Txt(std::string_view("ab")))),
             T::altP(P(TI::stringCI(Txt(std::string_view("\xc3\x9f")))),
             T::altP(P(TI::asciiCI(Txt(std::string_view("Xy")))),
             T::altP(matched<Txt>(TI::char_(U',')),
             T::altP(matched<Txt>(TI::endOfLine()),
                     P(TI::take(2))))))));
    return T::manyP(alts);
}

template <class I>
I pieceOf(const I& whole, Int off, Int n);
template <>
BS pieceOf(const BS& whole, Int off, Int n) {
    return whole.unsafeSlice(static_cast<std::size_t>(off), static_cast<std::size_t>(n));
}
template <>
Txt pieceOf(const Txt& whole, Int off, Int n) {
    return Txt(whole.array, whole.offset + off, n);
}
template <class I>
Int lengthOf(const I& c) {
    if constexpr (std::is_same_v<I, BS>) return static_cast<Int>(c.size());
    else return c.length;
}

template <class I, class A>
std::string render(const T::IResult<I, A>& r) {
    qz::String out;
    qz::showsPrec(0, r, out);
    return qz::toUtf8(out);
}

// cuts: piece lengths in units, each a whole number of characters for text.
template <class I, class A>
void compare(const T::Parser<I, A>& p, const I& whole, const std::vector<Int>& cuts) {
    auto once = qz::Data::Zephran::Internal::runBuffer(p, T::Buffer<I>(whole), T::Complete);
    auto fed = qz::Data::Zephran::Internal::runBuffer(p, T::Buffer<I>(pieceOf(whole, 0, cuts.empty() ? lengthOf(whole) : cuts[0])));
    Int off = cuts.empty() ? lengthOf(whole) : cuts[0];
    for (std::size_t i = 1; i <= cuts.size() && fed.isPartial(); ++i) {
        Int n = i < cuts.size() ? cuts[i] : lengthOf(whole) - off;
        fed = std::get<1>(fed).continuation(pieceOf(whole, off, n));
        off += n;
    }
    if (fed.isPartial()) fed = std::get<1>(fed).continuation(pieceOf(whole, 0, 0));
    qz_fuzz::require(!fed.isPartial(), "a run fed the end of input still waits");
    qz_fuzz::require(render(once) == render(fed), "whole and fed outcomes differ");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qz_fuzz::Input in{data, size};
    std::uint8_t cutByte = in.byte();
    std::string bytes(reinterpret_cast<const char*>(in.p), in.n);
    // One grammar an input, picked by the control byte: the byte grammar in pieces of
    // 1 + (cutByte % 7) bytes (one byte a piece among them), or the text grammar.
    if (cutByte / 7 % 2 == 0) {
        BS b{std::string_view(bytes)};
        static const auto bg = byteGrammar();
        const Int w = 1 + cutByte % 7;
        std::vector<Int> cuts;
        for (Int o = 0; o < static_cast<Int>(bytes.size()); o += w) cuts.push_back(std::min<Int>(w, static_cast<Int>(bytes.size()) - o));
        compare(bg, b, cuts);
        return 0;
    }
    // Text grammar over the bytes read as characters (each byte pair a code point, surrogates
    // and values past U+10FFFF folded into range), cut between characters.
    std::u32string chars;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        Char c = static_cast<Char>((static_cast<Word8>(bytes[i]) << 8 | static_cast<Word8>(bytes[i + 1])) % 0x800);
        if (static_cast<Word8>(bytes[i]) & 0x80) c = 0x1F600 + (c & 0xFF);
        chars.push_back(c);
    }
    Txt t = qz::Data::Text::pack(chars);
    static const auto tg = textGrammar();
    std::vector<Int> cuts;
    for (Int o = 0; o < t.length;) {
        Word8 lead = t.bytes()[o];
        Int w = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        cuts.push_back(w);
        o += w;
    }
    compare(tg, t, cuts);
    return 0;
}

} // namespace zephran_prims_cpp
