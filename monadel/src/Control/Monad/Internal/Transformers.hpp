#pragma once
// Every transformer the effect classes have instances for.
#include "Control/Monad/Trans/Class.hpp"
#include "Control/Monad/Trans/Cont.hpp"
#include "Control/Monad/Trans/Except.hpp"
#include "Control/Monad/Trans/Identity.hpp"
#include "Control/Monad/Trans/Maybe.hpp"
#include "Control/Monad/Trans/RWS/Strict.hpp"
#include "Control/Monad/Trans/Reader.hpp"
#include "Control/Monad/Trans/State/Strict.hpp"
#include "Control/Monad/Trans/Writer/Strict.hpp"
#include "Control/Monad/Trans/Accum.hpp"
#include "Control/Monad/Trans/Select.hpp"
