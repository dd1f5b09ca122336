#pragma once
// Temporary files and directories that exist while the caller's function runs. Clean-up runs
// masked and ignores a file or directory the function already removed. When closing a
// temporary file fails (its last output meets a full disk), the close error is raised and the
// file is left in place, its name the one the function was given.
#include "Control/Monad/IO/Unlift.hpp"
#include "Ravelo/Exception.hpp"
#include "System/IO.hpp"
#include "qz/RunAction.hpp"

#include <string>
#include <utility>

namespace qz::Ravelo::Temporary {

using System::IO::Handle;

// The new file's path and a handle on it (read-write, text in the locale's encoding), from
// "dir/template": the template's name and extension around a unique part.
std::pair<std::string, Handle> openTempFile(const std::string& dir, const std::string& tmpl);
// parent + template + n, n from the process id up, each taken name skipped; mode 0o700.
std::string makeNumberedDirectory(const std::string& parent, const std::string& tmpl);
// TMPDIR (else /tmp) with symbolic links resolved.
std::string canonicalTempDirectory();
void releaseTempFile(const std::string& path, const Handle& h);
void releaseTempDirectory(const std::string& path);

template <class F>
auto withTempFile(const std::string& dir, const std::string& tmpl, F&& f) {
    return Exception::bracket([&] { return openTempFile(dir, tmpl); },
                              [](const std::pair<std::string, Handle>& t) { releaseTempFile(t.first, t.second); },
                              qz::valueResult([&](const std::pair<std::string, Handle>& t) -> decltype(auto) { return qz::callAndRun(f, t.first, t.second); }));
}
template <class F>
auto withSystemTempFile(const std::string& tmpl, F&& f) {
    return withTempFile(canonicalTempDirectory(), tmpl, f);
}
template <class F>
auto withTempDirectory(const std::string& parent, const std::string& tmpl, F&& f) {
    return Exception::bracket([&] { return makeNumberedDirectory(parent, tmpl); },
                              [](const std::string& p) { releaseTempDirectory(p); },
                              qz::valueResult([&](const std::string& p) -> decltype(auto) { return qz::callAndRun(f, p); }));
}
template <class F>
auto withSystemTempDirectory(const std::string& tmpl, F&& f) {
    return withTempDirectory(canonicalTempDirectory(), tmpl, f);
}

template <class M, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withSystemTempDirectory(std::string tmpl, F f) {
    return Control::Monad::IO_::Unlift::unlifted<M>([tmpl = std::move(tmpl), f = std::move(f)](const auto& run) {
        return withSystemTempDirectory(tmpl, qz::valueResult([&](const std::string& p) { return run(f(p))(); }));
    });
}
template <class M, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withSystemTempFile(std::string tmpl, F f) {
    return Control::Monad::IO_::Unlift::unlifted<M>([tmpl = std::move(tmpl), f = std::move(f)](const auto& run) {
        return withSystemTempFile(tmpl, qz::valueResult([&](const std::string& p, const Handle& h) { return run(f(p, h))(); }));
    });
}

template <class M, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withTempFile(std::string dir, std::string tmpl, F f) {
    return Control::Monad::IO_::Unlift::unlifted<M>([dir = std::move(dir), tmpl = std::move(tmpl), f = std::move(f)](const auto& run) {
        return withTempFile(dir, tmpl, qz::valueResult([&](const std::string& p, const Handle& h) { return run(f(p, h))(); }));
    });
}
template <class M, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withTempDirectory(std::string parent, std::string tmpl, F f) {
    return Control::Monad::IO_::Unlift::unlifted<M>([parent = std::move(parent), tmpl = std::move(tmpl), f = std::move(f)](const auto& run) {
        return withTempDirectory(parent, tmpl, qz::valueResult([&](const std::string& p) { return run(f(p))(); }));
    });
}

} // namespace qz::Ravelo::Temporary
