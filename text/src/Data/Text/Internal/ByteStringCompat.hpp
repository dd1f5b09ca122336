#pragma once
// The bridge between strict byte strings and the foreign pointers that text code hands around.
#include "Data/ByteString.hpp"
#include "qz/Rc.hpp"
#include "qz/RunAction.hpp"

#include <utility>

namespace qz::Data::Text::Internal::ByteStringCompat {

// A foreign pointer: an address together with the storage that keeps it alive.
struct ForeignPtr {
    Rc<Data::ByteString::Storage> owner;
    const Word8* address = nullptr;
    const Word8* get() const noexcept { return address; }
};

// The strict byte string of len bytes at the pointer's address.
inline Data::ByteString::ByteString mkBS(ForeignPtr p, Int len) {
    return Data::ByteString::ByteString(std::move(p.owner), p.address, static_cast<std::size_t>(len));
}

// k(pointer, length) for the byte string's bytes.
template <class K>
decltype(auto) withBS(const Data::ByteString::ByteString& bs, K&& k) {
    return qz::callAndRun(std::forward<K>(k), ForeignPtr{bs.owner(), bs.data()}, static_cast<Int>(bs.size()));
}

} // namespace qz::Data::Text::Internal::ByteStringCompat
