// link_zephran_internal: calls the members of both input buffers zephran-internal compiles once
// for its users (over byte strings and over text), so that a program built by another compiler
// than the libraries' finds each of them under its name.
#include "Data/ByteString.hpp"
#include "Data/Text.hpp"
#include "Data/Zephran/ByteString/Buffer.hpp"
#include "Data/Zephran/Text/Buffer.hpp"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

int failures = 0;

void check(bool ok, const char* what) {
    if (!ok) {
        std::printf("link_zephran_internal: %s\n", what);
        ++failures;
    }
}

namespace BB = qz::Data::Zephran::ByteString::Buffer;
namespace TB = qz::Data::Zephran::Text::Buffer;

// The same steps over either buffer: grow, append in place, branch, drop.
template <class Buffer, class Make>
void exercise(const Buffer& empty, Buffer (*fromChunk)(const typename Buffer::Chunk&), Make make,
              const char* name) {
    check(empty.length() == 0, name);
    const Buffer one = fromChunk(make(U"abc"));
    check(one.length() == 3 && one.capacity() == 3, name);
    const Buffer two = one.append(make(U"de"));   // grows into new storage
    const Buffer three = two.append(make(U"f"));  // fits: written in place
    const Buffer other = two.append(make(U"XY")); // the space is taken: a copy
    check(three.contents() == make(U"abcdef") && three.units()[5] == 'f', name);
    check(other.contents() == make(U"abcdeXY"), name);
    check(two.contents() == make(U"abcde"), name);
    check(three.capacity() >= 6 && three.generation() >= 0, name);
    check(three.dropUnits(4) == make(U"ef") && three.dropUnits(6) == make(U""), name);
    bool refused = false;
    try {
        (void)three.dropUnits(7);
    } catch (const std::out_of_range&) {
        refused = true;
    }
    check(refused, name);
    check(empty.append(make(U"")).length() == 0 &&
              empty.append(make(U"q")).contents() == make(U"q"),
          name);
}

BB::Buffer bytesOf(const qz::Data::ByteString::ByteString& c) { return BB::buffer(c); }
TB::Buffer textOf(const qz::Data::Text::Text& c) { return TB::buffer(c); }

} // namespace

int main() {
    exercise(
        BB::emptyBuffer(), &bytesOf,
        [](const char32_t* s) { return qz::Data::ByteString::packChars(s); }, "byte-string buffer");
    exercise(
        TB::emptyBuffer(), &textOf, [](const char32_t* s) { return qz::Data::Text::pack(s); },
        "text buffer");
    check(TB::length(TB::pappend(TB::buffer(qz::Data::Text::pack(U"\u00e9")),
                                 qz::Data::Text::pack(U"x"))) == 3,
          "text buffer: code units");
    check(BB::unsafeDrop(1, BB::pappend(BB::buffer(qz::Data::ByteString::packChars(U"ab")),
                                        qz::Data::ByteString::packChars(U"c"))) ==
              qz::Data::ByteString::packChars(U"bc"),
          "byte-string buffer: drop");
    if (failures == 0) std::printf("link_zephran_internal: ok\n");
    return failures == 0 ? 0 : 1;
}
