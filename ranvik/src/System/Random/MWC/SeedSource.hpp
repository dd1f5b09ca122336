#pragma once
// Seed words from the system random device, or from the clocks when it cannot be used.
#include "Data/Time/Clock/POSIX.hpp"
#include "Orvik/Num/Integer.hpp"
#include "qz/Types.hpp"

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace qz::System::Random::MWC::SeedSource {

// "/dev/urandom".
const std::string& randomSourceName();

namespace detail {
// Reads up to `bytes` bytes of the file into buf (binary, through a handle closed on every
// exit) and answers how many arrived; fewer only when the file ends. Open and read failures
// raise IOException.
Int readSource(const std::string& path, void* buf, Int bytes);
// The byte count of n elements of the given size; a negative n, or a count beyond the machine
// integer, raises ErrorCall before anything is opened.
Int seedByteCount(Int n, Int size);
} // namespace detail

// Up to n elements of T, read as native-order bytes from the device (or from `path`); a short
// read gives fewer, a trailing partial element is dropped.
template <class T>
    requires std::is_trivially_copyable_v<T>
std::vector<T> acquireSeedSystem(Int n, const std::string& path = randomSourceName()) {
    Int bytes = detail::seedByteCount(n, static_cast<Int>(sizeof(T)));
    std::vector<unsigned char> buf(static_cast<std::size_t>(bytes));
    Int got = detail::readSource(path, buf.data(), bytes);
    std::vector<T> out(static_cast<std::size_t>(got / static_cast<Int>(sizeof(T))));
    if (!out.empty()) std::memcpy(out.data(), buf.data(), out.size() * sizeof(T));
    return out;
}

// Three words from the process's CPU time and the wall clock.
std::vector<Word32> acquireSeedTime();

namespace detail {
using Orvik::Num::Integer::Integer;
// Word 0: the numerator of cpu/precision in lowest terms, mod 2^32. Words 1 and 2: the low and
// high halves of the numerator of the POSIX time in seconds, in lowest terms, mod 2^64.
std::vector<Word32> timeSeedWords(const Integer& cpu, const Integer& precision,
                                  const Data::Time::Clock::POSIX::POSIXTime& now);
} // namespace detail

} // namespace qz::System::Random::MWC::SeedSource
