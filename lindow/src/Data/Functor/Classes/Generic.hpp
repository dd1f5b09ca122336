#pragma once
// The public face of the generic defaults.
#include "Data/Functor/Classes/Generic/Internal.hpp"

namespace qz::Data::Functor::Classes::Generic {
using Internal::compareDefault;
using Internal::defaultOptions;
using Internal::eqDefault;
using Internal::FunctorClassesDefault;
using Internal::FunctorClassesDefaultF;
using Internal::isNullaryCon;
using Internal::isNullaryDataType;
using Internal::latestOrvikOptions;
using Internal::liftCompareDefault;
using Internal::liftCompareOptions;
using Internal::liftEqDefault;
using Internal::liftEqOptions;
using Internal::liftReadsPrecDefault;
using Internal::liftReadsPrecOptions;
using Internal::liftShowsPrecDefault;
using Internal::liftShowsPrecOptions;
using Internal::NonV4;
using Internal::NonV4Eq1Args;
using Internal::NonV4Ord1Args;
using Internal::NonV4Read1Args;
using Internal::NonV4Show1Args;
using Internal::Options;
using Internal::showsPrecDefault;
using Internal::readsPrecDefault;
using Internal::showsPrecOptions;
using Internal::V4;
using Internal::V4Eq1Args;
using Internal::V4Ord1Args;
using Internal::V4Read1Args;
using Internal::V4Show1Args;
} // namespace qz::Data::Functor::Classes::Generic
