#pragma once
// The structure of a document as plain data, for looking at it: Diag mirrors Doc constructor
// for constructor, and each function of the document (of the column, the page width, the
// nesting) becomes the list of sample arguments paired with the converted document the
// function gives for each.
//
// Conversion is on demand: diag looks at the outermost constructor only, and every part of the
// result (a sub-document, the document a function gives for a sample) is a qz::Lazy, converted
// (the function called) when that part is first demanded. So an endless document converts at
// once. Its rendering is endless too: showLazy gives it as a lazily made list of characters,
// read as far as wanted; show into a String is for finite ones. An error raised by the
// document's code comes out where its part is demanded, after everything rendered before it.
#include "Folvane/Internal/Types.hpp"

#include "Data/Text/Show.hpp"
#include "qz/Lazy.hpp"
#include "qz/List.hpp"
#include "qz/Show.hpp"

#include <deque>
#include <memory>
#include <span>
#include <utility>
#include <variant>
#include <vector>

namespace qz::Folvane::Internal::Debug {

template <class A>
class Diag {
public:
    using Con = typename Doc<A>::Con;
    using Part = qz::Lazy<Diag>;
    struct Node {
        explicit Node(Con c) noexcept : con(c) {}
        Node(Node&&) noexcept = default;
        Node& operator=(Node&&) = delete;
        ~Node() { releaseParts(*this); }
        Con con;
        qz::Char ch = 0;
        Int n = 0; // Text length, Nest indentation
        StrictText text;
        std::vector<Part> parts;                      // FlatAlt, Cat, Union: two; Nest, Annotated: one
        std::vector<std::pair<Int, Part>> samples;    // Column, Nesting
        std::vector<std::pair<PageWidth, Part>> widths; // WithPageWidth
        AnnField<A> ann; // Annotated: computed when shown
    };

    explicit Diag(std::shared_ptr<const Node> n) noexcept : n_(std::move(n)) {}
    const Node& node() const noexcept { return *n_; }
    Con con() const noexcept { return n_->con; }

    static Diag make(Node n) { return Diag(std::make_shared<const Node>(std::move(n))); }

    // A part given as a view or as its deferred computation.
    struct Field {
        Field(Part q) noexcept : p(std::move(q)) {}
        Field(Diag d) : p(Part::ready(std::move(d))) {}
        Part p;
    };
    using Samples = std::vector<std::pair<Int, Field>>;
    using Widths = std::vector<std::pair<PageWidth, Field>>;

    // The constructors, fields in order. Character, text and indentation are stored as given;
    // the parts, the sample lists' views and the annotation may be deferred.
    static Diag Fail() { return shared(Con::Fail); }
    static Diag Empty() { return shared(Con::Empty); }
    static Diag Char(qz::Char c) {
        Node r(Con::Char);
        r.ch = c;
        return make(std::move(r));
    }
    static Diag Text(Int len, StrictText t) {
        Node r(Con::Text);
        r.n = len;
        r.text = std::move(t);
        return make(std::move(r));
    }
    static Diag Line() { return shared(Con::Line); }
    static Diag FlatAlt(Field x, Field y) { return two(Con::FlatAlt, std::move(x), std::move(y)); }
    static Diag Cat(Field x, Field y) { return two(Con::Cat, std::move(x), std::move(y)); }
    static Diag Nest(Int i, Field x) {
        Node r(Con::Nest);
        r.n = i;
        r.parts.push_back(std::move(x.p));
        return make(std::move(r));
    }
    static Diag Union(Field x, Field y) { return two(Con::Union, std::move(x), std::move(y)); }
    static Diag Column(Samples ps) { return sampled(Con::Column, std::move(ps)); }
    static Diag WithPageWidth(Widths ps) {
        Node r(Con::WithPageWidth);
        r.widths.reserve(ps.size());
        for (auto& [w, f] : ps) r.widths.emplace_back(std::move(w), std::move(f.p));
        return make(std::move(r));
    }
    static Diag Nesting(Samples ps) { return sampled(Con::Nesting, std::move(ps)); }
    static Diag Annotated(AnnField<A> a, Field x) {
        Node r(Con::Annotated);
        r.ann = std::move(a);
        r.parts.push_back(std::move(x.p));
        return make(std::move(r));
    }
    static Diag Annotated(A a, Field x) { return Annotated(AnnField<A>(std::move(a)), std::move(x)); }

private:
    // The constructors without fields: one value each, shared.
    static Diag shared(Con c) {
        static const Diag fail = make(Node(Con::Fail)), empty = make(Node(Con::Empty)), line = make(Node(Con::Line));
        return c == Con::Fail ? fail : c == Con::Empty ? empty : line;
    }
    static Diag two(Con c, Field x, Field y) {
        Node r(c);
        r.parts.reserve(2);
        r.parts.push_back(std::move(x.p));
        r.parts.push_back(std::move(y.p));
        return make(std::move(r));
    }
    static Diag sampled(Con c, Samples ps) {
        Node r(c);
        r.samples.reserve(ps.size());
        for (auto& [k, f] : ps) r.samples.emplace_back(k, std::move(f.p));
        return make(std::move(r));
    }

    // A view forced deep (a long chain of Cats, say) is freed by one loop: a node that goes
    // takes out the parts it alone holds, and the outermost release frees them one by one
    // (each of those handing its own parts to the same loop). Its list is in its own frame,
    // the thread holding a plain pointer, so a view destroyed at exit finds nothing freed.
    static void releaseParts(Node& n) noexcept {
        thread_local std::vector<Diag>* pending = nullptr;
        std::vector<Diag> list;
        std::vector<Diag>& into = pending ? *pending : list;
        auto take = [&into](Part& p) {
            if (Diag* d = p.stealable()) into.push_back(std::move(*d));
        };
        for (Part& p : n.parts) take(p);
        for (auto& sp : n.samples) take(sp.second);
        for (auto& wp : n.widths) take(wp.second);
        if (pending) return;
        pending = &list;
        while (!list.empty()) {
            Diag d = std::move(list.back());
            list.pop_back();
        }
        pending = nullptr;
    }

    std::shared_ptr<const Node> n_;
};

// The view of d, each function called with the samples of its kind, in order.
template <class A>
Diag<A> diag_(std::vector<Int> columns, std::vector<PageWidth> widths, std::vector<Int> nestings, const Doc<A>& d) {
    using G = Diag<A>;
    using N = DocNode<A>;
    using C = typename Doc<A>::Con;
    struct Samples {
        std::vector<Int> cs;
        std::vector<PageWidth> ws;
        std::vector<Int> ns;
    };
    struct Go {
        static G conv(const std::shared_ptr<const Samples>& s, const Doc<A>& d) {
            const N& n = d.node();
            auto part = [&s](const DocField<A>& f) { return typename G::Part([s, f] { return conv(s, f.get()); }); };
            switch (d.con()) {
            case C::Fail: return G::Fail();
            case C::Empty: return G::Empty();
            case C::Line: return G::Line();
            case C::Char: return G::Char(n.template as<typename N::Char>().c);
            case C::Text: return G::Text(n.template as<typename N::Text>().len, n.template as<typename N::Text>().text);
            case C::FlatAlt: return G::FlatAlt(part(n.template as<typename N::FlatAlt>().x), part(n.template as<typename N::FlatAlt>().y));
            case C::Cat: return G::Cat(part(n.template as<typename N::Cat>().x), part(n.template as<typename N::Cat>().y));
            case C::Union: return G::Union(part(n.template as<typename N::Union>().x), part(n.template as<typename N::Union>().y));
            case C::Nest: return G::Nest(n.template as<typename N::Nest>().i, part(n.template as<typename N::Nest>().x));
            case C::Annotated: return G::Annotated(n.template as<typename N::Annotated>().ann, part(n.template as<typename N::Annotated>().x));
            case C::Column:
            case C::Nesting: {
                const auto& f = d.con() == C::Column ? n.template as<typename N::Column>().f : n.template as<typename N::Nesting>().f;
                typename G::Samples ps;
                for (Int k : d.con() == C::Column ? s->cs : s->ns) ps.emplace_back(k, typename G::Part([s, f, k] { return conv(s, f(k)); }));
                return d.con() == C::Column ? G::Column(std::move(ps)) : G::Nesting(std::move(ps));
            }
            case C::WithPageWidth: {
                const auto& f = n.template as<typename N::WithPageWidth>().f;
                typename G::Widths ps;
                for (const PageWidth& w : s->ws) ps.emplace_back(w, typename G::Part([s, f, w] { return conv(s, f(w)); }));
                return G::WithPageWidth(std::move(ps));
            }
            }
            __builtin_unreachable();
        }
    };
    return Go::conv(std::make_shared<const Samples>(Samples{std::move(columns), std::move(widths), std::move(nestings)}), d);
}

// diag_ with the column 10, the default page width and the nesting 10.
template <class A>
Diag<A> diag(const Doc<A>& d) {
    return diag_({10}, {defaultPageWidth()}, {10}, d);
}

namespace detail {
// The derived rendering, one piece at a time from an explicit stack, so that an endless view
// is rendered as far as asked and a deep one in constant C++ stack.
template <class A>
class DiagShow {
public:
    DiagShow(Int d, Diag<A> g) { todo_.push_back(Item{g, d}); }

    bool done() const noexcept { return todo_.empty(); }
    // Renders the next piece into out. A part that raises stays on the stack: the error comes
    // again if asked again.
    void step(String& out) {
        Item& top = todo_.back();
        if (std::holds_alternative<const char32_t*>(top.v)) {
            out.append(std::get<const char32_t*>(top.v));
            todo_.pop_back();
            return;
        }
        if (auto* p = std::get_if<typename Diag<A>::Part>(&top.v)) {
            Diag<A> g = p->force();
            top.v = std::move(g);
        }
        const Diag<A> g = std::get<Diag<A>>(top.v);
        const Int d = top.d;
        todo_.pop_back();
        expand(g, d, out);
    }

private:
    using Con = typename Diag<A>::Con;
    struct Item {
        std::variant<Diag<A>, typename Diag<A>::Part, const char32_t*> v;
        Int d = 0;
    };

    void lit(const char32_t* s) { todo_.push_back(Item{s, 0}); }

    void expand(const Diag<A>& g, Int d, String& out) {
        const auto& n = g.node();
        static constexpr const char32_t* names[] = {U"Fail",  U"Empty",  U"Char ",          U"Text ",    U"Line",
                                                    U"FlatAlt ", U"Cat ", U"Nest ", U"Union ", U"Column ",
                                                    U"WithPageWidth ", U"Nesting ", U"Annotated "};
        if (n.con == Con::Fail || n.con == Con::Empty || n.con == Con::Line) {
            out.append(names[static_cast<int>(n.con)]);
            return;
        }
        const bool paren = d >= 11;
        if (paren) out.push_back(U'(');
        out.append(names[static_cast<int>(n.con)]);
        // Pieces still to come go on the stack in reverse.
        if (paren) lit(U")");
        switch (n.con) {
        case Con::Char: qz::showsPrec(11, n.ch, out); break;
        case Con::Text:
            qz::showsPrec(11, n.n, out);
            out.push_back(U' ');
            qz::showsPrec(11, n.text, out);
            break;
        case Con::FlatAlt:
        case Con::Cat:
        case Con::Union:
            todo_.push_back(Item{n.parts[1], 11});
            lit(U" ");
            todo_.push_back(Item{n.parts[0], 11});
            break;
        case Con::Nest:
            qz::showsPrec(11, n.n, out);
            out.push_back(U' ');
            todo_.push_back(Item{n.parts[0], 11});
            break;
        case Con::Annotated:
            qz::showsPrec(11, *n.ann, out);
            out.push_back(U' ');
            todo_.push_back(Item{n.parts[0], 11});
            break;
        case Con::Column:
        case Con::Nesting: pairs(n.samples, out); break;
        default: pairs(n.widths, out); break;
        }
    }

    template <class K>
    void pairs(const std::vector<std::pair<K, typename Diag<A>::Part>>& ps, String& out) {
        out.push_back(U'[');
        lit(U"]");
        for (std::size_t i = ps.size(); i-- > 0;) {
            lit(U")");
            todo_.push_back(Item{ps[i].second, 0});
            firsts_.emplace_back();
            qz::showsPrec(0, ps[i].first, firsts_.back());
            firsts_.back().push_back(U',');
            firsts_.back().insert(firsts_.back().begin(), U'(');
            if (i > 0) firsts_.back().insert(firsts_.back().begin(), U',');
            lit(firsts_.back().c_str());
        }
    }

    std::vector<Item> todo_;
    // The rendered sample values, which literal items point into (a deque keeps them in place).
    std::deque<String> firsts_;
};
} // namespace detail

// The rendering as a lazily made list of characters, made a few pieces at a time.
template <class A>
List<Char> showLazy(const Diag<A>& g) {
    struct Gen {
        static List<Char> next(std::shared_ptr<detail::DiagShow<A>> m) {
            if (m->done()) return List<Char>();
            String chunk;
            try {
                while (!m->done() && chunk.size() < 64) m->step(chunk);
            } catch (...) {
                if (chunk.empty()) throw;
            }
            return List<Char>::consAll(std::span<Char>(chunk), List<Char>::defer([m] { return next(m); }));
        }
    };
    auto m = std::make_shared<detail::DiagShow<A>>(0, g);
    return List<Char>::defer([m] { return Gen::next(m); });
}

} // namespace qz::Folvane::Internal::Debug

template <qz::Show A>
struct qz::ShowInstance<qz::Folvane::Internal::Debug::Diag<A>> : qz::ShowDefaults<qz::Folvane::Internal::Debug::Diag<A>> {
    static void showsPrec(Int d, const qz::Folvane::Internal::Debug::Diag<A>& g, String& out) {
        qz::Folvane::Internal::Debug::detail::DiagShow<A> m(d, g);
        while (!m.done()) m.step(out);
    }
};
