#pragma once
// The runtime's exception hierarchy. Every typed exception of the libraries derives from
// SomeException; what() is the exception's rendered text (its `displayException`).
#include "qz/CallStack.hpp"

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace qz {

class SomeException : public std::exception {
public:
    explicit SomeException(std::string text) : text_(std::move(text)) {}
    const char* what() const noexcept override { return text_.c_str(); }
    // The text the runtime shows for this exception.
    virtual std::string displayException() const { return text_; }
    // Whether the runtime collects a backtrace when the exception is thrown.
    virtual bool backtraceDesired() const noexcept { return true; }

protected:
    std::string text_;
};

// Raised by `error`: the message is exactly the library's text; the call stack, when the
// operation records one, is kept beside it and shown by displayException.
class ErrorCall : public SomeException {
public:
    explicit ErrorCall(std::string message, CallStack stack = {})
        : SomeException(std::move(message)), stack_(std::move(stack)) {}
    const std::string& message() const noexcept { return text_; }
    const CallStack& callStack() const noexcept { return stack_; }
    std::string displayException() const override;

private:
    CallStack stack_;
};

// error msg: never returns.
[[noreturn]] void error(std::string message, CallStack stack = {});
// errorWithoutStackTrace msg
[[noreturn]] void errorWithoutStackTrace(std::string message);
// A record field read from a constructor that lacks it: "No match in record selector <field>".
[[noreturn]] void recSelError(std::string_view field);

class ArithException : public SomeException {
public:
    enum class Kind { Overflow, Underflow, LossOfPrecision, DivideByZero, Denormal, RatioZeroDenominator };
    explicit ArithException(Kind k);
    Kind kind() const noexcept { return kind_; }
    friend bool operator==(const ArithException& a, const ArithException& b) { return a.kind_ == b.kind_; }

private:
    Kind kind_;
};

[[noreturn]] void throwDivZero();   // "divide by zero"
[[noreturn]] void throwOverflow();  // "arithmetic overflow"
[[noreturn]] void throwUnderflow(); // "arithmetic underflow"

enum class IOErrorType {
    AlreadyExists, NoSuchThing, ResourceBusy, ResourceExhausted, EOF_, IllegalOperation,
    PermissionDenied, UserError, UnsatisfiedConstraints, SystemError, ProtocolError, OtherError,
    InvalidArgument, InappropriateType, HardwareFault, UnsupportedOperation, TimeExpired,
    ResourceVanished, Interrupted
};
// The runtime's text for each kind ("does not exist", "end of file", ...).
const char* ioErrorTypeText(IOErrorType t) noexcept;

class IOException : public SomeException {
public:
    IOException(IOErrorType type, std::string location, std::string description,
                std::optional<std::string> path = std::nullopt, std::optional<int> errnum = std::nullopt,
                std::optional<std::string> handle = std::nullopt);

    // errnoToIOError: the kind follows errno; the description is strerror's text.
    static IOException fromErrno(std::string location, int errnum,
                                 std::optional<std::string> path = std::nullopt,
                                 std::optional<std::string> handle = std::nullopt);

    IOErrorType type() const noexcept { return type_; }
    const std::string& location() const noexcept { return location_; }
    const std::string& description() const noexcept { return description_; }
    const std::optional<std::string>& path() const noexcept { return path_; }
    const std::optional<int>& errnum() const noexcept { return errno_; }
    const std::optional<std::string>& handle() const noexcept { return handle_; }

    // Copies with one field changed, for operations that re-raise with more context.
    IOException withLocation(std::string loc) const;
    IOException withPath(std::optional<std::string> path) const;
    IOException withHandle(std::optional<std::string> handle) const;
    IOException withDescription(std::string description) const;

private:
    void render();
    IOErrorType type_;
    std::string location_, description_;
    std::optional<std::string> path_;
    std::optional<int> errno_;
    std::optional<std::string> handle_;
};

// userError s: an IOException of kind UserError, shown as "user error (s)".
IOException userError(std::string description);
// throwErrno loc: raises IOException::fromErrno(loc, errno).
[[noreturn]] void throwErrno(const std::string& location, std::optional<std::string> path = std::nullopt);

// Thrown by a deferred value that demands itself while it is being computed.
class NonTermination : public SomeException {
public:
    NonTermination() : SomeException("<<loop>>") {}
};

// Asynchronous exceptions (thread kills, timeouts): the catching helpers never swallow these.
class SomeAsyncException : public SomeException {
public:
    using SomeException::SomeException;
};

class ThreadKilled : public SomeAsyncException {
public:
    ThreadKilled() : SomeAsyncException("thread killed") {}
};

class UserInterrupt : public SomeAsyncException {
public:
    UserInterrupt() : SomeAsyncException("user interrupt") {}
};

} // namespace qz
