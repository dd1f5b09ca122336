#pragma once
// The data description of Tagged<S, B> (S and B described themselves): one constructor
// "Tagged" of the data type "Data.Tagged.Tagged", index 1, no field labels, prefix; the value is
// its one field. gunfold at another index raises "gunfold" (its call stack names the source file
// "src/Data/Tagged"); gmapQi past index 0 fails as the class default does. The run-time type
// representation is the constructor "Tagged" of module Data.Tagged applied to S's and B's; the
// constructor used as a type is "'Tagged".
#include "Data/Data.hpp"
#include "Data/Tagged.hpp"
#include "Data/Typeable.hpp"

#include <functional>
#include <optional>
#include <type_traits>

namespace qz::Data::Tagged {

const Typeable::TyCon& taggedTyCon();
const Typeable::TyCon& taggedConTyCon(); // 'Tagged :: b -> Tagged s b
const Data_::DataType& taggedDataType();
const Data_::Constr& taggedConstr();
namespace detail {
[[noreturn]] void gunfoldError();
}

} // namespace qz::Data::Tagged

template <class S, qz::Data::Typeable::Typeable B>
    requires qz::Data::Typeable::Typeable<S>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Tagged::Tagged<S, B>> {
    static SomeTypeRep typeRep() { return applyTyCon<S, B>(qz::Data::Tagged::taggedTyCon()); }
};

template <class S, qz::Data::Data_::Data B>
    requires qz::Data::Data_::Data<S>
struct qz::Data::Data_::DataInstance<qz::Data::Tagged::Tagged<S, B>> : qz::Data::Data_::DataDefaults<qz::Data::Tagged::Tagged<S, B>> {
    using T = qz::Data::Tagged::Tagged<S, B>;
    static std::function<T(B)> taggedFunction() {
        return [](B b) { return T{std::move(b)}; };
    }
    template <class C, class K, class Z>
    static App<C, T> gfoldl(K&& k, Z&& z, const T& t) {
        return k(z(taggedFunction()), t.unTagged);
    }
    template <class C, class K, class Z>
    static App<C, T> gunfold(K&& k, Z&& z, const Constr& c) {
        if (constrIndex(c) != 1) qz::Data::Tagged::detail::gunfoldError();
        return k(std::type_identity<B>{}, z(taggedFunction()));
    }
    static Constr toConstr(const T&) { return qz::Data::Tagged::taggedConstr(); }
    static DataType dataTypeOf(const T&) { return qz::Data::Tagged::taggedDataType(); }
    // f at B when the caller asks for Tagged S by its representation.
    template <class T1, class C, class F>
    static std::optional<App<C, T>> dataCast1(F&& f) {
        if constexpr (requires { typename App<T1, B>; }) {
            if constexpr (std::is_same_v<App<T1, B>, T>) {
                if (Typeable::someTypeRep<App<T1, B>>() == Typeable::someTypeRep<T>()) return f(std::type_identity<B>{});
            }
        }
        return std::nullopt;
    }
    template <class T2, class C, class F>
    static std::optional<App<C, T>> dataCast2(F&& f) {
        if constexpr (requires { typename App2<T2, S, B>; }) {
            if constexpr (std::is_same_v<App2<T2, S, B>, T>) return f(std::type_identity<S>{}, std::type_identity<B>{});
        }
        return std::nullopt;
    }
};
