// The type forms of size and alignment that come from the value forms: what the value forms
// are handed holds no value, and a form that reads it is caught while compiling.
#include "Data/Primitive/Types.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace prim_placeholder_test_cpp {

using namespace qz;
namespace Ty = qz::Data::Primitive::Types;

namespace {
// No default value: the placeholder is no value-initialised T.
struct Tagged {
    explicit constexpr Tagged(Int32 v) : v(v) {}
    Int32 v;
};
struct Plain {
    Int32 v;
};
constexpr Int readsIt(const Plain& p) { return p.v == 0 ? 4 : 8; }
constexpr Int ignoresIt(const Plain&) { return 4; }
} // namespace

} // namespace prim_placeholder_test_cpp

template <>
struct qz::Data::Primitive::Types::PrimInstance<prim_placeholder_test_cpp::Tagged>
    : PrimDefaults<prim_placeholder_test_cpp::Tagged> {
    using T = prim_placeholder_test_cpp::Tagged;
    static constexpr Int sizeOf(const T&) noexcept { return 4; }
    static constexpr Int alignment(const T&) noexcept { return 4; }
    static T indexByteArray(const ByteArray& a, Int i) { return readOffAddr(a.contents(), i); }
    static T readByteArray(const MutableByteArray& a, Int i) { return readOffAddr(a.contents(), i); }
    static void writeByteArray(const MutableByteArray& a, Int i, const T& x) { writeOffAddr(a.contents(), i, x); }
    static T indexOffAddr(const void* p, Int i) { return readOffAddr(p, i); }
    static T readOffAddr(const void* p, Int i) {
        Int32 v;
        std::memcpy(&v, static_cast<const char*>(p) + 4 * i, 4);
        return T(v);
    }
    static void writeOffAddr(void* p, Int i, const T& x) { std::memcpy(static_cast<char*>(p) + 4 * i, &x.v, 4); }
};

namespace prim_placeholder_test_cpp {

TEST(PrimPlaceholder, ValueFormsThatIgnoreTheirValue) {
    static_assert(Ty::sizeOfType<Tagged>() == 4 && Ty::alignmentOfType<Tagged>() == 4);
    EXPECT_EQ(Ty::sizeOf(Tagged(7)), 4);
    EXPECT_EQ(Ty::PrimInstance<Tagged>::sizeOfType(), 4);
    EXPECT_EQ(qz::Foreign::Storable::sizeOf<Ty::PrimStorable<Tagged>>(), 4);
}

TEST(PrimPlaceholder, ReadingTheValueIsTheInstancesMistake) {
    // Ty::PrimDefaults refuses to build sizeOfType from readsIt, with the message
    // "Data.Primitive.Types: implementation mistake in `Prim` instance".
    static_assert(!Ty::detail::ReadsNothing<&readsIt, Plain>);
    static_assert(Ty::detail::ReadsNothing<&ignoresIt, Plain>);
    static_assert(Ty::detail::ReadsNothing<&Ty::PrimInstance<Tagged>::sizeOf, Tagged>);
    static_assert(Ty::detail::HasPlaceholder<Tagged> && Ty::detail::HasPlaceholder<Plain>);
    SUCCEED();
}

} // namespace prim_placeholder_test_cpp
