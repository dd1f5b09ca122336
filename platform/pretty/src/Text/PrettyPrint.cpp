#include "Text/PrettyPrint.hpp"

#include "qz/Show.hpp"

#include <cmath>
#include <utility>

namespace qz::Text::PrettyPrint {

namespace detail {

using P = std::shared_ptr<const Node>;

// A child that may still have to be computed: forced on first use, then kept.
struct Lazy {
    mutable P v;
    mutable std::function<P()> f;
    Lazy() = default;
    Lazy(P p) : v(std::move(p)) {} // NOLINT(google-explicit-constructor)
    template <class F>
        requires std::is_invocable_r_v<P, F>
    Lazy(F fn) : f(std::move(fn)) {} // NOLINT(google-explicit-constructor)
    const P& get() const {
        if (f) {
            P r = f();
            f = nullptr;
            v = std::move(r);
        }
        return v;
    }
};

// The empty document is the null pointer. TextBeside holds a piece of width n before the rest
// `a`; Nest indents `a` by n; Union offers `a` (whose first line is longer) and `b`, which lay
// out the same text; Beside and Above are compositions not yet reduced (g: with a space / no
// overlap).
enum class K : unsigned char { NilAbove, TextBeside, Nest, Union, NoDoc, Beside, Above };

struct Node {
    K k;
    bool g = false;
    bool chr = false;
    Char c = 0;
    Int n = 0;
    std::shared_ptr<const String> s;
    Lazy a, b;
    ~Node();
};

namespace {
// Long chains of nodes (and of the computations that would build them) are released one by
// one, not recursively.
struct Remains {
    P v;
    std::function<P()> f;
};
thread_local std::vector<Remains> graveyard;
thread_local bool draining = false;
} // namespace

Node::~Node() {
    bool top = !draining;
    draining = true;
    for (Lazy* l : {&a, &b})
        if (l->v || l->f) graveyard.push_back(Remains{std::move(l->v), std::move(l->f)});
    if (top) {
        while (!graveyard.empty()) {
            Remains r = std::move(graveyard.back());
            graveyard.pop_back();
        }
        draining = false;
    }
}

namespace {

P mk(K k, Lazy a = {}, Lazy b = {}, Int n = 0, bool g = false) {
    auto node = std::make_shared<Node>();
    node->k = k;
    node->a = std::move(a);
    node->b = std::move(b);
    node->n = n;
    node->g = g;
    return node;
}

const P& noDoc() {
    static const P d = mk(K::NoDoc);
    return d;
}

P textBesideOf(const Node& t, Lazy rest) {
    auto node = std::make_shared<Node>();
    node->k = K::TextBeside;
    node->chr = t.chr;
    node->c = t.c;
    node->s = t.s;
    node->n = t.n;
    node->a = std::move(rest);
    return node;
}
P strBeside(std::shared_ptr<const String> s, Int width, Lazy rest) {
    auto node = std::make_shared<Node>();
    node->k = K::TextBeside;
    node->s = std::move(s);
    node->n = width;
    node->a = std::move(rest);
    return node;
}
P chrBeside(Char c, Lazy rest) {
    auto node = std::make_shared<Node>();
    node->k = K::TextBeside;
    node->chr = true;
    node->c = c;
    node->n = 1;
    node->a = std::move(rest);
    return node;
}
P nilAbove(Lazy p) { return mk(K::NilAbove, std::move(p)); }
P nest_(Int k, Lazy p) { return mk(K::Nest, std::move(p), {}, k); }
P union_(Lazy p, Lazy q) { return mk(K::Union, std::move(p), std::move(q)); }

P mkNest(Int k, P p) {
    while (p && p->k == K::Nest) {
        k += p->n;
        p = p->a.get();
    }
    if (!p) return nullptr;
    if (p->k == K::NoDoc) return p;
    if (k == 0) return p;
    return nest_(k, p);
}
P mkUnion(const P& p, Lazy q) {
    if (!p) return nullptr;
    return union_(p, std::move(q));
}

P reduceDoc(const P& p);
P beside(const P& p, bool g, const P& q);
P above(const P& p, bool g, const P& q);
P aboveNest(const P& p, bool g, Int k, const P& q);

P nilAboveNest(bool g, Int k, P q) {
    while (q && q->k == K::Nest) {
        k += q->n;
        q = q->a.get();
    }
    if (!q) return nullptr;
    if (!g && k > 0) return strBeside(std::make_shared<const String>(static_cast<std::size_t>(k), U' '), k, q);
    return nilAbove(mkNest(k, q));
}

P nilBeside(bool g, P p) {
    while (p && p->k == K::Nest) p = p->a.get();
    if (!p) return nullptr;
    if (g) return chrBeside(U' ', p);
    return p;
}

// p $g$ nest k q, p reduced.
P aboveNest(const P& p, bool g, Int k, const P& q) {
    if (!p) return mkNest(k, q);
    switch (p->k) {
    case K::NoDoc: return p;
    case K::Union:
        return union_([=] { return aboveNest(p->a.get(), g, k, q); }, [=] { return aboveNest(p->b.get(), g, k, q); });
    case K::Nest: return nest_(p->n, [=] { return aboveNest(p->a.get(), g, k - p->n, q); });
    case K::NilAbove: return nilAbove([=] { return aboveNest(p->a.get(), g, k, q); });
    case K::TextBeside: {
        Int k1 = k - p->n;
        return textBesideOf(*p, [=] {
            const P& rest = p->a.get();
            if (!rest) return nilAboveNest(g, k1, q);
            return aboveNest(rest, g, k1, q);
        });
    }
    default: return aboveNest(reduceDoc(p), g, k, q);
    }
}

P above(const P& p, bool g, const P& q) {
    if (p && p->k == K::Above) {
        P inner = above(p->b.get(), g, q);
        return above(p->a.get(), p->g, inner);
    }
    return aboveNest(reduceDoc(p), g, 0, q);
}

P beside(const P& p, bool g, const P& q) {
    if (!p) return q;
    switch (p->k) {
    case K::NoDoc: return p;
    case K::Union: return union_([=] { return beside(p->a.get(), g, q); }, [=] { return beside(p->b.get(), g, q); });
    case K::Nest: return nest_(p->n, [=] { return beside(p->a.get(), g, q); });
    case K::Beside:
        if (p->g == g) return beside(p->a.get(), g, beside(p->b.get(), g, q));
        return beside(reduceDoc(p), g, q);
    case K::Above: return beside(reduceDoc(p), g, q);
    case K::NilAbove: return nilAbove([=] { return beside(p->a.get(), g, q); });
    case K::TextBeside:
        return textBesideOf(*p, [=] {
            const P& rest = p->a.get();
            if (!rest) return nilBeside(g, q);
            return beside(rest, g, q);
        });
    }
    return p;
}

// Compositions nest to the right (the list operations build them so): the spine is walked in
// a loop and combined from its end, so a long list does not recurse.
P reduceDoc(const P& p) {
    std::vector<const Node*> spine;
    P cur = p;
    while (cur && (cur->k == K::Beside || cur->k == K::Above)) {
        spine.push_back(cur.get());
        cur = cur->b.get();
    }
    for (std::size_t i = spine.size(); i > 0; --i) {
        const Node* n = spine[i - 1];
        cur = n->k == K::Beside ? beside(n->a.get(), n->g, cur) : above(n->a.get(), n->g, cur);
    }
    return cur;
}

P oneLiner(const P& p) {
    if (!p) return p;
    switch (p->k) {
    case K::NoDoc: return p;
    case K::NilAbove: return noDoc();
    case K::TextBeside: return textBesideOf(*p, [=] { return oneLiner(p->a.get()); });
    case K::Nest: return nest_(p->n, [=] { return oneLiner(p->a.get()); });
    case K::Union: return oneLiner(p->a.get());
    default: return oneLiner(reduceDoc(p));
    }
}

bool plainText(const P& p) { return p && p->k == K::TextBeside && !p->a.v && !p->a.f; }
void appendText(const Node& n, String& s) {
    if (n.chr)
        s.push_back(n.c);
    else
        s += *n.s;
}

// Two short pieces of text side by side are one piece: the same layout, and a document built
// up from many small pieces then costs a copy of its text instead of a node per piece and level.
// Only short pieces merge, so no text is copied more than a bounded number of times.
constexpr std::size_t mergeLimit = 128;
std::size_t pieceLength(const Node& n) { return n.chr ? 1 : n.s->size(); }
P besideRaw(P p, bool g, P q) {
    if (!q) return p;
    if (!p) return q;
    if (plainText(p) && plainText(q) && pieceLength(*p) + pieceLength(*q) < mergeLimit) {
        String s;
        s.reserve(pieceLength(*p) + pieceLength(*q) + 1);
        appendText(*p, s);
        if (g) s.push_back(U' ');
        appendText(*q, s);
        return strBeside(std::make_shared<const String>(std::move(s)), p->n + q->n + (g ? 1 : 0), P());
    }
    return mk(K::Beside, std::move(p), std::move(q), 0, g);
}
P aboveRaw(P p, bool g, P q) {
    if (!q) return p;
    if (!p) return q;
    return mk(K::Above, std::move(p), std::move(q), 0, g);
}

using Docs = std::shared_ptr<const std::vector<P>>;

// The documents from index i on, right-nested, empty ones left out.
P foldBeside(const Docs& ds, std::size_t i, bool g) {
    P r;
    for (std::size_t j = ds->size(); j > i; --j) r = besideRaw((*ds)[j - 1], g, std::move(r));
    return r;
}
P foldAbove(const Docs& ds, std::size_t i) {
    P r;
    for (std::size_t j = ds->size(); j > i; --j) r = aboveRaw((*ds)[j - 1], false, std::move(r));
    return r;
}

P sepX(bool g, const Docs& ds, std::size_t i);
P sep1(bool g, const P& p, Int k, const Docs& ys, std::size_t i);

P sepNB(bool g, P p, Int k, const Docs& ys, std::size_t i) {
    while (p && p->k == K::Nest) p = p->a.get();
    if (!p) {
        P rest = reduceDoc(foldBeside(ys, i, g));
        return mkUnion(oneLiner(nilBeside(g, rest)), [=] { return nilAboveNest(false, k, reduceDoc(foldAbove(ys, i))); });
    }
    return sep1(g, p, k, ys, i);
}

// sep (p : map (nest k) ys), p reduced.
P sep1(bool g, const P& p, Int k, const Docs& ys, std::size_t i) {
    if (!p) return mkNest(k, sepX(g, ys, i));
    switch (p->k) {
    case K::NoDoc: return p;
    case K::Union:
        return union_([=] { return sep1(g, p->a.get(), k, ys, i); },
                      [=] { return aboveNest(p->b.get(), false, k, reduceDoc(foldAbove(ys, i))); });
    case K::Nest: return nest_(p->n, [=] { return sep1(g, p->a.get(), k - p->n, ys, i); });
    case K::NilAbove: return nilAbove([=] { return aboveNest(p->a.get(), false, k, reduceDoc(foldAbove(ys, i))); });
    case K::TextBeside: return textBesideOf(*p, [=] { return sepNB(g, p->a.get(), k - p->n, ys, i); });
    default: return sep1(g, reduceDoc(p), k, ys, i);
    }
}

P sepX(bool g, const Docs& ds, std::size_t i) {
    while (i < ds->size() && !(*ds)[i]) ++i;
    if (i == ds->size()) return nullptr;
    return sep1(g, reduceDoc((*ds)[i]), 0, ds, i + 1);
}

P fill(bool g, const Docs& ds, std::size_t i);
P fill1(bool g, const P& p, Int k, const Docs& ys, std::size_t i);

P fillNBE(bool g, Int k, const Docs& ys, std::size_t i) {
    const P& y = (*ys)[i];
    Int k1 = g ? k - 1 : k;
    P one = oneLiner(reduceDoc(y));
    if (one && one->k == K::Nest) one = one->a.get();
    return mkUnion(nilBeside(g, fill1(g, one, k1, ys, i + 1)), [=] { return nilAboveNest(false, k, fill(g, ys, i)); });
}

P fillNB(bool g, P p, Int k, const Docs& ys, std::size_t i) {
    while (p && p->k == K::Nest) p = p->a.get();
    if (!p) {
        while (i < ys->size() && !(*ys)[i]) ++i;
        if (i == ys->size()) return nullptr;
        return fillNBE(g, k, ys, i);
    }
    return fill1(g, p, k, ys, i);
}

P fill1(bool g, const P& p, Int k, const Docs& ys, std::size_t i) {
    if (!p) return mkNest(k, fill(g, ys, i));
    switch (p->k) {
    case K::NoDoc: return p;
    case K::Union:
        return union_([=] { return fill1(g, p->a.get(), k, ys, i); },
                      [=] { return aboveNest(p->b.get(), false, k, fill(g, ys, i)); });
    case K::Nest: return nest_(p->n, [=] { return fill1(g, p->a.get(), k - p->n, ys, i); });
    case K::NilAbove: return nilAbove([=] { return aboveNest(p->a.get(), false, k, fill(g, ys, i)); });
    case K::TextBeside: return textBesideOf(*p, [=] { return fillNB(g, p->a.get(), k - p->n, ys, i); });
    default: return fill1(g, reduceDoc(p), k, ys, i);
    }
}

P fill(bool g, const Docs& ds, std::size_t i) {
    while (i < ds->size() && !(*ds)[i]) ++i;
    if (i == ds->size()) return nullptr;
    return fill1(g, reduceDoc((*ds)[i]), 0, ds, i + 1);
}

Docs docsOf(const std::vector<Doc>& ds) {
    auto v = std::make_shared<std::vector<P>>();
    v->reserve(ds.size());
    for (const Doc& d : ds) v->push_back(d.ptr());
    return v;
}

// Does the first line of p fit in n columns?
bool fits(Int n, P p) {
    for (;;) {
        if (n < 0) return false;
        if (!p) return true;
        switch (p->k) {
        case K::NoDoc: return false;
        case K::NilAbove: return true;
        case K::TextBeside:
            n -= p->n;
            p = p->a.get();
            break;
        case K::Nest: p = p->a.get(); break;
        default: return true; // not reached: best leaves only text, lines and nesting
        }
    }
}

struct Best {
    Int ribbon;
    P get(Int w, const P& p) const;
    P get1(Int w, Int sl, const P& p) const;
};

P Best::get(Int w, const P& p) const {
    if (!p) return p;
    switch (p->k) {
    case K::NoDoc: return p;
    case K::NilAbove: return nilAbove([=, this] { return get(w, p->a.get()); });
    case K::TextBeside: return textBesideOf(*p, [=, this] { return get1(w, p->n, p->a.get()); });
    case K::Nest: return nest_(p->n, [=, this] { return get(w - p->n, p->a.get()); });
    case K::Union: {
        P a = get(w, p->a.get());
        if (fits(w < ribbon ? w : ribbon, a)) return a;
        return get(w, p->b.get());
    }
    default: return get(w, reduceDoc(p));
    }
}

P Best::get1(Int w, Int sl, const P& p) const {
    if (!p) return p;
    switch (p->k) {
    case K::NoDoc: return p;
    case K::NilAbove: return nilAbove([=, this] { return get(w - sl, p->a.get()); });
    case K::TextBeside: return textBesideOf(*p, [=, this] { return get1(w, sl + p->n, p->a.get()); });
    case K::Nest: return get1(w, sl, p->a.get());
    case K::Union: {
        P a = get1(w, sl, p->a.get());
        Int room = (w < ribbon ? w : ribbon) - sl;
        if (fits(room, a)) return a;
        return get1(w, sl, p->b.get());
    }
    default: return get1(w, sl, reduceDoc(p));
    }
}

} // namespace
} // namespace detail

using detail::K;
using detail::P;

Doc empty() { return Doc(); }
bool isEmpty(const Doc& d) { return d.node() == nullptr; }

Doc sizedText(Int width, String s) {
    return Doc(detail::strBeside(std::make_shared<const String>(std::move(s)), width, detail::P()));
}
Doc text(String s) {
    Int w = static_cast<Int>(s.size());
    return sizedText(w, std::move(s));
}
Doc zeroWidthText(String s) { return sizedText(0, std::move(s)); }
Doc char_(Char c) { return Doc(detail::chrBeside(c, detail::P())); }
Doc int_(Int i) { return text(show(i)); }
Doc double_(Double d) { return text(show(d)); }
Doc float_(Float f) { return text(show(f)); }

#define QZ_CHAR_DOC(name, ch)                                                                                    \
    Doc name() {                                                                                                 \
        static const Doc d = char_(ch);                                                                          \
        return d;                                                                                                \
    }
QZ_CHAR_DOC(semi, U';')
QZ_CHAR_DOC(comma, U',')
QZ_CHAR_DOC(colon, U':')
QZ_CHAR_DOC(space, U' ')
QZ_CHAR_DOC(equals, U'=')
QZ_CHAR_DOC(lparen, U'(')
QZ_CHAR_DOC(rparen, U')')
QZ_CHAR_DOC(lbrack, U'[')
QZ_CHAR_DOC(rbrack, U']')
QZ_CHAR_DOC(lbrace, U'{')
QZ_CHAR_DOC(rbrace, U'}')
#undef QZ_CHAR_DOC

namespace {
Doc between(Doc l, Doc d, Doc r) { return append(append(std::move(l), std::move(d)), std::move(r)); }
} // namespace
Doc parens(Doc d) { return between(lparen(), std::move(d), rparen()); }
Doc brackets(Doc d) { return between(lbrack(), std::move(d), rbrack()); }
Doc braces(Doc d) { return between(lbrace(), std::move(d), rbrace()); }
Doc quotes(Doc d) { return between(char_(U'\''), std::move(d), char_(U'\'')); }
Doc doubleQuotes(Doc d) { return between(char_(U'"'), std::move(d), char_(U'"')); }

Doc append(Doc p, Doc q) { return Doc(detail::besideRaw(p.ptr(), false, q.ptr())); }
Doc appendSpace(Doc p, Doc q) { return Doc(detail::besideRaw(p.ptr(), true, q.ptr())); }
Doc above(Doc p, Doc q) { return Doc(detail::aboveRaw(p.ptr(), false, q.ptr())); }
Doc aboveNoOverlap(Doc p, Doc q) { return Doc(detail::aboveRaw(p.ptr(), true, q.ptr())); }

Doc hcat(const std::vector<Doc>& ds) { return Doc(detail::foldBeside(detail::docsOf(ds), 0, false)); }
Doc hsep(const std::vector<Doc>& ds) { return Doc(detail::foldBeside(detail::docsOf(ds), 0, true)); }
Doc vcat(const std::vector<Doc>& ds) { return Doc(detail::foldAbove(detail::docsOf(ds), 0)); }
Doc sep(const std::vector<Doc>& ds) { return Doc(detail::sepX(true, detail::docsOf(ds), 0)); }
Doc cat(const std::vector<Doc>& ds) { return Doc(detail::sepX(false, detail::docsOf(ds), 0)); }
Doc fsep(const std::vector<Doc>& ds) { return Doc(detail::fill(true, detail::docsOf(ds), 0)); }
Doc fcat(const std::vector<Doc>& ds) { return Doc(detail::fill(false, detail::docsOf(ds), 0)); }
Doc nest(Int k, Doc d) { return Doc(detail::mkNest(k, detail::reduceDoc(d.ptr()))); }
Doc hang(Doc d1, Int k, Doc d2) { return sep({std::move(d1), nest(k, std::move(d2))}); }

std::vector<Doc> punctuate(const Doc& p, std::vector<Doc> ds) {
    for (std::size_t i = 0; i + 1 < ds.size(); ++i) ds[i] = append(std::move(ds[i]), p);
    return ds;
}

String fullRender(Mode, Int lineLength, Double ribbonsPerLine,
                  const std::function<void(const TextDetails&, String&)>& txt, String end, const Doc& d) {
    Int ribbon = static_cast<Int>(std::lround(static_cast<Double>(lineLength) / ribbonsPerLine));
    detail::Best best{ribbon};
    P p = best.get(lineLength, detail::reduceDoc(d.ptr()));
    String out;
    static const String newline = U"\n";
    // Walks the chosen layout: k is the current indentation, atStart whether the line is empty.
    Int k = 0;
    bool atStart = true;
    while (p) {
        switch (p->k) {
        case K::Nest:
            if (atStart) k += p->n;
            p = p->a.get();
            break;
        case K::NilAbove:
            txt(TextDetails{false, 0, &newline}, out);
            atStart = true;
            p = p->a.get();
            break;
        case K::TextBeside:
            if (atStart) {
                if (k > 0) {
                    String ind(static_cast<std::size_t>(k), U' ');
                    txt(TextDetails{false, 0, &ind}, out);
                }
                atStart = false;
            }
            txt(p->chr ? TextDetails{true, p->c, nullptr} : TextDetails{false, 0, p->s.get()}, out);
            k += p->n;
            p = p->a.get();
            break;
        default: p = nullptr; break; // no layout fits at all: nothing more is written
        }
    }
    out += end;
    return out;
}

namespace {
void plainText(const TextDetails& t, String& out) {
    if (t.isChr)
        out.push_back(t.chr);
    else
        out += *t.str;
}
} // namespace

String renderStyle(const Style& s, const Doc& d) {
    return fullRender(s.mode, s.lineLength, s.ribbonsPerLine, plainText, String(), d);
}
String render(const Doc& d) { return renderStyle(style, d); }

} // namespace qz::Text::PrettyPrint
