// Random documents laid out by the library and by a small eager interpreter written straight
// from the layout tables; fused documents against unfused ones.
#include "Shape.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <span>

namespace random_test_cpp {
using namespace folvane_test;

using DI = Doc<int>;
using SI = SimpleDocStream<int>;

// ---------------------------------------------------------------------------------------------
// The reference interpreter

struct El {
    char k; // 'c' char, 't' text, 'l' line, '+' push, '-' pop, 'F' fail
    std::string s;
    // Columns taken by a text as its node declares them, which can differ from the byte count of
    // s, or the indentation after a line break. The fits checks count a char as 1 without reading
    // this.
    Int n = 0;
};
using Out = std::vector<El>;
// One entry of the work stack: a document to lay out at indentation i. With undo set, the entry
// only emits the '-' that closes an annotation, and i and d are ignored.
struct Item {
    bool undo;
    Int i;
    DI d;
};

// Lays documents out eagerly: runInto writes both alternatives of a union to their very end, and
// accept then picks one by measuring the finished elements.
struct Ref {
    PageWidth pw;
    bool smart;

    // w is checked before each element, so a line break counts as success only if everything ahead
    // of it fitted. With w = 3, "bc" then 'a' leaves 0 and fits; one more 'a' gives -1 and is
    // refused.
    bool fitsPretty(Int w, std::span<const El> a) const {
        for (const auto& e : a) {
            if (w < 0) return false;
            if (e.k == 'F') return false;
            if (e.k == 'l') return true;
            if (e.k == 'c') w -= 1;
            if (e.k == 't') w -= e.n;
        }
        return w >= 0;
    }
    // Unlike fitsPretty, this goes on past a line break while the new line is indented deeper than
    // t, the smaller of the current column and the indentation k of the fallback's leading break.
    // With t = 2 and a line length of 15, a break to 4 resets v to 11 and the scan continues; a
    // break to 2 ends it with success.
    bool fitsSmart(Int v, Int c, std::optional<Int> k, std::span<const El> a) const {
        Int t = k ? std::min(*k, c) : c;
        for (const auto& e : a) {
            if (v < 0) return false;
            if (e.k == 'F') return false;
            if (e.k == 'c') v -= 1;
            if (e.k == 't') v -= e.n;
            if (e.k == 'l') {
                if (t >= e.n) return true;
                v = pw.lineLength - e.n;
            }
        }
        return v >= 0;
    }
    // Decides whether a, the first alternative with all that follows it, is kept over b. c is the
    // current column and l the indentation of the current line.
    bool accept(Int c, Int l, std::span<const El> a, std::span<const El> b) const {
        if (pw.isUnbounded()) {
            // With no width limit, only a failure ahead of the first line break rules the first
            // alternative out.
            for (const auto& e : a) {
                if (e.k == 'F') return false;
                if (e.k == 'l') return true;
            }
            return true;
        }
        Int w = remainingWidth(pw.lineLength, pw.ribbonFraction, l, c);
        if (!smart) return fitsPretty(w, a);
        std::optional<Int> k;
        // Only the first element of b that is not an annotation mark matters: k is set if that is
        // a line break and stays empty otherwise.
        for (const auto& e : b) {
            if (e.k == '+' || e.k == '-') continue;
            if (e.k == 'l') k = e.n;
            break;
        }
        return fitsSmart(w, c, k, a);
    }

    Out run(Int c, Int l, std::vector<Item> p) const {
        Out out;
        runInto(c, l, std::move(p), out);
        return out;
    }

    // Appends the layout of what p holds to out.
    void runInto(Int c, Int l, std::vector<Item> p, Out& out) const {
        using Cn = DI::Con;
        using N = DI::Node;
        while (!p.empty()) {
            // The entry is moved out of the stack, so d below stays valid while the cases push to
            // p and may reallocate it.
            Item it = std::move(p.back());
            p.pop_back();
            if (it.undo) {
                out.push_back({'-', "", 0});
                continue;
            }
            const DI& d = it.d;
            switch (d.con()) {
            // The rest of the stack is dropped, pending '-' marks included, so an 'F' is the last
            // element of a layout.
            case Cn::Fail: out.push_back({'F', "", 0}); return;
            case Cn::Empty: break;
            case Cn::Char: {
                out.push_back({'c', utf8(String(1, d.node().as<N::Char>().c)), 1});
                c += 1;
                break;
            }
            case Cn::Text: {
                const auto& t = d.node().as<N::Text>();
                out.push_back({'t', std::string(t.text.view()), t.len});
                c += t.len;
                break;
            }
            case Cn::Line: {
                // An index rather than a reference, because the recursive call grows out.
                const std::size_t at = out.size();
                out.push_back({'l', "", it.i});
                runInto(it.i, it.i, std::move(p), out);
                // The indentation can be settled only once the rest is laid out: a break followed
                // directly by another break, or by nothing, gets 0. Two breaks at indentation 2
                // before a text become 0 and 2. An annotation mark in between counts as content.
                if (at + 1 == out.size() || out[at + 1].k == 'l') out[at].n = 0;
                return;
            }
            // Only the first alternative is laid out; the second is not read by this interpreter.
            case Cn::FlatAlt: p.push_back({false, it.i, d.node().as<N::FlatAlt>().x.get()}); break;
            case Cn::Cat:
                // The stack is taken from the back, so y goes in first and x is laid out first.
                p.push_back({false, it.i, d.node().as<N::Cat>().y.get()});
                p.push_back({false, it.i, d.node().as<N::Cat>().x.get()});
                break;
            case Cn::Nest: p.push_back({false, it.i + d.node().as<N::Nest>().i, d.node().as<N::Nest>().x.get()}); break;
            case Cn::Union: {
                // The first alternative's layout goes straight on after what came before it.
                auto pb = p;
                p.push_back({false, it.i, d.node().as<N::Union>().x.get()});
                pb.push_back({false, it.i, d.node().as<N::Union>().y.get()});
                const std::size_t at = out.size();
                runInto(c, l, std::move(p), out);
                // The second alternative starts from the same column, indentation and remaining
                // stack, but in a list of its own, so that both can be compared.
                Out b = run(c, l, std::move(pb));
                if (!accept(c, l, std::span<const El>(out).subspan(at), b)) {
                    out.resize(at);
                    out.insert(out.end(), std::make_move_iterator(b.begin()), std::make_move_iterator(b.end()));
                }
                // Both branches have already consumed the rest of the stack, so nothing is left
                // for this loop.
                return;
            }
            case Cn::Column: p.push_back({false, it.i, d.node().as<N::Column>().f(c)}); break;
            case Cn::WithPageWidth: p.push_back({false, it.i, d.node().as<N::WithPageWidth>().f(pw)}); break;
            case Cn::Nesting: p.push_back({false, it.i, d.node().as<N::Nesting>().f(it.i)}); break;
            case Cn::Annotated:
                out.push_back({'+', std::to_string(d.node().as<N::Annotated>().ann.get()), 0});
                // Pushed beneath the content, so the '-' comes out after all of it.
                p.push_back({true, 0, DI()});
                p.push_back({false, it.i, d.node().as<N::Annotated>().x.get()});
                break;
            }
        }
    }
};

std::string trace(const Out& o) {
    std::string s;
    for (const auto& e : o) {
        s += e.k;
        s += e.s;
        if (e.k == 'l' || e.k == 't') s += "/" + std::to_string(e.n);
        s += ' ';
    }
    return s;
}
// Must spell each element exactly as the overload above does, since the tests compare the two
// strings: a text "bc" of width 2 is "tbc/2 " in both. The end and a failure return before the
// loop asks for the rest.
std::string trace(SI s) {
    std::string r;
    using C = SI::Con;
    for (;; s = SI(s.rest())) {
        switch (s.con()) {
        case C::SEmpty: return r;
        case C::SFail: return r + "F ";
        case C::SChar: r += "c" + utf8(String(1, s->ch)) + " "; break;
        case C::SText: r += "t" + std::string(s->text.view()) + "/" + std::to_string(s->n) + " "; break;
        case C::SLine: r += "l/" + std::to_string(s->n) + " "; break;
        case C::SAnnPush: r += "+" + std::to_string(*s->ann) + " "; break;
        case C::SAnnPop: r += "- "; break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Random documents

struct Gen {
    std::mt19937 rng;
    // Yields 0 to n - 1; n must be positive.
    int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

    DI leaf() {
        switch (pick(9)) {
        case 0: return D<int>::Char('a');
        case 1: return D<int>::Char(' ');
        case 2: return D<int>::Text(2, StrictText(std::string_view("bc")));
        // Five bytes but four columns, so counting bytes as width would show up. The two spaces at
        // the end give whitespace removal something to strip.
        case 3: return D<int>::Text(4, StrictText(std::string_view("d\xC3\xA9  ")));
        case 4: return D<int>::Empty();
        case 5: return D<int>::Line();
        case 6: return line<int>();
        case 7: return softline_<int>();
        default: return D<int>::Text(9, StrictText(std::string_view("longtexts")));
        }
    }
    DI doc(int depth) {
        // Each nested call lowers depth by one, so the recursion ends here at the latest.
        if (depth == 0) return leaf();
        switch (pick(13)) {
        case 0:
        case 1:
        case 2: return D<int>::Cat(doc(depth - 1), doc(depth - 1));
        // The nesting change ranges from -2 to 4, so indentation can shrink too.
        case 3: return nest(pick(7) - 2, doc(depth - 1));
        case 4: return group(doc(depth - 1));
        case 5: return D<int>::FlatAlt(doc(depth - 1), doc(depth - 1));
        case 6: return annotate(pick(5), doc(depth - 1));
        case 7: return align(doc(depth - 1));
        case 8: {
            DI a = doc(depth - 1), b = doc(depth - 1);
            // Both documents are drawn beforehand and captured by value. The function is called
            // anew by each layout and must give the same answer for the same column: 6 gives a, 7
            // gives b.
            return column<int>([a, b](Int c) { return c % 3 == 0 ? a : b; });
        }
        case 9: {
            DI a = doc(depth - 1);
            return nesting<int>([a](Int i) { return D<int>::Cat(D<int>::Text(2, StrictText(std::string_view("<>"))), nest(i % 2, a)); });
        }
        case 10: return sep(std::vector<DI>{doc(depth - 1), doc(depth - 1), doc(depth - 1)});
        case 11: return list(std::vector<DI>{doc(depth - 1), doc(depth - 1)});
        default: return leaf();
        }
    }
};

// Drops the spaces before each '\n' and at the end of the string, keeping leading ones: "a  \n  b
// " becomes "a\n  b", and a line of spaces alone becomes empty.
std::string stripLineEnds(const std::string& s) {
    std::string out, line;
    auto flush = [&] {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line;
        line.clear();
    };
    for (char c : s) {
        if (c == '\n') {
            flush();
            out += '\n';
        } else {
            line += c;
        }
    }
    // The last line has no '\n' to trigger its flush.
    flush();
    return out;
}

TEST(Random, EnginesAgreeWithTheTables) {
    // With a fixed seed, the round in a failure message identifies the document. Each document
    // depends on the draws before it, so a change to leaf or doc alters the later rounds as well.
    Gen g{std::mt19937(20261218)};
    const PageWidth widths[] = {PageWidth::AvailablePerLine(0, 1.0), PageWidth::AvailablePerLine(6, 1.0),
                                PageWidth::AvailablePerLine(15, 0.5), PageWidth::AvailablePerLine(40, 1.0), PageWidth::Unbounded()};
    for (int round = 0; round < 400; ++round) {
        DI d = g.doc(1 + round % 5);
        for (const auto& pw : widths) {
            LayoutOptions o{pw};
            for (bool smart : {false, true}) {
                Ref ref{pw, smart};
                std::string want = trace(ref.run(0, 0, {{false, 0, d}}));
                SI got = smart ? layoutSmart(o, d) : layoutPretty(o, d);
                // Compares element by element, with annotations and indentation. The fused layouts
                // below are compared by text alone, as fusion may join neighbouring texts.
                ASSERT_EQ(trace(got), want) << "round " << round << " width " << utf8(qz::show(pw)) << " smart " << smart;
                // Fusion and whitespace removal keep the text.
                SI fusedLayout = smart ? layoutSmart(o, fuse(FusionDepth::Deep, d)) : layoutPretty(o, fuse(FusionDepth::Deep, d));
                SI shallowLayout = layoutPretty(o, fuse(FusionDepth::Shallow, d));
                // Relies on no generated text containing a capital F: a leaf with one would
                // silently skip the checks below.
                if (want.find('F') == std::string::npos) {
                    std::string text = utf8(renderString(got));
                    // A fresh layout, rendered straight from the walk.
                    if (!smart) {
                        ASSERT_EQ(utf8(renderString(layoutPretty(o, d))), text) << "round " << round;
                    }
                    ASSERT_EQ(utf8(renderString(fusedLayout)), text) << "round " << round;
                    // The shallow fusion is laid out by layoutPretty only, so its text is
                    // comparable only in that mode.
                    if (!smart) {
                        ASSERT_EQ(utf8(renderString(shallowLayout)), text) << "round " << round;
                    }
                    ASSERT_EQ(utf8(renderString(removeTrailingWhitespace(unAnnotateS<int>(got)))), stripLineEnds(text)) << "round " << round;
                    ASSERT_EQ(toList(got).size(), static_cast<std::size_t>(length(got)));
                }
            }
        }
        // The compact layout: every line break, no indentation, the fallback of each choice.
        std::string compact = utf8(renderString(layoutCompact<int>(d)));
        ASSERT_EQ(compact, utf8(renderString(layoutCompact<int>(fuse(FusionDepth::Deep, d)))));
    }
}

// Runs of choices, where the alternatives of each meet the same later choices in many states
// (columns and indentations): the layouts that decide each once for a state against the
// interpreter, which decides them anew in every branch.
TEST(Random, RunsOfChoicesAgreeWithTheTables) {
    const DI choices[] = {softline<int>(), softline_<int>(), group(line<int>()) + D<int>::Char('y')};
    // One tail opens with a break that ends the line; the other is nine columns wide, too wide for
    // widths 4 and 7 and fitting 12 only from column 3 or less.
    const DI tails[] = {line<int>() + D<int>::Text(3, StrictText(std::string_view("zzz"))),
                        D<int>::Text(9, StrictText(std::string_view("123456789")))};
    for (const DI& choice : choices) {
        for (const DI& tail : tails) {
            for (Int indent : {0, 2, 4}) {
                for (Int prefix : {0, 1, 3}) {
                    // The interpreter's work doubles with each choice: runs of up to 8 under a
                    // sanitizer, which already meet every state the tables keep.
                    for (int n = 1; n <= qz_test::deepSize(10, 8); ++n) {
                        DI run = D<int>::Empty();
                        for (int k = 0; k < n; ++k) run = run + choice;
                        // The prefix stands outside the nest, so it shifts only the first line:
                        // prefix 3 with indent 2 starts the choices at column 3, while broken
                        // lines start at 2.
                        const DI d = D<int>::Text(prefix, StrictText(std::string(std::size_t(prefix), 'p'))) + nest(indent, run + tail);
                        for (Int width : {4, 7, 12}) {
                            const PageWidth pw = PageWidth::AvailablePerLine(width, 1.0);
                            for (bool smart : {false, true}) {
                                const std::string want = trace(Ref{pw, smart}.run(0, 0, {{false, 0, d}}));
                                const SI got = smart ? layoutSmart(LayoutOptions{pw}, d) : layoutPretty(LayoutOptions{pw}, d);
                                ASSERT_EQ(trace(got), want) << "n " << n << " indent " << indent << " prefix " << prefix
                                                            << " width " << width << " smart " << smart;
                            }
                        }
                    }
                }
            }
        }
    }
}

} // namespace random_test_cpp
