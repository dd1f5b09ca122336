#include "Ravelo/Internals/Conc.hpp"

#include "qz/Thread.hpp"

namespace qz::Ravelo::Internals::Async {

CNodeP concNode(CNode n) { return std::make_shared<const CNode>(std::move(n)); }

namespace {
[[noreturn]] void noAlternative() { qz::throwIO(ConcException()); }
[[noreturn]] void unbounded() {
    error("Ravelo.Internals.Async: some and many of Conc build trees without end, which cannot be run");
}

FNodeP flatT(const CNodeP& c);

// L: the alternatives under an Alt, left to right; Empty drops out.
void flatL(const CNodeP& c, std::vector<FNodeP>& out) {
    switch (c->kind) {
    case CNode::Alt:
        flatL(c->x, out);
        flatL(c->y, out);
        return;
    case CNode::Empty:
        return;
    default:
        out.push_back(flatT(c));
    }
}

FNodeP flatT(const CNodeP& c) {
    switch (c->kind) {
    case CNode::Action:
        return flatAction(c->action);
    case CNode::LiftA2: {
        FNodeP x = flatT(c->x);
        FNodeP y = flatT(c->y);
        return flatLiftA2(c->combine, std::move(x), std::move(y));
    }
    case CNode::Pure:
        return flatPure(c->value);
    case CNode::Empty:
        noAlternative();
    case CNode::Alt: {
        std::vector<FNodeP> alts;
        flatL(c, alts);
        if (alts.empty()) noAlternative();
        if (alts.size() == 1) return alts.front();
        return flatAlt(std::move(alts));
    }
    case CNode::Unbounded:
        unbounded();
    }
    noAlternative();
}
} // namespace

FNodeP flattenErased(const CNodeP& c) { return flatT(c); }

} // namespace qz::Ravelo::Internals::Async
