#pragma once
// The indexed alignment and zipping classes and their methods.
#include "Data/Tessil/Internal.hpp"

namespace qz::Data::Tessil::Indexed {
using Internal::ialignWith;
using Internal::irepeat;
using Internal::izipWith;
using Internal::RepeatWithIndex;
using Internal::RepeatWithIndexInstance;
using Internal::TessilWithIndex;
using Internal::TessilWithIndexInstance;
using Internal::ZipWithIndex;
using Internal::ZipWithIndexInstance;
} // namespace qz::Data::Tessil::Indexed
