/*
 * Both queries push a frame for their own call onto the caller's stack and then drop the first
 * frame. A frozen stack ignores the push, so the drop takes the caller's innermost frame instead.
 */
#include "Data/CallStack.hpp"

#include <algorithm>

namespace qz::Data::CallStack {

namespace {
SrcLoc locationOf(const std::source_location& w) {
    return SrcLoc{"main", "Main", w.file_name(), int(w.line()), int(w.column()), int(w.line()), int(w.column())};
}
// The frames of s without the first.
std::vector<Frame> dropFirst(const qz::CallStack& s) {
    std::vector<Frame> fs = s.getCallStack();
    // A frozen empty stack arrives here with no frames, and erasing begin() of an empty vector is
    // undefined.
    if (!fs.empty()) fs.erase(fs.begin());
    return fs;
}
} // namespace

std::vector<Frame> callStack(const qz::CallStack& caller, std::source_location where) {
    return dropFirst(caller.push("callStack", locationOf(where)));
}

std::optional<Frame> callSite(const qz::CallStack& caller, std::source_location where) {
    qz::CallStack s = caller.push("callSite", locationOf(where));
    // callSite's own call of callStack, dropped again there.
    std::vector<Frame> fs = dropFirst(s.push("callStack", locationOf(std::source_location::current())));
    if (fs.empty()) return std::nullopt;
    // With A innermost and B outermost, fs is callSite, A, B and the answer is B; an empty
    // unfrozen caller stack leaves callSite itself.
    return fs.back();
}

} // namespace qz::Data::CallStack
