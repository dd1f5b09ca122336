#include "qz/CallStack.hpp"

namespace qz {

std::string prettySrcLoc(const SrcLoc& l) {
    std::string s = l.srcLocFile + ":" + std::to_string(l.srcLocStartLine) + ":" +
                    std::to_string(l.srcLocStartCol) + " in " + l.srcLocPackage + ":" +
                    l.srcLocModule;
    return s;
}

CallStack CallStack::push(std::string function, SrcLoc loc) const {
    if (isFrozen()) return *this;
    return CallStack(std::make_shared<const Node>(Node{false, std::move(function), std::move(loc), node_}));
}

CallStack CallStack::freeze() const {
    if (isFrozen()) return *this;
    return CallStack(std::make_shared<const Node>(Node{true, {}, {}, node_}));
}

CallStack CallStack::at(std::string function, std::source_location where) {
    SrcLoc loc{"qz", where.function_name(), where.file_name(), static_cast<int>(where.line()),
               static_cast<int>(where.column()), static_cast<int>(where.line()),
               static_cast<int>(where.column())};
    return CallStack().push(std::move(function), std::move(loc));
}

std::vector<std::pair<std::string, SrcLoc>> CallStack::getCallStack() const {
    std::vector<std::pair<std::string, SrcLoc>> out;
    for (const Node* n = node_.get(); n; n = n->rest.get())
        if (!n->frozen) out.emplace_back(n->function, n->loc);
    return out;
}

std::string prettyCallStack(const CallStack& cs) {
    auto frames = cs.getCallStack();
    if (frames.empty()) return {};
    std::string s = "CallStack (from HasCallStack):";
    for (const auto& [f, loc] : frames) s += "\n  " + f + ", called at " + prettySrcLoc(loc);
    return s;
}

} // namespace qz
