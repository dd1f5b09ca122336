#pragma once
// The C types of the foreign-function interface. Each is the C++ type it stands for, so a value
// crosses into C unchanged and every instance of the wrapped type serves it (an instance for
// CDouble is double's). CLong and CLLong differ as types here where both are 64 bits wide.
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <ctime>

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
using CIntPtr = std::intptr_t;
using CUIntPtr = std::uintptr_t;
using CIntMax = std::intmax_t;
using CUIntMax = std::uintmax_t;
using CClock = std::clock_t;
using CTime = std::time_t;
using CFloat = float;
using CDouble = double;

} // namespace qz::Foreign::C::Types
