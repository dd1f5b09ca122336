// Digits of pi from Machin's formula, pi = 16 atan(1/5) - 4 atan(1/239), in fixed point:
// every quantity is an Integer scaled by 10^(digits + guard digits). Also prints 1000! to
// show a number far beyond a machine word.
#include "Orvik/Num/Integer.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

using qz::Int;
using qz::Orvik::Num::Integer::Integer;
using qz::Orvik::Num::Integer::toString;

namespace {

// atan(1/x) * unity = sum over k of (-1)^k * unity / ((2k + 1) * x^(2k + 1)).
Integer arctanInverse(Int x, const Integer& unity) {
    Integer x2 = Integer(x) * Integer(x);
    Integer power = unity / Integer(x); // unity / x^(2k+1)
    Integer sum = power;
    for (Int k = 1; power != 0; ++k) {
        power /= x2;
        Integer term = power / Integer(2 * k + 1);
        sum = k % 2 == 1 ? sum - term : sum + term;
    }
    return sum;
}

Integer pow10(Int n) { return Integer("1" + std::string(static_cast<std::size_t>(n), '0')); }

void printGrouped(const std::string& digits) {
    for (std::size_t i = 0; i < digits.size(); i += 50) {
        for (std::size_t j = i; j < i + 50 && j < digits.size(); j += 10)
            std::printf("%s%s", j == i ? "  " : " ", digits.substr(j, 10).c_str());
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char** argv) {
    Int digits = argc > 1 ? std::atoll(argv[1]) : 1000;
    if (digits < 1) digits = 1;
    const Int guard = 10;
    Integer unity = pow10(digits + guard);
    Integer pi = (Integer(16) * arctanInverse(5, unity) - Integer(4) * arctanInverse(239, unity)) / pow10(guard);
    std::string s = toString(pi);
    std::printf("pi to %lld decimal places:\n%c.\n", static_cast<long long>(digits), s[0]);
    printGrouped(s.substr(1));

    Integer factorial = 1;
    for (Int k = 2; k <= 1000; ++k) factorial *= Integer(k);
    std::string f = toString(factorial);
    std::printf("\n1000! has %zu digits:\n", f.size());
    printGrouped(f);
    return 0;
}
