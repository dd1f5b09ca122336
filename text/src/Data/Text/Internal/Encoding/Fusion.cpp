/*
 * Builds the character streams over a strict byte string and supplies the texts handed to
 * decode-error handlers. Each stream starts at byte offset 0 and pairs a step function from the
 * header, which holds the bytes, with a size hint. Decoding happens only as a consumer calls that
 * step.
 */
#include "Data/Text/Internal/Encoding/Fusion.hpp"

namespace qz::Data::Text::Internal::Encoding::Fusion {

// The enumerator is the array index, so the order of texts must match Decoder. The array is
// static, which keeps the returned reference valid after the call.
const String& description(Decoder d) {
    static const String texts[] = {
        U"Data.Text.Internal.Encoding.Fusion.streamUtf8: Invalid UTF-8 stream",
        U"Data.Text.Internal.Encoding.Fusion.streamUtf16LE: Invalid UTF-16LE stream",
        U"Data.Text.Internal.Encoding.Fusion.streamUtf16BE: Invalid UTF-16BE stream",
        U"Data.Text.Internal.Encoding.Fusion.streamUtf32LE: Invalid UTF-32LE stream",
        U"Data.Text.Internal.Encoding.Fusion.streamUtf32BE: Invalid UTF-32BE stream",
    };
    return texts[static_cast<int>(d)];
}

// Builds a new string on each call, unlike description.
String describeDecoder(const String& function, const String& encoding) {
    return U"Data.Text.Internal.Encoding.Fusion." + function + U": Invalid " + encoding + U" stream";
}

AsciiStream streamASCII(const ByteString& bs) {
    return FT::makeStream<Char>(detail::AsciiNext{bs}, Int(0), Internal::Fusion::Size::Between{0, length(bs)});
}

// The handler is copied to shared storage, so the stream can outlive the caller's h and copies of
// the step share it. The hint's lower end is 0 because a handler may skip every bad byte.
Utf8Stream streamUtf8(const DecodeHandler& h, const ByteString& bs) {
    return FT::makeStream<Char>(detail::Utf8Next{std::make_shared<const DecodeHandler>(h), bs}, Int(0),
                                Internal::Fusion::Size::Between{0, length(bs)});
}

namespace {
template <Decoder D>
UnitStream<D> unitStream(const DecodeHandler& h, const ByteString& bs, int shift) {
    // The shift turns bytes into whole units: 10 bytes give 5 with shift 1 and 2 with shift 2.
    return FT::makeStream<Char>(detail::UnitNext<D>{std::make_shared<const DecodeHandler>(h), bs}, Int(0),
                                Internal::Fusion::Size::Between{0, length(bs) >> shift});
}
} // namespace

UnitStream<Decoder::Utf16LE> streamUtf16LE(const DecodeHandler& h, const ByteString& bs) {
    return unitStream<Decoder::Utf16LE>(h, bs, 1);
}
UnitStream<Decoder::Utf16BE> streamUtf16BE(const DecodeHandler& h, const ByteString& bs) {
    return unitStream<Decoder::Utf16BE>(h, bs, 1);
}
UnitStream<Decoder::Utf32LE> streamUtf32LE(const DecodeHandler& h, const ByteString& bs) {
    return unitStream<Decoder::Utf32LE>(h, bs, 2);
}
UnitStream<Decoder::Utf32BE> streamUtf32BE(const DecodeHandler& h, const ByteString& bs) {
    return unitStream<Decoder::Utf32BE>(h, bs, 2);
}

} // namespace qz::Data::Text::Internal::Encoding::Fusion
