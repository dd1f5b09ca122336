#pragma once
// Strict byte strings to and from a buffer, an offset and a length, without copying.
#include "Data/ByteString.hpp"
#include "qz/Exception.hpp"
#include "qz/Rc.hpp"
#include "qz/RunAction.hpp"

#include <cstddef>
#include <string>
#include <utility>

namespace qz::Codec::Compression::Zlib::ByteStringCompat {

using Data::ByteString::ByteString;
using Data::ByteString::Storage;

// The len bytes of buf from offset on, as a view that keeps buf alive. A range outside the
// buffer is refused: the view would read memory the buffer does not own.
inline ByteString mkBS(Rc<Storage> buf, Int offset, Int len) {
    if (len <= 0 || !buf) return ByteString();
    const Int cap = static_cast<Int>(buf->capacity());
    if (offset < 0 || offset > cap || len > cap - offset)
        throw ErrorCall("Codec.Compression.Zlib.ByteStringCompat.mkBS: range (" + std::to_string(offset) + "," +
                        std::to_string(len) + ") outside a buffer of " + std::to_string(cap) + " bytes");
    const Word8* p = buf->bytes() + offset;
    return ByteString(std::move(buf), p, static_cast<std::size_t>(len));
}

// f(address of the first byte, length), the bytes kept alive until f returns.
template <class F>
decltype(auto) withBS(const ByteString& bs, F&& f) {
    ByteString keep = bs;
    return qz::callAndRun(std::forward<F>(f), keep.data(), static_cast<Int>(keep.size()));
}

} // namespace qz::Codec::Compression::Zlib::ByteStringCompat
