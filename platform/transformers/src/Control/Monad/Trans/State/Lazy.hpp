#pragma once
// The lazy state transformer: C++ runs each step when its action runs, so it is the strict one.
#include "Control/Monad/Trans/State/Strict.hpp"

namespace qz::Control::Monad::Trans::State::Lazy {
using namespace qz::Control::Monad::Trans::State::Strict;
} // namespace qz::Control::Monad::Trans::State::Lazy
