#pragma once
// The env comonad: the transformer, its pure form over Identity and the capability class,
// gathered in one include.
#include "Control/Comonad.hpp"
#include "Control/Comonad/Env/Class.hpp"
#include "Control/Comonad/Trans/Env.hpp"
#include "Control/Comonad/Trans/Class.hpp"
#include "Control/Comonad/Trans/EnvData.hpp"
