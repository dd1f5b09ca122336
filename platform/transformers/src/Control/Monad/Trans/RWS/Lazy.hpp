#pragma once
// The lazy reader-writer-state transformer: C++ runs each step when its action runs, so it is
// the strict one.
#include "Control/Monad/Trans/RWS/Strict.hpp"

namespace qz::Control::Monad::Trans::RWS::Lazy {
using namespace qz::Control::Monad::Trans::RWS::Strict;
} // namespace qz::Control::Monad::Trans::RWS::Lazy
