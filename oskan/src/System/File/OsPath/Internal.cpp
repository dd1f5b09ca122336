/*
 * Opens files named by native paths and reads, writes or appends their whole contents, leaving the
 * actual opening to the platform layer. The named opens share openAs, which runs withOpenFile_
 * inside augmentError under the public function's name. The whole-file helpers instead pass a
 * callback that works on the handle they are given. Temporary files go through openTempFile_,
 * which checks the template, has the platform layer find a name, then sets the handle's mode.
 */
#include "System/File/OsPath/Internal.hpp"

#include "System/IO/Internals.hpp"
#include "System/OsPath/Posix/Internal.hpp"
#include "qz/Utf8.hpp"

#include <unistd.h>

namespace qz::System::File::OsPath::Internal {

namespace P = qz::System::File::Platform;

// The caught exception is const and stays as it was; the caller gets the one returned here,
// carrying the location and path.
IOException addPathwenToIOError(const std::string& loc, const OsPath& p, const IOException& e) {
    return e.withLocation(loc).withPath(P::pathName(p));
}

void addHandleFinalizer(const Handle& h, std::function<void(const std::string&, HandleState&)> f) {
    // The name is read from the handle now and kept in the closure, because the finaliser is later
    // handed just the state.
    System::IO::addHandleFinalizer(h, [f = std::move(f), name = h.name()](HandleState& s) { f(name, s); });
}

void handleFinalizer(const std::string&, HandleState& s) {
    try {
        System::IO::Internals::hClose_help(s);
    } catch (...) {
        // A finaliser has no one to report to.
    }
}

namespace detail {

Handle openForCore(const OsPath& p, IOMode m, bool binary, bool existing, bool cloexec) {
    // cloexec is tested before existing, so with both set the close-on-exec flags are used, while
    // existing still selects openExistingFile_ on the next step.
    const P::OpenFileFlags& flags = cloexec ? P::closeOnExecFileFlags()
                                    : existing ? P::defaultExistingFileFlags()
                                               : P::defaultFileFlags_();
    Handle h = existing ? P::openExistingFile_(flags, p, m) : P::openFile_(flags, p, m);
    // The finaliser goes on before the mode is set, so if hSetBinaryMode throws, the handle
    // already has it.
    addHandleFinalizer(h, handleFinalizer);
    // A new handle is binary; the text opens get the locale's encoding and native newlines.
    System::IO::hSetBinaryMode(h, binary);
    return h;
}

// Being noexcept, this must catch everything: an exception leaving it would end the program.
void closeQuietly(const Handle& h) noexcept {
    try {
        System::IO::hClose(h);
    } catch (...) {
        // The exception already in flight is the one to report.
    }
}

} // namespace detail

namespace {

Handle openAs(const char* loc, const OsPath& p, IOMode m, bool binary, bool existing, bool cloexec) {
    return augmentError(loc, p, [&] {
        // The callback returns the very handle it receives, so the opened handle itself becomes
        // the result.
        return withOpenFile_(p, m, binary, existing, cloexec, [](const Handle& h) { return h; }, false);
    });
}

} // namespace

// The three flags are binary, existing and cloexec, in that order.
Handle openFile(const OsPath& p, IOMode m) { return openAs("openFile", p, m, false, false, false); }
Handle openBinaryFile(const OsPath& p, IOMode m) { return openAs("openBinaryFile", p, m, true, false, false); }
Handle openExistingFile(const OsPath& p, IOMode m) { return openAs("openExistingFile", p, m, false, true, false); }
Handle openFileWithCloseOnExec(const OsPath& p, IOMode m) {
    return openAs("openFileWithCloseOnExec", p, m, false, false, true);
}
Handle openExistingFileWithCloseOnExec(const OsPath& p, IOMode m) {
    return openAs("openExistingFileWithCloseOnExec", p, m, false, true, true);
}

Data::ByteString::Lazy::ByteString readFile(const OsPath& p) {
    // Lazy contents can be pulled from the handle after this call has returned, hence withFile_
    // here where the other whole-file helpers use withFile.
    return withFile_(p, IOMode::ReadMode, [](const Handle& h) { return Data::ByteString::Lazy::hGetContents(h); });
}
Data::ByteString::ByteString readFile_(const OsPath& p) {
    // The strict read finishes inside the callback, so nothing needs the handle afterwards.
    return withFile(p, IOMode::ReadMode, [](const Handle& h) { return Data::ByteString::hGetContents(h); });
}
void writeFile(const OsPath& p, const Data::ByteString::Lazy::ByteString& b) {
    withFile(p, IOMode::WriteMode, [&](const Handle& h) { Data::ByteString::Lazy::hPut(h, b); });
}
void writeFile_(const OsPath& p, const Data::ByteString::ByteString& b) {
    withFile(p, IOMode::WriteMode, [&](const Handle& h) { Data::ByteString::hPut(h, b); });
}
void appendFile(const OsPath& p, const Data::ByteString::Lazy::ByteString& b) {
    // Differs from writeFile in the mode alone: AppendMode adds after the existing contents.
    withFile(p, IOMode::AppendMode, [&](const Handle& h) { Data::ByteString::Lazy::hPut(h, b); });
}
void appendFile_(const OsPath& p, const Data::ByteString::ByteString& b) {
    withFile(p, IOMode::AppendMode, [&](const Handle& h) { Data::ByteString::hPut(h, b); });
}

std::pair<OsPath, Handle> openTempFile_(const std::string& loc, const OsPath& dir, const OsString& tmpl, bool binary,
                                        mode_t mode, bool cloexec) {
    // 0x2F is '/'. A template such as "a/b.txt" is refused before any file is created, since it
    // would name something outside dir itself.
    if (any_([](Word8 b) { return b == 0x2F; }, tmpl))
        throw userError("openTempFile': Template string must not contain path separator characters: " +
                        toUtf8(P::lenientDecode(tmpl)));
    // The template is passed on split at its extension, so "log.txt" goes in as "log" and ".txt".
    auto [path, h] = P::findTempName(qz::System::OsPath::Posix::Internal::splitExtension(tmpl), loc, dir, mode, cloexec);
    try {
        System::IO::hSetBinaryMode(h, binary);
    } catch (...) {
        // The caller never learns the name: take the file away again rather than leave it.
        detail::closeQuietly(h);
        ::unlink(P::pathName(path).c_str());
        // Rethrows the failure from hSetBinaryMode. closeQuietly cannot throw, so the unlink and
        // this line are reached even when closing fails.
        throw;
    }
    return {path, h};
}

std::pair<OsPath, Handle> openTempFile(const OsPath& dir, const OsString& tmpl) {
    // 0600 gives read and write to the owner and nothing to group or others.
    return openTempFile_("openTempFile", dir, tmpl, false, 0600);
}
std::pair<OsPath, Handle> openBinaryTempFile(const OsPath& dir, const OsString& tmpl) {
    return openTempFile_("openBinaryTempFile", dir, tmpl, true, 0600);
}
std::pair<OsPath, Handle> openTempFileWithDefaultPermissions(const OsPath& dir, const OsString& tmpl) {
    // 0666 is the usual request for ordinary files, narrowed by the process umask: 022 leaves
    // 0644.
    return openTempFile_("openTempFileWithDefaultPermissions", dir, tmpl, false, 0666);
}
std::pair<OsPath, Handle> openBinaryTempFileWithDefaultPermissions(const OsPath& dir, const OsString& tmpl) {
    return openTempFile_("openBinaryTempFileWithDefaultPermissions", dir, tmpl, true, 0666);
}

// Stops at the first byte that satisfies p and gives false for an empty string, so an empty
// template passes the separator check.
bool any_(const std::function<bool(Word8)>& p, const OsString& s) {
    for (Word8 b : s.getPosixString)
        if (p(b)) return true;
    return false;
}

} // namespace qz::System::File::OsPath::Internal
