/*
 * Builds contramap for a transformer stack by peeling one layer: each instance unwraps its action,
 * turns g into a function on the whole record the inner consumer takes, and hands that to the
 * instance of the inner functor. Nested transformers recurse in this way, each layer wrapping g
 * once more, until a functor with its own instance is reached. Layers that are functions of an
 * environment or state build a new function and adapt the inner consumer at each run; the others
 * adapt the consumer they hold once, when contramap is called. The bottom wrappers have no record,
 * so g passes through them unchanged or is dropped.
 */
#pragma once
// The transformers over a contravariant inner functor m are contravariant themselves: a
// consumer of the transformer is (a function to) a consumer of m whose consumed values carry
// the transformer's extra data (state, output, failure), and contramap g maps only the value
// part, leaving that data as it came. The mapped value is computed when m's consumer first
// demands it, in the lazy and the strict forms alike.
//
// Also the plain wrappers: Backwards, Reverse, IdentityT (m's own contramap under the
// wrapper) and Constant (nothing consumed).
#include "Control/Applicative/Backwards.hpp"
#include "Control/Monad/Trans/Except.hpp"
#include "Control/Monad/Trans/Identity.hpp"
#include "Control/Monad/Trans/Maybe.hpp"
#include "Control/Monad/Trans/RWS/Internal.hpp"
#include "Control/Monad/Trans/Reader.hpp"
#include "Control/Monad/Trans/State/Internal.hpp"
#include "Control/Monad/Trans/Writer/Internal.hpp"
#include "Data/Functor/Constant.hpp"
#include "Data/Functor/Contravariant.hpp"
#include "Data/Functor/Reverse.hpp"

#include <optional>
#include <tuple>
#include <utility>

namespace qz::Control::Monad::Trans::detail {
// The value part of an (value, extra...) record mapped by g, deferred; the extra cells shared.
template <class A, class G>
auto mapValueCell(const G& g, const Cell<A>& a) {
    using B = std::decay_t<std::invoke_result_t<const G&, const A&>>;
    // The closure owns copies of g and of the cell, so it may outlive the record it came from.
    // Nothing is forced here, even if a is already computed: a consumer that ignores the value
    // never runs g, and a failure of g shows at the first force. The new cell keeps its result, so
    // with g adding 1 and a holding 4, forcing it twice gives 5 both times from one call of g.
    return Cell<B>::defer([g, a] { return g(a.force()); });
}
} // namespace qz::Control::Monad::Trans::detail

namespace qz {

template <class R, Contravariant M>
struct ContravariantInstance<Control::Monad::Trans::Reader::ReaderTm<R, M>>
    : ContravariantDefaults<Control::Monad::Trans::Reader::ReaderTm<R, M>> {
    // A comes first because callers must name it: it appears only in the result type, while G and
    // B follow from the arguments.
    template <class A, class G, class B>
    static Control::Monad::Trans::Reader::ReaderT<R, M, A> contramap(G g, Control::Monad::Trans::Reader::ReaderT<R, M, B> x) {
        // The action may be run many times, so g is copied into each run rather than moved out.
        // The environment goes to x alone; g never sees it.
        return {[g = std::move(g), x = std::move(x)](const R& v) { return ContravariantInstance<M>::template contramap<A>(g, x.runReaderT(v)); }};
    }
};

template <class Form, class S, Contravariant M>
struct ContravariantInstance<Control::Monad::Trans::State::StateTmF<Form, S, M>>
    : ContravariantDefaults<Control::Monad::Trans::State::StateTmF<Form, S, M>> {
    template <class A, class G, class B>
    static Control::Monad::Trans::State::StateTF<Form, S, M, A> contramap(G g, Control::Monad::Trans::State::StateTF<Form, S, M, B> x) {
        using namespace Control::Monad::Trans;
        using Out = State::StateOut<A, S>;
        return {[g = std::move(g), x = std::move(x)](Cell<S> s) {
            // The incoming state feeds x to obtain the inner consumer; the state inside the record
            // p is a separate one, passed on unforced. The helper is named in full because
            // qz::detail exists too, and the using-directive above would make a bare detail
            // ambiguous.
            return ContravariantInstance<M>::template contramap<Out>(
                [g](const Out& p) { return State::StateOut<B, S>(::qz::Control::Monad::Trans::detail::mapValueCell(g, p.first), p.second); }, x.runStateT(std::move(s)));
        }};
    }
};

template <class Form, class W, Contravariant M>
struct ContravariantInstance<Control::Monad::Trans::Writer::WriterTmF<Form, W, M>>
    : ContravariantDefaults<Control::Monad::Trans::Writer::WriterTmF<Form, W, M>> {
    template <class A, class G, class B>
    static Control::Monad::Trans::Writer::WriterTF<Form, W, M, A> contramap(G g, Control::Monad::Trans::Writer::WriterTF<Form, W, M, B> x) {
        using namespace Control::Monad::Trans;
        using Out = Writer::WriterOut<A, W>;
        // There is no argument to wait for, so the inner consumer is moved out of x and adapted at
        // once. The output cell is copied as it stands, still deferred if it was.
        return {ContravariantInstance<M>::template contramap<Out>(
            [g = std::move(g)](const Out& p) { return Writer::WriterOut<B, W>(::qz::Control::Monad::Trans::detail::mapValueCell(g, p.first), p.second); },
            std::move(x.runWriterT))};
    }
};

template <class Form, class R, class W, class S, Contravariant M>
struct ContravariantInstance<Control::Monad::Trans::RWS::RWSTmF<Form, R, W, S, M>>
    : ContravariantDefaults<Control::Monad::Trans::RWS::RWSTmF<Form, R, W, S, M>> {
    template <class A, class G, class B>
    static Control::Monad::Trans::RWS::RWSTF<Form, R, W, S, M, A> contramap(G g, Control::Monad::Trans::RWS::RWSTF<Form, R, W, S, M, B> x) {
        using namespace Control::Monad::Trans;
        using Out = RWS::RWSOut<A, S, W>;
        return {[g = std::move(g), x = std::move(x)](const R& v, Cell<S> s) {
            return ContravariantInstance<M>::template contramap<Out>(
                [g](const Out& t) {
                    // Only position 0 is mapped; positions 1 and 2 must keep their places, state
                    // before output as in RWSOut's parameters, although the tag lists W before S.
                    return RWS::RWSOut<B, S, W>(::qz::Control::Monad::Trans::detail::mapValueCell(g, std::get<0>(t)), std::get<1>(t), std::get<2>(t));
                },
                x.runRWST(v, std::move(s)));
        }};
    }
};

template <Contravariant M>
struct ContravariantInstance<Control::Monad::Trans::Maybe::MaybeTm<M>> : ContravariantDefaults<Control::Monad::Trans::Maybe::MaybeTm<M>> {
    template <class A, class G, class B>
    static Control::Monad::Trans::Maybe::MaybeT<M, A> contramap(G g, Control::Monad::Trans::Maybe::MaybeT<M, B> x) {
        // An empty optional stays empty without a call of g. The optional holds a plain value, not
        // a cell, so g runs as soon as this function is applied: with g doubling, 3 becomes 6.
        return {ContravariantInstance<M>::template contramap<std::optional<A>>(
            [g = std::move(g)](const std::optional<A>& u) { return u ? std::optional<B>(g(*u)) : std::optional<B>(); }, std::move(x.runMaybeT))};
    }
};

template <class E, Contravariant M>
struct ContravariantInstance<Control::Monad::Trans::Except::ExceptTm<E, M>>
    : ContravariantDefaults<Control::Monad::Trans::Except::ExceptTm<E, M>> {
    template <class A, class G, class B>
    static Control::Monad::Trans::Except::ExceptT<E, M, A> contramap(G g, Control::Monad::Trans::Except::ExceptT<E, M, B> x) {
        // The return type is spelled out because the two returns have different types, which a
        // lambda could not deduce.
        return {ContravariantInstance<M>::template contramap<Either<E, A>>(
            [g = std::move(g)](const Either<E, A>& u) -> Either<E, B> {
                // The error is rebuilt in a new Either, as the value type changes from A to B, and
                // copied because u is const.
                if (u.isLeft()) return Left<E>{u.left()};
                return Right<B>{g(u.right())};
            },
            std::move(x.runExceptT))};
    }
};

template <Contravariant M>
struct ContravariantInstance<Control::Monad::Trans::Identity::IdentityTm<M>>
    : ContravariantDefaults<Control::Monad::Trans::Identity::IdentityTm<M>> {
    template <class A, class G, class B>
    static Control::Monad::Trans::Identity::IdentityT<M, A> contramap(G&& g, Control::Monad::Trans::Identity::IdentityT<M, B> x) {
        return {ContravariantInstance<M>::template contramap<A>(std::forward<G>(g), std::move(x.runIdentityT))};
    }
};
template <Contravariant F>
struct ContravariantInstance<Control::Applicative::Backwards::BackwardsF<F>>
    : ContravariantDefaults<Control::Applicative::Backwards::BackwardsF<F>> {
    template <class A, class G, class B>
    static Control::Applicative::Backwards::Backwards<F, A> contramap(G&& g, Control::Applicative::Backwards::Backwards<F, B> x) {
        // A single action is mapped, so there is no order of effects to turn round.
        return {ContravariantInstance<F>::template contramap<A>(std::forward<G>(g), std::move(x.forwards))};
    }
};
template <Contravariant F>
struct ContravariantInstance<Data::Functor::Reverse::ReverseF<F>> : ContravariantDefaults<Data::Functor::Reverse::ReverseF<F>> {
    template <class A, class G, class B>
    static Data::Functor::Reverse::Reverse<F, A> contramap(G&& g, Data::Functor::Reverse::Reverse<F, B> x) {
        return {ContravariantInstance<F>::template contramap<A>(std::forward<G>(g), std::move(x.getReverse))};
    }
};
template <class E>
struct ContravariantInstance<Partial<Data::Functor::Constant::ConstantF, E>>
    : ContravariantDefaults<Partial<Data::Functor::Constant::ConstantF, E>> {
    template <class A, class G, class B>
    static Data::Functor::Constant::Constant<E, A> contramap(G&&, Data::Functor::Constant::Constant<E, B> x) {
        // No B is ever held, so only the type changes: the constant moves over and g is never
        // called.
        return {std::move(x.getConstant)};
    }
};

} // namespace qz
