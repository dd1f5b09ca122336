#pragma once
// IdentityT as a comonad transformer: its Comonad, ComonadTrans and ComonadHoist instances.
#include "Control/Comonad.hpp"
#include "Control/Comonad/Hoist/Class.hpp"
#include "Control/Comonad/Trans/Class.hpp"
#include "Control/Monad/Trans/Identity.hpp"
