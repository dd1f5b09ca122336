#pragma once
// Key types whose hashes the tests choose, and small applicatives for the traversals.
// The class tables come with the fixtures: a test batch that asks whether a map is Foldable
// before one of its files includes them would otherwise have the answer fixed as no.
#include "Data/HashMap/Foldable.hpp"
#include "Data/HashMap/Internal.hpp"
#include "Data/HashMap/Internal/Debug.hpp"
#include "Data/HashSet/Foldable.hpp"
#include "qz/Monoid.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kt {

using qz::Int;
using qz::Word;

// A key with a chosen hash: equal when the ids are equal.
struct CKey {
    Int id = 0;
    Word h = 0;
    friend bool operator==(const CKey& a, const CKey& b) { return a.id == b.id; }
    friend auto operator<=>(const CKey& a, const CKey& b) { return a.id <=> b.id; }
};

// A key that records every comparison: (left id, right id).
inline std::vector<std::pair<Int, Int>>& eqLog() {
    static std::vector<std::pair<Int, Int>> log;
    return log;
}
struct LogKey {
    Int id = 0;
    Word h = 0;
    Int tag = 0; // tells apart keys that compare equal
    bool operator==(const LogKey& o) const {
        eqLog().emplace_back(id, o.id);
        return id == o.id;
    }
};

// A key whose equality is not symmetric: a "wild" key equals everything when it is the left
// operand, and nothing when it is the right one.
struct AsymKey {
    Int id = 0;
    Word h = 0;
    bool wild = false;
    bool operator==(const AsymKey& o) const { return wild || (!o.wild && id == o.id); }
};

// A key whose equality throws when either operand is marked: the failing comparison of a walk.
struct FailKey {
    Int id = 0;
    Word h = 0;
    bool fail = false;
    bool operator==(const FailKey& o) const {
        if (fail || o.fail) throw std::runtime_error("key equality");
        return id == o.id;
    }
};

template <class K, class V>
std::vector<std::pair<K, V>> pairs(const qz::Data::HashMap::Internal::HashMap<K, V>& m) {
    return qz::Data::HashMap::Internal::toList(m).toVector();
}

template <class K, class V>
bool isValid(const qz::Data::HashMap::Internal::HashMap<K, V>& m) {
    return std::holds_alternative<qz::Data::HashMap::Internal::Debug::Valid>(
        qz::Data::HashMap::Internal::Debug::valid(m));
}

// The optional-value applicative: the project's Maybe, through its tables.
using OptA = qz::MaybeF;

// A writer monad: a value with the log of the effects that produced it, in order.
template <class A>
struct Logged {
    std::vector<std::string> log;
    A value;
};
struct LogA {
    template <class A>
    using apply = Logged<A>;
    template <class A>
    static Logged<std::decay_t<A>> pure(A&& x) {
        return {{}, std::forward<A>(x)};
    }
    template <class F, class A>
    static auto fmap(F f, Logged<A> x) {
        using B = std::decay_t<std::invoke_result_t<F&, A>>;
        return Logged<B>{std::move(x.log), f(std::move(x.value))};
    }
    template <class F, class A, class B>
    static auto liftA2(F f, Logged<A> x, Logged<B> y) {
        using C = std::decay_t<std::invoke_result_t<F&, A, B>>;
        std::vector<std::string> log = std::move(x.log);
        log.insert(log.end(), y.log.begin(), y.log.end());
        return Logged<C>{std::move(log), f(std::move(x.value), std::move(y.value))};
    }
    template <class A, class K>
    static auto bind(Logged<A> x, K k) {
        auto r = k(std::move(x.value));
        x.log.insert(x.log.end(), r.log.begin(), r.log.end());
        r.log = std::move(x.log);
        return r;
    }
};

// A monoid that shows how its values were grouped: "(a,b)" for a <> b, "E" for the unit.
struct Tree {
    std::string s;
};

// A key that is also a monoid, of the first value that is set (as First is): a set Pick
// absorbs whatever follows it. pickAppends() counts the combinations made.
struct Pick {
    Int id = 0;
    bool set = false;
    friend bool operator==(const Pick&, const Pick&) = default;
};
inline Int& pickAppends() {
    static Int n = 0;
    return n;
}

} // namespace kt

template <>
struct qz::MonoidInstance<kt::Pick> {
    static kt::Pick mempty() { return {}; }
    static kt::Pick mappend(const kt::Pick& a, const kt::Pick& b) {
        ++kt::pickAppends();
        return a.set ? a : b;
    }
    static bool absorbs(const kt::Pick& a) { return a.set; }
};
template <>
struct qz::Data::Hashable::Class::HashableInstance<kt::Pick> {
    static qz::Int hash(const kt::Pick& p) { return p.id; }
    static qz::Int hashWithSalt(qz::Int s, const kt::Pick& p) {
        return static_cast<qz::Int>(qz::Data::Hashable::Mix::mixHash(static_cast<qz::Word>(s), static_cast<qz::Word>(p.id)));
    }
};
template <>
struct qz::MonoidInstance<kt::Tree> {
    static kt::Tree mempty() { return {"E"}; }
    static kt::Tree mappend(const kt::Tree& a, const kt::Tree& b) { return {"(" + a.s + "," + b.s + ")"}; }
};

template <>
struct qz::Data::Hashable::Class::HashableInstance<kt::CKey> {
    // The salted hash mixes the id, so that tests can tell which of the two methods was used.
    static qz::Int hash(const kt::CKey& k) { return static_cast<qz::Int>(k.h); }
    static qz::Int hashWithSalt(qz::Int s, const kt::CKey& k) {
        return static_cast<qz::Int>(qz::Data::Hashable::Mix::mixHash(static_cast<qz::Word>(s), static_cast<qz::Word>(k.id)));
    }
};
template <>
struct qz::Data::Hashable::Class::HashableInstance<kt::LogKey> {
    static qz::Int hash(const kt::LogKey& k) { return static_cast<qz::Int>(k.h); }
    static qz::Int hashWithSalt(qz::Int s, const kt::LogKey& k) {
        return static_cast<qz::Int>(qz::Data::Hashable::Mix::mixHash(static_cast<qz::Word>(s), k.h));
    }
};
template <>
struct qz::Data::Hashable::Class::HashableInstance<kt::FailKey> {
    static qz::Int hash(const kt::FailKey& k) { return static_cast<qz::Int>(k.h); }
    static qz::Int hashWithSalt(qz::Int s, const kt::FailKey& k) {
        return static_cast<qz::Int>(qz::Data::Hashable::Mix::mixHash(static_cast<qz::Word>(s), k.h));
    }
};
template <>
struct qz::Data::Hashable::Class::HashableInstance<kt::AsymKey> {
    static qz::Int hash(const kt::AsymKey& k) { return static_cast<qz::Int>(k.h); }
    static qz::Int hashWithSalt(qz::Int s, const kt::AsymKey& k) {
        return static_cast<qz::Int>(qz::Data::Hashable::Mix::mixHash(static_cast<qz::Word>(s), k.h));
    }
};
template <>
struct qz::ShowInstance<kt::CKey> : qz::ShowDefaults<kt::CKey> {
    static void showsPrec(qz::Int d, const kt::CKey& k, qz::String& out) {
        if (d > 10) out.push_back(U'(');
        out.append(U"K ");
        qz::showsPrec(11, k.id, out);
        if (d > 10) out.push_back(U')');
    }
};
