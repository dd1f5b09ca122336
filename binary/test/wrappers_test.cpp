/*
 * Checks that wrapper types are stored exactly as what they wrap, with no byte of their own, so a
 * wrapper can be added or removed without changing stored data. The monoid wrappers, fixed-point
 * numbers and the empty type are each tried as values, in lists and on input that must fail.
 * Offsets again show how much was consumed before a failure.
 */
#include "helpers.hpp"

namespace wrappers_test_cpp {

using namespace binary_test;
using qz::Int64;
using qz::Word8;
namespace M = qz::Data::Monoid;
using qz::Data::Void::Void;

namespace {

TEST(ClassMonoidWrappers, StoredAsTheWrappedValue) {
    expectCodec(M::Sum<Word8>{7}, {7});
    expectCodec(M::Product<Word8>{7}, {7});
    expectCodec(M::Dual<Word8>{7}, {7});
    // Four bytes, most significant first, in two's complement.
    expectCodec(M::Sum<qz::Int32>{-2}, {0xFF, 0xFF, 0xFF, 0xFE});
    expectCodec(M::Dual<std::u32string>{U"é"}, cat({count(1), {0xC3, 0xA9}}));
    // The monoid First and Last hold an optional value and are stored as it.
    expectCodec(M::First<Word8>{Word8(7)}, {1, 7});
    expectCodec(M::First<Word8>{std::nullopt}, {0});
    expectCodec(M::Last<Word8>{Word8(7)}, {1, 7});
    expectCodec(M::Last<Word8>{std::nullopt}, {0});
    // A nonzero tag other than 1 reads as present. It would be written back as 1, so only reading
    // is tested.
    EXPECT_EQ(*decodeAs<M::First<Word8>>({0x02, 7}).value, M::First<Word8>{Word8(7)});
    EXPECT_EQ(decodeAs<M::Last<Word8>>({0, 9}).offset, 1);
    // Alt is stored as the alternative it holds.
    expectCodec(M::Alt<qz::MaybeF, Word8>{Word8(7)}, {1, 7});
    expectCodec(M::Alt<qz::ListF, Word8>{{1, 2}}, cat({count(2), {1, 2}}));
    // A field decoder's failure passes through unchanged.
    expectFail<M::First<Word8>>({1}, 1, "not enough bytes");
    // Both bytes of the number are taken together, so nothing is consumed. In the case above, the
    // tag had already been taken.
    expectFail<M::Sum<qz::Word16>>({1}, 0, "not enough bytes");
    // A negative count reads elements until the input runs out.
    expectFail<M::Alt<qz::ListF, Word8>>(cat({count(-3), {1, 2}}), 10, "not enough bytes");
}

TEST(ClassMonoidWrappers, AnyAndAll) {
    expectCodec(M::Any{true}, {1});
    expectCodec(M::All{false}, {0});
    struct Case {
        Word8 byte;
        const char* message;
    };
    // Bool is stricter than the optional's tag: 2 is refused here, and the message gives the byte
    // in decimal.
    for (Case c : {Case{2, "Could not map value 2 to Bool"}, Case{0xFF, "Could not map value 255 to Bool"}}) {
        expectFail<M::Any>({c.byte, 0}, 1, c.message);
        expectFail<M::All>({c.byte, 0}, 1, c.message);
    }
    expectFail<M::All>({}, 0, "not enough bytes");
}

TEST(ClassMonoidWrappers, ListsUseTheDefaultForm) {
    EXPECT_EQ(run(C::putList(std::vector<M::Sum<Word8>>{})), count(0));
    EXPECT_EQ(run(C::putList(std::vector<M::Sum<Word8>>{{1}, {2}})), cat({count(2), {1, 2}}));
    EXPECT_EQ(run(C::putList(std::vector<M::Sum<Word8>>{{1}, {2}})), run(C::putList(std::vector<Word8>{1, 2})));
    // Elements may differ in length: one byte for the empty one, two for the other.
    EXPECT_EQ(run(C::putList(std::vector<M::First<Word8>>{{std::nullopt}, {Word8(3)}})), cat({count(2), {0, 1, 3}}));
    EXPECT_EQ(run(C::putList(std::vector<M::All>{{true}, {false}})), cat({count(2), {1, 0}}));
    expectCodec(std::vector<M::Last<Word8>>{{Word8(4)}, {std::nullopt}}, cat({count(2), {1, 4, 0}}));
}

TEST(ClassFixedPoint, StoredAsItsInteger) {
    using Centi = qz::Data::Fixed::Centi;
    using Integer = qz::Orvik::Num::Integer::Integer;
    // Only the scaled integer is stored, not the resolution. One that fits in 32 signed bits is a
    // zero tag and four bytes: 12345 is 0x3039.
    expectCodec(Centi{Integer(12345)}, {0, 0, 0, 0x30, 0x39});
    expectCodec(Centi{Integer(-1)}, {0, 0xFF, 0xFF, 0xFF, 0xFF});
    // 2^31 is one too large for the short form, so it takes tag 1, a sign byte, a count and its
    // bytes, least significant first.
    expectCodec(qz::Data::Fixed::Pico{Integer(Int64(1) << 31)}, cat({{1, 1}, count(4), {0, 0, 0, 0x80}}));
    // Sign byte 0 means negative. The long form is accepted for a small number too, though the
    // writer would choose the short one.
    EXPECT_EQ(*decodeAs<Centi>(cat({{1, 0}, count(1), {5}})).value, Centi{Integer(-5)});
    EXPECT_EQ(run(C::putList(std::vector<Centi>{{Integer(1)}, {Integer(2)}})),
              cat({count(2), {0, 0, 0, 0, 1}, {0, 0, 0, 0, 2}}));
    expectFail<Centi>({0, 0, 0}, 1, "not enough bytes");
}

TEST(ClassVoid, NeverDecodes) {
    // The reader fails at once and consumes nothing.
    Outcome<Void> o = decodeAs<Void>({1, 2});
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.offset, 0);
    EXPECT_EQ(o.message, "Data.Binary.Get(Alternative).empty");
    EXPECT_EQ(o.rest, Bytes({1, 2}));
    expectFail<Void>({}, 0, "Data.Binary.Get(Alternative).empty");
    // Only the empty list exists.
    EXPECT_EQ(run(C::putList(std::vector<Void>{})), count(0));
    // With a count of zero the element reader is never run; a count of one runs it and fails just
    // after the count.
    EXPECT_TRUE(decodeAs<std::vector<Void>>(count(0)).value->empty());
    expectFail<std::vector<Void>>(count(1), 8, "Data.Binary.Get(Alternative).empty");
}

} // namespace

}  // namespace wrappers_test_cpp
