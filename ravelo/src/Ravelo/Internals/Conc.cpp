#include "Ravelo/Internals/Conc.hpp"

#include "qz/Thread.hpp"

namespace qz::Ravelo::Internals::Async {

CNodeP concNode(CNode n) { return std::make_shared<const CNode>(std::move(n)); }

CNodeP mapErased(const CNodeP& c, std::function<Box(const Box&)> f) {
    switch (c->kind) {
    case CNode::Action:
        return concNode({CNode::Action, [act = c->action, f = std::move(f)]() -> Box { return f(act()); }, {}, {}, {}, {}});
    case CNode::LiftA2:
        return concNode({CNode::LiftA2, {}, [comb = c->combine, f = std::move(f)](const Box& a, const Box& b) -> Box { return f(comb(a, b)); },
                         {}, c->x, c->y});
    case CNode::Pure:
        return concNode({CNode::Pure, {}, {}, f(c->value), {}, {}});
    case CNode::Alt:
        return concNode({CNode::Alt, {}, {}, {}, mapErased(c->x, f), mapErased(c->y, f)});
    case CNode::Empty:
    case CNode::Unbounded:
        break;
    }
    return c;
}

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
