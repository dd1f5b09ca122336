// Reads "name arg..." lines and prints each result's bit pattern: the accuracy script's probe.
#include "Numeric/SpecFunctions.hpp"
#include "Numeric/SpecFunctions/Extra.hpp"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

// One result line is printed for each input line, so output can be paired with input by position.
int main() {
    namespace SF = qz::Numeric::SpecFunctions;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string f;
        // Operands missing from the line stay zero: "logGamma 2.5" sets only a.
        double a = 0, b = 0, c = 0;
        in >> f >> a >> b >> c;
        // An unknown name or a blank line keeps this zero and prints sixteen 0 digits.
        double r = 0;
        if (f == "logGamma") r = SF::logGamma(a);
        else if (f == "log1pmx") r = SF::log1pmx(a);
        else if (f == "invErf") r = SF::invErf(a);
        else if (f == "invErfc") r = SF::invErfc(a);
        else if (f == "logBeta") r = SF::logBeta(a, b);
        else if (f == "digamma") r = SF::digamma(a);
        else if (f == "incompleteGamma") r = SF::incompleteGamma(a, b);
        else if (f == "incompleteBeta") r = SF::incompleteBeta(a, b, c);
        else if (f == "invIncompleteGamma") r = SF::invIncompleteGamma(a, b);
        else if (f == "invIncompleteBeta") r = SF::invIncompleteBeta(a, b, c);
        else if (f == "logGammaAS245") r = qz::Numeric::SpecFunctions::Extra::logGammaAS245(a);
        // Hex bits show last-bit differences and the sign of zero: 1.0 prints 3ff0000000000000,
        // -0.0 prints 8000000000000000. The cast gives %llx the exact type it expects.
        std::printf("%016llx\n", static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(r)));
    }
}
