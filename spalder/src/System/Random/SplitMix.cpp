/*
 * Supplies the 64-bit generator's out-of-line parts: Integer draws, zero-bound errors, the text
 * form and the process-wide generator. The digit walk and the text form are templates shared with
 * the 32-bit generator, used here with 64-bit words. newSMGen reaches the shared state through
 * theSMGen, whose first call seeds it.
 */
#include "System/Random/SplitMix.hpp"

#include "System/Random/SplitMix/Internal.hpp"
#include "qz/Exception.hpp"
#include "splitmix_init.h"

namespace qz::System::Random::SplitMix {

namespace detail {
// The errors are constants: every zero bound raises the same text with the same one frame.
void bitmaskWithRejection32Zero() {
    static const ErrorCall e("bitmaskWithRejection32 0",
                             CallStack().push("error", SrcLoc{"spalder", "System.Random.SplitMix",
                                                              "src/System/Random/SplitMix", 288, 28, 288, 33}));
    // Throwing copies the static object, so a handler cannot alter the shared one.
    throw e;
}
void bitmaskWithRejection64Zero() {
    static const ErrorCall e("bitmaskWithRejection64 0",
                             CallStack().push("error", SrcLoc{"spalder", "System.Random.SplitMix",
                                                              "src/System/Random/SplitMix", 302, 28, 302, 33}));
    throw e;
}
} // namespace detail

std::pair<Integer, SMGen> nextInteger(const Integer& lo, const Integer& hi, SMGen g) {
    // A range below 2^64 takes one digit, and so one step, per attempt.
    return Internal::nextIntegerWith<64>(lo, hi, g, [](SMGen x) { return nextWord64(x); });
}

SMGen initSMGen() { return mkSMGen(splitmix_init()); }

const IORef<SMGen>& theSMGen() {
    // A local static is initialised once, even when several threads arrive together.
    static const IORef<SMGen> ref(initSMGen());
    return ref;
}

SMGen newSMGen() {
    return theSMGen().atomicModify([](const SMGen& g) { return splitSMGen(g); });
}

} // namespace qz::System::Random::SplitMix

namespace qz {

void ShowInstance<System::Random::SplitMix::SMGen>::showsPrec(Int d, const System::Random::SplitMix::SMGen& g, String& out) {
    System::Random::SplitMix::Internal::showGen(d, g.seed, g.gamma, out);
}
ReadS<System::Random::SplitMix::SMGen> ReadInstance<System::Random::SplitMix::SMGen>::readsPrec(Int d, std::u32string_view s) {
    return System::Random::SplitMix::Internal::readGen<System::Random::SplitMix::SMGen, Word64>(d, s);
}

} // namespace qz
