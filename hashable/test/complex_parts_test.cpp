// The complex numbers over any part type: the same hashes as std::complex for the same parts,
// the real part first.
#include "Data/Hashable/Class.hpp"
#include "test_util.hpp"

#include <gtest/gtest.h>

#include <complex>
#include <vector>

namespace complex_parts_test_cpp {

using namespace qz;
using namespace qz::Data::Hashable::Class;
using qz::Data::Complex::Complex;
using hashable_test::D;
using hashable_test::W;

TEST(ComplexParts, HashesAsStdComplex) {
    EXPECT_EQ(hash(Complex<double>{0.0, 0.0}), 0);
    EXPECT_EQ(hash(Complex<double>{1.0, 2.0}), W(0x210427FB2DF59E7EULL));
    EXPECT_EQ(hashWithSalt(D, Complex<float>{1.0f, 2.0f}), hashInt(hashInt(D, 0x3F800000), 0x40000000));
    struct Case {
        double re, im;
        Int salt;
    } cases[] = {{1.0, 2.0, D}, {2.0, 1.0, D}, {-0.5, 3.25, 0}, {1e300, -1e-300, 42}};
    for (const Case& c : cases) {
        EXPECT_EQ(hash(Complex<double>{c.re, c.im}), hash(std::complex<double>(c.re, c.im)));
        EXPECT_EQ(hashWithSalt(c.salt, Complex<double>{c.re, c.im}), hashWithSalt(c.salt, std::complex<double>(c.re, c.im)));
    }
    // The parts do not commute.
    EXPECT_NE(hash(Complex<double>{1.0, 2.0}), hash(Complex<double>{2.0, 1.0}));
}

TEST(ComplexParts, AnyHashablePart) {
    // Parts std::complex cannot hold: the real part's hash word (or the salt), then the
    // imaginary part.
    using V = std::vector<Int>;
    Complex<V> z{V{1, 2}, V{3}};
    EXPECT_EQ(hashWithSalt(D, z), hashWithSalt(hashWithSalt(D, V{1, 2}), V{3}));
    EXPECT_EQ(hash(z), hashWithSalt(hash(V{1, 2}), V{3}));
}

TEST(ComplexParts, Lifted) {
    // h is called on the real part with the salt, then on the imaginary part with its result.
    std::vector<std::pair<Int, Int>> calls;
    auto h = [&calls](Int s, Int x) {
        calls.emplace_back(s, x);
        return s * 31 + x;
    };
    EXPECT_EQ(liftHashWithSalt(h, 5, Complex<Int>{7, 11}), (5 * 31 + 7) * 31 + 11);
    EXPECT_EQ(calls, (std::vector<std::pair<Int, Int>>{{5, 7}, {5 * 31 + 7, 11}}));
    EXPECT_EQ(hashWithSalt1(D, Complex<double>{1.0, 2.0}), hashWithSalt(D, std::complex<double>(1.0, 2.0)));
}

} // namespace complex_parts_test_cpp
