#pragma once
// The special functions for users.
#include "Numeric/SpecFunctions/Internal.hpp"

namespace qz::Numeric::SpecFunctions {

using Internal::choose;
using Internal::digamma;
using Internal::erf;
using Internal::erfc;
using Internal::factorial;
using Internal::guessInvErfc;
using Internal::incompleteBeta;
using Internal::incompleteBeta_;
using Internal::incompleteGamma;
using Internal::invErf;
using Internal::invErfc;
using Internal::invErfcHalleyStep;
using Internal::invIncompleteBeta;
using Internal::invIncompleteGamma;
using Internal::lanczosApprox;
using Internal::log1pmx;
using Internal::log2;
using Internal::logBeta;
using Internal::logChoose;
using Internal::logChooseFast;
using Internal::logFactorial;
using Internal::logGamma;
using Internal::logGammaCorrection;
using Internal::sinc;
using Internal::stirlingError;

} // namespace qz::Numeric::SpecFunctions
