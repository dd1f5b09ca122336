#include "Ravelo/Internals/Conc.hpp"

#include "qz/Thread.hpp"

namespace qz::Ravelo::Internals::Async {

CNode::~CNode() {
    if (x) qz::detail::resetNested(x);
    if (y) qz::detail::resetNested(y);
}

CNodeP concNode(CNode n) { return std::make_shared<const CNode>(std::move(n)); }

namespace {
[[noreturn]] void noAlternative() { qz::throwIO(ConcException()); }
[[noreturn]] void unbounded() {
    error("Ravelo.Internals.Async: some and many of Conc build trees without end, which cannot be run");
}

// The mappings over an alternative, innermost first: a mapping over a group of alternatives
// becomes a mapping over each, so that groups nested through it still merge into one and the
// function still runs only on the winner's result.
struct MapLink;
using MapChain = std::shared_ptr<const MapLink>;
struct MapLink {
    FMap f;
    MapChain outer;
    ~MapLink() {
        if (outer) qz::detail::resetNested(outer);
    }
};
FMap applyChain(MapChain maps) {
    return [maps = std::move(maps)](const Box& b) {
        Box v = b;
        for (const MapLink* m = maps.get(); m; m = m->outer.get()) v = m->f(v);
        return v;
    };
}

template <class T>
T popBack(std::vector<T>& xs) {
    T x = std::move(xs.back());
    xs.pop_back();
    return x;
}
} // namespace

// Two walks over the tree, written as one loop over a work list so that a tree as deep as the
// input takes no stack of its own: T turns a tree into a flat tree; L gathers the alternatives
// under an Alt, left to right, into its group (Empty drops out there, and a one-alternative
// group is that alternative alone). Subtrees are flattened in left-to-right order, each place
// of a shared subtree for itself.
FNodeP flattenErased(const CNodeP& root, const void* runner) {
    struct Frame {
        enum Kind { T, Group, L, Leaf } kind;
        unsigned step;
        const CNode* c;
        std::size_t aux; // Group: its gathering; L and Leaf: what it is under
    };
    struct Under {
        MapChain maps;
        std::size_t group; // the gathering it belongs to
    };
    std::vector<Frame> todo{{Frame::T, 0, root.get(), 0}};
    std::vector<FNodeP> done;
    std::vector<std::vector<FNodeP>> gathering; // the alternatives of each open group
    std::vector<Under> under;
    while (!todo.empty()) {
        const Frame fr = popBack(todo);
        const CNode* c = fr.c;
        switch (fr.kind) {
        case Frame::T:
            switch (c->kind) {
            case CNode::Action:
                done.push_back(flatAction(std::get<MakeAction>(c->payload)(runner)));
                break;
            case CNode::Pure:
                done.push_back(flatPure(std::get<Box>(c->payload)));
                break;
            case CNode::Empty:
                noAlternative();
            case CNode::Unbounded:
                unbounded();
            case CNode::LiftA2:
                if (fr.step < 2) {
                    todo.push_back({Frame::T, fr.step + 1, c, 0});
                    todo.push_back({Frame::T, 0, (fr.step == 0 ? c->x : c->y).get(), 0});
                } else {
                    FNodeP y = popBack(done), x = popBack(done);
                    done.push_back(flatLiftA2(std::get<FCombine>(c->payload), std::move(x), std::move(y)));
                }
                break;
            case CNode::Map:
                if (fr.step == 0) {
                    todo.push_back({Frame::T, 1, c, 0});
                    todo.push_back({Frame::T, 0, c->x.get(), 0});
                } else {
                    done.push_back(flatMap(std::get<FMap>(c->payload), popBack(done)));
                }
                break;
            case CNode::Alt:
                gathering.emplace_back();
                todo.push_back({Frame::Group, 0, c, gathering.size() - 1});
                under.push_back({nullptr, gathering.size() - 1});
                todo.push_back({Frame::L, 0, c, under.size() - 1});
                break;
            }
            break;
        case Frame::Group: {
            // Groups close in the reverse order they opened: this one's gathering is the last.
            std::vector<FNodeP> alts = popBack(gathering);
            if (alts.empty()) noAlternative();
            done.push_back(alts.size() == 1 ? std::move(alts.front()) : flatAlt(std::move(alts)));
            break;
        }
        case Frame::L:
            switch (c->kind) {
            case CNode::Alt:
                todo.push_back({Frame::L, 0, c->y.get(), fr.aux});
                todo.push_back({Frame::L, 0, c->x.get(), fr.aux});
                break;
            case CNode::Empty:
                break;
            case CNode::Map: {
                const Under& u = under[fr.aux];
                MapChain maps = std::make_shared<const MapLink>(MapLink{std::get<FMap>(c->payload), u.maps});
                std::size_t group = u.group;
                under.push_back({std::move(maps), group});
                todo.push_back({Frame::L, 0, c->x.get(), under.size() - 1});
                break;
            }
            default:
                todo.push_back({Frame::Leaf, 0, c, fr.aux});
                todo.push_back({Frame::T, 0, c, 0});
            }
            break;
        case Frame::Leaf: {
            FNodeP alt = popBack(done);
            const Under& u = under[fr.aux];
            if (u.maps) alt = flatMap(applyChain(u.maps), std::move(alt));
            gathering[u.group].push_back(std::move(alt));
            break;
        }
        }
    }
    return popBack(done);
}

} // namespace qz::Ravelo::Internals::Async
