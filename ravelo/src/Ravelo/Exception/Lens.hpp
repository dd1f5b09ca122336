#pragma once
// Catching and trying by a fold over SomeExceptionValue: a callable giving the first target it
// finds in an exception, or nothing. Folds see only synchronous exceptions; an asynchronous one
// always goes on.
//
//   auto r = qz::Ravelo::Exception::Lens::trying([](const qz::SomeExceptionValue& e) {
//       return e.fromException<qz::IOException>() ? std::optional<int>(1) : std::nullopt;
//   }, act);
#include "Ravelo/Exception.hpp"

namespace qz::Ravelo::Exception::Lens {

using Exception::catching;
using Exception::catching_;
using Exception::handling;
using Exception::handling_;
using Exception::preview;
using Exception::trying;
using Exception::trying_;

} // namespace qz::Ravelo::Exception::Lens
