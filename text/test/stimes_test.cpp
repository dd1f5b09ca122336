// Repetition by doubling with counts of any integral type, unbounded ones included.
#include "Data/Text.hpp"
#include "text_core_helpers.hpp"

#include "Orvik/Num/Integer.hpp"
#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace stimes_test_cpp {

using namespace textcore;
namespace T = qz::Data::Text;
using qz::Orvik::Num::Integer::Integer;

namespace {

bool same(const Text& a, const Text& b) { return a.array.sameArray(b.array) && a.offset == b.offset && a.length == b.length; }

// An Integer count that counts the class operations stimes applies to it.
struct Ops {
    int compares = 0, rems = 0, quots = 0, equals = 0;
};
Ops ops;
struct Counted {
    Integer v;
    Counted(int x) : v(x) {} // NOLINT: made from the constants 0, 1 and 2
    explicit Counted(Integer x) : v(std::move(x)) {}
    friend bool operator<=(const Counted& a, const Counted& b) { return ++ops.compares, a.v <= b.v; }
    friend bool operator==(const Counted& a, const Counted& b) { return ++ops.equals, a.v == b.v; }
    friend Counted operator%(const Counted& a, const Counted& b) { return ++ops.rems, Counted(a.v % b.v); }
    friend Counted operator/(const Counted& a, const Counted& b) { return ++ops.quots, Counted(a.v / b.v); }
};

std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const qz::ErrorCall& e) {
        // stimes' own error has no call-site chain; a size error of the append it runs has one.
        const std::string m = e.message();
        EXPECT_EQ(e.callStack().isEmpty(), m.rfind("stimes:", 0) == 0) << m;
        return m;
    }
    return "(no error)";
}

std::string repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

} // namespace

TEST(TextStimes, IntegerCounts) {
    const Text t = sliceOf(bytesOf("a\u00e9"), 2);
    for (int n = 1; n <= 17; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(T::stimes(Integer(n), t).view(), repeat("a\u00e9", n));
        EXPECT_EQ(T::stimes(std::int16_t(n), t).view(), repeat("a\u00e9", n));
    }
    EXPECT_EQ(T::stimes(Integer(5), Text("ab")).view(), "ababababab");
    // The count 1 gives the text itself.
    EXPECT_TRUE(same(T::stimes(Integer(1), t), t));

    const std::string msg = "stimes: positive multiplier expected";
    const Integer hugeNeg = -(Integer(1) << 100);
    EXPECT_EQ(errorOf([&] { T::stimes(Integer(0), t); }), msg);
    EXPECT_EQ(errorOf([&] { T::stimes(Integer(-3), t); }), msg);
    EXPECT_EQ(errorOf([&] { T::stimes(hugeNeg, t); }), msg);
    EXPECT_EQ(errorOf([&] { T::stimes(Integer(0), T::empty()); }), msg);

    // A text claiming 2^62 bytes: the first doubling passes the Int range.
    Text huge(arrayOf(bytesOf("ab")), 0, Int(1) << 62);
    EXPECT_EQ(errorOf([&] { T::stimes(Integer(3), huge); }), "Data.Text.append: size overflow");
}

TEST(TextStimes, HugeCountOfEmptyText) {
    // 2^200 + 2^100 + 1: the empty slice comes back unchanged, after a number of steps that
    // follows the count's bits.
    const Text e(arrayOf(bytesOf("q")), 1, 0);
    const Integer n = (Integer(1) << 200) + (Integer(1) << 100) + Integer(1);
    ops = Ops{};
    EXPECT_TRUE(same(T::stimes(Counted(n), e), e));
    EXPECT_EQ(ops.compares, 1);
    EXPECT_EQ(ops.quots, 200);
    EXPECT_LE(ops.rems, 201);
    EXPECT_LE(ops.equals, 2 * 201);
    // An even count runs the first loop before the accumulating one.
    ops = Ops{};
    EXPECT_TRUE(same(T::stimes(Counted(Integer(1) << 150), e), e));
    EXPECT_EQ(ops.quots, 150);
    EXPECT_TRUE(same(T::stimes(std::numeric_limits<std::uint64_t>::max(), e), e));
}

}  // namespace stimes_test_cpp
