// The machine-type constants agree with the sizes and alignments of the element instances.
#include "Data/Primitive/MachDeps.hpp"
#include "Data/Primitive/Types.hpp"
#include "qz/StablePtr.hpp"

#include <gtest/gtest.h>

namespace machdeps_test_cpp {

using namespace qz;
namespace MD = qz::Data::Primitive::MachDeps;
using qz::Data::Primitive::Types::alignmentOfType;
using qz::Data::Primitive::Types::sizeOfType;

// Each row sets the constants for one type beside what its element instance reports, so a change
// on one side alone fails here.
TEST(MachDeps, ConstantsAgreeWithTheInstances) {
    struct Case {
        const char* type;
        // All four values are Int, so the compiler does not notice a row with its fields out of
        // order. Keep to constants first, then instance values, size before alignment in both
        // pairs.
        Int size, alignment, instanceSize, instanceAlignment;
    } cases[] = {
        {"Char", MD::sIZEOF_CHAR, MD::aLIGNMENT_CHAR, sizeOfType<Char>(), alignmentOfType<Char>()},
        {"Int", MD::sIZEOF_INT, MD::aLIGNMENT_INT, sizeOfType<Int>(), alignmentOfType<Int>()},
        {"Word", MD::sIZEOF_WORD, MD::aLIGNMENT_WORD, sizeOfType<Word>(), alignmentOfType<Word>()},
        {"Double", MD::sIZEOF_DOUBLE, MD::aLIGNMENT_DOUBLE, sizeOfType<Double>(), alignmentOfType<Double>()},
        {"Float", MD::sIZEOF_FLOAT, MD::aLIGNMENT_FLOAT, sizeOfType<Float>(), alignmentOfType<Float>()},
        {"Ptr", MD::sIZEOF_PTR, MD::aLIGNMENT_PTR, sizeOfType<void*>(), alignmentOfType<void*>()},
        {"FunPtr", MD::sIZEOF_FUNPTR, MD::aLIGNMENT_FUNPTR, sizeOfType<void (*)()>(), alignmentOfType<void (*)()>()},
        {"StablePtr", MD::sIZEOF_STABLEPTR, MD::aLIGNMENT_STABLEPTR, sizeOfType<StablePtr<int>>(), alignmentOfType<StablePtr<int>>()},
        {"Int8", MD::sIZEOF_INT8, MD::aLIGNMENT_INT8, sizeOfType<Int8>(), alignmentOfType<Int8>()},
        {"Word8", MD::sIZEOF_WORD8, MD::aLIGNMENT_WORD8, sizeOfType<Word8>(), alignmentOfType<Word8>()},
        {"Int16", MD::sIZEOF_INT16, MD::aLIGNMENT_INT16, sizeOfType<Int16>(), alignmentOfType<Int16>()},
        {"Word16", MD::sIZEOF_WORD16, MD::aLIGNMENT_WORD16, sizeOfType<Word16>(), alignmentOfType<Word16>()},
        {"Int32", MD::sIZEOF_INT32, MD::aLIGNMENT_INT32, sizeOfType<Int32>(), alignmentOfType<Int32>()},
        {"Word32", MD::sIZEOF_WORD32, MD::aLIGNMENT_WORD32, sizeOfType<Word32>(), alignmentOfType<Word32>()},
        {"Int64", MD::sIZEOF_INT64, MD::aLIGNMENT_INT64, sizeOfType<Int64>(), alignmentOfType<Int64>()},
        {"Word64", MD::sIZEOF_WORD64, MD::aLIGNMENT_WORD64, sizeOfType<Word64>(), alignmentOfType<Word64>()},
    };
    // The loop uses EXPECT, so one mismatch does not hide those in later rows. The trace adds the
    // type's name to a failure, which would otherwise show bare numbers.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.size, c.instanceSize);
        EXPECT_EQ(c.alignment, c.instanceAlignment);
    }
    // The fixed values of the table, for the types whose width the name does not give.
    EXPECT_EQ(MD::sIZEOF_CHAR, 4);
    // The loop proves agreement and no more: a constant and its instance that changed together
    // would still pass. These literals tie the table to actual numbers, 8 bytes for Int and 4 for
    // Char and Float.
    EXPECT_EQ(MD::sIZEOF_INT, 8);
    EXPECT_EQ(MD::sIZEOF_FLOAT, 4);
    // Here it is the alignment that is fixed, not the size. The size of a StablePtr is checked
    // just against its instance.
    EXPECT_EQ(MD::aLIGNMENT_STABLEPTR, 8);
}

} // namespace machdeps_test_cpp
