#pragma once
// Alignment and zipping: the classes, their defaults and free functions (Internal/Classes.hpp)
// and every instance: the small containers (Internal/Basic.hpp), sequences, boxed vectors,
// the ordered maps and hash maps (Internal/Containers.hpp), functor products and compositions
// (Internal/Combinators.hpp); monadic streams and bundles (Internal/Stream.hpp); rose trees
// (Internal/Tree.hpp).
#include "Data/Tessil/Internal/Basic.hpp"
#include "Data/Tessil/Internal/Classes.hpp"
#include "Data/Tessil/Internal/Combinators.hpp"
#include "Data/Tessil/Internal/Containers.hpp"
#include "Data/Tessil/Internal/Stream.hpp"
#include "Data/Tessil/Internal/Tree.hpp"
