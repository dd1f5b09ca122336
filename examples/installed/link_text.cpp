// link_text: calls every template text compiles once for its users (writing a stream of
// characters into a text, forwards and from the reversed stream, reversing one, and writing one
// into the chunks of a lazy text), so that a program built by another compiler than the
// libraries' finds each of them under its name.
#include "Data/Text.hpp"
#include "Data/Text/Internal/Fusion.hpp"
#include "Data/Text/Internal/Lazy/Fusion.hpp"
#include "Data/Text/Lazy.hpp"

#include <cstdio>
#include <string>

namespace {

int failures = 0;

void check(bool ok, const char* what) {
    if (!ok) {
        std::printf("link_text: %s\n", what);
        ++failures;
    }
}

namespace T = qz::Data::Text;
namespace F = qz::Data::Text::Internal::Fusion;
namespace LF = qz::Data::Text::Internal::Lazy::Fusion;
namespace L = qz::Data::Text::Lazy;

} // namespace

int main() {
    const std::u32string chars = U"h\u00e9llo, w\u00f6rld \U0001F600";
    const std::u32string reversed(chars.rbegin(), chars.rend());
    const T::Text t = T::pack(chars);

    check(T::toList(F::unstream(F::stream(t))) == chars, "unstream of a stream");
    check(T::toList(F::unstream(F::reverseStream(t))) == reversed, "unstream of a reversed stream");
    check(T::toList(F::reverse(F::stream(t))) == reversed, "reverse of a stream");
    check(T::toList(F::reverse(F::stream(T::pack(U"")))) == U"", "reverse of an empty stream");

    // Chunks of at most 4 bytes: more than one for these 15 characters.
    const L::Text fromLazy = LF::unstreamChunks(4, LF::stream(L::pack(chars)));
    check(L::unpack(fromLazy) == chars, "unstreamChunks of a lazy stream");
    check(L::toChunks(fromLazy).toVector().size() > 1, "unstreamChunks of a lazy stream: chunks");
    const L::Text fromStrict = LF::unstreamChunks(4, F::stream(t));
    check(L::unpack(fromStrict) == chars, "unstreamChunks of a strict stream");
    check(L::toChunks(fromStrict).toVector().size() > 1,
          "unstreamChunks of a strict stream: chunks");

    if (failures == 0) std::printf("link_text: ok\n");
    return failures == 0 ? 0 : 1;
}
