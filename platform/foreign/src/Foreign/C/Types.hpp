#pragma once
// The C types of the foreign-function interface. Each is the C++ type it stands for, so a value
// crosses into C unchanged and every instance of the wrapped type serves it (an instance for
// CDouble is double's). CLong and CLLong differ as types here where both are 64 bits wide;
// CUSeconds and CSUSeconds are the C library's useconds_t and suseconds_t (so CSUSeconds may be
// the very type CLong is). CFile, CFpos and
// CJmpBuf are the C library's own FILE, fpos_t and jmp_buf: code reaches them only through
// pointers (a Ptr to CFile is the FILE* of the C calls) and never looks inside.
#include <csetjmp>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include <sys/types.h>

namespace qz::Foreign::C::Types {

using CChar = char;
using CSChar = signed char;
using CUChar = unsigned char;
using CShort = short;
using CUShort = unsigned short;
using CInt = int;
using CUInt = unsigned int;
using CLong = long;
using CULong = unsigned long;
using CLLong = long long;
using CULLong = unsigned long long;
using CPtrdiff = std::ptrdiff_t;
using CSize = std::size_t;
using CWchar = wchar_t;
using CSigAtomic = std::sig_atomic_t;
using CBool = bool; // C's _Bool
using CIntPtr = std::intptr_t;
using CUIntPtr = std::uintptr_t;
using CIntMax = std::intmax_t;
using CUIntMax = std::uintmax_t;
using CClock = std::clock_t;
using CTime = std::time_t;
using CUSeconds = ::useconds_t;
using CSUSeconds = ::suseconds_t;
using CFloat = float;
using CDouble = double;
using CFile = std::FILE;
using CFpos = std::fpos_t;
using CJmpBuf = std::jmp_buf;

} // namespace qz::Foreign::C::Types
