#pragma once
// Unbounded channels for code in any unliftable monad: the runtime's, first in first out,
// duplicable, every operation one runtime operation.
#include "qz/Chan.hpp"

namespace qz::Ravelo::Chan {

using qz::dupChan;
using qz::getChanContents;
using qz::newChan;
using qz::readChan;
using qz::writeChan;
using qz::writeList2Chan;

} // namespace qz::Ravelo::Chan
