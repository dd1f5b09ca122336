#pragma once
// The runtime's call stacks: empty, a pushed frame on top of another stack, or frozen
// (a push onto a frozen stack leaves it unchanged). Frames are listed innermost first.
#include <memory>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

namespace qz {

struct SrcLoc {
    std::string srcLocPackage;
    std::string srcLocModule;
    std::string srcLocFile;
    int srcLocStartLine = 0;
    int srcLocStartCol = 0;
    int srcLocEndLine = 0;
    int srcLocEndCol = 0;
    friend bool operator==(const SrcLoc&, const SrcLoc&) = default;
};

// "file:line:col in package:Module"
std::string prettySrcLoc(const SrcLoc& loc);

class CallStack {
public:
    CallStack() = default; // EmptyCallStack

    // PushCallStack: the stack with one more frame on top; a frozen stack is returned unchanged.
    CallStack push(std::string function, SrcLoc loc) const;
    // FreezeCallStack
    CallStack freeze() const;

    // A one-frame stack naming `function` called at the C++ call site `where`.
    static CallStack at(std::string function,
                        std::source_location where = std::source_location::current());

    bool isEmpty() const noexcept { return !node_; }
    bool isFrozen() const noexcept { return node_ && node_->frozen; }
    // getCallStack: frames innermost first.
    std::vector<std::pair<std::string, SrcLoc>> getCallStack() const;

    friend bool operator==(const CallStack& a, const CallStack& b) {
        return a.getCallStack() == b.getCallStack() && a.isFrozen() == b.isFrozen();
    }

private:
    struct Node {
        bool frozen = false;
        std::string function; // PushCallStack
        SrcLoc loc;
        std::shared_ptr<const Node> rest; // tail, or the stack a freeze wraps
    };
    explicit CallStack(std::shared_ptr<const Node> n) : node_(std::move(n)) {}
    std::shared_ptr<const Node> node_;
};

// "CallStack (from HasCallStack):\n  f, called at ..." with one line per frame.
std::string prettyCallStack(const CallStack& cs);

} // namespace qz
