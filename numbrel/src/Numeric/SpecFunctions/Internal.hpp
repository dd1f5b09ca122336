#pragma once
// The special functions. Numeric/SpecFunctions.hpp offers them to users.
#include "Data/Vector/Unboxed.hpp"
#include "Orvik/Num/Integer.hpp"
#include "Orvik/Num/Natural.hpp"
#include "qz/Lazy.hpp"
#include "qz/Num.hpp"

#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

namespace qz::Numeric::SpecFunctions::Internal {

using Int = std::int64_t;

// Raises the special functions' error: "Numeric.SpecFunctions." followed by the text.
[[noreturn]] void modErr(const std::string& text);

// ---- Error functions and their inverses
double erf(double x) noexcept;
double erfc(double x) noexcept;
double guessInvErfc(double p) noexcept;
double invErfcHalleyStep(double err, double x) noexcept;
double invErfc(double p);
double invErf(double p);

// ---- Digamma, log1pmx, sinc, integer base-2 logarithm
double digamma(double x) noexcept;
double log1pmx(double x);
double sinc(double x) noexcept;
Int log2(Int v);

// ---- Log-gamma family
double logGamma(double x) noexcept;
double logGammaL(double x) noexcept;
double lanczosApprox(double x) noexcept;
double evalRatio(const qz::Data::Vector::Unboxed::Vector<std::pair<double, double>>& table, double x) noexcept;
// The tables are built on first use and shared from then on.
const qz::Data::Vector::Unboxed::Vector<std::pair<double, double>>& tableLanczos();
double lgamma1_15(double zm1, double zm2) noexcept;
double lgamma15_2(double zm1, double zm2) noexcept;
double lgamma2_3(double z) noexcept;
double lgammaSmall(double x) noexcept;
const qz::Data::Vector::Unboxed::Vector<double>& tableLogGamma_1_15P();
const qz::Data::Vector::Unboxed::Vector<double>& tableLogGamma_1_15Q();
const qz::Data::Vector::Unboxed::Vector<double>& tableLogGamma_15_2P();
const qz::Data::Vector::Unboxed::Vector<double>& tableLogGamma_15_2Q();
const qz::Data::Vector::Unboxed::Vector<double>& tableLogGamma_2_3P();
const qz::Data::Vector::Unboxed::Vector<double>& tableLogGamma_2_3Q();
double logGammaCorrection(double x) noexcept;
double stirlingError(double n);

// A record of two strict doubles; nothing is defined on it beyond construction.
struct L {
    double a;
    double b;
};

// ---- Beta function and regularised incomplete beta
double logBeta(double a, double b) noexcept;
double incompleteBeta_(double beta, double p, double q, double x);
double incompleteBetaWorker(double beta, double p, double q, double x) noexcept;
double incompleteBetaApprox(double beta, double p, double q, double x) noexcept;
const qz::Data::Vector::Unboxed::Vector<double>& coefY();
const qz::Data::Vector::Unboxed::Vector<double>& coefW();

// incompleteBeta p q: x -> I_x(p, q), computing logBeta p q once, on the first call that needs it.
class IncompleteBeta {
public:
    IncompleteBeta(double p, double q);
    double operator()(double x) const;

private:
    double p_, q_;
    qz::Lazy<double> beta_;
};
inline IncompleteBeta incompleteBeta(double p, double q) { return IncompleteBeta(p, q); }
double incompleteBeta(double p, double q, double x);

// ---- Regularised incomplete gamma and its inverse
const qz::Data::Vector::Unboxed::Vector<double>& coefD();
double incompleteGamma(double a, double x);
double invIncompleteGamma(double a, double p);

// ---- Inverse regularised incomplete beta
double invIncBetaGuess(double lnB, double p, double q, double a);
double invIncompleteBeta(double p, double q, double a);
double invIncompleteBetaWorker(double lnB, double p, double q, double a);

// ---- Factorials and binomial coefficients
const qz::Data::Vector::Unboxed::Vector<double>& factorialTable();
double factorial(Int n);
double logFactorial(Int n);
// The generic form at an unbounded integer: the same results as the Int form on every Int, and
// beyond the Int range the integer rounded to the nearest double.
double logFactorial(const Orvik::Num::Integer::Integer& n);
inline double logFactorial(const Orvik::Num::Natural::Natural& n) {
    return logFactorial(Orvik::Num::Integer::integerFromNatural(n));
}
// Every other integral type: by the Int form where the value is an Int, else as an Integer.
template <std::integral N>
    requires(!std::is_same_v<N, Int> && !std::is_same_v<N, bool>)
double logFactorial(N n) {
    if constexpr (std::is_signed_v<N>) {
        return logFactorial(static_cast<Int>(n));
    } else {
        if (n <= static_cast<std::make_unsigned_t<Int>>(std::numeric_limits<Int>::max())) return logFactorial(static_cast<Int>(n));
        return logFactorial(Orvik::Num::Integer::integerFromWord(static_cast<Word>(n)));
    }
}
// A caller's own integral type: through its Integer value.
template <class N>
    requires(!std::integral<N> && qz::Integral<N> && !std::is_same_v<N, Orvik::Num::Integer::Integer> &&
             !std::is_same_v<N, Orvik::Num::Natural::Natural>)
double logFactorial(const N& n) {
    return logFactorial(qz::IntegralInstance<N>::toInteger(n));
}
double chooseExact(Int n, Int k) noexcept;
double choose(Int n, Int k) noexcept;
double logChoose(Int n, Int k) noexcept;
double logChooseFast(double n, double k) noexcept;

} // namespace qz::Numeric::SpecFunctions::Internal
