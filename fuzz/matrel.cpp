// Dense matrices from fuzzed sizes and elements. The first 16 bytes are a row and a column
// count (signed, little-endian), the rest the elements as doubles. Every constructor either
// refuses sizes that disagree with the data or builds a matrix whose every safe operation then
// stays inside its storage (the sanitizer build sees any read outside it) and keeps its
// algebraic facts: transposing twice, rows back into a matrix, the products' dimensions.
// Allocating constructors given the fuzzed sizes must refuse negative and oversized products
// with the allocation errors and never wrap to a small buffer.
#include "common.hpp"

#include "Statistics/Matrix.hpp"
#include "Statistics/Matrix/Algorithms.hpp"
#include "qz/Exception.hpp"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace matrel_cpp {

namespace M = qz::Statistics::Matrix;
using qz::Int;
using qz_fuzz::require;

Int readInt(const std::uint8_t* p) {
    std::uint64_t w = 0;
    for (int k = 7; k >= 0; --k) w = (w << 8) | p[k];
    return static_cast<Int>(w);
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

template <class F>
std::string errorOf(F&& f) {
    try {
        f();
    } catch (const qz::ErrorCall& e) {
        return e.message();
    }
    return "";
}

void exercise(const M::Matrix& m) {
    const Int r = m.rows(), c = m.cols();
    require(r >= 0 && c >= 0 && r * c == m._vector().basicLength(),
            "a matrix whose sizes disagree");
    (void)M::debug(m);
    const M::Matrix t = M::transpose(m);
    require(t.rows() == c && t.cols() == r, "transpose dimensions");
    if (!M::hasNaN(m)) require(M::transpose(t) == m, "transpose twice");
    if (r * c > 0) {
        (void)M::center(m);
        require(M::fromRows(M::toRows(m)) == m || M::hasNaN(m), "rows back into the matrix");
        (void)M::fromColumns(M::toColumns(m));
        (void)M::row(m, r - 1);
        (void)M::column(m, c - 1);
        (void)M::bounds([](const M::Vector& v, Int k) { return v.index(k); }, m, r - 1, c - 1);
    }
    require(errorOf([&] { M::row(m, r); }).empty() == (c == 0), "row past the end");
    require(
        !errorOf([&] { M::bounds([](const M::Vector&, Int k) { return k; }, m, r, 0); }).empty(),
        "bounds past the last row");
    // The products and the factorisation work two columns at a time with no blocking: sixteen
    // rows and columns meet every shape of them (odd and even, square or not), and larger ones
    // cost cubic time for nothing new.
    if (r <= 16 && c <= 16) {
        const M::Matrix p = M::multiply(m, t);
        require(p.rows() == r && p.cols() == r, "product dimensions");
        require(M::multiplyV(m, M::Vector::fromList(std::vector<double>(std::size_t(c), 1.0)))
                        .basicLength() == r,
                "product with a vector");
        (void)M::norm(m._vector());
        if (r == c && r > 0) (void)M::power(m, 3);
        const auto [q, rr] = qz::Statistics::Matrix::Algorithms::qr(m);
        require(q.rows() == r && q.cols() == c && rr.rows() == c && rr.cols() == c,
                "qr dimensions");
    }
    require(!errorOf([&] {
                 M::multiplyV(m, M::Vector::fromList(std::vector<double>(c == 0 ? 1 : 0)));
             }).empty(),
            "an unconformable vector accepted");
}

// The allocating constructors with the fuzzed sizes, only where that allocates little or
// must fail.
void allocate(Int r, Int c) {
    const unsigned __int128 n = static_cast<unsigned __int128>(r < 0 ? -(__int128)r : r) *
                                static_cast<unsigned __int128>(c < 0 ? -(__int128)c : c);
    const bool refused = r < 0 || c < 0 || n > (static_cast<unsigned __int128>(1) << 60) - 1;
    if (!refused && n > 256) return;
    const std::string e =
        errorOf([&] { exercise(M::generate(r, c, [](Int i, Int j) { return double(i - j); })); });
    require(refused ? startsWith(e, "Primitive.basicUnsafeNew: ") : e.empty(), "generate " + e);
    const std::string u = errorOf([&] { qz::Statistics::Matrix::Mutable::unsafeNew(r, c); });
    require(refused ? !u.empty() : u.empty(), "unsafeNew " + u);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 16) return 0;
    const Int r = readInt(data), c = readInt(data + 8);
    std::vector<double> xs((size - 16) / sizeof(double));
    if (!xs.empty()) std::memcpy(xs.data(), data + 16, xs.size() * sizeof(double));
    const std::string e = errorOf([&] { exercise(M::fromList(r, c, xs)); });
    Int n;
    const bool agree = r >= 0 && c >= 0 && !__builtin_mul_overflow(r, c, &n) && n == Int(xs.size());
    require(agree ? e.empty() : e == "input size mismatch", "fromList " + e);
    allocate(r, c);
    return 0;
}

} // namespace matrel_cpp
