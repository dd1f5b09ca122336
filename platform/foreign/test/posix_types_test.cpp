// The POSIX types and the address-sized integers are the C library's own, so the values the
// POSIX calls give and take cross unchanged.
#include "Foreign/Ptr.hpp"
#include "System/Posix/Types.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <type_traits>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <termios.h>
#include <unistd.h>

namespace posix_types_test_cpp {

namespace X = qz::System::Posix::Types;
using Stat = struct stat;
using StatVfs = struct statvfs;

// Each type is what the C declarations use.
static_assert(std::is_same_v<X::CDev, decltype(Stat{}.st_dev)> && std::is_same_v<X::CIno, decltype(Stat{}.st_ino)>);
// is_same_v tells apart distinct types of equal width, such as long and long long, so a typedef
// that merely has the right size fails here.
static_assert(std::is_same_v<X::CMode, decltype(Stat{}.st_mode)> && std::is_same_v<X::CNlink, decltype(Stat{}.st_nlink)>);
static_assert(std::is_same_v<X::COff, decltype(Stat{}.st_size)> && std::is_same_v<X::CBlkSize, decltype(Stat{}.st_blksize)>);
static_assert(std::is_same_v<X::CBlkCnt, decltype(Stat{}.st_blocks)>);
// The calls inside decltype are not evaluated; only their result types are taken, so nothing is
// opened or read by these checks.
static_assert(std::is_same_v<X::CUid, decltype(getuid())> && std::is_same_v<X::CGid, decltype(getgid())>);
static_assert(std::is_same_v<X::CPid, decltype(getpid())> && std::is_same_v<X::CSsize, decltype(read(0, nullptr, 0))>);
static_assert(std::is_same_v<X::Fd, decltype(open("", 0))> && std::is_same_v<X::Fd, int>);
// c_cc is an array, so its extent is removed to get at the type of one control character.
static_assert(std::is_same_v<X::CCc, std::remove_extent_t<decltype(termios{}.c_cc)>> && std::is_same_v<X::CTcflag, decltype(termios{}.c_lflag)>);
static_assert(std::is_same_v<X::CSpeed, decltype(cfgetospeed(nullptr))> && std::is_same_v<X::CRLim, decltype(rlimit{}.rlim_cur)>);
static_assert(std::is_same_v<X::CFsBlkCnt, decltype(StatVfs{}.f_blocks)> && std::is_same_v<X::CFsFilCnt, decltype(StatVfs{}.f_files)>);
static_assert(std::is_same_v<X::CClockId, clockid_t> && std::is_same_v<X::CTimer, timer_t> && std::is_same_v<X::CKey, key_t>);
static_assert(std::is_same_v<X::CId, id_t>);
static_assert(std::is_same_v<qz::Foreign::Ptr::IntPtr, std::intptr_t> && std::is_same_v<qz::Foreign::Ptr::WordPtr, std::uintptr_t>);
// The widths the element layouts rely on.
static_assert(sizeof(X::CCc) == 1 && sizeof(X::CMode) == 4 && sizeof(X::CUid) == 4 && sizeof(X::Fd) == 4 && sizeof(X::CTimer) == 8);
// COff has to be signed because lseek takes negative offsets and reports failure as -1.
static_assert(sizeof(X::CDev) == 8 && sizeof(X::COff) == 8 && std::is_signed_v<X::COff> && std::is_unsigned_v<X::CMode>);

TEST(PosixTypes, ValuesOfTheCallsCrossUnchanged) {
    // /dev/null is a character device that is at its end from the start, so S_ISCHR holds and the
    // read below gives 0 rather than data.
    X::Fd fd = open("/dev/null", O_RDONLY);
    // ASSERT stops the test here, as the later calls need an open descriptor.
    ASSERT_GE(fd, 0);
    Stat st{};
    ASSERT_EQ(fstat(fd, &st), 0);
    const X::CMode mode = st.st_mode;
    EXPECT_TRUE(S_ISCHR(mode));
    char buf[4];
    const X::CSsize got = read(fd, buf, sizeof buf);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(close(fd), 0);
    const X::CPid pid = getpid();
    EXPECT_GT(pid, 0);
    int local = 0;
    // WordPtr is as wide as a pointer, so the address survives the cast to an integer and back.
    const auto addr = reinterpret_cast<qz::Foreign::Ptr::WordPtr>(&local);
    EXPECT_EQ(reinterpret_cast<int*>(addr), &local);
}

} // namespace posix_types_test_cpp
