#pragma once
// ReadP parsers that know the precedence of their context (the runtime's ReadPrec): a function
// from the precedence, 0 (minPrec) to 11, to a parser. `prec n p` runs p at n when the context
// binds no tighter than n and fails otherwise; `step` raises the precedence by one for an
// argument; `reset` starts again at minPrec inside brackets.
//
// Names: `+++` is alt (also `p | q`), `<++` is altLeft.
#include "Text/ParserCombinators/ReadP.hpp"

namespace qz::Text::ParserCombinators::ReadPrec {

namespace RP = ::qz::Text::ParserCombinators::ReadP;

using Prec = Int;
inline constexpr Prec minPrec = 0;

template <class A>
class ReadPrec {
  public:
    using value_type = A;
    using Fn = std::function<RP::ReadP<A>(Prec)>;
    explicit ReadPrec(Fn f) : f_(std::make_shared<const Fn>(std::move(f))) {}
    ReadPrec(const ReadPrec&) = default;
    ReadPrec(ReadPrec&&) noexcept = default;
    ReadPrec& operator=(const ReadPrec&) = default;
    ReadPrec& operator=(ReadPrec&&) noexcept = default;
    // Released as ReadP is, so that a parser nested as deep as the input is not freed a frame
    // per level.
    ~ReadPrec() {
        if (f_) qz::detail::resetNested(f_);
    }
    RP::ReadP<A> at(Prec n) const { return (*f_)(n); }

  private:
    std::shared_ptr<const Fn> f_;
};

// ---- the monad ----------------------------------------------------------------------------------

template <class A>
ReadPrec<std::decay_t<A>> pure(A&& x) {
    return ReadPrec<std::decay_t<A>>([m = RP::pure(std::forward<A>(x))](Prec) { return m; });
}
template <class A, class F>
auto bind(ReadPrec<A> m, F f) -> std::invoke_result_t<const F&, const A&> {
    using RB = std::invoke_result_t<const F&, const A&>;
    return RB([m = std::move(m), f = std::make_shared<const F>(std::move(f))](Prec n) {
        return RP::bind(m.at(n), [f, n](const A& a) { return (*f)(a).at(n); });
    });
}
template <class F, class A>
auto fmap(F f, ReadPrec<A> m) -> ReadPrec<std::decay_t<std::invoke_result_t<const F&, const A&>>> {
    using B = std::decay_t<std::invoke_result_t<const F&, const A&>>;
    return ReadPrec<B>([m = std::move(m), f = std::make_shared<const F>(std::move(f))](Prec n) {
        return RP::fmap([f](const A& a) { return (*f)(a); }, m.at(n));
    });
}

// ---- operations ---------------------------------------------------------------------------------

// A parser that ignores the precedence.
template <class A>
ReadPrec<A> lift(RP::ReadP<A> m) {
    return ReadPrec<A>([m = std::move(m)](Prec) { return m; });
}
// p at precedence n, when the context's precedence is at most n.
template <class A>
ReadPrec<A> prec(Prec n, ReadPrec<A> p) {
    return ReadPrec<A>([n, p = std::move(p)](Prec c) { return c <= n ? p.at(n) : RP::pfail<A>(); });
}
template <class A>
ReadPrec<A> step(ReadPrec<A> p) {
    return ReadPrec<A>([p = std::move(p)](Prec n) { return p.at(n + 1); });
}
template <class A>
ReadPrec<A> reset(ReadPrec<A> p) {
    return ReadPrec<A>([p = std::move(p)](Prec) { return p.at(minPrec); });
}
inline ReadPrec<Char> get() { return lift(RP::get()); }
inline ReadPrec<std::u32string_view> look() { return lift(RP::look()); }
template <class A>
ReadPrec<A> pfail() {
    return lift(RP::pfail<A>());
}
template <class A>
ReadPrec<A> alt(ReadPrec<A> p, ReadPrec<A> q) {
    return ReadPrec<A>(
        [p = std::move(p), q = std::move(q)](Prec n) { return RP::alt(p.at(n), q.at(n)); });
}
template <class A>
ReadPrec<A> operator|(ReadPrec<A> p, ReadPrec<A> q) {
    return alt(std::move(p), std::move(q));
}
template <class A>
ReadPrec<A> altLeft(ReadPrec<A> p, ReadPrec<A> q) {
    return ReadPrec<A>(
        [p = std::move(p), q = std::move(q)](Prec n) { return RP::altLeft(p.at(n), q.at(n)); });
}
template <class A>
ReadPrec<A> choice(std::vector<ReadPrec<A>> ps) {
    return ReadPrec<A>([ps = std::move(ps)](Prec n) {
        std::vector<RP::ReadP<A>> qs;
        qs.reserve(ps.size());
        for (const auto& p : ps) qs.push_back(p.at(n));
        return RP::choice(std::move(qs));
    });
}

// ---- conversions --------------------------------------------------------------------------------

template <class A>
ReadS<A> readPrec_to_S(const ReadPrec<A>& p, Prec n, std::u32string_view s) {
    return RP::readP_to_S(p.at(n), s);
}
// From a reader r(n, s) -> ReadS<A> at each precedence.
template <class R>
auto readS_to_Prec(R r) {
    using A = typename std::invoke_result_t<R&, Prec, std::u32string_view>::value_type::first_type;
    return ReadPrec<A>([r = std::make_shared<const R>(std::move(r))](Prec n) {
        return RP::readS_to_P([r, n](std::u32string_view s) { return (*r)(n, s); });
    });
}
template <class A>
RP::ReadP<A> readPrec_to_P(const ReadPrec<A>& p, Prec n) {
    return p.at(n);
}
// From f(n) -> ReadP<A>.
template <class F>
auto readP_to_Prec(F f) {
    using A = typename std::invoke_result_t<const F&, Prec>::value_type;
    return ReadPrec<A>(std::move(f));
}

// ---- as a monad tag -----------------------------------------------------------------------------

struct ReadPrecm {
    template <class A>
    using apply = ReadPrec<A>;
    template <class A>
    static auto pure(A&& x) {
        return ::qz::Text::ParserCombinators::ReadPrec::pure(std::forward<A>(x));
    }
    template <class A, class F>
    static auto bind(ReadPrec<A> m, F&& f) {
        return ::qz::Text::ParserCombinators::ReadPrec::bind(std::move(m), std::forward<F>(f));
    }
    template <class F, class A>
    static auto fmap(F&& f, ReadPrec<A> m) {
        return ::qz::Text::ParserCombinators::ReadPrec::fmap(std::forward<F>(f), std::move(m));
    }
    template <class A>
    static ReadPrec<A> empty() {
        return pfail<A>();
    }
    template <class A>
    static ReadPrec<A> alt(ReadPrec<A> p, ReadPrec<A> q) {
        return ::qz::Text::ParserCombinators::ReadPrec::alt(std::move(p), std::move(q));
    }
    template <class A, class S>
    static ReadPrec<A> fail(S&&) {
        return pfail<A>();
    }
};

} // namespace qz::Text::ParserCombinators::ReadPrec

template <class A>
struct qz::TagOfTrait<qz::Text::ParserCombinators::ReadPrec::ReadPrec<A>> {
    using type = qz::Text::ParserCombinators::ReadPrec::ReadPrecm;
};

namespace qz {
// A Read table's parser members from its readsPrec and readList: a table inherits these
// beside ReadDefaults to carry readPrec and readListPrec.
template <class T>
struct ReadPrecDefaults {
    static auto readPrec() {
        return Text::ParserCombinators::ReadPrec::readS_to_Prec(
            [](Int d, std::u32string_view s) { return ReadInstance<T>::readsPrec(d, s); });
    }
    static auto readListPrec() {
        return Text::ParserCombinators::ReadPrec::readS_to_Prec([](Int, std::u32string_view s) { return qz::readList<T>(s); });
    }
};

// T's reader as a parser at the current precedence, and its list reader (the precedence
// ignored): the table's own when it has them, else its readsPrec and readList lifted.
template <Read T>
auto readPrec() {
    if constexpr (requires { ReadInstance<T>::readPrec(); })
        return ReadInstance<T>::readPrec();
    else
        return Text::ParserCombinators::ReadPrec::readS_to_Prec(
            [](Int d, std::u32string_view s) { return ReadInstance<T>::readsPrec(d, s); });
}
template <Read T>
auto readListPrec() {
    if constexpr (requires { ReadInstance<T>::readListPrec(); })
        return ReadInstance<T>::readListPrec();
    else
        return Text::ParserCombinators::ReadPrec::readS_to_Prec([](Int, std::u32string_view s) { return qz::readList<T>(s); });
}
} // namespace qz
