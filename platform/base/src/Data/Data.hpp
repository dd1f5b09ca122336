#pragma once
// Generic descriptions of data (the runtime's `Data` class): generic code folds over, rebuilds,
// queries and transforms values of any type through them without knowing the type.
//
// A data type is described by a `DataType` (its name and representation: algebraic with its
// constructors, machine integers, characters, or none), a constructor by a `Constr` (its
// representation, name, field labels, fixity and the data type it belongs to). An algebraic
// data type and its constructors refer to each other; `mkDataType` therefore takes its
// constructor list as a computation run on first demand, and `mkConstr` finds its index by
// name in that list when asked:
//
//     const DataType& pointType() {
//         static const DataType t = mkDataType(U"Geo.Point", [] { return std::vector{pointConstr()}; });
//         return t;
//     }
//     const Constr& pointConstr() {
//         static const Constr c = mkConstr(pointType(), U"Point", {U"x", U"y"}, Fixity::Prefix);
//         return c;
//     }
//
// `Data<T>` is an instance table `DataInstance<T>` (Typeable<T> is its superclass). The
// polymorphic arguments of the class become generic callables:
//   gfoldl<C>(k, z, x)   C is a constructor tag (apply<A>). z(g) lifts a constructor function or
//                        a value g into App<C, G>; k(cf, d) combines cf : App<C, function<B(D)>>
//                        with the field d (a const D&, described by DataInstance<D>) into
//                        App<C, B>. Constructor functions of several fields are curried
//                        std::functions, fields are passed left to right.
//   gunfold<C, T>(k, z, c)  z as above; k(std::type_identity<B>{}, cf) turns
//                        cf : App<C, function<R(B)>> into App<C, R>, producing the field itself.
//   dataCast1<T1, C>(f)  T1 a one-parameter tag; f(std::type_identity<D>{}) gives
//                        App<C, App<T1, D>>. dataCast2<T2, C>(f): f(type_identity<D>,
//                        type_identity<E>) gives App<C, App2<T2, D, E>>.
// The traversal defaults (`gmapT`, `gmapQl`, `gmapQr`, `gmapQ`, `gmapQi`, `gmapM`, `gmapMp`,
// `gmapMo`) are carried out through the instance's gfoldl (DataDefaults<T>); their f is a
// generic callable applied to each field, f(d). Monadic ones take the monad as a tag M with
// static `pure` and `bind`; gmapMp and gmapMo also need `mzero<A>()` and `mplus(a, b)`.
//
// Instances here: Int, Char, lists (std::vector<A> and std::u32string), pairs.
//
// The namespace is the module's name with a trailing underscore: a namespace qz::Data::Data
// would capture every `Data::...` written inside another qz::Data namespace.
#include "Data/Typeable.hpp"
#include "qz/CallStack.hpp"
#include "qz/Exception.hpp"
#include "qz/Functor.hpp"
#include "qz/Lazy.hpp"
#include "qz/Show.hpp"
#include "qz/Tag.hpp"
#include "qz/Types.hpp"

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace qz::Data::Data_ {
using qz::Char;

using String = std::u32string;

enum class Fixity { Prefix, Infix };

// How a data type is represented (the constructor list of an algebraic type is dataTypeConstrs).
enum class DataRep { AlgRep, IntRep, FloatRep, CharRep, NoRep };

// How a constructor is represented: its 1-based index in an algebraic type, or the value of a
// machine integer, floating-point number or character. A floating-point value is kept as the
// double it is (every Float and Double value is one exactly), not as a ratio.
struct AlgConstr {
    Int index;
    friend bool operator==(const AlgConstr&, const AlgConstr&) = default;
};
struct IntConstr {
    Int value;
    friend bool operator==(const IntConstr&, const IntConstr&) = default;
};
struct CharConstr {
    Char value;
    friend bool operator==(const CharConstr&, const CharConstr&) = default;
};
struct FloatConstr {
    Double value;
    friend bool operator==(const FloatConstr&, const FloatConstr&) = default;
};
using ConstrRep = std::variant<AlgConstr, IntConstr, FloatConstr, CharConstr>;

class Constr;

namespace detail {
struct ConstrNode;
struct DataTypeNode;
} // namespace detail

// A data type description. Copies share one immutable payload.
class DataType {
public:
    explicit DataType(std::shared_ptr<const detail::DataTypeNode> n) : n_(std::move(n)) {}
    const detail::DataTypeNode& node() const noexcept { return *n_; }

private:
    std::shared_ptr<const detail::DataTypeNode> n_;
};

// A constructor description: the constructor's own payload and the data type it belongs to.
class Constr {
public:
    Constr(std::shared_ptr<const detail::ConstrNode> n, DataType t) : n_(std::move(n)), t_(std::move(t)) {}
    const detail::ConstrNode& node() const noexcept { return *n_; }
    const DataType& type() const noexcept { return t_; }

private:
    std::shared_ptr<const detail::ConstrNode> n_;
    DataType t_;
};

namespace detail {
struct ConstrNode {
    bool algebraic = true;
    ConstrRep rep{AlgConstr{0}}; // non-algebraic constructors only; an index is looked up by name
    String name;
    std::vector<String> fields;
    Fixity fixity = Fixity::Prefix;
};
struct DataTypeNode {
    String name;
    DataRep rep = DataRep::NoRep;
    // The constructors' own payloads (not the Constr handles, which point back at the type).
    Lazy<std::vector<std::shared_ptr<const ConstrNode>>> constrs;
};
} // namespace detail

// ---- making descriptions ----------------------------------------------------------------------

// An algebraic data type; its constructors are computed on first demand.
DataType mkDataType(String name, std::function<std::vector<Constr>()> constrs);
DataType mkDataType(String name, std::vector<Constr> constrs);
// A constructor of an algebraic type, found by name among the type's constructors.
Constr mkConstr(const DataType& type, String name, std::vector<String> fields, Fixity fixity);
DataType mkIntType(String name);
DataType mkFloatType(String name);
DataType mkCharType(String name);
// A type whose values are not described (no constructors at all).
DataType mkNoRepType(String name);
// The constructor of a machine integer, floating-point or character value of a type made by
// mkIntType, mkFloatType or mkCharType; raises an error for a type of another representation.
// A floating-point constructor shows as the value does ("1.5", "-0.0", "Infinity").
Constr mkIntegralConstr(const DataType& type, Int value);
Constr mkRealConstr(const DataType& type, Double value);
Constr mkRealConstr(const DataType& type, Float value); // shown as a Float ("0.1")
Constr mkCharConstr(const DataType& type, Char value);

// ---- observing descriptions -------------------------------------------------------------------

const String& dataTypeName(const DataType& t);
DataRep dataTypeRep(const DataType& t);
// The constructors of an algebraic type in index order (empty for any other).
std::vector<Constr> dataTypeConstrs(const DataType& t);
bool isAlgType(const DataType& t);
// The constructor at 1-based index i of an algebraic type; raises an error outside 1..count.
Constr indexConstr(const DataType& t, Int i);
// The largest constructor index of an algebraic type.
Int maxConstrIndex(const DataType& t);

ConstrRep constrRep(const Constr& c);
const DataType& constrType(const Constr& c);
const std::vector<String>& constrFields(const Constr& c);
Fixity constrFixity(const Constr& c);
// The constructor's index within its algebraic data type (from 1); raises an error for a
// constructor of any other kind of type.
Int constrIndex(const Constr& c);
// The constructor's name; the decimal value of an integer constructor, the quoted character of
// a character constructor.
String showConstr(const Constr& c);

// The same representation in data types of the same name.
bool operator==(const Constr& a, const Constr& b);

// ---- the class ----------------------------------------------------------------------------------

template <class T>
struct DataInstance;

template <class T>
concept Data = Typeable::Typeable<T> && requires(const T& x) {
    { DataInstance<T>::toConstr(x) } -> std::convertible_to<Constr>;
    { DataInstance<T>::dataTypeOf(x) } -> std::convertible_to<DataType>;
};

namespace detail {
// gmapQi with an index no field has: the standard library's failure for taking the value out of
// an absent optional value, raised from its own default method.
[[noreturn]] void gmapQiNoField();
[[noreturn]] void gunfoldMismatch(const char* type, const Constr& c);

// The constructor tags the traversal defaults fold with.
struct IdT {
    template <class A>
    using apply = A;
};
template <class R>
struct ConstT {
    template <class A>
    using apply = R;
};
template <class R>
struct QrT {
    template <class A>
    using apply = std::function<R(R)>;
};
template <class U>
struct Qi {
    Int i;
    std::optional<U> q;
};
template <class U>
struct QiT {
    template <class A>
    using apply = Qi<U>;
};
template <class M>
struct MpT {
    template <class A>
    using apply = App<M, std::pair<A, bool>>;
};

template <class T1, class D>
concept AppliesTo = requires { typename App<T1, D>; };
template <class T2, class D, class E>
concept Applies2To = requires { typename App2<T2, D, E>; };
} // namespace detail

// The default methods, all through DataInstance<T>::gfoldl.
template <class T>
struct DataDefaults {
    // No cast for a type that is not a one- or two-parameter constructor applied.
    template <class T1, class C, class F>
    static std::optional<App<C, T>> dataCast1(F&&) {
        return std::nullopt;
    }
    template <class T2, class C, class F>
    static std::optional<App<C, T>> dataCast2(F&&) {
        return std::nullopt;
    }

    // Every field replaced by f of it.
    template <class F>
    static T gmapT(F&& f, const T& x) {
        return DataInstance<T>::template gfoldl<detail::IdT>(
            [&f](auto cf, const auto& d) { return cf(f(d)); }, [](auto g) { return g; }, x);
    }
    // o(...o(o(r, f d1), f d2)..., f dn)
    template <class O, class R, class F>
    static R gmapQl(O&& o, R r, F&& f, const T& x) {
        return DataInstance<T>::template gfoldl<detail::ConstT<R>>(
            [&o, &f](R acc, const auto& d) -> R { return o(std::move(acc), f(d)); },
            [&r](const auto&) -> R { return r; }, x);
    }
    // o(f d1, o(f d2, ... o(f dn, r)))
    template <class O, class R, class F>
    static R gmapQr(O&& o, R r, F&& f, const T& x) {
        std::function<R(R)> run = DataInstance<T>::template gfoldl<detail::QrT<R>>(
            [&o, &f](std::function<R(R)> c, const auto& d) -> std::function<R(R)> {
                return [c = std::move(c), u = f(d), &o](R acc) { return c(o(u, std::move(acc))); };
            },
            [](const auto&) -> std::function<R(R)> { return [](R acc) { return acc; }; }, x);
        return run(std::move(r));
    }
    // [f d1, ..., f dn]
    template <class U, class F>
    static std::vector<U> gmapQ(F&& f, const T& x) {
        std::vector<U> out;
        DataInstance<T>::template gfoldl<detail::ConstT<Unit>>(
            [&f, &out](Unit, const auto& d) {
                out.push_back(f(d));
                return unit;
            },
            [](const auto&) { return unit; }, x);
        return out;
    }
    // f of the field at 0-based index i; only that field is queried.
    template <class U, class F>
    static U gmapQi(Int i, F&& f, const T& x) {
        detail::Qi<U> r = DataInstance<T>::template gfoldl<detail::QiT<U>>(
            [i, &f](detail::Qi<U> acc, const auto& d) -> detail::Qi<U> {
                if (acc.i == i) acc.q.emplace(f(d));
                ++acc.i;
                return acc;
            },
            [](const auto&) { return detail::Qi<U>{0, std::nullopt}; }, x);
        if (!r.q) detail::gmapQiNoField();
        return std::move(*r.q);
    }
    // The action that runs f on each field, left to right, and rebuilds the value.
    template <class M, class F>
    static App<M, T> gmapM(F&& f, const T& x) {
        using Fn = std::decay_t<F>;
        return DataInstance<T>::template gfoldl<M>(
            [fn = Fn(f)](auto c, const auto& d) {
                using D = std::decay_t<decltype(d)>;
                return qz::MonadInstance<M>::bind(std::move(c), [fn, d = D(d)](auto h) {
                    return qz::MonadInstance<M>::bind(fn(d), [h](D d2) { return qz::pure<M>(h(std::move(d2))); });
                });
            },
            [](auto g) { return qz::pure<M>(std::move(g)); }, x);
    }
    // Transforms every field for which f succeeds; fails when it succeeds for none.
    template <class M, class F>
    static App<M, T> gmapMp(F&& f, const T& x) {
        return finishMp<M>(mp<M, false>(std::forward<F>(f), x));
    }
    // Transforms the first field for which f succeeds; fails when it succeeds for none.
    template <class M, class F>
    static App<M, T> gmapMo(F&& f, const T& x) {
        return finishMp<M>(mp<M, true>(std::forward<F>(f), x));
    }

private:
    template <class M, bool OnlyOne, class F>
    static App<M, std::pair<T, bool>> mp(F&& f, const T& x) {
        using Fn = std::decay_t<F>;
        return DataInstance<T>::template gfoldl<detail::MpT<M>>(
            [fn = Fn(f)](auto c, const auto& d) {
                using D = std::decay_t<decltype(d)>;
                return qz::MonadInstance<M>::bind(std::move(c), [fn, d = D(d)](auto hb) {
                    auto h = std::move(hb.first);
                    using B = decltype(h(d));
                    if (OnlyOne && hb.second) return qz::pure<M>(std::pair<B, bool>(h(d), true));
                    auto tried = qz::MonadInstance<M>::bind(fn(d), [h](D d2) { return qz::pure<M>(std::pair<B, bool>(h(std::move(d2)), true)); });
                    return qz::MonadPlusInstance<M>::mplus(std::move(tried), qz::pure<M>(std::pair<B, bool>(h(d), hb.second)));
                });
            },
            [](auto g) { return qz::pure<M>(std::pair<decltype(g), bool>(std::move(g), false)); }, x);
    }
    template <class M>
    static App<M, T> finishMp(App<M, std::pair<T, bool>> r) {
        return qz::MonadInstance<M>::bind(std::move(r), [](std::pair<T, bool> xb) -> App<M, T> {
            if (xb.second) return qz::pure<M>(std::move(xb.first));
            return qz::MonadPlusInstance<M>::template mzero<T>();
        });
    }
};

// ---- dispatching functions ------------------------------------------------------------------

template <class C, Data T, class K, class Z>
auto gfoldl(K&& k, Z&& z, const T& x) {
    return DataInstance<T>::template gfoldl<C>(std::forward<K>(k), std::forward<Z>(z), x);
}
template <class C, Data T, class K, class Z>
auto gunfold(K&& k, Z&& z, const Constr& c) {
    return DataInstance<T>::template gunfold<C>(std::forward<K>(k), std::forward<Z>(z), c);
}
template <Data T>
Constr toConstr(const T& x) {
    return DataInstance<T>::toConstr(x);
}
template <Data T>
DataType dataTypeOf(const T& x) {
    return DataInstance<T>::dataTypeOf(x);
}
template <class T1, class C, Data T, class F>
std::optional<App<C, T>> dataCast1(F&& f) {
    return DataInstance<T>::template dataCast1<T1, C>(std::forward<F>(f));
}
template <class T2, class C, Data T, class F>
std::optional<App<C, T>> dataCast2(F&& f) {
    return DataInstance<T>::template dataCast2<T2, C>(std::forward<F>(f));
}
template <Data T, class F>
T gmapT(F&& f, const T& x) {
    return DataInstance<T>::gmapT(std::forward<F>(f), x);
}
template <Data T, class O, class R, class F>
R gmapQl(O&& o, R r, F&& f, const T& x) {
    return DataInstance<T>::gmapQl(std::forward<O>(o), std::move(r), std::forward<F>(f), x);
}
template <Data T, class O, class R, class F>
R gmapQr(O&& o, R r, F&& f, const T& x) {
    return DataInstance<T>::gmapQr(std::forward<O>(o), std::move(r), std::forward<F>(f), x);
}
template <class U, Data T, class F>
std::vector<U> gmapQ(F&& f, const T& x) {
    return DataInstance<T>::template gmapQ<U>(std::forward<F>(f), x);
}
template <class U, Data T, class F>
U gmapQi(Int i, F&& f, const T& x) {
    return DataInstance<T>::template gmapQi<U>(i, std::forward<F>(f), x);
}
template <class M, Data T, class F>
App<M, T> gmapM(F&& f, const T& x) {
    return DataInstance<T>::template gmapM<M>(std::forward<F>(f), x);
}
template <class M, Data T, class F>
App<M, T> gmapMp(F&& f, const T& x) {
    return DataInstance<T>::template gmapMp<M>(std::forward<F>(f), x);
}
template <class M, Data T, class F>
App<M, T> gmapMo(F&& f, const T& x) {
    return DataInstance<T>::template gmapMo<M>(std::forward<F>(f), x);
}

// ---- instances --------------------------------------------------------------------------------

const DataType& intDataType();
const DataType& doubleDataType();
const DataType& floatDataType();
const DataType& charDataType();
const DataType& listDataType();
const Constr& nilConstr();
const Constr& consConstr();
const DataType& tuple2DataType();
const Constr& tuple2Constr();

template <>
struct DataInstance<Int> : DataDefaults<Int> {
    template <class C, class K, class Z>
    static App<C, Int> gfoldl(K&&, Z&& z, Int x) {
        return z(x);
    }
    template <class C, class K, class Z>
    static App<C, Int> gunfold(K&&, Z&& z, const Constr& c) {
        ConstrRep r = constrRep(c);
        if (const IntConstr* i = std::get_if<IntConstr>(&r)) return z(i->value);
        detail::gunfoldMismatch("Int", c);
    }
    static Constr toConstr(Int x) { return mkIntegralConstr(intDataType(), x); }
    static DataType dataTypeOf(Int) { return intDataType(); }
};

template <>
struct DataInstance<Char> : DataDefaults<Char> {
    template <class C, class K, class Z>
    static App<C, Char> gfoldl(K&&, Z&& z, Char x) {
        return z(x);
    }
    template <class C, class K, class Z>
    static App<C, Char> gunfold(K&&, Z&& z, const Constr& c) {
        ConstrRep r = constrRep(c);
        if (const CharConstr* ch = std::get_if<CharConstr>(&r)) return z(ch->value);
        detail::gunfoldMismatch("Char", c);
    }
    static Constr toConstr(Char x) { return mkCharConstr(charDataType(), x); }
    static DataType dataTypeOf(Char) { return charDataType(); }
};

namespace detail {
// Double and Float: values that are their own constructors, as machine integers are.
template <class R>
struct RealData : DataDefaults<R> {
    template <class C, class K, class Z>
    static App<C, R> gfoldl(K&&, Z&& z, R x) {
        return z(x);
    }
    template <class C, class K, class Z>
    static App<C, R> gunfold(K&&, Z&& z, const Constr& c) {
        ConstrRep r = constrRep(c);
        if (const FloatConstr* f = std::get_if<FloatConstr>(&r)) return z(static_cast<R>(f->value));
        gunfoldMismatch(std::is_same_v<R, Float> ? "Float" : "Double", c);
    }
    static const DataType& type() { return std::is_same_v<R, Float> ? floatDataType() : doubleDataType(); }
    static Constr toConstr(R x) { return mkRealConstr(type(), x); }
    static DataType dataTypeOf(R) { return type(); }
};
} // namespace detail

template <>
struct DataInstance<Double> : detail::RealData<Double> {};
template <>
struct DataInstance<Float> : detail::RealData<Float> {};

namespace detail {
// The list constructor (:) as a curried function.
template <class L>
std::function<std::function<L(L)>(typename L::value_type)> consFunction() {
    return [](typename L::value_type x) {
        return std::function<L(L)>([x = std::move(x)](L xs) {
            xs.insert(xs.begin(), x);
            return xs;
        });
    };
}
// Lists: [] (index 1) and the infix (:) (index 2) with the head and the tail as its fields.
template <class L>
struct ListData : DataDefaults<L> {
    using E = typename L::value_type;
    template <class C, class K, class Z>
    static App<C, L> gfoldl(K&& k, Z&& z, const L& xs) {
        if (xs.empty()) return z(L{});
        L tail(xs.begin() + 1, xs.end());
        return k(k(z(consFunction<L>()), xs.front()), tail);
    }
    template <class C, class K, class Z>
    static App<C, L> gunfold(K&& k, Z&& z, const Constr& c) {
        Int i = constrIndex(c);
        if (i == 1) return z(L{});
        if (i != 2) gunfoldMismatch("[]", c);
        return k(std::type_identity<L>{}, k(std::type_identity<E>{}, z(consFunction<L>())));
    }
    static Constr toConstr(const L& xs) { return xs.empty() ? nilConstr() : consConstr(); }
    static DataType dataTypeOf(const L&) { return listDataType(); }
    // gcast1: f at the element type when the requested constructor is the list's.
    template <class T1, class C, class F>
    static std::optional<App<C, L>> dataCast1(F&& f) {
        if constexpr (AppliesTo<T1, E>) {
            if constexpr (std::is_same_v<App<T1, E>, L>) {
                if (Typeable::someTypeRep<T1>() == Typeable::mkTrCon(Typeable::TyCons::List(), {}))
                    return f(std::type_identity<E>{});
            }
        }
        return std::nullopt;
    }
};
} // namespace detail

template <Data A>
struct DataInstance<std::vector<A>> : detail::ListData<std::vector<A>> {};
template <>
struct DataInstance<std::u32string> : detail::ListData<std::u32string> {};

template <Data A, Data B>
struct DataInstance<std::pair<A, B>> : DataDefaults<std::pair<A, B>> {
    using P = std::pair<A, B>;
    static std::function<std::function<P(B)>(A)> pairFunction() {
        return [](A a) { return std::function<P(B)>([a = std::move(a)](B b) { return P(a, std::move(b)); }); };
    }
    template <class C, class K, class Z>
    static App<C, P> gfoldl(K&& k, Z&& z, const P& p) {
        return k(k(z(pairFunction()), p.first), p.second);
    }
    template <class C, class K, class Z>
    static App<C, P> gunfold(K&& k, Z&& z, const Constr&) {
        return k(std::type_identity<B>{}, k(std::type_identity<A>{}, z(pairFunction())));
    }
    static Constr toConstr(const P&) { return tuple2Constr(); }
    static DataType dataTypeOf(const P&) { return tuple2DataType(); }
};

} // namespace qz::Data::Data_

namespace qz {
// A constructor shows as showConstr gives it, whatever the precedence.
template <>
struct ShowInstance<Data::Data_::Constr> {
    static void showsPrec(Int, const Data::Data_::Constr& c, std::u32string& out) { out += Data::Data_::showConstr(c); }
};
} // namespace qz
