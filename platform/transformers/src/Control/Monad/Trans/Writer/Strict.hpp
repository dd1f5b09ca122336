#pragma once
// The strict writer transformer: outputs are appended, and functions of them applied, when
// the action runs.
#include "Control/Monad/Trans/Writer/Internal.hpp"

namespace qz::Control::Monad::Trans::Writer::Strict {
using Form = StrictForm;
QZ_WRITER_FORM_OPERATIONS
} // namespace qz::Control::Monad::Trans::Writer::Strict
