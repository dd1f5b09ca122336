/*
 * Gives the C seed request a C++ name and caches nothing.
 */
#include "System/Random/SplitMix/Init.hpp"

#include "splitmix_init.h"

namespace qz::System::Random::SplitMix::Init {

Word64 initialSeed() { return splitmix_init(); }

} // namespace qz::System::Random::SplitMix::Init
