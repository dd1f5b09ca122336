#pragma once
// The back end the number layers call, chosen when the library is built (CMake option
// QZ_BIGNUM_BACKEND: gmp, the default, or native). Both back ends are always compiled.
#include "Orvik/Num/Backend/GMP.hpp"
#include "Orvik/Num/Backend/Native.hpp"

namespace qz::Orvik::Num::Backend {
#if defined(QZ_BIGNUM_BACKEND_NATIVE)
namespace Selected = Native;
#else
namespace Selected = GMP;
#endif
} // namespace qz::Orvik::Num::Backend
