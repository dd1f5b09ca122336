#include "Control/Monad/Catch/Classes.hpp"
#include "Control/Monad/Catch/Pure.hpp"
#include "qz/Utf8.hpp"

namespace qz {

void appendShownException(const SomeExceptionValue& e, String& out) { out.append(fromUtf8(e.show())); }

namespace Control::Monad::Catch {

CallStack pushCallStack(const CallStack& cs, const char* name, std::source_location where) {
    return cs.push(name, SrcLoc{"exceptions", "Control.Monad.Catch", where.file_name(), int(where.line()),
                                int(where.column()), int(where.line()), int(where.column())});
}

const SomeExceptionValue& Pure::emptyException() {
    static const SomeExceptionValue e = toException(userError(""));
    return e;
}

} // namespace Control::Monad::Catch
} // namespace qz
