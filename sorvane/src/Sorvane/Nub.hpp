#pragma once
// Duplicate removal over any Sorvane container: the first element of each key is kept, first
// in the order in which the container's witherM runs its effects (over Reverse, from the
// back). The seen keys are the state of the lazy state monad over the identity functor,
// threaded through that witherM from element to element: each element's step looks its key up
// and, when new, inserts it, at the point where witherM sequences the step, not where it asks
// for it. ordNub keeps the keys in an ordered set (O(log n) per element); hashNub in a hash
// map to unit, altered through BoolPair, whose flag says whether the key was there before.
// Over lazy lists the wither in lazy state yields its result cell by cell, so endless lists
// lose their duplicates from the front; the seen-set lives as long as the result's unread
// part does.
#include "Control/Monad/Trans/State/Lazy.hpp"
#include "Data/HashMap/Internal.hpp"
#include "Sorvane/Classes.hpp"
#include "Sorvane/Instances.hpp"

#include <memory>
#include <optional>
#include <set>
#include <type_traits>
#include <utility>

namespace qz::Sorvane {

namespace detail {
// The seen-set of one call, as the state: Step(element, set) gives whether the element is
// kept and the next set.
template <class T, class Seen, class Step>
auto nubWith(const T& t, Seen seen, Step step) {
    using A = ElemOf<T>;
    using M = Control::Monad::Trans::State::Lazy::StateTm<Seen, IdentityM>;
    auto act = SorvaneInstance<TagOf<T>>::template witherM<M>(
        [step = std::move(step)](const A& a) {
            return Control::Monad::Trans::State::Lazy::state<Seen, IdentityM>(
                [step, a](Seen s) {
                    bool fresh = step(a, s);
                    return std::pair<std::optional<A>, Seen>(
                        fresh ? std::optional<A>(a) : std::nullopt, std::move(s));
                });
        },
        t);
    return Control::Monad::Trans::State::Lazy::runStateT(act, std::move(seen))
        .runIdentity.first.force();
}
// The ordered set is one call's own and each state is used by the one step after it, so the
// step inserts into it in place: its one combined look-up-or-insert.
template <class Key>
using OrdSeen = std::shared_ptr<std::set<Key>>;
template <class Key>
using HashSeen = Data::HashMap::Internal::HashMap<Key, Unit>;
template <class Key, class On>
struct OrdStep {
    On on;
    template <class A>
    bool operator()(const A& a, OrdSeen<Key>& keys) const {
        return keys->insert(on(a)).second;
    }
};
template <class Key, class On>
struct HashStep {
    On on;
    template <class A>
    bool operator()(const A& a, HashSeen<Key>& keys) const {
        Key k = on(a);
        auto r = Data::HashMap::Internal::alterFEager<BoolPairF>(
            [](const std::optional<Unit>& old) {
                return BoolPair<std::optional<Unit>>{old.has_value(), Unit{}};
            },
            std::move(k), keys);
        keys = std::move(r.value);
        return !r.present;
    }
};
struct Self {
    template <class A>
    const A& operator()(const A& a) const {
        return a;
    }
};
} // namespace detail

template <class On, class T>
requires Sorvane<TagOf<T>> T ordNubOn(On on, const T& t) {
    using Key = std::decay_t<std::invoke_result_t<On&, const ElemOf<T>&>>;
    return detail::nubWith(t, std::make_shared<std::set<Key>>(),
                           detail::OrdStep<Key, On>{std::move(on)});
}
template <class T>
requires Sorvane<TagOf<T>> T ordNub(const T& t) { return ordNubOn(detail::Self{}, t); }
template <class On, class T>
requires Sorvane<TagOf<T>> T hashNubOn(On on, const T& t) {
    using Key = std::decay_t<std::invoke_result_t<On&, const ElemOf<T>&>>;
    return detail::nubWith(t, detail::HashSeen<Key>(), detail::HashStep<Key, On>{std::move(on)});
}
template <class T>
requires Sorvane<TagOf<T>> T hashNub(const T& t) { return hashNubOn(detail::Self{}, t); }

} // namespace qz::Sorvane
