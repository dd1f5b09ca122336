/*
 * Plugs the root-finding types into the library's class templates by specialising them. RootF
 * stands for Root without its element, and the classes over type constructors are specialised on
 * it, mostly as forwards to functions of the root-finding module. The two parameter records share
 * ParamData and ParamGeneric, and the two step types share StepData and StepGeneric, which receive
 * member pointers or constructor functions as template arguments. What ties the descriptions
 * together is the position of a constructor: the readers' tables, the Data instances and the
 * Generic variants list constructors in the same order, so a change to one has to be made in the
 * others.
 */
#pragma once
// Reading, run-time type identity, generic descriptions (Data) and structural representations
// (Generic) of the root-finding types. Included at the end of Numeric/RootFinding.hpp.
#include "Numeric/Numbrel/Internal/Described.hpp"
#include "Numeric/RootFinding.hpp"

#include "Data/Data.hpp"
#include "Data/Typeable.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Generic.hpp"
#include "qz/Traversable.hpp"
#include "qz/Read.hpp"

#include <array>
#include <functional>
#include <optional>
#include <tuple>
#include <type_traits>
#include <variant>

namespace qz::Numeric::RootFinding {
// Root as a constructor tag, for the classes over type constructors and the typed casts.
struct RootF {
    // Puts the element type back: RootF::apply<double> is Root<double>.
    template <class A>
    using apply = Root<A>;
};
const Data::Typeable::TyCon& rootTyCon();
} // namespace qz::Numeric::RootFinding

// The way back from RootF::apply: given a Root<A>, it names the tag that the class instances are
// specialised on.
template <class A>
struct qz::TagOfTrait<qz::Numeric::RootFinding::Root<A>> {
    using type = qz::Numeric::RootFinding::RootF;
};

// ---- Functor, Applicative, Monad, Alternative, MonadPlus, Foldable, Traversable
//
// Each method is this module's function of that name. A second operand that the operation may
// skip (of `<*>`, `liftA2`, `*>`, `<*`, `<|>`) may be given as a callable returning it, run only
// when the first operand does not decide the result.

template <>
struct qz::FunctorInstance<qz::Numeric::RootFinding::RootF> : qz::FunctorDefaults<qz::Numeric::RootFinding::RootF> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const qz::Numeric::RootFinding::Root<A>& r) {
        // The full qualification matters: a plain fmap here would find this member, not the
        // module's function. The same holds for the other forwards below.
        return qz::Numeric::RootFinding::fmap(std::forward<Fn>(f), r);
    }
    template <class B, class A>
    static auto replace(B b, const qz::Numeric::RootFinding::Root<A>& r) {
        return qz::Numeric::RootFinding::constAs(std::move(b), r);
    }
};
template <>
struct qz::ApplicativeInstance<qz::Numeric::RootFinding::RootF> {
    template <class A>
    static auto pure(A&& x) {
        return qz::Numeric::RootFinding::pure(std::forward<A>(x));
    }
    // ra is forwarded untouched, so it may be a Root or a callable that yields one; the module's
    // ap tells them apart.
    template <class G, class RA>
    static auto ap(const qz::Numeric::RootFinding::Root<G>& rf, RA&& ra) {
        return qz::Numeric::RootFinding::ap(rf, std::forward<RA>(ra));
    }
    template <class Fn, class A, class RB>
    static auto liftA2(Fn&& f, const qz::Numeric::RootFinding::Root<A>& ra, RB&& rb) {
        return qz::Numeric::RootFinding::liftA2(std::forward<Fn>(f), ra, std::forward<RB>(rb));
    }
    template <class A, class RB>
    static auto then_(const qz::Numeric::RootFinding::Root<A>& ra, RB&& rb) {
        return qz::Numeric::RootFinding::then_(ra, std::forward<RB>(rb));
    }
    template <class A, class RB>
    static auto before(const qz::Numeric::RootFinding::Root<A>& ra, RB&& rb) {
        return qz::Numeric::RootFinding::before(ra, std::forward<RB>(rb));
    }
};
template <>
struct qz::MonadInstance<qz::Numeric::RootFinding::RootF> {
    template <class A, class K>
    static auto bind(const qz::Numeric::RootFinding::Root<A>& m, K&& k) {
        return qz::Numeric::RootFinding::bind(m, std::forward<K>(k));
    }
};
template <>
struct qz::AlternativeInstance<qz::Numeric::RootFinding::RootF> {
    // No argument mentions A, so the caller has to name it, as in empty<double>().
    template <class A>
    static auto empty() {
        return qz::Numeric::RootFinding::empty<A>();
    }
    template <class A, class RB>
    static auto alt(const qz::Numeric::RootFinding::Root<A>& ra, RB&& rb) {
        return qz::Numeric::RootFinding::alt(ra, std::forward<RB>(rb));
    }
    template <class A>
    static auto some(const qz::Numeric::RootFinding::Root<A>& v) {
        return qz::Numeric::RootFinding::some(v);
    }
    template <class A>
    static auto many(const qz::Numeric::RootFinding::Root<A>& v) {
        return qz::Numeric::RootFinding::many(v);
    }
};
template <>
struct qz::MonadPlusInstance<qz::Numeric::RootFinding::RootF> : qz::MonadPlusDefaults<qz::Numeric::RootFinding::RootF> {};
// One element in a Root, none in a failure. foldMap and fold give the element itself, not the
// element appended to mempty: with one element there is nothing to combine (a floating Sum of
// -0.0 stays -0.0); foldMap' keeps the class's mempty <> f x.
template <>
struct qz::FoldableInstance<qz::Numeric::RootFinding::RootF> : qz::FoldableDefaults<qz::Numeric::RootFinding::RootF> {
    // Returns false only if f was called and returned false. With f testing x < 5, Root 3 gives
    // true and Root 7 gives false, while a failure gives true without calling f.
    template <class A, class Fn>
    static bool each(const qz::Numeric::RootFinding::Root<A>& r, Fn&& f) {
        return !r.isRoot() || f(r.value());
    }
    // M comes first in the template list because it cannot be deduced and must be named by the
    // caller. The result of f is converted to M, and mempty is built only for a failure.
    template <class M, class Fn, class A>
    static M foldMap(Fn&& f, const qz::Numeric::RootFinding::Root<A>& r) {
        if (!r.isRoot()) return qz::mempty<M>();
        return M(std::forward<Fn>(f)(r.value()));
    }
    template <class A>
    static A fold(const qz::Numeric::RootFinding::Root<A>& r) {
        if (!r.isRoot()) return qz::mempty<A>();
        return r.value();
    }
};
// Root's bind calls its continuation at once or never, so the loops over actions (traverse,
// mapM_, foldlM, ...) step through Root results and stop at the first failure, which is the
// result: f is not applied to the elements after it.
template <>
struct qz::detail::AtOnce<qz::Numeric::RootFinding::RootF> {
    static constexpr bool value = true;
    // Null means failure. Otherwise the pointer refers to the element behind m.value(), so it
    // should not be used after m is gone.
    template <class B>
    static const B* valueOf(const qz::Numeric::RootFinding::Root<B>& m) noexcept {
        return m.isRoot() ? &m.value() : nullptr;
    }
    // Gives a failure a new element type, which is possible because a failure holds no element. It
    // is meant for an m whose valueOf is null; R is named by the caller.
    template <class R, class B>
    static qz::Numeric::RootFinding::Root<R> failAs(const qz::Numeric::RootFinding::Root<B>& m) {
        return qz::Numeric::RootFinding::Root<R>::failureOf(m);
    }
};
// A failure comes back wrapped in the context's pure; a Root x is Root mapped over f x.
template <>
struct qz::TraversableInstance<qz::Numeric::RootFinding::RootF> : qz::TraversableDefaults<qz::Numeric::RootFinding::RootF> {
    // B is the element type inside the context that f returns. It is worked out from f's result
    // type alone, so it is known even when r is a failure and f is not called.
    template <class G, class Fn, class A>
    static auto traverse(Fn&& f, const qz::Numeric::RootFinding::Root<A>& r) {
        using B = ElemIn<G, std::decay_t<std::invoke_result_t<Fn&, const A&>>>;
        using R = qz::Numeric::RootFinding::Root<B>;
        // Both returns name App<G, R> explicitly, because the deduced return type has to be the
        // same on each path.
        if (!r.isRoot()) return App<G, R>(ApplicativeInstance<G>::pure(R::failureOf(r)));
        // f runs once and its context decides the shape of the result: if f gives a list of 1 and
        // 2, the result is a list of Root 1 and Root 2.
        return App<G, R>(FunctorInstance<G>::fmap([](B b) { return R(std::move(b)); }, f(r.value())));
    }
};

// ---- Run-time type identity

template <>
struct qz::Data::Typeable::TypeableInstance<qz::Numeric::RootFinding::RootF> {
    // The constructor with no arguments. dataCast1 below compares against exactly this form, so
    // the two have to stay the same.
    static SomeTypeRep typeRep() { return mkTrCon(qz::Numeric::RootFinding::rootTyCon(), {}); }
};
template <qz::Data::Typeable::Typeable A>
struct qz::Data::Typeable::TypeableInstance<qz::Numeric::RootFinding::Root<A>> {
    // The same constructor applied to the representation of A, which is why A itself must be
    // Typeable.
    static SomeTypeRep typeRep() { return applyTyCon<A>(qz::Numeric::RootFinding::rootTyCon()); }
};
QZ_TYPEABLE(qz::Numeric::RootFinding::Tolerance, "numbrel", "Numeric.RootFinding", "Tolerance")
QZ_TYPEABLE(qz::Numeric::RootFinding::RiddersParam, "numbrel", "Numeric.RootFinding", "RiddersParam")
QZ_TYPEABLE(qz::Numeric::RootFinding::NewtonParam, "numbrel", "Numeric.RootFinding", "NewtonParam")
QZ_TYPEABLE(qz::Numeric::RootFinding::RiddersStep, "numbrel", "Numeric.RootFinding", "RiddersStep")
QZ_TYPEABLE(qz::Numeric::RootFinding::NewtonStep, "numbrel", "Numeric.RootFinding", "NewtonStep")

// ---- Reading

namespace qz {
template <class A>
    requires Read<A>
struct ReadInstance<Numeric::RootFinding::Root<A>> : ReadDefaults<Numeric::RootFinding::Root<A>> {
    using R = Numeric::RootFinding::Root<A>;
    // The two failures have no field and are accepted at any precedence, while Root needs p <= 10.
    // Since the element is read at 11, a nested value needs its own parentheses: "Root (Root 1)"
    // reads as a Root of a Root, but in "Root Root 1" the inner reader sees 11 > 10 and returns
    // nothing.
    static ReadS<R> readsPrec(Int d, std::u32string_view s) {
        return parens(
            [](Int p, std::u32string_view in) {
                ReadS<R> out;
                auto w = lexP(in);
                if (!w || w->first.kind != Lexeme::Kind::Ident) return out;
                if (w->first.text == U"NotBracketed") {
                    out.emplace_back(Numeric::RootFinding::NotBracketed{}, w->second);
                } else if (w->first.text == U"SearchFailed") {
                    out.emplace_back(Numeric::RootFinding::SearchFailed{}, w->second);
                } else if (w->first.text == U"Root" && p <= 10) {
                    // One result per reading of the element, so an ambiguous element gives several
                    // and an unreadable one gives none.
                    for (auto& [x, rest] : ReadInstance<A>::readsPrec(11, w->second)) out.emplace_back(R(std::move(x)), rest);
                }
                return out;
            },
            d, s);
    }
};
// Declares a full specialisation whose readsPrec is an ordinary, non-template function, defined
// once in Instances.cpp. The declaration has to be seen before the first use of the instance for
// that type.
#define QZ_NUMBREL_READ(T)                                                                         \
    template <>                                                                                    \
    struct ReadInstance<Numeric::RootFinding::T> : ReadDefaults<Numeric::RootFinding::T> {         \
        static ReadS<Numeric::RootFinding::T> readsPrec(Int d, std::u32string_view s);             \
    };
QZ_NUMBREL_READ(Tolerance)
QZ_NUMBREL_READ(RiddersParam)
QZ_NUMBREL_READ(NewtonParam)
QZ_NUMBREL_READ(RiddersStep)
QZ_NUMBREL_READ(NewtonStep)
#undef QZ_NUMBREL_READ
} // namespace qz

// ---- Generic descriptions

namespace qz::Numeric::RootFinding::detail {
using Numbrel::Internal::constrOf;
using Numbrel::Internal::curried;
using Numbrel::Internal::Described;
// Returns Tolerance, not RelTol, so that relTol and absTol have one function type and can be the
// two arms of the conditional expressions in the Data instance.
inline Tolerance relTol(double x) { return RelTol{x}; }
// The two-field constructor of a step type itself, as a function.
template <class S>
S twoFieldStep(double a, double b) {
    // A constructor has no address, so this wrapper is what gets passed where a function pointer
    // such as Two0 is wanted.
    return S(a, b);
}
inline Tolerance absTol(double x) { return AbsTol{x}; }
// The record constructor taking one argument at a time: the limit first, giving a function that
// waits for the tolerance. The folds need this form because k supplies a single field per call.
template <class P>
std::function<std::function<P(Tolerance)>(Int)> paramFunction() {
    // n is captured by value, so the inner function stays valid after the outer call has returned.
    return [](Int n) { return std::function<P(Tolerance)>([n](Tolerance t) { return P{n, t}; }); };
}
} // namespace qz::Numeric::RootFinding::detail

template <qz::Data::Data_::Data A>
struct qz::Data::Data_::DataInstance<qz::Numeric::RootFinding::Root<A>>
    : qz::Data::Data_::DataDefaults<qz::Numeric::RootFinding::Root<A>> {
    using R = qz::Numeric::RootFinding::Root<A>;
    // Wraps construction from an element in a function object, the form in which z receives the
    // constructor in both folds.
    static std::function<R(A)> rootFunction() {
        return [](A x) { return R(std::move(x)); };
    }
    // z lifts the bare constructor and k applies it to the one field. A failure has no field to
    // feed to k, so the whole value goes through z. C appears in no argument and must be named by
    // the caller.
    template <class C, class K, class Z>
    static App<C, R> gfoldl(K&& k, Z&& z, const R& r) {
        if (r.isRoot()) return k(z(rootFunction()), r.value());
        return z(r);
    }
    // Builds a value from a constructor description alone. There is no element to hand over, so k
    // receives type_identity<A> to tell it which type to produce. The index counts from 1 here:
    // NotBracketed 1, SearchFailed 2, and Root in the default branch.
    template <class C, class K, class Z>
    static App<C, R> gunfold(K&& k, Z&& z, const Constr& c) {
        switch (constrIndex(c)) {
        case 1: return z(R(qz::Numeric::RootFinding::NotBracketed{}));
        case 2: return z(R(qz::Numeric::RootFinding::SearchFailed{}));
        default: return k(std::type_identity<A>{}, z(rootFunction()));
        }
    }
    // The tag's numeric value serves as a position counted from 0, one less than the index gunfold
    // switches on. Reordering the tags would make a value describe itself as another constructor.
    static Constr toConstr(const R& r) {
        return qz::Numeric::RootFinding::detail::constrOf(qz::Numeric::RootFinding::detail::Described::Root,
                                                          static_cast<std::size_t>(r.tag()));
    }
    // Only the type of the argument matters. The call is qualified because this member hides the
    // function of the same name.
    static DataType dataTypeOf(const R&) {
        return qz::Numeric::Numbrel::Internal::dataTypeOf(qz::Numeric::RootFinding::detail::Described::Root);
    }
    // The typed cast of a one-parameter constructor: f at the element type when T1 is Root.
    template <class T1, class C, class F>
    static std::optional<App<C, R>> dataCast1(F&& f) {
        // The tests are nested, not joined with &&, because App<T1, A> in the second may not even
        // be well formed unless T1 applies to A.
        if constexpr (detail::AppliesTo<T1, A>) {
            if constexpr (std::is_same_v<App<T1, A>, R>) {
                // Getting the right type when applied to A is not enough: T1 must also identify
                // itself at run time as the bare Root constructor.
                if (Typeable::someTypeRep<T1>() == Typeable::mkTrCon(qz::Numeric::RootFinding::rootTyCon(), {}))
                    return f(std::type_identity<A>{});
            }
        }
        // Reached for any other T1, without f having been called.
        return std::nullopt;
    }
};

template <>
struct qz::Data::Data_::DataInstance<qz::Numeric::RootFinding::Tolerance>
    : qz::Data::Data_::DataDefaults<qz::Numeric::RootFinding::Tolerance> {
    using T = qz::Numeric::RootFinding::Tolerance;
    // Both constructors have one number, so a single k step is enough and only the function given
    // to z differs.
    template <class C, class K, class Z>
    static App<C, T> gfoldl(K&& k, Z&& z, const T& t) {
        using namespace qz::Numeric::RootFinding::detail;
        return k(z(curried(t.isRelTol() ? relTol : absTol)), t.value());
    }
    template <class C, class K, class Z>
    static App<C, T> gunfold(K&& k, Z&& z, const Constr& c) {
        using namespace qz::Numeric::RootFinding::detail;
        // Index 1 selects RelTol and any other index AbsTol.
        return k(std::type_identity<double>{}, z(curried(constrIndex(c) == 1 ? relTol : absTol)));
    }
    static Constr toConstr(const T& t) {
        using namespace qz::Numeric::RootFinding::detail;
        // Positions count from 0 here, so RelTol is 0, matching index 1 in gunfold.
        return constrOf(Described::Tolerance, t.isRelTol() ? 0 : 1);
    }
    static DataType dataTypeOf(const T&) {
        return qz::Numeric::Numbrel::Internal::dataTypeOf(qz::Numeric::Numbrel::Internal::Described::Tolerance);
    }
};

namespace qz::Numeric::RootFinding::detail {
// The two parameter records: the limit, then the tolerance.
template <class P, Described Which, Int P::*Limit, Tolerance P::*Tol>
struct ParamData : Data::Data_::DataDefaults<P> {
    // The inner k supplies the limit and the outer one the tolerance, the order in which
    // paramFunction takes them. The member pointers let one body serve both records.
    template <class C, class K, class Z>
    static App<C, P> gfoldl(K&& k, Z&& z, const P& p) {
        return k(k(z(paramFunction<P>()), p.*Limit), p.*Tol);
    }
    // A record has one constructor, so its index is computed and then dropped. The two fields are
    // requested in the same order as in gfoldl, Int and then Tolerance.
    template <class C, class K, class Z>
    static App<C, P> gunfold(K&& k, Z&& z, const Data::Data_::Constr& c) {
        (void)Data::Data_::constrIndex(c);
        return k(std::type_identity<Tolerance>{}, k(std::type_identity<Int>{}, z(paramFunction<P>())));
    }
    // The value is ignored, since position 0 is the only one.
    static Data::Data_::Constr toConstr(const P&) { return constrOf(Which, 0); }
    static Data::Data_::DataType dataTypeOf(const P&) { return Numbrel::Internal::dataTypeOf(Which); }
};

// The step types: two-field steps (positions 0 and 1), the one-field root (2), no bracket (3).
template <class S, Described Which, S (*Two0)(double, double), S (*Two1)(double, double), S (*One)(double), S (*None)()>
struct StepData : Data::Data_::DataDefaults<S> {
    // Rebuilds s from its parts, feeding the fields to the curried constructor from left to right.
    // For kind 0 with a = 1 and b = 2, z lifts Two0, the inner k supplies 1 and the outer k
    // supplies 2. Kind 2 uses a alone, and the fieldless kind passes s through z whole.
    template <class C, class K, class Z>
    static App<C, S> gfoldl(K&& k, Z&& z, const S& s) {
        switch (static_cast<int>(s.kind)) {
        case 0: return k(k(z(curried(Two0)), s.a), s.b);
        case 1: return k(k(z(curried(Two1)), s.a), s.b);
        case 2: return k(z(curried(One)), s.a);
        default: return z(s);
        }
    }
    // The cases sit one above those of gfoldl because the constructor index counts from 1: kind 2,
    // the one-field root, is case 3 here. dbl carries no number; it only tells k that the next
    // field is a double.
    template <class C, class K, class Z>
    static App<C, S> gunfold(K&& k, Z&& z, const Data::Data_::Constr& c) {
        constexpr std::type_identity<double> dbl{};
        switch (Data::Data_::constrIndex(c)) {
        case 1: return k(dbl, k(dbl, z(curried(Two0))));
        case 2: return k(dbl, k(dbl, z(curried(Two1))));
        case 3: return k(dbl, z(curried(One)));
        // Takes in the fourth constructor; None() builds its value, as there is no field to ask k
        // for.
        default: return z(None());
        }
    }
    // The numeric value of kind is the position counted from 0, so the enumerators have to keep
    // the order of the template's constructor arguments.
    static Data::Data_::Constr toConstr(const S& s) { return constrOf(Which, static_cast<std::size_t>(s.kind)); }
    static Data::Data_::DataType dataTypeOf(const S&) { return Numbrel::Internal::dataTypeOf(Which); }
};
} // namespace qz::Numeric::RootFinding::detail

// The limit and tolerance pointers have different types, so passing them in the wrong order does
// not compile.
template <>
struct qz::Data::Data_::DataInstance<qz::Numeric::RootFinding::RiddersParam>
    : qz::Numeric::RootFinding::detail::ParamData<qz::Numeric::RootFinding::RiddersParam,
                                                  qz::Numeric::Numbrel::Internal::Described::RiddersParam,
                                                  &qz::Numeric::RootFinding::RiddersParam::riddersMaxIter,
                                                  &qz::Numeric::RootFinding::RiddersParam::riddersTol> {};
template <>
struct qz::Data::Data_::DataInstance<qz::Numeric::RootFinding::NewtonParam>
    : qz::Numeric::RootFinding::detail::ParamData<qz::Numeric::RootFinding::NewtonParam,
                                                  qz::Numeric::Numbrel::Internal::Described::NewtonParam,
                                                  &qz::Numeric::RootFinding::NewtonParam::newtonMaxIter,
                                                  &qz::Numeric::RootFinding::NewtonParam::newtonTol> {};
// Arguments follow the positions in StepData. The first two constructor functions share a type, so
// exchanging them would compile and silently swap the two kinds when a value is folded or rebuilt.
template <>
struct qz::Data::Data_::DataInstance<qz::Numeric::RootFinding::RiddersStep>
    : qz::Numeric::RootFinding::detail::StepData<
          qz::Numeric::RootFinding::RiddersStep, qz::Numeric::Numbrel::Internal::Described::RiddersStep,
          qz::Numeric::RootFinding::detail::twoFieldStep<qz::Numeric::RootFinding::RiddersStep>,
          qz::Numeric::RootFinding::RiddersBisect,
          qz::Numeric::RootFinding::RiddersRoot, qz::Numeric::RootFinding::RiddersNoBracket> {};
// Same layout as for RiddersStep, with the same need to keep the two-field constructors in order.
template <>
struct qz::Data::Data_::DataInstance<qz::Numeric::RootFinding::NewtonStep>
    : qz::Numeric::RootFinding::detail::StepData<
          qz::Numeric::RootFinding::NewtonStep, qz::Numeric::Numbrel::Internal::Described::NewtonStep,
          qz::Numeric::RootFinding::detail::twoFieldStep<qz::Numeric::RootFinding::NewtonStep>,
          qz::Numeric::RootFinding::NewtonBisection,
          qz::Numeric::RootFinding::NewtonRoot, qz::Numeric::RootFinding::NewtonNoBracket> {};

// ---- Structural representations: one alternative per constructor, the fields in order; `to`
// rebuilds through the constructors, which evaluate every field.

namespace qz::Numeric::RootFinding::detail {
// These tables are inline so that all sources including this header share one definition of each.
inline constexpr FieldInfo strictField{"", true};
// The array length is the number of fields of the constructors that use it: one here, two in
// twoStrict.
inline constexpr std::array<FieldInfo, 1> oneStrict{strictField};
inline constexpr std::array<FieldInfo, 2> twoStrict{strictField, strictField};
// The names are spelled as in the record reader in Instances.cpp, and renaming a field means
// changing both.
inline constexpr std::array<FieldInfo, 2> riddersFields{FieldInfo{"riddersMaxIter", true}, FieldInfo{"riddersTol", true}};
inline constexpr std::array<FieldInfo, 2> newtonFields{FieldInfo{"newtonMaxIter", true}, FieldInfo{"newtonTol", true}};

// Converts a step to and from a variant with one alternative per kind. The first two alternatives
// are the same tuple type, so the kind lives only in the variant's index, and access by type would
// not compile.
template <class S, S (*Two0)(double, double), S (*Two1)(double, double), S (*One)(double), S (*None)()>
struct StepGeneric {
    using Rep = std::variant<std::tuple<double, double>, std::tuple<double, double>, std::tuple<double>, std::tuple<>>;
    static Rep from(const S& s) {
        switch (static_cast<int>(s.kind)) {
        // in_place_index fixes the alternative explicitly; a plain pair of doubles could not say
        // whether it belongs to 0 or 1.
        case 0: return Rep(std::in_place_index<0>, s.a, s.b);
        case 1: return Rep(std::in_place_index<1>, s.a, s.b);
        // b is left out, as this kind has a single field.
        case 2: return Rep(std::in_place_index<2>, s.a);
        default: return Rep(std::in_place_index<3>);
        }
    }
    // The inverse of from. std::apply spreads the tuple over the constructor's parameters: index 1
    // holding (1, 2) becomes Two1(1, 2), and index 3 has nothing to spread.
    static S to(const Rep& r) {
        switch (r.index()) {
        case 0: return std::apply(Two0, std::get<0>(r));
        case 1: return std::apply(Two1, std::get<1>(r));
        case 2: return std::apply(One, std::get<2>(r));
        default: return None();
        }
    }
};
// With a single constructor there is nothing to choose between, so the representation is a plain
// tuple and not a variant.
template <class P, Int P::*Limit, Tolerance P::*Tol>
struct ParamGeneric {
    using Rep = std::tuple<Int, Tolerance>;
    static Rep from(const P& p) { return Rep(p.*Limit, p.*Tol); }
    // Filled by position, so the tuple must keep the limit before the tolerance, as P's own
    // initialiser expects.
    static P to(const Rep& r) { return P{std::get<0>(r), std::get<1>(r)}; }
};
} // namespace qz::Numeric::RootFinding::detail

template <class A>
struct qz::GenericInstance<qz::Numeric::RootFinding::Root<A>> {
    using R = qz::Numeric::RootFinding::Root<A>;
    using Rep = std::variant<std::tuple<>, std::tuple<>, std::tuple<A>>;
    // The two failures are both empty tuples, told apart by index alone.
    static Rep from(const R& r) {
        switch (r.tag()) {
        case R::Tag::NotBracketed: return Rep(std::in_place_index<0>);
        case R::Tag::SearchFailed: return Rep(std::in_place_index<1>);
        default: return Rep(std::in_place_index<2>, r.value());
        }
    }
    // r is taken by value so that a caller's temporary can be moved in and its element moved on.
    static R to(Rep r) {
        switch (r.index()) {
        case 0: return qz::Numeric::RootFinding::NotBracketed{};
        case 1: return qz::Numeric::RootFinding::SearchFailed{};
        // The inner get picks the alternative and the outer one its only field. Because r is
        // moved, both yield rvalues and the element is moved into the Root, not copied.
        default: return R(std::get<0>(std::get<2>(std::move(r))));
        }
    }
    // Entry i describes alternative i of Rep, so the two lists must be kept in step.
    static constexpr std::array<ConstructorInfo, 3> constructors{{
        {"NotBracketed", {}},
        {"SearchFailed", {}},
        {"Root", qz::Numeric::RootFinding::detail::oneStrict},
    }};
};
template <>
struct qz::GenericInstance<qz::Numeric::RootFinding::Tolerance> {
    using T = qz::Numeric::RootFinding::Tolerance;
    using Rep = std::variant<std::tuple<double>, std::tuple<double>>;
    // Both alternatives hold one double, so the index is the only thing that keeps a relative 0.5
    // apart from an absolute 0.5.
    static Rep from(const T& t) {
        if (t.isRelTol()) return Rep(std::in_place_index<0>, t.value());
        return Rep(std::in_place_index<1>, t.value());
    }
    static T to(const Rep& r) {
        // The inner get selects the alternative and throws std::bad_variant_access if another one
        // is active, hence the index test first; the outer get takes the number.
        if (r.index() == 0) return qz::Numeric::RootFinding::RelTol{std::get<0>(std::get<0>(r))};
        return qz::Numeric::RootFinding::AbsTol{std::get<0>(std::get<1>(r))};
    }
    // Same order as the alternatives: RelTol at 0, AbsTol at 1.
    static constexpr std::array<ConstructorInfo, 2> constructors{{
        {"RelTol", qz::Numeric::RootFinding::detail::oneStrict},
        {"AbsTol", qz::Numeric::RootFinding::detail::oneStrict},
    }};
};
template <>
struct qz::GenericInstance<qz::Numeric::RootFinding::RiddersParam>
    : qz::Numeric::RootFinding::detail::ParamGeneric<qz::Numeric::RootFinding::RiddersParam,
                                                     &qz::Numeric::RootFinding::RiddersParam::riddersMaxIter,
                                                     &qz::Numeric::RootFinding::RiddersParam::riddersTol> {
    // Only the two parameter types, whose fields have names, set the trailing members of this
    // entry; the other tables leave them at their defaults.
    static constexpr std::array<ConstructorInfo, 1> constructors{{
        {"RiddersParam", qz::Numeric::RootFinding::detail::riddersFields, {}, true},
    }};
};
template <>
struct qz::GenericInstance<qz::Numeric::RootFinding::NewtonParam>
    : qz::Numeric::RootFinding::detail::ParamGeneric<qz::Numeric::RootFinding::NewtonParam,
                                                     &qz::Numeric::RootFinding::NewtonParam::newtonMaxIter,
                                                     &qz::Numeric::RootFinding::NewtonParam::newtonTol> {
    // newtonFields lists the limit before the tolerance, matching the tuple in ParamGeneric.
    static constexpr std::array<ConstructorInfo, 1> constructors{{
        {"NewtonParam", qz::Numeric::RootFinding::detail::newtonFields, {}, true},
    }};
};
// Takes the constructor functions in the same order as the StepData instance above, so both views
// number the kinds alike.
template <>
struct qz::GenericInstance<qz::Numeric::RootFinding::RiddersStep>
    : qz::Numeric::RootFinding::detail::StepGeneric<
          qz::Numeric::RootFinding::RiddersStep,
          qz::Numeric::RootFinding::detail::twoFieldStep<qz::Numeric::RootFinding::RiddersStep>,
          qz::Numeric::RootFinding::RiddersBisect, qz::Numeric::RootFinding::RiddersRoot,
          qz::Numeric::RootFinding::RiddersNoBracket> {
    // Entry i names the constructor that StepGeneric::to calls for index i; the names are also
    // those the reader's table accepts.
    static constexpr std::array<ConstructorInfo, 4> constructors{{
        {"RiddersStep", qz::Numeric::RootFinding::detail::twoStrict},
        {"RiddersBisect", qz::Numeric::RootFinding::detail::twoStrict},
        {"RiddersRoot", qz::Numeric::RootFinding::detail::oneStrict},
        {"RiddersNoBracket", {}},
    }};
};
template <>
struct qz::GenericInstance<qz::Numeric::RootFinding::NewtonStep>
    : qz::Numeric::RootFinding::detail::StepGeneric<
          qz::Numeric::RootFinding::NewtonStep,
          qz::Numeric::RootFinding::detail::twoFieldStep<qz::Numeric::RootFinding::NewtonStep>,
          qz::Numeric::RootFinding::NewtonBisection, qz::Numeric::RootFinding::NewtonRoot,
          qz::Numeric::RootFinding::NewtonNoBracket> {
    // The field table of each entry has to be as long as the matching tuple in Rep: 2, 2, 1 and 0
    // fields.
    static constexpr std::array<ConstructorInfo, 4> constructors{{
        {"NewtonStep", qz::Numeric::RootFinding::detail::twoStrict},
        {"NewtonBisection", qz::Numeric::RootFinding::detail::twoStrict},
        {"NewtonRoot", qz::Numeric::RootFinding::detail::oneStrict},
        {"NewtonNoBracket", {}},
    }};
};
