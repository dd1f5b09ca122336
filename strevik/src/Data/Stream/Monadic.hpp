#pragma once
// Monadic streams: a step function over a hidden state, run in any monad, that yields an
// element, skips or ends. Producers, transformers and consumers compose into one loop over a
// composite state. Box is the identity box through which vectors hand out their elements.
//
// C++ evaluates eagerly: a pure function given to map, zipWith, generate, the scans and the
// rest is applied when its element is produced, not when the element is demanded, and the
// strict (primed) forms behave as the lazy ones. Only a function that fails or never returns
// could tell the difference.
#include "Data/Stream/Monadic/Access.hpp"
#include "Data/Stream/Monadic/Box.hpp"
#include "Data/Stream/Monadic/Error.hpp"
#include "Data/Stream/Monadic/Folds.hpp"
#include "Data/Stream/Monadic/Types.hpp"
