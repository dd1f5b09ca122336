// Counts primes below a bound with a sieve in an unboxed byte array, split into segments that
// four threads sieve at once; each thread adds its count to one shared Kessa cell with an
// atomic add. Then lists the first primes from a primitive array built by filtering.
#include "Data/Primitive/ByteArray.hpp"
#include "Data/Primitive/Kessa.hpp"
#include "Data/Primitive/PrimArray.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace qz;
namespace BA = qz::Data::Primitive::ByteArray;
namespace PA = qz::Data::Primitive::PrimArray;
using namespace qz::Data::Primitive::Kessa;

int main(int argc, char** argv) {
    Int limit = argc > 1 ? std::atoll(argv[1]) : 10'000'000;
    Int root = static_cast<Int>(std::sqrt(static_cast<double>(limit))) + 1;

    // The small primes, by a plain sieve over [0, root).
    auto small = BA::newByteArray(root);
    BA::fillByteArray(small, 0, root, 1);
    for (Int i = 2; i * i < root; ++i)
        if (BA::readByteArray<Word8>(small, i))
            for (Int j = i * i; j < root; j += i) BA::writeByteArray<Word8>(small, j, 0);
    auto candidates = PA::generatePrimArray(root, [](Int i) { return i; });
    auto smallBytes = BA::unsafeFreezeByteArray(small);
    PA::PrimArray<Int> basePrimes =
        PA::filterPrimArray([&](Int i) { return i >= 2 && BA::indexByteArray<Word8>(smallBytes, i) != 0; }, candidates);

    // Each thread sieves its own segment of [2, limit) and adds its count to the shared cell.
    Kessa<Int> total = newKessa<Int>(0);
    const int threads = 4;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            Int lo = std::max<Int>(2, limit * t / threads), hi = limit * (t + 1) / threads;
            if (hi <= lo) return;
            auto seg = BA::newByteArray(hi - lo);
            BA::fillByteArray(seg, 0, hi - lo, 1);
            PA::foldlPrimArray_(
                [&](Unit u, Int p) {
                    for (Int j = std::max(p * p, (lo + p - 1) / p * p); j < hi; j += p) BA::writeByteArray<Word8>(seg, j - lo, 0);
                    return u;
                },
                unit, basePrimes);
            Int count = BA::foldrByteArray<Word8>([](Word8 b, Int acc) { return acc + b; }, Int{0},
                                                  BA::unsafeFreezeByteArray(seg));
            atomicAddIntKessa(total, count);
        });
    }
    for (auto& th : pool) th.join();

    std::printf("primes below %lld: %lld\n", static_cast<long long>(limit), static_cast<long long>(atomicReadIntKessa(total)));
    std::printf("first ten:");
    for (Int i = 0; i < std::min<Int>(10, PA::sizeofPrimArray(basePrimes)); ++i)
        std::printf(" %lld", static_cast<long long>(PA::indexPrimArray(basePrimes, i)));
    std::printf("\n");
    return 0;
}
