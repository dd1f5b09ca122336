#pragma once
// The generic descriptions (data types and their constructors) of the root-finding and
// summation types, made once and shared by every instance that reports them.
#include "Data/Data.hpp"

#include <cstddef>
#include <functional>

namespace qz::Numeric::Numbrel::Internal {

enum class Described { Root, Tolerance, RiddersParam, NewtonParam, RiddersStep, NewtonStep, KahanSum, KBNSum, KB2Sum };

const Data::Data_::DataType& dataTypeOf(Described t);
// The constructor at 0-based position i of the type's declaration.
const Data::Data_::Constr& constrOf(Described t, std::size_t i);

// Constructor functions curried over their double fields, as the generic traversals rebuild with.
template <class T>
std::function<T(double)> curried(T (*f)(double)) {
    return f;
}
template <class T>
std::function<std::function<T(double)>(double)> curried(T (*f)(double, double)) {
    return [f](double a) { return std::function<T(double)>([f, a](double b) { return f(a, b); }); };
}
template <class T>
std::function<std::function<std::function<T(double)>(double)>(double)> curried(T (*f)(double, double, double)) {
    return [f](double a) {
        return std::function<std::function<T(double)>(double)>([f, a](double b) {
            return std::function<T(double)>([f, a, b](double c) { return f(a, b, c); });
        });
    };
}

} // namespace qz::Numeric::Numbrel::Internal
