#pragma once
// The printer's documents: a Doc is a computation over the renumbering state that yields a
// document of the document library. Compiler-generated names (NameU) are renumbered from 0 in
// the order the composition reaches them, so printed text does not depend on the uniques the
// compiler handed out. Building a Doc does no work; running it runs its parts left to right
// over one state, starting afresh (empty map, counter 0) on every run.
#include "Orvik/Internal/Zyntax/Lib/Map.hpp"
#include "Orvik/Internal/Zyntax/Syntax.hpp"
#include "Text/PrettyPrint.hpp"
#include "qz/Closure.hpp"
#include "qz/Functor.hpp"
#include "qz/Monad.hpp"
#include "qz/Show.hpp"
#include "qz/Stack.hpp"

#include <optional>
#include <type_traits>
#include <utility>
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

// A run of a printing action: the state in, the result and the state after it out. Copies share
// one handle, so an action that holds the actions before it (a bind, a document holding its
// parts) is copied by a count, not link by link. An action that neither reads nor changes the
// state is held as its result: documents made only of such parts are composed at once, and only
// those that print generated names wait for a run.
template <class A>
class PprRun {
    // Runs on the state in place: the state after it is the one passed in, changed. Empty when
    // the result is known.
    using Step = Closure<A(PprState&)>;
    // The known result: A itself where A has a default value (a document's is a null handle, so
    // a run that holds a step pays nothing for it), else an optional.
    static constexpr bool plainHeld = std::is_default_constructible_v<A>;
    using Held = std::conditional_t<plainHeld, A, std::optional<A>>;

public:
    // Yields A's default value (for a document, the empty one) and leaves the state. Without a
    // default value, an empty run, which throws std::bad_function_call when run.
    PprRun() = default;
    // From a state function giving the result and the new state.
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, PprRun> &&
                 std::is_invocable_r_v<std::pair<A, PprState>, std::decay_t<F>&, PprState>)
    PprRun(F&& f) // NOLINT(google-explicit-constructor): a state function is a run
        : step_(Pairs<std::decay_t<F>>{std::forward<F>(f)}) {}

    // The run that yields x and leaves the state.
    static PprRun constant(A x) {
        PprRun r;
        r.value_ = std::move(x);
        return r;
    }
    // The run that calls f(state) -> A, f changing the state in place.
    template <class F>
    static PprRun inPlace(F&& f) {
        PprRun r;
        r.step_ = Step(InPlace<std::decay_t<F>>{std::forward<F>(f)});
        return r;
    }

    std::pair<A, PprState> operator()(PprState s) const {
        A a = run(s);
        return {std::move(a), std::move(s)};
    }
    // Runs on s in place. A chain as long as the input runs one step inside another: each step
    // checks the room left and goes on on a fresh stack when it is low.
    A run(PprState& s) const& {
        if (const A* x = known()) return *x;
        return qz::Stack::deep([&]() -> A { return step_(s); });
    }
    A run(PprState& s) && {
        if (A* x = step_ ? nullptr : held(value_)) return std::move(*x);
        return qz::Stack::deep([&]() -> A { return step_(s); });
    }
    // The result, when running neither reads nor changes the state.
    const A* known() const noexcept { return step_ ? nullptr : held(value_); }
    // The known result, handed over (a document only this run holds may then grow in place).
    A take() && noexcept(std::is_nothrow_move_constructible_v<A>) { return std::move(*held(value_)); }

private:
    static A* held(A& x) noexcept { return &x; }
    static const A* held(const A& x) noexcept { return &x; }
    static A* held(std::optional<A>& x) noexcept { return x ? &*x : nullptr; }
    static const A* held(const std::optional<A>& x) noexcept { return x ? &*x : nullptr; }

    // The callables are called as const (their handle is shared); what they hold is the
    // caller's own, called as the caller wrote it.
    template <class F>
    struct Pairs {
        mutable F f;
        A operator()(PprState& s) const {
            std::pair<A, PprState> r = f(std::move(s));
            s = std::move(r.second);
            return std::move(r.first);
        }
    };
    template <class F>
    struct InPlace {
        mutable F f;
        A operator()(PprState& s) const { return f(s); }
    };

    Step step_;
    Held value_{};
};

// The printing monad: a state monad over the renumbering state.
template <class A>
struct PprM {
    using value_type = A;
    PprRun<A> runPprM;
};

// A document of the printer: an action of the printing monad yielding a library document.
// Building one does no work; running it with a state yields the library document and the new
// state. A default-made one is the empty document.
using Doc = PprM<HPJ::Doc>;

// The printing monad's tag. Every composition runs its left part on the incoming state and its
// right part on the state the left one left.
struct PprMm {
    template <class A>
    using apply = PprM<A>;
    template <class A>
    static PprM<std::decay_t<A>> pure(A&& x) {
        return {PprRun<std::decay_t<A>>::constant(std::forward<A>(x))};
    }
    template <class A, class K>
    static auto bind(PprM<A> m, K k) {
        using MB = std::decay_t<std::invoke_result_t<K&, A>>;
        using B = typename MB::value_type;
        struct Bind {
            PprM<A> m;
            mutable K k;
            B operator()(PprState& s) const {
                A a = m.runPprM.run(s);
                return k(std::move(a)).runPprM.run(s);
            }
        };
        return MB{PprRun<B>::inPlace(Bind{std::move(m), std::move(k)})};
    }
    template <class F, class A>
    static auto fmap(F f, PprM<A> m) {
        using B = std::decay_t<std::invoke_result_t<F&, A>>;
        struct Map {
            PprM<A> m;
            mutable F f;
            B operator()(PprState& s) const { return f(m.runPprM.run(s)); }
        };
        return PprM<B>{PprRun<B>::inPlace(Map{std::move(m), std::move(f)})};
    }
    template <class F, class A, class B>
    static auto liftA2(F f, PprM<A> x, PprM<B> y) {
        using C = std::decay_t<std::invoke_result_t<F&, A, B>>;
        struct Both {
            PprM<A> x;
            PprM<B> y;
            mutable F f;
            C operator()(PprState& s) const {
                A a = x.runPprM.run(s);
                return f(std::move(a), y.runPprM.run(s));
            }
        };
        return PprM<C>{PprRun<C>::inPlace(Both{std::move(x), std::move(y), std::move(f)})};
    }
    template <class A, class B>
    static PprM<B> then_(PprM<A> x, PprM<B> y) {
        struct Then {
            PprM<A> x;
            PprM<B> y;
            B operator()(PprState& s) const {
                (void)x.runPprM.run(s);
                return y.runPprM.run(s);
            }
        };
        return {PprRun<B>::inPlace(Then{std::move(x), std::move(y)})};
    }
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
struct TagOfTrait<Orvik::Internal::Zyntax::PprLib::PprM<A>> {
    using type = Orvik::Internal::Zyntax::PprLib::PprMm;
};
// Page mode in the default style (100 columns, 1.5 ribbons per line).
template <>
struct ShowInstance<Orvik::Internal::Zyntax::PprLib::Doc> : ShowDefaults<Orvik::Internal::Zyntax::PprLib::Doc> {
    static void showsPrec(Int d, const Orvik::Internal::Zyntax::PprLib::Doc& x, String& out);
};
} // namespace qz
