/*
 * Takes the first character off a lazy byte string or lazy text by working on its front chunk.
 * Each uncons function checks for the end first, because the afterFront function it then calls
 * needs a non-empty input.
 */
#include "Text/Morlin/Stream.hpp"

namespace qz::Text::Morlin::Prim {

Data::ByteString::Lazy::ByteString afterFrontLazyBytes(const Data::ByteString::Lazy::ByteString& s) {
    using LBS = Data::ByteString::Lazy::ByteString;
    const Data::ByteString::ByteString& c = s.chunk();
    // Keeps an empty chunk from leading the result: chunks "a", "bc" leave just "bc".
    if (c.size() == 1) return s.rest();
    return LBS::Chunk(Data::ByteString::unsafeTail(c), s.rest());
}

std::optional<std::pair<Char, Data::ByteString::Lazy::ByteString>> unconsLazyBytes(const Data::ByteString::Lazy::ByteString& s) {
    if (s.isEmpty()) return std::nullopt;
    return std::pair<Char, Data::ByteString::Lazy::ByteString>(static_cast<Char>(s.chunk().data()[0]), afterFrontLazyBytes(s));
}

Data::Text::Lazy::Text afterFrontLazyText(const Data::Text::Lazy::Text& s) {
    Data::Text::Text after = Data::Text::Unsafe::unsafeTail(s.chunk());
    // Tested after the cut, since one character can take several units of length.
    if (after.length == 0) return s.rest();
    return Data::Text::Lazy::Chunk(std::move(after), s.restLazy());
}

std::optional<std::pair<Char, Data::Text::Lazy::Text>> unconsLazyText(const Data::Text::Lazy::Text& s) {
    if (s.isEmpty()) return std::nullopt;
    return std::pair<Char, Data::Text::Lazy::Text>(Data::Text::Unsafe::unsafeHead(s.chunk()), afterFrontLazyText(s));
}

} // namespace qz::Text::Morlin::Prim
