#pragma once
// Shared helpers of the hashing tests.
#include "qz/Types.hpp"

#include <cstdint>

namespace hashable_test {

// A 64-bit pattern as the machine integer the hashes are.
constexpr qz::Int W(std::uint64_t w) { return static_cast<qz::Int>(w); }
constexpr qz::Int D = static_cast<qz::Int>(0xcbf29ce484222325ULL);

} // namespace hashable_test
