// Decoders and encoders combined once per element of a long input (traverse, a chain of binds
// or liftA2s built by hand) run, and are freed, without exhausting the stack.
#include "Data/Binary/Get.hpp"
#include "Data/Binary/Put.hpp"
#include "qz/Traversable.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace deep_test_cpp {

namespace G = qz::Data::Binary::Get;
namespace P = qz::Data::Binary::Put;
namespace L = qz::Data::ByteString::Lazy;
using qz::Int;
using qz::Word8;
using Bytes = std::vector<Word8>;
using U = std::uint64_t;

// Ten times the length that used to overflow the stack, in one chunk. Input fed in chunks
// takes the continuation-passing form, which retries every nested node from the chunk's start:
// the chunked runs are kept short. Under the address sanitizer a nested step takes some 800
// bytes of stack, so about 10,000 fill the main thread's 8 MiB: ten times that is kept.
const std::size_t n = static_cast<std::size_t>(qz_test::deepSize(3'000'000, 100'000));
const std::size_t chunkedLength = 3000;

Bytes counting(std::size_t len) {
    Bytes b(len);
    for (std::size_t j = 0; j < len; ++j) b[j] = static_cast<Word8>(j * 7);
    return b;
}

// The lazy input in chunks of the given size, so that the continuation-passing form runs too.
L::ByteString chunked(const Bytes& b, std::size_t size) {
    std::vector<qz::Data::ByteString::ByteString> cs;
    for (std::size_t at = 0; at < b.size(); at += size)
        cs.emplace_back(Bytes(b.begin() + static_cast<std::ptrdiff_t>(at),
                              b.begin() + static_cast<std::ptrdiff_t>(std::min(b.size(), at + size))));
    return L::fromChunks(cs);
}

TEST(Deep, TraverseOfGetOverALongList) {
    const Bytes in = counting(n);
    const std::vector<Int> keys(n, 1);
    const auto g = qz::traverse<G::GetF>([](Int k) { return qz::fmap([k](Word8 b) { return Int(b) + k; }, G::getWord8()); }, keys);
    const std::vector<Int> out = G::runGet(g, chunked(in, n));
    ASSERT_EQ(out.size(), n);
    EXPECT_EQ(out.front(), 1);
    EXPECT_EQ(out.back(), Int(in.back()) + 1);
    const std::vector<Int> few(chunkedLength, 1);
    const auto h = qz::traverse<G::GetF>([](Int k) { return qz::fmap([k](Word8 b) { return Int(b) + k; }, G::getWord8()); }, few);
    const std::vector<Int> part = G::runGet(h, chunked(in, 7));
    ASSERT_EQ(part.size(), chunkedLength);
    for (std::size_t j = 0; j < chunkedLength; ++j) ASSERT_EQ(part[j], Int(in[j]) + 1) << j;
}

// Left-nested binds and right-nested liftA2s as a user writes them in a loop.
TEST(Deep, HandBuiltChainsOfGet) {
    for (auto [len, chunk] : {std::pair{n, n}, std::pair{chunkedLength, std::size_t{7}}}) {
        SCOPED_TRACE(chunk);
        const Bytes in = counting(len);
        // The sum's order shows: every step scales what came before (wrapping, unsigned).
        G::Get<U> sum = qz::pure<G::GetF>(U(0));
        G::Get<U> lifted = qz::pure<G::GetF>(U(0));
        for (std::size_t j = 0; j < len; ++j) {
            sum = qz::bind(sum, [](U s) { return qz::fmap([s](Word8 b) { return s * 3 + b; }, G::getWord8()); });
            lifted = qz::liftA2([](Word8 b, U s) { return s * 3 + b; }, G::getWord8(), lifted);
        }
        U forward = 0, backward = 0;
        for (std::size_t j = 0; j < len; ++j) {
            forward = forward * 3 + in[j];
            backward = backward * 3 + in[len - 1 - j];
        }
        EXPECT_EQ(G::runGet(sum, chunked(in, chunk)), forward);
        EXPECT_EQ(G::runGet(lifted, chunked(in, chunk)), backward);
    }
}

TEST(Deep, TraverseOfPutMOverALongList) {
    const Bytes in = counting(n);
    const auto t = qz::traverse<P::PutMF>([](Word8 x) { return qz::then_(P::putWord8(x), qz::pure<P::PutMF>(Int(x))); }, in);
    const auto r = P::runPutM(t);
    EXPECT_EQ(r.first.size(), n);
    EXPECT_EQ(L::unpack(r.second), in);
    P::PutM<Int> chain = qz::pure<P::PutMF>(Int(0));
    for (Word8 b : in) chain = qz::bind(chain, [b](Int s) { return qz::then_(P::putWord8(b), qz::pure<P::PutMF>(s + 1)); });
    const auto c = P::runPutM(chain);
    EXPECT_EQ(c.first, Int(n));
    EXPECT_EQ(L::unpack(c.second), in);
}

} // namespace deep_test_cpp
