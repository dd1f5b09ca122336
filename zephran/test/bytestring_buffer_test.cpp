// The byte-string buffer's constructor Buf, with only its module's header: its five fields in
// order, a Buffer built from them and read back, and fields that lie outside their storage.
#include "Data/Zephran/ByteString/Buffer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace bytestring_buffer_test_cpp {

using qz::Int;
namespace B = qz::Data::Zephran::ByteString::Buffer;
using BS = qz::Data::ByteString::ByteString;

// The five fields, in the constructor's order.
auto fieldsOf(const B::Buf& f) {
    const auto& [storage, offset, length, capacity, generation] = f;
    return std::tuple(storage.address, storage.owner.get(), offset, length, capacity, generation);
}

TEST(ByteStringBuffer, BufBuildsAndReadsBackTheFiveFields) {
    const BS s("xyhello");
    // Over a byte string's own storage, as the runners build the first buffer.
    B::Buffer b = B::Buf{{s.data(), s.owner()}, 0, 7, 7, 0};
    EXPECT_EQ(B::unsafeDrop(0, b), s);
    EXPECT_EQ(B::unsafeDrop(0, b).data(), s.data());
    EXPECT_EQ(fieldsOf(b), fieldsOf(B::Buf{{s.data(), s.owner()}, 0, 7, 7, 0}));

    // An offset into the storage: position p is the byte at address + offset + p; read back,
    // the offset is part of the address.
    B::Buffer o = B::Buf{{s.data(), s.owner()}, 2, 4, 9, 3};
    EXPECT_EQ(B::length(o), 4);
    EXPECT_EQ(B::unsafeDrop(1, o), BS("ell"));
    EXPECT_EQ(B::unsafeDrop(0, o).data(), s.data() + 2);
    EXPECT_EQ(fieldsOf(o), std::tuple(s.data() + 2, s.owner().get(), Int{0}, Int{4}, Int{9}, Int{3}));
    // Appending copies the old bytes: the fields promised no room of their own.
    B::Buffer o2 = B::pappend(o, BS("!"));
    EXPECT_EQ(B::unsafeDrop(0, o2), BS("hell!"));
    EXPECT_EQ(B::Buf(o2).generation, 4);
    EXPECT_EQ(B::unsafeDrop(0, o), BS("hell"));
    EXPECT_EQ(s, BS("xyhello"));

    // The empty constructor is the empty buffer.
    B::Buffer e = B::Buf{};
    EXPECT_EQ(fieldsOf(e), fieldsOf(B::Buf(B::emptyBuffer())));
    EXPECT_EQ(B::unsafeDrop(0, B::pappend(e, BS("ab"))), BS("ab"));
}

// A grown buffer taken apart and built again, as a parser that rebuilds a buffer does: the same
// five fields and the same bytes, and both go on growing apart.
TEST(ByteStringBuffer, RebuiltBufferKeepsItsFieldsAndBytes) {
    B::Buffer g = B::pappend(B::pappend(B::buffer(BS("ab")), BS("cd")), BS("e"));
    const B::Buf f = g;
    ASSERT_GT(f.capacity, f.length);
    EXPECT_EQ(f.length, 5);
    EXPECT_EQ(f.generation, 2);
    const B::Buffer r = f;
    EXPECT_EQ(fieldsOf(r), fieldsOf(f));
    for (Int p = 0; p < f.length; ++p) EXPECT_EQ(B::unsafeDrop(p, r).data()[0], f.storage.address[f.offset + p]);
    const B::Buffer r2 = B::pappend(r, BS("XY"));
    const B::Buffer g2 = B::pappend(g, BS("fg"));
    EXPECT_EQ(B::unsafeDrop(0, r2), BS("abcdeXY"));
    EXPECT_EQ(B::unsafeDrop(0, g2), BS("abcdefg"));
    EXPECT_EQ(B::unsafeDrop(0, r), BS("abcde"));
    EXPECT_EQ(B::unsafeDrop(0, g), BS("abcde"));
}

TEST(ByteStringBuffer, FieldsOutsideTheirStorageAreRefused) {
    const BS whole("0123456789");
    const BS mid = whole.unsafeSlice(2, 6); // "234567"
    const qz::Rc<qz::Data::ByteString::Storage>& own = whole.owner();
    ASSERT_EQ(whole.data(), own->bytes());
    const Int room = static_cast<Int>(own->capacity()) - 2;
    const BS other("ab");
    const std::vector<std::pair<const char*, B::Buf>> refused = {
        {"negative offset", {{mid.data(), own}, -1, 2, 2, 0}},
        {"negative length", {{mid.data(), own}, 0, -1, 0, 0}},
        {"past the storage's end", {{mid.data(), own}, 0, room + 1, room + 1, 0}},
        {"offset past the end", {{mid.data(), own}, room, 1, 1, 0}},
        {"offset that wraps", {{mid.data(), own}, INT64_MAX, 1, 1, 0}},
        {"address in other storage", {{other.data(), own}, 0, 1, 1, 0}},
        {"bytes without an owner", {{mid.data(), nullptr}, 0, 1, 1, 0}},
        {"bytes without an address", {{nullptr, own}, 0, 1, 1, 0}},
    };
    for (const auto& [name, f] : refused) {
        try {
            const B::Buffer b = f;
            (void)b;
            ADD_FAILURE() << name << ": accepted";
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(std::string(e.what()), "Data.Zephran buffer: fields outside their storage") << name;
        }
    }
    // The storage's last bytes, and no bytes at all, are inside.
    B::Buffer last = B::Buf{{mid.data(), own}, room - 1, 1, 1, 0};
    EXPECT_EQ(B::unsafeDrop(0, last).data(), own->bytes() + own->capacity() - 1);
    B::Buffer none = B::Buf{{nullptr, nullptr}, 5, 0, 0, 0};
    EXPECT_EQ(B::length(none), 0);
}

} // namespace bytestring_buffer_test_cpp
