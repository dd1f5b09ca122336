#pragma once
// A laid-out document as a tree of annotated regions: each SAnnPush ... SAnnPop of the stream
// is one STAnn node over its contents, so a renderer can wrap a region as a whole.
//
// Nodes are immutable and shared. The nodes that hold no annotation (STEmpty, STChar, STText,
// STLine) do not depend on the annotation type, so a tree rebuilt with other annotations
// (alterAnnotationsST, reAnnotateST, fmap, unAnnotateST, traverse) holds the very same leaf
// nodes; STEmpty is one node for every tree. Integers are stored evaluated.
//
// Everything here runs in constant C++ stack, however deep or long the tree: the conversion
// keeps its own stack of open regions, every walk (rendering as a value, comparison, folds,
// rebuilding, rendering) keeps an explicit stack, and nodes are freed by a loop; so do the
// parser's runs, however long a chain of its steps. The caller's functions are called in
// document order (an annotation before what it encloses, siblings first to last), each once
// per node.
#include "Folvane/Internal/Algebra.hpp"
#include "Folvane/Internal/Types.hpp"
#include "Folvane/Render/Util/Panic.hpp"

#include "Data/Text/Show.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Generic.hpp"
#include "qz/Monoid.hpp"
#include "qz/Rc.hpp"
#include "qz/Show.hpp"
#include "qz/Traversable.hpp"

#include <array>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace qz::Folvane::Render::Util::SimpleDocTree {

using Internal::SimpleDocStream;
using Internal::StrictText;

enum class TreeCon : unsigned char { STEmpty, STChar, STText, STLine, STAnn, STConcat };

namespace detail {
// A node; a leaf is this alone, STAnn and STConcat nodes add their fields (AnnNode, ConcatNode).
struct TreeNode : RcObject {
    TreeCon con;
    Char ch = 0;
    Int n = 0; // STText length, STLine indentation
    StrictText text;

    explicit TreeNode(TreeCon c) noexcept : con(c) {}
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;
    virtual ~TreeNode() = default;
    static void rcDestroy(TreeNode* p) noexcept {
        Internal::detail::destroyLater(p, [](void* q) { delete static_cast<TreeNode*>(q); });
    }
};
// The one STEmpty node of every tree.
const Rc<TreeNode>& emptyNode();
} // namespace detail

template <class A>
class SimpleDocTree;

namespace detail {
template <class A>
struct AnnNode final : TreeNode {
    AnnNode(A a, SimpleDocTree<A> s) : TreeNode(TreeCon::STAnn), ann(std::move(a)), sub(std::move(s)) {}
    A ann;
    SimpleDocTree<A> sub;
};
template <class A>
struct ConcatNode final : TreeNode {
    explicit ConcatNode(std::vector<SimpleDocTree<A>> cs) : TreeNode(TreeCon::STConcat), children(std::move(cs)) {}
    std::vector<SimpleDocTree<A>> children;
};
} // namespace detail

template <class A>
class SimpleDocTree {
public:
    using Con = TreeCon;

    SimpleDocTree() = default; // a null handle; only containers use it
    explicit SimpleDocTree(Rc<detail::TreeNode> n) noexcept : n_(std::move(n)) {}

    static SimpleDocTree STEmpty() { return SimpleDocTree(detail::emptyNode()); }
    static SimpleDocTree STChar(Char c) {
        auto p = Rc<detail::TreeNode>::make(Con::STChar);
        p->ch = c;
        return SimpleDocTree(std::move(p));
    }
    static SimpleDocTree STText(Int len, StrictText t) {
        auto p = Rc<detail::TreeNode>::make(Con::STText);
        p->n = len;
        p->text = std::move(t);
        return SimpleDocTree(std::move(p));
    }
    static SimpleDocTree STLine(Int indent) {
        auto p = Rc<detail::TreeNode>::make(Con::STLine);
        p->n = indent;
        return SimpleDocTree(std::move(p));
    }
    static SimpleDocTree STAnn(A a, SimpleDocTree sub) {
        return SimpleDocTree(Rc<detail::TreeNode>(Rc<detail::AnnNode<A>>::make(std::move(a), std::move(sub))));
    }
    static SimpleDocTree STConcat(std::vector<SimpleDocTree> children) {
        return SimpleDocTree(Rc<detail::TreeNode>(Rc<detail::ConcatNode<A>>::make(std::move(children))));
    }

    Con con() const noexcept { return n_->con; }
    Char character() const noexcept { return n_->ch; }      // STChar
    Int len() const noexcept { return n_->n; }              // STText
    const StrictText& text() const noexcept { return n_->text; } // STText
    Int indentation() const noexcept { return n_->n; }      // STLine
    const A& annotation() const noexcept { return static_cast<const detail::AnnNode<A>&>(*n_).ann; }
    const SimpleDocTree& subtree() const noexcept { return static_cast<const detail::AnnNode<A>&>(*n_).sub; }
    const std::vector<SimpleDocTree>& children() const noexcept {
        return static_cast<const detail::ConcatNode<A>&>(*n_).children;
    }
    bool isLeaf() const noexcept { return con() < Con::STAnn; }
    // The same node (not merely an equal tree).
    template <class B>
    bool same(const SimpleDocTree<B>& o) const noexcept { return n_.get() == o.n_.get(); }
    // A leaf as a tree of any annotation type: the same node.
    template <class B>
    SimpleDocTree<B> leafAs() const noexcept { return SimpleDocTree<B>(n_); }

private:
    template <class B>
    friend class SimpleDocTree;
    Rc<detail::TreeNode> n_;
};

// The flat form: one token for each element of a stream before its end.
template <class A>
struct SimpleDocTok {
    enum class Con : unsigned char { TokEmpty, TokChar, TokText, TokLine, TokAnnPush, TokAnnPop };
    Con con = Con::TokEmpty;
    Char ch = 0;
    Int n = 0; // TokText length, TokLine indentation
    StrictText text;
    std::optional<A> ann; // TokAnnPush

    static SimpleDocTok TokEmpty() { return {}; }
    static SimpleDocTok TokChar(Char c) { return {Con::TokChar, c, 0, {}, {}}; }
    static SimpleDocTok TokText(Int len, StrictText t) { return {Con::TokText, 0, len, std::move(t), {}}; }
    static SimpleDocTok TokLine(Int i) { return {Con::TokLine, 0, i, {}, {}}; }
    static SimpleDocTok TokAnnPush(A a) { return {Con::TokAnnPush, 0, 0, {}, std::move(a)}; }
    static SimpleDocTok TokAnnPop() { return {Con::TokAnnPop, 0, 0, {}, {}}; }
};

// ---------------------------------------------------------------------------------------------
// The walk every operation shares

namespace detail {
// The value of the tree bottom up: leaf(t) for a leaf; for STAnn a r, ann(enter(a), value of r),
// enter called when the node is reached, before anything inside it; for STConcat, cat of the
// children's values in order. One loop, an explicit stack.
template <class R, class A, class Enter, class Leaf, class Ann, class Cat>
R walkTree(const SimpleDocTree<A>& t, Enter&& enter, Leaf&& leaf, Ann&& ann, Cat&& cat) {
    using T = SimpleDocTree<A>;
    using P = std::decay_t<std::invoke_result_t<Enter&, const A&>>;
    struct Frame {
        const T* t;
        std::size_t next = 0; // STConcat: children started
        std::size_t base = 0; // STConcat: where its children's values start
        std::optional<P> p;   // STAnn: what enter gave
    };
    std::vector<Frame> stack;
    std::vector<R> vals;
    stack.push_back(Frame{&t, 0, 0, std::nullopt});
    while (!stack.empty()) {
        Frame& f = stack.back();
        const T& n = *f.t;
        switch (n.con()) {
        case TreeCon::STAnn:
            if (!f.p) {
                f.p.emplace(enter(n.annotation()));
                stack.push_back(Frame{&n.subtree(), 0, 0, std::nullopt});
                continue;
            } else {
                R r = ann(std::move(*f.p), std::move(vals.back()));
                vals.back() = std::move(r);
            }
            break;
        case TreeCon::STConcat: {
            const auto& cs = n.children();
            if (f.next == 0) f.base = vals.size();
            if (f.next < cs.size()) {
                const T* c = &cs[f.next++];
                stack.push_back(Frame{c, 0, 0, std::nullopt});
                continue;
            }
            std::vector<R> rs;
            if (f.base == 0) {
                rs.swap(vals);
            } else {
                rs.assign(std::make_move_iterator(vals.begin() + static_cast<std::ptrdiff_t>(f.base)), std::make_move_iterator(vals.end()));
                vals.resize(f.base);
            }
            vals.push_back(cat(std::move(rs)));
            break;
        }
        default: vals.push_back(leaf(n)); break;
        }
        stack.pop_back();
    }
    return std::move(vals.back());
}

// Calls f on the annotations in document order while it returns true; false if f stopped.
template <class A, class F>
bool eachAnnotation(const SimpleDocTree<A>& t, F&& f) {
    std::vector<const SimpleDocTree<A>*> todo{&t};
    while (!todo.empty()) {
        const SimpleDocTree<A>* n = todo.back();
        todo.pop_back();
        if (n->con() == TreeCon::STAnn) {
            if (!f(n->annotation())) return false;
            todo.push_back(&n->subtree());
        } else if (n->con() == TreeCon::STConcat) {
            const auto& cs = n->children();
            for (std::size_t i = cs.size(); i-- > 0;) todo.push_back(&cs[i]);
        }
    }
    return true;
}

// Annotation types whose ==, compare and the like answer "equal" for a value against itself.
template <class A>
inline constexpr bool reflexiveOrder = std::is_integral_v<A> || std::is_enum_v<A> || std::is_same_v<A, Unit> ||
                                       std::is_same_v<A, std::string> || std::is_same_v<A, qz::String>;

// The constructor first, then the fields in declaration order, children lexicographically;
// field(x, y) compares what two nodes of one constructor hold besides their subtrees.
template <class A, class Field>
Ordering compareTrees(const SimpleDocTree<A>& x0, const SimpleDocTree<A>& y0, Field&& field) {
    using T = SimpleDocTree<A>;
    struct Frame {
        const T* x;
        const T* y;
        std::size_t i; // children compared so far, for a pair of STConcat nodes
        bool list;
    };
    std::vector<Frame> stack{Frame{&x0, &y0, 0, false}};
    while (!stack.empty()) {
        Frame f = stack.back();
        stack.pop_back();
        if (f.list) {
            const auto& xs = f.x->children();
            const auto& ys = f.y->children();
            if (f.i == xs.size() || f.i == ys.size()) {
                if (xs.size() != ys.size()) return xs.size() < ys.size() ? LT : GT;
                continue;
            }
            stack.push_back(Frame{f.x, f.y, f.i + 1, true});
            stack.push_back(Frame{&xs[f.i], &ys[f.i], 0, false});
            continue;
        }
        if (f.x->con() != f.y->con()) return f.x->con() < f.y->con() ? LT : GT;
        // A node met on both sides equals itself when nothing in it can be unequal to itself:
        // a leaf, or any node when the annotations' own comparisons are reflexive (a NaN is
        // not equal to itself, and compares GT with itself).
        if (f.x->same(*f.y) && (f.x->isLeaf() || reflexiveOrder<A>)) continue;
        const Ordering o = field(*f.x, *f.y);
        if (o != EQ) return o;
        if (f.x->con() == TreeCon::STAnn) stack.push_back(Frame{&f.x->subtree(), &f.y->subtree(), 0, false});
        else if (f.x->con() == TreeCon::STConcat) stack.push_back(Frame{f.x, f.y, 0, true});
    }
    return EQ;
}

template <class T>
Ordering compareValues(const T& a, const T& b) {
    return a < b ? LT : b < a ? GT : EQ;
}
} // namespace detail

template <class A>
bool operator==(const SimpleDocTree<A>& x, const SimpleDocTree<A>& y) {
    return detail::compareTrees(x, y, [](const SimpleDocTree<A>& a, const SimpleDocTree<A>& b) {
               switch (a.con()) {
               case TreeCon::STChar: return a.character() == b.character() ? EQ : GT;
               case TreeCon::STText: return a.len() == b.len() && a.text().view() == b.text().view() ? EQ : GT;
               case TreeCon::STLine: return a.indentation() == b.indentation() ? EQ : GT;
               case TreeCon::STAnn: return a.annotation() == b.annotation() ? EQ : GT;
               default: return EQ;
               }
           }) == EQ;
}

template <class A>
Ordering compare(const SimpleDocTree<A>& x, const SimpleDocTree<A>& y) {
    return detail::compareTrees(x, y, [](const SimpleDocTree<A>& a, const SimpleDocTree<A>& b) {
        switch (a.con()) {
        case TreeCon::STChar: return detail::compareValues(a.character(), b.character());
        case TreeCon::STText: {
            const Ordering o = detail::compareValues(a.len(), b.len());
            return o != EQ ? o : detail::compareValues(a.text().view(), b.text().view());
        }
        case TreeCon::STLine: return detail::compareValues(a.indentation(), b.indentation());
        case TreeCon::STAnn: return qz::compare(a.annotation(), b.annotation());
        default: return EQ;
        }
    });
}

template <class A>
bool operator==(const SimpleDocTok<A>& x, const SimpleDocTok<A>& y) {
    using C = typename SimpleDocTok<A>::Con;
    if (x.con != y.con) return false;
    switch (x.con) {
    case C::TokChar: return x.ch == y.ch;
    case C::TokText: return x.n == y.n && x.text.view() == y.text.view();
    case C::TokLine: return x.n == y.n;
    case C::TokAnnPush: return *x.ann == *y.ann;
    default: return true;
    }
}
template <class A>
Ordering compare(const SimpleDocTok<A>& x, const SimpleDocTok<A>& y) {
    using C = typename SimpleDocTok<A>::Con;
    if (x.con != y.con) return x.con < y.con ? LT : GT;
    switch (x.con) {
    case C::TokChar: return detail::compareValues(x.ch, y.ch);
    case C::TokText: {
        const Ordering o = detail::compareValues(x.n, y.n);
        return o != EQ ? o : detail::compareValues(x.text.view(), y.text.view());
    }
    case C::TokLine: return detail::compareValues(x.n, y.n);
    case C::TokAnnPush: return qz::compare(*x.ann, *y.ann);
    default: return EQ;
    }
}
namespace detail {
template <class T>
inline constexpr bool orderedDoc = false;
template <class A>
inline constexpr bool orderedDoc<SimpleDocTree<A>> = true;
template <class A>
inline constexpr bool orderedDoc<SimpleDocTok<A>> = true;
} // namespace detail

// The operators of trees and tokens as compare defines them: x < y when compare y x is GT,
// x <= y when compare x y is not GT, x > y when compare x y is GT, x >= y when y <= x. (For a
// lawful order these are the usual ones; for annotations with a NaN they are not.)
template <class T>
    requires detail::orderedDoc<T>
std::strong_ordering operator<=>(const T& x, const T& y) {
    return toStrongOrdering(compare(x, y));
}
template <class T>
    requires detail::orderedDoc<T>
bool operator<(const T& x, const T& y) {
    return compare(y, x) == GT;
}
template <class T>
    requires detail::orderedDoc<T>
bool operator<=(const T& x, const T& y) {
    return compare(x, y) != GT;
}
template <class T>
    requires detail::orderedDoc<T>
bool operator>(const T& x, const T& y) {
    return compare(x, y) == GT;
}
template <class T>
    requires detail::orderedDoc<T>
bool operator>=(const T& x, const T& y) {
    return y <= x;
}
// max x y: x when compare x y is GT, else y; min x y: y then, else x.
template <class T>
    requires detail::orderedDoc<T>
const T& max(const T& x, const T& y) {
    return compare(x, y) == GT ? x : y;
}
template <class T>
    requires detail::orderedDoc<T>
const T& min(const T& x, const T& y) {
    return compare(x, y) == GT ? y : x;
}

// ---------------------------------------------------------------------------------------------
// Changing annotations

// Each STAnn a becomes nested STAnn nodes of f(a) (a vector, the first outermost) over the
// rebuilt contents, or the contents alone for none; f is called once per STAnn, top down.
template <class B, class A, class F>
SimpleDocTree<B> alterAnnotationsST(F&& f, const SimpleDocTree<A>& t) {
    using TB = SimpleDocTree<B>;
    return detail::walkTree<TB>(
        t, [&f](const A& a) { return std::vector<B>(f(a)); }, [](const SimpleDocTree<A>& l) { return l.template leafAs<B>(); },
        [](std::vector<B>&& bs, TB&& r) {
            for (std::size_t i = bs.size(); i-- > 0;) r = TB::STAnn(std::move(bs[i]), std::move(r));
            return std::move(r);
        },
        [](std::vector<TB>&& cs) { return TB::STConcat(std::move(cs)); });
}

// Each annotation a becomes g(a); the shape is kept.
template <class F, class A, class B = std::decay_t<std::invoke_result_t<F&, const A&>>>
SimpleDocTree<B> reAnnotateST(F&& g, const SimpleDocTree<A>& t) {
    using TB = SimpleDocTree<B>;
    return detail::walkTree<TB>(
        t, [&g](const A& a) { return B(g(a)); }, [](const SimpleDocTree<A>& l) { return l.template leafAs<B>(); },
        [](B&& b, TB&& r) { return TB::STAnn(std::move(b), std::move(r)); },
        [](std::vector<TB>&& cs) { return TB::STConcat(std::move(cs)); });
}

// Every STAnn replaced by its contents; nothing is re-wrapped.
template <class B, class A>
SimpleDocTree<B> unAnnotateST(const SimpleDocTree<A>& t) {
    return alterAnnotationsST<B>([](const A&) { return std::vector<B>{}; }, t);
}

// ---------------------------------------------------------------------------------------------
// From a stream

// The tree of the whole stream. SFail raises panicUncaughtFail; a pop without an open region,
// or a region still open at the end, raises panicInputNotFullyConsumed at the point where the
// conversion stops (nothing after a stray pop is read). The stream is read to its end before
// the tree is returned.
template <class A>
SimpleDocTree<A> treeForm(const SimpleDocStream<A>& s0) {
    using T = SimpleDocTree<A>;
    using C = typename SimpleDocStream<A>::Con;
    struct Region {
        std::optional<A> ann; // none for the top level
        std::vector<T> pieces;
    };
    auto wrap = [](std::vector<T>&& ps) {
        if (ps.empty()) return T::STEmpty();
        if (ps.size() == 1) return std::move(ps[0]);
        return T::STConcat(std::move(ps));
    };
    std::vector<Region> open(1);
    for (const SimpleDocStream<A>* s = &s0;; s = &s->rest()) {
        switch (s->con()) {
        case C::SFail: Panic::panicUncaughtFail();
        case C::SEmpty:
            if (open.size() > 1) Panic::panicInputNotFullyConsumed();
            return wrap(std::move(open[0].pieces));
        case C::SChar: open.back().pieces.push_back(T::STChar((*s)->ch)); break;
        case C::SText: open.back().pieces.push_back(T::STText((*s)->n, (*s)->text)); break;
        case C::SLine: open.back().pieces.push_back(T::STLine((*s)->n)); break;
        case C::SAnnPush: open.push_back(Region{*(*s)->ann, {}}); break;
        case C::SAnnPop: {
            if (open.size() == 1) Panic::panicInputNotFullyConsumed();
            Region r = std::move(open.back());
            open.pop_back();
            open.back().pieces.push_back(T::STAnn(std::move(*r.ann), wrap(std::move(r.pieces))));
            break;
        }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Rendering

// The output of the tree: text of each character (as a one-character text), text run and line
// break (text of the newline, obtained once per call, then text of the indentation's spaces),
// annotate(a, output of the contents) for each region, the monoid's mconcat for STConcat.
template <class Text, class Annotate, class A>
auto renderSimplyDecorated(Text&& text, Annotate&& annotate, const SimpleDocTree<A>& t) {
    using W = std::decay_t<std::invoke_result_t<Text&, const StrictText&>>;
    std::optional<W> newline;
    return detail::walkTree<W>(
        t, [](const A& a) { return &a; },
        [&](const SimpleDocTree<A>& l) -> W {
            switch (l.con()) {
            case TreeCon::STChar: return text(Data::Text::Show::singleton(l.character()));
            case TreeCon::STText: return text(l.text());
            case TreeCon::STLine: {
                if (!newline) newline.emplace(text(Internal::newlineSpaces(0)));
                W w = *newline;
                mappendInto(w, W(text(Internal::indentSpaces(l.indentation()))));
                return w;
            }
            default: return mempty<W>();
            }
        },
        [&](const A* a, W&& inner) { return W(annotate(*a, std::move(inner))); },
        [](std::vector<W>&& ws) { return qz::mconcat(ws); });
}

namespace detail {
// The annotations of a tree, as traverseElems visits them.
template <class A>
struct EachAnnotation {
    using elem_type = A;
    const SimpleDocTree<A>& t;
    template <class Visit>
    void operator()(Visit&& v) const {
        eachAnnotation(t, std::forward<Visit>(v));
    }
    std::size_t sizeHint() const noexcept { return 0; }
};
// The effects in order, combined into the vector of their outputs and turned by done into one.
// Each effect is moved on, never copied: an effect of a region holds the effects of everything
// inside it, so a copy at every level would cost the square of the depth.
template <class G, class GW, class Done>
GW sequenceOutputs(std::vector<GW>&& effects, Done&& done) {
    using W = ElemIn<G, GW>;
    if constexpr (qz::detail::AtOnce<G>::value) {
        std::vector<W> out;
        out.reserve(effects.size());
        for (GW& e : effects) {
            auto* w = qz::detail::AtOnce<G>::valueOf(e);
            if (!w) return GW(qz::detail::failAs<G, W>(std::move(e)));
            out.push_back(std::move(*w));
        }
        return GW(ApplicativeInstance<G>::pure(done(std::move(out))));
    } else if constexpr (runsByCall<G>) {
        return qz::detail::actionOf<G, W>([effects = std::move(effects), done = std::forward<Done>(done)]() {
            std::vector<W> out;
            out.reserve(effects.size());
            for (const GW& e : effects) out.push_back(e());
            return done(std::move(out));
        });
    } else {
        return GW(qz::detail::joinActions<G, W>(std::move(effects), std::forward<Done>(done)));
    }
}
} // namespace detail

// The same inside the applicative G: text gives an effect for each character, text run and
// line break (one text: a newline and the spaces), annotate(a, the unrun effect of the
// contents) for each region, the children's effects in order for STConcat.
template <class G, class Text, class Annotate, class A>
auto renderSimplyDecoratedA(Text&& text, Annotate&& annotate, const SimpleDocTree<A>& t) {
    using GW = std::decay_t<std::invoke_result_t<Text&, const StrictText&>>;
    using W = ElemIn<G, GW>;
    return detail::walkTree<GW>(
        t, [](const A& a) { return &a; },
        [&](const SimpleDocTree<A>& l) -> GW {
            switch (l.con()) {
            case TreeCon::STChar: return text(Data::Text::Show::singleton(l.character()));
            case TreeCon::STText: return text(l.text());
            case TreeCon::STLine: return text(Internal::newlineSpaces(l.indentation()));
            default: return ApplicativeInstance<G>::pure(mempty<W>());
            }
        },
        [&](const A* a, GW&& inner) { return GW(annotate(*a, std::move(inner))); },
        [](std::vector<GW>&& es) { return detail::sequenceOutputs<G>(std::move(es), [](std::vector<W> ws) { return qz::mconcat(ws); }); });
}
// The applicative taken from the text function's result.
template <class Text, class Annotate, class A>
auto renderSimplyDecoratedA(Text&& text, Annotate&& annotate, const SimpleDocTree<A>& t) {
    using G = TagOf<std::decay_t<std::invoke_result_t<Text&, const StrictText&>>>;
    return renderSimplyDecoratedA<G>(std::forward<Text>(text), std::forward<Annotate>(annotate), t);
}

// ---------------------------------------------------------------------------------------------
// Traversal

// The effect of rebuilding the tree with f applied to each annotation, in G: f's effects in
// document order, the shape kept.
template <class G, class Fn, class A>
auto traverse(Fn&& f, const SimpleDocTree<A>& t) {
    using GB = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
    using B = ElemIn<G, GB>;
    // The annotations arrive by value: an applicative with many outcomes (a list) rebuilds the
    // tree once for each.
    return qz::detail::traverseElems<G>(f, detail::EachAnnotation<A>{t}, [t](std::vector<B> bs) {
        std::size_t i = 0;
        return reAnnotateST([&](const A&) { return std::move(bs[i++]); }, t);
    });
}

// ---------------------------------------------------------------------------------------------
// A parser that gives one result or none

template <class S, class A>
struct UniqueParser;

namespace detail {
// A parser is a graph of immutable steps that one loop (ParseRun::loop) runs over an explicit
// stack of continuations: a chain of a great many steps, nested either way, or a parser that
// recurses through its bound function, runs in constant C++ stack, and a bound function's
// parser takes over its caller's continuation instead of adding one. Steps are freed through
// destroyLater, so dropping a long chain is a loop too. A step hands its value to whoever
// waits for it through a destination: the address of a std::optional<A> (A its result type)
// in the continuation that waits, or in the caller of the run.
template <class S>
struct ParseRun;

template <class S>
struct ParseStep : RcObject {
    ParseStep() = default;
    ParseStep(const ParseStep&) = delete;
    ParseStep& operator=(const ParseStep&) = delete;
    virtual ~ParseStep() = default;
    // Runs on r.input: on success the value goes to dest and the rest stays in r.input; on
    // failure r.failed is set. A step made of others pushes a continuation and calls the next.
    virtual void start(ParseRun<S>& r, void* dest, const Rc<ParseStep>& self) const = 0;
    static void rcDestroy(ParseStep* p) noexcept {
        Internal::detail::destroyLater(p, [](void* q) { delete static_cast<ParseStep*>(q); });
    }
};

template <class S>
struct ParseFrame {
    virtual ~ParseFrame() = default;
    // The step this continuation waited for has ended (r.failed says how). It may push itself
    // (me, which owns it) again to wait for another.
    virtual void resume(ParseRun<S>& r, std::unique_ptr<ParseFrame>& me) = 0;
};

template <class S>
struct ParseRun {
    explicit ParseRun(S s) : input(std::move(s)) {}
    S input;
    bool failed = false;
    std::vector<std::unique_ptr<ParseFrame<S>>> frames;
    Rc<ParseStep<S>> next;
    void* nextDest = nullptr;

    void call(const Rc<ParseStep<S>>& p, void* dest) {
        if (!p) throw std::bad_function_call();
        next = p;
        nextDest = dest;
    }
    void loop() {
        for (;;) {
            if (next) {
                const Rc<ParseStep<S>> p = std::move(next);
                p->start(*this, nextDest, p);
                continue;
            }
            if (frames.empty()) return;
            std::unique_ptr<ParseFrame<S>> f = std::move(frames.back());
            frames.pop_back();
            f->resume(*this, f);
        }
    }
};

template <class A>
void deliver(void* dest, A&& a) {
    static_cast<std::optional<std::decay_t<A>>*>(dest)->emplace(std::forward<A>(a));
}

template <class S, class A>
std::optional<std::pair<A, S>> runParse(const Rc<ParseStep<S>>& p, S s) {
    ParseRun<S> r(std::move(s));
    std::optional<A> out;
    r.call(p, &out);
    r.loop();
    if (r.failed) return std::nullopt;
    return std::optional<std::pair<A, S>>(std::in_place, std::move(*out), std::move(r.input));
}

// The caller's function from input to result.
template <class S, class A, class F>
struct FnStep final : ParseStep<S> {
    explicit FnStep(F fn) : f(std::move(fn)) {}
    mutable F f;
    void start(ParseRun<S>& r, void* dest, const Rc<ParseStep<S>>&) const override {
        std::optional<std::pair<A, S>> o = f(std::move(r.input));
        if (!o) {
            r.failed = true;
            return;
        }
        deliver(dest, std::move(o->first));
        r.input = std::move(o->second);
    }
};
template <class S, class A>
struct PureStep final : ParseStep<S> {
    explicit PureStep(A a) : x(std::move(a)) {}
    A x;
    void start(ParseRun<S>&, void* dest, const Rc<ParseStep<S>>&) const override { deliver(dest, A(x)); }
};
template <class S>
struct FailStep final : ParseStep<S> {
    void start(ParseRun<S>& r, void*, const Rc<ParseStep<S>>&) const override { r.failed = true; }
};

// A continuation that keeps its step alive and waits for a value of type X.
template <class S, class Step, class X>
struct Waiting : ParseFrame<S> {
    Waiting(const Rc<ParseStep<S>>& s, void* d) : self(s), dest(d) {}
    Rc<ParseStep<S>> self;
    void* dest;
    std::optional<X> slot;
    const Step& step() const { return static_cast<const Step&>(*self); }
};
template <class S, class Frame>
void await(ParseRun<S>& r, std::unique_ptr<Frame> f, const Rc<ParseStep<S>>& p) {
    void* slot = &f->slot;
    r.frames.push_back(std::move(f));
    r.call(p, slot);
}

template <class S, class A, class B, class F>
struct FmapStep final : ParseStep<S> {
    FmapStep(F fn, Rc<ParseStep<S>> q) : f(std::move(fn)), p(std::move(q)) {}
    mutable F f;
    Rc<ParseStep<S>> p;
    struct Frame final : Waiting<S, FmapStep, A> {
        using Waiting<S, FmapStep, A>::Waiting;
        void resume(ParseRun<S>& r, std::unique_ptr<ParseFrame<S>>&) override {
            if (r.failed) return;
            deliver(this->dest, B(this->step().f(std::move(*this->slot))));
        }
    };
    void start(ParseRun<S>& r, void* dest, const Rc<ParseStep<S>>& self) const override {
        await(r, std::make_unique<Frame>(self, dest), p);
    }
};
template <class S, class A, class B, class C, class F>
struct LiftA2Step final : ParseStep<S> {
    LiftA2Step(F fn, Rc<ParseStep<S>> x, Rc<ParseStep<S>> y) : f(std::move(fn)), p(std::move(x)), q(std::move(y)) {}
    mutable F f;
    Rc<ParseStep<S>> p, q;
    struct Second;
    struct First final : Waiting<S, LiftA2Step, A> {
        using Waiting<S, LiftA2Step, A>::Waiting;
        void resume(ParseRun<S>& r, std::unique_ptr<ParseFrame<S>>&) override {
            if (r.failed) return;
            auto g = std::make_unique<Second>(this->self, this->dest);
            g->a = std::move(this->slot);
            await(r, std::move(g), this->step().q);
        }
    };
    struct Second final : Waiting<S, LiftA2Step, B> {
        using Waiting<S, LiftA2Step, B>::Waiting;
        std::optional<A> a;
        void resume(ParseRun<S>& r, std::unique_ptr<ParseFrame<S>>&) override {
            if (r.failed) return;
            deliver(this->dest, C(this->step().f(std::move(*a), std::move(*this->slot))));
        }
    };
    void start(ParseRun<S>& r, void* dest, const Rc<ParseStep<S>>& self) const override {
        await(r, std::make_unique<First>(self, dest), p);
    }
};
// p, then q in p's place: its value is the whole step's.
template <class S, class A>
struct ThenStep final : ParseStep<S> {
    ThenStep(Rc<ParseStep<S>> x, Rc<ParseStep<S>> y) : p(std::move(x)), q(std::move(y)) {}
    Rc<ParseStep<S>> p, q;
    struct Frame final : Waiting<S, ThenStep, A> {
        using Waiting<S, ThenStep, A>::Waiting;
        void resume(ParseRun<S>& r, std::unique_ptr<ParseFrame<S>>&) override {
            if (!r.failed) r.call(this->step().q, this->dest);
        }
    };
    void start(ParseRun<S>& r, void* dest, const Rc<ParseStep<S>>& self) const override {
        await(r, std::make_unique<Frame>(self, dest), p);
    }
};
template <class S, class A, class K>
struct BindStep final : ParseStep<S> {
    BindStep(Rc<ParseStep<S>> x, K kf) : p(std::move(x)), k(std::move(kf)) {}
    Rc<ParseStep<S>> p;
    mutable K k;
    struct Frame final : Waiting<S, BindStep, A> {
        using Waiting<S, BindStep, A>::Waiting;
        void resume(ParseRun<S>& r, std::unique_ptr<ParseFrame<S>>&) override {
            if (r.failed) return;
            auto q = this->step().k(std::move(*this->slot));
            r.call(q.runParser.step(), this->dest);
        }
    };
    void start(ParseRun<S>& r, void* dest, const Rc<ParseStep<S>>& self) const override {
        await(r, std::make_unique<Frame>(self, dest), p);
    }
};
// p; if it fails, q on the input p was given. p's value goes straight to the destination, as
// a step stores its value only once it has succeeded.
template <class S>
struct AltStep final : ParseStep<S> {
    AltStep(Rc<ParseStep<S>> x, Rc<ParseStep<S>> y) : p(std::move(x)), q(std::move(y)) {}
    Rc<ParseStep<S>> p, q;
    struct Frame final : ParseFrame<S> {
        Frame(const Rc<ParseStep<S>>& s, void* d, S in) : self(s), dest(d), saved(std::move(in)) {}
        Rc<ParseStep<S>> self;
        void* dest;
        S saved;
        void resume(ParseRun<S>& r, std::unique_ptr<ParseFrame<S>>&) override {
            if (!r.failed) return;
            r.failed = false;
            r.input = std::move(saved);
            r.call(static_cast<const AltStep&>(*self).q, dest);
        }
    };
    void start(ParseRun<S>& r, void* dest, const Rc<ParseStep<S>>& self) const override {
        r.frames.push_back(std::make_unique<Frame>(self, dest, r.input));
        r.call(p, dest);
    }
};
// p again and again until it fails, from where the last success left off; atLeastOne: a
// failure of the first run is the whole step's.
template <class S, class A>
struct ManyStep final : ParseStep<S> {
    ManyStep(Rc<ParseStep<S>> x, bool one) : p(std::move(x)), atLeastOne(one) {}
    Rc<ParseStep<S>> p;
    bool atLeastOne;
    struct Frame final : Waiting<S, ManyStep, A> {
        Frame(const Rc<ParseStep<S>>& s, void* d, S in) : Waiting<S, ManyStep, A>(s, d), saved(std::move(in)) {}
        std::vector<A> out;
        S saved;
        void resume(ParseRun<S>& r, std::unique_ptr<ParseFrame<S>>& me) override {
            if (r.failed) {
                if (this->step().atLeastOne && out.empty()) return;
                r.failed = false;
                r.input = std::move(saved);
                deliver(this->dest, std::move(out));
                return;
            }
            out.push_back(std::move(*this->slot));
            this->slot.reset();
            saved = r.input;
            void* slot = &this->slot;
            r.frames.push_back(std::move(me));
            r.call(this->step().p, slot);
        }
    };
    void start(ParseRun<S>& r, void* dest, const Rc<ParseStep<S>>& self) const override {
        await(r, std::make_unique<Frame>(self, dest, r.input), p);
    }
};

template <class S, class Step, class... X>
Rc<ParseStep<S>> stepOf(X&&... x) {
    return Rc<ParseStep<S>>(Rc<Step>::make(std::forward<X>(x)...));
}

// The runParser field: a function from the input to the value and the rest, or nothing.
template <class S, class A>
class ParserFn {
public:
    ParserFn() noexcept = default;
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, ParserFn> && std::is_invocable_v<std::decay_t<F>&, S> &&
                 std::is_convertible_v<std::invoke_result_t<std::decay_t<F>&, S>, std::optional<std::pair<A, S>>>)
    ParserFn(F&& f) : step_(stepOf<S, FnStep<S, A, std::decay_t<F>>>(std::forward<F>(f))) {}
    explicit ParserFn(Rc<ParseStep<S>> s) noexcept : step_(std::move(s)) {}

    std::optional<std::pair<A, S>> operator()(S s) const { return runParse<S, A>(step_, std::move(s)); }
    explicit operator bool() const noexcept { return static_cast<bool>(step_); }
    const Rc<ParseStep<S>>& step() const noexcept { return step_; }

private:
    Rc<ParseStep<S>> step_;
};

template <class Q>
struct ParserValue;
template <class S, class B>
struct ParserValue<UniqueParser<S, B>> {
    using type = B;
};
} // namespace detail

// runParser(s): the value and the input left, or nothing. No message, no position; a failed
// run leaves the caller holding the input it passed.
template <class S, class A>
struct UniqueParser {
    detail::ParserFn<S, A> runParser;
};

// The parser's monad tag: its static members are its Functor, Applicative, Monad,
// Alternative and MonadFail tables. `<|>` commits to the first result; many(p) of a p that
// succeeds without reading anything never ends (it finds a value again and again).
template <class S>
struct UniqueParserM {
    template <class A>
    using apply = UniqueParser<S, A>;

    template <class A>
    static UniqueParser<S, std::decay_t<A>> pure(A&& x) {
        using V = std::decay_t<A>;
        return {detail::ParserFn<S, V>(detail::stepOf<S, detail::PureStep<S, V>>(V(std::forward<A>(x))))};
    }
    template <class A, class K>
    static auto bind(UniqueParser<S, A> p, K k) -> std::invoke_result_t<K&, A> {
        using Q = std::invoke_result_t<K&, A>;
        using B = typename detail::ParserValue<Q>::type;
        return Q{detail::ParserFn<S, B>(detail::stepOf<S, detail::BindStep<S, A, K>>(p.runParser.step(), std::move(k)))};
    }
    template <class F, class A>
    static auto fmap(F f, UniqueParser<S, A> p) {
        using B = std::decay_t<std::invoke_result_t<F&, A>>;
        return UniqueParser<S, B>{detail::ParserFn<S, B>(detail::stepOf<S, detail::FmapStep<S, A, B, F>>(std::move(f), p.runParser.step()))};
    }
    template <class F, class A, class B>
    static auto liftA2(F f, UniqueParser<S, A> p, UniqueParser<S, B> q) {
        using C = std::decay_t<std::invoke_result_t<F&, A, B>>;
        return UniqueParser<S, C>{detail::ParserFn<S, C>(
            detail::stepOf<S, detail::LiftA2Step<S, A, B, C, F>>(std::move(f), p.runParser.step(), q.runParser.step()))};
    }
    template <class F, class A>
    static auto ap(UniqueParser<S, F> pf, UniqueParser<S, A> px) {
        return liftA2([](F f, A a) { return f(std::move(a)); }, std::move(pf), std::move(px));
    }
    template <class A, class B>
    static UniqueParser<S, B> then_(UniqueParser<S, A> p, UniqueParser<S, B> q) {
        return {detail::ParserFn<S, B>(detail::stepOf<S, detail::ThenStep<S, A>>(p.runParser.step(), q.runParser.step()))};
    }
    template <class A, class B>
    static UniqueParser<S, A> before(UniqueParser<S, A> p, UniqueParser<S, B> q) {
        return liftA2([](A a, B) { return a; }, std::move(p), std::move(q));
    }
    template <class A, class M>
    static UniqueParser<S, A> fail(M&&) {
        return empty<A>();
    }
    template <class A>
    static UniqueParser<S, A> empty() {
        return {detail::ParserFn<S, A>(detail::stepOf<S, detail::FailStep<S>>())};
    }
    template <class A>
    static UniqueParser<S, A> alt(UniqueParser<S, A> p, UniqueParser<S, A> q) {
        return {detail::ParserFn<S, A>(detail::stepOf<S, detail::AltStep<S>>(p.runParser.step(), q.runParser.step()))};
    }
    template <class A>
    static UniqueParser<S, std::vector<A>> many(UniqueParser<S, A> p) {
        return {detail::ParserFn<S, std::vector<A>>(detail::stepOf<S, detail::ManyStep<S, A>>(p.runParser.step(), false))};
    }
    template <class A>
    static UniqueParser<S, std::vector<A>> some(UniqueParser<S, A> p) {
        return {detail::ParserFn<S, std::vector<A>>(detail::stepOf<S, detail::ManyStep<S, A>>(p.runParser.step(), true))};
    }
};

struct SimpleDocTreeF {
    template <class A>
    using apply = SimpleDocTree<A>;
};

} // namespace qz::Folvane::Render::Util::SimpleDocTree

template <class S, class A>
struct qz::TagOfTrait<qz::Folvane::Render::Util::SimpleDocTree::UniqueParser<S, A>> {
    using type = qz::Folvane::Render::Util::SimpleDocTree::UniqueParserM<S>;
};
template <class A>
struct qz::TagOfTrait<qz::Folvane::Render::Util::SimpleDocTree::SimpleDocTree<A>> {
    using type = qz::Folvane::Render::Util::SimpleDocTree::SimpleDocTreeF;
};

template <>
struct qz::FunctorInstance<qz::Folvane::Render::Util::SimpleDocTree::SimpleDocTreeF>
    : qz::FunctorDefaults<qz::Folvane::Render::Util::SimpleDocTree::SimpleDocTreeF> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const qz::Folvane::Render::Util::SimpleDocTree::SimpleDocTree<A>& t) {
        return qz::Folvane::Render::Util::SimpleDocTree::reAnnotateST(std::forward<Fn>(f), t);
    }
    template <class B, class A>
    static auto replace(const B& b, const qz::Folvane::Render::Util::SimpleDocTree::SimpleDocTree<A>& t) {
        return qz::Folvane::Render::Util::SimpleDocTree::alterAnnotationsST<B>([&b](const A&) { return std::vector<B>{b}; }, t);
    }
};

// The elements are the annotations in document order. foldMap is the tree's own: an
// annotation's image before its contents', mconcat of the children's for STConcat.
template <>
struct qz::FoldableInstance<qz::Folvane::Render::Util::SimpleDocTree::SimpleDocTreeF>
    : qz::FoldableDefaults<qz::Folvane::Render::Util::SimpleDocTree::SimpleDocTreeF> {
    template <class A>
    using T = qz::Folvane::Render::Util::SimpleDocTree::SimpleDocTree<A>;
    template <class A, class Fn>
    static bool each(const T<A>& t, Fn&& f) {
        return qz::Folvane::Render::Util::SimpleDocTree::detail::eachAnnotation(t, [&](const A& a) { return static_cast<bool>(f(a)); });
    }
    template <class M, class Fn, class A>
    static M foldMap(Fn&& f, const T<A>& t) {
        return qz::Folvane::Render::Util::SimpleDocTree::detail::walkTree<M>(
            t, [&f](const A& a) { return M(f(a)); }, [](const T<A>&) { return qz::mempty<M>(); },
            [](M&& fa, M&& r) { return qz::MonoidInstance<M>::mappend(std::move(fa), std::move(r)); },
            [](std::vector<M>&& ms) { return qz::mconcat(ms); });
    }
    // From the left: ((mempty <> f a1) <> f a2) ...
    template <class M, class Fn, class A>
    static M foldMap_(Fn&& f, const T<A>& t) {
        M acc = qz::mempty<M>();
        each(t, [&](const A& a) {
            qz::mappendInto(acc, M(f(a)));
            return true;
        });
        return acc;
    }
};

template <>
struct qz::TraversableInstance<qz::Folvane::Render::Util::SimpleDocTree::SimpleDocTreeF>
    : qz::TraversableDefaults<qz::Folvane::Render::Util::SimpleDocTree::SimpleDocTreeF> {
    template <class G, class Fn, class A>
    static auto traverse(Fn&& f, const qz::Folvane::Render::Util::SimpleDocTree::SimpleDocTree<A>& t) {
        return qz::Folvane::Render::Util::SimpleDocTree::traverse<G>(std::forward<Fn>(f), t);
    }
};

// The derived rendering: "STAnn 1 (STConcat [STChar 'a',STLine 2])".
template <qz::Show A>
struct qz::ShowInstance<qz::Folvane::Render::Util::SimpleDocTree::SimpleDocTree<A>>
    : qz::ShowDefaults<qz::Folvane::Render::Util::SimpleDocTree::SimpleDocTree<A>> {
    using T = qz::Folvane::Render::Util::SimpleDocTree::SimpleDocTree<A>;
    using TreeCon = qz::Folvane::Render::Util::SimpleDocTree::TreeCon;
    static void showsPrec(Int d0, const T& t0, String& out) {
        struct Item {
            const T* t; // null: lit
            Int d;
            const char32_t* lit;
        };
        std::vector<Item> todo{Item{&t0, d0, nullptr}};
        while (!todo.empty()) {
            const Item it = todo.back();
            todo.pop_back();
            if (!it.t) {
                out.append(it.lit);
                continue;
            }
            const T& t = *it.t;
            if (t.con() == TreeCon::STEmpty) {
                out.append(U"STEmpty");
                continue;
            }
            const bool paren = it.d >= 11;
            if (paren) out.push_back(U'(');
            switch (t.con()) {
            case TreeCon::STChar:
                out.append(U"STChar ");
                qz::showsPrec(11, t.character(), out);
                break;
            case TreeCon::STText:
                out.append(U"STText ");
                qz::showsPrec(11, t.len(), out);
                out.push_back(U' ');
                qz::showsPrec(11, t.text(), out);
                break;
            case TreeCon::STLine:
                out.append(U"STLine ");
                qz::showsPrec(11, t.indentation(), out);
                break;
            case TreeCon::STAnn:
                out.append(U"STAnn ");
                qz::showsPrec(11, t.annotation(), out);
                out.push_back(U' ');
                if (paren) todo.push_back(Item{nullptr, 0, U")"});
                todo.push_back(Item{&t.subtree(), 11, nullptr});
                continue;
            default: {
                out.append(U"STConcat [");
                if (paren) todo.push_back(Item{nullptr, 0, U")"});
                todo.push_back(Item{nullptr, 0, U"]"});
                const auto& cs = t.children();
                for (std::size_t i = cs.size(); i-- > 0;) {
                    todo.push_back(Item{&cs[i], 0, nullptr});
                    if (i > 0) todo.push_back(Item{nullptr, 0, U","});
                }
                continue;
            }
            }
            if (paren) out.push_back(U')');
        }
    }
};

template <qz::Show A>
struct qz::ShowInstance<qz::Folvane::Render::Util::SimpleDocTree::SimpleDocTok<A>>
    : qz::ShowDefaults<qz::Folvane::Render::Util::SimpleDocTree::SimpleDocTok<A>> {
    using T = qz::Folvane::Render::Util::SimpleDocTree::SimpleDocTok<A>;
    static void showsPrec(Int d, const T& t, String& out) {
        using C = typename T::Con;
        if (t.con == C::TokEmpty) return out.append(U"TokEmpty"), void();
        if (t.con == C::TokAnnPop) return out.append(U"TokAnnPop"), void();
        if (d >= 11) out.push_back(U'(');
        switch (t.con) {
        case C::TokChar:
            out.append(U"TokChar ");
            qz::showsPrec(11, t.ch, out);
            break;
        case C::TokText:
            out.append(U"TokText ");
            qz::showsPrec(11, t.n, out);
            out.push_back(U' ');
            qz::showsPrec(11, t.text, out);
            break;
        case C::TokLine:
            out.append(U"TokLine ");
            qz::showsPrec(11, t.n, out);
            break;
        default:
            out.append(U"TokAnnPush ");
            qz::showsPrec(11, *t.ann, out);
            break;
        }
        if (d >= 11) out.push_back(U')');
    }
};

// The flat description: one alternative per constructor, in declaration order.
template <class A>
struct qz::GenericInstance<qz::Folvane::Render::Util::SimpleDocTree::SimpleDocTree<A>> {
    using T = qz::Folvane::Render::Util::SimpleDocTree::SimpleDocTree<A>;
    using TreeCon = qz::Folvane::Render::Util::SimpleDocTree::TreeCon;
    using Text = qz::Folvane::Internal::StrictText;
    using Rep = std::variant<std::tuple<>, std::tuple<Char>, std::tuple<Int, Text>, std::tuple<Int>, std::tuple<A, T>,
                             std::tuple<std::vector<T>>>;
    static Rep from(const T& t) {
        switch (t.con()) {
        case TreeCon::STEmpty: return Rep(std::in_place_index<0>);
        case TreeCon::STChar: return Rep(std::in_place_index<1>, t.character());
        case TreeCon::STText: return Rep(std::in_place_index<2>, t.len(), t.text());
        case TreeCon::STLine: return Rep(std::in_place_index<3>, t.indentation());
        case TreeCon::STAnn: return Rep(std::in_place_index<4>, t.annotation(), t.subtree());
        default: return Rep(std::in_place_index<5>, t.children());
        }
    }
    static T to(Rep r) {
        switch (r.index()) {
        case 0: return T::STEmpty();
        case 1: return T::STChar(std::get<0>(std::get<1>(r)));
        case 2: return T::STText(std::get<0>(std::get<2>(r)), std::get<1>(std::get<2>(r)));
        case 3: return T::STLine(std::get<0>(std::get<3>(r)));
        case 4: return T::STAnn(std::move(std::get<0>(std::get<4>(r))), std::move(std::get<1>(std::get<4>(r))));
        default: return T::STConcat(std::move(std::get<0>(std::get<5>(r))));
        }
    }
    static constexpr std::array<qz::FieldInfo, 1> one{qz::FieldInfo{"", false}};
    static constexpr std::array<qz::FieldInfo, 1> oneStrict{qz::FieldInfo{"", true}};
    static constexpr std::array<qz::FieldInfo, 2> two{qz::FieldInfo{"", false}, qz::FieldInfo{"", false}};
    static constexpr std::array<qz::FieldInfo, 2> strictLazy{qz::FieldInfo{"", true}, qz::FieldInfo{"", false}};
    static constexpr std::array<qz::ConstructorInfo, 6> constructors{
        qz::ConstructorInfo{"STEmpty", {}},        qz::ConstructorInfo{"STChar", one},
        qz::ConstructorInfo{"STText", strictLazy}, qz::ConstructorInfo{"STLine", oneStrict},
        qz::ConstructorInfo{"STAnn", two},         qz::ConstructorInfo{"STConcat", one},
    };
};
