#pragma once
// Two ready answers about the caller's call stack: its frames (callStack) and its outermost
// frame (callSite). The caller passes its own stack (there are no implicit stacks in C++);
// the call itself is pushed on top with its C++ call site, unless the stack is frozen.
#include "qz/CallStack.hpp"

#include <optional>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

namespace qz::Data::CallStack {

// qz::SrcLoc in full, as the namespace qz::Data::SrcLoc, where declared, would hide it here.
using Frame = std::pair<std::string, qz::SrcLoc>;

// The caller's frames, innermost first.
std::vector<Frame> callStack(const qz::CallStack& caller = {}, std::source_location where = std::source_location::current());
// The outermost frame of the caller's stack.
std::optional<Frame> callSite(const qz::CallStack& caller = {}, std::source_location where = std::source_location::current());

} // namespace qz::Data::CallStack
