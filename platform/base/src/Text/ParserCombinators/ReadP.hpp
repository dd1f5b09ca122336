#pragma once
// A backtracking parser over characters that runs its alternatives side by side, one input
// character at a time, and yields every parse (the runtime's ReadP).
//
// A parser ReadP<A> is applied to a continuation (what to do with each A it yields) and returns
// the state of a small machine: waiting for the next character (Get), reading the rest of the
// input without consuming it (Look), a result ahead of further states (Result), a finished list
// of parses (Final), or failure. readP_to_S drives the machine in a loop, so the C++ stack does
// not grow with the input; the repetition combinators (many, sepBy, chainl, manyTill, ...) carry
// what they have read in an accumulator instead of nesting continuations.
//
// Results are ordered by the input they consume, shortest first. The rest of the input, and
// what `look` yields, are views into the caller's input, which must outlive the parse.
//
// Names: `+++` is alt (also `p | q`), `<++` is altLeft (left-biased: q runs only when p yields
// nothing at all), `char` is char_.
#include "qz/Closure.hpp"
#include "qz/List.hpp"
#include "qz/Read.hpp"
#include "qz/Tag.hpp"
#include "qz/Types.hpp"

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Text::ParserCombinators::ReadP {

namespace detail {

// A result on its way to the continuation that asked for it, its type erased.
using Box = std::shared_ptr<const void>;
struct Node;
// A machine state; empty is failure.
using P = std::shared_ptr<const Node>;
using GetF = std::function<P(Char)>;
using LookF = std::function<P(std::u32string_view)>;
using Parses = std::vector<std::pair<Box, std::u32string_view>>;

struct Node {
    enum class Kind { Get, Look, Result, Final } kind;
    GetF get;      // Get
    LookF look;    // Look
    Box value;     // Result
    P next;        // Result
    Parses finals; // Final, never empty
};

P getP(GetF f);
P lookP(LookF f);
P resultP(Box x, P next);
P finalP(Parses rs); // empty: failure
// p <|> q: both machines side by side.
P altP(P p, P q);
// p >>= k at the machine level.
P bindP(P p, const std::function<P(const Box&)>& k);
// Every parse of the machine over s, shortest first.
Parses run(P p, std::u32string_view s);
// Consumes n characters, then continues as p.
P skipP(std::size_t n, P p);

template <class A>
Box box(const A& a) {
    return std::make_shared<const A>(a);
}
template <class A>
const A& unbox(const Box& b) {
    return *static_cast<const A*>(b.get());
}

} // namespace detail

// A value made only when asked for: what the repetitions hand on, so that a continuation
// that only passes it along (or drops it) costs nothing per count when that count's parse
// then fails. Each call makes it anew.
template <class A>
using Later = std::function<A()>;

// What a parser does with each value it yields: a shared handle, so the many closures that
// hold one copy a pointer, not a chain of nested closures. A continuation may also take the
// value unmade (`later`); one that does not is given it made.
template <class A>
class K {
  public:
    template <class F>
    requires(!std::same_as<std::decay_t<F>, K> &&
             std::is_invocable_r_v<detail::P, const F&, const A&>)
        K(F f) // NOLINT(google-explicit-constructor)
        : f_(std::make_shared<const std::function<detail::P(const A&)>>(std::move(f))) {}
    // now(a) for a made value, lazy(v) for one still to make: the same parses.
    template <class F, class G>
    K(F now, G lazy)
        : f_(std::make_shared<const std::function<detail::P(const A&)>>(std::move(now))),
          later_(std::make_shared<const std::function<detail::P(const Later<A>&)>>(std::move(lazy))) {}
    detail::P operator()(const A& a) const { return (*f_)(a); }
    detail::P later(const Later<A>& v) const { return later_ ? (*later_)(v) : (*f_)(v()); }

  private:
    std::shared_ptr<const std::function<detail::P(const A&)>> f_;
    std::shared_ptr<const std::function<detail::P(const Later<A>&)>> later_;
};

template <class A>
class ReadP {
  public:
    using value_type = A;
    using Fn = std::function<detail::P(const K<A>&)>;
    explicit ReadP(Fn f) : f_(std::make_shared<const Fn>(std::move(f))) {}
    ReadP(const ReadP&) = default;
    ReadP(ReadP&&) noexcept = default;
    ReadP& operator=(const ReadP&) = default;
    ReadP& operator=(ReadP&&) noexcept = default;
    // A parser made by binding or mapping another holds it, and a parser nested as deep as the
    // input (a million binds) would be freed a frame per level: released as a nested release
    // (qz/Closure.hpp), in a loop once nested too deep.
    ~ReadP() {
        if (f_) qz::detail::resetNested(f_);
    }
    detail::P run(const K<A>& k) const { return (*f_)(k); }

  private:
    std::shared_ptr<const Fn> f_;
};

namespace detail {
template <class T>
struct IsReadP : std::false_type {};
template <class A>
struct IsReadP<ReadP<A>> : std::true_type {};
// The machine of p with every result boxed: what readP_to_S and altLeft run.
template <class A>
P boxed(const ReadP<A>& p) {
    return p.run([](const A& a) { return resultP(box(a), nullptr); });
}
} // namespace detail

// ---- the monad ----------------------------------------------------------------------------------

template <class A>
ReadP<std::decay_t<A>> pure(A&& x) {
    return ReadP<std::decay_t<A>>(
        [x = std::decay_t<A>(std::forward<A>(x))](const K<std::decay_t<A>>& k) { return k(x); });
}
// m >>= f, f returning a ReadP.
// The machine outlives the parser that built it, so continuations own what they call.
template <class A, class F>
auto bind(ReadP<A> m, F f) -> std::invoke_result_t<const F&, const A&> {
    using RB = std::invoke_result_t<const F&, const A&>;
    using B = typename RB::value_type;
    return RB([m = std::move(m), f = std::make_shared<const F>(std::move(f))](const K<B>& k) {
        return m.run([f, k](const A& a) { return (*f)(a).run(k); });
    });
}
template <class F, class A>
auto fmap(F f, ReadP<A> m) -> ReadP<std::decay_t<std::invoke_result_t<const F&, const A&>>> {
    using B = std::decay_t<std::invoke_result_t<const F&, const A&>>;
    return ReadP<B>([m = std::move(m), f = std::make_shared<const F>(std::move(f))](const K<B>& k) {
        return m.run([f, k](const A& a) { return k((*f)(a)); });
    });
}
// m, then n, keeping n's value (`>>`, `*>`); m's value is never made for it.
template <class A, class B>
ReadP<B> then(ReadP<A> m, ReadP<B> n) {
    return ReadP<B>([m = std::move(m), n = std::move(n)](const K<B>& k) {
        return m.run(K<A>([n, k](const A&) { return n.run(k); }, [n, k](const Later<A>&) { return n.run(k); }));
    });
}
// m, then n, keeping m's value (`<*`): a value m hands on unmade is made only if n succeeds.
template <class A, class B>
ReadP<A> before(ReadP<A> m, ReadP<B> n) {
    return ReadP<A>([m = std::move(m), n = std::move(n)](const K<A>& k) {
        return m.run(K<A>([n, k](const A& a) { return n.run([k, a](const B&) { return k(a); }); },
                          [n, k](const Later<A>& v) { return n.run([k, v](const B&) { return k.later(v); }); }));
    });
}

// ---- primitives ---------------------------------------------------------------------------------

// The next character; fails at the end of the input.
ReadP<Char> get();
// The rest of the input, unconsumed.
ReadP<std::u32string_view> look();
template <class A>
ReadP<A> pfail() {
    return ReadP<A>([](const K<A>&) { return detail::P(); });
}
// p +++ q: symmetric choice, every parse of both.
template <class A>
ReadP<A> alt(ReadP<A> p, ReadP<A> q) {
    return ReadP<A>([p = std::move(p), q = std::move(q)](const K<A>& k) {
        return detail::altP(p.run(k), q.run(k));
    });
}
template <class A>
ReadP<A> operator|(ReadP<A> p, ReadP<A> q) {
    return alt(std::move(p), std::move(q));
}
// p <++ q: p's parses if it has any, else q's.
template <class A>
ReadP<A> altLeft(ReadP<A> p, ReadP<A> q) {
    return ReadP<A>([p = std::move(p), q = std::move(q)](const K<A>& k) {
        return detail::lookP([p, q, k](std::u32string_view s) -> detail::P {
            // Run p ahead on the input until it yields, finishes or fails.
            detail::P m = detail::boxed(p);
            std::size_t n = 0;
            for (;;) {
                if (!m) return q.run(k);
                switch (m->kind) {
                case detail::Node::Kind::Get:
                    if (n == s.size()) return q.run(k);
                    m = m->get(s[n++]);
                    continue;
                case detail::Node::Kind::Look:
                    m = m->look(s.substr(n));
                    continue;
                case detail::Node::Kind::Result:
                    return detail::skipP(n, detail::bindP(std::move(m), [k](const detail::Box& b) {
                                             return k(detail::unbox<A>(b));
                                         }));
                case detail::Node::Kind::Final:
                    return detail::bindP(
                        std::move(m), [k](const detail::Box& b) { return k(detail::unbox<A>(b)); });
                }
            }
        });
    });
}

// ---- running ------------------------------------------------------------------------------------

// Every parse of p at the front of s, shortest first, each with the input left over.
template <class A>
ReadS<A> readP_to_S(const ReadP<A>& p, std::u32string_view s) {
    ReadS<A> out;
    for (auto& [b, rest] : detail::run(detail::boxed(p), s))
        out.emplace_back(detail::unbox<A>(b), rest);
    return out;
}
// A parser from a reader r(s) -> ReadS<A>: its parses, each continued on its rest.
template <class R>
auto readS_to_P(R r) {
    using A = typename std::invoke_result_t<R&, std::u32string_view>::value_type::first_type;
    return ReadP<A>([r = std::make_shared<const R>(std::move(r))](const K<A>& k) {
        return detail::lookP([r, k](std::u32string_view s) {
            detail::Parses out;
            for (auto& [a, rest] : (*r)(s))
                for (auto& parse : detail::run(k(a), rest)) out.push_back(std::move(parse));
            return detail::finalP(std::move(out));
        });
    });
}

// ---- characters and strings ---------------------------------------------------------------------

template <class F>
ReadP<Char> satisfy(F pred) {
    return ReadP<Char>([pred = std::move(pred)](const K<Char>& k) {
        return detail::getP([pred, k](Char c) { return pred(c) ? k(c) : detail::P(); });
    });
}
ReadP<Char> char_(Char c);
// The given string, consumed.
ReadP<String> string(String s);
// The longest prefix whose characters satisfy pred (perhaps empty); munch1 wants one at least.
namespace detail {
// The longest prefix of pred's characters, when it has at least `least` of them.
template <class F>
ReadP<String> munchAtLeast(F pred, std::size_t least) {
    return ReadP<String>([pred = std::move(pred), least](const K<String>& k) {
        return lookP([pred, least, k](std::u32string_view s) -> P {
            std::size_t n = 0;
            while (n < s.size() && pred(s[n])) ++n;
            if (n < least) return nullptr;
            return skipP(n, k(String(s.substr(0, n))));
        });
    });
}
} // namespace detail
template <class F>
ReadP<String> munch(F pred) {
    return detail::munchAtLeast(std::move(pred), 0);
}
template <class F>
ReadP<String> munch1(F pred) {
    return detail::munchAtLeast(std::move(pred), 1);
}
// Skips white space, as the lexer does.
ReadP<Unit> skipSpaces();
// Succeeds only at the end of the input.
ReadP<Unit> eof();

// ---- combinators --------------------------------------------------------------------------------

// Every parse of every parser in ps (p1 +++ p2 +++ ...).
template <class A>
ReadP<A> choice(std::vector<ReadP<A>> ps) {
    return ReadP<A>([ps = std::move(ps)](const K<A>& k) {
        detail::P m;
        for (std::size_t i = ps.size(); i-- > 0;)
            m = i + 1 == ps.size() ? ps[i].run(k) : detail::altP(ps[i].run(k), std::move(m));
        return m;
    });
}
// open, p, close: p's value.
template <class O, class C, class A>
ReadP<A> between(ReadP<O> open, ReadP<C> close, ReadP<A> p) {
    return then(std::move(open), before(std::move(p), std::move(close)));
}
// p, or x without consuming anything.
template <class A>
ReadP<A> option(A x, ReadP<A> p) {
    return alt(std::move(p), pure(std::move(x)));
}
// p or nothing, its value dropped.
template <class A>
ReadP<Unit> optional(ReadP<A> p) {
    return alt(then(std::move(p), pure(unit)), pure(unit));
}

namespace detail {
// The elements read so far: the first n of a buffer that the branches of a parse share. Each
// branch appends in place while it is the one at the buffer's end, so a run of n elements costs
// one buffer, not n.
template <class A>
struct Prefix {
    std::shared_ptr<std::vector<A>> buf;
    std::size_t n = 0;
    Prefix push(const A& x) const {
        if (buf && buf->size() == n) {
            buf->push_back(x);
            return {buf, n + 1};
        }
        auto fresh = std::make_shared<std::vector<A>>();
        fresh->reserve(n + 1);
        if (buf) fresh->assign(buf->begin(), buf->begin() + static_cast<std::ptrdiff_t>(n));
        fresh->push_back(x);
        return {std::move(fresh), n + 1};
    }
    std::vector<A> elements() const {
        if (!buf) return {};
        return std::vector<A>(buf->begin(), buf->begin() + static_cast<std::ptrdiff_t>(n));
    }
};
// acc, then acc with each further p: the machine of `many` from a given start.
template <class A>
P manyFrom(const ReadP<A>& p, const K<std::vector<A>>& k, const Prefix<A>& acc) {
    // The elements so far are copied out only for a continuation that uses them: a count
    // whose parse fails at once (the end of the input not reached, say) costs nothing.
    P done = k.later([acc] { return acc.elements(); });
    return altP(std::move(done),
                p.run([p, k, acc](const A& x) { return manyFrom(p, k, acc.push(x)); }));
}
template <class A>
P skipFrom(const ReadP<A>& p, const K<Unit>& k) {
    return altP(k(unit), p.run([p, k](const A&) { return skipFrom(p, k); }));
}
} // namespace detail

// Zero or more p, every count of them.
template <class A>
ReadP<std::vector<A>> many(ReadP<A> p) {
    return ReadP<std::vector<A>>([p = std::move(p)](const K<std::vector<A>>& k) {
        return detail::manyFrom(p, k, detail::Prefix<A>());
    });
}
template <class A>
ReadP<std::vector<A>> many1(ReadP<A> p) {
    return ReadP<std::vector<A>>([p = std::move(p)](const K<std::vector<A>>& k) {
        return p.run(
            [p, k](const A& x) { return detail::manyFrom(p, k, detail::Prefix<A>().push(x)); });
    });
}
template <class A>
ReadP<Unit> skipMany(ReadP<A> p) {
    return ReadP<Unit>([p = std::move(p)](const K<Unit>& k) { return detail::skipFrom(p, k); });
}
template <class A>
ReadP<Unit> skipMany1(ReadP<A> p) {
    return ReadP<Unit>([p = std::move(p)](const K<Unit>& k) {
        return p.run([p, k](const A&) { return detail::skipFrom(p, k); });
    });
}
// Exactly n p.
template <class A>
ReadP<std::vector<A>> count(Int n, ReadP<A> p) {
    struct Step {
        static detail::P go(const ReadP<A>& p, const K<std::vector<A>>& k, Int left,
                            const detail::Prefix<A>& acc) {
            if (left <= 0) return k(acc.elements());
            return p.run([p, k, left, acc](const A& x) { return go(p, k, left - 1, acc.push(x)); });
        }
    };
    return ReadP<std::vector<A>>([n, p = std::move(p)](const K<std::vector<A>>& k) {
        return Step::go(p, k, n, detail::Prefix<A>());
    });
}
// One or more p separated by sep.
template <class A, class S>
ReadP<std::vector<A>> sepBy1(ReadP<A> p, ReadP<S> sep) {
    ReadP<A> next = then(std::move(sep), p);
    return ReadP<std::vector<A>>(
        [p = std::move(p), next = std::move(next)](const K<std::vector<A>>& k) {
            return p.run([next, k](const A& x) {
                return detail::manyFrom(next, k, detail::Prefix<A>().push(x));
            });
        });
}
template <class A, class S>
ReadP<std::vector<A>> sepBy(ReadP<A> p, ReadP<S> sep) {
    return alt(sepBy1(std::move(p), std::move(sep)), pure(std::vector<A>()));
}
// p, each followed by sep.
template <class A, class S>
ReadP<std::vector<A>> endBy(ReadP<A> p, ReadP<S> sep) {
    return many(before(std::move(p), std::move(sep)));
}
template <class A, class S>
ReadP<std::vector<A>> endBy1(ReadP<A> p, ReadP<S> sep) {
    return many1(before(std::move(p), std::move(sep)));
}
// p, then p until end succeeds; end is tried first at each point (left-biased).
template <class A, class E>
ReadP<std::vector<A>> manyTill(ReadP<A> p, ReadP<E> end) {
    struct Step {
        static ReadP<std::vector<A>> at(const ReadP<A>& p, const ReadP<E>& end,
                                        const detail::Prefix<A>& acc) {
            return altLeft(fmap([acc](const E&) { return acc.elements(); }, end),
                           bind(p, [p, end, acc](const A& x) { return at(p, end, acc.push(x)); }));
        }
    };
    return ReadP<std::vector<A>>(
        [p = std::move(p), end = std::move(end)](const K<std::vector<A>>& k) {
            return Step::at(p, end, detail::Prefix<A>()).run(k);
        });
}
// p (op p)*, combined from the left: ((x1 `f1` x2) `f2` x3) ...
template <class A, class F>
ReadP<A> chainl1(ReadP<A> p, ReadP<F> op) {
    struct Step {
        static detail::P rest(const ReadP<A>& p, const ReadP<F>& op, const K<A>& k, const A& x) {
            detail::P more = op.run([p, op, k, x](const F& f) {
                return p.run([p, op, k, x, f](const A& y) { return rest(p, op, k, f(x, y)); });
            });
            return detail::altP(std::move(more), k(x));
        }
    };
    return ReadP<A>([p = std::move(p), op = std::move(op)](const K<A>& k) {
        return p.run([p, op, k](const A& x) { return Step::rest(p, op, k, x); });
    });
}
// p (op p)*, combined from the right: x1 `f1` (x2 `f2` (... xn)).
template <class A, class F>
ReadP<A> chainr1(ReadP<A> p, ReadP<F> op) {
    // The operands and operators so far, latest first; folded from the latest at each end point.
    using Acc = List<std::pair<A, F>>;
    struct Step {
        static A fold(const Acc& acc, A last) {
            for (const auto& [x, f] : acc) last = f(x, last);
            return last;
        }
        static detail::P rest(const ReadP<A>& p, const ReadP<F>& op, const K<A>& k, const Acc& acc,
                              const A& x) {
            detail::P more = op.run([p, op, k, acc, x](const F& f) {
                return p.run([p, op, k, acc = Acc::cons({x, f}, acc)](const A& y) {
                    return rest(p, op, k, acc, y);
                });
            });
            return detail::altP(std::move(more), k(fold(acc, x)));
        }
    };
    return ReadP<A>([p = std::move(p), op = std::move(op)](const K<A>& k) {
        return p.run([p, op, k](const A& x) { return Step::rest(p, op, k, Acc(), x); });
    });
}
template <class A, class F>
ReadP<A> chainl(ReadP<A> p, ReadP<F> op, A x) {
    return alt(chainl1(std::move(p), std::move(op)), pure(std::move(x)));
}
template <class A, class F>
ReadP<A> chainr(ReadP<A> p, ReadP<F> op, A x) {
    return alt(chainr1(std::move(p), std::move(op)), pure(std::move(x)));
}

// ---- as a monad tag -----------------------------------------------------------------------------

struct ReadPm {
    template <class A>
    using apply = ReadP<A>;
    template <class A>
    static auto pure(A&& x) {
        return ::qz::Text::ParserCombinators::ReadP::pure(std::forward<A>(x));
    }
    template <class A, class F>
    static auto bind(ReadP<A> m, F&& f) {
        return ::qz::Text::ParserCombinators::ReadP::bind(std::move(m), std::forward<F>(f));
    }
    template <class F, class A>
    static auto fmap(F&& f, ReadP<A> m) {
        return ::qz::Text::ParserCombinators::ReadP::fmap(std::forward<F>(f), std::move(m));
    }
    template <class A>
    static ReadP<A> empty() {
        return pfail<A>();
    }
    template <class A>
    static ReadP<A> alt(ReadP<A> p, ReadP<A> q) {
        return ::qz::Text::ParserCombinators::ReadP::alt(std::move(p), std::move(q));
    }
    // A failed pattern match fails the parse; the message is not kept.
    template <class A, class S>
    static ReadP<A> fail(S&&) {
        return pfail<A>();
    }
};

} // namespace qz::Text::ParserCombinators::ReadP

template <class A>
struct qz::TagOfTrait<qz::Text::ParserCombinators::ReadP::ReadP<A>> {
    using type = qz::Text::ParserCombinators::ReadP::ReadPm;
};
