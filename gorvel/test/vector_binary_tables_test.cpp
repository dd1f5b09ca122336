// The vector kinds' Binary tables, reached with the vector module's header alone, and the
// custom codecs' reader calls, element failures and the kinds' count checks at their bounds.
#include "Data/Vector/Binary.hpp"
#include "runs.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vector_binary_tables_test_cpp {

using namespace binary_test;
using qz::Int;
using qz::Int64;
using qz::Word16;
using qz::Word8;
namespace VB = qz::Data::Vector::Binary;
namespace Bx = qz::Data::Vector;
namespace Pr = qz::Data::Vector::Primitive;
namespace St = qz::Data::Vector::Storable;
namespace Un = qz::Data::Vector::Unboxed;

// These are settled at compile time, so a kind that loses its instance stops the build instead of
// failing a run. The boxed kind is also checked with a list as its element, and the unboxed kind
// with a pair.
static_assert(C::Binary<Bx::Vector<Int64>> && C::Binary<Bx::Vector<std::vector<Word8>>>);
static_assert(C::Binary<Pr::Vector<Word16>> && C::Binary<St::Vector<double>> && C::Binary<Un::Vector<Word16>>);
static_assert(C::Binary<Un::VectorN<Word16, Word8>>);

// Fills the array from its last index down with the current low byte of n, which gives big-endian
// order: 0x0102 ends in 1, 2. Negative numbers work too, since the sign bits shifted in at the top
// never reach the stored byte within eight steps; -3 becomes seven 0xFF bytes and 0xFD.
Bytes be64(Int64 n) {
    Bytes b(8);
    for (int j = 7; j >= 0; --j, n >>= 8) b[std::size_t(j)] = Word8(n);
    return b;
}
template <class T>
std::string raised(const G::Get<T>& g, const Bytes& in) {
    // The result of the run is dropped, so an empty return means only that no ErrorCall was
    // raised. A decoder failure is reported inside that result and also ends in "". Exceptions of
    // other types pass through to the test.
    try {
        (void)whole(g, in);
    } catch (const qz::ErrorCall& e) {
        return e.message();
    }
    return "";
}

TEST(VectorBinaryTables, ListsOfEveryKindThroughTheClass) {
    std::vector<Word16> xs{1, 0x0203};
    // The element 1 takes the bytes 0, 1 and 0x0203 takes 2, 3, after an eight-byte count of 2.
    // The outer list then has its own count of 2, this vector, and a bare zero count for the empty
    // one.
    const Bytes one = cat({be64(2), {0, 1, 2, 3}});
    const Bytes list = cat({be64(2), one, be64(0)});
    EXPECT_EQ(toBytes(P::runPut(C::put(std::vector<Bx::Vector<Word16>>{Bx::Vector<Word16>::fromList(xs), Bx::Vector<Word16>::fromList({})}))), list);
    EXPECT_EQ(toBytes(P::runPut(C::put(std::vector<St::Vector<Word16>>{St::Vector<Word16>::fromList(xs), St::Vector<Word16>()}))), list);
    EXPECT_EQ(toBytes(P::runPut(C::put(std::vector<Un::Vector<Word16>>{Un::Vector<Word16>(Pr::Vector<Word16>::fromList(xs)),
                                                                       Un::Vector<Word16>()}))),
              list);
    // Read as primitive vectors, although the bytes above were written from the boxed, storable
    // and unboxed kinds.
    auto back = whole(C::get<std::vector<Pr::Vector<Word16>>>(), list);
    ASSERT_TRUE(back.ok);
    ASSERT_EQ(back.value->size(), 2u);
    EXPECT_EQ((*back.value)[0].toList(), xs);
    EXPECT_EQ((*back.value)[1].size(), 0u);
    // The generic writer of an unboxed vector writes what the instance writes.
    EXPECT_EQ(toBytes(P::runPut(VB::genericPutVector(Un::Vector<Word16>(Pr::Vector<Word16>::fromList(xs))))), one);
}

TEST(VectorBinaryTables, CustomReadersRunOncePerElement) {
    int counts = 0, elems = 0;
    G::Get<Int> count = G::fmapG(
        [&counts](Int n) {
            ++counts;
            return n;
        },
        C::getCount());
    G::Get<Word8> elem = G::fmapG(
        [&elems](Word8 x) {
            ++elems;
            return x;
        },
        G::getWord8());
    // Four bytes follow the count of 3, so the decoder has to stop by the count and hand back the
    // 6. The counters are captured by reference and show how often each reader ran.
    auto r = whole(VB::genericGetVectorWith<Bx::Vector<Word8>>(count, elem), cat({be64(3), {9, 8, 7, 6}}));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(counts, 1);
    EXPECT_EQ(elems, 3);
    EXPECT_EQ(r.rest, Bytes{6});
    // An element that cannot be decoded is the failure of the whole decode, not an exception.
    G::Get<Word8> failsOnZero = G::bindG(G::getWord8(), [](Word8 x) { return x == 0 ? G::fail<Word8>("zero element") : G::pure(x); });
    // The zero is the second element, so the failure comes after one element was already decoded.
    // The next run moves it to the first place and feeds the input in pieces of one byte.
    auto bad = whole(VB::genericGetVectorWith<St::Vector<Word8>>(C::getCount(), failsOnZero), cat({be64(3), {1, 0, 2}}));
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.message, "zero element");
    auto badFirst = pieces(VB::genericGetVectorWith<Pr::Vector<Word8>>(C::getCount(), failsOnZero), cat({be64(2), {0, 2}}), 1);
    EXPECT_FALSE(badFirst.ok);
    EXPECT_EQ(badFirst.message, "zero element");
}

TEST(VectorBinaryTables, CountChecksAtTheirBounds) {
    // The two bytes of one Word16. They let the first element decode, which each row needs before
    // its count is checked.
    const Bytes elem = {0, 5};
    // Twice 2^62 is 2^63, one more than an Int64 can hold, so this is the smallest count whose
    // size in bytes overflows for two-byte elements.
    const Int64 big = Int64(1) << 62; // over (2^63 - 1) / 2 for 2-byte elements
    // The lambdas capture nothing, so they convert to a plain function pointer, and each row fixes
    // the vector type it decodes. The unboxed and boxed rows expect messages that name Primitive,
    // not their own kind.
    struct Case {
        const char* name;
        std::string (*run)(const Bytes&);
        Int64 n;
        std::string error;
    } cases[] = {
        {"storable 2-byte", [](const Bytes& b) { return raised(C::get<St::Vector<Word16>>(), b); }, big,
         "Storable.basicUnsafeNew: length too large: 4611686018427387904"},
        {"primitive 2-byte", [](const Bytes& b) { return raised(C::get<Pr::Vector<Word16>>(), b); }, big,
         "Primitive.basicUnsafeNew: length too large: 4611686018427387904"},
        {"primitive most negative", [](const Bytes& b) { return raised(C::get<Pr::Vector<Word16>>(), b); }, INT64_MIN,
         "Primitive.basicUnsafeNew: negative length: -9223372036854775808"},
        {"unboxed negative", [](const Bytes& b) { return raised(C::get<Un::Vector<Word16>>(), b); }, -3,
         "Primitive.basicUnsafeNew: negative length: -3"},
        {"boxed too large", [](const Bytes& b) { return raised(C::get<Bx::Vector<Word16>>(), b); }, INT64_MAX,
         "Primitive.basicUnsafeNew: length too large: 9223372036854775807"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.run(cat({be64(c.n), elem})), c.error);
        // Without the first element's bytes: the decoder's failure, nothing raised.
        EXPECT_EQ(c.run(be64(c.n)), "");
    }
}

// Every kind writes the element type's own encoding, whatever its fast paths: here compared
// with the class's list encoding of the same elements.
template <class T>
void sameBytesEveryKind(const std::vector<T>& xs) {
    // The list encoding serves as the reference, so no expected bytes are spelled out for each
    // element type.
    const Bytes want = toBytes(P::runPut(C::put(xs)));
    EXPECT_EQ(toBytes(P::runPut(C::put(Bx::Vector<T>::fromList(xs)))), want);
    EXPECT_EQ(toBytes(P::runPut(C::put(Pr::Vector<T>::fromList(xs)))), want);
    EXPECT_EQ(toBytes(P::runPut(C::put(St::Vector<T>::fromList(xs)))), want);
    auto back = whole(C::get<St::Vector<T>>(), want);
    // A failed ASSERT returns from this helper only, before the missing value is dereferenced; the
    // calling test goes on with its next element type.
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.value->toList(), xs);
    // Pieces of three bytes do not line up with the eight-byte count or with four- and eight-byte
    // elements, so values are split between pieces.
    auto prim = pieces(C::get<Pr::Vector<T>>(), want, 3);
    ASSERT_TRUE(prim.ok);
    EXPECT_EQ(prim.value->toList(), xs);
}

TEST(VectorBinaryTables, SameBytesAsTheElementsOwnEncoding) {
    sameBytesEveryKind<double>({0.0, -1.5, 1e300, 5e-324});
    // -0.0f compares equal to 0.0f, so the value comparisons cannot notice a lost sign; the byte
    // comparisons can tell the two apart.
    sameBytesEveryKind<float>({3.25f, -0.0f});
    sameBytesEveryKind<qz::Int8>({-128, 0, 127});
    sameBytesEveryKind<qz::Word64>({0, ~qz::Word64(0)});
    sameBytesEveryKind<qz::Char>({U'a', U'\u00E9', U'\U0001F600'});
}

} // namespace vector_binary_tables_test_cpp
