#pragma once
// Documents of text, nesting and horizontal and vertical composition, laid out when rendered:
// `sep`-style compositions choose between one line and one item per line against the line
// length and the ribbon width (line length / ribbons per line: the text on a line, indentation
// excluded). Widths count code points.
//
// A document is a handle to an immutable node holding the composition as it was written: building
// one is a constant amount of work. The renderer walks it with an explicit work list, so documents
// of any depth render in time linear in their size; a choice between one line and several is made
// where it arises, by laying out the rest of that line and keeping it when it fits, and undoing it
// otherwise.
//
// Nodes live in blocks that each thread fills in order (an arena), so a document's nodes lie
// together in memory the way they were built, and releasing a document frees whole blocks.
// An arena lives while any document of it, or any arena holding nodes that refer into it, does;
// a thread's arena that nothing uses any more is reused from its start. Up to about a megabyte
// of an arena is held by a document kept from it for long, and a thread keeps that much for its
// next documents.
#include "qz/Types.hpp"

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qz::Text::PrettyPrint {

using String = std::u32string;

namespace detail {
struct Node;
// Counts the documents and arenas that use an arena.
struct Counted {
    std::atomic<std::size_t> refs{1};
};
void freeArena(Counted* a) noexcept;
} // namespace detail

class Doc {
public:
    Doc() = default; // the empty document
    // A node of arena a (none for nodes that live for the whole program); takes a new count.
    Doc(detail::Counted* a, const detail::Node* n) noexcept : a_(a), n_(n) {
        if (a_) a_->refs.fetch_add(1, std::memory_order_relaxed);
    }
    Doc(const Doc& o) noexcept : Doc(o.a_, o.n_) {}
    Doc(Doc&& o) noexcept : a_(std::exchange(o.a_, nullptr)), n_(std::exchange(o.n_, nullptr)) {}
    Doc& operator=(Doc o) noexcept {
        std::swap(a_, o.a_);
        std::swap(n_, o.n_);
        return *this;
    }
    ~Doc() {
        if (a_ && a_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) detail::freeArena(a_);
    }
    const detail::Node* node() const noexcept { return n_; }
    detail::Counted* arena() const noexcept { return a_; }

private:
    detail::Counted* a_ = nullptr;
    const detail::Node* n_ = nullptr;
};

Doc empty();
bool isEmpty(const Doc& d);
Doc text(String s);
Doc sizedText(Int width, String s);
Doc zeroWidthText(String s);
Doc char_(Char c);
Doc int_(Int i);
Doc double_(Double d);
Doc float_(Float f);

Doc semi();
Doc comma();
Doc colon();
Doc space();
Doc equals();
Doc lparen();
Doc rparen();
Doc lbrack();
Doc rbrack();
Doc lbrace();
Doc rbrace();

Doc parens(Doc d);
Doc brackets(Doc d);
Doc braces(Doc d);
Doc quotes(Doc d);
Doc doubleQuotes(Doc d);

// p <> q, p <+> q, p $$ q (overlap allowed), p $+$ q (never overlapped).
Doc append(Doc p, Doc q);
Doc appendSpace(Doc p, Doc q);
Doc above(Doc p, Doc q);
Doc aboveNoOverlap(Doc p, Doc q);

Doc hcat(const std::vector<Doc>& ds);
Doc hsep(const std::vector<Doc>& ds);
Doc vcat(const std::vector<Doc>& ds);
Doc sep(const std::vector<Doc>& ds);
Doc cat(const std::vector<Doc>& ds);
Doc fsep(const std::vector<Doc>& ds);
Doc fcat(const std::vector<Doc>& ds);
Doc nest(Int k, Doc d);
Doc hang(Doc d1, Int k, Doc d2);
std::vector<Doc> punctuate(const Doc& p, std::vector<Doc> ds);

enum class Mode { PageMode, ZigZagMode, LeftMode, OneLineMode };
struct Style {
    Mode mode = Mode::PageMode;
    Int lineLength = 100;
    Double ribbonsPerLine = 1.5;
};
// The default style: page mode, 100 columns, 1.5 ribbons per line.
inline constexpr Style style{};

// A piece of rendered text: one character or a string.
struct TextDetails {
    bool isChr;
    Char chr;
    const String* str;
};

// The full renderer: the layout's pieces go through txt in order, each appended to the output,
// and the end text follows them. Every mode lays out as page mode.
String fullRender(Mode mode, Int lineLength, Double ribbonsPerLine,
                  const std::function<void(const TextDetails&, String&)>& txt, String end, const Doc& d);
// Page mode in the default style, characters and strings written as they are.
String render(const Doc& d);
String renderStyle(const Style& s, const Doc& d);

} // namespace qz::Text::PrettyPrint
