#pragma once
// The flattened concurrent tree that runFlat runs, type erased: every node yields a Box (a
// shared, immutable value of the node's type), so the runner is compiled once, in Flat.cpp.
//
// Node kinds: Pure (a value), Action (an IO action, run in a thread of its own unless it is
// the whole tree), LiftA2 (a two-argument function over two subtrees; apply is LiftA2 of
// application), Map (a function over one subtree's result) and Alt (a group of at least two
// alternatives, the first to finish wins).
//
// runFlat starts one thread per Action and one watcher per group, all up front, waits for the
// result (the top-level exception slot first), and before it returns or raises kills what is
// still running and waits until every thread it started has counted itself done. Results are
// combined outside the transactions that wait for them, so a caller's function runs once; a
// mapping over a group is applied to the winning alternative's result only.
//
// Nodes hold their functions as shared handles and their subtrees by reference count, so a
// tree costs one node per combination however often it is copied, and the runner walks it
// with work lists of its own: a chain nested a million levels deep runs in bounded stack, and
// is released so too.
#include "qz/Closure.hpp"
#include "qz/Exception.hpp"
#include "qz/Generic.hpp"
#include "qz/Show.hpp"
#include "qz/Types.hpp"
#include "Data/Typeable.hpp"

#include <array>
#include <compare>
#include <tuple>

#include <functional>
#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

namespace qz::Ravelo::Internals::Async {

using Box = std::shared_ptr<const void>;

template <class A>
Box box(A x) {
    return std::make_shared<const A>(std::move(x));
}
template <class A>
const A& unbox(const Box& b) {
    return *static_cast<const A*>(b.get());
}

struct FNode;
using FNodeP = std::shared_ptr<const FNode>;
using FAction = Closure<Box()>;
using FCombine = Closure<Box(const Box&, const Box&)>;
using FMap = Closure<Box(const Box&)>;
struct FNode {
    enum Kind { Pure, Action, LiftA2, Map, Alt } kind;
    // Pure: the value; Action: the action; LiftA2: the function; Map: the function; Alt: the
    // alternatives, two or more, in order.
    std::variant<Box, FAction, FCombine, FMap, std::vector<FNodeP>> payload = {};
    FNodeP x = nullptr, y = nullptr; // LiftA2: both arguments; Map: its argument
    // Subtrees as deep as the input are released a bounded number of levels at a time.
    ~FNode();
};

FNodeP flatPure(Box v);
FNodeP flatAction(FAction io);
FNodeP flatLiftA2(FCombine g, FNodeP x, FNodeP y);
FNodeP flatMap(FMap f, FNodeP x);
FNodeP flatAlt(std::vector<FNodeP> alts);

// Runs the tree.
Box runFlatErased(const FNodeP& f);

// An action as the tree keeps it: called through a shared handle, and free to change state of
// its own (a mutable lambda) when performed.
template <class F>
struct HeldAction {
    mutable F f;
    decltype(auto) operator()() const { return f(); }
};

// Flat<A>: a tree with result A.
template <class A>
struct Flat {
    FNodeP node;
};
template <class A>
A runFlat(const Flat<A>& f) {
    return unbox<A>(runFlatErased(f.node));
}
template <class A>
Flat<A> flatPureOf(A x) {
    return {flatPure(box(std::move(x)))};
}
template <class F>
auto flatActionOf(F io) {
    using A = std::invoke_result_t<F&>;
    if constexpr (std::is_void_v<A>) {
        return Flat<Unit>{flatAction([io = HeldAction<F>{std::move(io)}]() -> Box {
            io();
            return box(Unit{});
        })};
    } else {
        return Flat<A>{flatAction([io = HeldAction<F>{std::move(io)}]() -> Box { return box(io()); })};
    }
}
template <class G, class X, class Y>
auto flatLiftA2Of(G g, const Flat<X>& x, const Flat<Y>& y) {
    using C = std::invoke_result_t<G&, const X&, const Y&>;
    return Flat<C>{flatLiftA2([g = std::move(g)](const Box& a, const Box& b) { return box(g(unbox<X>(a), unbox<Y>(b))); },
                              x.node, y.node)};
}
template <class X, class Y>
Flat<Unit> flatThen(const Flat<X>& x, const Flat<Y>& y) {
    return {flatLiftA2([](const Box&, const Box&) { return box(Unit{}); }, x.node, y.node)};
}
template <class F, class A>
auto fmapFlat(F f, const Flat<A>& x) {
    using B = std::decay_t<std::invoke_result_t<F&, const A&>>;
    return Flat<B>{flatMap([f = std::move(f)](const Box& a) { return box(B(f(unbox<A>(a)))); }, x.node)};
}

// The difference lists the runner's bookkeeping is written with: a function that prepends.
template <class T>
using Trevik = std::function<std::vector<T>(std::vector<T>)>;
template <class T>
Trevik<T> trevikEmpty() {
    return [](std::vector<T> xs) { return xs; };
}
template <class T>
Trevik<T> trevikSingleton(T x) {
    return [x = std::move(x)](std::vector<T> xs) {
        xs.insert(xs.begin(), x);
        return xs;
    };
}
template <class T>
Trevik<T> trevikConcat(Trevik<T> d, Trevik<T> e) {
    return [d = std::move(d), e = std::move(e)](std::vector<T> xs) { return d(e(std::move(xs))); };
}
template <class T>
Trevik<T> trevikCons(T x, Trevik<T> d) {
    return trevikConcat(trevikSingleton(std::move(x)), std::move(d));
}
template <class T>
Trevik<T> trevikConcatAll(const std::vector<Trevik<T>>& ds) {
    Trevik<T> out = trevikEmpty<T>();
    for (auto it = ds.rbegin(); it != ds.rend(); ++it) out = trevikConcat(*it, out);
    return out;
}
template <class T>
std::vector<T> trevikToList(const Trevik<T>& d) {
    return d({});
}

// Raised when a tree offers no alternative at all; shown "EmptyWithNoAlternative".
class ConcException : public SomeException {
public:
    ConcException() : SomeException("EmptyWithNoAlternative") {}
    friend bool operator==(const ConcException&, const ConcException&) noexcept { return true; }
    friend std::strong_ordering operator<=>(const ConcException&, const ConcException&) noexcept {
        return std::strong_ordering::equal;
    }
};

} // namespace qz::Ravelo::Internals::Async

// Rendered as its one constructor at every precedence.
template <>
struct qz::ShowInstance<qz::Ravelo::Internals::Async::ConcException> : qz::ShowDefaults<qz::Ravelo::Internals::Async::ConcException> {
    static void showsPrec(qz::Int, const qz::Ravelo::Internals::Async::ConcException&, qz::String& out) {
        out.append(U"EmptyWithNoAlternative");
    }
};

// One constructor without fields.
template <>
struct qz::GenericInstance<qz::Ravelo::Internals::Async::ConcException> {
    using T = qz::Ravelo::Internals::Async::ConcException;
    using Rep = std::tuple<>;
    static Rep from(const T&) { return {}; }
    static T to(Rep) { return T{}; }
    static constexpr std::array<qz::ConstructorInfo, 1> constructors{{{"EmptyWithNoAlternative", {}}}};
};

QZ_TYPEABLE(qz::Ravelo::Internals::Async::ConcException, "ravelo", "Ravelo.Internals.Async", "ConcException")
