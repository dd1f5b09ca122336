/*
 * Turns syntax trees into PprLib documents that render as source text. The mutually recursive
 * printers pprType, pprExp and pprPat are given the precedence of the place a node stands in and
 * add parentheses where the node binds too loosely for it; ppr_dec is given a top-level flag
 * instead and calls them for the parts of a declaration. The PprInstance functions are the entries
 * by type: they print a small type whole, or start one of those printers at noPrec or at top
 * level. An absent part is passed on as empty(), so a construct is put together in one expression.
 * The trees are only read, and the state kept between calls is a set of constant documents built
 * on first use.
 */
#include "Orvik/Internal/Zyntax/Ppr.hpp"

#include "Data/Char.hpp"
#include "Orvik/Internal/Zyntax/Data.hpp"
#include "Text/PrettyPrint/Stack.hpp"

#include <bit>
#include <stdexcept>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace qz::Orvik::Internal::Zyntax::Ppr {

using namespace PprLib;
using namespace Syntax;
namespace I = Orvik::Num::Integer;
// The printers of expressions, patterns, types and declarations recurse once per level of the
// tree; where the stack runs low they go on on a fresh one.
namespace Stack = Text::PrettyPrint::Stack;

namespace {

Doc bes(Doc a, Doc b) { return append(std::move(a), std::move(b)); }
// Joins two documents with a blank between them. Callers pass empty() for parts that are absent
// and count on no stray blank being left, so long chains of bsp need no tests for optional pieces.
Doc bsp(Doc a, Doc b) { return appendSpace(std::move(a), std::move(b)); }
Doc abv(Doc a, Doc b) { return above(std::move(a), std::move(b)); }

// A tree is built from its leaves up, so its nodes lie in memory in the order they were made,
// and the printers take a construct's parts from the last to the first: they read the tree as a
// stream running down through memory, but learn each node's address only from its parent, one
// wait at a time once the tree outgrows the caches. Asking early for the bytes a few nodes
// further down brings in the nodes printed next while this one is printed. Where a tree lies
// otherwise the request is wasted, never wrong: a prefetch reads nothing the program sees and
// cannot fault.
template <class Node>
void fetchAhead(const Node& n) {
    // About a dozen expression nodes on; the lines of one node and its counts.
    constexpr std::uintptr_t ahead = 2048, span = (sizeof(Node) + 16 + 63) / 64 * 64;
    // The address is worked out as an integer, because pointer arithmetic that leaves the object
    // would be undefined even if the result were never read. Unsigned wrap-around is harmless
    // here, as the value goes to a prefetch alone.
    std::uintptr_t at = reinterpret_cast<std::uintptr_t>(&n) - ahead;
    for (std::uintptr_t line = 0; line < span; line += 64) __builtin_prefetch(reinterpret_cast<const void*>(at + line));
}

// Defines a function that builds its document on the first call and returns the same one
// afterwards. Being local to the function, it does not depend on the order in which static objects
// of other files are set up, and its construction is guarded when threads race for it.
#define QZ_TEXT(name, str)                                                                                           \
    const Doc& name() {                                                                                              \
        static const Doc d = text(str);                                                                              \
        return d;                                                                                                    \
    }
QZ_TEXT(tHash, U"#")
QZ_TEXT(tHash2, U"##")
QZ_TEXT(tDot, U".")
QZ_TEXT(tZero, U"0")
QZ_TEXT(tE, U"e")
QZ_TEXT(tSlash, U"/")
QZ_TEXT(tBinary, U"\"<binary data>\"")
QZ_TEXT(tInfixl, U"infixl")
QZ_TEXT(tInfixr, U"infixr")
QZ_TEXT(tInfix, U"infix")
QZ_TEXT(tType, U"type")
QZ_TEXT(tInstance, U"instance")
QZ_TEXT(tFamily, U"family")
QZ_TEXT(tData, U"data")
QZ_TEXT(tDeriving, U"deriving")
QZ_TEXT(tStock, U"stock")
QZ_TEXT(tAnyclass, U"anyclass")
QZ_TEXT(tNewtype, U"newtype")
QZ_TEXT(tVia, U"via")
QZ_TEXT(tForall, U"forall")
QZ_TEXT(tEq, U"=")
QZ_TEXT(tWhere, U"where")
QZ_TEXT(tPragmaEnd, U"#-}")
#undef QZ_TEXT

// The parts of a construct are printed from the last to the first. A tree is built bottom up
// and left to right, so its nodes lie in memory in that order: printing from the right reads
// them in exactly the reverse of it, and lays the document down in the reverse of the order in
// which it is rendered. Both passes then run through memory in one direction, which the
// processor fetches ahead of, rather than hopping between far-apart subtrees; a tree or a
// document larger than the caches costs per node about what a small one does. Printing has no
// effects (generated names are numbered when the document is run, left to right), so the order
// is free.
template <class T, class F>
std::vector<Doc> mapDocs(const std::vector<T>& xs, F&& f) {
    // The vector gets its full size first, so the slots can be filled from the back while the
    // result keeps the order of xs. For three items f runs on 2, 1, 0 and ds still reads 0, 1, 2.
    std::vector<Doc> ds(xs.size());
    // The test comes before the decrement: the index is unsigned, so a plain countdown with i >= 0
    // would not end, and an empty vector skips the loop at once.
    for (std::size_t i = xs.size(); i-- > 0;) ds[i] = f(xs[i]);
    return ds;
}

Doc sepDocs(Doc s, std::vector<Doc> ds) { return sep(punctuate(std::move(s), std::move(ds))); }

} // namespace

// ---- precedences and small helpers --------------------------------------------------------------

Doc parensIf(bool b, Doc d) { return b ? parens(std::move(d)) : d; }
Doc bar() {
    static const Doc d = char_(U'|');
    return d;
}
// Parentheses of a promoted tuple. The tick and the opening parenthesis are one text, so no line
// break can come between them.
Doc quoteParens(Doc d) { return bes(bes(text(U"'("), std::move(d)), text(U")")); }
// The blanks belong to the brackets themselves: "(#" and "#)" are tokens of their own and must not
// run into an operator at the edge of the contents.
Doc hashParens(Doc d) { return bes(bes(text(U"(# "), std::move(d)), text(U" #)")); }
// Prints one alternative of an unboxed sum, with alt counted from 1: alt - 1 bars stand before the
// value and arity - alt after it. Alternative 2 of 3 gives "(# | x | #)"; alternative 1 of 3 gives
// no bar in front and two behind.
Doc unboxedSumBars(Doc d, Int alt, Int arity) {
    // The counts are true differences: one below zero is no bars, one past the machine word
    // could not be printed anyway.
    auto bars = [](Int a, Int b) {
        Int i;
        // The builtin reports overflow instead of running into undefined signed arithmetic. With a
        // < b the true difference is negative and means no bars; otherwise it is too large for the
        // type and the exception is thrown.
        if (__builtin_sub_overflow(a, b, &i)) {
            if (a < b) return empty();
            throw std::length_error("unboxedSumBars: more bars than can be printed");
        }
        // The sign is tested before the cast, since a negative count turned into size_t would ask
        // for an enormous vector.
        return i > 0 ? hsep(std::vector<Doc>(static_cast<std::size_t>(i), bar())) : empty();
    };
    return hashParens(bes(bes(bars(alt, 1), std::move(d)), bars(arity, alt)));
}
// A required binder is printed as it stands; the other visibility gets "@" directly in front.
// Parentheses around a kinded binder have to be in d already, which gives @(a :: k).
Doc pprBndrVis(BndrVis v, Doc d) { return v == BndrVis::BndrReq ? d : bes(char_(U'@'), std::move(d)); }
// Yields the type of an ordinary argument and nothing for a kind argument written with "@".
// saturated uses the missing value to reject argument lists that the special notations cannot
// express.
std::optional<Type> fromTANormal(const TypeArg& a) {
    if (const TANormal* t = std::get_if<TANormal>(&a)) return t->type;
    return std::nullopt;
}
Doc pprTyLit(const TyLit& l) {
    return std::visit(
        [](const auto& c) -> Doc {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, NumTyLit>) return integer(c.value);
            else return text(show(c.value));
        },
        static_cast<const TyLit::variant&>(l));
}

// ---- small syntax types -----------------------------------------------------------------------------

Doc PprInstance<TyLit>::ppr(const TyLit& x) { return pprTyLit(x); }

// Prints both sides as names set apart by blanks, such as "a b -> c".
Doc PprInstance<FunDep>::ppr(const FunDep& f) {
    return bsp(bsp(hsep(mapDocs(f.from, pprName)), text(U"->")), hsep(mapDocs(f.to, pprName)));
}
// The bar belongs to the list and not to its items, so a class without dependencies prints nothing
// here, while two of them print as "| a -> b, c -> d".
Doc PprInstance<FunDep>::ppr_list(const std::vector<FunDep>& xs) {
    if (xs.empty()) return empty();
    return bsp(bar(), sep(punctuate(comma(), mapDocs(xs, PprInstance<FunDep>::ppr))));
}
// The infix form gives just the two argument names, because the operator that goes between them is
// not part of PatSynArgs. patSyn therefore handles infix synonyms itself and comes here for the
// prefix and record forms.
Doc PprInstance<PatSynArgs>::ppr(const PatSynArgs& a) {
    if (const PrefixPatSyn* p = std::get_if<PrefixPatSyn>(&a)) return sep(mapDocs(p->names, pprName));
    if (const InfixPatSyn* i = std::get_if<InfixPatSyn>(&a)) return bsp(pprName(i->left), pprName(i->right));
    const RecordPatSyn& r = std::get<RecordPatSyn>(a);
    return braces(sep(punctuate(comma(), mapDocs(r.names, [](const Name& n) { return pprName_(NameIs::Applied, n); }))));
}
// Both the one-way and the explicitly two-way synonym print "<-". What tells them apart is the
// block of clauses that patSyn puts after the pattern.
Doc PprInstance<PatSynDir>::ppr(const PatSynDir& d) {
    return std::holds_alternative<ImplBidir>(d) ? text(U"=") : text(U"<-");
}
// Gives, for a result r that determines a and b, "| r -> a b". The leading bar is included, so
// ppr_tf_head can append the annotation as it is.
Doc PprInstance<InjectivityAnn>::ppr(const InjectivityAnn& a) {
    return bsp(bsp(bsp(bar(), pprName(a.result)), text(U"->")), hsep(mapDocs(a.determined, pprName)));
}
// The switch has no default, so a compiler that warns about unhandled enumerators will point here
// when one is added. The return after it covers a value outside the enumeration; the other
// switches over enumerations below are built alike.
Doc PprInstance<Inline>::ppr(const Inline& x) {
    switch (x) {
    case Inline::NoInline: return text(U"NOINLINE");
    case Inline::Inline: return text(U"INLINE");
    case Inline::Inlinable: return text(U"INLINABLE");
    }
    return empty();
}
Doc PprInstance<RuleMatch>::ppr(const RuleMatch& x) { return x == RuleMatch::ConLike ? text(U"CONLIKE") : empty(); }
Doc PprInstance<Phases>::ppr(const Phases& x) {
    if (const FromPhase* f = std::get_if<FromPhase>(&x)) return brackets(int_(f->phase));
    if (const BeforePhase* b = std::get_if<BeforePhase>(&x)) return brackets(bes(char_(U'~'), int_(b->phase)));
    return empty();
}
// The calls are qualified because inside this member function the plain name ppr would find the
// member itself and hide the overloads of the namespace. A bang printed here stands alone; next to
// a type pprBangType is used, which sets the mark against the type without a blank.
Doc PprInstance<Bang>::ppr(const Bang& b) { return bsp(Ppr::ppr(b.unpackedness), Ppr::ppr(b.strictness)); }
Doc PprInstance<SourceUnpackedness>::ppr(const SourceUnpackedness& x) {
    switch (x) {
    case SourceUnpackedness::NoSourceUnpackedness: return empty();
    case SourceUnpackedness::SourceNoUnpack: return text(U"{-# NOUNPACK #-}");
    case SourceUnpackedness::SourceUnpack: return text(U"{-# UNPACK #-}");
    }
    return empty();
}
Doc PprInstance<SourceStrictness>::ppr(const SourceStrictness& x) {
    switch (x) {
    case SourceStrictness::NoSourceStrictness: return empty();
    case SourceStrictness::SourceLazy: return char_(U'~');
    case SourceStrictness::SourceStrict: return char_(U'!');
    }
    return empty();
}
Doc PprInstance<DecidedStrictness>::ppr(const DecidedStrictness& x) {
    switch (x) {
    case DecidedStrictness::DecidedLazy: return empty();
    case DecidedStrictness::DecidedStrict: return char_(U'!');
    case DecidedStrictness::DecidedUnpack: return text(U"{-# UNPACK #-} !");
    }
    return empty();
}
Doc PprInstance<Role>::ppr(const Role& x) {
    switch (x) {
    case Role::NominalR: return text(U"nominal");
    case Role::RepresentationalR: return text(U"representational");
    case Role::PhantomR: return text(U"phantom");
    case Role::InferR: return text(U"_");
    }
    return empty();
}
Doc PprInstance<Loc>::ppr(const Loc& l) {
    return hcat({text(l.loc_package), colon(), text(l.loc_module), colon(),
                 parens(bes(bes(int_(l.loc_start.first), comma()), int_(l.loc_start.second))), text(U"-"),
                 parens(bes(bes(int_(l.loc_end.first), comma()), int_(l.loc_end.second)))});
}
Doc PprInstance<Module>::ppr(const Module& m) { return bsp(text(m.package.pkgString), text(m.modName.modString)); }
// The imports stand one below the other, each as its package followed by its module.
Doc PprInstance<ModuleInfo>::ppr(const ModuleInfo& m) {
    return bsp(text(U"Module"), vcat(mapDocs(m.imports, PprInstance<Module>::ppr)));
}

// ---- names, operators, fixity -------------------------------------------------------------------

bool isSymOcc(const Name& n) {
    // The test for an empty name comes first, so s[0] is read only when there is a character. An
    // empty name counts as symbolic, as it does in pprPrefixOcc.
    const String& s = n.occ.occString;
    return s.empty() || isVarSymChar(s[0]);
}
// Prints a name for a position where an identifier is expected, so an operator is put in
// parentheses: "+" becomes "(+)" and ":|" becomes "(:|)". The first character of the occurrence
// string decides, and ':' is tested separately because it starts the operators that are
// constructors.
Doc pprPrefixOcc(const Name& n) {
    const String& s = n.occ.occString;
    bool op = s.empty() || s[0] == U':' || okSymChar(s[0]);
    // The name is asked for in its bare form, since the parentheses are added on the next line.
    Doc d = pprName_(NameIs::Alone, n);
    return op ? bes(bes(text(U"("), std::move(d)), text(U")")) : d;
}
Doc pprInfixName(const Name& n) { return pprName_(NameIs::Infix, n); }
// The values here are written out again in the first test of pprFixity, which leaves this fixity
// unprinted; the two have to be changed together.
const Fixity& defaultFixity() {
    static const Fixity f{9, FixityDirection::InfixL};
    return f;
}
Doc pprNamespaceSpecifier(NamespaceSpecifier ns) {
    switch (ns) {
    case NamespaceSpecifier::NoNamespaceSpecifier: return empty();
    case NamespaceSpecifier::TypeNamespaceSpecifier: return tType();
    case NamespaceSpecifier::DataNamespaceSpecifier: return tData();
    }
    return empty();
}
// Precedence 5, to the right, on "++" gives "infixr 5 ++", with the word "type" or "data" before
// the operator when a namespace is given. The default fixity, infixl 9, gives an empty document,
// whatever the namespace is.
Doc pprFixity(const Name& n, const Fixity& f, NamespaceSpecifier ns) {
    if (f.precedence == 9 && f.direction == FixityDirection::InfixL) return empty();
    Doc kw = f.direction == FixityDirection::InfixL ? tInfixl() : f.direction == FixityDirection::InfixR ? tInfixr() : tInfix();
    return bsp(bsp(bsp(kw, int_(f.precedence)), pprNamespaceSpecifier(ns)), pprName_(NameIs::Infix, n));
}
Doc PprInstance<Name>::ppr(const Name& n) { return pprName(n); }
// A list of names is set out vertically, one to a line, without commas.
Doc PprInstance<Name>::ppr_list(const std::vector<Name>& ns) { return vcat(mapDocs(ns, pprName)); }

// ---- literals and strings -------------------------------------------------------------------------

Doc pprString(const String& s) { return vcat(mapDocs(showMultiLineString(s), [](const String& l) { return text(l); })); }

// Each byte becomes the character with the same code, from 0 to 255, and no text encoding is
// applied: the byte 0xC3 becomes character 195. The escaping is left to pprString, which is given
// the result.
String bytesToString(const std::vector<Word8>& bytes) {
    String s;
    s.reserve(bytes.size());
    for (Word8 b : bytes) s.push_back(static_cast<Char>(b));
    return s;
}

namespace {

// From the top bit down, so that b (here a small number) is the only other factor: the work is
// in squarings of the result alone, never in products of two large powers.
Integer pow(const Integer& b, Word e) {
    // Needed as a case of its own: bit_width(0) is 0, so the loop below would not run and b would
    // be returned in place of 1.
    if (e == 0) return Integer::IS(1);
    Integer r = b;
    // Starting with r = b accounts for the top bit, so the loop begins one bit lower. For e = 5,
    // binary 101: bit 1 squares to b^2, then bit 0 squares to b^4 and multiplies by b, giving b^5.
    for (int i = std::bit_width(e) - 2; i >= 0; --i) {
        r = I::integerMul(r, r);
        if ((e >> i) & 1) r = I::integerMul(r, b);
    }
    return r;
}

// d = 2^a * 5^b, or nothing when d has another prime factor (or is not positive, which only a
// ratio made unchecked can be). The power of 5 is found from the size of what the twos leave,
// with one power and a comparison, not a division per factor.
std::optional<std::pair<Word, Word>> twosAndFives(const Integer& d) {
    // Zero has no lowest set bit to count and a negative number no such factorisation, so both are
    // turned away before the bits are looked at.
    if (I::integerIsNegative(d) || I::integerIsZero(d)) return std::nullopt;
    // The number of trailing zero bits is the power of 2. The count is taken from the machine word
    // when the number is held in one, and from the big natural otherwise.
    Word a = d.isIS() ? static_cast<Word>(std::countr_zero(static_cast<Word>(d.smallInt())))
                      : Orvik::Num::BigNat::bigNatCtz(d.bigNat());
    // What the twos leave is odd. For d = 40 this gives a = 3 and rest = 5.
    Integer rest = I::integerShiftR(d, a);
    if (I::integerIsOne(rest)) return std::pair<Word, Word>{a, 0};
    // One remainder settles most other denominators early: d = 6 leaves rest = 3, which 5 does not
    // divide, so no power has to be computed. Passing the test is not enough, as d = 30 with rest
    // = 15 shows; the comparison below decides.
    if (I::integerIsZero(I::integerRem(rest, Integer::IS(5)))) {
        // log2(5) = 2.3219...: b lies next to bits / log2(5).
        Word bits = I::integerLog2(rest) + 1;
        // A power 5^b has floor(b * log2(5)) + 1 bits, so the quotient lies less than one half
        // above b and cuts down to b. Trying the neighbours on both sides covers rounding in the
        // floating-point division. For rest = 5: 3 bits, 3 / 2.32 = 1.29, guess 1.
        Word guess = static_cast<Word>(static_cast<double>(bits) / 2.321928094887362);
        // A guess of 0 must not be lowered, because Word is unsigned and would wrap to its largest
        // value. For rest = 15 the guess is 1, the candidates 1, 5 and 25 all differ from it, and
        // the function ends with nothing.
        for (Word b = guess > 0 ? guess - 1 : 0; b <= guess + 1; ++b)
            if (pow(Integer::IS(5), b) == rest) return std::pair<Word, Word>{a, b};
    }
    return std::nullopt;
}

// Used on decimal digits, which are ASCII, so copying each char to a wide character is a full
// conversion.
String widen(std::string_view s) { return String(s.begin(), s.end()); }

// Prints a rational as a decimal literal with its exact value where a finite expansion exists, and
// as a quotient where it does not. A finite expansion exists just when the denominator has no
// prime factors other than 2 and 5, given that the ratio is in lowest terms.
Doc pprRational(Precedence p, const Rational& r) {
    const Integer& n = r.numerator();
    const Integer& d = r.denominator();
    std::optional<std::pair<Word, Word>> ab = twosAndFives(d);
    // The quotient form contains an operator, so it needs parentheses in any tighter position
    // whatever its sign: 1/3 as an argument is "(1 / 3)".
    if (!ab) return parensIf(p > noPrec, bsp(bsp(text(show(n)), tSlash()), text(show(d))));
    // Zero is dealt with here because the digit trimming further down looks for a digit other than
    // '0' and would find none.
    if (I::integerIsZero(n)) return hcat({tZero(), tDot(), tZero()});
    bool negative = I::integerIsNegative(n);
    auto [a, b] = *ab;
    // The larger exponent gives the smallest power of ten that the denominator divides: 40 = 2^3 *
    // 5 divides 10^3.
    Word m = a > b ? a : b;
    // |r| = N / 10^m exactly: the digits of N are those of the expansion.
    Integer N = I::integerAbs(n);
    // Multiplying by the missing twos or fives turns the denominator into 10^m. As m equals a or
    // b, at most one of the two steps does anything. For 3/40 the fives are short by two, so N = 3
    // * 25 = 75, and 75/1000 is the value.
    if (m > a) N = I::integerShiftL(N, m - a);
    if (m > b) N = I::integerMul(N, pow(Integer::IS(5), m - b));
    // Each part is widened straight from the digits, trailing zeros left out: an expansion may
    // run to many thousands of digits, and every copy of it costs.
    const std::string all = I::toString(N);
    // The view points into the string declared just above, which therefore has to live as long as
    // digits is used.
    std::string_view digits = all;
    Int L = static_cast<Int>(digits.size());
    // The exponent of the leading digit when the value is written with one digit before the point.
    // For 75 with m = 3 it is 2 - 1 - 3 = -2, as 0.075 is 7.5 * 10^-2.
    Int e = L - 1 - static_cast<Int>(m);
    // Index just past the last digit that is not '0'; for "100" it is 1.
    std::size_t end = digits.find_last_not_of('0') + 1; // N is not zero
    Doc body;
    // From e = -2 to e = 6 the number is written without an exponent: 0.01 and 9999999 are still
    // plain, while 1/1000 becomes "1e-3" and ten million "1e7".
    if (e >= -2 && e <= 6) {
        // The number of digits before the point. Zero or less means the value is below one, and
        // the integer part is then a single "0".
        Int intLen = L - static_cast<Int>(m);
        String ip = intLen > 0 ? widen(digits.substr(0, static_cast<std::size_t>(intLen))) : String(U"0");
        String fp;
        if (intLen >= 0) {
            // A fraction is cut out only if a digit other than '0' stands behind the point. For
            // 5/2, N = 25 splits into "2" and "5"; for 100, end is 1 and intLen 3, so fp stays
            // empty and ".0" is printed.
            if (end > static_cast<std::size_t>(intLen)) fp = widen(digits.substr(static_cast<std::size_t>(intLen), end - intLen));
        } else {
            // Here the first digits of the fraction are zeros that N does not hold. For 3/40,
            // intLen is -1: one '0' is put before "75", giving 0.075.
            fp.reserve(static_cast<std::size_t>(-intLen) + end);
            fp.append(static_cast<std::size_t>(-intLen), U'0').append(digits.begin(), digits.begin() + end);
        }
        body = hcat({negative ? text(U"-") : empty(), text(std::move(ip)), tDot(), fp.empty() ? tZero() : text(std::move(fp))});
    } else {
        // The first digit stands alone before the point and the others follow it. For 1/1600, N =
        // 625 with m = 6, so e = -4 and the result is "6.25e-4". With a single significant digit
        // the point is left out too.
        String q = negative ? String(U"-") + widen(digits.substr(0, 1)) : widen(digits.substr(0, 1));
        String f = end > 1 ? widen(digits.substr(1, end - 1)) : String();
        body = hcat({text(std::move(q)), f.empty() ? empty() : bes(tDot(), text(std::move(f))), tE(), int_(e)});
    }
    // A decimal literal is one token unless it has a minus sign, so the sign alone calls for
    // parentheses, as in f (-2.5).
    return parensIf(p > noPrec && negative, std::move(body));
}

} // namespace

Doc pprLit(Precedence p, const Lit& l) {
    return std::visit(
        [p](const auto& c) -> Doc {
            using C = std::decay_t<decltype(c)>;
            // Numbers that can be negative are put in parentheses in tighter positions, and the
            // "#" of a primitive literal goes inside them: "(-1#)". For primitive floats and
            // doubles the sign is read from the exact ratio, not from the rounded value. Raw bytes
            // print as a fixed text, since their contents have no literal form here; the last
            // branch takes what remains and marks it with one "#".
            if constexpr (std::is_same_v<C, CharL>) return text(show(c.value));
            else if constexpr (std::is_same_v<C, StringL>) return pprString(c.value);
            else if constexpr (std::is_same_v<C, IntegerL>)
                return parensIf(p > noPrec && I::integerIsNegative(c.value), integer(c.value));
            else if constexpr (std::is_same_v<C, RationalL>) return pprRational(p, c.value);
            else if constexpr (std::is_same_v<C, IntPrimL>)
                return parensIf(p > noPrec && I::integerIsNegative(c.value), bes(integer(c.value), tHash()));
            else if constexpr (std::is_same_v<C, WordPrimL>) return bes(integer(c.value), tHash2());
            else if constexpr (std::is_same_v<C, FloatPrimL>)
                return parensIf(p > noPrec && I::integerIsNegative(c.value.numerator()),
                                bes(text(show(Lomen::Real::fromRationalFloat(c.value))), tHash()));
            else if constexpr (std::is_same_v<C, DoublePrimL>)
                return parensIf(p > noPrec && I::integerIsNegative(c.value.numerator()),
                                bes(text(show(Lomen::Real::fromRationalDouble(c.value))), tHash2()));
            else if constexpr (std::is_same_v<C, StringPrimL>) return bes(pprString(bytesToString(c.value)), tHash());
            else if constexpr (std::is_same_v<C, BytesPrimL>) return tBinary();
            else return bes(text(show(c.value)), tHash());
        },
        static_cast<const Lit::variant&>(l));
}
Doc PprInstance<Lit>::ppr(const Lit& l) { return pprLit(noPrec, l); }

// ---- contexts, separators, deriving --------------------------------------------------------------

Doc commaSepApplied(const std::vector<Name>& names) {
    // Used for constructors that share a signature, as in "A, B :: T". The names are printed as in
    // applied position, so one that is an operator can stand before the "::".
    return sepDocs(comma(), mapDocs(names, [](const Name& n) { return pprName_(NameIs::Applied, n); }));
}

Doc ppr_cxt_preds(Precedence k, const Cxt& preds) { return ppr_ctx_preds_with(pprType, k, preds); }
Doc pprCxt(const Cxt& preds) { return pprCtxWith(pprType, preds); }

// Gives the strategy as one document for standalone deriving, where it stands before the word
// "instance". In a deriving clause the via form goes elsewhere, so ppr_deriv_clause treats that
// one itself.
Doc ppr_deriv_strategy(const DerivStrategy& s) {
    if (std::holds_alternative<StockStrategy>(s)) return tStock();
    if (std::holds_alternative<AnyclassStrategy>(s)) return tAnyclass();
    if (std::holds_alternative<NewtypeStrategy>(s)) return tNewtype();
    return bsp(tVia(), pprType(appPrec, std::get<ViaStrategy>(s).type));
}
Doc ppr_deriv_clause(const DerivClause& c) {
    // At most one of the two is filled, and the other stays an empty document. A via type belongs
    // behind the list of classes, "deriving C via T", whereas the other strategies go before it,
    // "deriving stock C".
    Doc before, after;
    if (c.strategy) {
        if (const ViaStrategy* v = std::get_if<ViaStrategy>(&*c.strategy))
            after = bsp(tVia(), pprType(appPrec, v->type));
        else
            before = ppr_deriv_strategy(*c.strategy);
    }
    return bsp(bsp(bsp(tDeriving(), before), ppr_ctx_preds_with(pprType, appPrec, c.context)), after);
}
Doc ppr_overlap(Overlap o) {
    switch (o) {
    case Overlap::Overlappable: return text(U"{-# OVERLAPPABLE #-}");
    case Overlap::Overlapping: return text(U"{-# OVERLAPPING #-}");
    case Overlap::Overlaps: return text(U"{-# OVERLAPS #-}");
    case Overlap::Incoherent: return text(U"{-# INCOHERENT #-}");
    }
    return empty();
}
// Tells whether a type is the bare kind "*". The printers of kind arguments ask this because "@*"
// would be read as a single operator, so they print "@(*)".
bool isStarT(const Type& t) { return std::holds_alternative<StarT>(t.node().v); }

// ---- types -------------------------------------------------------------------------------------------

Doc detail::pprForallDocs(ForallVisFlag f, std::vector<Doc> binders, const Cxt& ctx) {
    // With no binders the whole "forall" is dropped and only the context remains, so a ForallT
    // that carries just a context prints as "C a => t".
    if (binders.empty()) return pprCxt(ctx);
    // A visible forall ends in an arrow and an invisible one in a dot. This is the one difference
    // between the two in the printed head.
    Doc sepDoc = f == ForallVisFlag::ForallVis ? arrow() : tDot();
    return bsp(bsp(bsp(tForall(), hsep(std::move(binders))), std::move(sepDoc)), pprCxt(ctx));
}

Doc pprForall(const std::vector<TyVarBndr<Specificity>>& tvs, const Cxt& ctx) {
    return pprForall_(ForallVisFlag::ForallInvis, tvs, ctx);
}
Doc pprForallVis(const std::vector<TyVarBndr<Unit>>& tvs, const Cxt& ctx) {
    return pprForall_(ForallVisFlag::ForallVis, tvs, ctx);
}

Doc pprParendType(const Type& t) { return pprType(appPrec, t); }
// At funPrec a function type gets parentheses, while a type application stays bare; this fits the
// left side of an arrow.
Doc pprFunArgType(const Type& t) { return pprType(funPrec, t); }

// The precedence p describes the surroundings. A branch adds parentheses when p has reached the
// level at which its construct would be torn apart, and passes on to each part the level of the
// place where that part stands.
Doc pprType(Precedence p, const Type& t) {
    // This has to come before anything else, while enough stack is left to make the switch. The
    // same call is started again on the fresh stack, and its result is returned from here, so the
    // references caught by the lambda stay valid throughout.
    if (Stack::low()) return Stack::onStack(Stack::freshSize, [&] { return pprType(p, t); });
    fetchAhead(t.node());
    return std::visit(
        [&](const auto& c) -> Doc {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, ForallT>)
                return parensIf(p >= funPrec, sep({pprForall_(ForallVisFlag::ForallInvis, c.binders, c.context),
                                                   pprType(qualPrec, c.body)}));
            else if constexpr (std::is_same_v<C, ForallVisT>)
                return parensIf(p >= funPrec,
                                sep({pprForall_(ForallVisFlag::ForallVis, c.binders, Cxt{}), pprType(qualPrec, c.body)}));
            else if constexpr (std::is_same_v<C, AppT> || std::is_same_v<C, AppKindT>) {
                // Both kinds of application are taken apart in one go, from t itself and not from
                // c, because the notation depends on the head and on the number of arguments
                // together. Printing one application at a time could not find that "(->) a b" is
                // "a -> b".
                auto [head, args] = split(t);
                return pprTyApp(p, head, args);
            } else if constexpr (std::is_same_v<C, SigT>)
                return parens(bsp(bsp(pprType(noPrec, c.type), text(U"::")), pprType(noPrec, c.kind)));
            else if constexpr (std::is_same_v<C, VarT> || std::is_same_v<C, ConT>)
                return pprName_(NameIs::Applied, c.name);
            else if constexpr (std::is_same_v<C, PromotedT>)
                return bes(text(U"'"), pprName_(NameIs::Applied, c.name));
            else if constexpr (std::is_same_v<C, InfixT> || std::is_same_v<C, UInfixT> || std::is_same_v<C, PromotedInfixT> ||
                               std::is_same_v<C, PromotedUInfixT>)
                return pprInfixT(p, t);
            else if constexpr (std::is_same_v<C, ParensT>) return parens(pprType(noPrec, c.type));
            else if constexpr (std::is_same_v<C, TupleT>) {
                // Bare tuple constructors. Arity 0 is "()", and arity 3 has two commas, "(,,)". A
                // tuple of one has no such notation, so it is printed through the name that
                // mk_tup_name gives for it.
                if (c.arity == 0) return text(U"()");
                if (c.arity == 1) return pprType(p, Type(ConT{mk_tup_name(1, NameSpace::TcClsName, true)}));
                // The test for arity > 1 guards the subtraction: a count below one would otherwise
                // be cast to a huge vector size. The unboxed and promoted forms carry the same
                // guard.
                return parens(hcat(std::vector<Doc>(static_cast<std::size_t>(c.arity > 1 ? c.arity - 1 : 0), comma())));
            } else if constexpr (std::is_same_v<C, UnboxedTupleT>)
                return hashParens(hcat(std::vector<Doc>(static_cast<std::size_t>(c.arity > 1 ? c.arity - 1 : 0), comma())));
            else if constexpr (std::is_same_v<C, UnboxedSumT>)
                return hashParens(hsep(std::vector<Doc>(static_cast<std::size_t>(c.arity > 1 ? c.arity - 1 : 0), bar())));
            else if constexpr (std::is_same_v<C, ArrowT>) return parens(text(U"->"));
            else if constexpr (std::is_same_v<C, MulArrowT>) return text(U"FUN");
            else if constexpr (std::is_same_v<C, EqualityT>) return text(U"(~)");
            else if constexpr (std::is_same_v<C, ListT>) return text(U"[]");
            else if constexpr (std::is_same_v<C, PromotedTupleT>) {
                if (c.arity == 0) return text(U"'()");
                // Same detour as for the plain tuple of one, but with the name taken from the data
                // constructors, because a promoted tuple is a constructor lifted to a type.
                if (c.arity == 1) return pprType(p, Type(PromotedT{mk_tup_name(1, NameSpace::DataName, true)}));
                return quoteParens(hcat(std::vector<Doc>(static_cast<std::size_t>(c.arity > 1 ? c.arity - 1 : 0), comma())));
            } else if constexpr (std::is_same_v<C, PromotedNilT>) return text(U"'[]");
            else if constexpr (std::is_same_v<C, PromotedConsT>) return text(U"'(:)");
            else if constexpr (std::is_same_v<C, StarT>) return char_(U'*');
            else if constexpr (std::is_same_v<C, ConstraintT>) return text(U"Constraint");
            else if constexpr (std::is_same_v<C, LitT>) return pprTyLit(c.lit);
            else if constexpr (std::is_same_v<C, WildCardT>) return text(U"_");
            else
                return parensIf(p >= sigPrec, bsp(bsp(text(U"?" + c.param), text(U"::")), pprType(sigPrec, c.type)));
        },
        t.node().v);
}

Doc pprInfixT(Precedence p, const Type& t) {
    // The parameter p1 is the level of p from which parentheses are needed; it differs between
    // resolved and unresolved operators. Both operands are printed at opPrec, so an operator
    // nested on either side is bracketed and no fixity has to be known.
    auto infix = [p](const Type& l, const Name& op, const Type& r, Precedence p1, const char32_t* prefix) {
        // The prefix is joined to the operator without a blank, so the tick of a promoted operator
        // touches it, as in "a ': b".
        return parensIf(p >= p1, bsp(bes(bsp(pprType(opPrec, l), text(prefix)), pprName_(NameIs::Infix, op)),
                                     pprType(opPrec, r)));
    };
    return std::visit(
        [&](const auto& c) -> Doc {
            using C = std::decay_t<decltype(c)>;
            // The four infix nodes differ in the level and the tick alone. Other nodes take the
            // last branch, which keeps the function usable on any type.
            if constexpr (std::is_same_v<C, InfixT>) return infix(c.left, c.op, c.right, opPrec, U"");
            else if constexpr (std::is_same_v<C, UInfixT>) return infix(c.left, c.op, c.right, unopPrec, U"");
            else if constexpr (std::is_same_v<C, PromotedInfixT>) return infix(c.left, c.op, c.right, opPrec, U"'");
            else if constexpr (std::is_same_v<C, PromotedUInfixT>) return infix(c.left, c.op, c.right, unopPrec, U"'");
            else return pprParendType(t);
        },
        t.node().v);
}

// Takes a chain of applications apart into its head and its arguments from left to right. The
// chain is walked in a loop, so its length costs no stack. A type that is not an application comes
// back unchanged with an empty list.
std::pair<Type, std::vector<TypeArg>> split(const Type& t) {
    std::vector<TypeArg> args;
    Type cur = t;
    for (;;) {
        if (const AppT* a = std::get_if<AppT>(&cur.node().v)) {
            args.push_back(TANormal{a->arg});
            // a points into the node that cur holds. The function part is copied out before cur is
            // replaced; assigning from a->fun directly could release the node while it is still
            // being read.
            Type next = a->fun;
            cur = std::move(next);
        } else if (const AppKindT* k = std::get_if<AppKindT>(&cur.node().v)) {
            args.push_back(TyArg{k->kind});
            Type next = k->type;
            cur = std::move(next);
        } else {
            break;
        }
    }
    // The outermost application holds the last argument, so the walk met them backwards: for T a b
    // it collected b, then a.
    std::reverse(args.begin(), args.end());
    return {cur, std::move(args)};
}

namespace {
// The types of the arguments when all are visible type arguments and there are n of them.
std::optional<std::vector<Type>> saturated(const std::vector<TypeArg>& args, Int n) {
    // Too few arguments as well as too many give nothing, and pprTyApp then falls back to the
    // prefix form.
    if (static_cast<Int>(args.size()) != n) return std::nullopt;
    std::vector<Type> ts;
    for (const TypeArg& a : args) {
        std::optional<Type> t = fromTANormal(a);
        if (!t) return std::nullopt;
        ts.push_back(*t);
    }
    return ts;
}
} // namespace

// Prints an application by its head: arrows, equality, lists, tuples and sums have a notation of
// their own, but only when saturated finds exactly the arguments they need. Otherwise control
// drops through to the prefix form at the end, so "(->) a" with one argument stays as it is.
Doc pprTyApp(Precedence p, const Type& head, const std::vector<TypeArg>& args) {
    const auto& h = head.node().v;
    if (std::holds_alternative<MulArrowT>(h)) {
        // The three arguments are the multiplicity, the argument type and the result type, in this
        // order.
        if (std::optional<std::vector<Type>> ts = saturated(args, 3)) {
            const Type& m = (*ts)[0];
            const Type& a = (*ts)[1];
            const Type& b = (*ts)[2];
            // The two known multiplicities have short forms: one gives "a %1 -> b" and many the
            // ordinary "a -> b". They are recognised by name, and only as promoted constructors;
            // any other multiplicity is written out after "%".
            if (const PromotedT* c = std::get_if<PromotedT>(&m.node().v); c && (c->name == oneName() || c->name == manyName())) {
                // The call is repeated at noPrec, which cannot come back to this line with the
                // same condition, and its result is wrapped.
                if (p >= funPrec) return parens(pprTyApp(noPrec, head, args));
                Doc arrowText = c->name == oneName() ? text(U"%1 ->") : text(U"->");
                return sep({bsp(pprType(funPrec, a), arrowText), pprType(qualPrec, b)});
            }
            return parensIf(p >= funPrec, sep({bsp(bes(bsp(pprType(funPrec, a), text(U"%")), pprType(appPrec, m)), text(U"->")),
                                               pprType(qualPrec, b)}));
        }
    } else if (std::holds_alternative<ArrowT>(h)) {
        // The left side is printed at funPrec and the right at qualPrec, which follows the arrow's
        // grouping to the right: (a -> b) -> c -> d keeps its first pair of parentheses and needs
        // no second one.
        if (std::optional<std::vector<Type>> ts = saturated(args, 2))
            return parensIf(p >= funPrec, sep({bsp(pprType(funPrec, (*ts)[0]), text(U"->")), pprType(qualPrec, (*ts)[1])}));
    } else if (std::holds_alternative<EqualityT>(h)) {
        // Both sides get opPrec, as the equality sign groups to neither side; a nested operator is
        // bracketed on the left and on the right alike.
        if (std::optional<std::vector<Type>> ts = saturated(args, 2))
            return parensIf(p >= opPrec, sep({bsp(pprType(opPrec, (*ts)[0]), text(U"~")), pprType(opPrec, (*ts)[1])}));
    } else if (std::holds_alternative<ListT>(h)) {
        if (std::optional<std::vector<Type>> ts = saturated(args, 1)) return brackets(pprType(noPrec, (*ts)[0]));
    } else if (const TupleT* tt = std::get_if<TupleT>(&h)) {
        // The tuple of one is replaced by its named constructor and printed again. That head is a
        // ConT, which matches none of the special cases, so the second call ends in the prefix
        // form.
        if (tt->arity == 1) return pprTyApp(p, Type(ConT{mk_tup_name(1, NameSpace::TcClsName, true)}), args);
        if (std::optional<std::vector<Type>> ts = saturated(args, tt->arity)) return parens(commaSep(*ts));
    } else if (const PromotedTupleT* pt = std::get_if<PromotedTupleT>(&h)) {
        if (pt->arity == 1) return pprTyApp(p, Type(PromotedT{mk_tup_name(1, NameSpace::DataName, true)}), args);
        if (std::optional<std::vector<Type>> ts = saturated(args, pt->arity)) return quoteParens(commaSep(*ts));
    } else if (const UnboxedTupleT* ut = std::get_if<UnboxedTupleT>(&h)) {
        if (std::optional<std::vector<Type>> ts = saturated(args, ut->arity)) return hashParens(commaSep(*ts));
    } else if (const UnboxedSumT* us = std::get_if<UnboxedSumT>(&h)) {
        if (std::optional<std::vector<Type>> ts = saturated(args, us->arity)) {
            std::vector<Doc> ds;
            // Bars go between the alternatives as items of their own, so two types give "(# a | b
            // #)". Here the types of all alternatives are shown, unlike unboxedSumBars, which
            // places a single value.
            for (std::size_t i = 0; i < ts->size(); ++i) {
                if (i) ds.push_back(bar());
                ds.push_back(PprInstance<Type>::ppr((*ts)[i]));
            }
            return hashParens(sep(std::move(ds)));
        }
    }
    // The general form: the head and each argument are printed at appPrec, so any part made of
    // several words gets parentheses.
    return parensIf(p >= appPrec, bsp(pprParendType(head), sep(mapDocs(args, pprParendTypeArg))));
}

Doc pprParendTypeArg(const TypeArg& a) {
    if (const TANormal* t = std::get_if<TANormal>(&a)) return pprParendType(t->type);
    const Type& k = std::get<TyArg>(a).kind;
    // The star takes an extra pair of parentheses, because at appPrec it would come out bare
    // behind the "@".
    return bes(char_(U'@'), isStarT(k) ? parens(pprParendType(k)) : pprParendType(k));
}
// The form for an argument that stands alone: the type is printed at noPrec, without the
// parentheses that pprParendTypeArg would give it.
Doc PprInstance<TypeArg>::ppr(const TypeArg& a) {
    if (const TANormal* t = std::get_if<TANormal>(&a)) return pprType(noPrec, t->type);
    const Type& k = std::get<TyArg>(a).kind;
    return bes(char_(U'@'), isStarT(k) ? parens(pprType(noPrec, k)) : pprType(noPrec, k));
}
Doc PprInstance<Type>::ppr(const Type& t) { return pprType(noPrec, t); }

Doc ppr_sig(const Name& n, const Type& t) { return bsp(bsp(pprName_(NameIs::Applied, n), dcolon()), pprType(noPrec, t)); }

// ---- binders, fields, constructors -----------------------------------------------------------------

namespace {
// Builds the text shared by the three kinds of binder and leaves the decoration to wrap, which
// receives the flag, whether a kind is present, and the text. The kind matters because "a :: k"
// has to be enclosed, while a plain "a" does not.
template <class Flag, class Wrap>
Doc tyVarBndr(const TyVarBndr<Flag>& b, Wrap&& wrap) {
    if (const PlainTV<Flag>* p = std::get_if<PlainTV<Flag>>(&b)) return wrap(p->flag, false, pprName_(NameIs::Alone, p->name));
    const KindedTV<Flag>& k = std::get<KindedTV<Flag>>(b);
    return wrap(k.flag, true, bsp(bsp(pprName_(NameIs::Alone, k.name), dcolon()), pprType(noPrec, k.kind)));
}
} // namespace

Doc PprFlagInstance<Unit>::pprTyVarBndr(const TyVarBndr<Unit>& b) {
    return tyVarBndr(b, [](Unit, bool kinded, Doc d) { return kinded ? parens(std::move(d)) : d; });
}
// An inferred binder is put in braces whether it has a kind or not, "{a}" or "{a :: k}". The
// braces enclose the kind too, so parentheses are not added as well.
Doc PprFlagInstance<Specificity>::pprTyVarBndr(const TyVarBndr<Specificity>& b) {
    return tyVarBndr(b, [](Specificity s, bool kinded, Doc d) {
        if (s == Specificity::InferredSpec) return braces(std::move(d));
        return kinded ? parens(std::move(d)) : d;
    });
}
// The parentheses are put on before the "@", so a kinded invisible binder prints as "@(a :: k)".
Doc PprFlagInstance<BndrVis>::pprTyVarBndr(const TyVarBndr<BndrVis>& b) {
    return tyVarBndr(b, [](BndrVis v, bool kinded, Doc d) { return pprBndrVis(v, kinded ? parens(std::move(d)) : d); });
}

Doc pprBangType(const BangType& bt) {
    const Bang& b = bt.first;
    Doc u = PprInstance<SourceUnpackedness>::ppr(b.unpackedness);
    // At appPrec a compound type comes out in parentheses, so the mark covers all of it: "!(Maybe
    // a)".
    Doc t = pprType(appPrec, bt.second);
    switch (b.strictness) {
    case SourceStrictness::NoSourceStrictness: return bsp(std::move(u), std::move(t));
    case SourceStrictness::SourceLazy: return bes(bsp(std::move(u), char_(U'~')), std::move(t));
    case SourceStrictness::SourceStrict: return bes(bsp(std::move(u), char_(U'!')), std::move(t));
    }
    return t;
}
Doc pprVarBangType(const VarBangType& vbt) {
    const auto& [v, b, t] = vbt;
    return bsp(bsp(pprName_(NameIs::Applied, v), dcolon()), pprBangType(BangType{b, t}));
}
// The right-hand side of a GADT constructor with record syntax, such as "{x :: A} -> T".
Doc pprRecFields(const std::vector<VarBangType>& fields, const Type& result) {
    return bsp(bsp(braces(sep(punctuate(comma(), mapDocs(fields, pprVarBangType)))), arrow()), pprType(noPrec, result));
}
// The arrows between the fields are attached to the end of each field by punctuate, so a line
// break falls after an arrow. The last arrow leads to the result: fields A and B with result T
// give "A -> B -> T". Without fields the result stands alone.
Doc pprGadtRHS(const std::vector<BangType>& fields, const Type& result) {
    if (fields.empty()) return pprType(noPrec, result);
    return bsp(bsp(sep(punctuate(bes(space(), arrow()), mapDocs(fields, pprBangType))), arrow()), pprType(noPrec, result));
}

Doc PprInstance<Con>::ppr(const Con& con) {
    return std::visit(
        [&](const auto& c) -> Doc {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, NormalC>)
                return bsp(pprName_(NameIs::Applied, c.name), sep(mapDocs(c.fields, pprBangType)));
            else if constexpr (std::is_same_v<C, RecC>)
                return bsp(pprName_(NameIs::Applied, c.name), braces(sep(punctuate(comma(), mapDocs(c.fields, pprVarBangType)))));
            else if constexpr (std::is_same_v<C, InfixC>)
                return bsp(bsp(pprBangType(c.left), pprName_(NameIs::Infix, c.name)), pprBangType(c.right));
            else if constexpr (std::is_same_v<C, ForallC>) {
                // In a GADT signature the forall and the context stand behind the "::", so the
                // constructor inside is opened here and its parts are placed around them: "A ::
                // forall a . C a => a -> T a". For an ordinary constructor they go in front of the
                // whole, which the last line of this branch does.
                if (const GadtC* g = std::get_if<GadtC>(&c.con.node().v))
                    return bsp(bsp(bsp(commaSepApplied(g->names), text(U"::")), pprForall(c.binders, c.context)),
                               pprGadtRHS(g->fields, g->result));
                if (const RecGadtC* g = std::get_if<RecGadtC>(&c.con.node().v))
                    return bsp(bsp(bsp(commaSepApplied(g->names), text(U"::")), pprForall(c.binders, c.context)),
                               pprRecFields(g->fields, g->result));
                return bsp(pprForall(c.binders, c.context), ppr(c.con));
            } else if constexpr (std::is_same_v<C, GadtC>)
                return bsp(bsp(commaSepApplied(c.names), text(U"::")), pprGadtRHS(c.fields, c.result));
            else
                return bsp(bsp(commaSepApplied(c.names), text(U"::")), pprRecFields(c.fields, c.result));
        },
        con.node().v);
}

// ---- type-level declarations -------------------------------------------------------------------------

namespace {
// Looks through any number of forall layers, since these may be wrapped around either style of
// constructor. ppr_typedef uses the answer to choose between "where" and "=".
bool isGadtCon(const Con& c) {
    const Con* cur = &c;
    while (const ForallC* f = std::get_if<ForallC>(&cur->node().v)) cur = &f->con;
    return std::holds_alternative<GadtC>(cur->node().v) || std::holds_alternative<RecGadtC>(cur->node().v);
}
// Instances of data and type families come without a separate name: their args then hold the whole
// head, as in "F Int", and are printed as they are.
Doc namePart(const std::optional<Name>& n, Doc args) {
    if (!n) return args;
    return bsp(pprName_(NameIs::Applied, *n), std::move(args));
}
} // namespace

// The common printer of data and newtype declarations and of their instances. The header is put
// together as keyword, prefix, context, name with arguments, and kind, followed by the
// constructors and the deriving clauses.
Doc ppr_typedef(const String& keyword, bool topLevel, Doc prefix, const Cxt& ctx, const std::optional<Name>& name,
                Doc args, const std::optional<Kind>& kind, const std::vector<Con>& cons,
                const std::vector<DerivClause>& derivs) {
    // The GADT layout requires at least one constructor and that all of them are in GADT style. A
    // type without constructors thus gets neither "where" nor "=".
    bool gadt = !cons.empty();
    for (const Con& c : cons) gadt = gadt && isGadtCon(c);
    Doc kindPart = kind ? bsp(dcolon(), pprType(noPrec, *kind)) : empty();
    Doc header = bsp(bsp(bsp(bsp(bsp(text(keyword), std::move(prefix)), pprCxt(ctx)), namePart(name, std::move(args))),
                         std::move(kindPart)),
                     gadt ? tWhere() : empty());
    std::vector<Doc> conDocs = mapDocs(cons, PprInstance<Con>::ppr);
    // In the ordinary style the first constructor is led by "=" and the rest by a bar: "= A", "|
    // B". GADT constructors have no such lead, because "where" in the header introduces them.
    if (!gadt)
        for (std::size_t i = 0; i < conDocs.size(); ++i) conDocs[i] = bsp(i == 0 ? tEq() : bar(), std::move(conDocs[i]));
    // Inside a class or an instance, GADT constructors are enclosed in braces with semicolons, so
    // that the block does not rely on indentation within the surrounding one. At top level they
    // stand one to a line.
    Doc block = nest(nestDepth, gadt && !topLevel ? braces(sep(punctuate(semi(), std::move(conDocs)))) : vcat(std::move(conDocs)));
    Doc derivBlock = derivs.empty() ? empty() : nest(nestDepth, vcat(mapDocs(derivs, ppr_deriv_clause)));
    return sep({std::move(header), std::move(block), std::move(derivBlock)});
}

// Serves both synonyms and instances of type families. For an instance the prefix holds "instance"
// and its binders, name is missing, and args is the left-hand side.
Doc ppr_tySyn(Doc prefix, const std::optional<Name>& name, Doc args, const Type& rhs) {
    return bsp(bsp(bsp(bsp(tType(), std::move(prefix)), namePart(name, std::move(args))), tEq()), pprType(noPrec, rhs));
}

// The result of a family is nothing, a kind ":: k", or a named variable "= r", to which an
// injectivity annotation can then refer.
Doc PprInstance<FamilyResultSig>::ppr(const FamilyResultSig& s) {
    if (const KindSig* k = std::get_if<KindSig>(&s)) return bsp(dcolon(), pprType(noPrec, k->kind));
    if (const TyVarSig* v = std::get_if<TyVarSig>(&s)) return bsp(tEq(), pprTyVarBndr(v->binder));
    return empty();
}

// Example with a named result and an annotation: "F a = r | r -> a". The keywords before it come
// from the caller, as open and closed families differ there.
Doc ppr_tf_head(const TypeFamilyHead& h) {
    Doc binders = hsep(mapDocs(h.binders, [](const TyVarBndr<BndrVis>& b) { return pprTyVarBndr(b); }));
    return bsp(bsp(bsp(pprName_(NameIs::Applied, h.name), std::move(binders)), ppr(h.result)),
               h.injectivity ? ppr(*h.injectivity) : empty());
}

Doc ppr_tf_equation(const TySynEqn& e) {
    return bsp(bsp(bsp(ppr_bndrs(e.binders), pprType(noPrec, e.lhs)), tEq()), pprType(noPrec, e.rhs));
}

// Works on a copy of the shown name, lowercased character by character, because the keywords of
// foreign declarations are written in lower case.
Doc showtextlOf(const String& shown) {
    String s = shown;
    for (Char& c : s) c = Data::Char::toLower(c);
    return text(std::move(s));
}

namespace {
Doc callconvDoc(Callconv c) {
    // The table is indexed by the numeric value of the enumerator, so its entries have to stand in
    // the order in which Callconv declares them. A new convention needs its entry at the matching
    // place, or the index would pick a wrong document or run past the end.
    static const Doc docs[] = {showtextlOf(show(Callconv::CCall)), showtextlOf(show(Callconv::StdCall)),
                               showtextlOf(show(Callconv::CApi)), showtextlOf(show(Callconv::Prim)),
                               showtextlOf(show(Callconv::JavaScript))};
    return docs[static_cast<int>(c)];
}
Doc safetyDoc(Safety s) {
    // The same rule of order holds between this table and Safety.
    static const Doc docs[] = {showtextlOf(show(Safety::Unsafe)), showtextlOf(show(Safety::Safe)),
                               showtextlOf(show(Safety::Interruptible))};
    return docs[static_cast<int>(s)];
}
} // namespace

// An import carries a safety word after the calling convention and an export has none. The entity
// is printed through show, which makes it a string literal.
Doc PprInstance<Foreign>::ppr(const Foreign& f) {
    if (const ImportF* i = std::get_if<ImportF>(&f))
        return bsp(bsp(bsp(bsp(bsp(bsp(text(U"foreign import"), callconvDoc(i->callconv)), safetyDoc(i->safety)),
                               text(show(i->entity))),
                           pprName_(NameIs::Applied, i->name)),
                       dcolon()),
                   pprType(noPrec, i->type));
    const ExportF& e = std::get<ExportF>(f);
    return bsp(bsp(bsp(bsp(bsp(text(U"foreign export"), callconvDoc(e.callconv)), text(show(e.entity))),
                       pprName_(NameIs::Applied, e.name)),
                   dcolon()),
               pprType(noPrec, e.type));
}

// A binder of a rule is bare without a type and in parentheses with one, so neighbouring binders
// under the same forall stay apart: "x (y :: T)".
Doc PprInstance<RuleBndr>::ppr(const RuleBndr& b) {
    if (const RuleVar* v = std::get_if<RuleVar>(&b)) return pprName_(NameIs::Alone, v->name);
    const TypedRuleVar& t = std::get<TypedRuleVar>(b);
    return parens(bsp(bsp(pprName_(NameIs::Alone, t.name), dcolon()), pprType(noPrec, t.type)));
}

// The type of a pattern synonym can have two foralls, the outer for what a match requires and the
// inner for what it provides. Since the first context is read as the required one, the printed
// text must not let one slip into the place of the other.
Doc pprPatSynType(const PatSynType& t) {
    if (const ForallT* outer = std::get_if<ForallT>(&t.node().v)) {
        if (const ForallT* inner = std::get_if<ForallT>(&outer->body.node().v)) {
            // An inner forall with neither binders nor context adds nothing, so it is dropped and
            // its body put straight under the outer one.
            if (inner->binders.empty() && inner->context.empty())
                return ppr(Type(ForallT{outer->binders, outer->context, inner->body}));
            // With an empty outer part, "() =>" is written in its place. Without it the inner
            // context would stand first and be taken for the required one.
            if (outer->binders.empty() && outer->context.empty()) return bsp(text(U"() =>"), ppr(outer->body));
            // The outer binders exist but no context does. pprForall would leave the context out,
            // so the head is built by hand with "() =>" after the dot: "forall a . () => ...".
            if (outer->context.empty())
                return bsp(bsp(bsp(bsp(tForall(), hsep(mapDocs(outer->binders, [](const TyVarBndr<Specificity>& b) {
                                          return pprTyVarBndr(b);
                                      }))),
                                   tDot()),
                               text(U"() =>")),
                           ppr(outer->body));
        }
    }
    return ppr(t);
}
Doc pprPatSynSig(const Name& n, const PatSynType& t) {
    return bsp(bsp(bsp(text(U"pattern"), pprPrefixOcc(n)), dcolon()), pprPatSynType(t));
}

// ---- expressions ---------------------------------------------------------------------------------------

namespace {
// The block of a list of items: each but the last followed by ";", under one sep.
Doc block(std::vector<Doc> ds) { return sep(punctuate(semi(), std::move(ds))); }
Doc commaList(std::vector<Doc> ds) { return sep(punctuate(comma(), std::move(ds))); }
// A missing expression becomes an empty document. Operator sections and tuple sections are printed
// through this.
Doc optExp(const std::optional<Exp>& e) { return e ? pprExp(noPrec, *e) : empty(); }
Doc stmtDoc(const Stmt& s) { return PprInstance<Stmt>::ppr(s); }
Doc decDoc(const Dec& d) { return PprInstance<Dec>::ppr(d); }
Doc matchDoc(const Match& m) { return PprInstance<Match>::ppr(m); }
} // namespace

// Prints an operator between its operands. Names are printed in infix form; any other expression
// is put between backquotes.
Doc pprInfixExp(const Exp& e) {
    const auto& v = e.node().v;
    if (const VarE* x = std::get_if<VarE>(&v)) return pprName_(NameIs::Infix, x->name);
    if (const ConE* x = std::get_if<ConE>(&v)) return pprName_(NameIs::Infix, x->name);
    if (const UnboundVarE* x = std::get_if<UnboundVarE>(&v)) return pprName_(NameIs::Infix, x->name);
    return bes(bes(text(U"`"), pprExp(noPrec, e)), text(U"`"));
}
Doc pprMaybeExp(Precedence p, const std::optional<Exp>& e) { return e ? pprExp(p, *e) : empty(); }
// The fields alone, "x = 1, y = 2"; the caller adds the braces, since building a record and
// updating one differ in what stands before them.
Doc pprFields(const std::vector<FieldExp>& fields) {
    return commaList(mapDocs(fields, [](const FieldExp& f) {
        return bsp(bsp(pprName_(NameIs::Applied, f.first), equals()), pprExp(noPrec, f.second));
    }));
}

Doc PprInstance<Range>::ppr(const Range& r) {
    // The dots are set off from the expression by a blank. This matters after a constructor name:
    // "[A ..]" is a range, whereas "A.." would be read as a qualified operator.
    Doc dots = text(U"..");
    if (const FromR* x = std::get_if<FromR>(&r)) return brackets(bsp(pprExp(noPrec, x->from), dots));
    // With a second element the comma is attached to the first: "[1, 3 ..]", and with an upper
    // limit "[1, 3 .. 9]".
    if (const FromThenR* x = std::get_if<FromThenR>(&r))
        return brackets(bsp(bsp(bes(pprExp(noPrec, x->from), text(U",")), pprExp(noPrec, x->then)), dots));
    if (const FromToR* x = std::get_if<FromToR>(&r))
        return brackets(bsp(bsp(pprExp(noPrec, x->from), dots), pprExp(noPrec, x->to)));
    const FromThenToR& x = std::get<FromThenToR>(r);
    return brackets(bsp(bsp(bsp(bes(pprExp(noPrec, x.from), text(U",")), pprExp(noPrec, x.then)), dots), pprExp(noPrec, x.to)));
}

Doc pprExp(Precedence p, const Exp& e) {
    // Nested expressions recurse here, so the remaining stack is tested at each level, as in
    // pprType. Long chains of applications and unresolved operators are handled by loops below and
    // do not add levels.
    if (Stack::low()) return Stack::onStack(Stack::freshSize, [&] { return pprExp(p, e); });
    // Issued before the node is printed, so the fetches can overlap with the work on this node.
    fetchAhead(e.node());
    return std::visit(
        [&](const auto& c) -> Doc {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, VarE> || std::is_same_v<C, ConE> || std::is_same_v<C, UnboundVarE>)
                return pprName_(NameIs::Applied, c.name);
            else if constexpr (std::is_same_v<C, LitE>) return pprLit(p, c.lit);
            else if constexpr (std::is_same_v<C, AppE>) {
                // A spine of applications prints as its head and arguments side by side, walked
                // in a loop: f x1 ... xn.
                std::vector<const Exp*> args;
                const Exp* cur = &e;
                // Collects pointers into the tree, without copying nodes; they stay valid because
                // the tree is held by the caller for the whole call.
                while (const AppE* a = std::get_if<AppE>(&cur->node().v)) {
                    args.push_back(&a->arg);
                    cur = &a->fun;
                }
                std::vector<Doc> ds(args.size() + 1); // from the last argument, as everywhere here
                // args runs from the last argument to the first. For f a b it holds b, a: b goes
                // to slot 2, a to slot 1, and the head to slot 0.
                for (std::size_t i = 0; i < args.size(); ++i) ds[args.size() - i] = pprExp(appPrec, *args[i]);
                // The head is printed at opPrec, one step looser than the arguments: a type
                // application such as "f @T" stays bare there, while an operator expression still
                // gets parentheses.
                ds[0] = pprExp(opPrec, *cur);
                return parensIf(p >= appPrec, hsep(std::move(ds)));
            } else if constexpr (std::is_same_v<C, AppTypeE>)
                return parensIf(p >= appPrec, bes(bsp(pprExp(opPrec, c.exp), char_(U'@')), pprType(appPrec, c.type)));
            else if constexpr (std::is_same_v<C, InfixE>) {
                if (c.left && c.right) {
                    // Three separate statements fix the order right, operator, left. Written as
                    // arguments of one call, the order of evaluation would be up to the compiler.
                    Doc r = pprExp(opPrec, *c.right);
                    Doc o = pprInfixExp(c.op);
                    Doc l = pprExp(opPrec, *c.left);
                    return parensIf(p >= opPrec, bsp(bsp(std::move(l), std::move(o)), std::move(r)));
                }
                // With an operand missing this is a section, which is only valid in parentheses,
                // so they do not depend on p: "(+ 1)".
                return parens(bsp(bsp(optExp(c.left), pprInfixExp(c.op)), optExp(c.right)));
            } else if constexpr (std::is_same_v<C, UInfixE>) {
                // Left operands of an unresolved chain are not parenthesised: a loop again.
                std::vector<Doc> ds;
                std::vector<const UInfixE*> spine;
                const UInfixE* cur = &c;
                // Goes down the left operands and notes each operator node, the outermost first.
                // The walk ends at the first left operand that is not itself an unresolved
                // operator.
                for (;;) {
                    spine.push_back(cur);
                    const UInfixE* l = std::get_if<UInfixE>(&cur->left.node().v);
                    if (!l) break;
                    cur = l;
                }
                // A chain of n operators has n + 1 operands, hence 2n + 1 documents, with the
                // operators at the odd places.
                ds.resize(2 * spine.size() + 1);
                for (std::size_t i = 0; i < spine.size(); ++i) {
                    // For (a + b) * c the spine holds "*", then "+". With i = 0, c goes to slot 4
                    // and "*" to slot 3; with i = 1, b goes to slot 2 and "+" to slot 1. Slot 0 is
                    // left for a.
                    ds[2 * (spine.size() - i)] = pprExp(unopPrec, spine[i]->right);
                    ds[2 * (spine.size() - i) - 1] = pprInfixExp(spine[i]->op);
                }
                ds[0] = pprExp(unopPrec, spine.back()->left);
                return parensIf(p >= opPrec, hsep(std::move(ds)));
            } else if constexpr (std::is_same_v<C, ParensE>) return parens(pprExp(noPrec, c.exp));
            else if constexpr (std::is_same_v<C, LamE>) {
                // A lambda without patterns is its body, so p is passed on unchanged and the body
                // decides about its own parentheses.
                if (c.pats.empty()) return pprExp(p, c.body);
                // The patterns stand side by side and are printed at appPrec, so that "\(Just x) y
                // -> e" keeps a compound pattern together.
                Doc pats = hsep(mapDocs(c.pats, [](const Pat& q) { return pprPat(appPrec, q); }));
                return parensIf(p > noPrec, bsp(bsp(bes(char_(U'\\'), std::move(pats)), arrow()), pprExp(noPrec, c.body)));
            } else if constexpr (std::is_same_v<C, LamCaseE>)
                return parensIf(p > noPrec, abv(text(U"\\case"), braces(block(mapDocs(c.matches, matchDoc)))));
            else if constexpr (std::is_same_v<C, LamCasesE>)
                return parensIf(p > noPrec, abv(text(U"\\cases"), braces(block(mapDocs(c.clauses, [](const Clause& cl) {
                                                                        return pprClause(false, cl);
                                                                    })))));
            else if constexpr (std::is_same_v<C, TupE>) {
                // A tuple of one present item is printed as the named constructor applied to it. A
                // missing item cannot be an argument, so that case goes on to the general form.
                if (c.items.size() == 1 && c.items[0])
                    return pprExp(p, Exp(AppE{Exp(ConE{mk_tup_name(1, NameSpace::DataName, true)}), *c.items[0]}));
                // A missing item is an empty document but still gets its comma from punctuate, so
                // the number of places in a tuple section is kept.
                return parens(commaList(mapDocs(c.items, optExp)));
            } else if constexpr (std::is_same_v<C, UnboxedTupE>)
                return bes(bes(text(U"(# "), commaList(mapDocs(c.items, optExp))), text(U" #)"));
            else if constexpr (std::is_same_v<C, UnboxedSumE>) return unboxedSumBars(pprExp(noPrec, c.exp), c.alt, c.arity);
            else if constexpr (std::is_same_v<C, CondE>)
                return parensIf(p > noPrec, sep({bsp(text(U"if"), pprExp(noPrec, c.cond)),
                                                 nest(1, bsp(text(U"then"), pprExp(noPrec, c.then))),
                                                 nest(1, bsp(text(U"else"), pprExp(noPrec, c.else_)))}));
            else if constexpr (std::is_same_v<C, MultiIfE>) {
                // Braces are written out because an "if" followed by no alternative could not be
                // read back.
                if (c.alts.empty()) return parensIf(p > noPrec, text(U"if {}"));
                std::vector<Doc> ds;
                ds.push_back(bsp(text(U"if"), pprGuarded(arrow(), c.alts[0])));
                // Three columns are the width of "if ", so the later guards line up under the
                // first.
                for (std::size_t i = 1; i < c.alts.size(); ++i) ds.push_back(nest(3, pprGuarded(arrow(), c.alts[i])));
                return parensIf(p > noPrec, vcat(std::move(ds)));
            } else if constexpr (std::is_same_v<C, LetE>) {
                // One declaration follows "let" directly; several are put in braces with
                // semicolons, which leaves the reading independent of the line breaks.
                Doc decs = c.decs.empty() ? empty()
                           : c.decs.size() == 1 ? ppr_dec(true, c.decs[0])
                                                : braces(block(mapDocs(c.decs, decDoc)));
                // The blank in " in" makes the word as wide as "let", so both end in the same
                // column and what follows them is aligned.
                return parensIf(p > noPrec, abv(bsp(text(U"let"), std::move(decs)), bsp(text(U" in"), pprExp(noPrec, c.body))));
            } else if constexpr (std::is_same_v<C, CaseE>)
                return parensIf(p > noPrec, abv(bsp(bsp(text(U"case"), pprExp(noPrec, c.scrutinee)), text(U"of")),
                                                braces(block(mapDocs(c.matches, matchDoc)))));
            else if constexpr (std::is_same_v<C, DoE> || std::is_same_v<C, MDoE>) {
                // A qualified block gets its module directly before the keyword, as in "M.do".
                Doc q = c.modName ? bes(text(c.modName->modString), char_(U'.')) : empty();
                Doc kw = bes(std::move(q), text(std::is_same_v<C, DoE> ? U"do" : U"mdo"));
                // As with "let", a single statement needs no braces and several do.
                Doc stmts = c.stmts.empty() ? empty()
                            : c.stmts.size() == 1 ? stmtDoc(c.stmts[0])
                                                  : braces(block(mapDocs(c.stmts, stmtDoc)));
                return parensIf(p > noPrec, bsp(std::move(kw), std::move(stmts)));
            } else if constexpr (std::is_same_v<C, CompE>) {
                // The result expression of a comprehension is its last statement, so an empty list
                // has nothing to print and a visible marker is given instead.
                if (c.stmts.empty()) return text(U"<<Empty CompExp>>");
                if (c.stmts.size() == 1) return bes(bes(text(U"["), stmtDoc(c.stmts[0])), text(U"]"));
                // The last statement is printed first, before the bar, and those ahead of it
                // follow: the statements s1, s2, e become "[e | s1, s2]". They are copied because
                // mapDocs takes a vector.
                std::vector<Stmt> init(c.stmts.begin(), c.stmts.end() - 1);
                return bes(bsp(bsp(bes(text(U"["), stmtDoc(c.stmts.back())), bar()), commaList(mapDocs(init, stmtDoc))),
                           text(U"]"));
            } else if constexpr (std::is_same_v<C, ArithSeqE>) return ppr(c.range);
            else if constexpr (std::is_same_v<C, ListE>)
                return brackets(commaList(mapDocs(c.items, [](const Exp& x) { return pprExp(noPrec, x); })));
            else if constexpr (std::is_same_v<C, SigE>)
                return parensIf(p > noPrec, bsp(bsp(pprExp(sigPrec, c.exp), dcolon()), pprType(sigPrec, c.type)));
            else if constexpr (std::is_same_v<C, RecConE>) return bes(pprName_(NameIs::Applied, c.name), braces(pprFields(c.fields)));
            else if constexpr (std::is_same_v<C, RecUpdE>) return bes(pprExp(appPrec, c.exp), braces(pprFields(c.fields)));
            else if constexpr (std::is_same_v<C, StaticE>) return parensIf(p >= appPrec, bsp(text(U"static"), pprExp(appPrec, c.exp)));
            else if constexpr (std::is_same_v<C, LabelE>) return bes(tHash(), text(c.label));
            else if constexpr (std::is_same_v<C, ImplicitParamVarE>) return text(U"?" + c.param);
            else if constexpr (std::is_same_v<C, GetFieldE>) return bes(pprExp(appPrec, c.exp), text(U"." + c.field));
            else if constexpr (std::is_same_v<C, ProjectionE>)
                return parens(hcat(mapDocs(c.fields, [](const String& f) { return bes(char_(U'.'), text(f)); })));
            else if constexpr (std::is_same_v<C, TypedBracketE>)
                return bes(bes(text(U"[||"), pprExp(noPrec, c.exp)), text(U"||]"));
            else if constexpr (std::is_same_v<C, TypedSpliceE>) return bes(text(U"$$"), pprExp(appPrec, c.exp));
            else if constexpr (std::is_same_v<C, TypeE>) return parensIf(p > noPrec, bsp(tType(), pprType(noPrec, c.type)));
            else if constexpr (std::is_same_v<C, ForallE>)
                return parensIf(p >= funPrec, sep({pprForall_(ForallVisFlag::ForallInvis, c.binders, Cxt{}), pprExp(qualPrec, c.body)}));
            else if constexpr (std::is_same_v<C, ForallVisE>)
                return parensIf(p >= funPrec, sep({pprForall_(ForallVisFlag::ForallVis, c.binders, Cxt{}), pprExp(qualPrec, c.body)}));
            else
                return parensIf(p >= funPrec, sep({pprCtxWith(pprExp, c.context), pprExp(qualPrec, c.body)}));
        },
        e.node().v);
}
Doc PprInstance<Exp>::ppr(const Exp& e) { return pprExp(noPrec, e); }

// ---- patterns, guards, bodies, clauses, matches, statements -----------------------------------------

Doc pprPat(Precedence p, const Pat& q) {
    // The same change of stack as in pprType and pprExp. View patterns lead back into pprExp, so
    // the levels of patterns and expressions add up on one stack.
    if (Stack::low()) return Stack::onStack(Stack::freshSize, [&] { return pprPat(p, q); });
    fetchAhead(q.node());
    return std::visit(
        [&](const auto& c) -> Doc {
            using C = std::decay_t<decltype(c)>;
            // Commas separate the patterns of a tuple or list, so each is printed at noPrec and
            // needs no parentheses of its own.
            auto pats = [](const std::vector<Pat>& ps) {
                return commaList(mapDocs(ps, [](const Pat& x) { return pprPat(noPrec, x); }));
            };
            if constexpr (std::is_same_v<C, LitP>) return pprLit(p, c.lit);
            else if constexpr (std::is_same_v<C, VarP>) return pprName_(NameIs::Applied, c.name);
            else if constexpr (std::is_same_v<C, TupP>) {
                // A pattern for a tuple of one goes through its named constructor, with an empty
                // list of type arguments and the single pattern as its argument.
                if (c.pats.size() == 1)
                    return pprPat(p, Pat(ConP{mk_tup_name(1, NameSpace::DataName, true), {}, {c.pats[0]}}));
                return parens(pats(c.pats));
            } else if constexpr (std::is_same_v<C, UnboxedTupP>) return bes(bes(text(U"(# "), pats(c.pats)), text(U" #)"));
            else if constexpr (std::is_same_v<C, UnboxedSumP>) return unboxedSumBars(pprPat(noPrec, c.pat), c.alt, c.arity);
            else if constexpr (std::is_same_v<C, ConP>)
                return parensIf(p >= appPrec,
                                bsp(bsp(pprName_(NameIs::Applied, c.name),
                                        sep(mapDocs(c.types, [](const Type& t) { return bes(char_(U'@'), pprType(appPrec, t)); }))),
                                    sep(mapDocs(c.pats, [](const Pat& x) { return pprPat(appPrec, x); }))));
            else if constexpr (std::is_same_v<C, InfixP>)
                return parensIf(p >= opPrec, bsp(bsp(pprPat(opPrec, c.left), pprName_(NameIs::Infix, c.name)), pprPat(opPrec, c.right)));
            else if constexpr (std::is_same_v<C, UInfixP>)
                return parensIf(p >= opPrec,
                                bsp(bsp(pprPat(unopPrec, c.left), pprName_(NameIs::Infix, c.name)), pprPat(unopPrec, c.right)));
            else if constexpr (std::is_same_v<C, ParensP>) return parens(pprPat(noPrec, c.pat));
            else if constexpr (std::is_same_v<C, TildeP>) return parensIf(p > noPrec, bes(char_(U'~'), pprPat(appPrec, c.pat)));
            else if constexpr (std::is_same_v<C, BangP>) return parensIf(p > noPrec, bes(char_(U'!'), pprPat(appPrec, c.pat)));
            else if constexpr (std::is_same_v<C, AsP>)
                return parensIf(p > noPrec, bes(bes(pprName_(NameIs::Alone, c.name), text(U"@")), pprPat(appPrec, c.pat)));
            else if constexpr (std::is_same_v<C, WildP>) return text(U"_");
            else if constexpr (std::is_same_v<C, RecP>)
                return bsp(pprName_(NameIs::Applied, c.name), braces(commaList(mapDocs(c.fields, [](const FieldPat& f) {
                               return bsp(bsp(pprName_(NameIs::Applied, f.first), equals()), pprPat(noPrec, f.second));
                           }))));
            else if constexpr (std::is_same_v<C, ListP>) return brackets(pats(c.pats));
            else if constexpr (std::is_same_v<C, SigP>)
                return parensIf(p > noPrec, bsp(bsp(pprPat(noPrec, c.pat), dcolon()), pprType(noPrec, c.type)));
            else if constexpr (std::is_same_v<C, ViewP>)
                return parens(bsp(bsp(pprExp(noPrec, c.exp), text(U"->")), pprPat(noPrec, c.pat)));
            else if constexpr (std::is_same_v<C, TypeP>) return parens(bsp(tType(), pprType(noPrec, c.type)));
            else if constexpr (std::is_same_v<C, InvisP>) return parens(bsp(text(U"@"), pprType(noPrec, c.type)));
            else return parens(block(mapDocs(c.pats, [](const Pat& x) { return pprPat(noPrec, x); })));
        },
        q.node().v);
}
Doc PprInstance<Pat>::ppr(const Pat& q) { return pprPat(noPrec, q); }
// The pattern of a case alternative is followed by "->". With a type signature at the end, "x :: T
// -> e", the arrow would be taken as part of the type, so such a pattern is put in parentheses
// here, which pprPat does not do at noPrec.
Doc pprMatchPat(const Pat& q) {
    if (std::holds_alternative<SigP>(q.node().v)) return parens(pprPat(noPrec, q));
    return pprPat(noPrec, q);
}

// The separator s comes from the caller: "=" in function definitions, "->" in case alternatives
// and multi-way ifs. A boolean guard stays on one line, "| g = e".
Doc pprGuarded(Doc s, const std::pair<Guard, Exp>& g) {
    if (const NormalG* n = std::get_if<NormalG>(&g.first))
        return bsp(bsp(bsp(bar(), pprExp(noPrec, n->exp)), std::move(s)), pprExp(noPrec, g.second));
    const PatG& pg = std::get<PatG>(g.first);
    // The statements of a pattern guard stand one below the other with commas, and the separator
    // with the result follows on a line of its own, indented.
    return abv(bsp(bar(), vcat(punctuate(comma(), mapDocs(pg.stmts, stmtDoc)))),
               nest(nestDepth, bsp(std::move(s), pprExp(noPrec, g.second))));
}

Doc pprBody(bool eq, const Body& b) {
    Doc s = eq ? equals() : arrow();
    if (const NormalB* n = std::get_if<NormalB>(&b)) return bsp(std::move(s), pprExp(noPrec, n->exp));
    const GuardedB& g = std::get<GuardedB>(b);
    // All guards share one separator; it is caught by reference and copied for each call, because
    // pprGuarded takes its document by value.
    return nest(nestDepth, vcat(mapDocs(g.guards, [&s](const std::pair<Guard, Exp>& x) { return pprGuarded(s, x); })));
}

// Gives a clause without the name of its function, which the callers put before it. With eq false
// the arrow is used, as "\cases" needs it.
Doc pprClause(bool eq, const Clause& c) {
    return abv(bsp(hsep(mapDocs(c.pats, [](const Pat& q) { return pprPat(appPrec, q); })), pprBody(eq, c.body)),
               where_clause(c.decs));
}
Doc PprInstance<Clause>::ppr(const Clause& c) { return pprClause(true, c); }
Doc PprInstance<Match>::ppr(const Match& m) {
    return abv(bsp(pprMatchPat(m.pat), pprBody(false, m.body)), where_clause(m.decs));
}

Doc PprInstance<Stmt>::ppr(const Stmt& s) {
    return std::visit(
        [](const auto& c) -> Doc {
            using C = std::decay_t<decltype(c)>;
            // The parallel branches of a comprehension are separated by bars and the statements
            // within a branch by commas: "a <- x, b | c <- y".
            if constexpr (std::is_same_v<C, BindS>)
                return bsp(bsp(pprPat(noPrec, c.pat), text(U"<-")), pprExp(noPrec, c.exp));
            else if constexpr (std::is_same_v<C, LetS>) return bsp(text(U"let"), braces(block(mapDocs(c.decs, decDoc))));
            else if constexpr (std::is_same_v<C, NoBindS>) return pprExp(noPrec, c.exp);
            else if constexpr (std::is_same_v<C, ParS>)
                return sep(punctuate(bar(), mapDocs(c.branches, [](const std::vector<Stmt>& ss) {
                                         return commaList(mapDocs(ss, stmtDoc));
                                     })));
            else return bsp(text(U"rec"), braces(block(mapDocs(c.stmts, stmtDoc))));
        },
        s.node().v);
}

// ---- declarations ------------------------------------------------------------------------------------

Doc where_clause(const std::vector<Dec>& ds) {
    // No declarations means no "where" at all, so callers can append the result without testing.
    if (ds.empty()) return empty();
    // The declarations are printed with the flag false: they stand inside another declaration,
    // which changes their layout and drops some keywords, as told at ppr_dec.
    return nest(nestDepth, bsp(tWhere(), braces(block(mapDocs(ds, [](const Dec& d) { return ppr_dec(false, d); })))));
}

namespace {
Doc bndrsVis(const std::vector<TyVarBndr<BndrVis>>& bs) {
    return hsep(mapDocs(bs, [](const TyVarBndr<BndrVis>& b) { return pprTyVarBndr(b); }));
}
Doc patSyn(const PatSynD& c) {
    Doc lhs;
    // In an infix synonym the name stands between its two arguments, "pattern x :| y", so the
    // parts are laid out here and not by the printer of the arguments.
    if (const InfixPatSyn* i = std::get_if<InfixPatSyn>(&c.args))
        lhs = bsp(bsp(pprName_(NameIs::Alone, i->left), pprName_(NameIs::Infix, c.name)), pprName_(NameIs::Alone, i->right));
    else
        lhs = bsp(pprName_(NameIs::Applied, c.name), ppr(c.args));
    Doc rhs;
    // An explicitly two-way synonym has its builder clauses under "where", indented, each led by
    // the name of the synonym because pprClause leaves the name out.
    if (const ExplBidir* e = std::get_if<ExplBidir>(&c.dir))
        rhs = hang(bsp(pprPat(noPrec, c.pat), tWhere()), nestDepth, vcat(mapDocs(e->clauses, [&c](const Clause& cl) {
                       return bsp(pprName_(NameIs::Applied, c.name), pprClause(true, cl));
                   })));
    else
        rhs = pprPat(noPrec, c.pat);
    return bsp(bsp(bsp(text(U"pattern"), std::move(lhs)), ppr(c.dir)), std::move(rhs));
}
} // namespace

// The flag g is true at top level and false inside a class, an instance or a "where". It decides
// three things: whether function clauses stand on separate lines or are joined by semicolons,
// whether the words "instance" and "family" appear, and how ppr_typedef sets out GADT
// constructors.
Doc ppr_dec(bool g, const Dec& d) {
    if (Stack::low()) return Stack::onStack(Stack::freshSize, [&] { return ppr_dec(g, d); });
    fetchAhead(d.node());
    // Made only for the few declarations that print them.
    auto inst = [g] { return g ? tInstance() : empty(); };
    auto fam = [g] { return g ? tFamily() : empty(); };
    return std::visit(
        [&](const auto& c) -> Doc {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, FunD>) {
                // The name is repeated before each clause, and in parentheses if it is an
                // operator, since the patterns are printed after it and not around it.
                std::vector<Doc> ds = mapDocs(c.clauses, [&c](const Clause& cl) { return bsp(pprPrefixOcc(c.name), pprClause(true, cl)); });
                return g ? vcat(std::move(ds)) : block(std::move(ds));
            } else if constexpr (std::is_same_v<C, ValD>)
                return abv(bsp(pprPat(noPrec, c.pat), pprBody(true, c.body)), where_clause(c.decs));
            else if constexpr (std::is_same_v<C, DataD>)
                return ppr_typedef(U"data", g, empty(), c.context, c.name, bndrsVis(c.binders), c.kind, c.cons, c.derivs);
            else if constexpr (std::is_same_v<C, NewtypeD>)
                return ppr_typedef(U"newtype", g, empty(), c.context, c.name,
                                   sep(mapDocs(c.binders, PprInstance<TyVarBndr<BndrVis>>::ppr)), c.kind, {c.con}, c.derivs);
            else if constexpr (std::is_same_v<C, TypeDataD>)
                return ppr_typedef(U"type data", g, empty(), Cxt{}, c.name, bndrsVis(c.binders), c.kind, c.cons, {});
            else if constexpr (std::is_same_v<C, TySynD>) return ppr_tySyn(empty(), c.name, bndrsVis(c.binders), c.type);
            else if constexpr (std::is_same_v<C, ClassD>)
                return abv(bsp(bsp(bsp(bsp(text(U"class"), pprCxt(c.context)), pprName_(NameIs::Applied, c.name)), bndrsVis(c.binders)),
                               ppr_list(c.funDeps)),
                           where_clause(c.decs));
            else if constexpr (std::is_same_v<C, InstanceD>)
                return abv(bsp(bsp(bsp(text(U"instance"), c.overlap ? ppr_overlap(*c.overlap) : empty()), pprCxt(c.context)),
                               pprType(noPrec, c.type)),
                           where_clause(c.decs));
            else if constexpr (std::is_same_v<C, SigD>) return bsp(bsp(pprPrefixOcc(c.name), dcolon()), pprType(noPrec, c.type));
            else if constexpr (std::is_same_v<C, KiSigD>)
                return bsp(bsp(bsp(tType(), pprPrefixOcc(c.name)), dcolon()), pprType(noPrec, c.kind));
            else if constexpr (std::is_same_v<C, ForeignD>) return ppr(c.foreign);
            else if constexpr (std::is_same_v<C, InfixD>) return pprFixity(c.name, c.fixity, c.namespace_);
            else if constexpr (std::is_same_v<C, DefaultD>) return bsp(text(U"default"), parens(commaList(mapDocs(c.types, PprInstance<Type>::ppr))));
            else if constexpr (std::is_same_v<C, PragmaD>) return ppr(c.pragma);
            else if constexpr (std::is_same_v<C, DataFamilyD>)
                return bsp(bsp(bsp(bsp(tData(), fam()), pprName_(NameIs::Applied, c.name)), bndrsVis(c.binders)),
                           c.kind ? bsp(dcolon(), pprType(noPrec, *c.kind)) : empty());
            else if constexpr (std::is_same_v<C, DataInstD>)
                return ppr_typedef(U"data", g, bsp(inst(), ppr_bndrs(c.binders)), c.context, std::nullopt, pprType(noPrec, c.type),
                                   c.kind, c.cons, c.derivs);
            else if constexpr (std::is_same_v<C, NewtypeInstD>)
                return ppr_typedef(U"newtype", g, bsp(inst(), ppr_bndrs(c.binders)), c.context, std::nullopt,
                                   pprType(noPrec, c.type), c.kind, {c.con}, c.derivs);
            else if constexpr (std::is_same_v<C, TySynInstD>)
                return ppr_tySyn(bsp(inst(), ppr_bndrs(c.equation.binders)), std::nullopt, pprType(noPrec, c.equation.lhs),
                                 c.equation.rhs);
            else if constexpr (std::is_same_v<C, OpenTypeFamilyD>) return bsp(bsp(tType(), fam()), ppr_tf_head(c.head));
            else if constexpr (std::is_same_v<C, ClosedTypeFamilyD>)
                return hang(bsp(bsp(text(U"type family"), ppr_tf_head(c.head)), tWhere()), nestDepth,
                            vcat(mapDocs(c.equations, ppr_tf_equation)));
            else if constexpr (std::is_same_v<C, RoleAnnotD>)
                return bsp(hsep({text(U"type role"), pprName_(NameIs::Applied, c.name)}), hsep(mapDocs(c.roles, PprInstance<Role>::ppr)));
            else if constexpr (std::is_same_v<C, StandaloneDerivD>)
                return hsep({tDeriving(), c.strategy ? ppr_deriv_strategy(*c.strategy) : empty(), text(U"instance"),
                             pprCxt(c.context), pprType(noPrec, c.type)});
            else if constexpr (std::is_same_v<C, DefaultSigD>)
                return hsep({text(U"default"), pprPrefixOcc(c.name), dcolon(), pprType(noPrec, c.type)});
            else if constexpr (std::is_same_v<C, PatSynD>) return patSyn(c);
            else if constexpr (std::is_same_v<C, PatSynSigD>) return pprPatSynSig(c.name, c.type);
            else return hsep({text(U"?" + c.param), tEq(), pprExp(noPrec, c.exp)});
        },
        d.node().v);
}
// A declaration printed on its own counts as top level.
Doc PprInstance<Dec>::ppr(const Dec& d) { return ppr_dec(true, d); }

// ---- pragmas ---------------------------------------------------------------------------------------------

Doc PprInstance<Pragma>::ppr(const Pragma& pr) {
    return std::visit(
        [](const auto& c) -> Doc {
            using C = std::decay_t<decltype(c)>;
            // The optional parts stand in a fixed order: activity, match kind, phase, name.
            // Example: "{-# INLINE CONLIKE [1] f #-}". The printers of the parts are called
            // through the namespace because this is a member called ppr too.
            if constexpr (std::is_same_v<C, InlineP>)
                return bsp(bsp(bsp(bsp(bsp(text(U"{-#"), Ppr::ppr(c.inline_)), Ppr::ppr(c.ruleMatch)), Ppr::ppr(c.phases)),
                               pprName_(NameIs::Applied, c.name)),
                           tPragmaEnd());
            else if constexpr (std::is_same_v<C, OpaqueP>)
                return bsp(bsp(text(U"{-# OPAQUE"), pprName_(NameIs::Applied, c.name)), tPragmaEnd());
            else if constexpr (std::is_same_v<C, SpecialiseP>)
                return bsp(bsp(bsp(bsp(text(U"{-# SPECIALISE"), c.inline_ ? Ppr::ppr(*c.inline_) : empty()), Ppr::ppr(c.phases)),
                               sep({bsp(pprName_(NameIs::Applied, c.name), dcolon()), nest(2, pprType(noPrec, c.type))})),
                           tPragmaEnd());
            else if constexpr (std::is_same_v<C, SpecialiseInstP>)
                return bsp(bsp(text(U"{-# SPECIALISE instance"), pprType(noPrec, c.type)), tPragmaEnd());
            else if constexpr (std::is_same_v<C, RuleP>) {
                // The binders are laid out with fsep, which fills the lines, so that a long list
                // of them does not take one line each.
                Doc tys = c.typeBinders ? bsp(bsp(tForall(), fsep(mapDocs(*c.typeBinders, PprInstance<TyVarBndr<Unit>>::ppr))), tDot())
                                        : empty();
                // Where type binders are given, the second forall is printed even without term
                // binders. A single forall in a rule binds terms, so leaving out the second would
                // turn the type variables into term variables.
                Doc terms = c.typeBinders || !c.termBinders.empty()
                                ? bsp(bsp(tForall(), fsep(mapDocs(c.termBinders, PprInstance<RuleBndr>::ppr))), tDot())
                                : empty();
                // Three parts under one sep: the name with its phase, the left side with its
                // binders, and the right side led by "=". They either share one line or stand
                // below each other, with the sides indented by 4.
                return sep({bsp(bsp(text(U"{-# RULES"), pprString(c.ruleName)), Ppr::ppr(c.phases)),
                            nest(4, bsp(bsp(std::move(tys), std::move(terms)), pprExp(noPrec, c.lhs))),
                            nest(4, bsp(bsp(char_(U'='), pprExp(noPrec, c.rhs)), tPragmaEnd()))});
            } else if constexpr (std::is_same_v<C, AnnP>) {
                Doc target;
                // The target of an annotation is told by its lead: the word "module" alone, the
                // word "type" with a name, or a bare name for a value.
                if (std::holds_alternative<ModuleAnnotation>(c.target)) target = text(U"module");
                else if (const TypeAnnotation* t = std::get_if<TypeAnnotation>(&c.target))
                    target = bsp(tType(), pprName_(NameIs::Applied, t->name));
                else target = pprName_(NameIs::Applied, std::get<ValueAnnotation>(c.target).name);
                return bsp(bsp(bsp(text(U"{-# ANN"), std::move(target)), pprExp(noPrec, c.exp)), tPragmaEnd());
            } else if constexpr (std::is_same_v<C, LineP>)
                return bsp(bsp(bsp(text(U"{-# LINE"), int_(c.line)), text(show(c.file))), tPragmaEnd());
            else if constexpr (std::is_same_v<C, CompleteP>)
                return bsp(bsp(bsp(text(U"{-# COMPLETE"),
                                   fsep(punctuate(comma(), mapDocs(c.names, [](const Name& n) { return pprName_(NameIs::Applied, n); })))),
                               c.type ? bsp(dcolon(), pprName_(NameIs::Applied, *c.type)) : empty()),
                           tPragmaEnd());
            else
                return bsp(bsp(bsp(text(U"{-# SCC"), pprName_(NameIs::Applied, c.name)), c.label ? pprString(*c.label) : empty()),
                           tPragmaEnd());
        },
        static_cast<const Pragma::variant&>(pr));
}

// ---- reified information -------------------------------------------------------------------------------

Doc PprInstance<Info>::ppr(const Info& info) {
    return std::visit(
        [](const auto& c) -> Doc {
            using C = std::decay_t<decltype(c)>;
            // A class or a family is followed by its known instances, one below the other, all
            // printed as top-level declarations. A constructor or a class method is given as its
            // parent, a colon and its signature; a variable has its definition added below the
            // signature when there is one.
            if constexpr (std::is_same_v<C, ClassI> || std::is_same_v<C, FamilyI>)
                return abv(ppr_dec(true, c.dec), vcat(mapDocs(c.instances, decDoc)));
            else if constexpr (std::is_same_v<C, ClassOpI>)
                return bsp(bes(bsp(text(U"Class op from"), pprName_(NameIs::Alone, c.parent)), colon()), ppr_sig(c.name, c.type));
            else if constexpr (std::is_same_v<C, TyConI>) return ppr_dec(true, c.dec);
            else if constexpr (std::is_same_v<C, PrimTyConI>)
                return bsp(bsp(bsp(bsp(text(U"Primitive"), c.unlifted ? text(U"unlifted") : empty()), text(U"type constructor")),
                               quotes(pprName(c.name))),
                           parens(bsp(text(U"arity"), int_(c.arity))));
            else if constexpr (std::is_same_v<C, DataConI>)
                return bsp(bes(bsp(text(U"Constructor from"), pprName_(NameIs::Alone, c.parent)), colon()), ppr_sig(c.name, c.type));
            else if constexpr (std::is_same_v<C, PatSynI>) return pprPatSynSig(c.name, c.type);
            else if constexpr (std::is_same_v<C, VarI>)
                return vcat({ppr_sig(c.name, c.type), c.dec ? ppr_dec(true, *c.dec) : empty()});
            else
                return bsp(bsp(bsp(text(U"Type variable"), pprName_(NameIs::Alone, c.name)), equals()), pprType(noPrec, c.type));
        },
        static_cast<const Info::variant&>(info));
}

} // namespace qz::Orvik::Internal::Zyntax::Ppr

namespace qz::Orvik::Internal::Zyntax::Ppr {

namespace {
// The kind shared by the two constructors of TypeArg: a function from Syntax::Type to TypeArg, as
// each of them wraps a single type. Both parts name type constructors without arguments, hence the
// empty lists.
qz::Data::Typeable::KindRep typeArgConKind() {
    namespace T = qz::Data::Typeable;
    return T::KindRepFun{T::KindRepTyConApp{T::typeRepTyCon(T::typeRep<Syntax::Type>()), {}},
                         T::KindRepTyConApp{T::typeRepTyCon(T::typeRep<TypeArg>()), {}}};
}
} // namespace

// Describes the promoted constructor at run time, which is why the name carries a tick. It is
// built on the first call, and later calls return a reference to the same object, so callers may
// keep the reference.
const qz::Data::Typeable::TyCon& tANormalConTyCon() {
    static const qz::Data::Typeable::TyCon c =
        qz::Data::Typeable::mkTyCon(U"orvik-boot-zyntax", U"Orvik.Internal.Zyntax.Ppr", U"'TANormal", 0, typeArgConKind());
    return c;
}
// The counterpart for the other constructor. The two descriptions differ in the name alone, so the
// name is what tells them apart.
const qz::Data::Typeable::TyCon& tyArgConTyCon() {
    static const qz::Data::Typeable::TyCon c =
        qz::Data::Typeable::mkTyCon(U"orvik-boot-zyntax", U"Orvik.Internal.Zyntax.Ppr", U"'TyArg", 0, typeArgConKind());
    return c;
}

} // namespace qz::Orvik::Internal::Zyntax::Ppr
