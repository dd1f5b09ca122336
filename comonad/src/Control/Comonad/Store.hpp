#pragma once
// The store comonad: the transformer, its pure form over Identity and the capability class,
// gathered in one include.
#include "Control/Comonad.hpp"
#include "Control/Comonad/Store/Class.hpp"
#include "Control/Comonad/Trans/Store.hpp"
#include "Control/Comonad/Trans/Class.hpp"
