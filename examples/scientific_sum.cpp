// scientific_sum 0.1 0.2 1e-3 -2.5e2 — adds decimal numbers exactly and shows the total in
// each layout, beside the double the same sum gives.
#include "Data/Scientific.hpp"

#include <cstdio>
#include <cstring>
#include <string>

// Parses each argument once into two running sums, one exact and one in double; the first argument
// that fails to parse ends the run with status 1 before any total is printed.
int main(int argc, char** argv) {
    namespace S = qz::Data::Scientific;
    S::Scientific total{qz::Orvik::Num::Integer::Integer::IS(0), 0};
    double approx = 0;
    for (int i = 1; i < argc; ++i) {
        const qz::String text(argv[i], argv[i] + std::strlen(argv[i]));
        const auto x = qz::readMaybe<S::Scientific>(text);
        if (!x) {
            std::fprintf(stderr, "not a decimal number: %s\n", argv[i]);
            return 1;
        }
        total = total + *x;
        // Each term is rounded to a double before it is added, so 0.1 and 0.2 give
        // 0.30000000000000004 here while total holds exactly 0.3.
        approx += S::toRealFloat<double>(*x);
    }
    auto print = [](const char* what, const qz::String& s) {
        std::printf("%-9s %s\n", what, std::string(s.begin(), s.end()).c_str());
    };
    print("exact", qz::show(total));
    print("fixed", S::formatScientific(S::FPFormat::Fixed, std::nullopt, total));
    print("exponent", S::formatScientific(S::FPFormat::Exponent, std::nullopt, total));
    print("2 places", S::formatScientific(S::FPFormat::Fixed, 2, total));
    // Going back through Scientific prints the double in the same layout as the exact line.
    print("double", qz::show(S::fromFloatDigits(approx)));
    return 0;
}
