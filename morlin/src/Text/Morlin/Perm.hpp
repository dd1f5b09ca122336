#pragma once
// Permutation parsers: elements in any order, each at most once, some optional with a
// default, their values handed to one function in declaration order.
//
// A description (StreamPermParser, constructor Perm) holds its default and its branches; a
// branch (StreamBranch, constructor Branch) holds the permutation of the other elements and
// the parser of the element that comes first on it. Both fields of a description are computed
// on first demand, so the n! branches of n elements are made only as far as parses reach them:
// building a description costs one step per element. A branch's element may be of any type:
// the branch holds its parser with the value erased, and its rest yields a function over
// erased values (PermFn).
//
// The function given with the first element takes the elements' values in declaration order,
// all at once (or one at a time: a function of one value that gives a function of the next),
// and is called once the last value is there.
//
//   permute(addReq(addReq(permReq(f, a), b), c))   f(a's value, b's value, c's value)
//   permute(addOpt(permOpt(g, std::pair(x, a)), std::pair(y, b)))   g(a or x, b or y)
#include "Text/Morlin/Prim.hpp"
#include "qz/Closure.hpp"
#include "qz/Lazy.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Text::Morlin::Perm {

using qz::Char;
using qz::String;

using Prim::Erased;
using Prim::MorlinT;

// A function from an element's value to a value of its description's result, both erased.
using PermFn = qz::Closure<Erased(const Erased&)>;

template <class S, class U, class A>
struct StreamBranch;

template <class S, class U, class A>
struct StreamPermParser {
    // Present exactly when every element still to be parsed is optional: the result when no
    // further element is parsed (computed when a parse ends there).
    std::optional<qz::Lazy<A>> default_;
    qz::Lazy<std::vector<StreamBranch<S, U, A>>> branches;
};

template <class S, class U, class A>
struct StreamBranch {
    // The permutation of the other elements still to be parsed, yielding the function that
    // takes this element's value.
    StreamPermParser<S, U, PermFn> rest;
    // This element's parser, its value erased.
    MorlinT<S, U, IdentityM, Erased> parser;
};

namespace detail {
template <class T>
Erased box(T x) {
    return std::make_shared<T>(std::move(x));
}
template <class T>
const T& unbox(const Erased& e) {
    return *static_cast<const T*>(e.get());
}
template <class S, class U, class B>
MorlinT<S, U, IdentityM, Erased> erase(MorlinT<S, U, IdentityM, B> p) {
    return Prim::morlinMap([](B x) { return box<B>(std::move(x)); }, std::move(p));
}
// rest's values taken as functions of a B: the function over erased values a branch holds.
template <class S, class U, class F, class B>
StreamPermParser<S, U, PermFn> asRest(StreamPermParser<S, U, F> rest);

// d's default and the function each branch's rest yields, both followed by g.
template <class S, class U, class A, class B>
StreamPermParser<S, U, B> mapPerms(qz::Closure<B(const A&)> g, StreamPermParser<S, U, A> d) {
    std::optional<qz::Lazy<B>> def;
    if (d.default_) def.emplace([g, was = *d.default_] { return g(*was); });
    qz::Lazy<std::vector<StreamBranch<S, U, B>>> branches([g, bs = d.branches] {
        qz::Closure<PermFn(const PermFn&)> after([g](const PermFn& h) { return PermFn([g, h](const Erased& x) { return box<B>(g(unbox<A>(h(x)))); }); });
        std::vector<StreamBranch<S, U, B>> out;
        out.reserve(bs->size());
        for (const StreamBranch<S, U, A>& b : *bs) out.push_back(StreamBranch<S, U, B>{mapPerms<S, U, PermFn, PermFn>(after, b.rest), b.parser});
        return out;
    });
    return {std::move(def), std::move(branches)};
}

// d with the element p added, optional with the default x when x is given; apply(f, y) is
// d's value f taken with the element's value y.
template <class S, class U, class A, class B>
StreamPermParser<S, U, B> insert(StreamPermParser<S, U, A> d, MorlinT<S, U, IdentityM, Erased> p, std::optional<Erased> x,
                                 qz::Closure<B(const A&, const Erased&)> apply) {
    std::optional<qz::Lazy<B>> def;
    if (x && d.default_) def.emplace([was = *d.default_, y = *x, apply] { return apply(*was, y); });
    qz::Lazy<std::vector<StreamBranch<S, U, B>>> branches([d, p, x, apply] {
        std::vector<StreamBranch<S, U, B>> out;
        out.reserve(d.branches->size() + 1);
        // The new element first, with all of d after it.
        qz::Closure<PermFn(const A&)> taking([apply](const A& f) { return PermFn([apply, f](const Erased& y) { return box<B>(apply(f, y)); }); });
        out.push_back(StreamBranch<S, U, B>{mapPerms<S, U, A, PermFn>(taking, d), p});
        // Then each of d's elements first, with the new element anywhere in its rest: the rest
        // yields h taking that element's value, turned into a function taking the new
        // element's value first.
        qz::Closure<PermFn(const PermFn&)> flip([apply](const PermFn& h) {
            return PermFn([apply, h](const Erased& y) {
                return box<PermFn>(PermFn([apply, h, y](const Erased& v) { return box<B>(apply(unbox<A>(h(v)), y)); }));
            });
        });
        qz::Closure<PermFn(const PermFn&, const Erased&)> applyFn([](const PermFn& f, const Erased& y) { return unbox<PermFn>(f(y)); });
        for (const StreamBranch<S, U, A>& b : *d.branches)
            out.push_back(StreamBranch<S, U, B>{insert<S, U, PermFn, PermFn>(mapPerms<S, U, PermFn, PermFn>(flip, b.rest), p, x, applyFn), b.parser});
        return out;
    });
    return {std::move(def), std::move(branches)};
}

template <class A, class B>
using Applied = std::decay_t<std::invoke_result_t<const A&, B>>;

// f's value taken with an element's value of type B.
template <class A, class B>
qz::Closure<Applied<A, B>(const A&, const Erased&)> applyTo() {
    return [](const A& f, const Erased& y) { return Applied<A, B>(std::invoke(f, unbox<B>(y))); };
}

template <class S, class U, class F, class B>
StreamPermParser<S, U, PermFn> asRest(StreamPermParser<S, U, F> rest) {
    qz::Closure<PermFn(const F&)> g([](const F& f) { return PermFn([f](const Erased& y) { return box<Applied<F, B>>(std::invoke(f, unbox<B>(y))); }); });
    return mapPerms<S, U, F, PermFn>(std::move(g), std::move(rest));
}

// A function of several values taken one at a time: called once it takes those given so far.
template <class F, class... Xs>
struct Curried {
    F f;
    std::tuple<Xs...> xs;
    template <class X>
    auto operator()(X x) const {
        if constexpr (std::is_invocable_v<const F&, const Xs&..., X>) {
            return std::apply([&](const Xs&... a) { return f(a..., std::move(x)); }, xs);
        } else {
            return Curried<F, Xs..., X>{f, std::tuple_cat(xs, std::tuple<X>(std::move(x)))};
        }
    }
};

// return of x's value, computed when the parser first runs.
template <class S, class U, class A>
MorlinT<S, U, IdentityM, A> returnLazy(qz::Lazy<A> x) {
    return Prim::fromDirect<S, U, IdentityM, A>([x](const Prim::State<S, U>& st, Prim::Out<S, U, A>& o) {
        o.value.emplace(*x);
        Prim::putState(o.state, st);
        if (!Error::errorShapesOnly()) o.error = Prim::unknownError(st);
        return Prim::Outcome::EmptyOk;
    });
}

// The description of no elements, whose default is f.
template <class S, class U, class F>
StreamPermParser<S, U, Curried<F>> start(F f) {
    return {qz::Lazy<Curried<F>>::ready(Curried<F>{std::move(f), {}}), qz::Lazy<std::vector<StreamBranch<S, U, Curried<F>>>>::ready({})};
}
} // namespace detail

// The constructors.
template <class S, class U, class A>
StreamPermParser<S, U, A> Perm(std::optional<A> def, std::vector<StreamBranch<S, U, A>> branches) {
    std::optional<qz::Lazy<A>> d;
    if (def) d.emplace(qz::Lazy<A>::ready(std::move(*def)));
    return {std::move(d), qz::Lazy<std::vector<StreamBranch<S, U, A>>>::ready(std::move(branches))};
}
// A branch whose element parser is p, of some type B, and whose rest yields a function taking
// p's value.
template <class S, class U, class F, class B>
StreamBranch<S, U, detail::Applied<F, B>> Branch(StreamPermParser<S, U, F> rest, MorlinT<S, U, IdentityM, B> p) {
    return {detail::asRest<S, U, F, B>(std::move(rest)), detail::erase(std::move(p))};
}

// d <||> p: p added as a further required element.
template <class S, class U, class A, class B>
StreamPermParser<S, U, detail::Applied<A, B>> addReq(StreamPermParser<S, U, A> d, MorlinT<S, U, IdentityM, B> p) {
    return detail::insert<S, U, A, detail::Applied<A, B>>(std::move(d), detail::erase(std::move(p)), std::nullopt, detail::applyTo<A, B>());
}
// d <|?> (x, p): p added as a further optional element with the default x.
template <class S, class U, class A, class B>
StreamPermParser<S, U, detail::Applied<A, B>> addOpt(StreamPermParser<S, U, A> d, std::pair<B, MorlinT<S, U, IdentityM, B>> xp) {
    return detail::insert<S, U, A, detail::Applied<A, B>>(std::move(d), detail::erase(std::move(xp.second)), detail::box<B>(std::move(xp.first)),
                                                          detail::applyTo<A, B>());
}
// addopt d x p: d <|?> (x, p).
template <class S, class U, class A, class B>
StreamPermParser<S, U, detail::Applied<A, B>> addopt(StreamPermParser<S, U, A> d, B x, MorlinT<S, U, IdentityM, B> p) {
    return addOpt(std::move(d), std::pair<B, MorlinT<S, U, IdentityM, B>>(std::move(x), std::move(p)));
}
// f <$$> p: the description whose one element p is required.
template <class F, class S, class U, class B>
auto permReq(F f, MorlinT<S, U, IdentityM, B> p) {
    return addReq(detail::start<S, U>(std::move(f)), std::move(p));
}
// f <$?> (x, p): the description whose one element p is optional with the default x.
template <class F, class S, class U, class B>
auto permOpt(F f, std::pair<B, MorlinT<S, U, IdentityM, B>> xp) {
    return addOpt(detail::start<S, U>(std::move(f)), std::move(xp));
}

// The parser of a description: each branch in turn, then the default, as one choice; a branch
// is its element followed by the permutation of its rest.
template <class S, class U, class A>
MorlinT<S, U, IdentityM, A> permute(const StreamPermParser<S, U, A>& d) {
    using P = MorlinT<S, U, IdentityM, A>;
    using St = Prim::State<S, U>;
    // Made when a run first reaches it, and shared by later runs of this parser.
    auto choice = std::make_shared<const qz::Lazy<P>>([d] {
        const std::vector<StreamBranch<S, U, A>>& bs = *d.branches;
        P alts = Prim::parserZero<S, U, IdentityM, A>();
        if (d.default_) alts = Prim::parserPlus(detail::returnLazy<S, U>(*d.default_), std::move(alts));
        for (auto b = bs.rbegin(); b != bs.rend(); ++b) {
            P branch = Prim::parserBind(b->parser, [rest = b->rest](Erased x) {
                return Prim::detail::settled(Prim::morlinMap([x](const PermFn& f) { return detail::unbox<A>(f(x)); }, permute(rest)));
            });
            alts = Prim::parserPlus(std::move(branch), std::move(alts));
        }
        return alts;
    });
    return P([choice](const St& st, const Prim::Conts<S, U, IdentityM, A>& k) { return choice->force()(st, k); },
             [choice](const St& st, Prim::Out<S, U, A>& o) { return Prim::runNested(choice->force(), st, o); });
}

} // namespace qz::Text::Morlin::Perm
