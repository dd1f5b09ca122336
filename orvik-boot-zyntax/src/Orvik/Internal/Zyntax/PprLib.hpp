#pragma once
// The printer's documents: a Doc is a computation over the renumbering state that yields a
// document of the document library. Compiler-generated names (NameU) are renumbered from 0 in
// the order the composition reaches them, so printed text does not depend on the uniques the
// compiler handed out. Building a Doc does no work; running it runs its parts left to right
// over one state, starting afresh (empty map, counter 0) on every run.
#include "Orvik/Internal/Zyntax/Lib/Map.hpp"
#include "Orvik/Internal/Zyntax/Syntax.hpp"
#include "Text/PrettyPrint.hpp"
#include "qz/Functor.hpp"
#include "qz/Monad.hpp"
#include "qz/Show.hpp"

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace qz::Orvik::Internal::Zyntax::PprLib {

using Syntax::Integer;
using Syntax::Name;
using Syntax::NameIs;
using String = std::u32string;
namespace HPJ = Text::PrettyPrint;

// The renumbering state: generated names already met, and the next number.
struct PprState {
    Lib::Map::Map<Name, Name> map;
    Integer counter = Integer::IS(0);
};

template <class A>
using PprM = std::function<A(PprState&)>;

// The printing monad's tag: a state monad over the renumbering state. Every composition runs
// its left part on the incoming state and its right part on the state the left one left.
struct PprMm {
    template <class A>
    using apply = PprM<A>;
    template <class A>
    static PprM<std::decay_t<A>> pure(A&& x) {
        return [x = std::forward<A>(x)](PprState&) { return x; };
    }
    template <class A, class K>
    static auto bind(PprM<A> m, K k) {
        using MB = std::decay_t<std::invoke_result_t<K&, A>>;
        return MB([m = std::move(m), k = std::move(k)](PprState& s) {
            A a = m(s);
            return k(std::move(a))(s);
        });
    }
};

// A document that consumes no state is held as the library document it yields, and composing
// such documents composes those at once; only documents that print generated names wait for a
// run.
class Doc {
public:
    Doc(); // the empty document
    explicit Doc(PprM<HPJ::Doc> f);
    static Doc constant(HPJ::Doc d);
    HPJ::Doc run(PprState& s) const;
    // The library document, when running this one neither reads nor changes the state.
    const HPJ::Doc* known() const noexcept { return f_ ? nullptr : &value_; }
    // The known library document, handed over (a document only this one holds may then grow in
    // place).
    HPJ::Doc take() && noexcept { return std::move(value_); }

private:
    HPJ::Doc value_;
    std::shared_ptr<const PprM<HPJ::Doc>> f_;
};

// Documents that consume no state.
Doc text(String s);
Doc ptext(String s);
Doc char_(Char c);
Doc int_(Int i);
Doc integer(const Integer& i);
Doc float_(Float f);
Doc double_(Double d);
Doc rational(const Lomen::Real::Rational& r);
Doc empty();
Doc semi();
Doc comma();
Doc colon();
Doc equals();
Doc space();
Doc lparen();
Doc rparen();
Doc lbrack();
Doc rbrack();
Doc lbrace();
Doc rbrace();
Doc dcolon();
Doc arrow();
// A library document, as it is.
Doc lift(HPJ::Doc d);

// <>, <+>, $$, $+$.
Doc append(Doc a, Doc b);
Doc appendSpace(Doc a, Doc b);
Doc above(Doc a, Doc b);
Doc aboveNoOverlap(Doc a, Doc b);
Doc hcat(std::vector<Doc> ds);
Doc hsep(std::vector<Doc> ds);
Doc vcat(std::vector<Doc> ds);
Doc sep(std::vector<Doc> ds);
Doc cat(std::vector<Doc> ds);
Doc fsep(std::vector<Doc> ds);
Doc fcat(std::vector<Doc> ds);
Doc nest(Int k, Doc d);
Doc hang(Doc d1, Int k, Doc d2);
Doc parens(Doc d);
Doc brackets(Doc d);
Doc braces(Doc d);
Doc quotes(Doc d);
Doc doubleQuotes(Doc d);
std::vector<Doc> punctuate(Doc p, std::vector<Doc> ds);
// Runs the document (its names are renumbered) and tells whether it came out empty.
PprM<bool> isEmpty(Doc d);

Doc pprName(const Name& n);
Doc pprName_(NameIs position, const Name& n);

// Runs a document from the initial state.
HPJ::Doc to_HPJ_Doc(const Doc& d);

} // namespace qz::Orvik::Internal::Zyntax::PprLib

namespace qz {
template <class A>
struct TagOfTrait<std::function<A(Orvik::Internal::Zyntax::PprLib::PprState&)>> {
    using type = Orvik::Internal::Zyntax::PprLib::PprMm;
};
// Page mode in the default style (100 columns, 1.5 ribbons per line).
template <>
struct ShowInstance<Orvik::Internal::Zyntax::PprLib::Doc> : ShowDefaults<Orvik::Internal::Zyntax::PprLib::Doc> {
    static void showsPrec(Int d, const Orvik::Internal::Zyntax::PprLib::Doc& x, String& out);
};
} // namespace qz
