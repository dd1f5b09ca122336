// The block scan for separators against a unit-by-unit reading, and the rules built on it over
// paths long enough to cross its sixteen-unit blocks.
#include "System/Pathwen/Internal/PosixRules.hpp"
#include "System/Pathwen/Internal/Scan.hpp"
#include "System/Pathwen/Internal/WindowsRules.hpp"

#include <gtest/gtest.h>

#include "units.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace scan_test_cpp {

namespace {

using qz::System::Pathwen::Internal::PosixRules;
using qz::System::Pathwen::Internal::UnitScan;
using qz::System::Pathwen::Internal::WindowsRules;
using pathwen_test::P;
using pathwen_test::S;

template <class U>
class ScanTest : public ::testing::Test {};
using Units = ::testing::Types<char8_t, char16_t, char32_t>;
TYPED_TEST_SUITE(ScanTest, Units);

// Counting and finding the last match over every length up to three blocks, with matches at
// every single position and at pairs of positions, over fillers that share bytes with the
// searched units in wide lanes.
TYPED_TEST(ScanTest, AgreesWithUnitByUnitReading) {
    using U = TypeParam;
    using S2 = UnitScan<U, U('\\'), U('/')>;
    std::vector<U> fillers{U('a'), U(0), U(0x7F)};
    if constexpr (sizeof(U) >= 2) fillers.insert(fillers.end(), {U(0x2F00), U(0x012F), U(0x5C5C), U(0xFFFF)});
    if constexpr (sizeof(U) == 4) fillers.insert(fillers.end(), {U(0x1002F), U(0x2F0000), U(0xFFFFFFFF)});
    for (U filler : fillers)
        for (std::size_t n = 0; n <= 48; ++n)
            for (std::size_t a = 0; a <= n; ++a)
                for (std::size_t b = a; b <= n; b += 5) {
                    // Exactly n units on the heap, so that a read past the end is caught by the
                    // address sanitizer.
                    std::vector<U> v(n, filler);
                    if (a < n) v[a] = U('/');
                    if (b < n && b != a) v[b] = U('\\');
                    const U* d = v.data();
                    std::size_t count = 0, last = 0;
                    for (std::size_t k = 0; k < n; ++k)
                        if (S2::is(d[k])) ++count, last = k + 1;
                    // Made only for a failure: a trace per case would cost more than the case.
                    auto where = [&] {
                        return testing::Message() << "filler " << static_cast<unsigned long>(filler) << " n " << n
                                                  << " a " << a << " b " << b;
                    };
                    EXPECT_EQ(S2::count(d, n), count) << where();
                    EXPECT_EQ(S2::last(d, n), last) << where();
                    EXPECT_EQ((UnitScan<U, U('/')>::count(d, n)), a < n ? 1u : 0u) << where();
                }
}

// The word-at-a-time reader over paths of up to three words, asked in increasing order (as
// the rules ask) and again from the start after a later word was read.
TYPED_TEST(ScanTest, WordReaderAgreesWithUnitByUnitReading) {
    using U = TypeParam;
    using S2 = UnitScan<U, U('\\'), U('/')>;
    unsigned seed = 7;
    for (std::size_t n = 0; n <= 150; ++n)
        for (int round = 0; round < 6; ++round) {
            std::vector<U> v(n);
            for (U& c : v) {
                seed = seed * 1103515245u + 12345u;
                const unsigned r = (seed >> 16) % (round + 2);
                c = r == 0 ? U('/') : r == 1 && round % 2 ? U('\\') : static_cast<U>(sizeof(U) > 1 ? 0x2F2F : 'a');
            }
            const U* d = v.data();
            auto reference = [&](std::size_t i, bool match) {
                while (i < n && S2::is(d[i]) != match) ++i;
                return i;
            };
            SCOPED_TRACE(testing::Message() << "n " << n << " round " << round);
            qz::System::Pathwen::Internal::UnitBits<S2, U> bits(d, n);
            for (std::size_t i = 0; i <= n; ++i) {
                ASSERT_EQ(bits.next(i), reference(i, true)) << "next from " << i;
                ASSERT_EQ(bits.skip(i), reference(i, false)) << "skip from " << i;
            }
            for (std::size_t i = 0; i <= n; i += 7) {
                ASSERT_EQ(bits.next(i), reference(i, true)) << "next again from " << i;
                ASSERT_EQ(bits.skip(n - i), reference(n - i, false)) << "skip again from " << n - i;
            }
        }
}

template <class U>
class LongPathTest : public ::testing::Test {};
TYPED_TEST_SUITE(LongPathTest, Units);

// Components of every length from 1 to 20, so that names and separators fall on every place
// of a block; the messy form adds doubled separators and "." components.
struct LongPath {
    std::vector<std::string> names;
    std::string clean, messy;
};
std::vector<LongPath> longPaths() {
    std::vector<LongPath> r;
    for (std::size_t first = 1; first <= 20; ++first) {
        LongPath p;
        std::size_t len = first;
        for (int k = 0; k < 5; ++k, len = len % 20 + 1) {
            std::string name(len, static_cast<char>('a' + k));
            if (k == 4 && len > 2) name[len - 2] = '.';
            p.names.push_back(name);
            p.clean += (k ? "/" : "") + name;
            p.messy += (k ? (k % 2 ? "//" : "/./") : "") + name;
        }
        r.push_back(p);
    }
    return r;
}

TYPED_TEST(LongPathTest, PosixRulesAcrossBlocks) {
    using U = TypeParam;
    if constexpr (sizeof(U) != 2) {
        using R = PosixRules<U>;
        for (const LongPath& t : longPaths()) {
            SCOPED_TRACE(t.messy);
            EXPECT_EQ(S(R::splitDirectories(P<U>(t.clean))), t.names);
            EXPECT_EQ(S(R::splitDirectories(P<U>(t.messy + "/"))).size(), t.names.size() + 2); // the "." components
            std::string joined;
            for (const auto& x : S(R::splitPath(P<U>("/" + t.messy + "/")))) joined += x;
            EXPECT_EQ(joined, "/" + t.messy + "/");
            EXPECT_EQ(S(R::normalise(P<U>(t.messy))), t.clean);
            EXPECT_EQ(S(R::normalise(P<U>("//" + t.messy + "/."))), "/" + t.clean + "/");
            EXPECT_EQ(S(R::takeFileName(P<U>(t.messy))), t.names.back());
            std::string last = t.names.back();
            std::size_t dot = last.rfind('.');
            std::string ext = dot == std::string::npos ? "" : last.substr(dot);
            EXPECT_EQ(S(R::takeExtension(P<U>(t.messy))), ext);
            EXPECT_EQ(S(R::dropExtension(P<U>(t.clean))), t.clean.substr(0, t.clean.size() - ext.size()));
            EXPECT_EQ(S(R::takeExtension(P<U>(t.clean + ".d/" + std::string(17, 'x')))), "");
        }
    }
}

TYPED_TEST(LongPathTest, WindowsRulesAcrossBlocks) {
    using U = TypeParam;
    if constexpr (sizeof(U) != 1) {
        using R = WindowsRules<U>;
        for (const LongPath& t : longPaths()) {
            SCOPED_TRACE(t.messy);
            std::string back = t.clean;
            for (char& c : back)
                if (c == '/') c = '\\';
            EXPECT_EQ(S(R::splitDirectories(P<U>(t.clean))), t.names);
            EXPECT_EQ(S(R::normalise(P<U>(t.messy))), back);
            EXPECT_EQ(S(R::normalise(P<U>("C:/" + t.messy + "/."))), "C:\\" + back + "\\");
            EXPECT_EQ(S(R::normalise(P<U>(t.messy + "/1:y"))), back + "\\1:y"); // a colon, but no drive
            EXPECT_EQ(S(R::takeFileName(P<U>(t.messy))), t.names.back());
            std::string last = t.names.back();
            std::size_t dot = last.rfind('.');
            EXPECT_EQ(S(R::takeExtension(P<U>(t.messy))), dot == std::string::npos ? "" : last.substr(dot));
            EXPECT_EQ(S(R::takeExtension(P<U>("\\\\" + t.names[0] + ".x"))), ""); // the dot is in the share name
        }
    }
}

} // namespace

} // namespace scan_test_cpp
