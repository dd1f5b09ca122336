#pragma once
// The lazy state transformer: a step's transition runs when its result or new state is first
// demanded.
#include "Control/Monad/Trans/State/Internal.hpp"

namespace qz::Control::Monad::Trans::State::Lazy {
using Form = LazyForm;
QZ_STATE_FORM_OPERATIONS
} // namespace qz::Control::Monad::Trans::State::Lazy
