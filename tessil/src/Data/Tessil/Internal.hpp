#pragma once
// Alignment and zipping: the classes, their defaults and free functions (Internal/Classes.hpp)
// and every instance: the small containers (Internal/Basic.hpp), sequences and the ordered
// maps (Internal/Containers.hpp), boxed vectors (Internal/Vector.hpp) and hash maps
// (Internal/HashMap.hpp).
#include "Data/Tessil/Internal/Basic.hpp"
#include "Data/Tessil/Internal/Classes.hpp"
