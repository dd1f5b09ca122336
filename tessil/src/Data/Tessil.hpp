#pragma once
// The plain alignment and zipping classes, their instances and the free functions built on
// them.
#include "Data/Tessil/Internal.hpp"

namespace qz::Data::Tessil {
using Internal::Align;
using Internal::align;
using Internal::AlignInstance;
using Internal::alignWith;
using Internal::lpadZip;
using Internal::lpadZipWith;
using Internal::nil;
using Internal::padZip;
using Internal::padZipWith;
using Internal::Repeat;
using Internal::repeat;
using Internal::RepeatInstance;
using Internal::rpadZip;
using Internal::rpadZipWith;
using Internal::salign;
using Internal::Tessil;
using Internal::TessilInstance;
using Internal::Unalign;
using Internal::unalign;
using Internal::UnalignInstance;
using Internal::unalignWith;
using Internal::Unzip;
using Internal::unzip;
using Internal::unzipDefault;
using Internal::UnzipInstance;
using Internal::unzipWith;
using Internal::Zip;
using Internal::zip;
using Internal::ZipInstance;
using Internal::zipWith;
} // namespace qz::Data::Tessil
