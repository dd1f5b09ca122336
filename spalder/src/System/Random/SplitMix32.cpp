/*
 * Supplies the out-of-line parts of the 32-bit generator, on the same shared templates as the
 * 64-bit one but with 32-bit digits and words. Its process-wide generator is seeded on first use
 * and then advanced by newSMGen through splitting.
 */
#include "System/Random/SplitMix32.hpp"

#include "System/Random/SplitMix/Internal.hpp"
#include "qz/Exception.hpp"
#include "splitmix_init.h"

namespace qz::System::Random::SplitMix32 {

namespace detail {
void bitmaskWithRejection32Zero() {
    static const ErrorCall e("bitmaskWithRejection32 0",
                             CallStack().push("error", SrcLoc{"spalder", "System.Random.SplitMix32",
                                                              "src/System/Random/SplitMix32", 270, 28, 270, 33}));
    throw e;
}
void bitmaskWithRejection64Zero() {
    static const ErrorCall e("bitmaskWithRejection64 0",
                             CallStack().push("error", SrcLoc{"spalder", "System.Random.SplitMix32",
                                                              "src/System/Random/SplitMix32", 283, 28, 283, 33}));
    throw e;
}
} // namespace detail

std::pair<Integer, SMGen> nextInteger(const Integer& lo, const Integer& hi, SMGen g) {
    // A range of exactly 2^32 needs two digits: the lead one is masked to a single bit, the second
    // is used whole, and sums above 2^32 are drawn again.
    return SplitMix::Internal::nextIntegerWith<32>(lo, hi, g, [](SMGen x) { return nextWord32(x); });
}

SMGen initSMGen() {
    const Word64 w = splitmix_init();
    // The fold lets both halves of the entropy word reach the seed. The failure value 0xfeed1000
    // has a zero high half and so passes through unchanged.
    return mkSMGen(static_cast<Word32>(w) ^ static_cast<Word32>(w >> 32));
}

const IORef<SMGen>& theSMGen() {
    static const IORef<SMGen> ref(initSMGen());
    return ref;
}

SMGen newSMGen() {
    return theSMGen().atomicModify([](const SMGen& g) { return splitSMGen(g); });
}

} // namespace qz::System::Random::SplitMix32

namespace qz {

void ShowInstance<System::Random::SplitMix32::SMGen>::showsPrec(Int d, const System::Random::SplitMix32::SMGen& g, String& out) {
    System::Random::SplitMix::Internal::showGen(d, g.seed, g.gamma, out);
}
ReadS<System::Random::SplitMix32::SMGen> ReadInstance<System::Random::SplitMix32::SMGen>::readsPrec(Int d, std::u32string_view s) {
    return System::Random::SplitMix::Internal::readGen<System::Random::SplitMix32::SMGen, Word32>(d, s);
}

} // namespace qz
