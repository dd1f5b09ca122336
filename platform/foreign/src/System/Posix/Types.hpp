#pragma once
// The POSIX types of the foreign-function interface. Each is the C library's own type, as the
// C types of Foreign/C/Types.hpp are, so a value crosses into the POSIX calls unchanged and
// every instance of that type serves it. Several are the very same C++ type (CMode, CGid,
// CUid, CSpeed, CTcflag and CId are all unsigned int here; COff, CSsize, CBlkSize and CBlkCnt
// long). A descriptor (Fd) is the int the calls take; a timer (CTimer) is the C library's
// timer_t, an address.
#include "Foreign/C/Types.hpp"

#include <ctime>

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

namespace qz::System::Posix::Types {

using CDev = ::dev_t;
using CIno = ::ino_t;
using CMode = ::mode_t;
using COff = ::off_t;
using CPid = ::pid_t;
using CSsize = ::ssize_t;
using CGid = ::gid_t;
using CNlink = ::nlink_t;
using CUid = ::uid_t;
using CCc = ::cc_t;
using CSpeed = ::speed_t;
using CTcflag = ::tcflag_t;
using CRLim = ::rlim_t;
using CBlkSize = ::blksize_t;
using CBlkCnt = ::blkcnt_t;
using CClockId = ::clockid_t;
using CFsBlkCnt = ::fsblkcnt_t;
using CFsFilCnt = ::fsfilcnt_t;
using CId = ::id_t;
using CKey = ::key_t;
using CTimer = ::timer_t;
using Fd = Foreign::C::Types::CInt;

} // namespace qz::System::Posix::Types
