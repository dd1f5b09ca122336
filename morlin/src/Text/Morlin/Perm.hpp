#pragma once
// Permutation parsers: elements in any order, each at most once, some optional with a
// default, their values handed to one function in declaration order.
//
// A description is the function and its elements; the branches of the permutation (which
// element comes next, then the permutation of the rest) are made as a parse reaches them,
// one choice per step, so a description of n elements costs n elements, not n! branches.
// The choice at each step tries the remaining elements from the most recently declared back
// to the first, then the default when every remaining element is optional.
//
//   permute(addReq(addReq(permReq(f, a), b), c))   f(a's value, b's value, c's value)
#include "Text/Morlin/Prim.hpp"

#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace qz::Text::Morlin::Perm {

using qz::Char;
using qz::String;

using Prim::Erased;
using Prim::MorlinT;

namespace detail {
template <class S, class U>
struct Element {
    MorlinT<S, U, IdentityM, Erased> parser;
    std::optional<Erased> def; // present for an optional element
};
} // namespace detail

template <class S, class U, class F, class... Bs>
class StreamPermParser {
public:
    using Elements = std::shared_ptr<const std::vector<detail::Element<S, U>>>;
    StreamPermParser(F f, Elements es) : f_(std::move(f)), es_(std::move(es)) {}
    const F& function() const noexcept { return f_; }
    const Elements& elements() const noexcept { return es_; }

private:
    F f_;
    Elements es_;
};

namespace detail {
template <class S, class U, class B>
MorlinT<S, U, IdentityM, Erased> erase(MorlinT<S, U, IdentityM, B> p) {
    return Prim::morlinMap([](B x) { return Erased(std::make_shared<B>(std::move(x))); }, std::move(p));
}
template <class S, class U, class F, class... Bs, class B>
StreamPermParser<S, U, F, Bs..., B> add(const StreamPermParser<S, U, F, Bs...>& d, MorlinT<S, U, IdentityM, B> p, std::optional<B> def) {
    auto es = std::make_shared<std::vector<Element<S, U>>>(*d.elements());
    std::optional<Erased> e;
    if (def) e = Erased(std::make_shared<B>(std::move(*def)));
    es->push_back(Element<S, U>{erase(std::move(p)), std::move(e)});
    return StreamPermParser<S, U, F, Bs..., B>(d.function(), std::move(es));
}
} // namespace detail

// f <$$> p: one required element.
template <class F, class S, class U, class B>
StreamPermParser<S, U, F, B> permReq(F f, MorlinT<S, U, IdentityM, B> p) {
    return detail::add(StreamPermParser<S, U, F>(std::move(f), std::make_shared<const std::vector<detail::Element<S, U>>>()), std::move(p),
                       std::optional<B>());
}
// f <$?> (x, p): one optional element with default x.
template <class F, class S, class U, class B>
StreamPermParser<S, U, F, B> permOpt(F f, B x, MorlinT<S, U, IdentityM, B> p) {
    return detail::add(StreamPermParser<S, U, F>(std::move(f), std::make_shared<const std::vector<detail::Element<S, U>>>()), std::move(p),
                       std::optional<B>(std::move(x)));
}
// d <||> p
template <class S, class U, class F, class... Bs, class B>
StreamPermParser<S, U, F, Bs..., B> addReq(const StreamPermParser<S, U, F, Bs...>& d, MorlinT<S, U, IdentityM, B> p) {
    return detail::add(d, std::move(p), std::optional<B>());
}
// d <|?> (x, p), and addopt d x p
template <class S, class U, class F, class... Bs, class B>
StreamPermParser<S, U, F, Bs..., B> addOpt(const StreamPermParser<S, U, F, Bs...>& d, B x, MorlinT<S, U, IdentityM, B> p) {
    return detail::add(d, std::move(p), std::optional<B>(std::move(x)));
}
template <class S, class U, class F, class... Bs, class B>
StreamPermParser<S, U, F, Bs..., B> addopt(const StreamPermParser<S, U, F, Bs...>& d, B x, MorlinT<S, U, IdentityM, B> p) {
    return addOpt(d, std::move(x), std::move(p));
}

namespace detail {
// One step: the values so far (null where not yet parsed), and which elements remain.
template <class S, class U>
struct Step {
    std::shared_ptr<const std::vector<Element<S, U>>> es;
    std::vector<Erased> values;
};

template <class S, class U>
MorlinT<S, U, IdentityM, std::vector<Erased>> permuteFrom(Step<S, U> st) {
    using P = MorlinT<S, U, IdentityM, std::vector<Erased>>;
    const auto& es = *st.es;
    bool allOptional = true;
    for (std::size_t i = 0; i < es.size(); ++i)
        if (!st.values[i] && !es[i].def) allOptional = false;
    P alts = Prim::parserZero<S, U, IdentityM, std::vector<Erased>>();
    if (allOptional) {
        std::vector<Erased> vs = st.values;
        for (std::size_t i = 0; i < es.size(); ++i)
            if (!vs[i]) vs[i] = *es[i].def;
        alts = Prim::parserPlus(Prim::parserReturn<S, U, IdentityM>(std::move(vs)), std::move(alts));
    }
    // Built from the last alternative back, so the most recent element ends up first.
    for (std::size_t i = 0; i < es.size(); ++i) {
        if (st.values[i]) continue;
        P branch = Prim::parserBind(es[i].parser, [st, i](Erased v) {
            Step<S, U> next = st;
            next.values[i] = std::move(v);
            return P([next](const Prim::State<S, U>& s, const Prim::Conts<S, U, IdentityM, std::vector<Erased>>& k) { return permuteFrom(next)(s, k); });
        });
        alts = Prim::parserPlus(std::move(branch), std::move(alts));
    }
    return alts;
}

template <class R, class F, class... Bs, std::size_t... I>
R applyValues(const F& f, const std::vector<Erased>& vs, std::index_sequence<I...>) {
    return f(*static_cast<const Bs*>(vs[I].get())...);
}
} // namespace detail

template <class S, class U, class F, class... Bs>
auto permute(const StreamPermParser<S, U, F, Bs...>& d) {
    using R = std::decay_t<std::invoke_result_t<const F&, const Bs&...>>;
    detail::Step<S, U> start{d.elements(), std::vector<Erased>(d.elements()->size())};
    auto steps = MorlinT<S, U, IdentityM, std::vector<Erased>>(
        [start](const Prim::State<S, U>& s, const Prim::Conts<S, U, IdentityM, std::vector<Erased>>& k) { return detail::permuteFrom(start)(s, k); });
    return Prim::parserBind(std::move(steps), [f = d.function()](std::vector<Erased> vs) {
        return Prim::parserReturn<S, U, IdentityM>(detail::applyValues<R, F, Bs...>(f, vs, std::index_sequence_for<Bs...>{}));
    });
}

} // namespace qz::Text::Morlin::Perm
