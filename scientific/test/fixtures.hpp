#pragma once
// Values written as text, and the message of an expected error, for the scientific tests.
#include "Data/Scientific.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <concepts>
#include <functional>
#include <optional>
#include <string>

namespace st {

using qz::Int;
using qz::Word;
using Integer = qz::Orvik::Num::Integer::Integer;
using qz::Data::Scientific::Scientific;
using Rational = qz::Lomen::Real::Rational;

inline Integer big(const char* decimal) {
    if (decimal[0] == '-') return qz::Orvik::Num::Integer::integerNegate(Integer(std::string_view(decimal + 1)));
    return Integer(std::string_view(decimal));
}
inline Scientific sci(const char* c, Int e) { return Scientific{big(c), e}; }
template <std::integral T>
Scientific sci(T c, Int e) {
    return Scientific{Integer(c), e};
}
inline Rational ratio(Int n, Int d) { return qz::Lomen::Real::makeRatio(Integer::IS(n), Integer::IS(d)); }
// 10^k as decimal text.
inline std::string tenTo(std::size_t k) { return "1" + std::string(k, '0'); }

using qz_test::errorOf;
// The kind of ArithException f raises, if any.
inline std::optional<qz::ArithException::Kind> arithOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const qz::ArithException& e) {
        return e.kind();
    }
    return std::nullopt;
}

// The text of s as Show gives it, narrowed (it is ASCII).
inline std::string txt(const Scientific& s) {
    const qz::String t = qz::show(s);
    return std::string(t.begin(), t.end());
}
inline std::string narrow(const qz::String& t) { return std::string(t.begin(), t.end()); }

// Same stored representation.
inline void expectRep(const Scientific& s, const Integer& c, Int e) {
    EXPECT_EQ(qz::Orvik::Num::Integer::toString(s.coefficient), qz::Orvik::Num::Integer::toString(c));
    EXPECT_EQ(s.base10Exponent, e);
}
inline void expectRep(const Scientific& s, Int c, Int e) { expectRep(s, Integer::IS(c), e); }

} // namespace st
