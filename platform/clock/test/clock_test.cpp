/*
 * Checks the clock conversions against exact picosecond counts, and the live clocks against
 * bounds, since their readings change from run to run. Expected values too large for 64 bits are
 * written as decimal strings and compared as text or parsed into Integer. The live tests depend on
 * the order of their readings: each later reading is compared with an earlier one.
 */
#include "Data/Time/Clock/POSIX.hpp"
#include "Data/Time/Clock/System.hpp"
#include "System/CPUTime.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <string>

namespace clock_test_cpp {

using namespace qz::Data::Time::Clock;
using qz::Int64;
using qz::Word32;
using qz::Orvik::Num::Integer::Integer;
namespace I = qz::Orvik::Num::Integer;

TEST(SystemToPOSIXTime, IsExactInPicoseconds) {
    struct Case {
        Int64 s;
        Word32 ns;
        const char* ps;
    };
    // Nanoseconds always count forward, even from negative seconds: {-1, 999999999} is -10^12 +
    // 999999999000 = -1000 ps. The INT64 limits would overflow if the arithmetic were done in 64
    // bits.
    const Case cases[] = {
        {0, 0, "0"},
        {1, 500000000, "1500000000000"},
        {-1, 0, "-1000000000000"},
        {-1, 999999999, "-1000"},
        {1700000000, 123456789, "1700000000123456789000"},
        {0, 1000000000, "1000000000000"}, // a leap second's nanoseconds
        {INT64_MAX, 999999999, "9223372036854775807999999999000"},
        {INT64_MIN, 0, "-9223372036854775808000000000000"},
    };
    for (const auto& c : cases) {
        POSIX::POSIXTime t = System::systemToPOSIXTime({c.s, c.ns});
        EXPECT_EQ(I::toString(t.picoseconds()), c.ps) << c.s << " " << c.ns;
    }
}

TEST(SystemTime, FollowsTheWallClock) {
    std::time_t before = std::time(nullptr);
    System::SystemTime now = System::getSystemTime();
    std::time_t after = std::time(nullptr);
    // A second of slack on each side tolerates small differences between std::time and the clock
    // getSystemTime reads.
    EXPECT_GE(now.systemSeconds, before - 1);
    EXPECT_LE(now.systemSeconds, after + 1);
    EXPECT_LT(now.systemNanoseconds, 1000000000u);

    POSIX::POSIXTime p = POSIX::getPOSIXTime();
    // Holds only if the wall clock is not set back between the two readings.
    EXPECT_GE(p, System::systemToPOSIXTime(now));
    EXPECT_LE(p, System::systemToPOSIXTime({after + 2, 0}));
}

TEST(CPUTime, GrowsInStepsOfItsPrecision) {
    const Integer& prec = qz::System::CPUTime::cpuTimePrecision();
    EXPECT_GT(prec, Integer(0));
    EXPECT_LE(prec, Integer(Int64{10000000000})); // no coarser than a 100 Hz tick
    // Equal addresses show that the precision is computed once and the same object returned.
    EXPECT_EQ(&prec, &qz::System::CPUTime::cpuTimePrecision());

    Integer t0 = qz::System::CPUTime::getCPUTime();
    EXPECT_GE(t0, Integer(0));
    EXPECT_EQ(I::integerRem(t0, Integer(1000)), Integer(0)); // counted in nanoseconds
    // Volatile keeps the compiler from dropping the busy loop, which must really use CPU time for
    // the clock to advance. Rounds stop at the first change, or after 1000.
    volatile std::uint64_t sink = 0;
    Integer t1 = t0;
    for (int round = 0; round < 1000 && t1 == t0; ++round) {
        for (int i = 0; i < 100000; ++i) sink = sink + static_cast<std::uint64_t>(i);
        t1 = qz::System::CPUTime::getCPUTime();
    }
    EXPECT_GT(t1, t0);
}

TEST(UTCTime, SplitsPOSIXTimeByFloorDivisionByTheDay) {
    struct Case {
        const char* ps;
        Int64 mjd;
        const char* dayPs;
    };
    // One picosecond more than a day before the epoch floors to day -2, so the day is 40585 and
    // the time of day is one picosecond short of midnight.
    const Case cases[] = {
        {"0", 40587, "0"},
        {"-1500000000000", 40586, "86398500000000000"},
        {"86400000000000000", 40588, "0"},
        {"-86400000000000001", 40585, "86399999999999999"},
        {"1700000000123456789000", 40587 + 19675, "80000123456789000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ps);
        POSIX::POSIXTime t = POSIX::POSIXTime::fromPicoseconds(Integer(std::string_view(c.ps)));
        POSIX::UTCTime u = POSIX::posixSecondsToUTCTime(t);
        EXPECT_EQ(u.utctDay.toModifiedJulianDay, Integer(c.mjd));
        EXPECT_EQ(u.utctDayTime.picoseconds(), Integer(std::string_view(c.dayPs)));
        // Joining the parts must give back the exact input, negative times included.
        EXPECT_EQ(POSIX::utcTimeToPOSIXSeconds(u), t);
    }
    EXPECT_EQ(POSIX::posixDayLength().picoseconds(), Integer(std::string_view("86400000000000000")));
}

} // namespace clock_test_cpp
