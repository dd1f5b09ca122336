#pragma once
// Alignment alone: the classes that keep every position of either side, their methods and
// the functions built on them.
#include "Data/Tessil/Internal.hpp"

namespace qz::Data::Align {
using Tessil::Internal::Align;
using Tessil::Internal::align;
using Tessil::Internal::AlignInstance;
using Tessil::Internal::alignWith;
using Tessil::Internal::ialignWith;
using Tessil::Internal::lpadZip;
using Tessil::Internal::lpadZipWith;
using Tessil::Internal::nil;
using Tessil::Internal::padZip;
using Tessil::Internal::padZipWith;
using Tessil::Internal::rpadZip;
using Tessil::Internal::rpadZipWith;
using Tessil::Internal::salign;
using Tessil::Internal::Tessil;
using Tessil::Internal::TessilInstance;
using Tessil::Internal::TessilWithIndex;
using Tessil::Internal::Unalign;
using Tessil::Internal::unalign;
using Tessil::Internal::UnalignInstance;
using Tessil::Internal::unalignWith;
} // namespace qz::Data::Align
