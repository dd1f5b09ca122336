/*
 * Builds the string exception and the fixed call stack recorded by raises; throwString goes
 * through this module's throwIO.
 */
#include "Ravelo/Exception.hpp"

namespace qz::Ravelo::Exception {

// The base is initialised before the members, so the text is rendered before message and stack are
// moved from.
StringException::StringException(std::string message, CallStack stack)
    : SomeException(Control::Exception::Safe::renderStringException("Ravelo.Exception.throwString called with:\n\n", message, stack)),
      message_(std::move(message)), stack_(std::move(stack)) {}

CallStack raiseStack(const char* name) {
    return CallStack().push(name, SrcLoc{"ravelo", "Ravelo.Exception", "src/Ravelo/Exception.hpp", 1, 1, 1, 1});
}

StringException stringException(std::string msg, const CallStack& cs) { return StringException(std::move(msg), cs); }

void throwString(std::string msg, const CallStack& cs) { Exception::throwIO(StringException(std::move(msg), cs)); }

} // namespace qz::Ravelo::Exception
