#pragma once
// The alignment and zipping classes as instance tables keyed by a constructor tag (see
// qz/Functor.hpp):
//
//   TessilInstance<F>:          align(a, b), alignWith(f, a, b)       every position of either
//   AlignInstance<F>:           nil<A>()                               no position
//   UnalignInstance<F>:         unalign(x), unalignWith(f, x)          the two sides apart
//   ZipInstance<F>:             zip(a, b), zipWith(f, a, b)            positions of both
//   RepeatInstance<F>:          repeat(x)                              x at every position
//   UnzipInstance<F>:           unzipWith(f, x), unzip(x)
//   TessilWithIndexInstance<F>: ialignWith(f, a, b)                    f(i, These)
//   ZipWithIndexInstance<F>:    izipWith(f, a, b)                      f(i, x, y)
//   RepeatWithIndexInstance<F>: irepeat(f)                             f(i) at position i
//
// The *Defaults tables give each method from its partner (align from alignWith and back,
// zip from zipWith and back, ...) and the indexed ones through imap over the plain result, so
// an instance names one method of each pair. Results polymorphic only in their return type
// take the tag (nil<F, A>(), repeat<F>(x), irepeat<F>(f)). The index type is the container's
// FunctorWithIndex index.
//
// Free functions: salign, padZip(With) over any Tessil container; lpadZip(With),
// rpadZip(With) over lists (std::vector and the lazy qz::List); unzipDefault over any
// functor; oops, the module's internal error.
#include "Data/These.hpp"
#include "WithIndex/Classes.hpp"
#include "qz/Functor.hpp"
#include "qz/Semigroup.hpp"
#include "qz/Types.hpp"

#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace qz::Data::Tessil::Internal {

using Data::These::That;
using Data::These::These;
using Data::These::These_;
using Data::These::This;

template <class F>
struct TessilInstance;
template <class F>
struct AlignInstance;
template <class F>
struct UnalignInstance;
template <class F>
struct ZipInstance;
template <class F>
struct RepeatInstance;
template <class F>
struct UnzipInstance;
template <class F>
struct TessilWithIndexInstance;
template <class F>
struct ZipWithIndexInstance;
template <class F>
struct RepeatWithIndexInstance;

template <class F>
concept Tessil = qz::Functor<F> && requires {
    sizeof(TessilInstance<F>);
};
template <class F>
concept Align = Tessil<F> && requires {
    sizeof(AlignInstance<F>);
};
template <class F>
concept Unalign = Tessil<F> && requires {
    sizeof(UnalignInstance<F>);
};
template <class F>
concept Zip = Tessil<F> && requires {
    sizeof(ZipInstance<F>);
};
template <class F>
concept Repeat = Zip<F> && requires {
    sizeof(RepeatInstance<F>);
};
template <class F>
concept Unzip = Zip<F> && requires {
    sizeof(UnzipInstance<F>);
};
template <class F>
concept TessilWithIndex = WithIndex::FunctorWithIndex<F> && Tessil<F> && requires {
    sizeof(TessilWithIndexInstance<F>);
};
template <class F>
concept ZipWithIndex = TessilWithIndex<F> && Zip<F> && requires {
    sizeof(ZipWithIndexInstance<F>);
};
template <class F>
concept RepeatWithIndex = ZipWithIndex<F> && Repeat<F> && requires {
    sizeof(RepeatWithIndexInstance<F>);
};

// The internal error: "Data.Align: internal error: " and the text, with the one frame of the
// error call in this module.
[[noreturn]] void oops(const std::string& text);

namespace detail {
struct Id {
    template <class T>
    T operator()(T x) const {
        return x;
    }
};
struct MakePair {
    template <class A, class B>
    std::pair<A, B> operator()(A a, B b) const {
        return {std::move(a), std::move(b)};
    }
};
// f applied to the pair's two components.
template <class Fn>
struct Uncurried {
    Fn f;
    template <class P>
    auto operator()(const P& p) const {
        return f(p.first, p.second);
    }
};
template <class Fn>
Uncurried<std::decay_t<Fn>> uncurried(Fn&& f) {
    return {std::forward<Fn>(f)};
}
} // namespace detail

// ---------------------------------------------------------------------------------------------
// Defaults

template <class F>
struct TessilDefaults {
    template <class X, class Y>
    static auto align(const X& a, const Y& b) {
        return TessilInstance<F>::alignWith(detail::Id{}, a, b);
    }
    template <class Fn, class X, class Y>
    static auto alignWith(Fn&& f, const X& a, const Y& b) {
        return FunctorInstance<F>::fmap(std::forward<Fn>(f), TessilInstance<F>::align(a, b));
    }
};
template <class F>
struct UnalignDefaults {
    template <class X>
    static auto unalign(const X& x) {
        return UnalignInstance<F>::unalignWith(detail::Id{}, x);
    }
    template <class Fn, class X>
    static auto unalignWith(Fn&& f, const X& x) {
        return UnalignInstance<F>::unalign(FunctorInstance<F>::fmap(std::forward<Fn>(f), x));
    }
};
template <class F>
struct ZipDefaults {
    template <class X, class Y>
    static auto zip(const X& a, const Y& b) {
        return ZipInstance<F>::zipWith(detail::MakePair{}, a, b);
    }
    template <class Fn, class X, class Y>
    static auto zipWith(Fn&& f, const X& a, const Y& b) {
        return FunctorInstance<F>::fmap(detail::uncurried(std::forward<Fn>(f)),
                                        ZipInstance<F>::zip(a, b));
    }
};
template <class F>
struct UnzipDefaults {
    template <class X>
    static auto unzip(const X& x) {
        return UnzipInstance<F>::unzipWith(detail::Id{}, x);
    }
    template <class Fn, class X>
    static auto unzipWith(Fn&& f, const X& x) {
        return UnzipInstance<F>::unzip(FunctorInstance<F>::fmap(std::forward<Fn>(f), x));
    }
};
template <class F>
struct TessilWithIndexDefaults {
    template <class Fn, class X, class Y>
    static auto ialignWith(Fn&& f, const X& a, const Y& b) {
        return WithIndex::FunctorWithIndexInstance<F>::imap(std::forward<Fn>(f),
                                                            TessilInstance<F>::align(a, b));
    }
};
template <class F>
struct ZipWithIndexDefaults {
    template <class Fn, class X, class Y>
    static auto izipWith(Fn&& f, const X& a, const Y& b) {
        // f is kept by value: over lazy lists the mapping runs after this call returns.
        return WithIndex::FunctorWithIndexInstance<F>::imap(
            [f = std::forward<Fn>(f)](const auto& i, const auto& p) {
                return f(i, p.first, p.second);
            },
            ZipInstance<F>::zip(a, b));
    }
};
template <class F>
struct RepeatWithIndexDefaults {
    template <class Fn>
    static auto irepeat(Fn f) {
        return WithIndex::FunctorWithIndexInstance<F>::imap(
            [](const auto& i, const Fn& g) { return g(i); },
            RepeatInstance<F>::repeat(std::move(f)));
    }
};

// ---------------------------------------------------------------------------------------------
// Methods as free functions, dispatched by the tag of the first container

template <class X, class Y>
requires Tessil<TagOf<X>>
auto align(const X& a, const Y& b) { return TessilInstance<TagOf<X>>::align(a, b); }
template <class Fn, class X, class Y>
requires Tessil<TagOf<X>>
auto alignWith(Fn&& f, const X& a, const Y& b) {
    return TessilInstance<TagOf<X>>::alignWith(std::forward<Fn>(f), a, b);
}
template <class F, class A>
requires Align<F>
auto nil() { return AlignInstance<F>::template nil<A>(); }
template <class X>
requires Unalign<TagOf<X>>
auto unalign(const X& x) { return UnalignInstance<TagOf<X>>::unalign(x); }
template <class Fn, class X>
requires Unalign<TagOf<X>>
auto unalignWith(Fn&& f, const X& x) {
    return UnalignInstance<TagOf<X>>::unalignWith(std::forward<Fn>(f), x);
}
template <class X, class Y>
requires Zip<TagOf<X>>
auto zip(const X& a, const Y& b) { return ZipInstance<TagOf<X>>::zip(a, b); }
template <class Fn, class X, class Y>
requires Zip<TagOf<X>>
auto zipWith(Fn&& f, const X& a, const Y& b) {
    return ZipInstance<TagOf<X>>::zipWith(std::forward<Fn>(f), a, b);
}
template <class F, class A>
requires Repeat<F>
auto repeat(A&& x) { return RepeatInstance<F>::repeat(std::forward<A>(x)); }
template <class X>
requires Unzip<TagOf<X>>
auto unzip(const X& x) { return UnzipInstance<TagOf<X>>::unzip(x); }
template <class Fn, class X>
requires Unzip<TagOf<X>>
auto unzipWith(Fn&& f, const X& x) {
    return UnzipInstance<TagOf<X>>::unzipWith(std::forward<Fn>(f), x);
}
template <class Fn, class X, class Y>
requires TessilWithIndex<TagOf<X>>
auto ialignWith(Fn&& f, const X& a, const Y& b) {
    return TessilWithIndexInstance<TagOf<X>>::ialignWith(std::forward<Fn>(f), a, b);
}
template <class Fn, class X, class Y>
requires ZipWithIndex<TagOf<X>>
auto izipWith(Fn&& f, const X& a, const Y& b) {
    return ZipWithIndexInstance<TagOf<X>>::izipWith(std::forward<Fn>(f), a, b);
}
template <class F, class Fn>
requires RepeatWithIndex<F>
auto irepeat(Fn&& f) { return RepeatWithIndexInstance<F>::irepeat(std::forward<Fn>(f)); }

// ---------------------------------------------------------------------------------------------
// Free functions over the classes

// Both values combined with the semigroup, left first; a one-sided position keeps its value.
// The result has the inputs' type, except for a stream, whose type names its step function.
template <class X>
requires Tessil<TagOf<X>> auto salign(const X& a, const X& b) {
    auto r = TessilInstance<TagOf<X>>::alignWith(
        []<class A>(const These<A, A>& t) -> A {
            return t.these([](const A& x) { return x; }, [](const A& y) { return y; },
                           [](const A& x, const A& y) { return qz::append(x, y); });
        },
        a, b);
    if constexpr (std::is_convertible_v<decltype(r), X>) return X(std::move(r));
    else return r;
}

namespace detail {
struct ToPadPair {
    template <class A, class B>
    std::pair<std::optional<A>, std::optional<B>> operator()(const These<A, B>& t) const {
        return {Data::These::justHere(t), Data::These::justThere(t)};
    }
};
} // namespace detail

template <class X, class Y>
requires Tessil<TagOf<X>>
auto padZip(const X& a, const Y& b) {
    return TessilInstance<TagOf<X>>::alignWith(detail::ToPadPair{}, a, b);
}
template <class Fn, class X, class Y>
requires Tessil<TagOf<X>>
auto padZipWith(Fn&& f, const X& a, const Y& b) {
    return FunctorInstance<TagOf<X>>::fmap(detail::uncurried(std::forward<Fn>(f)), padZip(a, b));
}

// One result per element y of ys: f(Just x, y) while xs has an element x at the position,
// f(Nothing, y) after xs ends; elements of xs beyond ys are dropped.
template <class Fn, class A, class B>
auto lpadZipWith(Fn&& f, const std::vector<A>& xs, const std::vector<B>& ys) {
    using C = std::decay_t<std::invoke_result_t<Fn&, std::optional<A>, const B&>>;
    std::vector<C> out;
    out.reserve(ys.size());
    for (std::size_t k = 0; k < ys.size(); ++k)
        out.push_back(f(k < xs.size() ? std::optional<A>(xs[k]) : std::optional<A>(), ys[k]));
    return out;
}
namespace detail {
template <class C, class Fn, class A, class B>
List<C> lpadZipList(std::shared_ptr<Fn> f, List<A> xs, List<B> ys) {
    return List<C>::defer([f = std::move(f), xs = std::move(xs), ys = std::move(ys)]() -> List<C> {
        const auto& t = ys.uncons();
        if (!t) return List<C>();
        const auto& s = xs.uncons();
        if (!s)
            return List<C>::cons((*f)(std::optional<A>(), t->first),
                                 lpadZipList<C>(f, List<A>(), t->second));
        return List<C>::cons((*f)(std::optional<A>(s->first), t->first),
                             lpadZipList<C>(f, s->second, t->second));
    });
}
} // namespace detail
template <class Fn, class A, class B>
auto lpadZipWith(Fn&& f, const List<A>& xs, const List<B>& ys) {
    using C = std::decay_t<std::invoke_result_t<Fn&, std::optional<A>, const B&>>;
    return detail::lpadZipList<C>(std::make_shared<std::decay_t<Fn>>(std::forward<Fn>(f)), xs, ys);
}
template <class Xs, class Ys>
auto lpadZip(const Xs& xs, const Ys& ys) {
    return lpadZipWith(detail::MakePair{}, xs, ys);
}
// The mirror image: one result per element of xs.
template <class Fn, class Xs, class Ys>
auto rpadZipWith(Fn&& f, const Xs& xs, const Ys& ys) {
    return lpadZipWith(
        [f = std::forward<Fn>(f)](auto my, const auto& x) { return f(x, std::move(my)); }, ys, xs);
}
template <class Xs, class Ys>
auto rpadZip(const Xs& xs, const Ys& ys) {
    return rpadZipWith(detail::MakePair{}, xs, ys);
}

// Both halves with fmap alone.
template <class X>
requires qz::Functor<TagOf<X>>
auto unzipDefault(const X& x) {
    using FI = FunctorInstance<TagOf<X>>;
    return std::pair(FI::fmap([](const auto& p) { return p.first; }, x),
                     FI::fmap([](const auto& p) { return p.second; }, x));
}

} // namespace qz::Data::Tessil::Internal
