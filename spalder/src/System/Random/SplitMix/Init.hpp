#pragma once
// The operating system's entropy as a seed word.
#include "qz/Types.hpp"

namespace qz::System::Random::SplitMix::Init {

// One `splitmix_init` request per call: getentropy's 8 bytes, or 0xfeed1000 when it fails.
Word64 initialSeed();

} // namespace qz::System::Random::SplitMix::Init
