#pragma once
// Equality, ordering, Show, Read, hashing, the class tables, run-time type identity, generic
// descriptions and lifting into syntax trees, for maps and their pairs. Included at the end of
// Data/HashMap/Internal.hpp.
#include "Data/HashMap/Internal.hpp"

#include "Data/Data.hpp"
#include "Data/Functor/Classes.hpp"
#include "Data/Typeable.hpp"
#include "qz/IsList.hpp"
#include "qz/Lazy.hpp"
#include "qz/Monoid.hpp"
#include "qz/NonEmpty.hpp"
#include "Text/ParserCombinators/ReadPrec.hpp"
#include "qz/Read.hpp"
#include "qz/Semigroup.hpp"

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Data::HashMap::Internal {

// ---------------------------------------------------------------------------------------------
// Equality, ordering, showing, reading, hashing

// equal1 eq m1 m2: the tries compared in parallel; values by eq.
template <class K, class V1, class V2, class Eq>
bool equal1(Eq&& eq, const HashMap<K, V1>& m1, const HashMap<K, V2>& m2);
namespace detail {
template <class K, class V1, class V2, class Eq>
bool equal1Node(Eq& eq, const Node* a, const Node* b) {
    using O1 = Ops<K, V1>;
    using O2 = Ops<K, V2>;
    if (!a || !b) return !a && !b;
    if (a->tag != b->tag) return false;
    switch (a->tag) {
    case Tag::BitmapIndexed:
    case Tag::Full: {
        const Branch* x = O1::asBranch(a);
        const Branch* y = O2::asBranch(b);
        if (a->tag == Tag::BitmapIndexed && x->bitmap != y->bitmap) return false;
        if (x->width != y->width) return false;
        for (Int i = 0; i < x->width; ++i)
            if (!equal1Node<K, V1, V2>(eq, x->kids()[i], y->kids()[i])) return false;
        return true;
    }
    case Tag::Leaf: {
        const auto& p = O1::asLeaf(a)->pair;
        const auto& q = O2::asLeaf(b)->pair;
        return O1::asLeaf(a)->hash == O2::asLeaf(b)->hash && p.key == q.key && eq(p.value, q.value);
    }
    case Tag::Collision: {
        if (O1::asColl(a)->hash != O2::asColl(b)->hash) return false;
        return List::isPermutationBy(
            [&eq](const L<K, V1>& p, const L<K, V2>& q) { return p.key == q.key && eq(p.value, q.value); },
            A::toList(O1::asColl(a)->pairs), A::toList(O2::asColl(b)->pairs));
    }
    default: return false;
    }
}
} // namespace detail
template <class K, class V1, class V2, class Eq>
bool equal1(Eq&& eq, const HashMap<K, V1>& m1, const HashMap<K, V2>& m2) {
    return detail::equal1Node<K, V1, V2>(eq, m1.node(), m2.node());
}
// equalKeys m1 m2: equal1 with every pair of values taken as equal.
template <class K, class V1, class V2>
bool equalKeys(const HashMap<K, V1>& m1, const HashMap<K, V2>& m2) {
    auto anyValues = [](const V1&, const V2&) { return true; };
    return detail::equal1Node<K, V1, V2>(anyValues, m1.node(), m2.node());
}
template <class K, class V>
    requires std::equality_comparable<K> && std::equality_comparable<V>
bool operator==(const HashMap<K, V>& a, const HashMap<K, V>& b) {
    return equal1([](const V& x, const V& y) { return x == y; }, a, b);
}
// liftEq (Eq1): equal1.
template <class Eq, class K, class V1, class V2>
bool liftEq(Eq&& eq, const HashMap<K, V1>& m1, const HashMap<K, V2>& m2) {
    return equal1(std::forward<Eq>(eq), m1, m2);
}
// liftEq2 eqk eqv m1 m2: the leaf and collision sequences compared from the front.
template <class EqK, class EqV, class K1, class V1, class K2, class V2>
bool liftEq2(EqK&& eqk, EqV&& eqv, const HashMap<K1, V1>& m1, const HashMap<K2, V2>& m2) {
    using O1 = detail::Ops<K1, V1>;
    using O2 = detail::Ops<K2, V2>;
    detail::NodeWalker w1(m1.node()), w2(m2.node());
    for (;;) {
        const detail::Node* a = w1.next();
        const detail::Node* b = w2.next();
        if (!a || !b) return !a && !b;
        if (a->tag == Tag::Leaf && b->tag == Tag::Leaf) {
            const auto* x = O1::asLeaf(a);
            const auto* y = O2::asLeaf(b);
            if (x->hash != y->hash || !eqk(x->pair.key, y->pair.key) || !eqv(x->pair.value, y->pair.value)) return false;
        } else if (a->tag == Tag::Collision && b->tag == Tag::Collision) {
            const auto* x = O1::asColl(a);
            const auto* y = O2::asColl(b);
            if (x->hash != y->hash || x->pairs.size() != y->pairs.size()) return false;
            if (!List::isPermutationBy(
                    [&](const L<K1, V1>& p, const L<K2, V2>& q) { return eqk(p.key, q.key) && eqv(p.value, q.value); },
                    A::toList(x->pairs), A::toList(y->pairs)))
                return false;
        } else {
            return false;
        }
    }
}

namespace detail {
[[noreturn]] void cmpImpossible();
}
// cmp cmpk cmpv m1 m2: the leaf and collision sequences in order, by hash first.
template <class CmpK, class CmpV, class K1, class V1, class K2, class V2>
Ordering cmp(CmpK&& cmpk, CmpV&& cmpv, const HashMap<K1, V1>& m1, const HashMap<K2, V2>& m2) {
    using O1 = detail::Ops<K1, V1>;
    using O2 = detail::Ops<K2, V2>;
    detail::NodeWalker w1(m1.node()), w2(m2.node());
    for (;;) {
        const detail::Node* a = w1.next();
        const detail::Node* b = w2.next();
        if (!a && !b) return EQ;
        if (!a) return LT;
        if (!b) return GT;
        if (a->tag == Tag::Leaf && b->tag == Tag::Leaf) {
            const auto* x = O1::asLeaf(a);
            const auto* y = O2::asLeaf(b);
            if (x->hash != y->hash) return x->hash < y->hash ? LT : GT;
            Ordering o = cmpk(x->pair.key, y->pair.key);
            if (o != EQ) return o;
            o = cmpv(x->pair.value, y->pair.value);
            if (o != EQ) return o;
        } else if (a->tag == Tag::Collision && b->tag == Tag::Collision) {
            const auto* x = O1::asColl(a);
            const auto* y = O2::asColl(b);
            if (x->hash != y->hash) return x->hash < y->hash ? LT : GT;
            Int nx = x->pairs.size(), ny = y->pairs.size();
            if (nx != ny) return nx < ny ? LT : GT;
            Ordering o = List::unorderedCompare(
                [&](const L<K1, V1>& p, const L<K2, V2>& q) {
                    Ordering c = cmpk(p.key, q.key);
                    return c != EQ ? c : cmpv(p.value, q.value);
                },
                A::toList(x->pairs), A::toList(y->pairs));
            if (o != EQ) return o;
        } else if (a->tag == Tag::Leaf && b->tag == Tag::Collision) {
            return LT;
        } else if (a->tag == Tag::Collision && b->tag == Tag::Leaf) {
            return GT;
        } else {
            detail::cmpImpossible();
        }
    }
}
template <class CmpV, class K, class V1, class V2>
Ordering liftCompare(CmpV&& cmpv, const HashMap<K, V1>& m1, const HashMap<K, V2>& m2) {
    return cmp([](const K& a, const K& b) { return qz::compare(a, b); }, std::forward<CmpV>(cmpv), m1, m2);
}
template <class CmpK, class CmpV, class K1, class V1, class K2, class V2>
Ordering liftCompare2(CmpK&& cmpk, CmpV&& cmpv, const HashMap<K1, V1>& m1, const HashMap<K2, V2>& m2) {
    return cmp(std::forward<CmpK>(cmpk), std::forward<CmpV>(cmpv), m1, m2);
}
// compare m1 m2 with the keys' and values' own orders.
template <class K, class V>
    requires std::three_way_comparable<K> && std::three_way_comparable<V>
Ordering compare(const HashMap<K, V>& a, const HashMap<K, V>& b) {
    return cmp([](const K& x, const K& y) { return qz::compare(x, y); },
               [](const V& x, const V& y) { return qz::compare(x, y); }, a, b);
}
template <class K, class V>
    requires std::three_way_comparable<K> && std::three_way_comparable<V>
std::strong_ordering operator<=>(const HashMap<K, V>& a, const HashMap<K, V>& b) {
    return toStrongOrdering(Internal::compare(a, b));
}
// The order's other methods, each from compare as the class derives it: where compare answers
// GT both ways (a NaN value), a < b and b < a both hold and a >= b does not.
template <class K, class V>
    requires std::three_way_comparable<K> && std::three_way_comparable<V>
bool operator<=(const HashMap<K, V>& a, const HashMap<K, V>& b) {
    return Internal::compare(a, b) != GT;
}
template <class K, class V>
    requires std::three_way_comparable<K> && std::three_way_comparable<V>
bool operator<(const HashMap<K, V>& a, const HashMap<K, V>& b) {
    return Internal::compare(b, a) == GT;
}
template <class K, class V>
    requires std::three_way_comparable<K> && std::three_way_comparable<V>
bool operator>(const HashMap<K, V>& a, const HashMap<K, V>& b) {
    return Internal::compare(a, b) == GT;
}
template <class K, class V>
    requires std::three_way_comparable<K> && std::three_way_comparable<V>
bool operator>=(const HashMap<K, V>& a, const HashMap<K, V>& b) {
    return b <= a;
}
// max x y: x when it compares GT, else y; min x y: y when x compares GT, else x. (Maps that
// compare EQ may still differ in the order inside their collision buckets.)
template <class K, class V>
    requires std::three_way_comparable<K> && std::three_way_comparable<V>
const HashMap<K, V>& max(const HashMap<K, V>& a, const HashMap<K, V>& b) {
    return Internal::compare(a, b) == GT ? a : b;
}
template <class K, class V>
    requires std::three_way_comparable<K> && std::three_way_comparable<V>
const HashMap<K, V>& min(const HashMap<K, V>& a, const HashMap<K, V>& b) {
    return Internal::compare(a, b) == GT ? b : a;
}

// liftShowsPrec2 spk slk spv slv d m: "fromList [(k,v),...]", keys by spk and values by spv at
// precedence 0, parenthesised when d > 10.
template <class SPK, class SLK, class SPV, class SLV, class K, class V>
void liftShowsPrec2(SPK&& spk, SLK&&, SPV&& spv, SLV&&, Int d, const HashMap<K, V>& m, String& out) {
    if (d > 10) out.push_back(U'(');
    out.append(U"fromList [");
    bool first = true;
    for (const L<K, V>& p : m) {
        if (!first) out.push_back(U',');
        first = false;
        out.push_back(U'(');
        spk(Int{0}, p.key, out);
        out.push_back(U',');
        spv(Int{0}, p.value, out);
        out.push_back(U')');
    }
    out.push_back(U']');
    if (d > 10) out.push_back(U')');
}
template <class SPK, class SLK, class SPV, class SLV, class K, class V>
void liftShowList2(SPK&& spk, SLK&& slk, SPV&& spv, SLV&& slv, std::span<const HashMap<K, V>> ms, String& out) {
    showListWith([&](const HashMap<K, V>& m, String& o) { liftShowsPrec2(spk, slk, spv, slv, Int{0}, m, o); }, ms, out);
}
template <class SP, class SL, class K, class V>
void liftShowsPrec(SP&& sp, SL&& sl, Int d, const HashMap<K, V>& m, String& out) {
    liftShowsPrec2([](Int p, const K& k, String& o) { qz::showsPrec(p, k, o); },
                   [](std::span<const K> ks, String& o) { qz::showList(ks, o); }, sp, sl, d, m, out);
}
template <class SP, class SL, class K, class V>
void liftShowList(SP&& sp, SL&& sl, std::span<const HashMap<K, V>> ms, String& out) {
    showListWith([&](const HashMap<K, V>& m, String& o) { liftShowsPrec(sp, sl, Int{0}, m, o); }, ms, out);
}

// liftReadsPrec rp rl d s: "fromList" and a list of pairs, keys by their own reader, values
// by rp; parentheses optional at precedence 10 or below and required above.
template <Key K, class V, class RP, class RL>
ReadS<HashMap<K, V>> liftReadsPrec(RP&& rp, RL&&, Int d, std::u32string_view s) {
    auto pairP = [&rp](Int dp, std::u32string_view in) {
        return parens(
            [&rp](Int, std::u32string_view in2) {
                ReadS<std::pair<K, V>> outp;
                auto open = expectP(Lexeme::Kind::Punc, U"(", in2);
                if (!open) return outp;
                for (auto& [k, r1] : qz::readsPrec<K>(0, *open)) {
                    auto comma = expectP(Lexeme::Kind::Punc, U",", r1);
                    if (!comma) continue;
                    for (auto& [v, r2] : rp(Int{0}, *comma)) {
                        auto close = expectP(Lexeme::Kind::Punc, U")", r2);
                        if (close) outp.emplace_back(std::pair<K, V>(k, v), *close);
                    }
                }
                return outp;
            },
            dp, in);
    };
    return parens(
        [&pairP](Int p, std::u32string_view in) {
            ReadS<HashMap<K, V>> outm;
            if (p > 10) return outm;
            auto name = expectP(Lexeme::Kind::Ident, U"fromList", in);
            if (!name) return outm;
            for (auto& [xs, rest] : readListWith(pairP, *name)) outm.emplace_back(Internal::fromList(xs), rest);
            return outm;
        },
        d, s);
}

// hashWithSalt s m: one walk in traversal order threading the salt; a Leaf mixes its stored
// hash and then hashes its value; a Collision's pair hashes are sorted first, so that the
// bucket's order plays no part.
namespace detail {
inline Int mix(Int salt, Word w) noexcept {
    return static_cast<Int>(Data::Hashable::Mix::mixHash(static_cast<Word>(salt), w));
}
template <class K, class V, class HK, class HV>
Int hashCollision(Int salt, Hash h, const A::Array<L<K, V>>& ps, HK& hk, HV& hv) {
    Int s1 = mix(salt, h);
    std::vector<Int> xs;
    xs.reserve(static_cast<std::size_t>(ps.size()));
    for (Int i = 0; i < ps.size(); ++i) xs.push_back(hv(hk(s1, ps[i].key), ps[i].value));
    std::sort(xs.begin(), xs.end());
    Int acc = s1;
    for (Int x : xs) acc = mix(acc, static_cast<Word>(x));
    return acc;
}
template <class K, class V, class HK, class HV>
Int hashNode(Int salt, const Node* t, HK& hk, HV& hv) {
    using O = Ops<K, V>;
    if (!t) return salt;
    switch (t->tag) {
    case Tag::Leaf: {
        const auto* l = O::asLeaf(t);
        return hv(mix(salt, l->hash), l->pair.value);
    }
    case Tag::Collision: {
        const auto* c = O::asColl(t);
        return hashCollision<K, V>(salt, c->hash, c->pairs, hk, hv);
    }
    default: {
        const Branch* b = O::asBranch(t);
        for (Int i = 0; i < b->width; ++i) salt = hashNode<K, V>(salt, b->kids()[i], hk, hv);
        return salt;
    }
    }
}
} // namespace detail

// liftHashWithSalt2 hk hv s m: the leaf and collision sequence folded from the front; here a
// Leaf's key itself is hashed.
template <class HK, class HV, class K, class V>
Int liftHashWithSalt2(const HK& hk, const HV& hv, Int salt, const HashMap<K, V>& m) {
    using O = detail::Ops<K, V>;
    detail::NodeWalker w(m.node());
    while (const detail::Node* n = w.next()) {
        if (n->tag == Tag::Leaf) {
            const auto& p = O::asLeaf(n)->pair;
            salt = hv(hk(salt, p.key), p.value);
        } else {
            const auto* c = O::asColl(n);
            salt = detail::hashCollision<K, V>(salt, c->hash, c->pairs, hk, hv);
        }
    }
    return salt;
}
template <class HV, Key K, class V>
Int liftHashWithSalt(const HV& hv, Int salt, const HashMap<K, V>& m) {
    return Internal::liftHashWithSalt2(Data::Hashable::Class::hashWithSaltFn, hv, salt, m);
}

// ---------------------------------------------------------------------------------------------
// Semigroup, monoid, list conversion, folding and traversal instances

// m1 <> m2: union; the left map's pair for a key in both.
template <Key K, class V>
HashMap<K, V> append(const HashMap<K, V>& m1, const HashMap<K, V>& m2) {
    return union_(m1, m2);
}
template <Key K, class V>
HashMap<K, V> mappend(const HashMap<K, V>& m1, const HashMap<K, V>& m2) {
    return union_(m1, m2);
}
template <class K, class V>
HashMap<K, V> mempty() noexcept {
    return HashMap<K, V>();
}
// sconcat (m1 :| [m2, ..., mn]) = m1 <> (m2 <> (... <> mn)).
template <Key K, class V>
HashMap<K, V> sconcat(const qz::NonEmpty<HashMap<K, V>>& ms) {
    if (ms.tail.empty()) return ms.head;
    HashMap<K, V> acc = ms.tail.back();
    for (std::size_t i = ms.tail.size() - 1; i-- > 0;) acc = union_(ms.tail[i], acc);
    return union_(ms.head, acc);
}
// mconcat [m1, ..., mn] = m1 <> (m2 <> (... <> (mn <> Empty))).
template <Key K, class V>
HashMap<K, V> mconcat(const std::vector<HashMap<K, V>>& ms) {
    HashMap<K, V> acc;
    for (std::size_t i = ms.size(); i-- > 0;) acc = union_(ms[i], acc);
    return acc;
}
namespace detail {
[[noreturn]] void stimesNegative();
}
// stimes n m: Empty for 0, m itself for more (union is idempotent); a negative n is refused.
template <class N, Key K, class V>
HashMap<K, V> stimes(N n, const HashMap<K, V>& m) {
    if (n < 0) detail::stimesNegative();
    if (n == 0) return HashMap<K, V>();
    return m;
}
// fromListN n xs ignores n.
template <class R>
auto fromListN(Int, R&& xs) {
    return fromList(std::forward<R>(xs));
}

// Folding over the values (the Foldable instance); the keys-and-values folds (Bifoldable).
template <class M, class K, class V, class F>
M foldMap(F&& f, const HashMap<K, V>& m) {
    return foldMapWithKey<M>([&f](const K&, const V& v) -> M { return f(v); }, m);
}
template <class K, class V>
V fold(const HashMap<K, V>& m) {
    return foldMap<V>([](const V& v) { return v; }, m);
}
// foldMap' f m: acc := acc <> f(v) from mempty, left to right.
template <class M, class K, class V, class F>
M foldMap_(F&& f, const HashMap<K, V>& m) {
    M acc = qz::mempty<M>();
    auto g = [&](const L<K, V>& p) { qz::mappendInto(acc, M(f(p.value))); };
    detail::Ops<K, V>::forEach(m.node(), g);
    return acc;
}
namespace detail {
[[noreturn]] void emptyStructure(const char* what);
}
// foldr1 f m: with f taking its second argument as a Lazy<V>, the lazy fold, stopping where f
// does not force the rest; otherwise from the last value, as f needs each value to run.
template <class K, class V, class F>
V foldr1(F&& f, const HashMap<K, V>& m) {
    if constexpr (!std::is_invocable_v<F&, const V&, V>)
        return detail::foldr1Lazy<V>(std::forward<F>(f), m, [](const L<K, V>& p) -> const V& { return p.value; });
    else {
        std::optional<V> acc;
        auto g = [&](const L<K, V>& p) { acc = acc ? f(p.value, std::move(*acc)) : p.value; };
        detail::Ops<K, V>::forEachRev(m.node(), g);
        if (!acc) detail::emptyStructure("foldr1");
        return std::move(*acc);
    }
}
template <class K, class V, class F>
V foldl1(F&& f, const HashMap<K, V>& m) {
    std::optional<V> acc;
    auto g = [&](const L<K, V>& p) { acc = acc ? f(std::move(*acc), p.value) : p.value; };
    detail::Ops<K, V>::forEach(m.node(), g);
    if (!acc) detail::emptyStructure("foldl1");
    return std::move(*acc);
}
template <class K, class V>
Int length(const HashMap<K, V>& m) noexcept {
    return size(m);
}
// elem x m: x == v for some value, tried in traversal order with x on the left.
template <class K, class V>
bool elem(const V& x, const HashMap<K, V>& m) {
    auto g = [&x](const L<K, V>& p) { return x == p.value; };
    return detail::Ops<K, V>::anyOf(m.node(), g);
}
// maximum / minimum: the optional-value monoids with the accumulator on the left, which keep
// it while it is >= (maximum) or <= (minimum) the next value: of equal values both keep the
// earlier in traversal order, and a NaN replaces the accumulator it does not compare with.
template <class K, class V>
V maximum(const HashMap<K, V>& m) {
    std::optional<V> acc;
    auto g = [&](const L<K, V>& p) {
        if (!acc || !(*acc >= p.value)) acc = p.value;
    };
    detail::Ops<K, V>::forEach(m.node(), g);
    if (!acc) detail::emptyStructure("maximum");
    return std::move(*acc);
}
template <class K, class V>
V minimum(const HashMap<K, V>& m) {
    std::optional<V> acc;
    auto g = [&](const L<K, V>& p) {
        if (!acc || qz::compare(*acc, p.value) == GT) acc = p.value;
    };
    detail::Ops<K, V>::forEach(m.node(), g);
    if (!acc) detail::emptyStructure("minimum");
    return std::move(*acc);
}
// sum = ((0 + x0) + x1) + ...; product = ((1 * x0) * x1) * ...
template <class K, class V>
V sum(const HashMap<K, V>& m) {
    return foldl_([](V acc, const V& v) { return acc + v; }, V(0), m);
}
template <class K, class V>
V product(const HashMap<K, V>& m) {
    return foldl_([](V acc, const V& v) { return acc * v; }, V(1), m);
}

// bifoldMap f g m: f(k) <> g(v) for each pair, combined like foldMap (and like it, stopping at
// a part that absorbs the rest: g(v) is not computed after an absorbing f(k)).
template <class M, class K, class V, class F, class G>
M bifoldMap(F&& f, G&& g, const HashMap<K, V>& m) {
    return foldMapWithKey<M>(
        [&](const K& k, const V& v) -> M {
            M key = f(k);
            if (qz::absorbs(key)) return key;
            return qz::mappend<M>(key, g(v));
        },
        m);
}
template <class K, class V>
    requires std::is_same_v<K, V>
V bifold(const HashMap<K, V>& m) {
    return bifoldMap<V>([](const K& k) { return k; }, [](const V& v) { return v; }, m);
}
// bifoldr f g z m = f k0 (g x0 (f k1 (g x1 (... (f kn-1 (g xn-1 z)))))), lazy in the
// accumulator as foldr is: with z given as a Lazy, or f and g taking the accumulator as a
// Lazy<B>, each receives the rest deferred (f the deferred g part of its pair), and a step that
// does not force it ends the fold there. Steps that take the accumulator's value need it
// first, so that form is the strict walk from the last pair.
template <class K, class V, class F, class G, class B>
B bifoldr(F&& f, G&& g, Lazy<B> z, const HashMap<K, V>& m) {
    // What the value parts share: the steps, and the map their pairs live in.
    struct Steps {
        std::decay_t<F> f;
        std::decay_t<G> g;
        HashMap<K, V> keep;
    };
    auto s = std::make_shared<Steps>(Steps{std::forward<F>(f), std::forward<G>(g), m});
    // A step that takes the accumulator's value gets it forced.
    auto apply = [](auto& h, const auto& x, Lazy<B> r) -> B {
        if constexpr (std::is_invocable_v<decltype(h), decltype(x), Lazy<B>>)
            return h(x, std::move(r));
        else
            return h(x, *r);
    };
    auto step = [s, apply](const L<K, V>& p, Lazy<B> rest) -> B {
        return apply(s->f, p.key, Lazy<B>([s, apply, v = &p.value, rest = std::move(rest)] { return apply(s->g, *v, rest); }));
    };
    return detail::foldrLazy<B>(m, std::move(step), std::move(z));
}
template <class K, class V, class F, class G, class B>
B bifoldr(F&& f, G&& g, B z, const HashMap<K, V>& m) {
    if constexpr (std::is_invocable_v<F&, const K&, B> && std::is_invocable_v<G&, const V&, B>) {
        auto step = [&](const L<K, V>& p) { z = f(p.key, g(p.value, std::move(z))); };
        detail::Ops<K, V>::forEachRev(m.node(), step);
        return z;
    } else {
        return Internal::bifoldr(std::forward<F>(f), std::forward<G>(g), Lazy<B>::ready(std::move(z)), m);
    }
}
// bifoldl f g z m = g (f (... (g (f z k0) x0) ...) kn-1) xn-1
template <class K, class V, class F, class G, class B>
B bifoldl(F&& f, G&& g, B z, const HashMap<K, V>& m) {
    auto step = [&](const L<K, V>& p) { z = g(f(std::move(z), p.key), p.value); };
    detail::Ops<K, V>::forEach(m.node(), step);
    return z;
}

// traverse f m = traverseWithKey with f ignoring the key; mapM is traverse in a monad.
template <class G, class K, class V, class F>
auto traverse(F&& f, const HashMap<K, V>& m) {
    return traverseWithKey<G>([f = std::decay_t<F>(std::forward<F>(f))](const K&, const V& v) mutable { return f(v); }, m);
}
template <class G, class K, class GV>
auto sequenceA(const HashMap<K, GV>& m) {
    return traverse<G>([](const GV& g) { return g; }, m);
}
template <class M, class K, class V, class F>
auto mapM(F&& f, const HashMap<K, V>& m) {
    return traverse<M>(std::forward<F>(f), m);
}
template <class M, class K, class MV>
auto sequence(const HashMap<K, MV>& m) {
    return sequenceA<M>(m);
}

} // namespace qz::Data::HashMap::Internal

// ---------------------------------------------------------------------------------------------
// Instances of the platform's classes

template <class K, class V>
struct qz::TagOfTrait<qz::Data::HashMap::Internal::HashMap<K, V>> {
    using type = qz::Data::HashMap::Internal::HashMapF<K>;
};
template <class K, class V>
struct qz::Tag2OfTrait<qz::Data::HashMap::Internal::HashMap<K, V>> {
    using type = qz::Data::HashMap::Internal::HashMapF2;
};
template <class K, class V>
struct qz::TagOfTrait<qz::Data::HashMap::Internal::L<K, V>> {
    using type = qz::Data::HashMap::Internal::LF<K>;
};
template <class K, class V>
struct qz::Tag2OfTrait<qz::Data::HashMap::Internal::L<K, V>> {
    using type = qz::Data::HashMap::Internal::LF2;
};

// show: "fromList " and the pairs in traversal order; parenthesised above precedence 10.
template <qz::Show K, qz::Show V>
struct qz::ShowInstance<qz::Data::HashMap::Internal::HashMap<K, V>>
    : qz::ShowDefaults<qz::Data::HashMap::Internal::HashMap<K, V>> {
    static void showsPrec(qz::Int d, const qz::Data::HashMap::Internal::HashMap<K, V>& m, qz::String& out) {
        qz::Data::HashMap::Internal::liftShowsPrec2(
            [](qz::Int p, const K& k, qz::String& o) { qz::showsPrec(p, k, o); }, [](auto&&...) {},
            [](qz::Int p, const V& v, qz::String& o) { qz::showsPrec(p, v, o); }, [](auto&&...) {}, d, m, out);
    }
};

// read: the shown form, built with fromList (later duplicates win).
template <qz::Data::HashMap::Internal::Key K, qz::Read V>
    requires qz::Read<K>
struct qz::ReadInstance<qz::Data::HashMap::Internal::HashMap<K, V>>
    : qz::ReadDefaults<qz::Data::HashMap::Internal::HashMap<K, V>>, qz::ReadPrecDefaults<qz::Data::HashMap::Internal::HashMap<K, V>> {
    static qz::ReadS<qz::Data::HashMap::Internal::HashMap<K, V>> readsPrec(qz::Int d, std::u32string_view s) {
        return qz::Data::HashMap::Internal::liftReadsPrec<K, V>(
            [](qz::Int p, std::u32string_view in) { return qz::readsPrec<V>(p, in); }, [](auto&&...) {}, d, s);
    }
};

// The lifted equality, ordering, rendering and reading of maps: the map's own functions of
// those names. Over one key type the keys go through their own ==, compare, Show and Read.
template <class K>
    requires std::equality_comparable<K>
struct qz::Data::Functor::Classes::Eq1Instance<qz::Data::HashMap::Internal::HashMapF<K>> {
    template <class E, class A, class B>
    static bool liftEq(E& eq, const qz::Data::HashMap::Internal::HashMap<K, A>& m1,
                       const qz::Data::HashMap::Internal::HashMap<K, B>& m2) {
        return qz::Data::HashMap::Internal::equal1(eq, m1, m2);
    }
};
template <class K>
    requires std::equality_comparable<K> && std::three_way_comparable<K>
struct qz::Data::Functor::Classes::Ord1Instance<qz::Data::HashMap::Internal::HashMapF<K>> {
    template <class C, class A, class B>
    static qz::Ordering liftCompare(C& cmp, const qz::Data::HashMap::Internal::HashMap<K, A>& m1,
                                    const qz::Data::HashMap::Internal::HashMap<K, B>& m2) {
        return qz::Data::HashMap::Internal::liftCompare(cmp, m1, m2);
    }
};
template <qz::Show K>
struct qz::Data::Functor::Classes::Show1Instance<qz::Data::HashMap::Internal::HashMapF<K>> {
    template <class SP, class SL, class A>
    static void liftShowsPrec(SP& sp, SL& sl, qz::Int d, const qz::Data::HashMap::Internal::HashMap<K, A>& m,
                              qz::String& out) {
        qz::Data::HashMap::Internal::liftShowsPrec(sp, sl, d, m, out);
    }
};
template <qz::Data::HashMap::Internal::Key K>
    requires qz::Read<K>
struct qz::Data::Functor::Classes::Read1Instance<qz::Data::HashMap::Internal::HashMapF<K>> {
    template <class RP, class RL>
    static auto liftReadsPrec(RP& rp, RL& rl, qz::Int d, std::u32string_view s) {
        using A = qz::detail::ReadResultOf<RP, qz::Int, std::u32string_view>;
        return qz::Data::HashMap::Internal::liftReadsPrec<K, A>(rp, rl, d, s);
    }
};
template <>
struct qz::Data::Functor::Classes::Eq2Instance<qz::Data::HashMap::Internal::HashMapF2> {
    template <class E1, class E2, class K1, class V1, class K2, class V2>
    static bool liftEq2(E1& eqk, E2& eqv, const qz::Data::HashMap::Internal::HashMap<K1, V1>& m1,
                        const qz::Data::HashMap::Internal::HashMap<K2, V2>& m2) {
        return qz::Data::HashMap::Internal::liftEq2(eqk, eqv, m1, m2);
    }
};
template <>
struct qz::Data::Functor::Classes::Ord2Instance<qz::Data::HashMap::Internal::HashMapF2> {
    template <class C1, class C2, class K1, class V1, class K2, class V2>
    static qz::Ordering liftCompare2(C1& cmpk, C2& cmpv, const qz::Data::HashMap::Internal::HashMap<K1, V1>& m1,
                                     const qz::Data::HashMap::Internal::HashMap<K2, V2>& m2) {
        return qz::Data::HashMap::Internal::cmp(cmpk, cmpv, m1, m2);
    }
};
template <>
struct qz::Data::Functor::Classes::Show2Instance<qz::Data::HashMap::Internal::HashMapF2>
    : qz::Data::Functor::Classes::Show2Defaults<qz::Data::HashMap::Internal::HashMapF2> {
    template <class SP1, class SL1, class SP2, class SL2, class K, class V>
    static void liftShowsPrec2(SP1& spk, SL1& slk, SP2& spv, SL2& slv, qz::Int d,
                               const qz::Data::HashMap::Internal::HashMap<K, V>& m, qz::String& out) {
        qz::Data::HashMap::Internal::liftShowsPrec2(spk, slk, spv, slv, d, m, out);
    }
};

// hash: independent of the order inside collision buckets; the keys' stored hashes stand for
// the keys.
template <qz::Data::HashMap::Internal::Key K, qz::Data::Hashable::Class::Hashable V>
struct qz::Data::Hashable::Class::HashableInstance<qz::Data::HashMap::Internal::HashMap<K, V>> {
    static qz::Int hashWithSalt(qz::Int salt, const qz::Data::HashMap::Internal::HashMap<K, V>& m) {
        auto hk = [](qz::Int s, const K& k) { return qz::Data::Hashable::Class::hashWithSalt(s, k); };
        auto hv = [](qz::Int s, const V& v) { return qz::Data::Hashable::Class::hashWithSalt(s, v); };
        return qz::Data::HashMap::Internal::detail::hashNode<K, V>(salt, m.node(), hk, hv);
    }
    static qz::Int hash(const qz::Data::HashMap::Internal::HashMap<K, V>& m) {
        return hashWithSalt(qz::Data::Hashable::Class::defaultSalt, m);
    }
};
template <qz::Data::HashMap::Internal::Key K>
struct qz::Data::Hashable::Class::Hashable1Instance<qz::Data::HashMap::Internal::HashMapF<K>> {
    template <class H, class V>
    static qz::Int liftHashWithSalt(const H& h, qz::Int salt, const qz::Data::HashMap::Internal::HashMap<K, V>& m) {
        return qz::Data::HashMap::Internal::liftHashWithSalt(h, salt, m);
    }
};
template <>
struct qz::Data::Hashable::Class::Hashable2Instance<qz::Data::HashMap::Internal::HashMapF2> {
    template <class HK, class HV, class K, class V>
    static qz::Int liftHashWithSalt2(const HK& hk, const HV& hv, qz::Int salt,
                                     const qz::Data::HashMap::Internal::HashMap<K, V>& m) {
        return qz::Data::HashMap::Internal::liftHashWithSalt2(hk, hv, salt, m);
    }
};

// Deep evaluation: keys then values, pair by pair in traversal order.
template <>
struct qz::Control::Vesk::NFData2Instance<qz::Data::HashMap::Internal::HashMapF2> {
    template <class RK, class RV, class K, class V>
    static void liftRnf2(const RK& rk, const RV& rv, const qz::Data::HashMap::Internal::HashMap<K, V>& m) {
        for (const auto& p : m) {
            rk(p.key);
            rv(p.value);
        }
    }
};
template <qz::Control::Vesk::NFData K>
struct qz::Control::Vesk::NFData1Instance<qz::Data::HashMap::Internal::HashMapF<K>> {
    template <class RV, class V>
    static void liftRnf(const RV& rv, const qz::Data::HashMap::Internal::HashMap<K, V>& m) {
        NFData2Instance<qz::Data::HashMap::Internal::HashMapF2>::liftRnf2(rnfFn, rv, m);
    }
};
template <qz::Control::Vesk::NFData K, qz::Control::Vesk::NFData V>
struct qz::Control::Vesk::NFDataInstance<qz::Data::HashMap::Internal::HashMap<K, V>> {
    static void rnf(const qz::Data::HashMap::Internal::HashMap<K, V>& m) {
        NFData2Instance<qz::Data::HashMap::Internal::HashMapF2>::liftRnf2(rnfFn, rnfFn, m);
    }
};
template <>
struct qz::Control::Vesk::NFData2Instance<qz::Data::HashMap::Internal::LF2> {
    template <class RK, class RV, class K, class V>
    static void liftRnf2(const RK& rk, const RV& rv, const qz::Data::HashMap::Internal::L<K, V>& p) {
        rk(p.key);
        rv(p.value);
    }
};
template <qz::Control::Vesk::NFData K>
struct qz::Control::Vesk::NFData1Instance<qz::Data::HashMap::Internal::LF<K>> {
    template <class RV, class V>
    static void liftRnf(const RV& rv, const qz::Data::HashMap::Internal::L<K, V>& p) {
        rnfFn(p.key);
        rv(p.value);
    }
};
template <qz::Control::Vesk::NFData K, qz::Control::Vesk::NFData V>
struct qz::Control::Vesk::NFDataInstance<qz::Data::HashMap::Internal::L<K, V>> {
    static void rnf(const qz::Data::HashMap::Internal::L<K, V>& p) {
        rnfFn(p.key);
        rnfFn(p.value);
    }
};

// ---------------------------------------------------------------------------------------------
// Type representations and the generic data description of maps

namespace qz::Data::HashMap::Internal {
// HashMap, a type constructor of two type arguments.
const Typeable::TyCon& hashMapTyCon();
// "Data.HashMap.Internal.HashMap", algebraic, with the one constructor fromListConstr.
const Data::Data_::DataType& hashMapDataType();
// "fromList" (index 1, no field labels, prefix), computed once on first use and shared.
const Data::Data_::Constr& fromListConstr();
namespace detail {
[[noreturn]] void gunfoldNotFromList();
// The trees lifted maps are rebuilt with (Internal.cpp); E is always Syntax::Exp, a parameter
// only as in Array::detail::liftedArray. A node is its constructor applied to its bitmap or hash
// (none for Full) and to its lifted children, leaf or pairs; a pair is (L key) $! value.
template <class E>
E liftedEmpty();
template <class E>
E liftedNode(Tag t, Word w, E inner);
template <class E>
E liftedPair(E key, E value);
} // namespace detail
} // namespace qz::Data::HashMap::Internal

template <qz::Data::Typeable::Typeable K, qz::Data::Typeable::Typeable V>
struct qz::Data::Typeable::TypeableInstance<qz::Data::HashMap::Internal::HashMap<K, V>> {
    static SomeTypeRep typeRep() { return applyTyCon<K, V>(qz::Data::HashMap::Internal::hashMapTyCon()); }
};
// The map type with its value type left open, and the bare map type constructor.
template <qz::Data::Typeable::Typeable K>
struct qz::Data::Typeable::TypeableInstance<qz::Data::HashMap::Internal::HashMapF<K>> {
    static SomeTypeRep typeRep() { return applyTyCon<K>(qz::Data::HashMap::Internal::hashMapTyCon()); }
};
template <>
struct qz::Data::Typeable::TypeableInstance<qz::Data::HashMap::Internal::HashMapF2> {
    static SomeTypeRep typeRep() { return mkTrCon(qz::Data::HashMap::Internal::hashMapTyCon(), {}); }
};

// A map shows generic code no trie: it is the one constructor fromList applied to the list of
// its pairs (in traversal order), and every map generic code rebuilds is built by fromList.
template <qz::Data::Data_::Data K, qz::Data::Data_::Data V>
    requires qz::Data::HashMap::Internal::Key<K>
struct qz::Data::Data_::DataInstance<qz::Data::HashMap::Internal::HashMap<K, V>>
    : qz::Data::Data_::DataDefaults<qz::Data::HashMap::Internal::HashMap<K, V>> {
    using Map = qz::Data::HashMap::Internal::HashMap<K, V>;
    using Pairs = std::vector<std::pair<K, V>>;

    static std::function<Map(Pairs)> fromListFunction() {
        return [](Pairs ps) { return qz::Data::HashMap::Internal::fromList(ps); };
    }
    template <class C, class Kf, class Z>
    static App<C, Map> gfoldl(Kf&& k, Z&& z, const Map& m) {
        return k(z(fromListFunction()), qz::Data::HashMap::Internal::detail::vectorOf(
                                            m, qz::Data::HashMap::Internal::detail::PairOf{}));
    }
    template <class C, class Kf, class Z>
    static App<C, Map> gunfold(Kf&& k, Z&& z, const Constr& c) {
        if (constrIndex(c) == 1) return k(std::type_identity<Pairs>{}, z(fromListFunction()));
        qz::Data::HashMap::Internal::detail::gunfoldNotFromList();
    }
    static Constr toConstr(const Map&) { return qz::Data::HashMap::Internal::fromListConstr(); }
    static DataType dataTypeOf(const Map&) { return qz::Data::HashMap::Internal::hashMapDataType(); }
    // f at the value type, when the requested constructor is the map type over K.
    template <class T1, class C, class F>
    static std::optional<App<C, Map>> dataCast1(F&& f) {
        if constexpr (detail::AppliesTo<T1, V> && Typeable::Typeable<T1>) {
            if constexpr (std::is_same_v<App<T1, V>, Map>) {
                if (Typeable::someTypeRep<T1>() ==
                    Typeable::applyTyCon<K>(qz::Data::HashMap::Internal::hashMapTyCon()))
                    return f(std::type_identity<V>{});
            }
        }
        return std::nullopt;
    }
    // f at the key and value types, when the requested constructor is the bare map type.
    template <class T2, class C, class F>
    static std::optional<App<C, Map>> dataCast2(F&& f) {
        if constexpr (detail::Applies2To<T2, K, V> && Typeable::Typeable<T2>) {
            if constexpr (std::is_same_v<App2<T2, K, V>, Map>) {
                if (Typeable::someTypeRep<T2>() == Typeable::mkTrCon(qz::Data::HashMap::Internal::hashMapTyCon(), {}))
                    return f(std::type_identity<K>{}, std::type_identity<V>{});
            }
        }
        return std::nullopt;
    }
};

// ---------------------------------------------------------------------------------------------
// Lifting maps into syntax trees: the trie is rebuilt node by node by the spliced code, so the
// shape, bitmaps, stored hashes and collision order are those of the lifted map, and no key is
// hashed again.

template <qz::Language::Lomen::Zyntax::Syntax::Lift K, qz::Language::Lomen::Zyntax::Syntax::Lift V>
struct qz::Language::Lomen::Zyntax::Syntax::LiftInstance<qz::Data::HashMap::Internal::L<K, V>> {
    using P = qz::Data::HashMap::Internal::L<K, V>;
    // (L key) $! value: the value is evaluated before the pair is built. The key's and the
    // value's own actions run, key first, when the result runs.
    using E = typename qz::Data::HashMap::Internal::Array::detail::LiftedExp<P>::type;
    static Q<TExp<P>> liftTyped(const P& p) {
        return QM::fmap([](E e) { return TExp<P>{std::move(e)}; }, lift(p));
    }
    static Q<E> lift(const P& p) {
        return QM::liftA2(
            [](E key, E value) {
                return qz::Data::HashMap::Internal::detail::liftedPair(std::move(key),
                                                                       std::move(value));
            },
            Syntax::lift(p.key), Syntax::lift(p.value));
    }
};

template <qz::Language::Lomen::Zyntax::Syntax::Lift K, qz::Language::Lomen::Zyntax::Syntax::Lift V>
struct qz::Language::Lomen::Zyntax::Syntax::LiftInstance<qz::Data::HashMap::Internal::HashMap<K, V>> {
    using Map = qz::Data::HashMap::Internal::HashMap<K, V>;
    using E = typename qz::Data::HashMap::Internal::Array::detail::LiftedExp<Map>::type;
    static Q<TExp<Map>> liftTyped(const Map& m) {
        return QM::fmap([](E e) { return TExp<Map>{std::move(e)}; }, lift(m));
    }
    // The keys' and values' actions run in traversal order when the result runs.
    static Q<E> lift(const Map& m) {
        using qz::Data::HashMap::Internal::Tag;
        namespace I = qz::Data::HashMap::Internal::detail;
        Tag t = m.tag();
        auto node = [t](Word w) {
            return [t, w](E inner) { return I::liftedNode(t, w, std::move(inner)); };
        };
        switch (t) {
        case Tag::Empty: break;
        case Tag::BitmapIndexed:
            return QM::fmap(node(m.bitmap()), Syntax::lift(m.children()));
        case Tag::Leaf:
            return QM::fmap(node(m.hash()), Syntax::lift(m.leaf()));
        case Tag::Full:
            return QM::fmap(node(0), Syntax::lift(m.children()));
        case Tag::Collision:
            return QM::fmap(node(m.hash()), Syntax::lift(m.pairs()));
        }
        return {I::liftedEmpty<E>()};
    }
};

// The semigroup and monoid of union and the list-literal table, each method the map's own
// function of that name, so qz::mconcat, qz::mempty, qz::stimes and the rest reach them.
template <qz::Data::HashMap::Internal::Key K, class V>
struct qz::SemigroupInstance<qz::Data::HashMap::Internal::HashMap<K, V>>
    : qz::SemigroupDefaults<qz::Data::HashMap::Internal::HashMap<K, V>> {
    using Map = qz::Data::HashMap::Internal::HashMap<K, V>;
    static Map append(const Map& a, const Map& b) { return qz::Data::HashMap::Internal::append(a, b); }
    static Map sconcat(const qz::NonEmpty<Map>& ms) { return qz::Data::HashMap::Internal::sconcat(ms); }
    template <qz::IntegralCount N>
    static Map stimes(const N& n, const Map& m) {
        return qz::Data::HashMap::Internal::stimes(n, m);
    }
};
template <qz::Data::HashMap::Internal::Key K, class V>
struct qz::MonoidInstance<qz::Data::HashMap::Internal::HashMap<K, V>> {
    using Map = qz::Data::HashMap::Internal::HashMap<K, V>;
    static Map mempty() noexcept { return qz::Data::HashMap::Internal::mempty<K, V>(); }
    static Map mappend(const Map& a, const Map& b) { return qz::Data::HashMap::Internal::mappend(a, b); }
    static Map mconcat(const std::vector<Map>& ms) { return qz::Data::HashMap::Internal::mconcat(ms); }
};
template <qz::Data::HashMap::Internal::Key K, class V>
struct qz::IsListInstance<qz::Data::HashMap::Internal::HashMap<K, V>> {
    using Item = std::pair<K, V>;
    using Map = qz::Data::HashMap::Internal::HashMap<K, V>;
    static Map fromList(const std::vector<Item>& xs) { return qz::Data::HashMap::Internal::fromList(xs); }
    static Map fromListN(Int n, const std::vector<Item>& xs) { return qz::Data::HashMap::Internal::fromListN(n, xs); }
    static std::vector<Item> toList(const Map& m) {
        return qz::Data::HashMap::Internal::detail::vectorOf(
            m, qz::Data::HashMap::Internal::detail::PairOf{});
    }
};

// The generic folds, traversals and bifolds of maps: wherever a map can be named, so can its
// tables. Here rather than at the end of Data/HashMap/Internal.hpp, so that they follow the
// functions they forward to however the two headers are first reached.
#include "Data/HashMap/Bifoldable.hpp"
#include "Data/HashMap/Foldable.hpp"
