// Token parsers side by side, each in one run:
//   lex:     about 1 MB of Lomen-style source (names, reserved words, operators, numbers,
//            escaped literals, line and nested comments) into a vector of tokens: `lomen`'s
//            whiteSpace, then many of a choice of its token fields; against Boost.Spirit X3
//            making the same tokens (what a C++ user would pick) and a hand-written lexer over
//            the same std::u32string. Reports tokens_per_s.
//   natural: `natural` on a run of a million (and ten million) digits, against GMP's
//            mpz_set_str of the same digits.
#include "Orvik/Num/Integer.hpp"
#include "Text/Morlin/Language.hpp"
#include "qz/Utf8.hpp"

#include <benchmark/benchmark.h>
#include <gmp.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#if QZ_HAVE_SPIRIT_X3
#include <boost/spirit/home/x3.hpp>
#endif

namespace {

namespace Prim = qz::Text::Morlin::Prim;
namespace Token = qz::Text::Morlin::Token;
namespace Language = qz::Text::Morlin::Language;
using qz::Char;
using qz::String;
using qz::Unit;
using Integer = Token::Integer;
using S = Prim::StringView;
template <class A>
using P = Prim::MorlinT<S, Unit, qz::IdentityM, A>;

enum Kind { Ident, Keyword, Op, ReservedOp, Nat, Float, Str, Chr, Sym };
// One shape for all kinds, filled alike by the three lexers. Nat uses nat and Float uses flt, both
// leaving text empty; the other kinds carry their decoded text.
struct Tok {
    Kind kind;
    String text;
    Integer nat;
    double flt = 0;
};

// Read by the generator as well as the lexers. The moduli 9, 6 and 5 in source() are the lengths
// of this array and the two below, so they have to change together.
const char* const keywords[] = {"let", "in", "case", "of", "if", "then", "else", "where", "do"};
// Used by the generator alone; the lexers recognise an operator by its characters, and whatever is
// not in reservedOps counts as Op.
const char* const ops[] = {"+", "<>", ">>=", "++", "$", "!"};
const char* const reservedOps[] = {"=", "->", "::", "|", "\\"};

// About 1 MB of source, fixed seed.
const std::string& source() {
    // Built on the first call and shared by later ones, so all three lexers work on the same text.
    static const std::string s = [] {
        std::mt19937 g(51);
        std::string out;
        const char* letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
        // The size is checked between pieces, so the text ends on a whole token and may run
        // slightly past 1048576 bytes.
        while (out.size() < (1u << 20)) {
            switch (g() % 12) {
            case 0:
            case 1: {
                std::string id(1, letters[g() % 52]);
                // Adds zero to seven characters. No keyword can arise by chance, since each one
                // has a later letter that is missing from this set.
                for (unsigned n = g() % 8; n > 0; --n) id += "abcxyz019_'"[g() % 11];
                out += id;
                break;
            }
            case 2: out += keywords[g() % 9]; break;
            case 3: out += ops[g() % 6]; break;
            case 4: out += reservedOps[g() % 5]; break;
            case 5: out += std::to_string(g() % 100000); break;
            case 6: out += g() % 2 ? "0x1F" : "0o17"; break;
            // A float here has digits on both sides of the dot, which is what the hand-written
            // lexer uses to tell it from a natural.
            case 7: out += std::to_string(g() % 1000) + "." + std::to_string(g() % 1000) + (g() % 2 ? "e-3" : ""); break;
            // The escapes \65 and \x41 both spell A, in decimal and in hex. The space after them
            // keeps the e of "end" from being read as another hex digit.
            case 8: out += g() % 2 ? "\"text\\n\\65\\x41 end\"" : "\"plain string\""; break;
            case 9: out += g() % 2 ? "'\\t'" : "'q'"; break;
            case 10: out += "()[],;"[g() % 6]; break;
            // The line comment brings its own newline; the separator added below may be a space,
            // and the comment would then swallow the tokens after it.
            default: out += g() % 2 ? "-- a line comment\n" : "{- a {- nested -} comment -}"; break;
            }
            // A separator follows each piece so that neighbours cannot fuse: + and = written
            // together would lex as one operator.
            out += g() % 5 ? " " : "\n";
        }
        return out;
    }();
    return s;
}
// The decoded copy that the Morlin and hand-written lexers read; X3 works on the bytes of source()
// directly.
const String& source32() {
    static const String s = qz::fromUtf8(source());
    return s;
}

// ---- Morlin ----

P<std::vector<Tok>> lexer() {
    const auto& t = Language::lomen();
    // Makes a function that wraps matched text in a token of the given kind, for use with
    // morlinMap.
    auto as = [](Kind k) { return [k](String s) { return Tok{k, std::move(s), {}, 0}; }; };
    std::vector<P<Tok>> alts;
    // The order matters: identifier is tried before the reserved words, so it has to refuse a word
    // such as let without consuming it for the alternatives below to get their turn. The same
    // holds for operator_ and the reserved operators.
    alts.push_back(Prim::morlinMap(as(Ident), t.identifier));
    // Adds one alternative per keyword, tried in array order, each returning a token prepared in
    // advance.
    for (const char* k : keywords) alts.push_back(Prim::replace(Tok{Keyword, qz::fromUtf8(k), {}, 0}, t.reserved(qz::fromUtf8(k))));
    alts.push_back(Prim::morlinMap(as(Op), t.operator_));
    for (const char* o : reservedOps) alts.push_back(Prim::replace(Tok{ReservedOp, qz::fromUtf8(o), {}, 0}, t.reservedOp(qz::fromUtf8(o))));
    // Naturals and floats share their leading digits, so a single parser reads both and the side
    // of the Either decides the kind.
    alts.push_back(Prim::morlinMap(
        [](const qz::Either<Integer, double>& n) { return n.isLeft() ? Tok{Nat, String(), n.left(), 0} : Tok{Float, String(), {}, n.right()}; },
        t.naturalOrFloat));
    alts.push_back(Prim::morlinMap(as(Str), t.stringLiteral));
    alts.push_back(Prim::morlinMap([](Char c) { return Tok{Chr, String(1, c), {}, 0}; }, t.charLiteral));
    for (const char32_t* sym : {U"(", U")", U"[", U"]", U",", U";"}) alts.push_back(Prim::morlinMap(as(Sym), t.symbol(sym)));
    // The token parsers skip whitespace and comments behind them, so those at the very start need
    // this one extra skip.
    return Prim::then_(t.whiteSpace, Prim::many(qz::Text::Morlin::Combinator::choice(std::move(alts))));
}

// The token count is the total over all iterations, which kIsRate divides by the elapsed time.
// Bytes are counted from the UTF-8 source for all three lexers, whichever form they read.
void report(benchmark::State& state, std::size_t tokens) {
    state.counters["tokens_per_s"] = benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source().size()));
}

void BM_LexMorlin(benchmark::State& state) {
    // Built before the loop, so constructing the parser is not part of the measured time.
    const auto p = lexer();
    std::size_t n = 0;
    for (auto _ : state) {
        auto r = Prim::parse(p, String(), S(source32()));
        // A failure reports the rendered parse error and leaves before report(), so no rates
        // appear for a broken run.
        if (r.isLeft()) {
            state.SkipWithError(qz::toUtf8(qz::show(r.left())).c_str());
            return;
        }
        n += r.right().size();
    }
    report(state, n);
}
BENCHMARK(BM_LexMorlin)->Name("lex/morlin_lomen")->Unit(benchmark::kMillisecond);

// ---- By hand ----

struct Hand {
    // A reference, so the string has to outlive the lexer; source32() returns a static one.
    const String& s;
    // The next unread position, shared by the methods below. Between tokens skip() leaves it at
    // the start of a token or at the end of the input.
    std::size_t i = 0;
    static bool letter(Char c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
    static bool digit(Char c) { return c >= U'0' && c <= U'9'; }
    // The same set of characters as opChars in the X3 lexer; the two have to agree for the tokens
    // to match.
    static bool opChar(Char c) { return String(U":!#$%&*+./<=>?@\\^|-~").find(c) != String::npos; }
    // compare() clips the range at the end of the string, so a marker cut off there simply does
    // not match.
    bool at(const char32_t* m) const { return s.compare(i, std::char_traits<char32_t>::length(m), m) == 0; }
    // Repeats until neither blank, line comment nor block comment applies, since they may follow
    // one another in any order. A line comment stops before its newline, which the next round
    // takes.
    void skip() {
        for (;;) {
            if (i < s.size() && (s[i] == U' ' || s[i] == U'\n')) ++i;
            else if (at(U"--")) {
                while (i < s.size() && s[i] != U'\n') ++i;
            } else if (at(U"{-")) {
                // For {- a {- nested -} comment -} the depth goes 1, 2, 1, 0, so the inner close
                // does not end the comment. The first pass sees the opening marker, hence the
                // do-while. End of input also stops the loop.
                int depth = 0;
                do {
                    if (at(U"{-")) ++depth, i += 2;
                    else if (at(U"-}")) --depth, i += 2;
                    else ++i;
                } while (depth > 0 && i < s.size());
            } else return;
        }
    }
    // Entered with i just past the backslash and left with i on the first character after the
    // escape. It expects the closing quote that source() writes behind each literal.
    Char escape() {
        Char c = s[i++];
        if (c == U'n') return U'\n';
        if (c == U't') return U'\t';
        int base = 10;
        if (c == U'x') base = 16, c = s[i++];
        Char v = 0;
        for (;;) {
            // Maps a character to its digit value, or -1. The test against base then ends a
            // decimal escape at a letter, as A counts 10.
            int d = digit(c) ? int(c - U'0') : (c >= U'A' && c <= U'F') ? int(c - U'A' + 10) : -1;
            if (d < 0 || d >= base) break;
            v = v * base + d;
            c = s[i++];
        }
        // The loop has already read the character that ended the number, so it is given back: for
        // \65\x41 the first call returns 65 and leaves i on the second backslash.
        --i;
        return v;
    }
    std::vector<Tok> run() {
        std::vector<Tok> out;
        // Leading blanks and comments go first, so the loop body can take s[i] as the start of a
        // token.
        skip();
        while (i < s.size()) {
            Char c = s[i];
            std::size_t b = i;
            if (letter(c)) {
                while (i < s.size() && (letter(s[i]) || digit(s[i]) || s[i] == U'_' || s[i] == U'\'' || s[i] == U'#')) ++i;
                String w = s.substr(b, i - b);
                bool kw = false;
                // Names and keywords are scanned alike and told apart afterwards by comparing the
                // whole word, so letter stays a name although it begins with let.
                for (const char* k : keywords) kw = kw || qz::toUtf8(w) == k;
                out.push_back(Tok{kw ? Keyword : Ident, std::move(w), {}, 0});
            } else if (opChar(c)) {
                while (i < s.size() && opChar(s[i])) ++i;
                String w = s.substr(b, i - b);
                bool res = false;
                for (const char* o : reservedOps) res = res || qz::toUtf8(w) == o;
                out.push_back(Tok{res ? ReservedOp : Op, std::move(w), {}, 0});
            } else if (digit(c)) {
                // Tested before plain digits, which would otherwise stop after the 0. The prefix
                // is left out of the text given to strtoll, as it does not know 0o: from 0x1F it
                // gets 1F in base 16, which is 31.
                if (at(U"0x") || at(U"0o")) {
                    int base = s[i + 1] == U'x' ? 16 : 8;
                    i += 2;
                    std::size_t d = i;
                    while (i < s.size() && (digit(s[i]) || (s[i] >= U'A' && s[i] <= U'F'))) ++i;
                    out.push_back(Tok{Nat, String(), qz::Orvik::Num::Integer::IS(std::strtoll(qz::toUtf8(s.substr(d, i - d)).c_str(), nullptr, base)), 0});
                } else {
                    while (i < s.size() && digit(s[i])) ++i;
                    // A dot after the digits decides for a float. The run then takes digits, e and
                    // minus, so 12.5e-3 is passed to strtod whole; the separator after each token
                    // ends it.
                    if (i < s.size() && s[i] == U'.') {
                        ++i;
                        while (i < s.size() && (digit(s[i]) || s[i] == U'e' || s[i] == U'-')) ++i;
                        out.push_back(Tok{Float, String(), {}, std::strtod(qz::toUtf8(s.substr(b, i - b)).c_str(), nullptr)});
                    } else {
                        out.push_back(Tok{Nat, String(), qz::Orvik::Num::Integer::IS(std::strtoll(qz::toUtf8(s.substr(b, i - b)).c_str(), nullptr, 10)), 0});
                    }
                }
            } else if (c == U'"') {
                String v;
                // Starts past the opening quote and has no increment of its own, because a plain
                // character and an escape advance i by different amounts.
                for (++i; s[i] != U'"';) {
                    if (s[i] == U'\\') ++i, v.push_back(escape());
                    else v.push_back(s[i++]);
                }
                ++i;
                out.push_back(Tok{Str, std::move(v), {}, 0});
            } else if (c == U'\'') {
                ++i;
                // Takes one escape or one plain character; the increments around it step over the
                // two quotes.
                Char v = s[i] == U'\\' ? (++i, escape()) : s[i++];
                ++i;
                out.push_back(Tok{Chr, String(1, v), {}, 0});
            } else {
                // Whatever no branch above claimed becomes a one-character symbol, without a check
                // against the list of symbols.
                ++i;
                out.push_back(Tok{Sym, String(1, c), {}, 0});
            }
            skip();
        }
        return out;
    }
};

void BM_LexHand(benchmark::State& state) {
    std::size_t n = 0;
    // A new Hand per iteration starts again at position 0. Adding up the sizes makes use of each
    // result.
    for (auto _ : state) n += Hand{source32()}.run().size();
    report(state, n);
}
BENCHMARK(BM_LexHand)->Name("lex/hand_written")->Unit(benchmark::kMillisecond);

#if QZ_HAVE_SPIRIT_X3
namespace x3 = boost::spirit::x3;

namespace xlex {
x3::rule<class comment_tag> const comment = "comment";
// Tries a nested comment before a plain character, so an inner pair is consumed whole and its
// close does not end the outer one. The recursion is why comment is declared as a named rule.
auto const comment_def = x3::lit("{-") >> *(comment | (x3::char_ - "-}")) >> "-}";
BOOST_SPIRIT_DEFINE(comment)
auto const skipper = x3::space | (x3::lit("--") >> *(x3::char_ - x3::eol)) | comment;
} // namespace xlex

void BM_LexX3(benchmark::State& state) {
    const std::string& in = source();
    std::size_t n = 0;
    for (auto _ : state) {
        std::vector<Tok> out;
        // raw[] delivers the matched range of the input instead of an attribute, and this copies
        // it into a decoded string.
        auto text = [](auto& ctx) { auto r = x3::_attr(ctx); return qz::fromUtf8(std::string(r.begin(), r.end())); };
        // Semantic actions append to out as a side effect that backtracking would not undo. Each
        // is attached to a complete alternative, so it runs after that alternative has matched.
        auto ident = [&](auto& ctx) {
            String w = text(ctx);
            bool kw = false;
            for (const char* k : keywords) kw = kw || w == qz::fromUtf8(k);
            out.push_back(Tok{kw ? Keyword : Ident, std::move(w), {}, 0});
        };
        auto op = [&](auto& ctx) {
            String w = text(ctx);
            bool res = false;
            for (const char* o : reservedOps) res = res || w == qz::fromUtf8(o);
            out.push_back(Tok{res ? ReservedOp : Op, std::move(w), {}, 0});
        };
        auto nat = [&](auto& ctx) { out.push_back(Tok{Nat, String(), qz::Orvik::Num::Integer::IS(static_cast<qz::Int>(x3::_attr(ctx))), 0}); };
        auto flt = [&](auto& ctx) { out.push_back(Tok{Float, String(), {}, x3::_attr(ctx)}); };
        auto str = [&](auto& ctx) {
            const std::u32string& v = x3::_attr(ctx);
            out.push_back(Tok{Str, String(v.begin(), v.end()), {}, 0});
        };
        auto chr = [&](auto& ctx) { out.push_back(Tok{Chr, String(1, x3::_attr(ctx)), {}, 0}); };
        auto sym = [&](auto& ctx) { out.push_back(Tok{Sym, String(1, static_cast<Char>(x3::_attr(ctx))), {}, 0}); };
        // attr() supplies the character that an n or t escape stands for. The x branch comes
        // before the decimal one, though their first characters already differ.
        auto const escape = x3::lit('\\') >> (x3::lit('n') >> x3::attr(U'\n') | x3::lit('t') >> x3::attr(U'\t') |
                                              x3::lit('x') >> x3::uint_parser<char32_t, 16>() | x3::uint_parser<char32_t, 10>());
        // The declared attribute type makes plain yield char32_t like escape, so both can be
        // collected into one u32string.
        auto const plain = x3::rule<class plain_tag, char32_t>{} = x3::char_ - '"' - '\\';
        // lexeme switches the skipper off inside the quotes; otherwise the spaces in "plain
        // string" would be lost.
        auto const strLit = x3::rule<class str_tag, std::u32string>{} = x3::lexeme['"' >> *(escape | plain) >> '"'];
        auto const chrLit = x3::rule<class chr_tag, char32_t>{} = x3::lexeme['\'' >> (escape | (x3::char_ - '\'' - '\\')) >> '\''];
        // The minus stands last because between two characters it would denote a range.
        auto const opChars = x3::char_(":!#$%&*+./<=>?@\\^|~-");
        // The strict policy demands a dot, so 42 is refused here and falls through to the integer
        // parser.
        auto const strict = x3::real_parser<double, x3::strict_real_policies<double>>();
        // The order of the number parsers matters. The 0x and 0o forms precede the plain ones, or
        // 0x1F would split into 0 and the name x1F; strict precedes ulong_, or 1.5 would stop
        // after the 1.
        auto const token = x3::raw[x3::lexeme[x3::alpha >> *(x3::alnum | x3::char_("_'#"))]][ident] | x3::raw[x3::lexeme[+opChars]][op] |
                           (x3::lit("0x") >> x3::uint_parser<unsigned long, 16>())[nat] | (x3::lit("0o") >> x3::uint_parser<unsigned long, 8>())[nat] |
                           strict[flt] | x3::ulong_[nat] | strLit[str] | chrLit[chr] | x3::char_("()[],;")[sym];
        auto it = in.begin();
        // A repetition also succeeds when it stops early, so the iterator has to be compared with
        // the end to notice text that was not lexed.
        if (!x3::phrase_parse(it, in.end(), *token, xlex::skipper) || it != in.end()) state.SkipWithError("parse failed");
        n += out.size();
    }
    report(state, n);
}
BENCHMARK(BM_LexX3)->Name("lex/spirit_x3")->Unit(benchmark::kMillisecond);
#endif

// ---- A long natural ----

const std::string& digitsOf(std::size_t n) {
    // Caches a single length. Asking for another one rewrites this string, so a reference from an
    // earlier call then shows the new digits.
    static std::string s;
    if (s.size() != n) {
        // Seeding anew on each rebuild gives both benchmarks the same digits for the same length.
        std::mt19937 g(7);
        s.assign(n, '0');
        // Draws from 1 to 9, so there is no leading zero and the number really has n digits.
        for (char& c : s) c = static_cast<char>('1' + g() % 9);
    }
    return s;
}

void BM_NaturalMorlin(benchmark::State& state) {
    // Decoded before the loop and kept in a local, because S is a view into it during the parse.
    const String in = qz::fromUtf8(digitsOf(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        auto r = Prim::parse(Language::lomen().natural, String(), S(in));
        if (r.isLeft()) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(r);
    }
    // Items are digits, so the reported rate is digits per second, as in the GMP benchmark below.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Each length is parsed in a single iteration; the lengths match those of the GMP benchmark so
// that rows can be compared in pairs.
BENCHMARK(BM_NaturalMorlin)->Name("natural/morlin")->Arg(1000000)->Arg(10000000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_NaturalGmp(benchmark::State& state) {
    const std::string& in = digitsOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        mpz_t z;
        // Initialising and clearing happen inside the loop, so allocating the result counts toward
        // the measured time.
        mpz_init(z);
        mpz_set_str(z, in.c_str(), 10);
        benchmark::DoNotOptimize(z);
        mpz_clear(z);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NaturalGmp)->Name("natural/gmp_mpz_set_str")->Arg(1000000)->Arg(10000000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// Supplies main(), which runs the benchmarks registered by the BENCHMARK lines above.
BENCHMARK_MAIN();
