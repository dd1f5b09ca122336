// The Prim instances reached through Data/Primitive/Types.hpp alone: every C and POSIX type and
// the address-sized integers, as their fixed-width number; C's _Bool; both complex number
// types; and an instance that gives only the value forms of size and alignment.
#include "Data/Primitive/Types.hpp"

#include <gtest/gtest.h>

#include <complex>
#include <cstring>
#include <string>
#include <type_traits>

namespace prim_instances_test_cpp {

using namespace qz;
namespace Ty = qz::Data::Primitive::Types;
namespace C = qz::Foreign::C::Types;
namespace X = qz::System::Posix::Types;
using qz::Data::Array::Byte::ByteArray;
using qz::Data::Array::Byte::ByteArrayRep;
using qz::Data::Array::Byte::MutableByteArray;

namespace {
// Gives each byte a known value, so that a later check can tell written bytes from untouched ones.
// n must not be negative, since the cast would turn it into a huge length.
MutableByteArray filled(Int n, unsigned char byte) {
    MutableByteArray m(Rc<ByteArrayRep>::adopt(ByteArrayRep::allocate(n, false)));
    std::memset(m.contents(), byte, static_cast<std::size_t>(n));
    return m;
}

// A user's type whose instance gives the value forms of size and alignment only; they must
// not look at the value they get, and these do not.
struct Pair16 {
    // Two 16-bit members without padding: 4 bytes, aligned to 2, the numbers the instance below
    // gives.
    Int16 a, b;
    friend bool operator==(const Pair16&, const Pair16&) = default;
};
} // namespace

} // namespace prim_instances_test_cpp

// A specialisation has to stand in a namespace that encloses the template, so the test's namespace
// is closed before it and opened again after. It must also come before the first use of the
// instance. The fills and the type forms are not written here and come from PrimDefaults.
template <>
struct qz::Data::Primitive::Types::PrimInstance<prim_instances_test_cpp::Pair16> : PrimDefaults<prim_instances_test_cpp::Pair16> {
    using P = prim_instances_test_cpp::Pair16;
    // The parameter has no name and is never read, so the size can be worked out at compile time
    // without a real Pair16.
    static constexpr Int sizeOf(const P&) { return 4; }
    static constexpr Int alignment(const P&) { return 2; }
    // Access to arrays and to addresses ends in the same two functions, readOffAddr and
    // writeOffAddr, so the layout is settled in one place.
    static P indexByteArray(const ByteArray& a, Int i) { return readOffAddr(a.contents(), i); }
    static P readByteArray(const MutableByteArray& a, Int i) { return readOffAddr(a.contents(), i); }
    static void writeByteArray(const MutableByteArray& a, Int i, const P& x) { writeOffAddr(a.contents(), i, x); }
    static P indexOffAddr(const void* p, Int i) { return readOffAddr(p, i); }
    // i counts elements, not bytes: element 3 starts at byte 12. The bytes are copied, so p needs
    // no particular alignment. Nothing checks i; the caller keeps it within the memory.
    static P readOffAddr(const void* p, Int i) {
        P x;
        std::memcpy(&x, static_cast<const char*>(p) + 4 * i, 4);
        return x;
    }
    static void writeOffAddr(void* p, Int i, const P& x) { std::memcpy(static_cast<char*>(p) + 4 * i, &x, 4); }
};

namespace prim_instances_test_cpp {

TEST(PrimInstances, TypeFormsComeFromTheValueForms) {
    static_assert(Ty::Prim<Pair16>);
    static_assert(Ty::sizeOfType<Pair16>() == 4 && Ty::alignmentOfType<Pair16>() == 2);
    EXPECT_EQ(Ty::sizeOf(Pair16{1, 2}), 4);
    EXPECT_EQ(Ty::alignment(Pair16{1, 2}), 2);
    // The Storable adapter and the default fill use the derived size.
    EXPECT_EQ(qz::Foreign::Storable::sizeOf<Ty::PrimStorable<Pair16>>(), 4);
    // Sixteen bytes hold four elements. The fill starts at element 1 and covers two, bytes 4 to
    // 11, so elements 0 and 3 must still be zero.
    MutableByteArray m = filled(16, 0);
    Ty::PrimInstance<Pair16>::setByteArray(m, 1, 2, Pair16{-1, 3});
    EXPECT_EQ(Ty::PrimInstance<Pair16>::readByteArray(m, 2), (Pair16{-1, 3}));
    EXPECT_EQ(Ty::PrimInstance<Pair16>::readByteArray(m, 0), (Pair16{0, 0}));
    EXPECT_EQ(Ty::PrimInstance<Pair16>::readByteArray(m, 3), (Pair16{0, 0}));
}

// Each C and POSIX type, and IntPtr and WordPtr, is the fixed-width number of its row: its
// size and alignment, its signedness, and the same bytes written, filled and read.
template <class T>
struct Row {
    // Returns an empty string when all agrees, otherwise a word for each mismatch, so one failure
    // message shows everything wrong with a type. T appears nowhere in the signature, which lets
    // the table below hold the checks of all types as plain function pointers.
    static std::string check(Int size, bool isSigned) {
        static_assert(Ty::Prim<T>);
        std::string out;
        // The alignment is compared with the size as well: each of these numbers is expected to be
        // aligned to its own width.
        if (Ty::sizeOfType<T>() != size || Ty::alignmentOfType<T>() != size) out += " size";
        // For a class type that wraps a number, is_signed says nothing about the number inside, so
        // the sign is compared for plain integers only.
        if constexpr (std::is_integral_v<T>) {
            if (std::is_signed_v<T> != isSigned) out += " sign";
        }
        MutableByteArray m = filled(8 * size, 0xCC);
        T x;
        // Setting the bytes directly works for any width and needs no constructor from a number;
        // 0x5A differs from the 0xCC background in each byte.
        std::memset(&x, 0x5A, sizeof x);
        // The fill covers elements 1 to 3 and the single write element 6, which leaves untouched
        // elements before, between and after them.
        Ty::PrimInstance<T>::setByteArray(m, 1, 3, x);
        Ty::PrimInstance<T>::writeByteArray(m, 6, x);
        for (Int b = 0; b < 8 * size; ++b) {
            // With a size of 4, bytes 4 to 15 and 24 to 27 must hold 0x5A and the rest of the 32
            // must still hold 0xCC. The cast to unsigned char matters because a signed char would
            // make 0xCC negative and never equal.
            const bool inside = (b >= size && b < 4 * size) || (b >= 6 * size && b < 7 * size);
            if ((unsigned char)m.contents()[b] != (inside ? 0x5A : 0xCC)) out += " byte" + std::to_string(b);
        }
        // Element 2 lies inside the fill, so this also shows that a filled element reads back like
        // a written one.
        T r = Ty::PrimInstance<T>::readByteArray(m, 2);
        if (std::memcmp(&r, &x, sizeof x) != 0) out += " read";
        unsigned char raw[64];
        std::memset(raw, 0xCC, sizeof raw);
        Ty::PrimInstance<T>::setOffAddr(raw, 2, 1, x);
        T q = Ty::PrimInstance<T>::readOffAddr(raw, 2);
        // Only element 2 was filled, so the bytes just before and just after it must be untouched.
        // At the largest size, 8, these are bytes 15 and 24, well within raw.
        if (std::memcmp(&q, &x, sizeof x) != 0 || raw[2 * size - 1] != 0xCC || raw[3 * size] != 0xCC) out += " addr";
        return out;
    }
};

TEST(PrimInstances, CAndPosixTypesAreTheirFixedWidthNumbers) {
    struct Case {
        const char* name;
        std::string (*check)(Int, bool);
        Int size;
        bool isSigned;
    } cases[] = {
        {"CCc", Row<X::CCc>::check, 1, false},          {"CUSeconds", Row<C::CUSeconds>::check, 4, false},
        {"CMode", Row<X::CMode>::check, 4, false},      {"CGid", Row<X::CGid>::check, 4, false},
        {"CUid", Row<X::CUid>::check, 4, false},        {"CSpeed", Row<X::CSpeed>::check, 4, false},
        {"CTcflag", Row<X::CTcflag>::check, 4, false},  {"CId", Row<X::CId>::check, 4, false},
        {"CTimer", Row<X::CTimer>::check, 8, false},    {"CDev", Row<X::CDev>::check, 8, false},
        {"CIno", Row<X::CIno>::check, 8, false},        {"CNlink", Row<X::CNlink>::check, 8, false},
        {"CRLim", Row<X::CRLim>::check, 8, false},      {"CFsBlkCnt", Row<X::CFsBlkCnt>::check, 8, false},
        {"CFsFilCnt", Row<X::CFsFilCnt>::check, 8, false}, {"CPid", Row<X::CPid>::check, 4, true},
        {"CClockId", Row<X::CClockId>::check, 4, true}, {"CKey", Row<X::CKey>::check, 4, true},
        {"Fd", Row<X::Fd>::check, 4, true},             {"CSUSeconds", Row<C::CSUSeconds>::check, 8, true},
        {"COff", Row<X::COff>::check, 8, true},         {"CSsize", Row<X::CSsize>::check, 8, true},
        {"CBlkSize", Row<X::CBlkSize>::check, 8, true}, {"CBlkCnt", Row<X::CBlkCnt>::check, 8, true},
        {"IntPtr", Row<qz::Foreign::Ptr::IntPtr>::check, 8, true},
        {"WordPtr", Row<qz::Foreign::Ptr::WordPtr>::check, 8, false},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every failing type by
    // name.
    for (const Case& c : cases) EXPECT_EQ(c.check(c.size, c.isSigned), "") << c.name;
}

// C's _Bool is one byte holding 0 or 1; a byte of any other value reads as true.
TEST(PrimInstances, CBoolIsOneByte) {
    static_assert(Ty::Prim<C::CBool> && Ty::sizeOfType<C::CBool>() == 1 && Ty::alignmentOfType<C::CBool>() == 1);
    using I = Ty::PrimInstance<C::CBool>;
    MutableByteArray m = filled(8, 0xCC);
    // True is stored as the byte 1 in elements 1 to 3 and false as 0 in element 5; elements 0, 4,
    // 6 and 7 keep the background.
    I::setByteArray(m, 1, 3, true);
    I::writeByteArray(m, 5, false);
    const unsigned char want[8] = {0xCC, 1, 1, 1, 0xCC, 0, 0xCC, 0xCC};
    EXPECT_EQ(std::memcmp(m.contents(), want, 8), 0);
    // Byte 0 is still 0xCC, neither 0 nor 1, and must count as true.
    EXPECT_TRUE(I::readByteArray(m, 0));
    EXPECT_TRUE(I::readByteArray(m, 2));
    EXPECT_FALSE(I::readByteArray(m, 5));
    unsigned char raw[4] = {7, 7, 7, 7};
    // The last argument is the value and the 2 before it the count: bytes 1 and 2 become 0 while
    // both neighbours stay 7.
    I::setOffAddr(raw, 1, 2, false);
    EXPECT_EQ(raw[0], 7);
    EXPECT_EQ(raw[1], 0);
    EXPECT_EQ(raw[2], 0);
    EXPECT_EQ(raw[3], 7);
    EXPECT_TRUE(I::indexOffAddr(raw, 3));
}

// Both complex types lay element i out as the part elements 2i (real) and 2i + 1 (imaginary).
TEST(PrimInstances, ComplexOfEitherKindIsTwoParts) {
    using Z = qz::Data::Complex::Complex<Double>;
    // The size is that of two parts, but the alignment is that of one.
    static_assert(Ty::sizeOfType<Z>() == 16 && Ty::alignmentOfType<Z>() == 8);
    static_assert(Ty::sizeOfType<qz::Data::Complex::Complex<Float>>() == 8 && Ty::alignmentOfType<qz::Data::Complex::Complex<Float>>() == 4);
    static_assert(Ty::sizeOfType<qz::Data::Complex::Complex<Int16>>() == 4);
    EXPECT_EQ(Ty::sizeOf(Z{1.0, 2.0}), 16);
    MutableByteArray m = filled(80, 0xCC);
    // Element 3 starts at byte 3 * 16 = 48, with the real part there and the imaginary part at 56.
    // Both are read from the raw bytes first, so that a write and a read with the same wrong
    // layout cannot hide each other.
    Ty::PrimInstance<Z>::writeByteArray(m, 3, Z{1.5, -2.0});
    double re, im;
    std::memcpy(&re, m.contents() + 48, 8);
    std::memcpy(&im, m.contents() + 56, 8);
    EXPECT_EQ(re, 1.5);
    EXPECT_EQ(im, -2.0);
    // Bytes 47 and 64 are the nearest neighbours of the element and must still hold the
    // background.
    EXPECT_EQ((unsigned char)m.contents()[47], 0xCC);
    EXPECT_EQ((unsigned char)m.contents()[64], 0xCC);
    EXPECT_EQ(Ty::PrimInstance<Z>::readByteArray(m, 3), (Z{1.5, -2.0}));
    // The same bytes as std::complex.
    EXPECT_EQ(Ty::PrimInstance<std::complex<Double>>::readByteArray(m, 3), std::complex<Double>(1.5, -2.0));
    Ty::PrimInstance<Z>::setByteArray(m, 0, 2, Z{3, 4});
    EXPECT_EQ(Ty::PrimInstance<Z>::readByteArray(m, 1), (Z{3, 4}));
    // A count of zero or less must write nothing, so element 0 keeps the 3 and 4 from the fill
    // above.
    Ty::PrimInstance<Z>::setByteArray(m, 0, -1, Z{9, 9});
    Ty::PrimInstance<Z>::setByteArray(m, 0, 0, Z{9, 9});
    EXPECT_EQ(Ty::PrimInstance<Z>::readByteArray(m, 0), (Z{3, 4}));
    double raw[4] = {0, 0, 0, 0};
    // The index counts whole complex elements even though raw is an array of double: element 1 is
    // raw[2] and raw[3].
    Ty::PrimInstance<Z>::writeOffAddr(raw, 1, Z{5, 6});
    EXPECT_EQ(raw[2], 5);
    EXPECT_EQ(raw[3], 6);
    EXPECT_EQ(Ty::PrimInstance<Z>::indexOffAddr(raw, 1), (Z{5, 6}));
}

} // namespace prim_instances_test_cpp
