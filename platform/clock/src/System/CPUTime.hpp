#pragma once
// The process's CPU time.
#include "Orvik/Num/Integer.hpp"

namespace qz::System::CPUTime {

using Orvik::Num::Integer::Integer;

// CPU time used by the process so far (every thread, user and system), in picoseconds.
Integer getCPUTime();

// The smallest step getCPUTime can show, in picoseconds (never 0).
const Integer& cpuTimePrecision();

} // namespace qz::System::CPUTime
