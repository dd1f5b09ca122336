#pragma once
// Run-time type identity and generic descriptions (Data) of the summation states. Included at
// the end of Numeric/Sum.hpp.
#include "Numeric/Numbrel/Internal/Described.hpp"
#include "Numeric/Sum.hpp"

#include "Data/Data.hpp"
#include "Data/Typeable.hpp"

#include <type_traits>

QZ_TYPEABLE(qz::Numeric::Sum::KahanSum, "numbrel", "Numeric.Sum", "KahanSum")
QZ_TYPEABLE(qz::Numeric::Sum::KBNSum, "numbrel", "Numeric.Sum", "KBNSum")
QZ_TYPEABLE(qz::Numeric::Sum::KB2Sum, "numbrel", "Numeric.Sum", "KB2Sum")

// The class Summation (Type -> Constraint), the states' constructors used as types ('KahanSum
// :: Double -> Double -> KahanSum, ...), and the constructors of their unboxed vectors
// ('MV_KahanSum :: forall s. MVector s (Double, Double) -> MVector s KahanSum, 'V_KahanSum ::
// Vector (Double, Double) -> Vector KahanSum, ...), all in module Numeric.Sum.
namespace qz::Numeric::Sum {
const Data::Typeable::TyCon& summationTyCon();
const Data::Typeable::TyCon& kahanSumConTyCon();
const Data::Typeable::TyCon& kbnSumConTyCon();
const Data::Typeable::TyCon& kb2SumConTyCon();
const Data::Typeable::TyCon& mvKahanSumConTyCon();
const Data::Typeable::TyCon& vKahanSumConTyCon();
const Data::Typeable::TyCon& mvKBNSumConTyCon();
const Data::Typeable::TyCon& vKBNSumConTyCon();
const Data::Typeable::TyCon& mvKB2SumConTyCon();
const Data::Typeable::TyCon& vKB2SumConTyCon();
} // namespace qz::Numeric::Sum

namespace qz::Numeric::Sum::detail {
inline KahanSum kahanSum(double s, double c) { return {s, c}; }
inline KBNSum kbnSum(double s, double c) { return {s, c}; }
inline KB2Sum kb2Sum(double s, double c, double cc) { return {s, c, cc}; }

// One prefix constructor whose fields are the state's doubles, visited in order.
template <class S, Numbrel::Internal::Described Which, auto Make>
struct StateData : Data::Data_::DataDefaults<S> {
    template <class C, class K, class Z>
    static App<C, S> gfoldl(K&& k, Z&& z, const S& x) {
        auto f = z(Numbrel::Internal::curried(Make));
        if constexpr (std::is_same_v<S, KB2Sum>) return k(k(k(std::move(f), x.s), x.c), x.cc);
        else return k(k(std::move(f), x.s), x.c);
    }
    template <class C, class K, class Z>
    static App<C, S> gunfold(K&& k, Z&& z, const Data::Data_::Constr& c) {
        (void)Data::Data_::constrIndex(c);
        constexpr std::type_identity<double> dbl{};
        auto f = z(Numbrel::Internal::curried(Make));
        if constexpr (std::is_same_v<S, KB2Sum>) return k(dbl, k(dbl, k(dbl, std::move(f))));
        else return k(dbl, k(dbl, std::move(f)));
    }
    static Data::Data_::Constr toConstr(const S&) { return Numbrel::Internal::constrOf(Which, 0); }
    static Data::Data_::DataType dataTypeOf(const S&) { return Numbrel::Internal::dataTypeOf(Which); }
};
} // namespace qz::Numeric::Sum::detail

template <>
struct qz::Data::Data_::DataInstance<qz::Numeric::Sum::KahanSum>
    : qz::Numeric::Sum::detail::StateData<qz::Numeric::Sum::KahanSum, qz::Numeric::Numbrel::Internal::Described::KahanSum,
                                          qz::Numeric::Sum::detail::kahanSum> {};
template <>
struct qz::Data::Data_::DataInstance<qz::Numeric::Sum::KBNSum>
    : qz::Numeric::Sum::detail::StateData<qz::Numeric::Sum::KBNSum, qz::Numeric::Numbrel::Internal::Described::KBNSum,
                                          qz::Numeric::Sum::detail::kbnSum> {};
template <>
struct qz::Data::Data_::DataInstance<qz::Numeric::Sum::KB2Sum>
    : qz::Numeric::Sum::detail::StateData<qz::Numeric::Sum::KB2Sum, qz::Numeric::Numbrel::Internal::Described::KB2Sum,
                                          qz::Numeric::Sum::detail::kb2Sum> {};
