// Big-number digit reading and rendering against GMP: digits in base 8, 10 or 16 read into a
// big natural, signed and unsigned decimal text read into Integer and Natural, and the values
// rendered back as decimal; accepted exactly when the text is well formed, and equal to GMP's
// value when accepted.
#include "common.hpp"

#include "Orvik/Num/Decimal.hpp"
#include "Orvik/Num/Integer.hpp"
#include "Orvik/Num/Natural.hpp"

#include <gmp.h>

#include <memory>
#include <optional>
#include <string>

namespace bignum_cpp {

namespace D = qz::Orvik::Num::Decimal;
namespace I = qz::Orvik::Num::Integer;
namespace N = qz::Orvik::Num::Natural;

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

bool wellFormed(std::string_view s, int base) {
    if (s.empty()) return false;
    for (char c : s)
        if (digitValue(c) >= base) return false;
    return true;
}

// GMP's decimal rendering of well-formed digits in the base, with the sign given.
std::string gmpDecimal(std::string_view digits, int base, bool negative) {
    mpz_t z;
    mpz_init(z);
    const std::string s(digits);
    if (mpz_set_str(z, s.c_str(), base) != 0) qz_fuzz::fault("GMP refused well-formed digits");
    if (negative) mpz_neg(z, z);
    std::unique_ptr<char[]> buf(new char[mpz_sizeinbase(z, 10) + 2]);
    mpz_get_str(buf.get(), 10, z);
    mpz_clear(z);
    return buf.get();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qz_fuzz::Input in{data, size};
    const std::uint8_t sel = in.byte();
    const int base = sel % 3 == 0 ? 10 : sel % 3 == 1 ? 16 : 8;
    const std::string_view s = in.rest();

    const bool ok = wellFormed(s, base);
    const auto b = D::bigNatFromDigits(s, base);
    qz_fuzz::require(b.has_value() == ok, "bigNatFromDigits accepts text exactly when it is well formed");
    if (ok) qz_fuzz::require(D::bigNatToDecimal(*b) == gmpDecimal(s, base, false), "bigNatFromDigits: value");
    if (base == 10) {
        const auto d = D::bigNatFromDecimal(s);
        qz_fuzz::require(d.has_value() == ok, "bigNatFromDecimal accepts text exactly when it is well formed");
        if (ok) qz_fuzz::require(D::bigNatToDecimal(*d) == gmpDecimal(s, 10, false), "bigNatFromDecimal: value");
    }

    // Decimal text with an optional sign.
    std::string_view body = s;
    const bool signed_ = !body.empty() && (body[0] == '-' || body[0] == '+');
    const bool negative = signed_ && body[0] == '-';
    if (signed_) body.remove_prefix(1);
    const bool decimal = wellFormed(body, 10);
    const auto x = I::fromString(s);
    qz_fuzz::require(x.has_value() == decimal, "Integer fromString accepts text exactly when it is decimal");
    if (decimal) {
        std::string want = gmpDecimal(body, 10, negative);
        if (want == "-0") want = "0";
        qz_fuzz::require(I::toString(*x) == want, "Integer fromString: value");
    }
    const auto n = N::fromString(s);
    qz_fuzz::require(n.has_value() == (decimal && !negative), "Natural fromString accepts text exactly when it is unsigned decimal");
    if (n) qz_fuzz::require(N::toString(*n) == gmpDecimal(body, 10, false), "Natural fromString: value");
    return 0;
}

} // namespace bignum_cpp
