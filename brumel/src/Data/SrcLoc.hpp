#pragma once
// Source locations of call stack frames.
#include "qz/CallStack.hpp"

namespace qz::Data::SrcLoc {
using qz::prettySrcLoc;
using SrcLoc = qz::SrcLoc;
} // namespace qz::Data::SrcLoc
