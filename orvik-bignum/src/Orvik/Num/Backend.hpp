#pragma once
// The back-end contract as the number layers see it: `Backend::bignat_add(...)`,
// `Backend::integer_gcde(...)`, `Backend::backendName`, ... name the selected back end.
#include "Orvik/Num/Backend/Selected.hpp"

namespace qz::Orvik::Num::Backend {
using namespace Selected;
} // namespace qz::Orvik::Num::Backend
