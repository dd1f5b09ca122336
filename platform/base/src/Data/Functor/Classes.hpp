#pragma once
// The lifted classes over one-parameter constructor tags: equality (Eq1), ordering (Ord1),
// rendering (Show1) and reading (Read1) of F applied to any element type, given the element
// operation. Instances for optional values and lists.
#include "qz/Read.hpp"
#include "qz/Show.hpp"
#include "qz/Tag.hpp"

#include <optional>
#include <vector>

namespace qz::Data::Functor::Classes {

template <class F>
struct Eq1Instance;
template <class F>
struct Ord1Instance;
template <class F>
struct Show1Instance;
template <class F>
struct Read1Instance;

template <class F>
concept Eq1 = requires { sizeof(Eq1Instance<F>); };
template <class F>
concept Ord1 = Eq1<F> && requires { sizeof(Ord1Instance<F>); };
template <class F>
concept Show1 = requires { sizeof(Show1Instance<F>); };

// liftEq eq x y
template <class F, class E, class A, class B>
bool liftEq(E&& eq, const App<F, A>& x, const App<F, B>& y) {
    return Eq1Instance<F>::liftEq(eq, x, y);
}
template <class F, class C, class A, class B>
Ordering liftCompare(C&& cmp, const App<F, A>& x, const App<F, B>& y) {
    return Ord1Instance<F>::liftCompare(cmp, x, y);
}
template <class F>
concept Read1 = requires { sizeof(Read1Instance<F>); };

// liftShowsPrec sp sl d x: sp(d, a, out) renders an element, sl(as, out) a list of them.
template <class F, class SP, class SL, class A>
void liftShowsPrec(SP&& sp, SL&& sl, Int d, const App<F, A>& x, String& out) {
    Show1Instance<F>::liftShowsPrec(sp, sl, d, x, out);
}

// liftReadsPrec rp rl d s: rp(d, s) reads an element, rl(s) a list of them.
template <class F, class RP, class RL>
auto liftReadsPrec(RP&& rp, RL&& rl, Int d, std::u32string_view s) {
    return Read1Instance<F>::liftReadsPrec(rp, rl, d, s);
}

template <>
struct Eq1Instance<MaybeF> {
    template <class E, class A, class B>
    static bool liftEq(E& eq, const std::optional<A>& x, const std::optional<B>& y) {
        if (!x || !y) return !x && !y;
        return eq(*x, *y);
    }
};
template <>
struct Ord1Instance<MaybeF> {
    template <class C, class A, class B>
    static Ordering liftCompare(C& cmp, const std::optional<A>& x, const std::optional<B>& y) {
        if (!x) return y ? Ordering::LT : Ordering::EQ;
        if (!y) return Ordering::GT;
        return cmp(*x, *y);
    }
};
template <>
struct Show1Instance<MaybeF> {
    template <class SP, class SL, class A>
    static void liftShowsPrec(SP& sp, SL&, Int d, const std::optional<A>& x, String& out) {
        showMaybeWith(sp, d, x, out);
    }
};
// "Nothing", or "Just" and an element read by rp at precedence 11 (in a context of precedence
// at most 10); optionally in parentheses.
template <>
struct Read1Instance<MaybeF> {
    template <class RP, class RL>
    static auto liftReadsPrec(RP& rp, RL&, Int d, std::u32string_view s) {
        using A = qz::detail::ReadResultOf<RP, Int, std::u32string_view>;
        auto body = [&rp](Int p, std::u32string_view in) {
            ReadS<std::optional<A>> out;
            if (auto r = expectP(Lexeme::Kind::Ident, U"Nothing", in)) out.emplace_back(std::nullopt, *r);
            if (p <= 10)
                if (auto r = expectP(Lexeme::Kind::Ident, U"Just", in))
                    for (auto& [x, rest] : rp(Int{11}, *r)) out.emplace_back(std::optional<A>(std::move(x)), rest);
            return out;
        };
        return parens(body, d, s);
    }
};
template <>
struct Eq1Instance<ListF> {
    template <class E, class A, class B>
    static bool liftEq(E& eq, const std::vector<A>& x, const std::vector<B>& y) {
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (!eq(x[i], y[i])) return false;
        return true;
    }
};
template <>
struct Ord1Instance<ListF> {
    template <class C, class A, class B>
    static Ordering liftCompare(C& cmp, const std::vector<A>& x, const std::vector<B>& y) {
        for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
            Ordering o = cmp(x[i], y[i]);
            if (o != Ordering::EQ) return o;
        }
        return x.size() < y.size() ? Ordering::LT : x.size() > y.size() ? Ordering::GT : Ordering::EQ;
    }
};
template <>
struct Show1Instance<ListF> {
    template <class SP, class SL, class A>
    static void liftShowsPrec(SP&, SL& sl, Int, const std::vector<A>& x, String& out) {
        sl(x, out);
    }
};

// A list is read by the caller's list reader.
template <>
struct Read1Instance<ListF> {
    template <class RP, class RL>
    static auto liftReadsPrec(RP&, RL& rl, Int, std::u32string_view s) {
        return rl(s);
    }
};

} // namespace qz::Data::Functor::Classes
