#pragma once
// The lazy writer transformer: outputs are appended, and functions of them applied, when the
// output is first demanded.
#include "Control/Monad/Trans/Writer/Internal.hpp"

namespace qz::Control::Monad::Trans::Writer::Lazy {
using Form = LazyForm;
QZ_WRITER_FORM_OPERATIONS
} // namespace qz::Control::Monad::Trans::Writer::Lazy
