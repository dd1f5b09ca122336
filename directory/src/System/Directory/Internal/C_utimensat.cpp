/*
 * Splits a POSIX time into whole seconds and nanoseconds, and hands such pairs to utimensat(2) as
 * native timespec structs.
 */
#include "System/Directory/Internal/C_utimensat.hpp"

#include "qz/Exception.hpp"

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace qz::System::Directory::Internal::C_utimensat {

// The Storable instance hard-codes this size, alignment and offset, so a platform that differs
// must fail to compile.
static_assert(sizeof(timespec) == 16 && alignof(timespec) == 8 && offsetof(timespec, tv_nsec) == 8,
              "CTimeSpec is laid out as struct timespec");
static_assert(UTIME_OMIT == (1L << 30) - 2);

namespace I = Orvik::Num::Integer;

// One picosecond before the epoch gives seconds -1 and remainder 999999999999, hence nanoseconds
// 999999999.
CTimeSpec toCTimeSpec(const POSIXTime& t) {
    static const I::Integer picosPerSecond(Int64{1000000000000});
    // Floor division: the remainder is the non-negative fraction of a second in picoseconds.
    auto [s, ps] = I::integerDivMod(t.picoseconds(), picosPerSecond);
    if (!s.isIS())
        throw IOException(IOErrorType::InvalidArgument, "toCTimeSpec", "time out of range for a 64-bit seconds count");
    return CTimeSpec{s.smallInt(), ps.smallInt() / 1000};
}

// The pointer must lead to two entries, access time then modification time; both are read
// unconditionally.
int c_utimensat(int dirfd, const char* path, const CTimeSpec* times, int flags) {
    timespec ts[2];
    ts[0].tv_sec = static_cast<time_t>(times[0].seconds);
    ts[0].tv_nsec = static_cast<long>(times[0].nanoseconds);
    ts[1].tv_sec = static_cast<time_t>(times[1].seconds);
    ts[1].tv_nsec = static_cast<long>(times[1].nanoseconds);
    return ::utimensat(dirfd, path, ts, flags);
}

} // namespace qz::System::Directory::Internal::C_utimensat
