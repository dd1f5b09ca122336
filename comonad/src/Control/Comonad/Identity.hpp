#pragma once
// The identity comonad: Identity's Comonad instance and IdentityT, gathered in one include.
#include "Control/Comonad.hpp"
#include "Control/Comonad/Trans/Identity.hpp"
#include "Data/Functor/Identity.hpp"
