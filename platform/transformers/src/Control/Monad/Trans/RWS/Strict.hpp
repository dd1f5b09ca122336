#pragma once
// The strict reader-writer-state transformer: transitions, appends and functions of the
// output run when the action runs.
#include "Control/Monad/Trans/RWS/Internal.hpp"

namespace qz::Control::Monad::Trans::RWS::Strict {
using Form = StrictForm;
QZ_RWS_FORM_OPERATIONS
} // namespace qz::Control::Monad::Trans::RWS::Strict
