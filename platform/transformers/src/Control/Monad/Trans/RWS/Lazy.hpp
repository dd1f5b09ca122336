#pragma once
// The lazy reader-writer-state transformer: transitions, appends and functions of the output
// run when the value is first demanded.
#include "Control/Monad/Trans/RWS/Internal.hpp"

namespace qz::Control::Monad::Trans::RWS::Lazy {
using Form = LazyForm;
QZ_RWS_FORM_OPERATIONS
} // namespace qz::Control::Monad::Trans::RWS::Lazy
