// Temporary copies and views lent to a function that gives an action: the action runs while
// the memory is alive, once, and the lending operation gives its result.
#include "Data/ByteString.hpp"
#include "Data/Text/Foreign.hpp"
#include "Data/Text/Internal/ByteStringCompat.hpp"
#include "Data/Text/Internal/Unsafe.hpp"
#include "qz/IO.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace scoped_actions_test_cpp {

using namespace qz;
using namespace qz::Data::Text::Foreign;
using qz::Data::Text::Foreign::Text;
namespace BC = qz::Data::Text::Internal::ByteStringCompat;
namespace U = qz::Data::Text::Internal::Unsafe;

TEST(ScopedActions, TemporaryCopiesLiveWhileTheActionRuns) {
    const Text t(std::u32string(U"a\0bc", 4));
    int runs = 0;
    std::string c = withCString(t, [&](const char* p) { return IO<std::string>([&runs, p] { return ++runs, std::string(p, 4); }); });
    EXPECT_EQ(c, std::string("a\0bc", 4));
    EXPECT_EQ(runs, 1);
    std::string cl = withCStringLen(t, [&](const char* p, Int n) {
        return ST<std::string>{[&runs, p, n] { return ++runs, std::string(p, std::size_t(n)); }};
    });
    EXPECT_EQ(cl, std::string("a\0bc", 4));
    EXPECT_EQ(runs, 2);
    // The empty text's branch runs the action too.
    Int empty = withCStringLen(Text(), [&](const char* p, Int n) { return IO<Int>([&runs, p, n] { return ++runs, p ? Int{-1} : n; }); });
    EXPECT_EQ(empty, 0);
    EXPECT_EQ(runs, 3);
    Int sum = useAsPtr(t, [&](Word8* p, I8 n) {
        return IO<Int>([&runs, p, n] {
            ++runs;
            Int s = 0;
            for (Int i = 0; i < n.value; ++i) s += p[i];
            return s;
        });
    });
    EXPECT_EQ(sum, 'a' + 'b' + 'c');
    EXPECT_EQ(runs, 4);
}

TEST(ScopedActions, LentAddressesStayHeldWhileTheActionRuns) {
    int runs = 0;
    // The byte string is a temporary: the lending call's hold is the only one.
    Int bytes = BC::withBS(Data::ByteString::ByteString(std::string_view("xyz")), [&](BC::ForeignPtr fp, Int n) {
        return IO<Int>([&runs, fp, n] { return ++runs, Int(fp.get()[n - 1]); });
    });
    EXPECT_EQ(bytes, 'z');
    EXPECT_EQ(runs, 1);
    auto owned = std::make_shared<int>(7);
    int got = U::unsafeWithForeignPtr(owned, [&](int* p) { return IO<int>([&runs, p] { return ++runs, *p * 6; }); });
    EXPECT_EQ(got, 42);
    EXPECT_EQ(runs, 2);
}

} // namespace scoped_actions_test_cpp
