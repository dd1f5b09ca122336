#pragma once
// The Binary instance of strict text: the byte length as 8 bytes big-endian, then the UTF-8
// bytes, exactly the layout of a strict byte string holding the same bytes. Reading decodes the
// bytes as decodeUtf8 does; bytes that are not well-formed UTF-8 fail the decoder after the
// byte string with
//     Cannot decode byte '\x<hex>': Data.Text.Encoding: Invalid UTF-8 stream
// naming the first byte that cannot be decoded (the last byte, when the input ends inside a
// character). A stored length of zero or less reads as the empty text.
#include "Data/Binary/Class.hpp"
#include "Data/Text/Internal.hpp"

#include <string>
#include <vector>

namespace qz::Data::Binary::Class {

template <>
struct BinaryInstance<qz::Data::Text::Internal::Text> : BinaryDefaults<qz::Data::Text::Internal::Text> {
    static void putInto(Builder& b, const qz::Data::Text::Internal::Text& t);
    static Put put(const qz::Data::Text::Internal::Text& t);
    static Get<qz::Data::Text::Internal::Text> get();
};

} // namespace qz::Data::Binary::Class
