#pragma once
// The C error number and the input/output errors made from it.
#include "qz/Exception.hpp"

#include <cerrno>
#include <string>

namespace qz::Foreign::C::Error {

// A C error number, as the C library's errno holds it.
using Errno = int;

inline Errno getErrno() noexcept { return errno; }
inline void resetErrno() noexcept { errno = 0; }
[[noreturn]] void throwErrno(const std::string& loc);
[[noreturn]] void throwErrnoPath(const std::string& loc, const std::string& path);

namespace detail {
// Minus one of the result's own type: an 8- or 16-bit unsigned result is promoted to int before
// it meets a plain -1, which it then never equals.
struct IsMinus1 {
    template <class R>
    bool operator()(const R& r) const {
        return r == R(-1);
    }
};
} // namespace detail

template <class P, class F>
auto throwErrnoIf(P&& pred, const std::string& loc, F&& f) {
    auto r = f();
    if (pred(r)) throwErrno(loc);
    return r;
}
// Repeated from the start while the failure says the call was interrupted (EINTR).
template <class P, class F>
auto throwErrnoIfRetry(P&& pred, const std::string& loc, F&& f) {
    for (;;) {
        auto r = f();
        if (!pred(r)) return r;
        if (errno != EINTR) throwErrno(loc);
    }
}
// Also repeated, after onBlock, when the call would block (EAGAIN, EWOULDBLOCK).
template <class P, class F, class B>
auto throwErrnoIfRetryMayBlock(P&& pred, const std::string& loc, F&& f, B&& onBlock) {
    for (;;) {
        auto r = f();
        if (!pred(r)) return r;
        int e = errno;
        if (e == EINTR) continue;
        if (e == EAGAIN || e == EWOULDBLOCK) {
            onBlock();
            continue;
        }
        throwErrno(loc);
    }
}
template <class F>
auto throwErrnoIfMinus1(const std::string& loc, F&& f) {
    return throwErrnoIf(detail::IsMinus1{}, loc, f);
}
template <class F>
auto throwErrnoIfMinus1Retry(const std::string& loc, F&& f) {
    return throwErrnoIfRetry(detail::IsMinus1{}, loc, f);
}
template <class F, class B>
auto throwErrnoIfMinus1RetryMayBlock(const std::string& loc, F&& f, B&& onBlock) {
    return throwErrnoIfRetryMayBlock(detail::IsMinus1{}, loc, f, onBlock);
}
template <class F>
auto throwErrnoIfNull(const std::string& loc, F&& f) {
    return throwErrnoIf([](const auto& r) { return r == nullptr; }, loc, f);
}
template <class F>
auto throwErrnoIfNullRetry(const std::string& loc, F&& f) {
    return throwErrnoIfRetry([](const auto& r) { return r == nullptr; }, loc, f);
}
template <class P, class F>
auto throwErrnoPathIf(P&& pred, const std::string& loc, const std::string& path, F&& f) {
    auto r = f();
    if (pred(r)) throwErrnoPath(loc, path);
    return r;
}
template <class F>
auto throwErrnoPathIfMinus1(const std::string& loc, const std::string& path, F&& f) {
    return throwErrnoPathIf(detail::IsMinus1{}, loc, path, f);
}
template <class F>
auto throwErrnoPathIfNull(const std::string& loc, const std::string& path, F&& f) {
    return throwErrnoPathIf([](const auto& r) { return r == nullptr; }, loc, path, f);
}

template <class F, class B>
auto throwErrnoIfNullRetryMayBlock(const std::string& loc, F&& f, B&& onBlock) {
    return throwErrnoIfRetryMayBlock([](const auto& r) { return r == nullptr; }, loc, f, onBlock);
}

// The forms that give unit.
template <class P, class F>
void throwErrnoIf_(P&& pred, const std::string& loc, F&& f) {
    throwErrnoIf(pred, loc, f);
}
template <class P, class F>
void throwErrnoIfRetry_(P&& pred, const std::string& loc, F&& f) {
    throwErrnoIfRetry(pred, loc, f);
}
template <class P, class F, class B>
void throwErrnoIfRetryMayBlock_(P&& pred, const std::string& loc, F&& f, B&& onBlock) {
    throwErrnoIfRetryMayBlock(pred, loc, f, onBlock);
}
template <class F>
void throwErrnoIfMinus1_(const std::string& loc, F&& f) {
    throwErrnoIfMinus1(loc, f);
}
template <class F>
void throwErrnoIfMinus1Retry_(const std::string& loc, F&& f) {
    throwErrnoIfMinus1Retry(loc, f);
}
template <class F, class B>
void throwErrnoIfMinus1RetryMayBlock_(const std::string& loc, F&& f, B&& onBlock) {
    throwErrnoIfMinus1RetryMayBlock(loc, f, onBlock);
}
template <class P, class F>
void throwErrnoPathIf_(P&& pred, const std::string& loc, const std::string& path, F&& f) {
    throwErrnoPathIf(pred, loc, path, f);
}
template <class F>
void throwErrnoPathIfMinus1_(const std::string& loc, const std::string& path, F&& f) {
    throwErrnoPathIfMinus1(loc, path, f);
}

} // namespace qz::Foreign::C::Error
