/*
 * Which sides are present is recorded by the index of a std::variant, and the rest of the code
 * reads it in two ways. here() and there() give a pointer to a side or null, which the projections
 * and the fold use; these() picks one of three handlers by index, which the functor, bifunctor and
 * bifoldable use. Mappings build a new value of the new type and leave their argument alone. The
 * traits at global scope tie the type to the tags that the instances are specialised on.
 */
#pragma once
// Values that are one, the other or both: These<A, B> holds a left value only (This), a right
// value only (That) or both (These_, the constructor's name beside the type's), in that
// constructor order, which also orders values: every This before every That before every
// These_. The functor, the foldable and the traversal see the right value; the bifunctor and
// the bifoldable see both. justHere and justThere project one side.
#include "qz/Bifoldable.hpp"
#include "qz/Bifunctor.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Tag.hpp"

#include <compare>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace qz::Data::These {

template <class A>
struct This {
    A value;
    friend bool operator==(const This&, const This&) = default;
    friend auto operator<=>(const This&, const This&) = default;
};
template <class B>
struct That {
    B value;
    friend bool operator==(const That&, const That&) = default;
    friend auto operator<=>(const That&, const That&) = default;
};
template <class A, class B>
struct These_ {
    A here;
    B there;
    friend bool operator==(const These_&, const These_&) = default;
    friend auto operator<=>(const These_&, const These_&) = default;
};
// Takes the type from the value, so This{3} is a This<int>; the converting constructor below can
// then turn it into the left type wanted.
template <class A>
This(A) -> This<A>;
template <class B>
That(B) -> That<B>;
template <class A, class B>
These_(A, B) -> These_<A, B>;

template <class A, class B>
class These {
  public:
    using here_type = A;
    using there_type = B;

    These(This<A> x) : v_(std::in_place_index<0>, std::move(x)) {}
    These(That<B> y) : v_(std::in_place_index<1>, std::move(y)) {}
    These(These_<A, B> xy) : v_(std::in_place_index<2>, std::move(xy)) {}
    // Takes a left value of another type from which A can be built, so This{3} can initialise a
    // These<long, B>. The is_same_v test leaves an exact This<A> to the plain constructor above.
    // A(...) is an explicit conversion, so explicit constructors of A and narrowing are accepted.
    template <class A2>
    requires(!std::is_same_v<A2, A> && std::is_constructible_v<A, A2&&>) These(This<A2> x)
        : v_(std::in_place_index<0>, This<A>{A(std::move(x.value))}) {}
    template <class B2>
    requires(!std::is_same_v<B2, B> && std::is_constructible_v<B, B2&&>) These(That<B2> y)
        : v_(std::in_place_index<1>, That<B>{B(std::move(y.value))}) {}

    bool isThis() const noexcept { return v_.index() == 0; }
    bool isThat() const noexcept { return v_.index() == 1; }
    bool isThese() const noexcept { return v_.index() == 2; }
    // The left value of This or These_, the right value of That or These_.
    const A* here() const noexcept {
        // The pointer leads into this object's own variant, so it holds only while this value
        // lives and is not assigned to.
        if (auto* x = std::get_if<0>(&v_)) return &x->value;
        if (auto* xy = std::get_if<2>(&v_)) return &xy->here;
        return nullptr;
    }
    const B* there() const noexcept {
        if (auto* y = std::get_if<1>(&v_)) return &y->value;
        if (auto* xy = std::get_if<2>(&v_)) return &xy->there;
        return nullptr;
    }

    // these f g h: f on This, g on That, h on both.
    template <class F, class G, class H>
    decltype(auto) these(F&& f, G&& g, H&& h) const {
        // With decltype(auto) the three returns must deduce exactly the same type, so callers
        // whose handlers build different alternatives give each lambda a trailing return type. The
        // default case is index 2; a variant left valueless by an exception also lands there, and
        // std::get then throws std::bad_variant_access.
        switch (v_.index()) {
        case 0:
            return std::forward<F>(f)(std::get<0>(v_).value);
        case 1:
            return std::forward<G>(g)(std::get<1>(v_).value);
        default:
            return std::forward<H>(h)(std::get<2>(v_).here, std::get<2>(v_).there);
        }
    }

    friend bool operator==(const These&, const These&) = default;
    // The constraint removes the ordering, and not the whole type, when a side has no three-way
    // comparison. Indexes are compared before contents, so This{9} sorts before That{1}.
    friend auto operator<=>(const These& a, const These& b) requires
        std::three_way_comparable<std::variant<This<A>, That<B>, These_<A, B>>> {
        return a.v_ <=> b.v_;
    }

  private:
    std::variant<This<A>, That<B>, These_<A, B>> v_;
};

template <class A, class B>
std::optional<A> justHere(const These<A, B>& t) {
    // Copies the value out, so the optional stays good after t is gone.
    if (const A* a = t.here()) return *a;
    return std::nullopt;
}
template <class A, class B>
std::optional<B> justThere(const These<A, B>& t) {
    if (const B* b = t.there()) return *b;
    return std::nullopt;
}

struct TheseF {
    template <class A, class B>
    using apply2 = These<A, B>;
};

} // namespace qz::Data::These

// The view with one open parameter: the left type is fixed inside the Partial, so the
// one-parameter classes vary only the right type.
template <class A, class B>
struct qz::TagOfTrait<qz::Data::These::These<A, B>> {
    using type = qz::Partial<qz::Data::These::TheseF, A>;
};
// The view with both parameters open, for the two-parameter classes.
template <class A, class B>
struct qz::Tag2OfTrait<qz::Data::These::These<A, B>> {
    using type = qz::Data::These::TheseF;
};

namespace qz {

template <class A>
struct FunctorInstance<Partial<Data::These::TheseF, A>>
    : FunctorDefaults<Partial<Data::These::TheseF, A>> {
    template <class Fn, class B>
    static auto fmap(Fn&& f, const Data::These::These<A, B>& t) {
        using C = std::decay_t<std::invoke_result_t<Fn&, const B&>>;
        using R = Data::These::These<A, C>;
        // A This is rebuilt although f is not called for it, because the result is a These<A, C>
        // and no longer a These<A, B>. With f adding 1, This{7} stays This{7} and These_{7, 1}
        // becomes These_{7, 2}.
        return t.these([](const A& a) -> R { return Data::These::This<A>{a}; },
                       [&f](const B& b) -> R { return Data::These::That<C>{f(b)}; },
                       [&f](const A& a, const B& b) -> R {
                           return Data::These::These_<A, C>{a, f(b)};
                       });
    }
};
template <class A>
struct FoldableInstance<Partial<Data::These::TheseF, A>>
    : FoldableDefaults<Partial<Data::These::TheseF, A>> {
    template <class B, class Fn>
    static bool each(const Data::These::These<A, B>& t, Fn&& f) {
        // Calls f at most once and returns its answer; without a right value f is not called and
        // the result is true.
        const B* b = t.there();
        return !b || f(*b);
    }
};

template <>
struct BifunctorInstance<Data::These::TheseF> : BifunctorDefaults<Data::These::TheseF> {
    template <class F, class G, class A, class B>
    static auto bimap(F f, G g, const Data::These::These<A, B>& t) {
        using C = detail::BiResult<F, A>;
        using D = detail::BiResult<G, B>;
        using R = Data::These::These<C, D>;
        // Capturing f and g by reference is enough, since the chosen handler runs before bimap
        // returns. When both sides are present the braces fix the order: f runs before g.
        return t.these([&](const A& a) -> R { return Data::These::This<C>{f(a)}; },
                       [&](const B& b) -> R { return Data::These::That<D>{g(b)}; },
                       [&](const A& a, const B& b) -> R {
                           return Data::These::These_<C, D>{f(a), g(b)};
                       });
    }
};
template <>
struct BifoldableInstance<Data::These::TheseF> : BifoldableDefaults<Data::These::TheseF> {
    template <class M, class F, class G, class A, class B>
    static M bifoldMap(F f, G g, const Data::These::These<A, B>& t) {
        return t.these([&](const A& a) -> M { return f(a); }, [&](const B& b) -> M { return g(b); },
                       [&](const A& a, const B& b) -> M {
                           // Separate locals make f run before g; as arguments of one call their
                           // order would be unspecified.
                           M l = f(a);
                           M r = g(b);
                           return qz::mappend<M>(std::move(l), std::move(r));
                       });
    }
    template <class F, class G, class C, class A, class B>
    static C bifoldr(F f, G g, C z, const Data::These::These<A, B>& t) {
        // The right value meets z first. With f and g both subtracting, These_{10, 3} and z = 1
        // give 10 - (3 - 1) = 8. Only one handler runs, so z is moved from once.
        return t.these([&](const A& a) -> C { return f(a, std::move(z)); },
                       [&](const B& b) -> C { return g(b, std::move(z)); },
                       [&](const A& a, const B& b) -> C { return f(a, g(b, std::move(z))); });
    }
    template <class F, class G, class C, class A, class B>
    static C bifoldl(F f, G g, C z, const Data::These::These<A, B>& t) {
        // The left value meets z first: the same subtraction gives (1 - 10) - 3 = -12.
        return t.these([&](const A& a) -> C { return f(std::move(z), a); },
                       [&](const B& b) -> C { return g(std::move(z), b); },
                       [&](const A& a, const B& b) -> C { return g(f(std::move(z), a), b); });
    }
};

} // namespace qz
