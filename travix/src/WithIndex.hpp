#pragma once
// Indexed mapping, folding and traversal: the classes, their defaults and the instances of the
// runtime's lists and base types and of the ordered containers.
#include "WithIndex/Classes.hpp"
#include "WithIndex/Instances.hpp"
#include "WithIndex/Containers.hpp"
#include "WithIndex/Array.hpp"
#include "WithIndex/Combinators.hpp"
