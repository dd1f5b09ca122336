#pragma once
// Folds and spans of strict text whose function answers in a monad M, given by its tag (any tag
// with Monad tables: qz::IOm, qz::MaybeM, qz::IdentityM, qz::MaybeF, a transformer's tag).
//
// Each character costs one bind, in text order, and the caller's function is applied to the
// next character only once the monad continues. How the steps are chained depends on the
// monad, never on the length of the text:
//   - a monad that binds at once (qz::BindsAtOnce: Maybe, Identity) is driven by a loop that
//     binds each step and goes on only when the continuation ran, so no C++ frame is nested
//     per character and a monad that stops early applies the function to no further character;
//   - a monad whose actions run by being called (IO, ST) gets one action that runs the steps
//     in turn when it is run;
//   - any other monad gets the plain chain: each continuation binds the next step.
#include "Data/Text/Internal.hpp"
#include "Data/Text/Internal/CharSteps.hpp"
#include "qz/Functor.hpp"
#include "qz/Monad.hpp"
#include "qz/Tag.hpp"

#include <memory>
#include <type_traits>
#include <utility>

namespace qz::Data::Text {
using qz::Char;

namespace detail::monadic {

using Internal::Text;

inline Text slice(const Text& t, Int from, Int n) { return Internal::text(t.array, t.offset + from, n); }

// The plain chain of binds for a monad this header knows nothing more about.
template <class M, class F, class B>
struct FoldlMChain {
    Text t;
    std::shared_ptr<F> f;
    App<M, B> operator()(B acc, Int i) const {
        if (i >= t.length) return qz::pure<M>(std::move(acc));
        Int w;
        const Char c = Internal::CharSteps::decodeFwd(t.bytes() + i, w);
        FoldlMChain self = *this;
        return qz::MonadInstance<M>::bind((*f)(std::move(acc), c),
                       [self = std::move(self), next = i + w](B z) { return self(std::move(z), next); });
    }
};

// Splits of spanM (Forward) and spanEndM: the position is the byte index of the next
// character to examine (Forward) or of the last byte of that character.
template <bool Forward>
struct SpanWalk {
    using R = std::pair<Text, Text>;
    static Int start(const Text& t) { return Forward ? 0 : t.length - 1; }
    static bool done(const Text& t, Int i) { return Forward ? i >= t.length : i < 0; }
    // The whole text passed the predicate.
    static R all(const Text& t) { return Forward ? R(t, Internal::empty()) : R(Internal::empty(), t); }
    // The character at i failed it.
    static R at(const Text& t, Int i) {
        if (Forward) return R(slice(t, 0, i), slice(t, i, t.length - i));
        return R(slice(t, 0, i + 1), slice(t, i + 1, t.length - i - 1));
    }
    static Char decode(const Text& t, Int i, Int& w) {
        return Forward ? Internal::CharSteps::decodeFwd(t.bytes() + i, w)
                       : Internal::CharSteps::decodeBack(t.bytes() + i, w);
    }
    static Int next(Int i, Int w) { return Forward ? i + w : i - w; }
};

template <class M, bool Forward, class P>
struct SpanChain {
    using W = SpanWalk<Forward>;
    Text t;
    std::shared_ptr<P> p;
    App<M, typename W::R> operator()(Int i) const {
        if (W::done(t, i)) return qz::pure<M>(W::all(t));
        Int w;
        const Char c = W::decode(t, i, w);
        SpanChain self = *this;
        return qz::MonadInstance<M>::bind((*p)(c), [self = std::move(self), i, w](bool ok) -> App<M, typename W::R> {
            if (ok) return self(W::next(i, w));
            return qz::pure<M>(W::at(self.t, i));
        });
    }
};

template <class M, bool Forward, class P>
App<M, std::pair<Text, Text>> spanWith(P p, const Text& t) {
    using W = SpanWalk<Forward>;
    using R = typename W::R;
    if constexpr (BindsAtOnce<M>) {
        for (Int i = W::start(t); !W::done(t, i);) {
            Int w;
            const Char c = W::decode(t, i, w);
            bool more = false;
            App<M, R> r = qz::MonadInstance<M>::bind(p(c), [&](bool ok) -> App<M, R> {
                if (!ok) return qz::pure<M>(W::at(t, i));
                more = true;
                return qz::pure<M>(R());
            });
            if (!more) return r;
            i = W::next(i, w);
        }
        return qz::pure<M>(W::all(t));
    } else if constexpr (runsByCall<M>) {
        return App<M, R>{[p = std::move(p), t]() mutable -> R {
            for (Int i = W::start(t); !W::done(t, i);) {
                Int w;
                const Char c = W::decode(t, i, w);
                if (!p(c)()) return W::at(t, i);
                i = W::next(i, w);
            }
            return W::all(t);
        }};
    } else {
        return SpanChain<M, Forward, P>{t, std::make_shared<P>(std::move(p))}(W::start(t));
    }
}

} // namespace detail::monadic

template <class M, class F, class B>
App<M, B> foldlM_(F f, B z, const Internal::Text& t) {
    if constexpr (BindsAtOnce<M>) {
        const Word8* s = t.bytes();
        const Word8* e = s + t.length;
        while (s < e) {
            Int w;
            const Char c = Internal::CharSteps::decodeFwd(s, w);
            s += w;
            bool more = false;
            App<M, B> r = qz::MonadInstance<M>::bind(f(std::move(z), c), [&](B v) {
                more = true;
                return qz::pure<M>(std::move(v));
            });
            if (!more) return r;
            z = std::move(*qz::valueOf<M>(r));
        }
        return qz::pure<M>(std::move(z));
    } else if constexpr (runsByCall<M>) {
        return App<M, B>{[f = std::move(f), z = std::move(z), t]() mutable -> B {
            B acc = z;
            const Word8* s = t.bytes();
            const Word8* e = s + t.length;
            while (s < e) {
                Int w;
                const Char c = Internal::CharSteps::decodeFwd(s, w);
                s += w;
                acc = f(std::move(acc), c)();
            }
            return acc;
        }};
    } else {
        return detail::monadic::FoldlMChain<M, F, B>{t, std::make_shared<F>(std::move(f))}(std::move(z), 0);
    }
}

template <class M, class P>
App<M, std::pair<Internal::Text, Internal::Text>> spanM(P p, const Internal::Text& t) {
    return detail::monadic::spanWith<M, true>(std::move(p), t);
}

template <class M, class P>
App<M, std::pair<Internal::Text, Internal::Text>> spanEndM(P p, const Internal::Text& t) {
    return detail::monadic::spanWith<M, false>(std::move(p), t);
}

} // namespace qz::Data::Text
