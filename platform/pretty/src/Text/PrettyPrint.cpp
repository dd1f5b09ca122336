#include "Text/PrettyPrint.hpp"

#include "qz/Show.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace qz::Text::PrettyPrint {

namespace detail {

using P = std::shared_ptr<const Node>;

// The empty document is the null pointer, and no node holds an empty operand. Beside and Above
// carry g: with a space between / never overlapped. A list holds two or more documents laid out
// all beside (hcat, hsep), all above (vcat), beside when they fit and else above (sep, cat), or
// filled line by line (fsep, fcat).
enum class K : unsigned char { Text, Char, Beside, Above, Nest, List };
enum class L : unsigned char { Hcat, Hsep, Vcat, Sep, Cat, FSep, FCat };

struct Node {
    K k;
    explicit Node(K kind) : k(kind) {}
};
struct TextNode : Node {
    Int width;
    String s;
    TextNode(Int w, String str) : Node(K::Text), width(w), s(std::move(str)) {}
};
struct CharNode : Node {
    Char c;
    explicit CharNode(Char ch) : Node(K::Char), c(ch) {}
};
struct PairNode : Node {
    bool g;
    P a, b;
    PairNode(K kind, bool gap, P p, P q) : Node(kind), g(gap), a(std::move(p)), b(std::move(q)) {}
    ~PairNode();
};
struct NestNode : Node {
    Int n;
    P a;
    NestNode(Int k, P p) : Node(K::Nest), n(k), a(std::move(p)) {}
    ~NestNode();
};
struct ListNode : Node {
    L l;
    std::vector<P> items;
    ListNode(L kind, std::vector<P> ds) : Node(K::List), l(kind), items(std::move(ds)) {}
    ~ListNode();
};

const TextNode& asText(const Node& n) { return static_cast<const TextNode&>(n); }
const PairNode& asPair(const Node& n) { return static_cast<const PairNode&>(n); }
const NestNode& asNest(const Node& n) { return static_cast<const NestNode&>(n); }
const ListNode& asList(const Node& n) { return static_cast<const ListNode&>(n); }

namespace {
// Documents nest as deeply as what they print: a dying node leaves its parts to the outermost
// release, which frees them one by one.
[[gnu::tls_model("initial-exec")]] thread_local std::vector<P> graveyard;
[[gnu::tls_model("initial-exec")]] thread_local bool draining = false;

void bury(P& p) {
    if (p) graveyard.push_back(std::move(p));
}
void drain(bool top) {
    if (!top) return;
    while (!graveyard.empty()) {
        P p = std::move(graveyard.back());
        graveyard.pop_back();
    }
    draining = false;
}
bool startRelease() {
    bool top = !draining;
    draining = true;
    return top;
}
} // namespace

PairNode::~PairNode() {
    bool top = startRelease();
    bury(a);
    bury(b);
    drain(top);
}
NestNode::~NestNode() {
    bool top = startRelease();
    bury(a);
    drain(top);
}
ListNode::~ListNode() {
    bool top = startRelease();
    for (P& p : items) bury(p);
    drain(top);
}

namespace {

// Text nodes are made mutable, so that one nobody else holds may grow in place.
P textOf(Int width, String s) { return std::make_shared<TextNode>(width, std::move(s)); }

// Two short pieces of text side by side are one piece: the same layout with one node fewer. Only
// short pieces merge, so no text is copied more than a bounded number of times.
constexpr std::size_t mergeLimit = 64;
bool plain(const P& p) { return p->k == K::Char || (p->k == K::Text && asText(*p).s.size() < mergeLimit); }
Int widthOf(const Node& n) { return n.k == K::Char ? 1 : asText(n).width; }
void appendTo(const Node& n, String& s) {
    if (n.k == K::Char)
        s.push_back(static_cast<const CharNode&>(n).c);
    else
        s += asText(n).s;
}

P pair(K k, P p, bool g, P q) {
    if (!q) return p;
    if (!p) return q;
    if (k == K::Beside && plain(p) && plain(q)) {
        if (p->k == K::Text && p.use_count() == 1) {
            TextNode& t = const_cast<TextNode&>(asText(*p));
            if (g) t.s.push_back(U' ');
            appendTo(*q, t.s);
            t.width += widthOf(*q) + (g ? 1 : 0);
            return p;
        }
        String s;
        appendTo(*p, s);
        if (g) s.push_back(U' ');
        appendTo(*q, s);
        return textOf(widthOf(*p) + widthOf(*q) + (g ? 1 : 0), std::move(s));
    }
    return std::make_shared<const PairNode>(k, g, std::move(p), std::move(q));
}

P list(L l, const std::vector<Doc>& ds) {
    std::vector<P> items;
    items.reserve(ds.size());
    for (const Doc& d : ds)
        if (d.ptr()) items.push_back(d.ptr());
    if (items.empty()) return nullptr;
    if (items.size() == 1) return std::move(items[0]);
    return std::make_shared<const ListNode>(l, std::move(items));
}

P nestOf(Int k, P p) {
    if (!p) return p;
    if (p->k == K::Nest) {
        k += asNest(*p).n;
        p = asNest(*p).a;
    }
    if (k == 0) return p;
    return std::make_shared<const NestNode>(k, std::move(p));
}

// The indentation of a document's first line relative to where the document starts a line.
Int leadingNest(const Node* n) {
    Int k = 0;
    for (;;) {
        switch (n->k) {
        case K::Nest:
            k += asNest(*n).n;
            n = asNest(*n).a.get();
            break;
        case K::Beside:
        case K::Above: n = asPair(*n).a.get(); break;
        case K::List: n = asList(*n).items.front().get(); break;
        default: return k;
        }
    }
}

// ---- rendering ------------------------------------------------------------------------------------

// What is left to lay out: a persistent list of steps (indices into one arena), so a choice keeps
// the rest of the document by keeping one index.
enum class Op : unsigned char {
    Lay,       // lay out node, starting a line at column origin
    Join,      // node below what was laid out, at origin; g: never on the same line
    Horiz,     // items i.. of a list beside what was laid out, with spaces for g
    Vert,      // items i.. of a list below what was laid out, at origin
    SepAfter,  // the first item of a sep or cat is laid out (it began when `lines` lines were done)
    FillNext,  // item i of a fill follows an item that began when `lines` lines were done
    FillBreak, // item i of a fill starts a line at origin
};
constexpr std::uint32_t none = UINT32_MAX;

struct Step {
    Op op;
    bool oneLine; // inside a layout that must stay on one line
    bool g;
    const Node* node;
    Int origin;
    Int i;
    Int lines;
    std::uint32_t next;
};

// A piece of the chosen layout: text, a character, n spaces, or a line break.
struct Piece {
    enum class T : unsigned char { Str, Chr, Spaces, Newline } t;
    Char c;
    Int n;
    const String* s;
};

const Node* spaceNode() {
    static const P d = std::make_shared<const CharNode>(U' ');
    return d.get();
}

using Txt = std::function<void(const TextDetails&, String&)>;

class Renderer {
public:
    // With no text printer, pieces are appended to out as they are.
    Renderer(Int lineLength, Int ribbon, const Txt* txt, String& out)
        : lineLength_(lineLength), ribbon_(ribbon), txt_(txt), out_(out) {}

    void run(const Node* root) {
        if (root) push(Step{Op::Lay, false, false, root, 0, 0, 0, none});
        while (k_ != none) {
            std::uint32_t at = k_;
            Step s = steps_[at];
            k_ = s.next;
            // A step pushed since the innermost pending choice is not needed to undo it.
            if (at + 1 == steps_.size() && at >= (choices_.empty() ? 0 : choices_.back().steps)) steps_.pop_back();
            step(s);
        }
        deliver();
    }

private:
    // The state a choice returns to when its first layout does not fit.
    struct Choice {
        std::uint32_t k;
        Int col, lineIndent, lines;
        bool fresh;
        std::size_t pieces, steps;
        Step second;
    };

    Int lineLength_, ribbon_;
    const Txt* txt_;
    String& out_;
    String spaces_;
    std::vector<Step> steps_;
    std::uint32_t k_ = none;
    std::vector<Piece> pieces_; // laid out since the outermost pending choice
    std::vector<Choice> choices_; // pending, all on the current line
    Int col_ = 0;        // the column after the last piece
    Int lineIndent_ = 0; // where the current line's text began
    Int lines_ = 0;      // line breaks so far
    bool fresh_ = true;  // nothing on the current line yet

    void push(Step s) {
        s.next = k_;
        steps_.push_back(s);
        k_ = static_cast<std::uint32_t>(steps_.size() - 1);
    }
    // The node is read when the step comes up; fetching it now hides most of the wait for
    // documents larger than the caches.
    void lay(const Node* n, Int origin, bool oneLine) {
        __builtin_prefetch(n);
        push(Step{Op::Lay, oneLine, false, n, origin, 0, 0, none});
    }

    // A piece goes out at once unless a pending choice may still take it back.
    void emit(const Piece& p) {
        if (choices_.empty())
            write(p);
        else
            pieces_.push_back(p);
    }
    void write(const Piece& p) {
        static const String newline = U"\n";
        if (!txt_) {
            switch (p.t) {
            case Piece::T::Str: out_ += *p.s; break;
            case Piece::T::Chr: out_.push_back(p.c); break;
            case Piece::T::Newline: out_.push_back(U'\n'); break;
            case Piece::T::Spaces: out_.append(static_cast<std::size_t>(p.n), U' '); break;
            }
            return;
        }
        switch (p.t) {
        case Piece::T::Str: (*txt_)(TextDetails{false, 0, p.s}, out_); break;
        case Piece::T::Chr: (*txt_)(TextDetails{true, p.c, nullptr}, out_); break;
        case Piece::T::Newline: (*txt_)(TextDetails{false, 0, &newline}, out_); break;
        case Piece::T::Spaces:
            spaces_.assign(static_cast<std::size_t>(p.n), U' ');
            (*txt_)(TextDetails{false, 0, &spaces_}, out_);
            break;
        }
    }
    void deliver() {
        for (const Piece& p : pieces_) write(p);
        pieces_.clear();
    }

    // Text on a line may not pass the end of the line nor take more than a ribbon: a choice whose
    // first layout breaks that on its line takes its second, and false tells the caller that what
    // it was laying out is abandoned.
    bool piece(Piece p, Int width, Int origin) {
        if (fresh_) {
            lineIndent_ = origin;
            if (origin > 0) emit(Piece{Piece::T::Spaces, 0, origin, nullptr});
            col_ = origin;
            fresh_ = false;
        }
        emit(p);
        col_ += width;
        if (!choices_.empty() && col_ - lineIndent_ > std::min(lineLength_ - lineIndent_, ribbon_)) {
            fail();
            return false;
        }
        return true;
    }
    // A line break ends the line: every pending choice's first layout fitted.
    bool newline(bool oneLine) {
        if (oneLine) {
            fail();
            return false;
        }
        choices_.clear();
        deliver();
        write(Piece{Piece::T::Newline, 0, 0, nullptr});
        ++lines_;
        fresh_ = true;
        return true;
    }
    void choose(Step second) {
        choices_.push_back(Choice{k_, col_, lineIndent_, lines_, fresh_, pieces_.size(), steps_.size(), second});
    }
    void fail() {
        if (choices_.empty()) { // no layout at all: nothing more is written
            k_ = none;
            return;
        }
        Choice c = choices_.back();
        choices_.pop_back();
        k_ = c.k;
        col_ = c.col;
        lineIndent_ = c.lineIndent;
        lines_ = c.lines;
        fresh_ = c.fresh;
        pieces_.resize(c.pieces);
        steps_.resize(c.steps);
        push(c.second);
    }

    // node below what was laid out, starting a line at origin; with overlap allowed, on the same
    // line when that line ends before node would start.
    void join(const Node* n, Int origin, bool g, bool oneLine) {
        Int start = origin + leadingNest(n);
        if (!g && col_ < start) {
            if (piece(Piece{Piece::T::Spaces, 0, start - col_, nullptr}, start - col_, origin)) lay(n, start, oneLine);
        } else if (newline(oneLine)) {
            lay(n, origin, oneLine);
        }
    }

    void step(const Step& s) {
        switch (s.op) {
        case Op::Lay: layNode(s); break;
        case Op::Join: join(s.node, s.origin, s.g, s.oneLine); break;
        case Op::Horiz: {
            const auto& items = asList(*s.node).items;
            if (s.i + 1 < static_cast<Int>(items.size())) push(Step{Op::Horiz, s.oneLine, s.g, s.node, s.origin, s.i + 1, 0, none});
            lay(items[static_cast<std::size_t>(s.i)].get(), s.origin, s.oneLine);
            if (s.g) lay(spaceNode(), s.origin, s.oneLine);
            break;
        }
        case Op::Vert: {
            const auto& items = asList(*s.node).items;
            if (s.i + 1 < static_cast<Int>(items.size())) push(Step{Op::Vert, s.oneLine, false, s.node, s.origin, s.i + 1, 0, none});
            join(items[static_cast<std::size_t>(s.i)].get(), s.origin, false, s.oneLine);
            break;
        }
        case Op::SepAfter: {
            Step vert{Op::Vert, s.oneLine, false, s.node, s.origin, 1, 0, none};
            Step horiz{Op::Horiz, true, s.g, s.node, s.origin, 1, 0, none};
            if (lines_ != s.lines) {
                push(vert);
            } else {
                if (!s.oneLine) choose(vert);
                push(horiz);
            }
            break;
        }
        case Op::FillNext: {
            const auto& items = asList(*s.node).items;
            if (s.i >= static_cast<Int>(items.size())) break;
            Step brk{Op::FillBreak, s.oneLine, s.g, s.node, s.origin, s.i, 0, none};
            if (lines_ != s.lines) {
                push(brk);
                break;
            }
            if (!s.oneLine) choose(brk);
            push(Step{Op::FillNext, s.oneLine, s.g, s.node, s.origin, s.i + 1, lines_, none});
            lay(items[static_cast<std::size_t>(s.i)].get(), s.origin, true);
            if (s.g) lay(spaceNode(), s.origin, true);
            break;
        }
        case Op::FillBreak: {
            const Node* item = asList(*s.node).items[static_cast<std::size_t>(s.i)].get();
            Int start = s.origin + leadingNest(item);
            bool overlap = col_ < start;
            if (!overlap && s.oneLine) {
                fail();
                break;
            }
            if (overlap) {
                if (!piece(Piece{Piece::T::Spaces, 0, start - col_, nullptr}, start - col_, s.origin)) break;
            } else {
                newline(false);
            }
            push(Step{Op::FillNext, s.oneLine, s.g, s.node, s.origin, s.i + 1, lines_, none});
            lay(item, overlap ? start : s.origin, s.oneLine);
            break;
        }
        }
    }

    void layNode(const Step& s) {
        const Node* n = s.node;
        switch (n->k) {
        case K::Text: piece(Piece{Piece::T::Str, 0, 0, &asText(*n).s}, asText(*n).width, s.origin); break;
        case K::Char: piece(Piece{Piece::T::Chr, static_cast<const CharNode&>(*n).c, 0, nullptr}, 1, s.origin); break;
        case K::Nest: lay(asNest(*n).a.get(), fresh_ ? s.origin + asNest(*n).n : s.origin, s.oneLine); break;
        case K::Beside: {
            const PairNode& p = asPair(*n);
            lay(p.b.get(), s.origin, s.oneLine);
            if (p.g) lay(spaceNode(), s.origin, s.oneLine);
            lay(p.a.get(), s.origin, s.oneLine);
            break;
        }
        case K::Above: {
            const PairNode& p = asPair(*n);
            Int origin = fresh_ ? s.origin : col_;
            push(Step{Op::Join, s.oneLine, p.g, p.b.get(), origin, 0, 0, none});
            lay(p.a.get(), origin, s.oneLine);
            break;
        }
        case K::List: {
            const ListNode& l = asList(*n);
            Int origin = fresh_ ? s.origin : col_;
            bool g = l.l == L::Hsep || l.l == L::Sep || l.l == L::FSep;
            switch (l.l) {
            case L::Hcat:
            case L::Hsep: push(Step{Op::Horiz, s.oneLine, g, n, origin, 1, 0, none}); break;
            case L::Vcat: push(Step{Op::Vert, s.oneLine, false, n, origin, 1, 0, none}); break;
            case L::Sep:
            case L::Cat: push(Step{Op::SepAfter, s.oneLine, g, n, origin, 1, lines_, none}); break;
            case L::FSep:
            case L::FCat: push(Step{Op::FillNext, s.oneLine, g, n, origin, 1, lines_, none}); break;
            }
            lay(l.items.front().get(), origin, s.oneLine);
            break;
        }
        }
    }
};

} // namespace
} // namespace detail

using detail::K;
using detail::P;

Doc empty() { return Doc(); }
bool isEmpty(const Doc& d) { return d.node() == nullptr; }

Doc sizedText(Int width, String s) { return Doc(detail::textOf(width, std::move(s))); }
Doc text(String s) {
    Int w = static_cast<Int>(s.size());
    return sizedText(w, std::move(s));
}
Doc zeroWidthText(String s) { return sizedText(0, std::move(s)); }
Doc char_(Char c) { return Doc(std::make_shared<const detail::CharNode>(c)); }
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

Doc append(Doc p, Doc q) { return Doc(detail::pair(K::Beside, std::move(p).take(), false, std::move(q).take())); }
Doc appendSpace(Doc p, Doc q) { return Doc(detail::pair(K::Beside, std::move(p).take(), true, std::move(q).take())); }
Doc above(Doc p, Doc q) { return Doc(detail::pair(K::Above, std::move(p).take(), false, std::move(q).take())); }
Doc aboveNoOverlap(Doc p, Doc q) { return Doc(detail::pair(K::Above, std::move(p).take(), true, std::move(q).take())); }

Doc hcat(const std::vector<Doc>& ds) { return Doc(detail::list(detail::L::Hcat, ds)); }
Doc hsep(const std::vector<Doc>& ds) { return Doc(detail::list(detail::L::Hsep, ds)); }
Doc vcat(const std::vector<Doc>& ds) { return Doc(detail::list(detail::L::Vcat, ds)); }
Doc sep(const std::vector<Doc>& ds) { return Doc(detail::list(detail::L::Sep, ds)); }
Doc cat(const std::vector<Doc>& ds) { return Doc(detail::list(detail::L::Cat, ds)); }
Doc fsep(const std::vector<Doc>& ds) { return Doc(detail::list(detail::L::FSep, ds)); }
Doc fcat(const std::vector<Doc>& ds) { return Doc(detail::list(detail::L::FCat, ds)); }
Doc nest(Int k, Doc d) { return Doc(detail::nestOf(k, d.ptr())); }
Doc hang(Doc d1, Int k, Doc d2) { return sep({std::move(d1), nest(k, std::move(d2))}); }

std::vector<Doc> punctuate(const Doc& p, std::vector<Doc> ds) {
    for (std::size_t i = 0; i + 1 < ds.size(); ++i) ds[i] = append(std::move(ds[i]), p);
    return ds;
}

namespace {
String renderWith(Int lineLength, Double ribbonsPerLine, const detail::Txt* txt, const Doc& d) {
    Int ribbon = static_cast<Int>(std::lround(static_cast<Double>(lineLength) / ribbonsPerLine));
    String out;
    detail::Renderer(lineLength, ribbon, txt, out).run(d.node());
    return out;
}
} // namespace

String fullRender(Mode, Int lineLength, Double ribbonsPerLine,
                  const std::function<void(const TextDetails&, String&)>& txt, String end, const Doc& d) {
    String out = renderWith(lineLength, ribbonsPerLine, &txt, d);
    out += end;
    return out;
}

// The text printer that writes characters and strings as they are, built in.
String renderStyle(const Style& s, const Doc& d) { return renderWith(s.lineLength, s.ribbonsPerLine, nullptr, d); }
String render(const Doc& d) { return renderStyle(style, d); }

} // namespace qz::Text::PrettyPrint
