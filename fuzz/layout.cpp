// The pretty printer's layouts on documents built from untrusted bytes (a small stack machine
// of leaves, choices, nesting, annotations and functions of the column, nesting and page
// width), at a page width taken from the input. The fast one-line layout is the best-fit
// engine under the one-line predicate; the smart layout is the pretty one on an unbounded
// page; the compact layout keeps no indentation and no annotation; a stream opens and closes
// annotations in pairs and renders as its elements say; fusion keeps the text. Every layout
// finishes within a bound on work: the functions of the document run a number of times
// linear in its functions, groups, copies and width for each level of functions nested in
// functions (deciding a choice anew in every branch of the choices before it would take
// exponentially many in the number of choices).
#include "common.hpp"

#include "Folvane/Internal.hpp"
#include "qz/Utf8.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace layout_cpp {

using namespace qz;
using namespace qz::Folvane::Internal;
using DI = Doc<int>;
using SI = SimpleDocStream<int>;

// How often the document's functions have run since the last reset.
std::size_t calls = 0;

// The document and what bounds its work: its function nodes (counting every alternative a
// function can give), its groups (each may copy what it holds, flattened), its text width and
// its nesting, each summed over the whole tree, and how deeply functions nest (what a function
// gives is laid out afresh for each column it is called at). A group of a choice made here
// copies the choice's first alternative as it stands, groups in it and all, so groups around
// such choices multiply the copies: `copies` bounds how many times any part appears, and
// `choices` says whether the document holds such a choice.
struct Built {
    DI d;
    std::size_t functions = 0;
    std::size_t groups = 0;
    std::size_t width = 0;
    std::size_t nesting = 0;
    std::size_t depth = 0;
    std::size_t copies = 1;
    bool choices = false;
};

Built leaf(DI d, std::size_t width) { return {std::move(d), 0, 0, width, 0, 0}; }
Built both(DI d, const Built& x, const Built& y) {
    return {std::move(d), x.functions + y.functions, x.groups + y.groups, x.width + y.width, x.nesting + y.nesting,
            std::max(x.depth, y.depth), std::max(x.copies, y.copies), x.choices || y.choices};
}
Built choice(DI d, const Built& x, const Built& y) {
    Built b = both(std::move(d), x, y);
    ++b.functions;
    ++b.depth;
    return b;
}

StrictText letters(std::size_t n, std::uint8_t arg) {
    std::string s;
    for (std::size_t k = 0; k < n; ++k) s += (arg & 8) && k == 0 ? "\xC3\xA9" : std::string(1, char('a' + (arg + k) % 26));
    return StrictText(std::string_view(s));
}

// Functions nest at most this deep: what each gives is laid out afresh for every column and
// every way there, so deeper nests grow as the column count to their depth (a limit of the
// layouts, not news).
constexpr std::size_t deepestFunctions = 2;
// Groups around choices double the copies at most, up to this many (more multiply the work of
// every layout that looks at both alternatives, a limit of the layouts, not news).
constexpr std::size_t mostCopies = 16;
// Documents of more steps than this show the layouts nothing new (every combinator and their
// nests are met in fewer) and cost each of them work that grows faster than the steps.
constexpr int mostSteps = 96;

// One byte, one step: a leaf pushed, or the top one or two documents combined.
Built build(qz_fuzz::Input& in) {
    std::vector<Built> stack;
    auto pop = [&] {
        if (stack.empty()) return leaf(emptyDoc<int>(), 0);
        Built b = std::move(stack.back());
        stack.pop_back();
        return b;
    };
    for (int steps = 0; in.n > 0 && steps < mostSteps; ++steps) {
        const std::uint8_t b = in.byte();
        const std::uint8_t arg = b >> 4;
        switch (b & 15) {
        case 0: stack.push_back(leaf(D<int>::Char(arg & 1 ? U' ' : char32_t('a' + arg % 3)), 1)); break;
        case 1: {
            const std::size_t n = 1 + arg % 8;
            stack.push_back(leaf(D<int>::Text(Int(n), letters(n, arg)), n));
            break;
        }
        case 2: stack.push_back(leaf(arg & 1 ? hardline<int>() : line<int>(), 1)); break;
        case 3: stack.push_back(leaf(arg & 1 ? line_<int>() : softline_<int>(), 0)); break;
        case 4: stack.push_back(leaf(softline<int>(), 1)); break;
        case 5: stack.push_back(leaf(arg == 0 ? D<int>::Fail() : emptyDoc<int>(), 0)); break;
        case 6: {
            Built y = pop(), x = pop();
            stack.push_back(both(x.d + y.d, x, y));
            break;
        }
        case 7: {
            Built x = pop();
            if (x.choices) {
                if (x.copies >= mostCopies) {
                    stack.push_back(std::move(x));
                    break;
                }
                x.copies *= 2;
            }
            x.d = group(x.d);
            ++x.groups;
            stack.push_back(std::move(x));
            break;
        }
        case 8: {
            Built y = pop(), x = pop();
            Built u = both(arg & 1 ? D<int>::Union(x.d, y.d) : D<int>::FlatAlt(x.d, y.d), x, y);
            u.choices = u.choices || (arg & 1);
            stack.push_back(std::move(u));
            break;
        }
        case 9: {
            Built x = pop();
            const Int j = Int(arg) - 4;
            x.d = nest(j, x.d);
            x.nesting += std::size_t(j < 0 ? -j : j);
            stack.push_back(std::move(x));
            break;
        }
        case 10: {
            Built x = pop();
            x.d = annotate(int(arg), x.d);
            stack.push_back(std::move(x));
            break;
        }
        case 11: {
            Built y = pop(), x = pop();
            if (std::max(x.depth, y.depth) >= deepestFunctions) {
                stack.push_back(both(x.d + y.d, x, y));
                break;
            }
            DI dx = x.d, dy = y.d;
            DI f = arg % 3 == 0   ? column<int>([=](Int c) { return ++calls, (c + arg) % 3 ? dx : dy; })
                   : arg % 3 == 1 ? nesting<int>([=](Int i) { return ++calls, i % 2 ? dx : dy; })
                                  : pageWidth<int>([=](const PageWidth& pw) { return ++calls, pw.isUnbounded() ? dx : dy; });
            stack.push_back(choice(std::move(f), x, y));
            break;
        }
        case 12: {
            Built x = pop();
            if (x.depth >= deepestFunctions) {
                stack.push_back(std::move(x));
                break;
            }
            x.d = arg % 3 == 0 ? align(x.d) : arg % 3 == 1 ? hang(Int(arg % 4), x.d) : fill(Int(arg), x.d);
            x.width += arg;
            x.nesting += arg % 4;
            ++x.depth;
            stack.push_back(std::move(x));
            break;
        }
        default: {
            // A document whose every use counts as work.
            Built x = pop();
            if (x.depth >= deepestFunctions) {
                stack.push_back(std::move(x));
                break;
            }
            DI dx = x.d;
            stack.push_back(choice(column<int>([=](Int) { return ++calls, dx; }), x, leaf(emptyDoc<int>(), 0)));
            break;
        }
        }
    }
    Built all = leaf(emptyDoc<int>(), 0);
    for (const Built& b : stack) all = both(all.d + b.d, all, b);
    return all;
}

// The one-line predicate of the pretty layout, for the best-fit engine.
FittingPredicate<int> prettyPredicate(const PageWidth& pw) {
    if (pw.isUnbounded()) {
        return {[](Int, Int, const std::function<std::optional<Int>()>&, const SI& s0) {
            for (const SI* s = &s0;; s = &s->rest()) {
                switch (s->con()) {
                case SI::Con::SFail: return false;
                case SI::Con::SEmpty:
                case SI::Con::SLine: return true;
                default: break;
                }
            }
        }};
    }
    return {[pw](Int l, Int c, const std::function<std::optional<Int>()>&, const SI& s) {
        return fits(remainingWidth(pw.lineLength, pw.ribbonFraction, l, c), s);
    }};
}

// A function of the document runs once for each copy of it (a flattened one for each group
// around it, times the copies that groups around choices make) and each column that reaches
// that copy (the line indentation is fixed by the copy); the columns are bounded by the width
// of all text and all nesting, and each function around it makes a copy for each column.
std::size_t workBound(const Built& b) {
    constexpr std::size_t most = std::size_t(1) << 60;
    const std::size_t columns = b.width + b.nesting + 2;
    std::size_t bound = 4 * (b.functions + 1) * (b.groups + 1) * b.copies * columns;
    for (std::size_t k = 0; k < b.depth && bound < most; ++k) bound *= columns;
    return 1000 + std::min(bound, most);
}

// Walks a stream: annotations open and close in pairs (none at all when `annotations` is
// false), no line is indented when `indents` is false; gives the text as the elements say it,
// or nothing when the stream fails.
std::optional<std::string> walk(const SI& s0, bool annotations, bool indents, const std::string& what) {
    std::string text;
    Int open = 0;
    for (const SI* s = &s0;; s = &s->rest()) {
        switch (s->con()) {
        case SI::Con::SFail: return std::nullopt;
        case SI::Con::SEmpty:
            qz_fuzz::require(open == 0, what + ": an annotation is left open");
            return text;
        case SI::Con::SChar: text += toUtf8(String(1, (*s)->ch)); break;
        case SI::Con::SText: text += std::string((*s)->text.view()); break;
        case SI::Con::SLine:
            qz_fuzz::require(indents || (*s)->n == 0, what + ": a line is indented");
            text += '\n';
            text.append(std::size_t(std::max<Int>((*s)->n, 0)), ' ');
            break;
        case SI::Con::SAnnPush:
            qz_fuzz::require(annotations, what + ": an annotation where none may be");
            ++open;
            break;
        case SI::Con::SAnnPop:
            qz_fuzz::require(annotations && open > 0, what + ": an annotation closes that was not opened");
            --open;
            break;
        }
    }
}

std::string withoutLineEnds(const std::string& s) {
    std::string out;
    std::size_t from = 0;
    for (;;) {
        std::size_t end = s.find('\n', from);
        std::string line = s.substr(from, end == std::string::npos ? std::string::npos : end - from);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line;
        if (end == std::string::npos) return out;
        out += '\n';
        from = end + 1;
    }
}

// A layout renders as its elements say, and with trailing white space removed as they say
// without it.
void checkRendering(const SI& s, const std::optional<std::string>& t, const char* name, const std::string& at) {
    if (!t) return;
    qz_fuzz::require(toUtf8(renderString(s)) == *t, std::string(name) + at + ": renders otherwise than its elements say");
    qz_fuzz::require(toUtf8(renderString(removeTrailingWhitespace(unAnnotateS<int>(s)))) == withoutLineEnds(*t),
                     std::string(name) + at + ": trailing whitespace is not what was removed");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qz_fuzz::Input in{data, size};
    const std::uint8_t w = in.byte(), r = in.byte();
    const PageWidth pw = w == 0xFF ? PageWidth::Unbounded() : PageWidth::AvailablePerLine(Int(w % 100), double(1 + r % 10) / 10);
    const LayoutOptions o{pw};
    calls = 0;
    const Built b = build(in);
    const std::size_t bound = workBound(b);
    const std::string at = " at " + toUtf8(qz::show(pw));
    // A layout made and walked to its end, counting the calls of the document's functions.
    auto bounded = [&](auto lay, const char* name) {
        calls = 0;
        const SI s = lay();
        const std::optional<std::string> text = walk(s, true, true, name + at);
        qz_fuzz::require(calls <= bound, std::string(name) + at + ": " + std::to_string(calls) + " calls of the document's functions, over " +
                                             std::to_string(bound));
        return std::pair{s, text};
    };

    // The checks come in three groups, one an input, picked by the ribbon byte: all on each
    // input made a run cost five layouts and their renderings.
    switch (r / 10 % 3) {
    case 0: {
        const auto [pretty, text] = bounded([&] { return layoutPretty(o, b.d); }, "layoutPretty");
        const auto [engine, engineText] = bounded([&] { return layoutBestFit(prettyPredicate(pw), pw, b.d); }, "layoutBestFit");
        qz_fuzz::require(engine == pretty, "layoutPretty" + at + ": differs from the best-fit engine under its predicate");
        checkRendering(pretty, text, "layoutPretty", at);
        if (text) {
            const std::string fused = toUtf8(renderString(layoutPretty(o, fuse(FusionDepth::Deep, b.d))));
            qz_fuzz::require(fused == *text, "layoutPretty" + at + ": the fused document renders otherwise");
        }
        break;
    }
    case 1: {
        const auto [smart, smartText] = bounded([&] { return layoutSmart(o, b.d); }, "layoutSmart");
        if (pw.isUnbounded()) {
            const auto [pretty, text] = bounded([&] { return layoutPretty(o, b.d); }, "layoutPretty");
            qz_fuzz::require(smart == pretty, "layoutSmart on an unbounded page differs from layoutPretty");
        }
        checkRendering(smart, smartText, "layoutSmart", at);
        break;
    }
    default: {
        calls = 0;
        const SI compactStream = layoutCompact<int>(b.d);
        const std::optional<std::string> compact = walk(compactStream, false, false, "layoutCompact");
        qz_fuzz::require(calls <= b.functions + 1000, "layoutCompact: " + std::to_string(calls) + " calls of the document's functions");
        if (compact) qz_fuzz::require(toUtf8(renderString(compactStream)) == *compact, "layoutCompact renders otherwise than its elements say");
        break;
    }
    }
    return 0;
}

} // namespace layout_cpp
