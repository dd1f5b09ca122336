// The data descriptions of Integer and Natural, from their module headers alone: each value is
// its own constructor of a machine-integer type, without fields, rebuilt from that constructor.
#include "Orvik/Num/Integer.hpp"
#include "Orvik/Num/Natural.hpp"

#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace data_instances_test_cpp {

namespace DD = qz::Data::Data_;
using qz::Orvik::Num::Integer::Integer;
using qz::Orvik::Num::Natural::Natural;

struct Plain {
    template <class A>
    using apply = A;
};

template <class T>
std::string constrOf(const T& x) {
    return qz::toUtf8(DD::showConstr(DD::toConstr(x)));
}
template <class T>
T rebuilt(const DD::Constr& c) {
    return DD::gunfold<Plain, T>([](auto, auto cf) { return cf; }, [](const T& v) { return v; }, c);
}
template <class F>
std::string errorOf(F f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

TEST(DataInstances, IntegerIsAMachineIntegerType) {
    static_assert(DD::Data<Integer>);
    const DD::DataType t = DD::dataTypeOf(Integer::IS(0));
    EXPECT_EQ(qz::toUtf8(DD::dataTypeName(t)), "Prelude.Integer");
    EXPECT_EQ(DD::dataTypeRep(t), DD::DataRep::IntRep);
    for (qz::Int v : {qz::Int{0}, qz::Int{-5}, INT64_MAX, INT64_MIN}) {
        SCOPED_TRACE(v);
        const Integer x = Integer::IS(v);
        EXPECT_EQ(constrOf(x), std::to_string(v));
        EXPECT_TRUE(rebuilt<Integer>(DD::toConstr(x)) == x);
        // No fields: a walk sees nothing inside, and a transformation keeps the value.
        EXPECT_TRUE(DD::gmapQ<int>([](const auto&) { return 1; }, x).empty());
        EXPECT_TRUE(DD::gmapT([](const auto& y) { return y; }, x) == x);
    }
    const Integer big = qz::Orvik::Num::Integer::integerShiftL(Integer::IS(1), 64);
    EXPECT_NE(errorOf([&] { DD::toConstr(big); }), "no error");
}

TEST(DataInstances, NaturalIsAMachineIntegerType) {
    static_assert(DD::Data<Natural>);
    const DD::DataType t = DD::dataTypeOf(Natural::NS(0));
    EXPECT_EQ(qz::toUtf8(DD::dataTypeName(t)), "Prelude.Natural");
    EXPECT_EQ(DD::dataTypeRep(t), DD::DataRep::IntRep);
    for (qz::Word v : {qz::Word{0}, qz::Word{12}, qz::Word{INT64_MAX}}) {
        SCOPED_TRACE(v);
        const Natural x = Natural::NS(v);
        EXPECT_EQ(constrOf(x), std::to_string(v));
        EXPECT_TRUE(rebuilt<Natural>(DD::toConstr(x)) == x);
        EXPECT_TRUE(DD::gmapQ<int>([](const auto&) { return 1; }, x).empty());
    }
    // A negative constructor is no Natural; one beyond Int's range has no constructor.
    EXPECT_EQ(errorOf([] { rebuilt<Natural>(DD::toConstr(Integer::IS(-1))); }), "arithmetic underflow");
    EXPECT_NE(errorOf([] { DD::toConstr(Natural::NS(qz::Word{1} << 63)); }), "no error");
}

} // namespace data_instances_test_cpp
