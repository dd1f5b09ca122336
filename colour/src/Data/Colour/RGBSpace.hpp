#pragma once
// RGB spaces: a gamut and a transfer function between linear channel values and the space's
// encoded ones. Conversions between a space and the reference space of `Colour` go through
// CIE XYZ with exact rational matrices; only the final product is converted into the
// caller's number type. The caller's gamut gets its exact matrices anew at each call; the
// sRGB gamut's are computed once.
#include "Data/Colour/Internal.hpp"
#include "Data/Colour/RGB.hpp"
#include "Data/Colour/SRGB/Linear.hpp"
#include "qz/Closure.hpp"
#include "qz/Floating.hpp"

namespace qz::Data::Colour::RGBSpace {

using Internal::Colour;
using RGB::RGBGamut;

// The functions are shared handles: a combination holds its operands' functions, so that a
// chain of combinations (mconcat, stimes) costs one step each to build.
template <class A>
struct TransferFunction {
    Closure<A(const A&)> transfer;
    Closure<A(const A&)> transferInverse;
    A transferGamma;
};
template <class A>
struct RGBSpace {
    RGBGamut gamut;
    TransferFunction<A> transferFunction;
};

template <qz::Num A>
TransferFunction<A> linearTransferFunction() {
    auto id = [](const A& x) { return x; };
    return {id, id, Num::lit<A>(1)};
}
template <qz::Floating A>
TransferFunction<A> powerTransferFunction(const A& g) {
    const A inv = FractionalInstance<A>::recip(g);
    return {[g](const A& x) { return qz::powerFloating(x, g); }, [inv](const A& x) { return qz::powerFloating(x, inv); }, g};
}
template <qz::Fractional A>
TransferFunction<A> inverseTransferFunction(const TransferFunction<A>& t) {
    return {t.transferInverse, t.transfer, FractionalInstance<A>::recip(t.transferGamma)};
}
template <class A>
RGBSpace<A> mkRGBSpace(RGBGamut g, TransferFunction<A> t) {
    return {std::move(g), std::move(t)};
}
template <qz::Num A>
RGBSpace<A> linearRGBSpace(RGBGamut g) {
    return {std::move(g), linearTransferFunction<A>()};
}

namespace detail {
// The sRGB gamut's exact matrices, computed once: linear sRGB to XYZ and back.
const Matrix::Matrix<Num::Rational>& srgbToXyz();
const Matrix::Matrix<Num::Rational>& xyzToSrgb();
// Exact matrices: from the gamut's linear RGB to the reference linear RGB, and back.
Matrix::Matrix<Num::Rational> gamutToReference(const RGBGamut& g);
Matrix::Matrix<Num::Rational> referenceToGamut(const RGBGamut& g);
template <qz::Fractional A>
Matrix::Matrix<A> convertMatrix(const Matrix::Matrix<Num::Rational>& m) {
    Matrix::Matrix<A> out;
    out.reserve(m.size());
    for (const auto& row : m) {
        std::vector<A> r;
        r.reserve(row.size());
        for (const auto& e : row) r.push_back(FractionalInstance<A>::fromRational(e));
        out.push_back(std::move(r));
    }
    return out;
}
template <class A>
std::vector<A> three(std::vector<A> v, const char* location) {
    if (v.size() != 3) patError(location);
    return v;
}
// The colour's linear coordinates in the gamut's primaries.
template <qz::Fractional A>
RGB::RGB<A> toRGBUsingGamut(const RGBGamut& g, const Colour<A>& c) {
    const auto m = convertMatrix<A>(referenceToGamut(g));
    auto v = three(Matrix::mult(m, std::vector<A>{c.red.value, c.green.value, c.blue.value}),
                   "Data/Colour/RGBSpace:75:3-34|[r, g, b]");
    return {v[0], v[1], v[2]};
}
} // namespace detail

template <qz::Fractional A>
Colour<A> rgbUsingSpace(const RGBSpace<A>& space, const A& r, const A& g, const A& b) {
    const auto& inv = space.transferFunction.transferInverse;
    std::vector<A> lin;
    lin.reserve(3);
    lin.push_back(inv(r));
    lin.push_back(inv(g));
    lin.push_back(inv(b));
    const auto m = detail::convertMatrix<A>(detail::gamutToReference(space.gamut));
    auto v = detail::three(Matrix::mult(m, lin), "Data/Colour/RGBSpace:68:3-34|[r0, g0, b0]");
    return Internal::RGB(v[0], v[1], v[2]);
}
template <qz::Fractional A>
RGB::RGB<A> toRGBUsingSpace(const RGBSpace<A>& space, const Colour<A>& c) {
    const auto& t = space.transferFunction.transfer;
    const RGB::RGB<A> lin = detail::toRGBUsingGamut(space.gamut, c);
    A r = t(lin.channelRed);
    A g = t(lin.channelGreen);
    A b = t(lin.channelBlue);
    return {std::move(r), std::move(g), std::move(b)};
}
// Each linear coordinate in [0, 1], both bounds inclusive; NaN is outside.
template <class A>
    requires std::totally_ordered<A> && qz::Fractional<A>
bool inGamut(const RGBGamut& g, const Colour<A>& c) {
    const RGB::RGB<A> v = detail::toRGBUsingGamut(g, c);
    const A zero = Num::lit<A>(0), one = Num::lit<A>(1);
    auto test = [&](const A& x) { return zero <= x && x <= one; };
    const bool r = test(v.channelRed), gr = test(v.channelGreen), b = test(v.channelBlue);
    return r && gr && b;
}

} // namespace qz::Data::Colour::RGBSpace

namespace qz {

// Combination runs the right operand's transfer first; the inverse undoes the combination.
template <qz::Num A>
struct SemigroupInstance<Data::Colour::RGBSpace::TransferFunction<A>>
    : Data::Colour::Internal::NestedSemigroup<SemigroupInstance<Data::Colour::RGBSpace::TransferFunction<A>>,
                                              Data::Colour::RGBSpace::TransferFunction<A>> {
    using T = Data::Colour::RGBSpace::TransferFunction<A>;
    static T append(const T& x, const T& y) {
        return {[t1 = x.transfer, t2 = y.transfer](const A& v) { return t1(t2(v)); },
                [i1 = x.transferInverse, i2 = y.transferInverse](const A& v) { return i2(i1(v)); },
                Data::Colour::Num::mul(x.transferGamma, y.transferGamma)};
    }
};
template <qz::Num A>
struct MonoidInstance<Data::Colour::RGBSpace::TransferFunction<A>> {
    using T = Data::Colour::RGBSpace::TransferFunction<A>;
    static T mempty() { return Data::Colour::RGBSpace::linearTransferFunction<A>(); }
    static T mappend(const T& x, const T& y) { return SemigroupInstance<T>::append(x, y); }
    // x1 <> (x2 <> (... <> (xn <> mempty))): the gamma product ends with mempty's one.
    static T mconcat(const std::vector<T>& xs) {
        auto acc = Data::Colour::RGBSpace::linearTransferFunction<A>();
        for (std::size_t i = xs.size(); i-- > 0;) acc = SemigroupInstance<T>::append(xs[i], acc);
        return acc;
    }
};

} // namespace qz
