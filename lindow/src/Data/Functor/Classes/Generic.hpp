#pragma once
// The public face of the generic defaults.
#include "Data/Functor/Classes/Generic/Internal.hpp"

namespace qz::Data::Functor::Classes::Generic {
using Internal::compareDefault;
using Internal::defaultOptions;
using Internal::eqDefault;
using Internal::FunctorClassesDefault;
using Internal::FunctorClassesDefaultF;
using Internal::latestOrvikOptions;
using Internal::liftCompareDefault;
using Internal::liftCompareOptions;
using Internal::liftEqDefault;
using Internal::liftEqOptions;
using Internal::liftReadsPrecDefault;
using Internal::liftReadsPrecOptions;
using Internal::liftShowsPrecDefault;
using Internal::liftShowsPrecOptions;
using Internal::Options;
using Internal::showsPrecDefault;
using Internal::readsPrecDefault;
using Internal::showsPrecOptions;
} // namespace qz::Data::Functor::Classes::Generic
