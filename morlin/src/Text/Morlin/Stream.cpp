#include "Text/Morlin/Stream.hpp"

namespace qz::Text::Morlin::Prim {

std::optional<std::pair<Char, Data::ByteString::Lazy::ByteString>> unconsLazyBytes(const Data::ByteString::Lazy::ByteString& s) {
    using LBS = Data::ByteString::Lazy::ByteString;
    if (s.isEmpty()) return std::nullopt;
    const Data::ByteString::ByteString& c = s.chunk();
    const Char t = static_cast<Char>(c.data()[0]);
    if (c.size() == 1) return std::pair<Char, LBS>(t, s.rest());
    return std::pair<Char, LBS>(t, LBS::Chunk(Data::ByteString::unsafeTail(c), s.rest()));
}

std::optional<std::pair<Char, Data::Text::Lazy::Text>> unconsLazyText(const Data::Text::Lazy::Text& s) {
    using LT = Data::Text::Lazy::Text;
    if (s.isEmpty()) return std::nullopt;
    const Data::Text::Text& c = s.chunk();
    const Char t = Data::Text::Unsafe::unsafeHead(c);
    Data::Text::Text after = Data::Text::Unsafe::unsafeTail(c);
    if (after.len == 0) return std::pair<Char, LT>(t, s.rest());
    return std::pair<Char, LT>(t, Data::Text::Lazy::Chunk(std::move(after), s.restLazy()));
}

} // namespace qz::Text::Morlin::Prim
