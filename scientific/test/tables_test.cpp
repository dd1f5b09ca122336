// The numeric and generic-description tables of Scientific taken by the generic operations:
// arithmetic keeps the representation, the traversals visit the coefficient then the exponent,
// and rebuilding goes through the constructor.
#include "Data/Binary.hpp"
#include "Data/ByteString/Lazy.hpp"
#include "Data/Scientific.hpp"
#include "Data/Tagged.hpp"
#include "fixtures.hpp"

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace tables_test_cpp {

using namespace st;
namespace S = qz::Data::Scientific;
namespace D = qz::Data::Data_;
namespace I = qz::Orvik::Num::Integer;

// The identity wrapper: apply of A is A itself, so a fold or unfold through it returns a bare
// Scientific that needs no unwrapping.
struct Plain {
    template <class A>
    using apply = A;
};

// Names the field kind: the coefficient is an Integer, the exponent a machine integer.
std::string kindOf(const Integer& c) { return "Integer " + I::toString(c); }
// Overload resolution on the field's static type picks the label, so a field passed on with the
// wrong type would show up in the recorded text.
std::string kindOf(Int e) { return "Int " + std::to_string(e); }

// Sums and differences align to the smaller exponent, so 1e2 + 5 is 105 with 0. That holds for a
// zero operand too: 0e-4 + 7 gives 70000 with -4. Products multiply the coefficients and add the
// exponents. Quotients come out in shortest form, as 1/8 = 125e-3 and 1.5/50 = 3e-2 show.
TEST(Tables, NumFractionalAndRealKeepTheRepresentation) {
    static_assert(qz::Num<Scientific> && qz::Real<Scientific> && qz::Fractional<Scientific>);
    struct Case { const char* what; Scientific got; Int c, e; } cases[] = {
        {"plus", qz::plus(sci(1, 2), sci(5, 0)), 105, 0},
        {"plus, the other order", qz::plus(sci(5, 0), sci(1, 2)), 105, 0},
        {"minus", qz::minus(sci(15, -1), sci(5, -1)), 10, -1},
        {"times", qz::times(sci(2, 3), sci(5, -1)), 10, 2},
        {"zero at -4 plus 7", qz::plus(sci(0, -4), sci(7, 0)), 70000, -4},
        {"negate of a zero", qz::negate(sci(0, 7)), 0, 7},
        {"abs", qz::abs(sci(-30, 2)), 30, 2},
        {"signum", qz::signum(sci(-300, 5)), -1, 0},
        {"signum of a zero", qz::signum(sci(0, 9)), 0, 0},
        {"fromInteger", qz::fromInteger<Scientific>(Integer::IS(100)), 100, 0},
        {"divide", qz::divide(sci(1, 0), sci(8, 0)), 125, -3},
        {"divide across exponents", qz::divide(sci(15, -1), sci(5, 1)), 3, -2},
        {"recip", qz::recip(sci(4, 0)), 25, -2},
        {"fromRational", qz::fromRational<Scientific>(ratio(25, 2)), 125, -1},
        {"fromRational of a whole number", qz::fromRational<Scientific>(ratio(100, 1)), 100, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // The representation is compared and not just the value, since == would accept 1 with 1
        // where 10 with 0 is expected.
        expectRep(k.got, k.c, k.e);
    }
    // The fraction is expected in lowest terms: 1200/100 is 12/1, and -15/10 below is -3/2.
    EXPECT_EQ(qz::toRational(sci(1200, -2)), ratio(12, 1));
    EXPECT_EQ(qz::toRational(sci(-15, -1)), ratio(-3, 2));
    const std::string repeating = S::repeatingDecimalError().message();
    // One third has no finite decimal expansion, so both division and fromRational must raise the
    // same error instead of running on without end.
    EXPECT_EQ(errorOf([] { qz::divide(sci(1, 0), sci(3, 0)); }), repeating);
    EXPECT_EQ(errorOf([] { qz::fromRational<Scientific>(ratio(-1, 3)); }), repeating);
    // A zero divisor is a different failure from a repeating decimal, and the stored exponent 4
    // does not hide that the value is zero.
    EXPECT_EQ(arithOf([] { qz::recip(sci(0, 4)); }), qz::ArithException::Kind::RatioZeroDenominator);
}

TEST(Tables, FoldVisitsTheCoefficientThenTheExponent) {
    std::vector<std::string> seen;
    // The step gets the constructor applied so far and the next field. It notes the field and then
    // applies f to it, so the log shows the order in which the fields are visited.
    auto k = [&seen](auto f, const auto& field) {
        seen.push_back(kindOf(field));
        return f(field);
    };
    // With Plain as the wrapper, lifting a function into it is the identity.
    auto z = [](auto g) { return g; };
    const Scientific back = D::gfoldl<Plain>(k, z, sci(150, -2));
    EXPECT_EQ(seen, (std::vector<std::string>{"Integer 150", "Int -2"}));
    expectRep(back, 150, -2); // rebuilt as stored, not normalised
}

// Supplies the fields gunfold asks for, in the order it asks.
struct Supply {
    // A pointer, so that copies of this functor all write to the one log that the test reads
    // afterwards.
    std::vector<std::string>* asked;
    template <class B, class R>
    R operator()(std::type_identity<B>, std::function<R(B)> cf) const {
        // The branch has to be settled at compile time, because cf takes exactly a B and the code
        // for the other field type would not compile.
        if constexpr (std::is_same_v<B, Integer>) {
            asked->push_back("Integer");
            return cf(Integer::IS(1500));
        } else {
            asked->push_back("Int");
            return cf(B{-3});
        }
    }
};

TEST(Tables, UnfoldRebuildsThroughTheConstructorUnnormalised) {
    std::vector<std::string> asked;
    auto z = [](auto g) { return g; };
    // The constructor is filled with 1500 and then -3. The result must keep them as they are,
    // although the normal form of that value is 15 with -1.
    const Scientific s = D::gunfold<Plain, Scientific>(Supply{&asked}, z, S::scientificConstr());
    EXPECT_EQ(asked, (std::vector<std::string>{"Integer", "Int"}));
    expectRep(s, 1500, -3);
}

// One overload for each field type. A traversal hands over each field with its own type, so 10
// with 0 becomes 11 with 10.
struct Bump {
    Integer operator()(const Integer& c) const { return I::integerAdd(c, Integer::IS(1)); }
    Int operator()(Int e) const { return e + 10; }
};
// Succeeds on the coefficient and fails on the exponent. That separates gmapM, which then gives
// nothing, from gmapMp, which keeps the old exponent and returns 100 with 0.
struct OnlyCoefficient {
    std::optional<Integer> operator()(const Integer& c) const { return I::integerMul(c, Integer::IS(10)); }
    std::optional<Int> operator()(Int) const { return std::nullopt; }
};
// Both fields succeed, but only the exponent's step changes its value. When gmapMo stops after the
// coefficient, the exponent must still be 0, while gmapM takes it to -1.
struct Both {
    std::optional<Integer> operator()(const Integer& c) const { return c; }
    std::optional<Int> operator()(Int e) const { return e - 1; }
};

// What a cast to lists would build, were Scientific one.
struct Never {
    template <class X>
    std::vector<X> operator()(std::type_identity<X>) const { return {}; }
};

TEST(Tables, TraversalsOverBothFieldsInOrder) {
    const Scientific s = sci(10, 0);
    expectRep(D::gmapT(Bump{}, s), 11, 10);
    auto name = [](const auto& field) { return kindOf(field); };
    // Joining with a bar does not commute, so the text reveals both the visiting order and the
    // side on which the starting value enters: in front for gmapQl, at the end for gmapQr.
    auto cat = [](std::string a, std::string b) { return a + "|" + b; };
    EXPECT_EQ(D::gmapQl(cat, std::string("start"), name, s), "start|Integer 10|Int 0");
    EXPECT_EQ(D::gmapQr(cat, std::string("end"), name, s), "Integer 10|Int 0|end");
    // The monadic maps over the optional monad: every field must succeed for gmapM, at least one
    // for gmapMp and gmapMo (gmapMo changes only the first that succeeds).
    const auto all = D::gmapM<qz::MaybeM>(Both{}, s);
    // An ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(all.has_value());
    expectRep(*all, 10, -1);
    EXPECT_FALSE(D::gmapM<qz::MaybeM>(OnlyCoefficient{}, s).has_value());
    const auto some = D::gmapMp<qz::MaybeM>(OnlyCoefficient{}, s);
    ASSERT_TRUE(some.has_value());
    expectRep(*some, 100, 0);
    const auto one = D::gmapMo<qz::MaybeM>(Both{}, s);
    ASSERT_TRUE(one.has_value());
    expectRep(*one, 10, 0);
    // Not a container of another type: both casts give nothing.
    EXPECT_FALSE((D::dataCast1<qz::ListF, Plain, Scientific>(Never{})).has_value());
}

TEST(Tables, ReadersStrictPair) {
    const S::SP p{Integer::IS(15), -1};
    EXPECT_EQ(p.first, Integer::IS(15));
    EXPECT_EQ(p.second, -1);
    // Pins the second part to the machine integer type. A wider or unbounded type could still
    // satisfy the two value checks above.
    static_assert(std::is_same_v<decltype(S::SP::second), Int>);
}

// A list is its count as eight bytes, then each element as stored; decoding the same bytes cut
// into chunks at any two points gives the same values.
TEST(Tables, BinaryListsAndChunkedInput) {
    namespace B = qz::Data::Binary;
    namespace BL = qz::Data::ByteString::Lazy;
    using Bytes = std::vector<qz::Word8>;
    auto bytesOf = [](const BL::ByteString& l) {
        const auto b = BL::toStrict(l);
        return Bytes(b.data(), b.data() + b.size());
    };
    // An empty list is nothing but its count, so eight zero bytes remain.
    EXPECT_EQ(bytesOf(B::encode(std::vector<Scientific>{})), Bytes(8, 0));
    // The first two elements have fields that fit in 32 signed bits. In the last, -2^40 and 2^31
    // do not, the second by just one, so one list exercises both the short and the long way of
    // storing an integer.
    const std::vector<Scientific> xs{sci(15, -1), sci(10, 0), sci(-1099511627776, 2147483648)};
    const Bytes want{0, 0, 0, 0, 0, 0, 0, 3,                                   // count
                     0, 0, 0, 0, 0x0F, 0, 0xFF, 0xFF, 0xFF, 0xFF,              // 15e-1
                     0, 0, 0, 0, 10, 0, 0, 0, 0, 0,                            // 10e0, unnormalised
                     1, 0xFF, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 1,        // -2^40
                     1, 1, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0x80};             // exponent 2^31
    const Bytes got = bytesOf(B::encode(xs));
    EXPECT_EQ(got, want);
    // The cuts advance by 3 and 5 bytes, which samples positions inside the count, inside fields
    // and between elements without trying every pair. When j equals i the middle piece is empty,
    // and at i = 0 so is the first.
    for (std::size_t i = 0; i <= want.size(); i += 3) {
        for (std::size_t j = i; j <= want.size(); j += 5) {
            SCOPED_TRACE(std::to_string(i) + "," + std::to_string(j));
            // Takes the bytes from a up to but not including b, so the three pieces join up again
            // with no overlap and no gap.
            auto piece = [&](std::size_t a, std::size_t b) { return qz::Data::ByteString::pack(Bytes(want.begin() + a, want.begin() + b)); };
            const auto back = B::decode<std::vector<Scientific>>(BL::fromChunks(std::vector{piece(0, i), piece(i, j), piece(j, want.size())}));
            ASSERT_EQ(back.size(), xs.size());
            // Checked field by field: 10 with 0 must come back as stored, which a comparison by
            // value could not tell from 1 with 1.
            for (std::size_t k = 0; k < xs.size(); ++k) expectRep(back[k], xs[k].coefficient, xs[k].base10Exponent);
        }
    }
    // One byte short, over two chunks: the failure names the short read.
    const Bytes shortOne{0, 0, 0, 0, 0x0F, 0, 0xFF, 0xFF, 0xFF};
    // The split after seven bytes puts the missing byte in the second chunk, so the decoder must
    // first carry on across a boundary and only then run out of input.
    auto r = B::decodeOrFail<Scientific>(BL::fromChunks(std::vector{qz::Data::ByteString::pack(Bytes(shortOne.begin(), shortOne.begin() + 7)),
                                                                    qz::Data::ByteString::pack(Bytes(shortOne.begin() + 7, shortOne.end()))}));
    ASSERT_TRUE(r.isLeft());
    // Part 2 of the failure's tuple is the message.
    EXPECT_EQ(std::get<2>(r.left()), "not enough bytes");
}

TEST(Tables, MagnitudeRefusesANegativeExponent) {
    // 10^-1 is not a whole number, so a negative exponent is refused for the unbounded Integer as
    // well as for the machine Int.
    EXPECT_EQ(arithOf([] { qz::Utils::magnitude<Integer>(-1); }), qz::ArithException::Kind::Overflow);
    EXPECT_EQ(arithOf([] { qz::Utils::magnitude<Int>(-1); }), qz::ArithException::Kind::Overflow);
    EXPECT_EQ(qz::Utils::magnitude<Integer>(323), qz::Utils::expts10()[323]);
}

// A type the built-in copies do not cover: the generic conversion, through its class tables.
struct Phantom {};
// The tag makes this a distinct type, which steers toBoundedInteger to its generic path, while the
// number inside stays a plain B in unTagged.
template <class B>
using Wrapped = qz::Data::Tagged::Tagged<Phantom, B>;

template <class T>
void genericAgreesWithTheCopy(const std::vector<Scientific>& values) {
    for (const Scientific& s : values) {
        SCOPED_TRACE(txt(s));
        const std::optional<T> copy = S::toBoundedInteger<T>(s);
        const std::optional<Wrapped<T>> generic = S::toBoundedInteger<Wrapped<T>>(s);
        // Agreement includes both being empty. This must be an ASSERT, because generic is
        // dereferenced below after only copy has been tested.
        ASSERT_EQ(generic.has_value(), copy.has_value());
        if (copy) {
            EXPECT_EQ(generic->unTagged, *copy);
        }
    }
}

TEST(Tables, GenericBoundedConversionAgreesWithEveryCopy) {
    // Limits of the integer widths appear with their neighbours just outside, such as 127 and 128
    // or -128 and -129. Powers of ten do the same: 10^18 fits a signed 64-bit integer, 10^19 only
    // an unsigned one, and 10^20 neither. The value decides and not the form, so 1200e-2 converts
    // as 12 while 15e-1 gives nothing. Zero fits with any exponent, and the huge exponents must be
    // turned down without building the number.
    const std::vector<Scientific> values{
        sci(0, 999), sci(0, -7), sci(12, 3), sci(1200, -2), sci(-1, -5), sci(15, -1), sci(127, 0), sci(128, 0),
        sci(-128, 0), sci(-129, 0), sci(255, 0), sci(256, 0), sci(-1, 0), sci(32767, 0), sci(-32768, 0),
        sci(65535, 0), sci(65536, 0), sci(2147483647, 0), sci(-2147483648LL, 0), sci(4294967295LL, 0),
        sci(42949672960LL, -1), sci(INT64_MAX, 0), sci(INT64_MIN, 0), sci("9223372036854775808", 0),
        sci("-9223372036854775809", 0), sci("18446744073709551615", 0), sci("18446744073709551616", 0),
        sci(1, 2), sci(1, 3), sci(1, 4), sci(1, 9), sci(1, 18), sci(1, 19), sci(1, 20), sci(1, 300), sci(1, 325),
        sci(1, 1000000000000000000), sci(-1, 1000000000000000000), sci(tenTo(400).c_str(), -100),
        sci(tenTo(400).c_str(), -398), sci(7, INT64_MIN),
    };
    genericAgreesWithTheCopy<Int>(values);
    genericAgreesWithTheCopy<qz::Int8>(values);
    genericAgreesWithTheCopy<qz::Int16>(values);
    genericAgreesWithTheCopy<qz::Int32>(values);
    genericAgreesWithTheCopy<qz::Int64>(values);
    genericAgreesWithTheCopy<Word>(values);
    genericAgreesWithTheCopy<qz::Word8>(values);
    genericAgreesWithTheCopy<qz::Word16>(values);
    genericAgreesWithTheCopy<qz::Word32>(values);
    genericAgreesWithTheCopy<qz::Word64>(values);
    // Agreement alone would also hold if both conversions made the same mistake, so two results
    // are checked against fixed numbers. In the second, 10^400 with exponent -398 is 100.
    EXPECT_EQ(S::toBoundedInteger<qz::Word16>(sci(65535, 0)), std::optional<qz::Word16>(65535));
    EXPECT_EQ(S::toBoundedInteger<qz::Int32>(sci(tenTo(400).c_str(), -398)), std::optional<qz::Int32>(100));
}

} // namespace tables_test_cpp
