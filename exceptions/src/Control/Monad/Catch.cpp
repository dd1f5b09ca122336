#include "Control/Monad/Catch/Classes.hpp"
#include "Control/Monad/Catch/Pure.hpp"
#include "qz/Utf8.hpp"

namespace qz {

// At precedence 11, by the exception's own Show table where it has one, else by its text.
void appendShownException(const SomeExceptionValue& e, String& out) {
    if (!e.showsOwn(11, out)) out.append(fromUtf8(e.show()));
}

namespace Control::Monad::Catch {

namespace {
SrcLoc catchModuleLoc(const char* module, std::source_location where) {
    return SrcLoc{"exceptions", module, where.file_name(), int(where.line()), int(where.column()), int(where.line()), int(where.column())};
}
} // namespace

CallStack pushCallStack(const CallStack& cs, const char* name, std::source_location where) {
    return cs.push(name, catchModuleLoc("Control.Monad.Catch", where));
}

const SomeExceptionValue& Pure::emptyException() {
    static const SomeExceptionValue e = toException(userError(""));
    return e;
}

void Pure::emptyMfixArgument() {
    error("empty mfix argument", CallStack().push("error", catchModuleLoc("Control.Monad.Catch.Pure", std::source_location::current())));
}

} // namespace Control::Monad::Catch
} // namespace qz
