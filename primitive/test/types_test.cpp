// The Prim class: sizes and alignments, element layout, fills and the Storable adapter.
#include "Data/Primitive/ByteArray.hpp"
#include "Data/Primitive/MachDeps.hpp"
#include "Data/Primitive/Types.hpp"

#include <gtest/gtest.h>

#include <array>
#include <complex>
#include <cstring>
#include <sys/types.h>
#include <termios.h>
#include <time.h>

namespace types_test_cpp {

using namespace qz;
using namespace qz::Data::Primitive::Types;
using namespace qz::Data::Primitive::ByteArray;

namespace {
// A single-value wrapper in the style of Sum or Down.
struct Wrapped {
    Int32 v;
    friend bool operator==(Wrapped, Wrapped) = default;
};
} // namespace

} // namespace types_test_cpp

// A specialization has to stand in a namespace that encloses its template, so the test namespace
// is closed before it and opened again after. It must also come before the first use of the
// instance. All operations come from the base, which works through Int32.
template <>
struct qz::Data::Primitive::Types::PrimInstance<types_test_cpp::Wrapped>
    : PrimViaWrapper<types_test_cpp::Wrapped, Int32> {};

namespace types_test_cpp {

namespace {
// An instance that gives no fill of its own and counts its writes.
struct Counted {
    Int16 v;
};
// Raised by both write functions of the instance below. It is shared by the whole program, so a
// test sets it to 0 before each stretch it measures.
int countedWrites = 0;
} // namespace

} // namespace types_test_cpp

// The base supplies what is not defined here, including the fills, and those reach memory through
// the write functions below. That is what makes the writes countable.
template <>
struct qz::Data::Primitive::Types::PrimInstance<types_test_cpp::Counted>
    : PrimDefaults<types_test_cpp::Counted> {
    // Must agree with Int16, because the functions below pass the element index on unchanged and
    // Int16 scales it by its own size.
    static constexpr Int sizeOfType() { return 2; }
    static constexpr Int alignmentOfType() { return 2; }
    static types_test_cpp::Counted indexByteArray(const ByteArray& a, Int i) {
        return {PrimInstance<Int16>::indexByteArray(a, i)};
    }
    static types_test_cpp::Counted readByteArray(const MutableByteArray& a, Int i) {
        return {PrimInstance<Int16>::readByteArray(a, i)};
    }
    static void writeByteArray(const MutableByteArray& a, Int i, const types_test_cpp::Counted& x) {
        // Counts calls, not bytes: one element stored is one step.
        ++types_test_cpp::countedWrites;
        PrimInstance<Int16>::writeByteArray(a, i, x.v);
    }
    static types_test_cpp::Counted indexOffAddr(const void* p, Int i) {
        return {PrimInstance<Int16>::indexOffAddr(p, i)};
    }
    static types_test_cpp::Counted readOffAddr(const void* p, Int i) {
        return {PrimInstance<Int16>::readOffAddr(p, i)};
    }
    static void writeOffAddr(void* p, Int i, const types_test_cpp::Counted& x) {
        // The raw address path shares the counter with the byte array path, so a fill through
        // either one is seen.
        ++types_test_cpp::countedWrites;
        PrimInstance<Int16>::writeOffAddr(p, i, x.v);
    }
};

namespace types_test_cpp {

TEST(Prim, SizesAndAlignmentsOfMachineAndCTypes) {
    struct Row {
        const char* name;
        // One want serves for both size and alignment, which fits types where the two are equal.
        Int size, align, want;
    };
    // The Complex rows are an exception to the shared want: their alignment column holds a literal
    // equal to the size, and the real alignment is checked after the loop.
    const Row rows[] = {
        {"Word8", sizeOfType<Word8>(), alignmentOfType<Word8>(), 1},
        {"Int16", sizeOfType<Int16>(), alignmentOfType<Int16>(), 2},
        {"Word32", sizeOfType<Word32>(), alignmentOfType<Word32>(), 4},
        {"Int", sizeOfType<Int>(), alignmentOfType<Int>(), 8},
        {"Word", sizeOfType<Word>(), alignmentOfType<Word>(), 8},
        {"long long", sizeOfType<long long>(), alignmentOfType<long long>(), 8},
        {"Char", sizeOfType<Char>(), alignmentOfType<Char>(), 4},
        {"Float", sizeOfType<Float>(), alignmentOfType<Float>(), 4},
        {"Double", sizeOfType<Double>(), alignmentOfType<Double>(), 8},
        {"Ptr", sizeOfType<int*>(), alignmentOfType<int*>(), 8},
        {"FunPtr", sizeOfType<void (*)(int)>(), alignmentOfType<void (*)(int)>(), 8},
        {"CSize", sizeOfType<size_t>(), alignmentOfType<size_t>(), 8},
        {"CTimer", sizeOfType<timer_t>(), alignmentOfType<timer_t>(), 8},
        {"CMode", sizeOfType<mode_t>(), alignmentOfType<mode_t>(), 4},
        {"CUid", sizeOfType<uid_t>(), alignmentOfType<uid_t>(), 4},
        {"CCc", sizeOfType<cc_t>(), alignmentOfType<cc_t>(), 1},
        {"Fd", sizeOfType<int>(), alignmentOfType<int>(), 4},
        {"CWchar", sizeOfType<wchar_t>(), alignmentOfType<wchar_t>(), 4},
        {"Complex Double", sizeOfType<std::complex<double>>(), 16, 16},
        {"Complex Float", sizeOfType<std::complex<float>>(), 8, 8},
        {"Wrapped Int32", sizeOfType<Wrapped>(), alignmentOfType<Wrapped>(), 4},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.size, r.want) << r.name;
        EXPECT_EQ(r.align, r.want) << r.name;
    }
    // A complex number is aligned like one component, not like the whole: 16 bytes with alignment
    // 8, and 8 bytes with alignment 4.
    EXPECT_EQ(alignmentOfType<std::complex<double>>(), 8);
    EXPECT_EQ(alignmentOfType<std::complex<float>>(), 4);
    // The value forms look at the type of their argument; 5 and 3.0 merely select Int16 and
    // Double.
    EXPECT_EQ(sizeOf(Int16{5}), 2);
    EXPECT_EQ(alignment(3.0), 8);
    EXPECT_EQ(qz::Data::Primitive::MachDeps::sIZEOF_CHAR, sizeOfType<Char>());
    EXPECT_EQ(qz::Data::Primitive::MachDeps::aLIGNMENT_WORD64, alignmentOfType<Word64>());
    static_assert(std::is_signed_v<pid_t> && sizeof(pid_t) == 4);
}

TEST(Prim, ElementsAreNativeBytesAtIndexTimesSize) {
    // 64 bytes hold four complex doubles, so index 3 is the last one. It starts at 3 * 16 = 48,
    // with the real part at 48 and the imaginary part at 56.
    auto a = newByteArray(64);
    std::memset(a.contents(), 0, 64);
    writeByteArray<std::complex<double>>(a, 3, {1.5, -2.0});
    double re, im;
    // Copies the raw bytes out, so the layout is checked without relying on the library's own read
    // functions.
    std::memcpy(&re, a.contents() + 48, 8);
    std::memcpy(&im, a.contents() + 56, 8);
    EXPECT_EQ(re, 1.5);
    EXPECT_EQ(im, -2.0);
    EXPECT_EQ(readByteArray<std::complex<double>>(a, 3), std::complex<double>(1.5, -2.0));

    // The index counts elements of the accessed type, so both accesses touch bytes 2 and 3. The
    // bits of -1 in 16 bits read back unsigned as 65535.
    writeByteArray<Int16>(a, 1, -1);
    EXPECT_EQ(readByteArray<Word16>(a, 1), 65535);
    // Covers bytes 0 to 3 and so overwrites the Int16 stored above, which has already been
    // checked.
    writeByteArray<Word32>(a, 0, 0x11223344);
    EXPECT_EQ(readByteArray<Word8>(a, 0), 0x44); // little-endian
    // Index 2 of a 4 byte element is bytes 8 to 11, clear of the word at index 0.
    writeByteArray<Wrapped>(a, 2, Wrapped{-7});
    EXPECT_EQ(readByteArray<Int32>(a, 2), -7);
    // Freezing comes after the last write to a, since an unsafe freeze may leave the frozen array
    // sharing its memory.
    EXPECT_EQ(indexByteArray<Wrapped>(unsafeFreezeByteArray(a), 2), Wrapped{-7});
}

// Each standard wrapper over Int32 (Const over its first type) is exactly an Int32: same
// size and alignment, the same bytes written, read and filled.
template <class W>
void behavesAsItsContents(W (*wrap)(Int32), Int32 (*un)(const W&)) {
    // wrap and un are passed in because each wrapper names its field differently; the checks
    // themselves need nothing else from W.
    EXPECT_EQ(sizeOfType<W>(), 4);
    EXPECT_EQ(alignmentOfType<W>(), 4);
    EXPECT_EQ(sizeOf(wrap(0)), 4);
    // Room for six Int32 elements: index 1 is written through the wrapper, 2 as a bare Int32, 3
    // and 4 by the fill, and 5 stays zero to show that the fill ends in time.
    auto a = newByteArray(24);
    std::memset(a.contents(), 0, 24);
    writeByteArray<W>(a, 1, wrap(-7));
    EXPECT_EQ(readByteArray<Int32>(a, 1), -7);
    writeByteArray<Int32>(a, 2, 12345);
    EXPECT_EQ(un(readByteArray<W>(a, 2)), 12345);
    EXPECT_EQ(un(indexByteArray<W>(unsafeFreezeByteArray(a), 1)), -7);
    // Start 3 and count 2, so indices 3 and 4. The four bytes of the value all differ, so a fill
    // that repeated a single byte or mixed up their order would show.
    setByteArray<W>(a, 3, 2, wrap(0x01020304));
    EXPECT_EQ(readByteArray<Int32>(a, 3), 0x01020304);
    EXPECT_EQ(readByteArray<Int32>(a, 4), 0x01020304);
    EXPECT_EQ(readByteArray<Int32>(a, 5), 0);
    Int32 raw[3] = {0, 0, 0};
    // The last element is written before the fill of the first two, so a fill that ran one too far
    // would replace the 9.
    PrimInstance<W>::writeOffAddr(raw, 2, wrap(9));
    PrimInstance<W>::setOffAddr(raw, 0, 2, wrap(4));
    EXPECT_EQ(raw[0], 4);
    EXPECT_EQ(raw[1], 4);
    EXPECT_EQ(raw[2], 9);
    EXPECT_EQ(un(PrimInstance<W>::readOffAddr(raw, 2)), 9);
    EXPECT_EQ(un(PrimInstance<W>::indexOffAddr(raw, 0)), 4);
}

TEST(Prim, StandardWrappersAreStoredAsTheirContents) {
    namespace Mo = qz::Data::Monoid;
    namespace Sg = qz::Data::Semigroup;
    using qz::Data::Functor::Const::Const;
    using qz::Data::Functor::Identity::Identity;
    using qz::Data::Ord::Down;
    // The unary plus turns a lambda without captures into a plain function pointer, the form in
    // which the helper takes both conversions.
    behavesAsItsContents<Down<Int32>>(+[](Int32 x) { return Down<Int32>{x}; }, +[](const Down<Int32>& w) { return w.getDown; });
    behavesAsItsContents<Identity<Int32>>(+[](Int32 x) { return Identity<Int32>{x}; },
                                          +[](const Identity<Int32>& w) { return w.runIdentity; });
    behavesAsItsContents<Mo::Dual<Int32>>(+[](Int32 x) { return Mo::Dual<Int32>{x}; }, +[](const Mo::Dual<Int32>& w) { return w.getDual; });
    behavesAsItsContents<Mo::Sum<Int32>>(+[](Int32 x) { return Mo::Sum<Int32>{x}; }, +[](const Mo::Sum<Int32>& w) { return w.getSum; });
    behavesAsItsContents<Mo::Product<Int32>>(+[](Int32 x) { return Mo::Product<Int32>{x}; },
                                             +[](const Mo::Product<Int32>& w) { return w.getProduct; });
    behavesAsItsContents<Sg::Min<Int32>>(+[](Int32 x) { return Sg::Min<Int32>{x}; }, +[](const Sg::Min<Int32>& w) { return w.getMin; });
    behavesAsItsContents<Sg::Max<Int32>>(+[](Int32 x) { return Sg::Max<Int32>{x}; }, +[](const Sg::Max<Int32>& w) { return w.getMax; });
    behavesAsItsContents<Sg::First<Int32>>(+[](Int32 x) { return Sg::First<Int32>{x}; },
                                           +[](const Sg::First<Int32>& w) { return w.getFirst; });
    behavesAsItsContents<Sg::Last<Int32>>(+[](Int32 x) { return Sg::Last<Int32>{x}; }, +[](const Sg::Last<Int32>& w) { return w.getLast; });
    // The second type parameter of Const adds no storage: the helper expects 4 bytes here although
    // Double is named.
    behavesAsItsContents<Const<Int32, Double>>(+[](Int32 x) { return Const<Int32, Double>{x}; },
                                               +[](const Const<Int32, Double>& w) { return w.getConst; });
    // Over another element type the wrapper takes that type's size and alignment.
    EXPECT_EQ(sizeOfType<Down<std::complex<Double>>>(), 16);
    // Size and alignment differ for this element type, so the pair shows that the wrapper passes
    // on both and does not derive one from the other.
    EXPECT_EQ(alignmentOfType<Down<std::complex<Double>>>(), 8);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((sizeOfType<Const<Word8, Double>>()), 1);
    // The monoid First and Last hold an optional value: not Prim.
    static_assert(!Prim<Mo::First<Int32>> && !Prim<Mo::Last<Int32>> && !Prim<Const<std::string, Int32>>);
}

TEST(Prim, StablePointersAreTheirRawWord) {
    EXPECT_EQ(sizeOfType<qz::StablePtr<std::string>>(), 8);
    EXPECT_EQ(alignmentOfType<qz::StablePtr<std::string>>(), 8);
    // The string stays reachable through the pointer until freeStablePtr is called at the end of
    // the test.
    const qz::StablePtr<std::string> p = qz::newStablePtr(std::string("kept"));
    auto a = newByteArray(24);
    std::memset(a.contents(), 0, 24);
    writeByteArray(a, 1, p);
    void* word = nullptr;
    // Index 1 of an 8 byte element starts at byte 8. The raw word there must be the pointer
    // itself, with nothing added around it.
    std::memcpy(&word, a.contents() + 8, 8);
    EXPECT_EQ(word, qz::castStablePtrToPtr(p));
    const qz::StablePtr<std::string> q = readByteArray<qz::StablePtr<std::string>>(a, 1);
    // Reading gives back the same stable pointer, not a second one, so p and q together need a
    // single free.
    EXPECT_EQ(q, p);
    EXPECT_EQ(qz::deRefStablePtr(q), "kept");
    // Three elements of 8 bytes cover the whole 24 byte array, and index 2 below is the last of
    // them.
    setByteArray(a, 0, 3, p);
    EXPECT_EQ(indexByteArray<qz::StablePtr<std::string>>(unsafeFreezeByteArray(a), 2), p);
    // Freed once, after the last dereference. The array still holds copies of the word, and these
    // must not be dereferenced from here on.
    qz::freeStablePtr(p);
}

TEST(Prim, ScalarFillsWriteTheirRangeOnly) {
    auto a = newByteArray(16);
    std::memset(a.contents(), 0, 16);
    // Start 3 and count 5 cover bytes 3 to 7. Byte 8 is left at zero between the two fills, so an
    // overrun of the first would be seen.
    setByteArray<Word8>(a, 3, 5, 0xAB);
    setByteArray<Int8>(a, 9, 2, -85); // the same byte
    // -85 as an unsigned byte is 256 - 85 = 171, or 0xAB, so both fills leave the same pattern.
    const unsigned char want[16] = {0, 0, 0, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0, 0xAB, 0xAB, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(a.contents(), want, 16), 0);

    // A background that none of the values below contains as a byte, so a single stray write would
    // be noticed.
    std::memset(a.contents(), 0x5A, 16);
    // Zero and negative counts must both write nothing. A negative count turned into an unsigned
    // length would become huge and run far past the 16 bytes.
    for (Int n : {Int{0}, Int{-5}}) {
        setByteArray<Word8>(a, 0, n, 1);
        setByteArray<Double>(a, 0, n, 1.0);
        setByteArray<std::complex<float>>(a, 0, n, {1, 1});
        setByteArray<Wrapped>(a, 0, n, Wrapped{1});
        PrimInstance<Word64>::setOffAddr(a.contents(), 0, n, 1);
    }
    for (int i = 0; i < 16; ++i) ASSERT_EQ(static_cast<unsigned char>(a.contents()[i]), 0x5A);

    // One element of 8 bytes at index 1 covers bytes 8 to 15, which are the Float elements 2 and
    // 3. Byte 0 keeps the background.
    setByteArray<std::complex<float>>(a, 1, 1, {2.0f, 3.0f});
    EXPECT_EQ(readByteArray<Float>(a, 2), 2.0f);
    EXPECT_EQ(readByteArray<Float>(a, 3), 3.0f);
    EXPECT_EQ(static_cast<unsigned char>(a.contents()[0]), 0x5A);
}

TEST(Prim, DefaultFillLoopWritesInOrderAndNothingForNonPositiveCounts) {
    auto a = newByteArray(16);
    std::memset(a.contents(), 0, 16);
    countedWrites = 0;
    // Elements 2 to 4 of 2 bytes each are bytes 4 to 9. Both bytes of 0x0101 are equal, so the
    // expected pattern does not depend on byte order.
    setByteArray<Counted>(a, 2, 3, Counted{0x0101});
    // One write for each element shows that the fill went through the instance's own write
    // function.
    EXPECT_EQ(countedWrites, 3);
    const unsigned char want[16] = {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(a.contents(), want, 16), 0);
    countedWrites = 0;
    // Calls the default fills directly, one with a negative count and one with zero. The counter
    // staying at 0 shows that the write functions are not even reached.
    defaultSetByteArray<Counted>(a, 0, -5, Counted{9});
    defaultSetOffAddr<Counted>(a.contents(), 0, 0, Counted{9});
    EXPECT_EQ(countedWrites, 0);
    EXPECT_EQ(sizeOf(Counted{1}), 2);
}

TEST(Prim, PrimStorableScalesElementOffsetsButNotByteOffsets) {
    namespace St = qz::Foreign::Storable;
    std::array<unsigned char, 32> mem{};
    // Each byte holds its own offset, so any value read below tells which bytes it came from.
    for (int i = 0; i < 32; ++i) mem[i] = static_cast<unsigned char>(i);
    using PS = PrimStorable<Word32>;
    EXPECT_EQ(St::sizeOf<PS>(), sizeOfType<Word32>());
    EXPECT_EQ(St::alignment<PS>(), 4);
    // The offset is taken in bytes: bytes 3 to 6, lowest first, give 0x06050403. The address need
    // not be a multiple of 4.
    EXPECT_EQ(St::peekByteOff<PS>(mem.data(), 3).getPrimStorable, 0x06050403u);
    // The same 3 now counts elements, 3 * 4 = 12, so bytes 12 to 15 are read.
    EXPECT_EQ(St::peekElemOff<PS>(mem.data(), 3).getPrimStorable, 0x0F0E0D0Cu);
    // Stores DD, CC, BB, AA in bytes 1 to 4. Bytes 0 and 5 are checked as the neighbours that must
    // keep their values.
    St::pokeByteOff<PS>(mem.data(), 1, PS{0xAABBCCDD});
    EXPECT_EQ(mem[0], 0);
    EXPECT_EQ(mem[1], 0xDD);
    EXPECT_EQ(mem[4], 0xAA);
    EXPECT_EQ(mem[5], 5);
    // poke and peek take no offset, so the caller adds it to the address, here 8 bytes.
    St::poke<PS>(mem.data() + 8, PS{1});
    EXPECT_EQ(St::peek<PS>(mem.data() + 8), PS{1});
}

} // namespace types_test_cpp
