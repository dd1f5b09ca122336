#pragma once
// The traced comonad: the transformer, its pure form over Identity and the capability class,
// gathered in one include.
#include "Control/Comonad.hpp"
#include "Control/Comonad/Traced/Class.hpp"
#include "Control/Comonad/Trans/Traced.hpp"
#include "Control/Comonad/Trans/Class.hpp"
