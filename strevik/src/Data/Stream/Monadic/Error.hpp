#pragma once
// The errors of the partial stream operations: "empty stream" (emptyStream, shared by the copies
// of stream code in other libraries) and "negative index (i)". Each carries a call stack whose
// innermost frame, "error", names the raising line of module Data.Stream.Monadic. Operations that
// take the caller's stack push that frame onto it (a frozen stack stays as it is); the seeded
// folds that take none raise with a fixed stack of two frames, built once.
#include "qz/CallStack.hpp"
#include "qz/Types.hpp"

#include <string>

namespace qz::Data::Stream::Monadic {

// By name, so that the namespaces qz::Data::CallStack and qz::Data::SrcLoc, where declared, do
// not hide these here.
using qz::CallStack;
using qz::SrcLoc;

// "empty stream"
const std::string& emptyStream();

// A source location in Data.Stream.Monadic: one line, columns startCol to endCol.
SrcLoc monadicLoc(int line, int startCol, int endCol);

// The raising sites of the operations that take the caller's stack.
enum class ErrorSite { head, last, indexEnd, init, tail, foldl1M, foldl1M_, foldr1M };
// The fixed stacks of the seeded folds that take no caller's stack.
enum class FixedStack { foldl1, fold1M, foldl1_, fold1M_, foldr1 };

// The stack the error at `site` carries: cs with the site's "error" frame pushed.
CallStack errorStack(ErrorSite site, const CallStack& cs);
// The two-frame stack of `which`, computed once.
const CallStack& fixedStack(FixedStack which);

[[noreturn]] void emptyStreamError(ErrorSite site, const CallStack& cs);
[[noreturn]] void emptyStreamError(FixedStack which);
// "negative index (i)", raised by index (!!).
[[noreturn]] void negativeIndexError(Int i, const CallStack& cs);

} // namespace qz::Data::Stream::Monadic
