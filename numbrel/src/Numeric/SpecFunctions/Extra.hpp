#pragma once
// A second log-gamma (algorithm AS 245) and the deviance term x ln(x/np) + np - x.
namespace qz::Numeric::SpecFunctions::Extra {

double logGammaAS245(double x) noexcept;
double bd0(double x, double np) noexcept;

} // namespace qz::Numeric::SpecFunctions::Extra
