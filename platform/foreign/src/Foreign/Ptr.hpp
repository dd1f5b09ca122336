#pragma once
// Function pointers and stable pointers as foreign code sees them, and the integer types that
// hold an address (the C library's intptr_t and uintptr_t, as CIntPtr and CUIntPtr are).
#include "qz/StablePtr.hpp"

#include <cstdint>

namespace qz::Foreign::Ptr {

using IntPtr = std::intptr_t;
using WordPtr = std::uintptr_t;

// The address of C code of type F (a function type).
template <class F>
using FunPtr = F*;

// freeLomenFunPtr p: releases a function pointer the runtime made for a callback. C++
// functions are C code already and the runtime makes no trampolines for closures, so every
// FunPtr here is static code and nothing is left to release.
template <class F>
void freeLomenFunPtr(FunPtr<F>) noexcept {}

using qz::castPtrToStablePtr;
using qz::castStablePtrToPtr;
using qz::deRefStablePtr;
using qz::freeStablePtr;
using qz::newStablePtr;
using qz::StablePtr;

} // namespace qz::Foreign::Ptr
