#pragma once
// Generic representations that own their values, for deriving code that builds, maps or
// traverses a representation (qz/Generic.hpp's descriptions lend read-only views instead).
// Each node is a type over the parameter P with a constructor tag (apply<P>):
//
//   V1<P>                     no values (no constructor makes one)
//   U1<P>                     a constructor without fields
//   Par1<P>                   the parameter itself              unPar1
//   Rec1<F, P>                F applied to the parameter        unRec1
//   K1<I, C, P>               a field of type C (I is R)        unK1
//   M1<I, Meta, F, P>         F with metadata Meta of kind I    unM1
//                             (D a datatype, C a constructor, S a field)
//   Sum<F, G, P>              `:+:`, one of the two              L1(x), R1(y)
//   Product<F, G, P>          `:*:`, both side by side          first, second
//   Comp1<F, G, P>            `:.:`, F of G of the parameter    unComp1
//   URec<U, P>                a field of an unboxed kind U      uAddr, uChar, uDouble, uFloat,
//                             (const void*, Char, Double,       uInt, uWord (UAddr<P> ...
//                             Float, Int, Word)                 UWord<P> name the six)
//
// The tags are the names with F appended (V1F, Rec1F<F>, K1F<I, C>, M1F<I, Meta, F>, SumF<F, G>,
// ...), with D1F, C1F, S1F and Rec0F as the usual abbreviations. Every node is a Functor,
// Foldable and Traversable in P (the composite ones when their parts are): the elements are
// those of Par1 and Rec1 leaves, left part before right, outer position by outer position
// through Comp1, none under V1, U1, K1 and URec; traversing a K1, URec or U1 gives pure of it
// unchanged, and re-typing a URec (retagURec) keeps its field's bits, a NaN's payload too.
// MetaData, MetaCons and MetaSel are ready-made metadata types.
//
// A type opts in with RepInstance<T>: `using Rep = <node tag>;` and `from<P>(const T&)`,
// `to(const App<Rep, P>&)`; a constructor tag F with Rep1Instance<F>: `using Rep1 = <node tag>;`
// and `from1(const App<F, A>&)`, `to1(const App<Rep1, A>&)`, where Par1 marks the uses of A.
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Generic.hpp"
#include "qz/Tag.hpp"
#include "qz/Traversable.hpp"

#include <bit>
#include <compare>
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace qz::Generics {

// The kinds of metadata, and the kind of K1's fields.
struct D {};
struct C {};
struct S {};
struct R {};

template <class P>
struct V1 {
    V1() = delete;
    friend bool operator==(const V1&, const V1&) = default;
    friend auto operator<=>(const V1&, const V1&) = default;
};
template <class P>
struct U1 {
    friend bool operator==(const U1&, const U1&) = default;
    friend auto operator<=>(const U1&, const U1&) = default;
};
template <class P>
struct Par1 {
    P unPar1;
    friend bool operator==(const Par1&, const Par1&) = default;
    friend auto operator<=>(const Par1&, const Par1&) = default;
};
template <class F, class P>
struct Rec1 {
    App<F, P> unRec1;
    friend bool operator==(const Rec1&, const Rec1&) = default;
    friend auto operator<=>(const Rec1&, const Rec1&) = default;
};
template <class I, class Cn, class P>
struct K1 {
    Cn unK1;
    friend bool operator==(const K1&, const K1&) = default;
    friend auto operator<=>(const K1&, const K1&) = default;
};
template <class I, class Meta, class F, class P>
struct M1 {
    App<F, P> unM1;
    friend bool operator==(const M1&, const M1&) = default;
    friend auto operator<=>(const M1&, const M1&) = default;
};
template <class F, class G, class P>
class Sum {
public:
    static Sum L1(App<F, P> x) { return Sum(std::in_place_index<0>, std::move(x)); }
    static Sum R1(App<G, P> y) { return Sum(std::in_place_index<1>, std::move(y)); }

    bool isL1() const noexcept { return v_.index() == 0; }
    bool isR1() const noexcept { return v_.index() == 1; }
    const App<F, P>& l1() const { return std::get<0>(v_); }
    const App<G, P>& r1() const { return std::get<1>(v_); }

    friend bool operator==(const Sum&, const Sum&) = default;
    // Constrained, so that a node around a sum of unordered fields is still a type (its own
    // defaulted ordering is then deleted, not ill-formed).
    friend auto operator<=>(const Sum& a, const Sum& b)
        requires std::three_way_comparable<std::variant<App<F, P>, App<G, P>>>
    {
        return a.v_ <=> b.v_;
    }

private:
    template <std::size_t I, class X>
    Sum(std::in_place_index_t<I> i, X&& x) : v_(i, std::forward<X>(x)) {}
    std::variant<App<F, P>, App<G, P>> v_;
};
template <class F, class G, class P>
struct Product {
    App<F, P> first;
    App<G, P> second;
    friend bool operator==(const Product&, const Product&) = default;
    friend auto operator<=>(const Product&, const Product&) = default;
};
template <class F, class G, class P>
struct Comp1 {
    App<F, App<G, P>> unComp1;
    friend bool operator==(const Comp1&, const Comp1&) = default;
    friend auto operator<=>(const Comp1&, const Comp1&) = default;
};

// The unboxed field kinds, each with the field name of its constructor.
template <class U, class P>
struct URec;
template <class P>
struct URec<const void*, P> {
    const void* uAddr;
    friend bool operator==(const URec&, const URec&) = default;
};
template <class P>
struct URec<Char, P> {
    Char uChar;
    friend bool operator==(const URec&, const URec&) = default;
};
template <class P>
struct URec<Double, P> {
    Double uDouble;
    friend bool operator==(const URec&, const URec&) = default;
};
template <class P>
struct URec<Float, P> {
    Float uFloat;
    friend bool operator==(const URec&, const URec&) = default;
};
template <class P>
struct URec<Int, P> {
    Int uInt;
    friend bool operator==(const URec&, const URec&) = default;
};
template <class P>
struct URec<Word, P> {
    Word uWord;
    friend bool operator==(const URec&, const URec&) = default;
};
template <class P>
using UAddr = URec<const void*, P>;
template <class P>
using UChar = URec<Char, P>;
template <class P>
using UDouble = URec<Double, P>;
template <class P>
using UFloat = URec<Float, P>;
template <class P>
using UInt = URec<Int, P>;
template <class P>
using UWord = URec<Word, P>;
// The same field at another parameter: a copy of its bits, so no conversion can touch a NaN.
template <class B, class U, class P>
URec<U, B> retagURec(const URec<U, P>& x) noexcept {
    return std::bit_cast<URec<U, B>>(x);
}

struct V1F {
    template <class P>
    using apply = V1<P>;
};
struct U1F {
    template <class P>
    using apply = U1<P>;
};
struct Par1F {
    template <class P>
    using apply = Par1<P>;
};
template <class F>
struct Rec1F {
    template <class P>
    using apply = Rec1<F, P>;
};
template <class I, class Cn>
struct K1F {
    template <class P>
    using apply = K1<I, Cn, P>;
};
template <class I, class Meta, class F>
struct M1F {
    template <class P>
    using apply = M1<I, Meta, F, P>;
};
template <class F, class G>
struct SumF {
    template <class P>
    using apply = Sum<F, G, P>;
};
template <class F, class G>
struct ProductF {
    template <class P>
    using apply = Product<F, G, P>;
};
template <class F, class G>
struct Comp1F {
    template <class P>
    using apply = Comp1<F, G, P>;
};
template <class U>
struct URecF {
    template <class P>
    using apply = URec<U, P>;
};
using UAddrF = URecF<const void*>;
using UCharF = URecF<Char>;
using UDoubleF = URecF<Double>;
using UFloatF = URecF<Float>;
using UIntF = URecF<Int>;
using UWordF = URecF<Word>;
template <class Meta, class F>
using D1F = M1F<D, Meta, F>;
template <class Meta, class F>
using C1F = M1F<C, Meta, F>;
template <class Meta, class F>
using S1F = M1F<S, Meta, F>;
template <class Cn>
using Rec0F = K1F<R, Cn>;

// Metadata types: names as template arguments, read back as string views.
template <std::size_t N>
struct Name {
    char text[N];
    constexpr Name(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
    }
    constexpr std::string_view view() const { return std::string_view(text, N - 1); }
};
template <Name Type, Name Module, bool Newtype = false>
struct MetaData {
    static constexpr std::string_view datatypeName = Type.view();
    static constexpr std::string_view moduleName = Module.view();
    static constexpr bool isNewtype = Newtype;
};
template <Name Cons, bool Record = false, Fixity Fix = Fixity{}>
struct MetaCons {
    static constexpr std::string_view conName = Cons.view();
    static constexpr bool conIsRecord = Record;
    static constexpr Fixity conFixity = Fix;
};
template <Name Sel = "">
struct MetaSel {
    static constexpr std::string_view selName = Sel.view();
};

// The owned representation of T (RepInstance<T>::Rep, a node tag) and of a constructor tag F.
template <class T>
struct RepInstance;
template <class T>
concept HasRep = requires { typename RepInstance<T>::Rep; };
template <class T>
using Rep = typename RepInstance<T>::Rep;

template <class P = Unit, class T>
App<Rep<T>, P> from(const T& x) {
    return RepInstance<T>::template from<P>(x);
}
template <class T, class X>
T to(const X& r) {
    return RepInstance<T>::to(r);
}

template <class F>
struct Rep1Instance;
template <class F>
concept HasRep1 = requires { typename Rep1Instance<F>::Rep1; };
template <class F>
using Rep1 = typename Rep1Instance<F>::Rep1;

template <class X>
auto from1(const X& x) {
    return Rep1Instance<TagOf<X>>::from1(x);
}
template <class F, class X>
auto to1(const X& r) {
    return Rep1Instance<F>::to1(r);
}

} // namespace qz::Generics

namespace qz {

template <class P>
struct TagOfTrait<Generics::V1<P>> {
    using type = Generics::V1F;
};
template <class P>
struct TagOfTrait<Generics::U1<P>> {
    using type = Generics::U1F;
};
template <class P>
struct TagOfTrait<Generics::Par1<P>> {
    using type = Generics::Par1F;
};
template <class F, class P>
struct TagOfTrait<Generics::Rec1<F, P>> {
    using type = Generics::Rec1F<F>;
};
template <class I, class Cn, class P>
struct TagOfTrait<Generics::K1<I, Cn, P>> {
    using type = Generics::K1F<I, Cn>;
};
template <class I, class Meta, class F, class P>
struct TagOfTrait<Generics::M1<I, Meta, F, P>> {
    using type = Generics::M1F<I, Meta, F>;
};
template <class U, class P>
struct TagOfTrait<Generics::URec<U, P>> {
    using type = Generics::URecF<U>;
};
template <class F, class G, class P>
struct TagOfTrait<Generics::Sum<F, G, P>> {
    using type = Generics::SumF<F, G>;
};
template <class F, class G, class P>
struct TagOfTrait<Generics::Product<F, G, P>> {
    using type = Generics::ProductF<F, G>;
};
template <class F, class G, class P>
struct TagOfTrait<Generics::Comp1<F, G, P>> {
    using type = Generics::Comp1F<F, G>;
};

namespace detail {
template <class Fn, class A>
using GenMapped = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
template <class H, class Fn, class A>
using GenTraversed = ElemIn<H, std::decay_t<std::invoke_result_t<Fn&, const A&>>>;
// The folds of a node without elements.
template <class F>
struct GenNoElements : FoldableDefaults<F> {
    template <class T, class Fn>
    static bool each(const T&, Fn&&) {
        return true;
    }
};
} // namespace detail

// V1: no value ever reaches these.
template <>
struct FunctorInstance<Generics::V1F> : FunctorDefaults<Generics::V1F> {
    template <class Fn, class A>
    [[noreturn]] static Generics::V1<detail::GenMapped<Fn, A>> fmap(Fn&&, const Generics::V1<A>&) {
        __builtin_unreachable();
    }
};
template <>
struct FoldableInstance<Generics::V1F> : detail::GenNoElements<Generics::V1F> {};
template <>
struct TraversableInstance<Generics::V1F> : TraversableDefaults<Generics::V1F> {
    template <class H, class Fn, class A>
    [[noreturn]] static App<H, Generics::V1<detail::GenTraversed<H, Fn, A>>> traverse(Fn&&, const Generics::V1<A>&) {
        __builtin_unreachable();
    }
};

// U1 and K1 hold no element: mapping keeps the value, traversing is pure of it.
template <>
struct FunctorInstance<Generics::U1F> : FunctorDefaults<Generics::U1F> {
    template <class Fn, class A>
    static Generics::U1<detail::GenMapped<Fn, A>> fmap(Fn&&, const Generics::U1<A>&) {
        return {};
    }
};
template <>
struct FoldableInstance<Generics::U1F> : detail::GenNoElements<Generics::U1F> {};
template <>
struct TraversableInstance<Generics::U1F> : TraversableDefaults<Generics::U1F> {
    template <class H, class Fn, class A>
    static auto traverse(Fn&&, const Generics::U1<A>&) {
        using B = detail::GenTraversed<H, Fn, A>;
        return App<H, Generics::U1<B>>(ApplicativeInstance<H>::pure(Generics::U1<B>{}));
    }
};
template <class I, class Cn>
struct FunctorInstance<Generics::K1F<I, Cn>> : FunctorDefaults<Generics::K1F<I, Cn>> {
    template <class Fn, class A>
    static Generics::K1<I, Cn, detail::GenMapped<Fn, A>> fmap(Fn&&, const Generics::K1<I, Cn, A>& x) {
        return {x.unK1};
    }
};
template <class I, class Cn>
struct FoldableInstance<Generics::K1F<I, Cn>> : detail::GenNoElements<Generics::K1F<I, Cn>> {};
template <class I, class Cn>
struct TraversableInstance<Generics::K1F<I, Cn>> : TraversableDefaults<Generics::K1F<I, Cn>> {
    template <class H, class Fn, class A>
    static auto traverse(Fn&&, const Generics::K1<I, Cn, A>& x) {
        using B = detail::GenTraversed<H, Fn, A>;
        return App<H, Generics::K1<I, Cn, B>>(ApplicativeInstance<H>::pure(Generics::K1<I, Cn, B>{x.unK1}));
    }
};

template <class U>
struct FunctorInstance<Generics::URecF<U>> : FunctorDefaults<Generics::URecF<U>> {
    template <class Fn, class A>
    static Generics::URec<U, detail::GenMapped<Fn, A>> fmap(Fn&&, const Generics::URec<U, A>& x) {
        return Generics::retagURec<detail::GenMapped<Fn, A>>(x);
    }
};
template <class U>
struct FoldableInstance<Generics::URecF<U>> : detail::GenNoElements<Generics::URecF<U>> {};
template <class U>
struct TraversableInstance<Generics::URecF<U>> : TraversableDefaults<Generics::URecF<U>> {
    template <class H, class Fn, class A>
    static auto traverse(Fn&&, const Generics::URec<U, A>& x) {
        using B = detail::GenTraversed<H, Fn, A>;
        return App<H, Generics::URec<U, B>>(ApplicativeInstance<H>::pure(Generics::retagURec<B>(x)));
    }
};

// Par1: the one element.
template <>
struct FunctorInstance<Generics::Par1F> : FunctorDefaults<Generics::Par1F> {
    template <class Fn, class A>
    static Generics::Par1<detail::GenMapped<Fn, A>> fmap(Fn&& f, const Generics::Par1<A>& x) {
        return {f(x.unPar1)};
    }
};
template <>
struct FoldableInstance<Generics::Par1F> : FoldableDefaults<Generics::Par1F> {
    template <class A, class Fn>
    static bool each(const Generics::Par1<A>& x, Fn&& f) {
        return f(x.unPar1);
    }
};
template <>
struct TraversableInstance<Generics::Par1F> : TraversableDefaults<Generics::Par1F> {
    template <class H, class Fn, class A>
    static auto traverse(Fn&& f, const Generics::Par1<A>& x) {
        using B = detail::GenTraversed<H, Fn, A>;
        return App<H, Generics::Par1<B>>(FunctorInstance<H>::fmap([](B b) { return Generics::Par1<B>{std::move(b)}; }, f(x.unPar1)));
    }
};

// Rec1 and M1: the wrapped structure's own instance.
template <Functor F>
struct FunctorInstance<Generics::Rec1F<F>> : FunctorDefaults<Generics::Rec1F<F>> {
    template <class Fn, class A>
    static Generics::Rec1<F, detail::GenMapped<Fn, A>> fmap(Fn&& f, const Generics::Rec1<F, A>& x) {
        return {FunctorInstance<F>::fmap(f, x.unRec1)};
    }
};
template <Foldable F>
struct FoldableInstance<Generics::Rec1F<F>> : FoldableDefaults<Generics::Rec1F<F>> {
    template <class A, class Fn>
    static bool each(const Generics::Rec1<F, A>& x, Fn&& f) {
        return FoldableInstance<F>::each(x.unRec1, f);
    }
};
template <Traversable F>
struct TraversableInstance<Generics::Rec1F<F>> : TraversableDefaults<Generics::Rec1F<F>> {
    template <class H, class Fn, class A>
    static auto traverse(Fn&& f, const Generics::Rec1<F, A>& x) {
        using B = detail::GenTraversed<H, Fn, A>;
        return App<H, Generics::Rec1<F, B>>(FunctorInstance<H>::fmap([](App<F, B> y) { return Generics::Rec1<F, B>{std::move(y)}; },
                                                                      TraversableInstance<F>::template traverse<H>(f, x.unRec1)));
    }
};
template <class I, class Meta, Functor F>
struct FunctorInstance<Generics::M1F<I, Meta, F>> : FunctorDefaults<Generics::M1F<I, Meta, F>> {
    template <class Fn, class A>
    static Generics::M1<I, Meta, F, detail::GenMapped<Fn, A>> fmap(Fn&& f, const Generics::M1<I, Meta, F, A>& x) {
        return {FunctorInstance<F>::fmap(f, x.unM1)};
    }
};
template <class I, class Meta, Foldable F>
struct FoldableInstance<Generics::M1F<I, Meta, F>> : FoldableDefaults<Generics::M1F<I, Meta, F>> {
    template <class A, class Fn>
    static bool each(const Generics::M1<I, Meta, F, A>& x, Fn&& f) {
        return FoldableInstance<F>::each(x.unM1, f);
    }
};
template <class I, class Meta, Traversable F>
struct TraversableInstance<Generics::M1F<I, Meta, F>> : TraversableDefaults<Generics::M1F<I, Meta, F>> {
    template <class H, class Fn, class A>
    static auto traverse(Fn&& f, const Generics::M1<I, Meta, F, A>& x) {
        using B = detail::GenTraversed<H, Fn, A>;
        using Out = Generics::M1<I, Meta, F, B>;
        return App<H, Out>(
            FunctorInstance<H>::fmap([](App<F, B> y) { return Out{std::move(y)}; }, TraversableInstance<F>::template traverse<H>(f, x.unM1)));
    }
};

// Sum: the side present; Product: the left part, then the right.
template <Functor F, Functor G>
struct FunctorInstance<Generics::SumF<F, G>> : FunctorDefaults<Generics::SumF<F, G>> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const Generics::Sum<F, G, A>& x) {
        using Out = Generics::Sum<F, G, detail::GenMapped<Fn, A>>;
        if (x.isL1()) return Out::L1(FunctorInstance<F>::fmap(f, x.l1()));
        return Out::R1(FunctorInstance<G>::fmap(f, x.r1()));
    }
};
template <Foldable F, Foldable G>
struct FoldableInstance<Generics::SumF<F, G>> : FoldableDefaults<Generics::SumF<F, G>> {
    template <class A, class Fn>
    static bool each(const Generics::Sum<F, G, A>& x, Fn&& f) {
        return x.isL1() ? FoldableInstance<F>::each(x.l1(), f) : FoldableInstance<G>::each(x.r1(), f);
    }
};
template <Traversable F, Traversable G>
struct TraversableInstance<Generics::SumF<F, G>> : TraversableDefaults<Generics::SumF<F, G>> {
    template <class H, class Fn, class A>
    static auto traverse(Fn&& f, const Generics::Sum<F, G, A>& x) {
        using B = detail::GenTraversed<H, Fn, A>;
        using Out = Generics::Sum<F, G, B>;
        if (x.isL1())
            return App<H, Out>(
                FunctorInstance<H>::fmap([](App<F, B> y) { return Out::L1(std::move(y)); }, TraversableInstance<F>::template traverse<H>(f, x.l1())));
        return App<H, Out>(
            FunctorInstance<H>::fmap([](App<G, B> y) { return Out::R1(std::move(y)); }, TraversableInstance<G>::template traverse<H>(f, x.r1())));
    }
};
template <Functor F, Functor G>
struct FunctorInstance<Generics::ProductF<F, G>> : FunctorDefaults<Generics::ProductF<F, G>> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const Generics::Product<F, G, A>& x) {
        using B = detail::GenMapped<Fn, A>;
        return Generics::Product<F, G, B>{App<F, B>(FunctorInstance<F>::fmap(f, x.first)), App<G, B>(FunctorInstance<G>::fmap(f, x.second))};
    }
};
template <Foldable F, Foldable G>
struct FoldableInstance<Generics::ProductF<F, G>> : FoldableDefaults<Generics::ProductF<F, G>> {
    template <class A, class Fn>
    static bool each(const Generics::Product<F, G, A>& x, Fn&& f) {
        return FoldableInstance<F>::each(x.first, f) && FoldableInstance<G>::each(x.second, f);
    }
};
template <Traversable F, Traversable G>
struct TraversableInstance<Generics::ProductF<F, G>> : TraversableDefaults<Generics::ProductF<F, G>> {
    template <class H, class Fn, class A>
    static auto traverse(Fn&& f, const Generics::Product<F, G, A>& x) {
        using B = detail::GenTraversed<H, Fn, A>;
        using Out = Generics::Product<F, G, B>;
        return App<H, Out>(ApplicativeInstance<H>::liftA2([](App<F, B> l, App<G, B> r) { return Out{std::move(l), std::move(r)}; },
                                                          TraversableInstance<F>::template traverse<H>(f, x.first),
                                                          TraversableInstance<G>::template traverse<H>(f, x.second)));
    }
};

// Comp1: outer position by outer position, each inner structure in full.
template <Functor F, Functor G>
struct FunctorInstance<Generics::Comp1F<F, G>> : FunctorDefaults<Generics::Comp1F<F, G>> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const Generics::Comp1<F, G, A>& x) {
        using B = detail::GenMapped<Fn, A>;
        return Generics::Comp1<F, G, B>{
            // The outer fmap may run the function later (on demand), so it holds its own copy.
            FunctorInstance<F>::fmap([f = std::decay_t<Fn>(std::forward<Fn>(f))](const App<G, A>& inner) {
                return App<G, B>(FunctorInstance<G>::fmap(f, inner));
            }, x.unComp1)};
    }
};
template <Foldable F, Foldable G>
struct FoldableInstance<Generics::Comp1F<F, G>> : FoldableDefaults<Generics::Comp1F<F, G>> {
    template <class A, class Fn>
    static bool each(const Generics::Comp1<F, G, A>& x, Fn&& f) {
        return FoldableInstance<F>::each(x.unComp1, [&f](const App<G, A>& inner) { return FoldableInstance<G>::each(inner, f); });
    }
};
template <Traversable F, Traversable G>
struct TraversableInstance<Generics::Comp1F<F, G>> : TraversableDefaults<Generics::Comp1F<F, G>> {
    template <class H, class Fn, class A>
    static auto traverse(Fn&& f, const Generics::Comp1<F, G, A>& x) {
        using B = detail::GenTraversed<H, Fn, A>;
        using Out = Generics::Comp1<F, G, B>;
        auto outer = TraversableInstance<F>::template traverse<H>(
            [&f](const App<G, A>& inner) { return App<H, App<G, B>>(TraversableInstance<G>::template traverse<H>(f, inner)); }, x.unComp1);
        return App<H, Out>(FunctorInstance<H>::fmap([](App<F, App<G, B>> y) { return Out{std::move(y)}; }, std::move(outer)));
    }
};

} // namespace qz
