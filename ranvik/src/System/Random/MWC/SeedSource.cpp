/*
 * Turns clock readings into seed words, and supplies the path, size and read steps for the
 * header's device template. That template sizes its buffer with seedByteCount, then fills it
 * through readSource. On the clock path, acquireSeedTime takes the readings and timeSeedWords does
 * the arithmetic on its arguments alone.
 */
#include "System/Random/MWC/SeedSource.hpp"

#include "Data/Time/Clock/System.hpp"
#include "System/CPUTime.hpp"
#include "System/IO.hpp"
#include "qz/Exception.hpp"

#include <limits>

namespace qz::System::Random::MWC::SeedSource {

namespace I = Orvik::Num::Integer;

const std::string& randomSourceName() {
    static const std::string name = "/dev/urandom";
    return name;
}

namespace detail {

Int seedByteCount(Int n, Int size) {
    // Tested first: a small negative count times the size does not overflow, so the check below
    // would let it through.
    if (n < 0) qz::error("System.Random.MWC.SeedSource.acquireSeedSystem: negative count: " + std::to_string(n));
    Int bytes = 0;
    if (__builtin_mul_overflow(n, size, &bytes))
        qz::error("System.Random.MWC.SeedSource.acquireSeedSystem: count too large: " + std::to_string(n));
    return bytes;
}

Int readSource(const std::string& path, void* buf, Int bytes) {
    return System::IO::withBinaryFile(path, System::IO::IOMode::ReadMode,
                                      [&](const System::IO::Handle& h) { return System::IO::hGetBuf(h, buf, bytes); });
}

std::vector<Word32> timeSeedWords(const Integer& cpu, const Integer& precision,
                                  const Data::Time::Clock::POSIX::POSIXTime& now) {
    Word32 w0 = static_cast<Word32>(I::integerToWord(I::integerQuot(cpu, I::integerGcd(cpu, precision))));
    static const Integer perSecond(Int64{1000000000000});
    const Integer& p = now.picoseconds();
    // For 1.5 s, p is 1500000000000 and the gcd 500000000000, so n is 3 and the last two words are
    // 3 and 0.
    Word64 n = I::integerToWord64(I::integerQuot(p, I::integerGcd(p, perSecond)));
    return {w0, static_cast<Word32>(n), static_cast<Word32>(n >> 32)};
}

} // namespace detail

std::vector<Word32> acquireSeedTime() {
    I::Integer cpu = System::CPUTime::getCPUTime();
    Data::Time::Clock::POSIX::POSIXTime now = Data::Time::Clock::POSIX::getPOSIXTime();
    return detail::timeSeedWords(cpu, System::CPUTime::cpuTimePrecision(), now);
}

} // namespace qz::System::Random::MWC::SeedSource
