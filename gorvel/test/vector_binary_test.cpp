// The binary encoding of the four vector kinds and of the generic codecs: the bytes, reads across
// kinds, the count's errors at the first store, short and hostile input, lists of vectors.
#include "Data/Vector/Binary.hpp"
#include "runs.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vector_binary_test_cpp {

using namespace binary_test;
using qz::Int;
using qz::Int64;
using qz::Word16;
using qz::Word8;
namespace VB = qz::Data::Vector::Binary;
namespace B = qz::Data::Vector;
namespace Pr = qz::Data::Vector::Primitive;
namespace St = qz::Data::Vector::Storable;
namespace Un = qz::Data::Vector::Unboxed;

// The static type of v picks the instance whose put runs, so the same helper serves each kind.
template <class V>
Bytes encodeV(const V& v) {
    return toBytes(P::runPut(C::put(v)));
}
// Copies the elements out through size and indexing alone. The tests use it on boxed vectors,
// where the other kinds are compared through toList.
template <class V>
std::vector<typename V::value_type> elems(const V& v) {
    std::vector<typename V::value_type> out;
    for (std::size_t i = 0; i < v.size(); ++i) out.push_back(v[i]);
    return out;
}
// Each pass stores the low byte of n and shifts the next one down, working from index 7 to 0, so
// the result is big-endian. For 2 it is seven zeros and a 2; for -1 all eight bytes are 0xFF.
Bytes be64(Int64 n) {
    Bytes b(8);
    for (int j = 7; j >= 0; --j, n >>= 8) b[std::size_t(j)] = Word8(n);
    return b;
}
// The ErrorCall message a whole run raises; "" when it raises none.
template <class T>
std::string errorOf(const G::Get<T>& g, const Bytes& in) {
    try {
        whole(g, in);
    } catch (const qz::ErrorCall& e) {
        return e.message();
    }
    // Also reached when the decoder merely fails, because that outcome sits in the discarded
    // result and not in an exception. Callers that need to tell success from failure have to look
    // at ok themselves.
    return "";
}

TEST(VectorBinary, BytesOfEachKind) {
    // An eight-byte count of 2, then 1 and 2 as two big-endian bytes each.
    Bytes two = {0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 2};
    std::vector<Word16> xs{1, 2};
    EXPECT_EQ(encodeV(B::Vector<Word16>::fromList(xs)), two);
    EXPECT_EQ(encodeV(Pr::Vector<Word16>::fromList(xs)), two);
    EXPECT_EQ(encodeV(St::Vector<Word16>::fromList(xs)), two);
    EXPECT_EQ(encodeV(Un::Vector<Word16>(Pr::Vector<Word16>::fromList(xs))), two);
    EXPECT_EQ(toBytes(P::runPut(VB::genericPutVector(B::Vector<Word16>::fromList(xs)))), two);
    Bytes empty(8, 0);
    EXPECT_EQ(encodeV(B::Vector<Int64>::fromList({})), empty);
    EXPECT_EQ(encodeV(Pr::Vector<double>()), empty);
    EXPECT_EQ(encodeV(St::Vector<Int64>()), empty);
    // Elements in their own encodings, one after another: here lists of bytes.
    using Row = std::vector<Word8>;
    // Reading the expected bytes in order: two rows, a row of one byte, that byte 5, then a row of
    // none. Each row carries its own eight-byte count because that belongs to the encoding of a
    // list.
    EXPECT_EQ(encodeV(B::Vector<Row>::fromList({Row{5}, Row{}})), cat({be64(2), be64(1), {5}, be64(0)}));
}

TEST(VectorBinary, AnyKindReadsWhatAnotherWrote) {
    // The values cover a negative number and one that needs more than 32 bits, so a reader that
    // drops the sign or the upper half is noticed.
    std::vector<Int64> xs{-3, 0, 1LL << 40, 7};
    Bytes enc = encodeV(St::Vector<Int64>::fromList(xs));
    Bytes in = cat({enc, {0xAA, 0xBB}});
    auto s = whole(C::get<St::Vector<Int64>>(), in);
    auto p = whole(C::get<Pr::Vector<Int64>>(), in);
    auto b = whole(C::get<B::Vector<Int64>>(), in);
    auto g = whole(VB::genericGetVector<Pr::Vector<Int64>>(), in);
    // The values are dereferenced below, so the test has to stop here if one of the four decodes
    // failed.
    ASSERT_TRUE(s.ok && p.ok && b.ok && g.ok);
    EXPECT_EQ(s.value->toList(), xs);
    EXPECT_EQ(p.value->toList(), xs);
    EXPECT_EQ(elems(*b.value), xs);
    EXPECT_EQ(g.value->toList(), xs);
    EXPECT_EQ(s.rest, (Bytes{0xAA, 0xBB})); // bytes after the last element stay
    // The count and four elements of eight bytes make 40, and the offset must not include the two
    // trailing bytes.
    EXPECT_EQ(s.offset, Int64(enc.size()));
    // Pieces of eight bytes end exactly where the count and each element end, while pieces of one
    // and three split them, so both resuming inside a value and resuming between values are
    // covered.
    for (std::size_t piece : {1, 3, 8}) {
        SCOPED_TRACE(piece);
        auto q = pieces(C::get<St::Vector<Int64>>(), in, piece);
        ASSERT_TRUE(q.ok);
        EXPECT_EQ(q.value->toList(), xs);
        EXPECT_EQ(q.rest, (Bytes{0xAA, 0xBB}));
    }
    // Unboxed pairs are one vector per component, written element by element.
    using Pair = std::tuple<Word16, Word8>;
    // Both slots are written before the freeze, and the mutable vector is not touched after it.
    // Keep that order when changing the test, as the unsafe operations leave it to the caller.
    auto mv = Un::MVectorN<Word16, Word8>::basicUnsafeNew(2);
    mv.basicUnsafeWrite(0, Pair{1, 2});
    mv.basicUnsafeWrite(1, Pair{3, 4});
    auto pv = Un::VectorN<Word16, Word8>::basicUnsafeFreeze(mv);
    Bytes pe = encodeV(pv);
    // The components are interleaved, not stored as two runs: 0, 1, 2 is the pair (1, 2) with a
    // two-byte first part, and 0, 3, 4 is (3, 4). This is what lets a boxed vector of tuples read
    // the same bytes.
    EXPECT_EQ(pe, cat({be64(2), {0, 1, 2, 0, 3, 4}}));
    auto back = whole(C::get<B::Vector<Pair>>(), pe);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(elems(*back.value), (std::vector<Pair>{{1, 2}, {3, 4}}));
    auto unb = whole(C::get<Un::VectorN<Word16, Word8>>(), pe);
    ASSERT_TRUE(unb.ok);
    EXPECT_EQ(unb.value->index(1), (Pair{3, 4}));
}

TEST(VectorBinary, EmptyAndZeroWidthElements) {
    // The 9 after the zero count must stay unread, hence an offset of 8.
    auto e = whole(C::get<St::Vector<Int64>>(), cat({Bytes(8, 0), {9}}));
    ASSERT_TRUE(e.ok);
    EXPECT_EQ(e.value->size(), 0u);
    EXPECT_EQ(e.offset, 8);
    int reads = 0;
    G::Get<Int64> counting = G::fmapG([&reads](Int64 x) { ++reads; return x; }, C::get<Int64>());
    // With a count of zero the element reader must not run even once; the input holds nothing it
    // could read, so a stray call would fail the decode as well.
    auto g = whole(VB::genericGetVectorWith<B::Vector<Int64>>(C::getCount(), counting), Bytes(8, 0));
    ASSERT_TRUE(g.ok);
    EXPECT_EQ(reads, 0);
    // Unit elements: the count alone, n elements stored.
    Bytes units = be64(3);
    // A unit writes no bytes, so three of them leave only the eight bytes of the count.
    EXPECT_EQ(encodeV(B::Vector<qz::Unit>::fromList({{}, {}, {}})), units);
    auto u = whole(C::get<B::Vector<qz::Unit>>(), units);
    ASSERT_TRUE(u.ok);
    EXPECT_EQ(u.value->size(), 3u);
    // Binary's limit on counts of elements that occupy no input holds for the whole count, which
    // the failure names: 2^20 pass, one more does not. Fed byte by byte as well, with the input
    // after the count left unread.
    const Int limit = Int(1) << 20;
    struct Case {
        Int n;
        std::string message;
    } cases[] = {
        {limit, ""},
        {limit + 1, "count of elements that occupy no input too large: 1048577"},
        {Int(1) << 40, "count of elements that occupy no input too large: 1099511627776"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const Bytes in = cat({be64(c.n), {7}});
        auto w = whole(C::get<B::Vector<qz::Unit>>(), in);
        auto p = pieces(C::get<B::Vector<qz::Unit>>(), in, 1);
        // Both ways of feeding must agree on success, message, offset and rest. The offset is 8
        // even for refused counts, since the count itself has been consumed by then, and the 7 is
        // left over in each case.
        for (const auto* o : {&w, &p}) {
            EXPECT_EQ(o->ok, c.message.empty());
            EXPECT_EQ(o->message, c.message);
            EXPECT_EQ(o->offset, 8);
            EXPECT_EQ(o->rest, Bytes{7});
        }
        // Only the row at the limit has a value to inspect; the refused counts must not be
        // dereferenced.
        if (w.ok) {
            EXPECT_EQ(Int(w.value->size()), c.n);
        }
    }
}

TEST(VectorBinary, CountErrorsAtTheFirstStore) {
    // The eight bytes of a first element. The size of the vector is checked only when that element
    // is to be stored, so without them the rows below would end in a decoder failure.
    Bytes one = be64(5);
    // For eight-byte elements 2^60 is the first count that is too large, as 2^60 times 8 is 2^63,
    // one above the largest Int64. The boxed row expects the Primitive message. The last row shows
    // that the sign is tested before the size: INT64_MIN is reported as negative.
    struct Case {
        const char* name;
        std::function<std::string(const Bytes&)> run;
        Bytes in;
        std::string error;
    } cases[] = {
        {"storable too large", [](const Bytes& b) { return errorOf(C::get<St::Vector<Int64>>(), b); },
         cat({be64(1LL << 60), one}), "Storable.basicUnsafeNew: length too large: 1152921504606846976"},
        {"primitive too large", [](const Bytes& b) { return errorOf(C::get<Pr::Vector<Int64>>(), b); },
         cat({be64(1LL << 60), one}), "Primitive.basicUnsafeNew: length too large: 1152921504606846976"},
        {"storable negative", [](const Bytes& b) { return errorOf(C::get<St::Vector<Int64>>(), b); },
         cat({be64(-1), one}), "Storable.basicUnsafeNew: negative length: -1"},
        {"primitive negative", [](const Bytes& b) { return errorOf(C::get<Pr::Vector<Int64>>(), b); },
         cat({be64(-7), one}), "Primitive.basicUnsafeNew: negative length: -7"},
        {"boxed negative", [](const Bytes& b) { return errorOf(C::get<B::Vector<Int64>>(), b); },
         cat({be64(-1), one}), "Primitive.basicUnsafeNew: negative length: -1"},
        {"storable bytes", [](const Bytes& b) { return errorOf(C::get<St::Vector<Word8>>(), b); },
         cat({be64(-2), {1}}), "Storable.basicUnsafeNew: negative length: -2"},
        {"negative before large", [](const Bytes& b) { return errorOf(C::get<St::Vector<Int64>>(), b); },
         cat({be64(INT64_MIN), one}), "Storable.basicUnsafeNew: negative length: -9223372036854775808"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.run(c.in), c.error);
    }
    // Without the first element's bytes the decoder fails and nothing is raised.
    auto shortNeg = whole(C::get<St::Vector<Int64>>(), be64(-1));
    EXPECT_FALSE(shortNeg.ok);
    // Here the count is acceptable and the first element decodes; it is the second that is
    // missing. That is an ordinary decoder failure, so the run through errorOf gives "".
    auto shortTwo = whole(C::get<St::Vector<Int64>>(), cat({be64(2), one}));
    EXPECT_FALSE(shortTwo.ok);
    EXPECT_EQ(errorOf(C::get<St::Vector<Int64>>(), cat({be64(2), one})), "");
    try {
        whole(C::get<St::Vector<Int64>>(), cat({be64(-1), one}));
    } catch (const qz::ErrorCall& e) {
        EXPECT_FALSE(e.callStack().isEmpty());
    }
}

TEST(VectorBinary, HostileCountsStayInBoundedMemory) {
    // 2^35 elements claimed, 16 bytes given: a decoder failure, with storage for what was seen.
    Bytes in = cat({be64(1LL << 35), be64(1), be64(2)});
    auto w = whole(C::get<St::Vector<Int64>>(), in);
    EXPECT_FALSE(w.ok);
    auto p = pieces(C::get<Pr::Vector<Int64>>(), in, 1);
    EXPECT_FALSE(p.ok);
    auto b = pieces(C::get<B::Vector<Int64>>(), in, 1);
    EXPECT_FALSE(b.ok);
    // The offset at the failure depends neither on the kind of vector nor on how the input was cut
    // up.
    EXPECT_EQ(w.offset, p.offset);
}

TEST(VectorBinary, ListsAndCustomCodecs) {
    EXPECT_EQ(toBytes(P::runPut(C::putList(std::vector<Pr::Vector<Word8>>{}))), Bytes(8, 0));
    std::vector<Pr::Vector<Word8>> two{Pr::Vector<Word8>::fromList({1}), Pr::Vector<Word8>::fromList({2, 3})};
    Bytes enc = toBytes(P::runPut(C::putList(two)));
    EXPECT_EQ(enc, cat({be64(2), be64(1), {1}, be64(2), {2, 3}}));
    // Written as primitive vectors and read as storable ones, so the exchange between kinds also
    // holds inside a list.
    auto back = whole(C::get<std::vector<St::Vector<Word8>>>(), enc);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ((*back.value)[1].toList(), (std::vector<Word8>{2, 3}));
    // A 4-byte count and 1-byte elements, written and read with the caller's codecs.
    auto put4 = [](Int n) { return P::putWord32be(qz::Word32(n)); };
    // Keeps the low byte only, so elements must stay below 256 to survive the round trip; 7 and 8
    // do.
    auto putE = [](Word16 x) { return P::putWord8(Word8(x)); };
    Bytes small = toBytes(P::runPut(VB::genericPutVectorWith(put4, putE, B::Vector<Word16>::fromList({7, 8}))));
    EXPECT_EQ(small, (Bytes{0, 0, 0, 2, 7, 8}));
    // The readers mirror the writers in width and widen back to Int and Word16. The format has no
    // marker for its widths, so a count reader of another size would take element bytes as part of
    // the count.
    G::Get<Int> get4 = G::fmapG([](qz::Word32 n) { return Int(n); }, G::getWord32be());
    G::Get<Word16> getE = G::fmapG([](Word8 x) { return Word16(x); }, G::getWord8());
    auto r = whole(VB::genericGetVectorWith<B::Vector<Word16>>(get4, getE), small);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(elems(*r.value), (std::vector<Word16>{7, 8}));
}

} // namespace vector_binary_test_cpp
