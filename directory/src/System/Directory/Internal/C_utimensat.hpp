#pragma once
// Time stamps for utimensat(2): the C layout of struct timespec, the marker that leaves a time
// unchanged, and the exact conversion from POSIX seconds (floor seconds, nanoseconds truncated
// toward the earlier instant).
#include "Data/Time/Clock/POSIX.hpp"
#include "Foreign/Storable.hpp"
#include "qz/Types.hpp"

namespace qz::System::Directory::Internal::C_utimensat {

using Data::Time::Clock::POSIX::POSIXTime;

struct CTimeSpec {
    Int64 seconds = 0;
    Int64 nanoseconds = 0;
    friend bool operator==(const CTimeSpec&, const CTimeSpec&) = default;
};

// Seconds 0, nanoseconds (1 << 30) - 2: Linux's UTIME_OMIT.
inline constexpr CTimeSpec utimeOmit{0, (Int64{1} << 30) - 2};

// Seconds = floor(t), nanoseconds = the truncated rest in nanoseconds (0 .. 999999999). A time
// whose seconds do not fit 64 bits raises an invalid-argument IOException ("toCTimeSpec")
// rather than wrap to a different time.
CTimeSpec toCTimeSpec(const POSIXTime& t);

// utimensat(2) with exactly these arguments; its result (0, or -1 with errno set) unchanged.
int c_utimensat(int dirfd, const char* path, const CTimeSpec* times, int flags);

} // namespace qz::System::Directory::Internal::C_utimensat

namespace qz::Foreign::Storable {

// 16 bytes, 8-byte aligned: seconds at offset 0, nanoseconds at offset 8, native endian.
template <>
struct StorableInstance<System::Directory::Internal::C_utimensat::CTimeSpec>
    : StorableDefaults<System::Directory::Internal::C_utimensat::CTimeSpec> {
    using T = System::Directory::Internal::C_utimensat::CTimeSpec;
    static constexpr Int sizeOf() noexcept { return 16; }
    static constexpr Int alignment() noexcept { return 8; }
    static T peekElemOff(const void* p, Int i) noexcept {
        const char* at = static_cast<const char*>(p) + 16 * i;
        return T{StorableInstance<Int64>::peekElemOff(at, 0), StorableInstance<Int64>::peekElemOff(at + 8, 0)};
    }
    static void pokeElemOff(void* p, Int i, const T& x) noexcept {
        char* at = static_cast<char*>(p) + 16 * i;
        StorableInstance<Int64>::pokeElemOff(at, 0, x.seconds);
        StorableInstance<Int64>::pokeElemOff(at + 8, 0, x.nanoseconds);
    }
};

} // namespace qz::Foreign::Storable
