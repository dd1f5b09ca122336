// The decoder and the encoder through the class-generic operations, with only their own module
// headers included: Get is a Functor, Applicative, Monad, MonadFail, Alternative and MonadPlus,
// PutM a Functor, Applicative and Monad, and Put a Semigroup and a Monoid.
#include "Data/Binary/Get.hpp"
#include "Data/Binary/Put.hpp"
#include "qz/Traversable.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace class_tables_test_cpp {

namespace G = qz::Data::Binary::Get;
namespace P = qz::Data::Binary::Put;
using qz::Int;
using qz::Int64;
using qz::Word8;
using Bytes = std::vector<Word8>;

// Checked while compiling, so a missing instance stops the build before a test runs. TagOf leads
// from Get<Int> back to GetF. Calls that receive a decoder, such as qz::fmap below, leave the tag
// out; pure, fail, empty and mzero name it because their arguments hold no decoder.
static_assert(qz::MonadFail<G::GetF> && qz::MonadPlus<G::GetF>);
static_assert(std::is_same_v<qz::TagOf<G::Get<Int>>, G::GetF>);
static_assert(qz::Monad<P::PutMF> && std::is_same_v<qz::TagOf<P::PutM<Int>>, P::PutMF>);
static_assert(qz::Monoid<P::Put> && qz::Semigroup<P::Put>);

// One run flattened to a comparable value. Only the payload field of the side that was taken is
// filled, so the defaulted == compares outcome, offset and payload in one step.
struct Ran {
    bool ok;
    Int64 offset;
    std::string message; // on failure
    Bytes value;         // on success
    bool operator==(const Ran&) const = default;
};
// runGetOrFail gives an Either of tuples: element 1 is the offset on both sides, element 2 the
// message on the left and the decoded value on the right. Element 0 is dropped, so a row sees
// unread input only through the offset: fmap over {7, 8} ends at 1, not 2.
Ran runOn(const G::Get<Bytes>& g, const Bytes& in) {
    auto r = G::runGetOrFail(g, qz::Data::ByteString::Lazy::pack(in));
    if (r.isLeft()) return {false, std::get<1>(r.left()), std::get<2>(r.left()), {}};
    return {true, std::get<1>(r.right()), {}, std::get<2>(r.right())};
}
Bytes bytesOf(const P::Put& p) { return qz::Data::ByteString::Lazy::unpack(P::runPut(p)); }

TEST(ClassTables, GetThroughTheGenericOperations) {
    const G::Get<Word8> w8 = G::getWord8();
    auto one = [](Word8 x) { return Bytes{x}; };
    // The arguments are kept in order, so the resulting bytes show which decoder ran first.
    auto two = [](Word8 a, Word8 b) { return Bytes{a, b}; };
    struct Case {
        const char* name;
        G::Get<Bytes> get;
        Bytes input;
        Ran want;
    };
    // In "ap" the function side reads a = 1 and the argument side b = 2; the lambda returns {b,
    // a}, so {2, 1} shows that the function side ran first. "then_" and "before" drop one result
    // but still consume its byte, hence offset 2. "some of nothing" fails with the byte reader's
    // own message, whereas "many of nothing" succeeds at offset 0.
    const Case cases[] = {
        {"fmap", qz::fmap(one, w8), {7, 8}, {true, 1, {}, {7}}},
        {"replace", qz::replace(Bytes{9}, w8), {7}, {true, 1, {}, {9}}},
        {"pure", qz::pure<G::GetF>(Bytes{5}), {}, {true, 0, {}, {5}}},
        {"liftA2 in order", qz::liftA2(two, w8, w8), {1, 2}, {true, 2, {}, {1, 2}}},
        {"ap", qz::ap(qz::fmap([](Word8 a) { return [a](Word8 b) { return Bytes{b, a}; }; }, w8), w8), {1, 2},
         {true, 2, {}, {2, 1}}},
        {"apG, the module's own", G::apG(qz::fmap([](Word8 a) { return [a](Word8 b) { return Bytes{a, b, a}; }; }, w8), w8),
         {1, 2}, {true, 2, {}, {1, 2, 1}}},
        {"then_ keeps the second", qz::then_(w8, qz::fmap(one, w8)), {1, 2}, {true, 2, {}, {2}}},
        {"before keeps the first", qz::before(qz::fmap(one, w8), w8), {1, 2}, {true, 2, {}, {1}}},
        {"bind", qz::bind(w8, [=](Word8 n) { return qz::fmap([n](Word8 b) { return Bytes{n, b}; }, w8); }), {3, 4},
         {true, 2, {}, {3, 4}}},
        {"fail", qz::fail<G::GetF, Bytes>("x"), {1, 2}, {false, 0, "x", {}}},
        {"empty", qz::empty<G::GetF, Bytes>(), {1}, {false, 0, "Data.Binary.Get(Alternative).empty", {}}},
        {"mzero", qz::mzero<G::GetF, Bytes>(), {}, {false, 0, "Data.Binary.Get(Alternative).empty", {}}},
        // The first alternative read two bytes and failed: the second starts from the first byte.
        {"alt backtracks", qz::alt(qz::then_(qz::liftA2(two, w8, w8), qz::fail<G::GetF, Bytes>("no")), qz::fmap(one, w8)),
         {1, 2, 3}, {true, 1, {}, {1}}},
        {"alt, both fail: the second's failure",
         qz::alt(qz::fail<G::GetF, Bytes>("first"), qz::empty<G::GetF, Bytes>()), {},
         {false, 0, "Data.Binary.Get(Alternative).empty", {}}},
        {"mplus", qz::mplus(qz::empty<G::GetF, Bytes>(), qz::fmap(one, w8)), {6}, {true, 1, {}, {6}}},
        {"many", qz::many(w8), {1, 2, 3}, {true, 3, {}, {1, 2, 3}}},
        {"many of nothing", qz::many(w8), {}, {true, 0, {}, {}}},
        {"some", qz::some(w8), {4, 5}, {true, 2, {}, {4, 5}}},
        {"some of nothing", qz::some(w8), {}, {false, 0, "not enough bytes", {}}},
        // traverse over any applicative: the decoders run in list order.
        {"traverse", qz::traverse<G::GetF>([=](Word8 k) { return qz::fmap([k](Word8 b) { return Word8(b + k); }, w8); },
                                           Bytes{10, 20, 30}),
         {1, 2, 3}, {true, 3, {}, {11, 22, 33}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runOn(c.get, c.input), c.want);
    }
}

// runCont runs a decoder on the current input with the caller's success continuation.
TEST(ClassTables, RunContHandsTheRestAndTheValueOn) {
    namespace I = qz::Data::Binary::Get::Internal;
    const Bytes in{5, 6, 7};
    // The continuation, not the decoder, fixes the final type: a Word8 is read and an Int is
    // stored. The first byte, 5, becomes 50, and the two unread bytes travel on in rest.
    I::Decoder d = I::runCont<Word8>(G::getWord8(), I::ByteString(in), [](I::ByteString rest, Word8 x) -> I::Decoder {
        return I::makeDone(std::move(rest), Int(x) * 10);
    });
    ASSERT_TRUE(d.isDone());
    // The internal Decoder type names no value type, so the reader must ask for the same Int that
    // makeDone stored.
    EXPECT_EQ(I::doneValue<Int>(d.done()), 50);
    EXPECT_EQ(d.done().input.size(), 2u);
    // A failing decoder must bypass the continuation. Had it been called, makeDone would have
    // ended the run as a Done holding 0; instead the failure comes back with all three bytes.
    I::Decoder f = I::runCont<Word8>(qz::fail<G::GetF, Word8>("no"), I::ByteString(in),
                                     [](I::ByteString rest, Word8) -> I::Decoder { return I::makeDone(std::move(rest), Int(0)); });
    ASSERT_TRUE(f.isFail());
    EXPECT_EQ(f.fail().message, "no");
    EXPECT_EQ(f.fail().input.size(), 3u);
}

TEST(ClassTables, PutMThroughTheGenericOperations) {
    const P::Put w1 = P::putWord8(1), w2 = P::putWord8(2), w3 = P::putWord8(3);
    // Writes 01 and yields 'c'. Running it does not use it up, so the combinations below can share
    // it.
    const P::PutM<char> c = qz::then_(w1, qz::pure<P::PutMF>('c'));
    EXPECT_EQ(P::runPutM(c).first, 'c');
    EXPECT_EQ(P::runPutM(qz::fmap([](char x) { return Int(x) + 1; }, c)).first, Int('c') + 1);
    EXPECT_EQ(P::runPutM(qz::replace(7, c)).first, 7);
    // Every combination writes the left action's bytes first.
    const P::PutM<Int> ap = qz::ap(qz::then_(w1, qz::pure<P::PutMF>([](Int x) { return x * 2; })),
                                   qz::then_(w2, qz::pure<P::PutMF>(Int(21))));
    EXPECT_EQ(P::runPutM(ap).first, 42);
    EXPECT_EQ(qz::Data::ByteString::Lazy::unpack(P::runPutM(ap).second), (Bytes{1, 2}));
    const P::PutM<Int> l2 = qz::liftA2([](char a, Int b) { return Int(a) + b; }, c, qz::then_(w2, qz::pure<P::PutMF>(Int(1))));
    EXPECT_EQ(P::runPutM(l2).first, Int('c') + 1);
    EXPECT_EQ(qz::Data::ByteString::Lazy::unpack(P::runPutM(l2).second), (Bytes{1, 2}));
    // putWord8 1 *> putWord8 2 <* putWord8 3: 01 02 03, with the middle action's result.
    const P::PutM<char> mid = qz::before(qz::then_(w1, qz::then_(w2, qz::pure<P::PutMF>('m'))), w3);
    EXPECT_EQ(P::runPutM(mid).first, 'm');
    EXPECT_EQ(qz::Data::ByteString::Lazy::unpack(P::runPutM(mid).second), (Bytes{1, 2, 3}));
    // The continuation writes the result of c as a byte, so {1, 'c'} shows both that the value was
    // passed on and that the write of c came first. The final 5 belongs to the second action
    // alone.
    const P::PutM<Int> b = qz::bind(c, [](char x) { return qz::then_(P::putWord8(Word8(x)), qz::pure<P::PutMF>(Int(5))); });
    EXPECT_EQ(P::runPutM(b).first, 5);
    EXPECT_EQ(qz::Data::ByteString::Lazy::unpack(P::runPutM(b).second), (Bytes{1, 'c'}));
    // traverse over the writer: the writes in list order.
    const auto t = qz::traverse<P::PutMF>([](Word8 x) { return qz::then_(P::putWord8(x), qz::pure<P::PutMF>(Int(x) * 10)); },
                                          Bytes{4, 5, 6});
    EXPECT_EQ(P::runPutM(t).first, (std::vector<Int>{40, 50, 60}));
    EXPECT_EQ(qz::Data::ByteString::Lazy::unpack(P::runPutM(t).second), (Bytes{4, 5, 6}));
}

TEST(ClassTables, PutAsAMonoid) {
    const P::Put w1 = P::putWord8(1), w2 = P::putWord8(2), w3 = P::putWord8(3);
    struct Case {
        const char* name;
        P::Put put;
        Bytes bytes;
    };
    // sconcat takes the head w3 and then the tail {w2, w1}, giving 3, 2, 1. stimes repeats its
    // operand as a unit, so three times {1, 2} is 1, 2, 1, 2, 1, 2 and not the bytes grouped by
    // value.
    const Case cases[] = {
        {"mempty", qz::mempty<P::Put>(), {}},
        {"mappend", qz::mappend(w1, w2), {1, 2}},
        {"mappend'", P::mappend_(w2, w3), {2, 3}},
        {"append", qz::append(w2, w1), {2, 1}},
        {"mconcat", qz::mconcat(std::vector<P::Put>{w1, w2, w3}), {1, 2, 3}},
        {"mconcat of none", qz::mconcat(std::vector<P::Put>{}), {}},
        {"sconcat", qz::sconcat(qz::NonEmpty<P::Put>{w3, {w2, w1}}), {3, 2, 1}},
        {"sconcat of one", qz::sconcat(qz::NonEmpty<P::Put>{w2, {}}), {2}},
        {"stimes 1", qz::stimes(1, w1), {1}},
        {"stimes 5", qz::stimes(5, P::putWord8(7)), {7, 7, 7, 7, 7}},
        {"stimes 3 of two bytes", qz::stimes(3u, qz::mappend(w1, w2)), {1, 2, 1, 2, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bytesOf(c.put), c.bytes);
    }
    // Zero is refused like a negative number, even though Put has an empty element that zero
    // copies could have produced.
    for (int n : {0, -1}) {
        SCOPED_TRACE(n);
        try {
            (void)qz::stimes(n, w1);
            // Reached only when stimes returned normally; without this line an accepted count
            // would pass unnoticed. The result is discarded, so the error has to come from the
            // call itself and not from running the Put.
            ADD_FAILURE() << "stimes accepted " << n;
        } catch (const qz::ErrorCall& e) {
            EXPECT_EQ(e.message(), "stimes: positive multiplier expected");
        }
    }
}

} // namespace class_tables_test_cpp
