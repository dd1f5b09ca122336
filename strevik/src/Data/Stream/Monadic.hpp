#pragma once
// Monadic streams: a step function over a hidden state, run in any monad, that yields an
// element, skips or ends. Producers, transformers and consumers compose into one loop over a
// composite state (Types.hpp); AnyStream erases the state (Any.hpp). Box is the identity box
// through which vectors hand out their elements.
//
// C++ evaluates eagerly: a pure function given to map, zipWith, generate, the scans and the
// rest is applied when its element is produced, not when the element is demanded, and the
// strict (primed) forms behave as the lazy ones. Only a function that fails or never returns
// could tell the difference.
#include "Data/Stream/Monadic/Access.hpp"
#include "Data/Stream/Monadic/Any.hpp"
#include "Data/Stream/Monadic/Box.hpp"
#include "Data/Stream/Monadic/Construct.hpp"
#include "Data/Stream/Monadic/Counted.hpp"
#include "Data/Stream/Monadic/Error.hpp"
#include "Data/Stream/Monadic/Filter.hpp"
#include "Data/Stream/Monadic/Folds.hpp"
#include "Data/Stream/Monadic/Mapping.hpp"
#include "Data/Stream/Monadic/Nesting.hpp"
#include "Data/Stream/Monadic/Scans.hpp"
#include "Data/Stream/Monadic/Sources.hpp"
#include "Data/Stream/Monadic/Types.hpp"
#include "Data/Stream/Monadic/Zip.hpp"
