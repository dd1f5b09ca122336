/*
 * Builds the fixed messages and raises them through error with a one-entry call stack naming this
 * module. None of these functions returns, and callers rely on that: their switch cases carry on
 * with no break or return after the call.
 */
#include "Folvane/Render/Util/Panic.hpp"

#include "qz/Exception.hpp"

#include <string>

namespace qz::Folvane::Render::Util::Panic {

namespace {
// Has no final period, unlike the sentence written out in panicStyleStack, so swapping one for the
// other changes the message text.
const char* const reportBug = "Please report this as a bug";

// The raise's record names the module's source file.
CallStack here(const char*) {
    SrcLoc loc;
    loc.srcLocPackage = "folvane";
    loc.srcLocModule = "Folvane.Render.Util.Panic";
    loc.srcLocFile = "src/Folvane/Render/Util/Panic";
    return CallStack().push("error", std::move(loc));
}

// op opens the message, so it must be a capitalised verb: "Popped" gives "Popped an empty style
// stack!" and so on.
[[noreturn]] void panicStyleStack(const char* op) {
    error(std::string(op) + " an empty style stack! Please report this as a bug.", here(op));
}
} // namespace

void panicUncaughtFail() {
    // Built on the first call and kept. The escapes are the UTF-8 bytes of the guillemets; a hex
    // escape takes in every hex digit after it, so text starting with a digit or a to f could not
    // follow directly.
    static const std::string message =
        std::string("\xC2\xBBSFail\xC2\xAB must not appear in a rendered \xC2\xBBSimpleDocStream\xC2\xAB. "
                    "This is a bug in the layout algorithm! ") +
        reportBug;
    error(message, here("panicUncaughtFail"));
}
void panicUnpairedPop() {
    error(std::string("An unpaired style terminator was encountered. This is a bug in the layout algorithm! ") + reportBug,
          here("panicUnpairedPop"));
}
void panicSimpleDocTreeConversionFailed() {
    error(std::string("Conversion from SimpleDocStream to SimpleDocTree failed! ") + reportBug,
          here("panicSimpleDocTreeConversionFailed"));
}
void panicInputNotFullyConsumed() {
    error(std::string("Conversion from SimpleDocStream to SimpleDocTree left unconsumed input! ") + reportBug,
          here("panicInputNotFullyConsumed"));
}
void panicPeekedEmpty() { panicStyleStack("Peeked"); }
void panicPoppedEmpty() { panicStyleStack("Popped"); }

} // namespace qz::Folvane::Render::Util::Panic
