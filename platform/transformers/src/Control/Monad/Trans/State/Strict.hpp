#pragma once
// The strict state transformer: a step's transition runs when the action runs.
#include "Control/Monad/Trans/State/Internal.hpp"

namespace qz::Control::Monad::Trans::State::Strict {
using Form = StrictForm;
QZ_STATE_FORM_OPERATIONS
} // namespace qz::Control::Monad::Trans::State::Strict
