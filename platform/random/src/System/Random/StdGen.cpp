/*
 * Holds the process-wide generator in a function-local static, so concurrent first calls still
 * initialise it only once.
 */
#include "System/Random/StdGen.hpp"

namespace qz::System::Random {

const IORef<StdGen>& theStdGen() {
    static const IORef<StdGen> ref(StdGen{SplitMix::initSMGen()});
    return ref;
}

StdGen newStdGen() {
    return theStdGen().atomicModify(
        [](const StdGen& g) { return Internal::RandomGenInstance<StdGen>::split(g); });
}

} // namespace qz::System::Random
