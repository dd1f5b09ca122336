/*
 * Supplies the plain functions that the header's templates call to sort, convert and label
 * exceptions. Both converters hand back an exception already of the wanted kind and wrap the other
 * kind. A string exception renders its whole text, message and stack entries together, once at
 * construction.
 */
#include "Control/Exception/Safe.hpp"

namespace qz::Control::Exception::Safe {

std::string renderStringException(const char* header, const std::string& message, const CallStack& stack) {
    std::string out = header;
    out += message;
    out += "\nCalled from:\n";
    for (const auto& [fn, loc] : stack.getCallStack()) {
        out += "  ";
        out += fn;
        out += " (";
        out += prettySrcLoc(loc);
        out += ")\n";
    }
    return out;
}

// The base is initialised before the members, so the text is rendered before message and stack are
// moved from.
StringException::StringException(std::string message, CallStack stack)
    : SomeException(renderStringException("Control.Exception.Safe.throwString called with:\n\n", message, stack)),
      message_(std::move(message)), stack_(std::move(stack)) {}

bool isSyncException(const SomeExceptionValue& e) noexcept { return !e.isAsync(); }

SomeExceptionValue toSyncException(SomeExceptionValue e) {
    if (!e.isAsync()) return e;
    return SomeExceptionValue::of(SyncExceptionWrapper(std::move(e)));
}
SomeExceptionValue toAsyncException(SomeExceptionValue e) {
    if (e.isAsync()) return e;
    return SomeExceptionValue::of(AsyncExceptionWrapper(std::move(e)));
}

CallStack pushSafe(const CallStack& cs, const char* name, std::source_location where) {
    // The path is fixed because the header's templates leave where defaulted, which gives the line
    // and column of their own call.
    return cs.push(name, SrcLoc{"sekura", "Control.Exception.Safe", "src/Control/Exception/Safe.hpp", int(where.line()),
                                int(where.column()), int(where.line()), int(where.column())});
}

} // namespace qz::Control::Exception::Safe
