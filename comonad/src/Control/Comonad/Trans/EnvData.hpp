#pragma once
// The data description of EnvT<E, W, A>: one constructor "EnvT" of the data type
// "Control.Comonad.Trans.Env.EnvT", index 1, no field labels, prefix; the environment is the
// first field and the lower value the second. gunfold at another index raises "gunfold" with a
// call stack of one frame naming `error` at src/Control/Comonad/Trans/Env, line 85, columns
// 14 to 19; gmapQi past index 1 fails as the class default does; dataCast2 is never present.
// The run-time type representation is the constructor "EnvT" applied to E's, W's and A's;
// the constructor used as a type is "'EnvT".
#include "Control/Comonad/Trans/Env.hpp"
#include "Data/Data.hpp"
#include "Data/Typeable.hpp"

#include <functional>
#include <optional>
#include <type_traits>

namespace qz::Control::Comonad::Trans::Env {

const Data::Typeable::TyCon& envTTyCon();
const Data::Typeable::TyCon& envTConTyCon(); // 'EnvT :: e -> w a -> EnvT e w a
const Data::Data_::DataType& envTDataType();
const Data::Data_::Constr& envTConstr();
namespace detail {
[[noreturn]] void gunfoldError();
}

} // namespace qz::Control::Comonad::Trans::Env

template <qz::Data::Typeable::Typeable E, qz::Data::Typeable::Typeable W, qz::Data::Typeable::Typeable A>
struct qz::Data::Typeable::TypeableInstance<qz::Control::Comonad::Trans::Env::EnvT<E, W, A>> {
    static SomeTypeRep typeRep() { return applyTyCon<E, W, A>(qz::Control::Comonad::Trans::Env::envTTyCon()); }
};

template <qz::Data::Data_::Data E, qz::Data::Typeable::Typeable W, qz::Data::Data_::Data A>
    requires qz::Data::Data_::Data<qz::App<W, A>>
struct qz::Data::Data_::DataInstance<qz::Control::Comonad::Trans::Env::EnvT<E, W, A>>
    : qz::Data::Data_::DataDefaults<qz::Control::Comonad::Trans::Env::EnvT<E, W, A>> {
    using T = qz::Control::Comonad::Trans::Env::EnvT<E, W, A>;
    using WA = qz::App<W, A>;
    static std::function<std::function<T(WA)>(E)> envTFunction() {
        return [](E e) { return std::function<T(WA)>([e = std::move(e)](WA w) { return T{e, std::move(w)}; }); };
    }
    template <class C, class K, class Z>
    static App<C, T> gfoldl(K&& k, Z&& z, const T& x) {
        return k(k(z(envTFunction()), x.environment), x.lowerValue);
    }
    template <class C, class K, class Z>
    static App<C, T> gunfold(K&& k, Z&& z, const Constr& c) {
        if (constrIndex(c) != 1) qz::Control::Comonad::Trans::Env::detail::gunfoldError();
        return k(std::type_identity<WA>{}, k(std::type_identity<E>{}, z(envTFunction())));
    }
    static Constr toConstr(const T&) { return qz::Control::Comonad::Trans::Env::envTConstr(); }
    static DataType dataTypeOf(const T&) { return qz::Control::Comonad::Trans::Env::envTDataType(); }
    // f at A when the caller asks for EnvT E W by its representation.
    template <class T1, class C, class F>
    static std::optional<App<C, T>> dataCast1(F&& f) {
        if constexpr (requires { typename App<T1, A>; }) {
            if constexpr (std::is_same_v<App<T1, A>, T>) return f(std::type_identity<A>{});
        }
        return std::nullopt;
    }
};
