#pragma once
// Files named by native paths: the opens, the bracketed and whole-file operations and
// temporary files, over one opening core (withOpenFile_) that opens masked, attaches the
// finaliser, runs the caller's action in the caller's masking state and closes on failure.
// Errors of opening and closing name the public operation and the path.
#include "Data/ByteString.hpp"
#include "Data/ByteString/Lazy.hpp"
#include "System/File/Platform.hpp"
#include "System/IO.hpp"
#include "qz/Thread.hpp"
#include "qz/RunAction.hpp"

#include <exception>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace qz::System::File::OsPath::Internal {

using qz::System::IO::Handle;
using qz::System::IO::HandleState;
using qz::System::IO::IOMode;
using qz::System::OsString::Internal::Types::OsPath;
using qz::System::OsString::Internal::Types::OsString;

// The error with its location and file name replaced: the location given, the path's decoded
// name. Type, description, errno and handle stay.
IOException addPathwenToIOError(const std::string& loc, const OsPath& p, const IOException& e);

// Runs f; an input/output error it raises comes out re-labelled by addPathwenToIOError, with
// the original error nested inside it. Other exceptions pass unchanged.
template <class F>
auto augmentError(const std::string& loc, const OsPath& p, F&& f) -> std::invoke_result_t<F&> {
    try {
        return f();
    } catch (const IOException& e) {
        std::throw_with_nested(addPathwenToIOError(loc, p, e));
    }
}

// Registers a finaliser run with the handle's name and state when the last reference to the
// still open handle goes away.
void addHandleFinalizer(const Handle& h, std::function<void(const std::string&, HandleState&)> f);
// Flushes and closes the handle's state; a failure is dropped.
void handleFinalizer(const std::string& name, HandleState& s);

namespace detail {
// Opens as the core's steps 2 to 4 do: the open chosen by the flags, the finaliser, and text
// or binary mode.
Handle openForCore(const OsPath& p, IOMode m, bool binary, bool existing, bool cloexec);
void closeQuietly(const Handle& h) noexcept;
} // namespace detail

// The opening core. Masks asynchronous exceptions (when unmasked) around opening and closing;
// the action runs in the caller's masking state. An exception from the action closes the
// handle and propagates; with closeWhenDone the handle is closed after the action returns.
template <class F>
auto withOpenFile_(const OsPath& p, IOMode m, bool binary, bool existing, bool cloexec, F&& action,
                   bool closeWhenDone) -> qz::CallAndRunResult<F&, const Handle&> {
    using R = qz::CallAndRunResult<F&, const Handle&>;
    return qz::mask([&](const qz::Restore& restore) -> R {
        Handle h = detail::openForCore(p, m, binary, existing, cloexec);
        auto run = [&]() -> R { return restore([&]() -> R { return qz::callAndRun(action, h); }); };
        if constexpr (std::is_void_v<R>) {
            try {
                run();
            } catch (...) {
                detail::closeQuietly(h);
                throw;
            }
            if (closeWhenDone) System::IO::hClose(h);
        } else {
            std::optional<R> r;
            try {
                r.emplace(run());
            } catch (...) {
                detail::closeQuietly(h);
                throw;
            }
            if (closeWhenDone) System::IO::hClose(h);
            return std::move(*r);
        }
    });
}

namespace detail {
// A bracketed operation: the action's input/output errors are held aside (so the core sees a
// normal return and closes as on success) and raised again, unchanged, after re-labelling has
// been left; every other exception goes through the core.
template <class F>
auto bracketed(const char* loc, const OsPath& p, IOMode m, bool binary, bool closeWhenDone, F& action)
    -> qz::CallAndRunResult<F&, const Handle&> {
    using R = qz::CallAndRunResult<F&, const Handle&>;
    using V = std::conditional_t<std::is_void_v<R>, std::monostate, R>;
    using Outcome = std::variant<V, std::exception_ptr>;
    Outcome o = augmentError(loc, p, [&] {
        return withOpenFile_(
            p, m, binary, false, false,
            [&](const Handle& h) -> Outcome {
                try {
                    if constexpr (std::is_void_v<R>) {
                        qz::callAndRun(action, h);
                        return Outcome(std::in_place_index<0>);
                    } else {
                        return Outcome(std::in_place_index<0>, qz::callAndRun(action, h));
                    }
                } catch (const IOException&) {
                    return Outcome(std::in_place_index<1>, std::current_exception());
                }
            },
            closeWhenDone);
    });
    if (o.index() == 1) std::rethrow_exception(std::get<1>(o));
    if constexpr (!std::is_void_v<R>) return std::move(std::get<0>(o));
}
} // namespace detail

// The opens: the handle is the caller's to close (or the finaliser's).
Handle openFile(const OsPath& p, IOMode m);
Handle openBinaryFile(const OsPath& p, IOMode m);
Handle openExistingFile(const OsPath& p, IOMode m);
Handle openFileWithCloseOnExec(const OsPath& p, IOMode m);
Handle openExistingFileWithCloseOnExec(const OsPath& p, IOMode m);

// Bracketed access; the primed forms (here with a trailing _) leave the handle open.
template <class F>
auto withFile(const OsPath& p, IOMode m, F&& f) {
    return detail::bracketed("withFile", p, m, false, true, f);
}
template <class F>
auto withBinaryFile(const OsPath& p, IOMode m, F&& f) {
    return detail::bracketed("withBinaryFile", p, m, true, true, f);
}
template <class F>
auto withFile_(const OsPath& p, IOMode m, F&& f) {
    return detail::bracketed("withFile'", p, m, false, false, f);
}
template <class F>
auto withBinaryFile_(const OsPath& p, IOMode m, F&& f) {
    return detail::bracketed("withBinaryFile'", p, m, true, false, f);
}

// Whole files. readFile opens at once and reads as the result is consumed, closing the handle
// at the end of the file; the others are done when they return.
Data::ByteString::Lazy::ByteString readFile(const OsPath& p);
Data::ByteString::ByteString readFile_(const OsPath& p);
void writeFile(const OsPath& p, const Data::ByteString::Lazy::ByteString& b);
void writeFile_(const OsPath& p, const Data::ByteString::ByteString& b);
void appendFile(const OsPath& p, const Data::ByteString::Lazy::ByteString& b);
void appendFile_(const OsPath& p, const Data::ByteString::ByteString& b);

// Temporary files: a new file in `dir` named from the template (prefix, random part, suffix),
// opened read-write; the caller removes it. A template holding '/' raises a user error before
// anything else happens.
std::pair<OsPath, Handle> openTempFile(const OsPath& dir, const OsString& tmpl);
std::pair<OsPath, Handle> openBinaryTempFile(const OsPath& dir, const OsString& tmpl);
std::pair<OsPath, Handle> openTempFileWithDefaultPermissions(const OsPath& dir, const OsString& tmpl);
std::pair<OsPath, Handle> openBinaryTempFileWithDefaultPermissions(const OsPath& dir, const OsString& tmpl);
// `cloexec` is for callers inside the library whose temporary file no child may inherit; the
// public opens above leave it off.
std::pair<OsPath, Handle> openTempFile_(const std::string& loc, const OsPath& dir, const OsString& tmpl, bool binary,
                                        mode_t mode, bool cloexec = false);

// Whether some byte of the string satisfies p.
bool any_(const std::function<bool(Word8)>& p, const OsString& s);

} // namespace qz::System::File::OsPath::Internal
