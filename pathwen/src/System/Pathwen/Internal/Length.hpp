#pragma once
// The length of a path joined from pieces, checked as the byte-string library checks a
// concatenation: a sum past the signed machine word raises its size-overflow error.
#include "qz/Exception.hpp"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace qz::System::Pathwen::Internal {

// Adds k to the running length n; "Data.ByteString.Short.<op>: size overflow" when the sum
// passes INT64_MAX.
inline void addLength(std::size_t& n, std::size_t k, const char* op = "append") {
    if (__builtin_add_overflow(n, k, &n) || n > static_cast<std::size_t>(INT64_MAX))
        qz::error(std::string("Data.ByteString.Short.") + op + ": size overflow");
}
inline std::size_t joinedLength(std::initializer_list<std::size_t> lengths, const char* op = "append") {
    std::size_t n = 0;
    for (std::size_t k : lengths) addLength(n, k, op);
    return n;
}

} // namespace qz::System::Pathwen::Internal
