#pragma once
// Opening files named by POSIX paths: the open flag sets, the four opens, descriptors turned
// into handles, and the names of temporary files. Paths go to the kernel as their bytes.
#include "System/IO.hpp"
#include "System/OsString/Internal/Types.hpp"

#include <atomic>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>

namespace qz::System::File::Platform {

using qz::System::IO::Handle;
using qz::System::IO::IOMode;
using qz::System::OsString::Internal::Types::PosixPath;
using qz::System::OsString::Internal::Types::PosixString;

// The fields of an open(2) flag set, in this order; `creat` holds the creation mode when
// O_CREAT is wanted.
struct OpenFileFlags {
    bool append = false;
    bool exclusive = false;
    bool noctty = false;
    bool nonBlock = false;
    bool trunc = false;
    bool nofollow = false;
    std::optional<mode_t> creat;
    bool cloexec = false;
    bool directory = false;
    bool sync = false;
    friend bool operator==(const OpenFileFlags&, const OpenFileFlags&) = default;
};

// O_NOCTTY and O_NONBLOCK; the same set for new and for existing files.
const OpenFileFlags& defaultFileFlags_();
const OpenFileFlags& defaultExistingFileFlags();
// The default set with O_CLOEXEC.
const OpenFileFlags& closeOnExecFileFlags();

// The open(2) flags and creation mode for a flag set and a mode: the access mode, and what
// the creating opens (`existing` false) or the existing-only opens add per mode.
std::pair<int, std::optional<mode_t>> openFlagsFor(const OpenFileFlags& f, IOMode m, bool existing);

// Opens relative to the working directory (retrying on EINTR) and makes the descriptor a
// handle. Failures are the errno errors of "openFd" naming the path; a path holding a NUL byte
// is refused before the call.
Handle openFile_(const OpenFileFlags& f, const PosixPath& p, IOMode m);
Handle openExistingFile_(const OpenFileFlags& f, const PosixPath& p, IOMode m);
Handle openFile(const PosixPath& p, IOMode m);
Handle openFileWithCloseOnExec(const PosixPath& p, IOMode m);
Handle openExistingFile(const PosixPath& p, IOMode m);
Handle openExistingFileWithCloseOnExec(const PosixPath& p, IOMode m);

// A binary handle over the descriptor, named by the path; the descriptor is closed when this
// fails (a directory is refused).
Handle fdToHandle_(IOMode m, const PosixPath& p, int fd);

// The name the handle layer and the errors show for a path: its file-system decoding, held
// as the bytes it encodes back to, that is, the path's own bytes.
std::string pathName(const PosixPath& p);

// The bytes decoded as UTF-8 when they are valid UTF-8, else as Latin-1.
String lenientDecode(const PosixString& s);

// ---- temporary names ----

// The process-wide counter of random parts; each part takes one value.
std::atomic<Word>& tempCounter();
// "%x-%x-%x" of process id, counter and CPU ticks (lower-case hexadecimal, no padding).
std::string randomPart(Word pid, Word counter, Word cpuTicks);
// randomPart of this process's id, the next counter value and its CPU time in clock ticks.
PosixString rand_string();
// The candidate path: the directory combined with prefix, random part and suffix.
PosixPath tempCandidate(const PosixPath& dir, const std::pair<PosixString, PosixString>& prefixSuffix,
                        const PosixString& part);
// Creates a new file (O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_NONBLOCK, with O_CLOEXEC when
// asked, the mode less the umask) under fresh candidate names until one is free. Other
// failures raise the errno error with location `loc` and the lenient decoding of the directory
// as file name.
std::pair<PosixPath, Handle> findTempName(const std::pair<PosixString, PosixString>& prefixSuffix,
                                          const std::string& loc, const PosixPath& dir, mode_t mode,
                                          bool cloexec = false);

} // namespace qz::System::File::Platform
