#include "Data/Text/Internal/Builder/RealFloat/Functions.hpp"

#include "qz/Exception.hpp"

#include <algorithm>

namespace qz::Data::Text::Internal::Builder::RealFloat::Functions {

// The number type, not the namespace Builder::Int that a file compiled with this one declares.
using qz::Int;

std::pair<Int, std::vector<Int>> roundTo_f(Int n, bool e, const std::vector<Int>& ds) {
    // The kept digits are walked forwards and the carry propagated backwards, without
    // recursion; the list is read only as far as the rule needs.
    std::vector<Int> out;
    // Room for the kept digits and the carry's leading 1, so that rounding allocates once.
    out.reserve((n < 0 ? ds.size() : std::min<std::size_t>(std::size_t(n), ds.size())) + 1);
    std::size_t i = 0;
    bool even = e;
    Int kept = 0;
    // A negative n never reaches 0: every digit is kept.
    while (i < ds.size() && (n < 0 || kept < n)) {
        even = ds[i] % 2 == 0;
        out.push_back(ds[i]);
        ++i;
        ++kept;
    }
    Int carry = 0;
    if (i == ds.size()) {
        for (; n > 0 && kept < n; ++kept) out.push_back(0);
    } else {
        Int x = ds[i];
        if (x == 5) {
            bool zerosAfter = true;
            if (even)
                for (std::size_t j = i + 1; j < ds.size() && zerosAfter; ++j) zerosAfter = ds[j] == 0;
            carry = even && zerosAfter ? 0 : 1;
        } else {
            carry = x >= 5 ? 1 : 0;
        }
    }
    for (std::size_t k = out.size(); k-- > 0;) {
        Int v = carry + out[k];
        if (v == 10) {
            out[k] = 0;
            carry = 1;
        } else {
            out[k] = v;
            carry = 0;
        }
    }
    return {carry, std::move(out)};
}

std::pair<Int, std::vector<Int>> roundTo(Int d, const std::vector<Int>& ds) {
    auto [c, digits] = roundTo_f(d, true, ds);
    if (c == 0) return {0, std::move(digits)};
    if (c == 1) {
        digits.insert(digits.begin(), 1);
        return {1, std::move(digits)};
    }
    static const SrcLoc loc{"text", "Data.Text.Internal.Builder.RealFloat.Functions",
                            "Data/Text/Internal/Builder/RealFloat/Functions", 22, 16, 22, 21};
    qz::error("roundTo: bad Value", CallStack().push("error", loc));
}

} // namespace qz::Data::Text::Internal::Builder::RealFloat::Functions
