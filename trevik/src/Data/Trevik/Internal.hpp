#pragma once
// Trevik, the difference list: a sequence that is put in front of a list in one pass, however
// it was built. A Trevik is an immutable tree with one node per building operation (cons, snoc,
// append, a list, a lazy list of Treviks, a repetition, a deferred Trevik) and a leaf that holds
// a caller's function from list to list. `apply` yields its cells on demand through an explicit
// work stack, so producing n elements built by k operations costs O(n + k) and a constant C++
// stack whatever the nesting; nodes are destroyed without recursion too.
//
// Each conversion walks the tree anew; only the steps of unfoldr are kept once made (a shared
// node, built on the first walk that reaches it), so its step runs once per seed however often
// the result is walked. An unending Trevik (unfoldr, some, many) is a node that builds its next
// part when walked, so it holds no reference cycle. One that refers to itself is written with
// a deferred node, built anew by each walk:
//     Trevik<int> ones() { return cons(1, deferred<int>([] { return ones(); })); }
#include "qz/CallStack.hpp"
#include "qz/Exception.hpp"
#include "qz/Lazy.hpp"
#include "qz/List.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"
#include "qz/Types.hpp"

#include <compare>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace qz::Data::Trevik::Internal {

template <class A>
class Trevik;

namespace detail {
template <class A>
struct Node;
template <class A>
using NodePtr = std::shared_ptr<const Node<A>>;

template <class A>
struct Node {
    struct Empty {};
    struct Single {
        A x;
    };
    struct Cons {
        A x;
        NodePtr<A> d;
    };
    struct Snoc {
        NodePtr<A> d;
        A x;
    };
    struct Append {
        NodePtr<A> a, b;
    };
    struct FromList {
        qz::List<A> xs;
    };
    struct Concat {
        qz::List<Trevik<A>> ds;
    };
    struct Replicate {
        Int n;
        A x;
    };
    struct Deferred {
        std::function<Trevik<A>()> make;
    };
    // Built by the first walk that reaches it and kept for every later one.
    struct Shared {
        qz::Lazy<NodePtr<A>> made;
    };
    struct Unsafe {
        std::function<qz::List<A>(qz::List<A>)> f;
    };
    std::variant<Empty, Single, Cons, Snoc, Append, FromList, Concat, Replicate, Deferred, Shared, Unsafe> v;

    template <class T>
    explicit Node(T t) : v(std::move(t)) {}
    Node(const Node&) = delete;
    // A million nested appends, or a million shared unfoldr steps, must not be released one
    // frame per level.
    ~Node() {
        std::vector<NodePtr<A>> pending;
        takeChildren(pending);
        while (!pending.empty()) {
            NodePtr<A> p = std::move(pending.back());
            pending.pop_back();
            if (p.use_count() == 1) const_cast<Node&>(*p).takeChildren(pending);
        }
    }
    void takeChildren(std::vector<NodePtr<A>>& out) {
        if (auto* c = std::get_if<Cons>(&v)) out.push_back(std::move(c->d));
        else if (auto* s = std::get_if<Snoc>(&v)) out.push_back(std::move(s->d));
        else if (auto* a = std::get_if<Append>(&v)) {
            out.push_back(std::move(a->a));
            out.push_back(std::move(a->b));
        } else if (auto* m = std::get_if<Shared>(&v)) {
            if (NodePtr<A>* made = m->made.stealable()) out.push_back(std::move(*made));
        }
    }
};

// The work stack of a walk, persistent so that every deferred cell keeps its own.
template <class A>
struct Item {
    NodePtr<A> node;                  // a node still to walk, or
    std::optional<qz::List<A>> list;  // the rest of a list to copy, or
    std::optional<qz::List<Trevik<A>>> ds; // the rest of a list of Treviks, or
    std::optional<std::pair<Int, A>> rep;  // copies still to give
};
template <class A>
qz::List<A> run(qz::List<Item<A>> stack);
} // namespace detail

template <class A>
class Trevik {
public:
    using value_type = A;
    Trevik() : n_(emptyNode()) {}
    explicit Trevik(detail::NodePtr<A> n) : n_(std::move(n)) {}
    const detail::NodePtr<A>& node() const noexcept { return n_; }

private:
    static const detail::NodePtr<A>& emptyNode() {
        static const detail::NodePtr<A> e = std::make_shared<const detail::Node<A>>(typename detail::Node<A>::Empty{});
        return e;
    }
    detail::NodePtr<A> n_;
};

namespace detail {
template <class A, class T>
Trevik<A> make(T t) {
    return Trevik<A>(std::make_shared<const Node<A>>(std::move(t)));
}

template <class A>
qz::List<A> run(qz::List<Item<A>> stack) {
    return qz::List<A>::defer([stack = std::move(stack)]() mutable -> qz::List<A> {
        using N = Node<A>;
        for (;;) {
            if (stack.null()) return qz::List<A>();
            Item<A> it = stack.head();
            stack.advance();
            if (it.list) {
                if (it.list->null()) continue;
                const auto& s = it.list->uncons();
                A x = s->first;
                if (!s->second.null()) stack = qz::List<Item<A>>::cons(Item<A>{nullptr, s->second, {}, {}}, std::move(stack));
                return qz::List<A>::cons(std::move(x), run(std::move(stack)));
            }
            if (it.ds) {
                if (it.ds->null()) continue;
                const auto& s = it.ds->uncons();
                stack = qz::List<Item<A>>::cons(Item<A>{nullptr, {}, s->second, {}}, std::move(stack));
                stack = qz::List<Item<A>>::cons(Item<A>{s->first.node(), {}, {}, {}}, std::move(stack));
                continue;
            }
            if (it.rep) {
                auto [n, x] = *it.rep;
                if (n <= 0) continue;
                if (n > 1) stack = qz::List<Item<A>>::cons(Item<A>{nullptr, {}, {}, std::pair{n - 1, x}}, std::move(stack));
                return qz::List<A>::cons(std::move(x), run(std::move(stack)));
            }
            const N& nd = *it.node;
            auto push = [&stack](NodePtr<A> p) {
                stack = qz::List<Item<A>>::cons(Item<A>{std::move(p), {}, {}, {}}, std::move(stack));
            };
            if (std::holds_alternative<typename N::Empty>(nd.v)) continue;
            if (auto* s = std::get_if<typename N::Single>(&nd.v)) return qz::List<A>::cons(s->x, run(std::move(stack)));
            if (auto* c = std::get_if<typename N::Cons>(&nd.v)) {
                push(c->d);
                return qz::List<A>::cons(c->x, run(std::move(stack)));
            }
            if (auto* s = std::get_if<typename N::Snoc>(&nd.v)) {
                stack = qz::List<Item<A>>::cons(Item<A>{nullptr, {}, {}, std::pair{Int(1), s->x}}, std::move(stack));
                push(s->d);
                continue;
            }
            if (auto* a = std::get_if<typename N::Append>(&nd.v)) {
                push(a->b);
                push(a->a);
                continue;
            }
            if (auto* l = std::get_if<typename N::FromList>(&nd.v)) {
                stack = qz::List<Item<A>>::cons(Item<A>{nullptr, l->xs, {}, {}}, std::move(stack));
                continue;
            }
            if (auto* c = std::get_if<typename N::Concat>(&nd.v)) {
                stack = qz::List<Item<A>>::cons(Item<A>{nullptr, {}, c->ds, {}}, std::move(stack));
                continue;
            }
            if (auto* r = std::get_if<typename N::Replicate>(&nd.v)) {
                stack = qz::List<Item<A>>::cons(Item<A>{nullptr, {}, {}, std::pair{r->n, r->x}}, std::move(stack));
                continue;
            }
            if (auto* d = std::get_if<typename N::Deferred>(&nd.v)) {
                push(d->make().node());
                continue;
            }
            if (auto* m = std::get_if<typename N::Shared>(&nd.v)) {
                push(m->made.force());
                continue;
            }
            // A caller's function: it gets the rest of the walk as its argument.
            const auto& u = std::get<typename N::Unsafe>(nd.v);
            return u.f(run(std::move(stack)));
        }
    });
}
[[noreturn]] void raise(const char* message, int line);

// A Trevik that build() makes on the first walk that reaches it, kept for the later walks
// (and shared by concurrent ones: build runs once).
template <class A, class F>
Trevik<A> shared(F build) {
    return make<A>(typename Node<A>::Shared{qz::Lazy<NodePtr<A>>([build = std::move(build)]() mutable { return build().node(); })});
}
} // namespace detail

// ---- construction ----------------------------------------------------------------------------

template <class A>
Trevik<A> empty() {
    return Trevik<A>();
}
template <class A>
Trevik<A> singleton(A x) {
    return detail::make<A>(typename detail::Node<A>::Single{std::move(x)});
}
template <class A>
Trevik<A> cons(A x, const Trevik<A>& d) {
    return detail::make<A>(typename detail::Node<A>::Cons{std::move(x), d.node()});
}
template <class A>
Trevik<A> snoc(const Trevik<A>& d, A x) {
    return detail::make<A>(typename detail::Node<A>::Snoc{d.node(), std::move(x)});
}
template <class A>
Trevik<A> append(const Trevik<A>& a, const Trevik<A>& b) {
    return detail::make<A>(typename detail::Node<A>::Append{a.node(), b.node()});
}
template <class A>
Trevik<A> operator+(const Trevik<A>& a, const Trevik<A>& b) {
    return append(a, b);
}
template <class A>
Trevik<A> fromList(qz::List<A> xs) {
    return detail::make<A>(typename detail::Node<A>::FromList{std::move(xs)});
}
template <class A>
Trevik<A> fromList(std::vector<A> xs) {
    return fromList(qz::List<A>::fromVector(std::move(xs)));
}
template <class A>
Trevik<A> concat(qz::List<Trevik<A>> ds) {
    return detail::make<A>(typename detail::Node<A>::Concat{std::move(ds)});
}
template <class A>
Trevik<A> concat(std::vector<Trevik<A>> ds) {
    return concat(qz::List<Trevik<A>>::fromVector(std::move(ds)));
}
template <class A>
Trevik<A> replicate(Int n, A x) {
    return detail::make<A>(typename detail::Node<A>::Replicate{n, std::move(x)});
}
// A Trevik built only when walked (each walk builds it anew).
template <class A, class F>
Trevik<A> deferred(F make) {
    return detail::make<A>(typename detail::Node<A>::Deferred{std::function<Trevik<A>()>(std::move(make))});
}
// The raw representation: f must put a fixed sequence in front of its argument and do
// nothing else; that is not checked.
template <class A, class F>
Trevik<A> UnsafeTrevik(F f) {
    return detail::make<A>(typename detail::Node<A>::Unsafe{std::function<qz::List<A>(qz::List<A>)>(std::move(f))});
}

// ---- conversion -----------------------------------------------------------------------------------

template <class A>
qz::List<A> apply(const Trevik<A>& d, qz::List<A> l) {
    using I = detail::Item<A>;
    qz::List<I> stack = qz::List<I>::cons(I{nullptr, std::move(l), {}, {}}, qz::List<I>());
    return detail::run(qz::List<I>::cons(I{d.node(), {}, {}, {}}, std::move(stack)));
}
template <class A>
qz::List<A> unsafeApplyTrevik(const Trevik<A>& d, qz::List<A> l) {
    return apply(d, std::move(l));
}
template <class A>
qz::List<A> toList(const Trevik<A>& d) {
    return apply(d, qz::List<A>());
}
template <class A>
std::vector<A> toVector(const Trevik<A>& d) {
    std::vector<A> out;
    for (qz::List<A> l = toList(d); !l.null(); l.advance()) out.push_back(l.head());
    return out;
}

// step s gives std::optional<std::pair<A, S>>: nothing ends, else an element and the next seed.
// The first step runs when the result is first walked, each later one when the walk reaches
// it; each runs once per seed, its outcome shared by all walks of the result.
template <class A, class S, class F>
Trevik<A> unfoldr(F f, S s) {
    auto fp = std::make_shared<const F>(std::move(f));
    struct Go {
        static Trevik<A> at(std::shared_ptr<const F> fp, S s) {
            return detail::shared<A>([fp, s] {
                auto r = (*fp)(s);
                if (!r) return empty<A>();
                return cons(std::move(r->first), at(fp, std::move(r->second)));
            });
        }
    };
    return Go::at(std::move(fp), std::move(s));
}

// The mapped list is computed once per result and shared by all its walks.
template <class F, class A, class B = std::invoke_result_t<F&, const A&>>
Trevik<B> map(F f, const Trevik<A>& d) {
    return fromList(qz::map(std::move(f), toList(d)));
}

// ---- queries ---------------------------------------------------------------------------------------

// "Data.Trevik.head: empty Trevik"
template <class A>
A head(const Trevik<A>& d) {
    qz::List<A> l = toList(d);
    if (l.null()) detail::raise("Data.Trevik.head: empty Trevik", 300);
    return l.head();
}
// All but the first, as a plain list; "Data.Trevik.tail: empty Trevik".
template <class A>
qz::List<A> tail(const Trevik<A>& d) {
    qz::List<A> l = toList(d);
    if (l.null()) detail::raise("Data.Trevik.tail: empty Trevik", 305);
    return l.tail();
}
template <class A>
bool null(const Trevik<A>& d) {
    return toList(d).null();
}
template <class A>
Int length(const Trevik<A>& d) {
    Int k = 0;
    for (qz::List<A> l = toList(d); !l.null(); l.advance()) ++k;
    return k;
}
template <class A>
bool elem(const A& x, const Trevik<A>& d) {
    for (qz::List<A> l = toList(d); !l.null(); l.advance())
        if (x == l.head()) return true;
    return false;
}
// The matchers: Nil holds for no elements; Cons gives the first element and the other ones.
template <class A>
bool Nil(const Trevik<A>& d) {
    return null(d);
}
template <class A>
std::optional<std::pair<A, qz::List<A>>> Cons(const Trevik<A>& d) {
    qz::List<A> l = toList(d);
    if (l.null()) return std::nullopt;
    return std::pair{l.head(), l.tail()};
}

// Strict folds walk forward.
template <class F, class B, class A>
B foldl_(F f, B z, const Trevik<A>& d) {
    for (qz::List<A> l = toList(d); !l.null(); l.advance()) z = f(std::move(z), l.head());
    return z;
}
namespace detail {
// f(x, rest) for the first cell of xs, rest deferred; the deferred parts hold the cells they
// read, so they may be forced after the fold (and d) are gone.
template <class G, class B, class A>
B foldrFrom(const std::shared_ptr<G>& f, const qz::Lazy<B>& z, const qz::List<A>& xs) {
    const auto& s = xs.uncons();
    if (!s) return *z;
    return (*f)(s->first, qz::Lazy<B>([f, z, rest = s->second] { return foldrFrom(f, z, rest); }));
}
} // namespace detail
// The lazy right fold: f(x, rest) gets the fold of the later elements as a qz::Lazy, so a step
// that does not force it ends the walk there (on an unending Trevik too). Forcing every rest
// is the plain right fold, continued on a fresh stack when the thread's runs low.
template <class F, class B, class A>
B foldr(F f, qz::Lazy<B> z, const Trevik<A>& d) {
    return detail::foldrFrom(std::make_shared<F>(std::move(f)), z, toList(d));
}
// With a plain start value: a step that takes the rest as a qz::Lazy is the lazy fold above;
// one that takes its value needs all of it first, so the list is walked and folded from the
// end, no frame per element.
template <class F, class B, class A>
B foldr(F f, B z, const Trevik<A>& d) {
    if constexpr (std::is_invocable_v<F&, const A&, B>) {
        std::vector<A> xs = toVector(d);
        for (auto it = xs.rbegin(); it != xs.rend(); ++it) z = f(*it, std::move(z));
        return z;
    } else {
        return foldr(std::move(f), qz::Lazy<B>::ready(std::move(z)), d);
    }
}
namespace detail {
// The candidate c against each later element: replaced only when keep(c, y) is false, so of
// equal extremes the first stays.
template <class A, class Keep>
A extremum(A c, qz::List<A> l, Keep keep) {
    for (; !l.null(); l.advance())
        if (!keep(c, l.head())) c = l.head();
    return c;
}
} // namespace detail
template <class A>
A maximum(const Trevik<A>& d) {
    qz::List<A> l = toList(d);
    if (l.null()) qz::errorWithoutStackTrace("maximum: empty structure");
    return detail::extremum(l.head(), l.tail(), [](const A& c, const A& y) { return c >= y; });
}
template <class A>
A minimum(const Trevik<A>& d) {
    qz::List<A> l = toList(d);
    if (l.null()) qz::errorWithoutStackTrace("minimum: empty structure");
    return detail::extremum(l.head(), l.tail(), [](const A& c, const A& y) { return c <= y; });
}

template <class A>
Trevik<A> intercalate(const Trevik<A>& sep, const std::vector<Trevik<A>>& ds) {
    if (ds.empty()) return empty<A>();
    std::vector<Trevik<A>> parts;
    parts.reserve(ds.size() * 2 - 1);
    for (std::size_t i = 0; i < ds.size(); ++i) {
        if (i) parts.push_back(sep);
        parts.push_back(ds[i]);
    }
    return concat(std::move(parts));
}

// ---- the monad and its kin: every result is produced lazily, outer loop over the first ------------

template <class A, class K, class B = typename std::invoke_result_t<K&, const A&>::value_type>
Trevik<B> bind(const Trevik<A>& m, K k) {
    return concat(qz::map(std::move(k), toList(m)));
}
template <class A, class B, class F, class C = std::invoke_result_t<F&, const A&, const B&>>
Trevik<C> liftA2(F f, const Trevik<A>& a, const Trevik<B>& b) {
    auto fp = std::make_shared<const F>(std::move(f));
    return bind(a, [fp, b](const A& x) { return map([fp, x](const B& y) { return (*fp)(x, y); }, b); });
}
template <class F, class A>
auto ap(const Trevik<F>& fs, const Trevik<A>& xs) {
    return liftA2([](const F& f, const A& x) { return f(x); }, fs, xs);
}
template <class A, class B>
Trevik<B> then(const Trevik<A>& a, const Trevik<B>& b) {
    return bind(a, [b](const A&) { return b; });
}
template <class A>
Trevik<A> mfail(const std::string&) {
    return empty<A>();
}
// many v: some v, then the empty list; some v: each element of v in front of each of many v.
// Built once per call, with no cycle: each refers to the other through a deferred node. For a
// non-empty v the first element is itself unending, so walking either one never yields it.
template <class A>
Trevik<std::vector<A>> some(const Trevik<A>& v);
template <class A>
Trevik<std::vector<A>> many(const Trevik<A>& v) {
    return append(deferred<std::vector<A>>([v] { return some(v); }), singleton(std::vector<A>{}));
}
template <class A>
Trevik<std::vector<A>> some(const Trevik<A>& v) {
    return liftA2(
        [](const A& x, const std::vector<A>& xs) {
            std::vector<A> r;
            r.reserve(xs.size() + 1);
            r.push_back(x);
            r.insert(r.end(), xs.begin(), xs.end());
            return r;
        },
        v, deferred<std::vector<A>>([v] { return many(v); }));
}

// stimes n d for any integral n: n copies by repeated doubling; a negative n raises
// "Data.Trevik.stimes: negative multiplier".
template <class N, class A>
Trevik<A> stimes(N n, const Trevik<A>& d) {
    if (n < N(0)) detail::raise("Data.Trevik.stimes: negative multiplier", 400);
    Trevik<A> acc = empty<A>(), x = d;
    bool any = false;
    while (N(0) < n) {
        if (n % N(2) == N(1)) {
            acc = any ? append(acc, x) : x;
            any = true;
        }
        n = n / N(2);
        if (N(0) < n) x = append(x, x);
    }
    return acc;
}
template <class A>
Trevik<A> sconcat(const Trevik<A>& first, const std::vector<Trevik<A>>& rest) {
    if (rest.empty()) return first;
    Trevik<A> r = rest.back();
    for (std::size_t i = rest.size() - 1; i-- > 0;) r = append(rest[i], r);
    return append(first, r);
}
template <class A>
Trevik<A> mempty() {
    return empty<A>();
}

// ---- comparison ------------------------------------------------------------------------------------

template <class A>
bool operator==(const Trevik<A>& a, const Trevik<A>& b) {
    qz::List<A> x = toList(a), y = toList(b);
    for (; !x.null() && !y.null(); x.advance(), y.advance())
        if (!(x.head() == y.head())) return false;
    return x.null() && y.null();
}
template <class A>
qz::Ordering compare(const Trevik<A>& a, const Trevik<A>& b) {
    qz::List<A> x = toList(a), y = toList(b);
    for (; !x.null() && !y.null(); x.advance(), y.advance()) {
        // The element's compare: LT when x < y, EQ when x == y, otherwise GT (a NaN on either
        // side is GT, not a tie that moves on to the next elements).
        if (x.head() < y.head()) return qz::Ordering::LT;
        if (!(x.head() == y.head())) return qz::Ordering::GT;
    }
    if (x.null() && y.null()) return qz::Ordering::EQ;
    return x.null() ? qz::Ordering::LT : qz::Ordering::GT;
}
template <class A>
bool operator<(const Trevik<A>& a, const Trevik<A>& b) {
    return compare(a, b) == qz::Ordering::LT;
}
// Of two equal Treviks, max gives the second and min the first.
template <class A>
Trevik<A> max(const Trevik<A>& a, const Trevik<A>& b) {
    return compare(a, b) == qz::Ordering::GT ? a : b;
}
template <class A>
Trevik<A> min(const Trevik<A>& a, const Trevik<A>& b) {
    return compare(a, b) == qz::Ordering::GT ? b : a;
}
// The order generic code takes (qz::compare, sorting): the same lexicographic compare.
template <class A>
std::weak_ordering operator<=>(const Trevik<A>& a, const Trevik<A>& b) {
    const qz::Ordering o = compare(a, b);
    return o == qz::Ordering::LT ? std::weak_ordering::less : o == qz::Ordering::GT ? std::weak_ordering::greater : std::weak_ordering::equivalent;
}

} // namespace qz::Data::Trevik::Internal

// "fromList [1,2,3]", parenthesised at precedence 11 or more.
template <class A>
struct qz::ShowInstance<qz::Data::Trevik::Internal::Trevik<A>> : ShowDefaults<qz::Data::Trevik::Internal::Trevik<A>> {
    static void showsPrec(Int d, const qz::Data::Trevik::Internal::Trevik<A>& t, String& out) {
        if (d >= 11) out += U'(';
        out += U"fromList ";
        std::vector<A> v = qz::Data::Trevik::Internal::toVector(t);
        qz::showList<A>(std::span<const A>(v), out);
        if (d >= 11) out += U')';
    }
};

// "fromList [..]" at precedence 10 or less, or in parentheses at any.
template <qz::Read A>
struct qz::ReadInstance<qz::Data::Trevik::Internal::Trevik<A>> : ReadDefaults<qz::Data::Trevik::Internal::Trevik<A>> {
    using T = qz::Data::Trevik::Internal::Trevik<A>;
    static ReadS<T> readsPrec(Int d, std::u32string_view s) {
        return qz::parens(
            [](Int p, std::u32string_view in) {
                ReadS<T> out;
                if (p > 10) return out;
                auto r = qz::expectP(Lexeme::Kind::Ident, U"fromList", in);
                if (!r) return out;
                for (auto& [xs, rest] : qz::readList<A>(*r))
                    out.emplace_back(qz::Data::Trevik::Internal::fromList(std::vector<A>(xs.begin(), xs.end())), rest);
                return out;
            },
            d, s);
    }
};

// The class tables: wherever the module names the type, so can its tables.
#include "Data/Trevik/Classes/Trevik.hpp"
