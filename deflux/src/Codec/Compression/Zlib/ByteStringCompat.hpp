#pragma once
// Strict byte strings to and from a buffer, an offset and a length, without copying.
#include "Data/ByteString.hpp"
#include "qz/Rc.hpp"
#include "qz/RunAction.hpp"

#include <cstddef>
#include <utility>

namespace qz::Codec::Compression::Zlib::ByteStringCompat {

using Data::ByteString::ByteString;
using Data::ByteString::Storage;

// The len bytes of buf from offset on, as a view that keeps buf alive.
inline ByteString mkBS(Rc<Storage> buf, Int offset, Int len) {
    if (len <= 0 || !buf) return ByteString();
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
