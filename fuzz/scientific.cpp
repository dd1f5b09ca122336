// Decimal numbers from untrusted text (`reads`) and bytes (the binary decoder). Every value
// read compares equal to itself and to its normal form with equal hashes, orders consistently
// with its exact fraction (when its exponent is small enough to form one), renders the same
// characters through formatScientific and both builders, and reads back from its shown text;
// the binary encoding round-trips the stored representation. Huge exponents must be answered
// or refused with ArithException, never by exhausting memory.
#include "common.hpp"

#include "Data/Binary.hpp"
#include "Data/ByteString/Builder/Scientific.hpp"
#include "Data/ByteString/Lazy.hpp"
#include "Data/Scientific.hpp"
#include "Data/Scientific/Instances.hpp"
#include "Data/Text/Lazy.hpp"
#include "Data/Text/Lazy/Builder/Scientific.hpp"
#include "qz/Exception.hpp"

#include <limits>
#include <string>
#include <vector>

namespace scientific_cpp {

using namespace qz;
namespace S = qz::Data::Scientific;
namespace I = qz::Orvik::Num::Integer;

std::string narrow(const String& s) { return std::string(s.begin(), s.end()); }

void check(const S::Scientific& x, const S::Scientific& y) {
    qz_fuzz::require(x == x && S::compare(x, x) == EQ, "a value differs from itself");
    const S::Scientific n = S::normalize(x);
    qz_fuzz::require(n == x && S::hash(n) == S::hash(x), "the normal form differs");
    const Ordering o = S::compare(x, y);
    qz_fuzz::require(S::compare(y, x) == (o == LT ? GT : o == GT ? LT : EQ), "ordering is not antisymmetric");
    const auto small = [](const S::Scientific& s) { return s.base10Exponent > -2000 && s.base10Exponent < 2000; };
    if (small(x) && small(y)) {
        const auto rx = S::toRational(x), ry = S::toRational(y);
        qz_fuzz::require(o == (rx < ry ? LT : rx == ry ? EQ : GT), "ordering differs from the exact fractions");
    }
    (void)S::toRealFloat<Double>(x);
    (void)S::toRealFloat<Float>(x);
    (void)S::toBoundedInteger<Int>(x);
    for (auto fmt : {S::FPFormat::Generic, S::FPFormat::Exponent, S::FPFormat::Fixed}) {
        if (fmt == S::FPFormat::Fixed && (x.base10Exponent > 5000 || x.base10Exponent < -5000)) continue;
        for (std::optional<Int> d : {std::optional<Int>(), std::optional<Int>(0), std::optional<Int>(3)}) {
            const std::string s = narrow(S::formatScientific(fmt, d, x));
            const auto b = Data::ByteString::Lazy::toStrict(Data::ByteString::Builder::toLazyByteString(
                Data::ByteString::Builder::Scientific::formatScientificBuilder(fmt, d, x)));
            qz_fuzz::require(std::string(reinterpret_cast<const char*>(b.data()), b.size()) == s, "byte builder differs");
            const auto t = Data::Text::Internal::Builder::toLazyTextWith(
                7, Data::Text::Lazy::Builder::Scientific::formatScientificBuilder(fmt, d, x));
            qz_fuzz::require(narrow(Data::Text::Lazy::unpack(t)) == s, "text builder differs");
        }
    }
    // The shown form moves the point past the coefficient's digits, and reading it back takes
    // the exponent in wrapping 64-bit arithmetic, as the reader's rules say: the round trip
    // holds where that shift cannot cross either end of the 64-bit range.
    const auto clear = [](Int e) { return e > std::numeric_limits<Int>::min() / 2 && e < std::numeric_limits<Int>::max() / 2; };
    if (clear(x.base10Exponent)) qz_fuzz::require(qz::read<S::Scientific>(qz::show(x)) == x, "read of show differs");
    const S::Scientific back = Data::Binary::decode<S::Scientific>(Data::Binary::encode(x));
    qz_fuzz::require(I::integerEq(back.coefficient, x.coefficient) && back.base10Exponent == x.base10Exponent,
                     "binary round trip differs");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qz_fuzz::Input in{data, size};
    const bool asBytes = in.byte() % 2 == 1;
    const std::string_view rest = in.rest();
    std::vector<S::Scientific> values;
    if (asBytes) {
        const auto l = Data::ByteString::Lazy::fromStrict(Data::ByteString::ByteString(rest));
        auto r = Data::Binary::decodeOrFail<std::vector<S::Scientific>>(l);
        if (r.isRight()) values = std::get<2>(r.right());
        auto one = Data::Binary::decodeOrFail<S::Scientific>(l);
        if (one.isRight()) values.push_back(std::get<2>(one.right()));
    } else {
        const String text(rest.begin(), rest.end());
        for (auto& [v, _] : qz::reads<S::Scientific>(text)) values.push_back(v);
        for (auto& [vs, _] : qz::readList<S::Scientific>(text))
            for (auto& v : vs) values.push_back(v);
    }
    for (std::size_t i = 0; i < values.size() && i < 16; ++i) {
        // coefficients of many digits cost their square in the digit conversion; keep runs short
        if (I::integerLog2(I::integerAbs(values[i].coefficient)) > 200000) continue;
        try {
            check(values[i], values[(i + 1) % values.size()]);
        } catch (const ArithException&) {
            // a power of ten or an exponent beyond what can be held: refused, as documented
        }
    }
    return 0;
}

} // namespace scientific_cpp
