/*
 * Builds the text and kind of the runtime's exceptions and throws them. The text is composed when
 * an exception is constructed and stored in the base, so what() only hands out a finished string.
 * An I/O error starts from errno: throwErrno reads it, fromErrno maps it to a kind, and the
 * constructor renders the message. The with... methods change a copy and render it again, because
 * the stored text does not follow the fields by itself.
 */
#include "qz/Exception.hpp"

#include <cerrno>
#include <cstring>

namespace qz {

// The stack appears only here; what() stays the bare message. An empty rendering adds nothing, so
// no stray newline ends the text.
std::string ErrorCall::displayException() const {
    std::string cs = prettyCallStack(stack_);
    return cs.empty() ? text_ : text_ + "\n" + cs;
}

void error(std::string message, CallStack stack) { throw ErrorCall(std::move(message), std::move(stack)); }
void errorWithoutStackTrace(std::string message) { throw ErrorCall(std::move(message)); }
// Passes no call stack, so displayException shows just this sentence.
void recSelError(std::string_view field) {
    throw ErrorCall("No match in record selector " + std::string(field));
}

static const char* arithText(ArithException::Kind k) {
    switch (k) {
    case ArithException::Kind::Overflow: return "arithmetic overflow";
    case ArithException::Kind::Underflow: return "arithmetic underflow";
    case ArithException::Kind::LossOfPrecision: return "loss of precision";
    case ArithException::Kind::DivideByZero: return "divide by zero";
    case ArithException::Kind::Denormal: return "denormal";
    case ArithException::Kind::RatioZeroDenominator: return "Ratio has zero denominator";
    }
    // Reached only by a value outside the enumerators; with no default label, compilers can warn
    // when a new kind lacks a case.
    return "arithmetic exception";
}

// The kind is kept beside the text because equality compares kinds, not messages.
ArithException::ArithException(Kind k) : SomeException(arithText(k)), kind_(k) {}

void throwDivZero() { throw ArithException(ArithException::Kind::DivideByZero); }
void throwOverflow() { throw ArithException(ArithException::Kind::Overflow); }
void throwUnderflow() { throw ArithException(ArithException::Kind::Underflow); }

const char* ioErrorTypeText(IOErrorType t) noexcept {
    switch (t) {
    case IOErrorType::AlreadyExists: return "already exists";
    case IOErrorType::NoSuchThing: return "does not exist";
    case IOErrorType::ResourceBusy: return "resource busy";
    case IOErrorType::ResourceExhausted: return "resource exhausted";
    case IOErrorType::EOF_: return "end of file";
    case IOErrorType::IllegalOperation: return "illegal operation";
    case IOErrorType::PermissionDenied: return "permission denied";
    case IOErrorType::UserError: return "user error";
    case IOErrorType::UnsatisfiedConstraints: return "unsatisfied constraints";
    case IOErrorType::SystemError: return "system error";
    case IOErrorType::ProtocolError: return "protocol error";
    case IOErrorType::OtherError: return "failed";
    case IOErrorType::InvalidArgument: return "invalid argument";
    case IOErrorType::InappropriateType: return "inappropriate type";
    case IOErrorType::HardwareFault: return "hardware fault";
    case IOErrorType::UnsupportedOperation: return "unsupported operation";
    case IOErrorType::TimeExpired: return "timeout";
    case IOErrorType::ResourceVanished: return "resource vanished";
    case IOErrorType::Interrupted: return "interrupted";
    }
    // The same word as OtherError, so an out-of-range value still renders.
    return "failed";
}

IOException::IOException(IOErrorType type, std::string location, std::string description,
                         std::optional<std::string> path, std::optional<int> errnum,
                         std::optional<std::string> handle)
    : SomeException({}), type_(type), location_(std::move(location)),
      description_(std::move(description)), path_(std::move(path)), errno_(errnum),
      handle_(std::move(handle)) {
    // Must run in the body, once the members it reads are initialised; the base starts with empty
    // text.
    render();
}

// "<path or handle>: <location>: <kind> (<description>)", each part only when present.
void IOException::render() {
    std::string s;
    // A path hides the handle. Path "a.txt", location "openFile", kind NoSuchThing and description
    // "gone" give "a.txt: openFile: does not exist (gone)".
    if (path_) s += *path_ + ": ";
    else if (handle_) s += "{handle: " + *handle_ + "}: ";
    if (!location_.empty()) s += location_ + ": ";
    s += ioErrorTypeText(type_);
    if (!description_.empty()) s += " (" + description_ + ")";
    text_ = std::move(s);
}

// Many codes share one kind, so the mapping can't be reversed; the exact number survives in
// errno_. Codes that are equal on a platform can't both be labels here: on Linux EWOULDBLOCK is
// already covered by EAGAIN.
static IOErrorType errnoType(int e) {
    switch (e) {
    case EEXIST: return IOErrorType::AlreadyExists;
    case ENOENT: case ENXIO: case ESRCH: case ECHILD: case EADDRNOTAVAIL:
    case EDESTADDRREQ: case ENETUNREACH: case EHOSTUNREACH: case ENOTCONN:
        return IOErrorType::NoSuchThing;
    case EBUSY: case ETXTBSY: case EADDRINUSE: case EDEADLK: return IOErrorType::ResourceBusy;
    case ENOMEM: case ENOSPC: case EMFILE: case ENFILE: case EAGAIN: case EMLINK: case ENOBUFS:
    case EDQUOT: return IOErrorType::ResourceExhausted;
    case EPERM: case EACCES: case EROFS: return IOErrorType::PermissionDenied;
    case EINVAL: case EBADF: case ENAMETOOLONG: case ELOOP: case EDOM: case ERANGE:
    case ENOTSOCK: case EFAULT: return IOErrorType::InvalidArgument;
    // A path through a file names nothing that could exist: it is the wrong kind of object, so
    // walks that forgive a missing entry do not forgive it.
    case EISDIR: case ENOTDIR: case ESPIPE: case ENOTTY: return IOErrorType::InappropriateType;
    case ENOTEMPTY: return IOErrorType::UnsatisfiedConstraints;
    case EIO: return IOErrorType::HardwareFault;
    case ENOSYS: case EOPNOTSUPP: case EAFNOSUPPORT: case EPROTONOSUPPORT: case ENODEV:
    case EXDEV: return IOErrorType::UnsupportedOperation;
    case ETIMEDOUT: return IOErrorType::TimeExpired;
    case EPIPE: case ECONNRESET: return IOErrorType::ResourceVanished;
    case EINTR: return IOErrorType::Interrupted;
    case EPROTO: case EPROTOTYPE: return IOErrorType::ProtocolError;
    // Same result as the default, listed to show these codes were placed deliberately.
    case ECONNREFUSED: case ENOEXEC: case E2BIG: return IOErrorType::OtherError;
    default: return IOErrorType::OtherError;
    }
}

IOException IOException::fromErrno(std::string location, int errnum, std::optional<std::string> path,
                                   std::optional<std::string> handle) {
    // The description parameter is a std::string, so strerror's text is copied before a later call
    // can overwrite its buffer.
    return IOException(errnoType(errnum), std::move(location), std::strerror(errnum), std::move(path),
                       errnum, std::move(handle));
}

IOException IOException::withLocation(std::string loc) const {
    IOException e = *this;
    e.location_ = std::move(loc);
    // Without this, what() would still show the old location.
    e.render();
    return e;
}
IOException IOException::withPath(std::optional<std::string> path) const {
    IOException e = *this;
    // Passing nullopt lets a stored handle reappear in the text.
    e.path_ = std::move(path);
    e.render();
    return e;
}
IOException IOException::withHandle(std::optional<std::string> handle) const {
    IOException e = *this;
    // Shows in the text only when no path is set.
    e.handle_ = std::move(handle);
    e.render();
    return e;
}

IOException IOException::withDescription(std::string description) const {
    IOException e = *this;
    // An empty description drops the parentheses; kind and errno stay as they were.
    e.description_ = std::move(description);
    e.render();
    return e;
}

IOException userError(std::string description) {
    // The empty location leaves no prefix: "bad" renders as "user error (bad)".
    return IOException(IOErrorType::UserError, "", std::move(description));
}

// Call it directly after the failing operation, since any library call in between may change
// errno.
void throwErrno(const std::string& location, std::optional<std::string> path) {
    throw IOException::fromErrno(location, errno, std::move(path));
}

} // namespace qz
