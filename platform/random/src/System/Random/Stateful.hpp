#pragma once
// The random-number classes for stateful generators, as callers name them.
#include "System/Random/Internal.hpp"

namespace qz::System::Random::Stateful {

using Internal::FrozenGen;
using Internal::FrozenGenInstance;
using Internal::MutableGen;
using Internal::RandomGen;
using Internal::RandomGenInstance;
using Internal::StatefulGen;
using Internal::StatefulGenDefaults;
using Internal::StatefulGenInstance;
using Internal::ThawedGen;
using Internal::ThawedGenInstance;
using Internal::Uniform;
using Internal::UniformInstance;
using Internal::freezeGen;
using Internal::modifyGen;
using Internal::overwriteGen;
using Internal::thawGen;
using Internal::uniformByteArrayM;
using Internal::uniformM;
using Internal::uniformShortByteString;
using Internal::uniformShortByteStringM;
using Internal::uniformWord16;
using Internal::uniformWord32;
using Internal::uniformWord32R;
using Internal::uniformWord64;
using Internal::uniformWord64R;
using Internal::uniformWord8;

} // namespace qz::System::Random::Stateful
