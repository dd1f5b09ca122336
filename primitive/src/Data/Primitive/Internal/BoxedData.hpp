#pragma once
// Type representations and generic data descriptions of boxed and small arrays. An immutable
// array is described as the one constructor "fromList" applied to the list of its elements,
// so generic code sees one child (that list); a mutable array is opaque. The state type of a
// mutable array is not a parameter here: its representation names RealWorld for it.
#include "Data/Data.hpp"
#include "Data/Primitive/Internal/Boxed.hpp"
#include "Data/Typeable.hpp"

#include <functional>
#include <type_traits>
#include <vector>

namespace qz::Data::Primitive::Internal::Boxed {

// The names and failures of one flavor's descriptions.
template <class Fl>
struct DataNames;
#define QZ_PRIMITIVE_DATA_NAMES(FL)                                                                \
    template <>                                                                                    \
    struct DataNames<FL> {                                                                         \
        static const Typeable::TyCon& tyCon();                                                     \
        static const Typeable::TyCon& mutableTyCon();                                              \
        static const Typeable::TyCon& conTyCon();        /* forall a. Array# a -> Array a */       \
        static const Typeable::TyCon& mutableConTyCon(); /* forall s a. MutableArray# s a -> ... */ \
        static const Data_::DataType& dataType();                                                  \
        static const Data_::Constr& fromListConstr();                                              \
        static const Data_::DataType& mutableDataType();                                           \
        [[noreturn]] static void gunfoldError();                                                   \
        [[noreturn]] static void mutableToConstrError();                                           \
        [[noreturn]] static void mutableGunfoldError();                                            \
    };
QZ_PRIMITIVE_DATA_NAMES(ArrayFlavor)
QZ_PRIMITIVE_DATA_NAMES(SmallFlavor)
#undef QZ_PRIMITIVE_DATA_NAMES

template <class A, class Fl>
std::function<Boxed<A, Fl>(std::vector<A>)> fromListFunction() {
    return [](std::vector<A> xs) { return fromListImpl<A, Fl>(xs); };
}

} // namespace qz::Data::Primitive::Internal::Boxed

template <qz::Data::Typeable::Typeable A, class Fl>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Primitive::Internal::Boxed::Boxed<A, Fl>> {
    static SomeTypeRep typeRep() { return applyTyCon<A>(qz::Data::Primitive::Internal::Boxed::DataNames<Fl>::tyCon()); }
};
template <qz::Data::Typeable::Typeable A, class Fl>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Primitive::Internal::Boxed::MutableBoxed<A, Fl>> {
    static SomeTypeRep typeRep() {
        return mkTrApp(mkTrApp(mkTrCon(qz::Data::Primitive::Internal::Boxed::DataNames<Fl>::mutableTyCon(), {}),
                               mkTrCon(TyCons::RealWorld(), {})),
                       someTypeRep<A>());
    }
};

template <qz::Data::Data_::Data A, class Fl>
struct qz::Data::Data_::DataInstance<qz::Data::Primitive::Internal::Boxed::Boxed<A, Fl>>
    : qz::Data::Data_::DataDefaults<qz::Data::Primitive::Internal::Boxed::Boxed<A, Fl>> {
    using T = qz::Data::Primitive::Internal::Boxed::Boxed<A, Fl>;
    using Names = qz::Data::Primitive::Internal::Boxed::DataNames<Fl>;
    template <class C, class K, class Z>
    static App<C, T> gfoldl(K&& k, Z&& z, const T& xs) {
        return k(z(qz::Data::Primitive::Internal::Boxed::fromListFunction<A, Fl>()), std::vector<A>(xs.begin(), xs.end()));
    }
    template <class C, class K, class Z>
    static App<C, T> gunfold(K&& k, Z&& z, const Constr& c) {
        // constrIndex fails for a constructor that is not algebraic.
        if (constrIndex(c) == 1)
            return k(std::type_identity<std::vector<A>>{}, z(qz::Data::Primitive::Internal::Boxed::fromListFunction<A, Fl>()));
        Names::gunfoldError();
        __builtin_unreachable();
    }
    static Constr toConstr(const T&) { return Names::fromListConstr(); }
    static DataType dataTypeOf(const T&) { return Names::dataType(); }
};

// Opaque: no constructor, no fields; the value is its own only part.
template <qz::Data::Typeable::Typeable A, class Fl>
struct qz::Data::Data_::DataInstance<qz::Data::Primitive::Internal::Boxed::MutableBoxed<A, Fl>>
    : qz::Data::Data_::DataDefaults<qz::Data::Primitive::Internal::Boxed::MutableBoxed<A, Fl>> {
    using T = qz::Data::Primitive::Internal::Boxed::MutableBoxed<A, Fl>;
    using Names = qz::Data::Primitive::Internal::Boxed::DataNames<Fl>;
    template <class C, class K, class Z>
    static App<C, T> gfoldl(K&&, Z&& z, const T& m) {
        return z(m);
    }
    template <class C, class K, class Z>
    static App<C, T> gunfold(K&&, Z&&, const Constr&) {
        Names::mutableGunfoldError();
        __builtin_unreachable();
    }
    static Constr toConstr(const T&) {
        Names::mutableToConstrError();
        __builtin_unreachable(); // the call above is noreturn, which a dependent call hides
    }
    static DataType dataTypeOf(const T&) { return Names::mutableDataType(); }
};
