#pragma once
// Filtering and withering: the classes, their defaults and free functions
// (Sorvane/Classes.hpp), the instances (Sorvane/Instances.hpp, Sorvane/Combinators.hpp,
// Sorvane/Transformers.hpp, Sorvane/Generic.hpp), filtering through Foldable and Alternative
// (Sorvane/Wrapped.hpp) and duplicate removal (Sorvane/Nub.hpp).
#include "Sorvane/Classes.hpp"
#include "Sorvane/Combinators.hpp"
#include "Sorvane/Generic.hpp"
#include "Sorvane/Instances.hpp"
#include "Sorvane/Nub.hpp"
#include "Sorvane/Transformers.hpp"
#include "Sorvane/Wrapped.hpp"
