#pragma once
// The lazy writer transformer: C++ runs each step when its action runs, so it is the strict one.
#include "Control/Monad/Trans/Writer/Strict.hpp"

namespace qz::Control::Monad::Trans::Writer::Lazy {
using namespace qz::Control::Monad::Trans::Writer::Strict;
} // namespace qz::Control::Monad::Trans::Writer::Lazy
