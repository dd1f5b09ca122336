#pragma once
// Shared by brevin's tests: texts from UTF-8 literals, their bytes, and errors as text.
#include "Data/Text/Short.hpp"

#include "qz/Exception.hpp"
#include "qz_test/Support.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace brevin_fixtures {

using Bytes = std::vector<qz::Word8>;
inline qz::Data::Text::Short::ShortText st(std::string_view utf8) {
    return qz::Data::Text::Short::fromShortByteStringUnsafe(qz::Data::ByteString::Short::ShortByteString(utf8));
}
inline Bytes bytesOf(const qz::Data::Text::Short::ShortText& t) { return Bytes(t.data(), t.data() + t.size()); }
using qz_test::errorOf;

} // namespace brevin_fixtures
