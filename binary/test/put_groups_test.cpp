// Every fixed-size group an encoding writes (a count, a tag with the bytes that always follow
// it, a number's bytes, one character) lies wholly in one output chunk, whatever the output
// before it; the bytes are the same as without that output.
#include "helpers.hpp"

#include "Data/Binary/Class/Wrappers.hpp"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace put_groups_test_cpp {

using namespace binary_test;
using qz::Char;
using qz::Int;
using qz::Word8;
using Sizes = std::vector<std::size_t>;
using Integer = qz::Orvik::Num::Integer::Integer;
using Natural = qz::Orvik::Num::Natural::Natural;
namespace BI = qz::Orvik::Num::Integer;
namespace L = qz::Data::ByteString::Lazy;
namespace M = qz::Data::Monoid;
namespace Ty = qz::Data::Typeable;
namespace AB = qz::Data::Array::Base;

namespace {

constexpr std::size_t firstBuffer = 4080; // the first output buffer of runPut

Sizes chunkSizes(const LBS& l) {
    Sizes out;
    for (const auto& c : L::toChunks(l)) out.push_back(c.size());
    return out;
}

// The first chunk end that falls strictly inside one of the groups laid out one after another
// from `start` on (their sizes), or 0 when there is none.
std::size_t cutInside(const Sizes& chunks, std::size_t start, const Sizes& groups) {
    std::size_t c = 0;
    for (std::size_t i = 0; i + 1 < chunks.size(); ++i) {
        c += chunks[i];
        std::size_t at = start;
        for (std::size_t g : groups) {
            if (at < c && c < at + g) return c;
            at += g;
        }
    }
    return 0;
}

// Group layouts: n groups of one size; a list of them joined.
Sizes times(std::size_t n, std::size_t size) { return Sizes(n, size); }
Sizes join(std::initializer_list<Sizes> parts) {
    Sizes out;
    for (const Sizes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// An ASCII string: its count, then one byte a character.
Sizes ascii(std::size_t chars) { return join({{8}, times(chars, 1)}); }

// The output before the case: copied from a byte string, or from a short byte string (whose
// bytes join the same literal run as what follows).
P::Put prefix(std::size_t n, bool shortString) {
    Bytes p(n, 'p');
    if (shortString) return P::putShortByteString(qz::Data::ByteString::Short::ShortByteString(p.data(), p.size()));
    return P::putByteString(ByteString(p));
}

Integer pow2(qz::Word n) { return Integer(1) << n; }

struct Case {
    std::string name;
    P::Put put;
    Sizes groups; // the encoding's groups, in order
};

} // namespace

TEST(PutGroups, EveryGroupLiesInOneChunk) {
    const Ty::TyCon tyCon = Ty::mkTyCon(U"p\u00E9", U"M", U"T", 1, Ty::KindRepVar{0});
    const Sizes lifted{1, 1}; // KindRepTYPE and its representation's tag
    const Sizes intRep = join({{1}, ascii(10), ascii(11), ascii(3), {8}, lifted, {8}});
    const Case cases[] = {
        {"Bool list", C::putList(std::vector<bool>{true, false}), {8, 1, 1}},
        {"Bool list of 40", C::putList(std::vector<bool>(40, true)), join({{8}, times(40, 1)})},
        {"Word list", C::putList(std::vector<qz::Word>{1, 2, 3}), {8, 8, 8, 8}},
        {"Int list", C::put(std::vector<Int>{-1, 5}), {8, 8, 8}},
        {"Word16 list", C::putList(std::vector<qz::Word16>{1, 2}), {8, 2, 2}},
        {"Word32 list", C::putList(std::vector<qz::Word32>{7}), {8, 4}},
        {"Int8 list", C::putList(std::vector<qz::Int8>{-1, 1}), {8, 1, 1}},
        {"unit list", C::put(std::vector<qz::Unit>(3)), {8}},
        {"Integer small", C::put(Integer(2147483647)), {5}},
        {"Integer -2^31", C::put(Integer(-2147483648LL)), {5}},
        {"Integer 2^31", C::put(Integer(2147483648LL)), join({{10}, times(4, 1)})},
        {"Integer -2^64", C::put(-pow2(64)), join({{10}, times(9, 1)})},
        {"Integer 2^200", C::put(pow2(200)), join({{10}, times(26, 1)})},
        {"Integer list", C::putList(std::vector<Integer>{Integer(1), Integer(2147483648LL)}), join({{8, 5, 10}, times(4, 1)})},
        {"Natural small", C::put(Natural::NS(5)), {9}},
        {"Natural 2^64", C::put(BI::integerToNatural(pow2(64))), join({{9}, times(9, 1)})},
        {"Double 1.5", C::put(1.5), join({{10}, times(7, 1), {8}})},
        {"Double 0", C::put(0.0), {5, 8}},
        {"Double list", C::putList(std::vector<double>{1.5, 0.0, -2.25}),
         join({{8, 10}, times(7, 1), {8, 5, 8, 10}, times(7, 1), {8}})},
        {"Float 1", C::put(1.0f), {5, 8}},
        {"Float list", C::putList(std::vector<float>{1.0f, -3.5f}), {8, 5, 8, 5, 8}},
        {"putWord16be", P::putWord16be(0x0102), {2}},
        {"putWord16le", P::putWord16le(0x0102), {2}},
        {"putWord16host", P::putWord16host(0x0102), {2}},
        {"putWord32be", P::putWord32be(0x01020304), {4}},
        {"putWord32le", P::putWord32le(0x01020304), {4}},
        {"putWord32host", P::putWord32host(0x01020304), {4}},
        {"putWord64be", P::putWord64be(1), {8}},
        {"putWord64le", P::putWord64le(1), {8}},
        {"putWord64host", P::putWord64host(1), {8}},
        {"putWordhost", P::putWordhost(1), {8}},
        {"putInthost", P::putInthost(-1), {8}},
        {"putInt32host", P::putInt32host(-1), {4}},
        {"putDoublebe", P::putDoublebe(1.0), {8}},
        {"putFloatle", P::putFloatle(1.0f), {4}},
        {"putCharUtf8 3", P::putCharUtf8(U'\u20AC'), {3}},
        {"putCharUtf8 4", P::putCharUtf8(U'\U00010000'), {4}},
        {"putStringUtf8", P::putStringUtf8(U"a\u00E9\u20AC\U00010000"), {1, 2, 3, 4}},
        {"Char", C::put(U'\U0010FFFF'), {4}},
        {"String", C::put(std::u32string(U"x\u20AC")), {8, 1, 3}},
        {"Char list", C::putList(std::vector<Char>{U'\u00E9', U'y'}), {8, 2, 1}},
        {"Ordering list", C::putList(std::vector<qz::Ordering>{qz::Ordering::GT, qz::Ordering::LT}), {8, 1, 1}},
        {"Any list", C::putList(std::vector<M::Any>{M::Any{true}}), {8, 1}},
        {"All list", C::putList(std::vector<M::All>{M::All{false}, M::All{true}}), {8, 1, 1}},
        {"Version", C::put(qz::Data::Version::Version{{1, 2}, {U"x"}}), {8, 8, 8, 8, 8, 1}},
        {"Fingerprint", C::put(qz::Fingerprint{1, 2}), {16}},
        {"Fingerprint list", C::putList(std::vector<qz::Fingerprint>{{1, 2}, {3, 4}}), {8, 16, 16}},
        {"KindRepVar", C::put(Ty::KindRep(Ty::KindRepVar{3})), {9}},
        {"VecRep", C::put(Ty::RuntimeRep::VecRep(Ty::VecCount::Vec8, Ty::VecElem::DoubleElemRep)), {2, 1}},
        {"TyCon", C::put(tyCon), {8, 1, 2, 8, 1, 8, 1, 8, 9}},
        {"TypeRep", C::put(Ty::typeRep<Int>()), intRep},
        {"TypeRep list", C::putList(std::vector<Ty::SomeTypeRep>{Ty::someTypeRep<Int>()}), join({{8}, intRep})},
        {"unboxed array", C::put(AB::listArray<AB::UArray<Int, qz::Word32>>({0, 2}, {1, 2, 3})), {8, 8, 8, 4, 4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes alone = run(c.put);
        std::size_t total = 0;
        for (std::size_t g : c.groups) total += g;
        ASSERT_EQ(alone.size(), total);
        // Every prefix that leaves fewer free bytes than the case needs, and a little more.
        for (std::size_t n = firstBuffer - std::min(firstBuffer, total + 2); n <= firstBuffer; ++n) {
            for (bool shortString : {false, true}) {
                const LBS out = P::runPut(prefix(n, shortString) + c.put);
                const Sizes sizes = chunkSizes(out);
                EXPECT_EQ(toBytes(out), cat({Bytes(n, 'p'), alone})) << n;
                EXPECT_EQ(cutInside(sizes, n, c.groups), 0u)
                    << "after " << n << (shortString ? " short" : "") << " bytes, chunks " << ::testing::PrintToString(sizes);
            }
        }
    }
}

// The count comes whole into the next chunk, before any element.
TEST(PutGroups, ABoolListAfter4076Bytes) {
    const LBS out = P::runPut(prefix(4076, false) + C::putList(std::vector<bool>{true, false}));
    EXPECT_EQ(chunkSizes(out), (Sizes{4076, 10}));
    EXPECT_EQ(toBytes(L::toChunks(out)[1]), cat({count(2), {1, 0}}));
    // The same for the compact Integer form (tag and 4 bytes) and a machine word.
    EXPECT_EQ(chunkSizes(P::runPut(prefix(4076, false) + C::put(Integer(7)))), (Sizes{4076, 5}));
    EXPECT_EQ(chunkSizes(P::runPut(prefix(4076, true) + C::put(qz::Word(7)))), (Sizes{4076, 8}));
}

// Where the output is cut when a write meets the end of the first buffer: a write that is one
// store moves whole into the next chunk, and the bytes before it stay in the first; writes that
// are separate stores fill the first buffer as far as each fits.
TEST(PutGroups, ChunkSizesAtTheBufferEnd) {
    auto singleBytes = [](std::size_t n) {
        P::Put p;
        for (std::size_t i = 0; i < n; ++i) p = p + P::putWord8(0);
        return p;
    };
    const qz::Fingerprint f{0x0102030405060708ull, 0x1112131415161718ull};
    const Ty::KindRep var = Ty::KindRepVar{3};
    const Ty::RuntimeRep vec = Ty::RuntimeRep::VecRep(Ty::VecCount::Vec8, Ty::VecElem::DoubleElemRep);
    const Ty::KindRep vecKind = Ty::KindRepTYPE{vec};
    struct Exact {
        const char* name;
        P::Put before;
        P::Put put;
        Bytes bytes;
        Sizes chunks;
    };
    const Bytes fBytes{1, 2, 3, 4, 5, 6, 7, 8, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18};
    const Exact cases[] = {
        // The fingerprint's 16 bytes: one store, whole in one chunk.
        {"fingerprint after 4065 single bytes", singleBytes(4065), C::put(f), fBytes, {4065, 16}},
        {"fingerprint after 4065", prefix(4065, false), C::put(f), fBytes, {4065, 16}},
        {"fingerprint after 4072", prefix(4072, true), C::put(f), fBytes, {4072, 16}},
        {"fingerprint filling the buffer", prefix(4064, false), C::put(f), fBytes, {4080}},
        {"fingerprint list", prefix(4057, false), C::putList(std::vector<qz::Fingerprint>{f, f}), cat({count(2), fBytes, fBytes}),
         {4065, 32}},
        // KindRepVar's tag and variable: nine bytes with one check.
        {"KindRepVar after 4072 single bytes", singleBytes(4072), C::put(var), cat({{0x01}, count(3)}), {4072, 9}},
        {"KindRepVar after 4079", prefix(4079, true), C::put(var), cat({{0x01}, count(3)}), {4079, 9}},
        {"KindRepVar filling the buffer", prefix(4071, false), C::put(var), cat({{0x01}, count(3)}), {4080}},
        // VecRep: the tag with the count's position, then the element's position on its own.
        {"VecRep after 4079", prefix(4079, false), C::put(vec), {0x00, 0x02, 0x09}, {4079, 3}},
        {"VecRep after 4078", prefix(4078, false), C::put(vec), {0x00, 0x02, 0x09}, {4080, 1}},
        {"VecRep in a kind after 4078", prefix(4078, true), C::put(vecKind), {0x04, 0x00, 0x02, 0x09}, {4079, 3}},
        {"VecRep in a kind after 4077", prefix(4077, true), C::put(vecKind), {0x04, 0x00, 0x02, 0x09}, {4080, 1}},
    };
    for (const Exact& c : cases) {
        SCOPED_TRACE(c.name);
        const LBS before = P::runPut(c.before);
        const LBS out = P::runPut(c.before + c.put);
        EXPECT_EQ(toBytes(out), cat({toBytes(before), c.bytes}));
        EXPECT_EQ(chunkSizes(out), c.chunks);
    }
}

// Lists longer than the buffers: each element whole in every chunk, the bytes those of the
// list alone.
TEST(PutGroups, LongListsAcrossManyChunks) {
    std::vector<double> ds;
    std::vector<qz::Word16> ws;
    std::vector<bool> bs;
    for (int k = 0; k < 5000; ++k) {
        ws.push_back(static_cast<qz::Word16>(k * 31));
        bs.push_back(k % 3 == 0);
    }
    // 300 doubles are still copied into the buffers (at most 7508 bytes).
    for (int k = 0; k < 300; ++k) ds.push_back(k % 7 == 0 ? 0.0 : k * 0.37);
    Sizes dGroups{8};
    for (double d : ds) dGroups = d == 0.0 ? join({dGroups, {5, 8}}) : join({dGroups, {10}, times(7, 1), {8}});
    // Strings of 300 characters each, one of two bytes among them.
    std::vector<std::u32string> ss(40, std::u32string(299, U'a') + U'\u00E9');
    Sizes sGroups{8};
    for (std::size_t j = 0; j < ss.size(); ++j) sGroups = join({sGroups, {8}, times(299, 1), {2}});
    struct Long {
        const char* name;
        P::Put put;
        Sizes groups;
    };
    const Long cases[] = {
        {"Double list", C::putList(ds), dGroups},
        {"Word16 list", C::putList(ws), join({{8}, times(ws.size(), 2)})},
        {"Bool list", C::putList(bs), join({{8}, times(bs.size(), 1)})},
        {"String list", C::put(ss), sGroups},
    };
    for (const Long& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes alone = run(c.put);
        for (std::size_t n : {std::size_t(0), std::size_t(4077), std::size_t(4079)}) {
            const LBS out = P::runPut(prefix(n, true) + c.put + C::put(Integer(-1)));
            EXPECT_EQ(toBytes(out), cat({Bytes(n, 'p'), alone, {0, 0xFF, 0xFF, 0xFF, 0xFF}})) << n;
            EXPECT_EQ(cutInside(chunkSizes(out), n, join({c.groups, {5}})), 0u) << n;
        }
    }
}

} // namespace put_groups_test_cpp
